/*
 * Exercises a TavrinInstrument through a Modbuser master on the instrument's link: the registers
 * it maps, writes that are mirrored or act as commands, settings per site, the request log's text,
 * time archives and their records, totals across stops and site changes, history blocks, signal
 * capture, calibration and schedule sequences, derived settings and the memory card. init builds a
 * fresh instrument and master for each test, and cleanup releases the master first. The read
 * helpers warn with the master's error and return a neutral value on failure, so a compare fails
 * with its cause logged. Archive records are decoded by ModbusArchRecordTavrin over a separate
 * ModbusClient on the same link.
 */
#include "modbusarchrecordtavrin.h"
#include "modbusclient.h"
#include "modbuser.h"
#include "modbusloopbackclient.h"
#include "requestlog.h"
#include "siterecords.h"
#include "tavrinflowratehistoryitem.h"
#include "tavrinheathistoryitem.h"
#include "tavrininstrument.h"
#include "tavrinpressurehistoryitem.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// The instrument of the menu's register map, as a master sees it over its link.
class tst_TavrinInstrument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void onlyMappedRegistersExist_data();
    void onlyMappedRegistersExist();
    void mirrorsAndCommands_data();
    void mirrorsAndCommands();
    void siteSettingsFollowTheCurrentSite();
    void siteCopyClearAndArchiveErase();
    void answersItsOwnUnitOnly();
    void otherClientChangesRevisionAndTable();
    void requestLogLines_data();
    void requestLogLines();
    void timeArchives_data();
    void timeArchives();
    void recordsWhileMeasuring();
    void stopKeepsTotals_data();
    void stopKeepsTotals();
    void siteChangeClosesInterval_data();
    void siteChangeClosesInterval();
    void historyMoves_data();
    void historyMoves();
    void signalCapture_data();
    void signalCapture();
    void registerSequences_data();
    void registerSequences();
    void periodicScheduleEnd_data();
    void periodicScheduleEnd();
    void siteSettingsWithinRows_data();
    void siteSettingsWithinRows();
    void derivedSettings_data();
    void derivedSettings();
    void receiverValues_data();
    void receiverValues();
    void averageDt0Moves();
    void memoryCardFills_data();
    void memoryCardFills();

private:
    // Each of the three read helpers returns 0 when its read fails, after a warning with the
    // master's error text.
    float readFloat(quint32 address);
    quint32 readUInt32(quint32 address);
    quint16 readUInt16(quint32 address);
    // Fills labels with the time labels of the archive's newest count time records, newest first;
    // false when the request itself fails.
    bool lastLabels(quint16 archive, int count, QList<quint32> &labels);
    // Reads count registers in parts of at most 120; an empty result on any failure.
    ModbusBytes readMany(quint32 address, int count);
    // A total read as the master's double struct; -1 is left when the read fails.
    double readTotal(quint32 address);
    // Reads one function 67 time record at label into record, whose client the caller has set;
    // true only when read and present.
    bool readRecord(quint16 archive, quint32 label, int generation, bool heat,
                    ModbusArchRecordTavrin &record);
    // Returns (Q, V+) samples read from the flow history block, empty when any request fails.
    QList<QPair<float, double>> flowHistory();
    // Carries out one step of a registerSequences row; false with a warning when it doesn't hold.
    bool runStep(const QString &step);

    std::unique_ptr<TavrinInstrument> m_instrument;
    std::unique_ptr<Modbuser> m_master;
};

void tst_TavrinInstrument::init()
{
    m_instrument = std::make_unique<TavrinInstrument>();
    m_master = std::make_unique<Modbuser>();
    m_master->setClientTransport(m_instrument->link());
}

void tst_TavrinInstrument::cleanup()
{
    m_master.reset();
    m_instrument.reset();
}

float tst_TavrinInstrument::readFloat(quint32 address)
{
    float value = 0;
    if (!m_master->readFloat(address, value))
        qWarning() << "read" << address << m_master->errorString();
    return value;
}

quint32 tst_TavrinInstrument::readUInt32(quint32 address)
{
    quint32 value = 0;
    if (!m_master->readUInt32(address, value))
        qWarning() << "read" << address << m_master->errorString();
    return value;
}

quint16 tst_TavrinInstrument::readUInt16(quint32 address)
{
    quint16 value = 0;
    if (!m_master->readUInt16(address, value))
        qWarning() << "read" << address << m_master->errorString();
    return value;
}

void tst_TavrinInstrument::defaults()
{
    // The instrument starts with generation 1 firmware.
    QCOMPARE(readUInt32(300044), TavrinInstrument::Generation1Firmware);
    QCOMPARE(readUInt16(300009), quint16(0));
    QCOMPARE(readUInt16(300767), quint16(20));
    QCOMPARE(readUInt16(300754), quint16(2));
    QCOMPARE(readUInt16(300746), quint16(4));
    // 400001 holds the unit address, 1 at start; answersItsOwnUnitOnly changes it.
    QCOMPARE(readUInt16(400001), quint16(1));

    QString report;
    QVERIFY(m_master->getDevName(report));
    QVERIFY(!report.isEmpty());

    ModbusBytes table;
    // File records are registers and a site record spans 61 of them, so 122 registers are sites 0
    // and 1: the first holds empty strings and the name "Site 1", the second is all zeros.
    QVERIFY(m_master->readFile(SiteRecords::File, 0, 122, table));
    QCOMPARE(table.left(SiteRecords::RecordSize).toHex(),
             encodeSiteRecord(QString(), QString(), QStringLiteral("Site 1")).toHex());
    QCOMPARE(table.mid(SiteRecords::RecordSize).toHex(),
             ModbusBytes::fromSize(SiteRecords::RecordSize, 0).toHex());
    // The whole table file is there from the start, not only the records read.
    QCOMPARE(m_instrument->file(SiteRecords::File).size(), SiteRecords::TableSize);
    // A mounting scheme the menu's list holds (1 Z-mount, 2 V-mount).
    QCOMPARE(readUInt16(400163), quint16(1));

    // The clock runs: two reads a second and a bit apart differ by about that.
    const quint32 first = readUInt32(300749);
    QTest::qWait(1100);
    const quint32 second = readUInt32(300749);
    QVERIFY2(second - first >= 1 && second - first <= 2,
             qPrintable(QString::number(second - first)));
    // Not measuring: no flow.
    QCOMPARE(readUInt16(300752), quint16(0));
    float flowRate = -1;
    // The flow rate reads exactly 0, not a small value.
    QVERIFY(m_master->readFloat(300720, flowRate));
    QCOMPARE(flowRate, 0.0f);
}

// Each row reads count registers from address; held says whether all of them are mapped.
void tst_TavrinInstrument::onlyMappedRegistersExist_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("held");
    // The live block runs from 300701; 104 registers end at 300804, and a count of 105 takes in
    // 300805, which isn't mapped.
    QTest::newRow("live block without heat") << 300701u << 70 << true;
    QTest::newRow("live block with heat") << 300701u << 104 << true;
    QTest::newRow("one past the live block") << 300701u << 105 << false;
    QTest::newRow("firmware version") << 300044u << 2 << true;
    QTest::newRow("gap between registers") << 300002u << 1 << false;
    QTest::newRow("signal capture, last register") << 306096u << 1 << true;
    // 98 registers from 400129 end at 400226, so 400227 is the first past the site settings.
    QTest::newRow("site settings") << 400129u << 98 << true;
    QTest::newRow("past the site settings") << 400227u << 1 << false;
    QTest::newRow("heat settings") << 401025u << 56 << true;
    // The last schedule entry ends at 403690; 403692 lies past the schedule.
    QTest::newRow("last schedule entry") << 403685u << 6 << true;
    QTest::newRow("past the schedule") << 403692u << 1 << false;
    QTest::newRow("holding register nobody names") << 400100u << 1 << false;
}

void tst_TavrinInstrument::onlyMappedRegistersExist()
{
    QFETCH(quint32, address);
    QFETCH(int, count);
    QFETCH(bool, held);
    ModbusBytes bytes;
    // A read touching any unmapped register fails as a whole.
    QCOMPARE(m_master->readRegisters(address, quint16(count), bytes), held);
    if (!held) {
        QVERIFY2(m_master->errorString().contains(QLatin1String("illegal data address")),
                 qPrintable(m_master->errorString()));
    }
    // Holding addresses also take a one-register write of zero, which must succeed or be refused
    // the same way the read was.
    if (address >= 400000) {
        QCOMPARE(m_master->writeRegisters(address, ModbusBytes::fromRegsCount(1)), held);
    }
}

// written is hex for the registers written at address; the read at readAt covers as many registers
// as expected has groups of four hex digits.
void tst_TavrinInstrument::mirrorsAndCommands_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<quint32>("readAt");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("sites revision shows in the live block")
        << 402999u << QByteArray("12345678") << 300765u << QByteArray("12345678");
    QTest::newRow("measuring shows in the live block")
        << 400127u << QByteArray("0001") << 300752u << QByteArray("0001");
    QTest::newRow("current site shows in the live block")
        << 400128u << QByteArray("0003") << 300759u << QByteArray("0003");
    // 0014 is site 20; slots run 0 to 19, so the write is refused and the current site stays 0.
    QTest::newRow("a current site past the slots is refused")
        << 400128u << QByteArray("0014") << 300759u << QByteArray("0000");
    // The copy pair's high word is the source and the low word the destination; a site copied onto
    // itself reads back ffffffff, a done copy reads 0.
    QTest::newRow("site copy of a bad pair")
        << 403255u << QByteArray("00030003") << 403255u << QByteArray("ffffffff");
    QTest::newRow("site copy done")
        << 403255u << QByteArray("00030005") << 403255u << QByteArray("00000000");
    // A clear is the site number with the top bit set, here site 3; the command reads 0 once done.
    QTest::newRow("site clear done")
        << 403260u << QByteArray("8003") << 403260u << QByteArray("0000");
    QTest::newRow("archive erase done")
        << 400023u << QByteArray("aa550001") << 400023u << QByteArray("00000000");
    // The command registers in these rows read 0 once carried out.
    QTest::newRow("history reset over USB")
        << 400123u << QByteArray("0001") << 400123u << QByteArray("0000");
    QTest::newRow("calculate KP") << 403253u << QByteArray("0001") << 403253u << QByteArray("0000");
    QTest::newRow("initialise") << 400008u << QByteArray("0001") << 400008u << QByteArray("0000");
    QTest::newRow("plain setting stays")
        << 400168u << QByteArray("40490fdb") << 400168u << QByteArray("40490fdb");
}

void tst_TavrinInstrument::mirrorsAndCommands()
{
    QFETCH(quint32, address);
    QFETCH(QByteArray, written);
    QFETCH(quint32, readAt);
    QFETCH(QByteArray, expected);
    const ModbusBytes bytes = ModbusBytes::fromHex(written);
    QVERIFY2(m_master->writeRegisters(address, bytes), qPrintable(m_master->errorString()));
    ModbusBytes read;
    // Four hex digits make one register, so an 8-digit expected reads two.
    QVERIFY(m_master->readRegisters(readAt, quint16(expected.size() / 4), read));
    QCOMPARE(read.toHex(), expected);
    // The log has the bytes as they were sent.
    QCOMPARE(m_instrument->requests().first().bytes.toHex(), written);
}

void tst_TavrinInstrument::siteSettingsFollowTheCurrentSite()
{
    // The site settings window from 400129 shows the current site, site 0 at start.
    QVERIFY(m_master->writeFloat(400168, 2.5f)); // site 0's pipe sound speed
    // Switching the current site swaps the whole window to that site's settings.
    QVERIFY(m_master->writeRegister(400128, 4));
    float value = 0;
    QVERIFY(m_master->readFloat(400168, value));
    QCOMPARE(value, 3.23f); // site 4 still has the defaults
    QVERIFY(m_master->writeFloat(400168, 6.0f));
    QVERIFY(m_master->writeRegister(400128, 0));
    QVERIFY(m_master->readFloat(400168, value));
    QCOMPARE(value, 2.5f);
    // siteSettings gives bytes from 400129, so 400168 is at 2 × 39 = 78 bytes in, and the float
    // takes 4.
    QCOMPARE(m_instrument->siteSettings(4).mid(2 * (400168 - 400129), 4).toHex(),
             ModbusBytes::fromFloat(6.0f).toHex());
    QCOMPARE(m_instrument->currentSite(), 0);
}

void tst_TavrinInstrument::siteCopyClearAndArchiveErase()
{
    QVERIFY(m_master->writeFloat(400168, 2.5f));
    // The pair written is 0 as the source and 5 as the destination.
    QVERIFY(m_master->writeUInt(403255, 0x00000005)); // current site 0 to 5
    QCOMPARE(m_instrument->siteSettings(5), m_instrument->siteSettings(0));
    // 0x8000 plus 5 clears site 5 back to the default settings; site 0 keeps its change.
    QVERIFY(m_master->writeRegister(403260, 0x8005));
    QCOMPARE(m_instrument->siteSettings(5), TavrinInstrument::defaultSiteSettings());
    QVERIFY(m_instrument->siteSettings(0) != TavrinInstrument::defaultSiteSettings());

    // The store is reached directly, with no request, to plant records for the erase.
    ArchiveStore &archives = m_instrument->archives();
    const auto index = DorrikBus::IndexArch;
    const auto time = DorrikBus::TimeArch;
    // One index record each in archives 1, 0x101 and 0.
    archives.addRecord(1, index, 1, ModbusBytes::fromUInt32(7));
    archives.addRecord(0x101, index, 1, ModbusBytes::fromUInt32(7));
    archives.addRecord(0, index, 1, ModbusBytes::fromUInt32(7));
    // The default history gives each site's time archive records, site 1 as many as site 0.
    const int history = archives.recordCount(0, time);
    QVERIFY(history > 0);
    QCOMPARE(archives.recordCount(1, time), history);
    // With the key, the low word 1 erases both archive 1 and 0x101 in every type; archive 0 keeps
    // its index record and its time history.
    QVERIFY(m_master->writeUInt(400023, 0xAA550001));
    QCOMPARE(archives.recordCount(1), 0);
    QCOMPARE(archives.recordCount(0x101), 0);
    QCOMPARE(archives.recordCount(0, index), 1);
    QCOMPARE(archives.recordCount(0, time), history);
    // Without the key nothing is erased.
    QVERIFY(m_master->writeUInt(400023, 0x00000000));
    QCOMPARE(archives.recordCount(0, index), 1);
    QCOMPARE(archives.recordCount(0, time), history);
}

void tst_TavrinInstrument::answersItsOwnUnitOnly()
{
    // Writing 400001 changes the unit the instrument answers.
    QVERIFY(m_master->writeRegister(400001, 12));
    QCOMPARE(m_instrument->unit(), quint8(12));
    quint16 value = 0;
    m_master->setDeviceAddress(1);
    // Unit 1 is no longer answered once the unit is 12.
    QVERIFY(!m_master->readUInt16(400001, value));
    m_master->setDeviceAddress(12);
    QVERIFY(m_master->readUInt16(400001, value));
    QCOMPARE(value, quint16(12));
    // The read that was answered is logged with unit 12.
    QCOMPARE(int(m_instrument->requests().last().unit), 12);
}

void tst_TavrinInstrument::otherClientChangesRevisionAndTable()
{
    // Set from the instrument's side, as another client would; both 300765 and 402999 show the
    // revision.
    m_instrument->setSitesRevision(0xFFFFFFF5);
    QCOMPARE(readUInt32(300765), 0xFFFFFFF5u);
    QCOMPARE(readUInt32(402999), 0xFFFFFFF5u);
    m_instrument->setSiteRecord(3, QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("N"));
    ModbusBytes record;
    // Site record 3 starts at record 3 × 61 = 183 of the file.
    QVERIFY(m_master->readFile(SiteRecords::File, 3 * 61, 61, record));
    QCOMPARE(record.toHex(), encodeSiteRecord("G", "S", "N").toHex());
    // The two 32-bit reads and the file read are the only requests.
    QCOMPARE(m_instrument->requestCount(), 3); // the calls themselves send nothing
}

bool tst_TavrinInstrument::lastLabels(quint16 archive, int count, QList<quint32> &labels)
{
    ModbusBytes bytes;
    // Cleared first, so a failed request leaves labels empty.
    labels.clear();
    // A backward presence read from label 0xFFFFFFFF starts at the newest record and returns up to
    // count 4-byte labels.
    if (!m_master->readArchPresence(archive, 0xFFFFFFFF, DorrikBus::TimeArch, bytes,
                                    DorrikBus::Backward, quint16(count)))
        return false;
    // Only whole 4-byte labels are taken; trailing bytes short of four are ignored.
    for (int i = 0; i + 4 <= bytes.size(); i += 4)
        labels.append(bytes.toUInt32(i));
    return true;
}

ModbusBytes tst_TavrinInstrument::readMany(quint32 address, int count)
{
    ModbusBytes all;
    for (int done = 0; done < count;) {
        // A count of 250 is read as 120, 120 and 10.
        const int part = qMin(120, count - done);
        ModbusBytes bytes;
        if (!m_master->readRegisters(address + quint32(done), quint16(part), bytes)) {
            qWarning() << "read" << address + done << m_master->errorString();
            // A failed part drops what earlier parts read.
            return {};
        }
        all += bytes;
        done += part;
    }
    return all;
}

namespace {

// The request each requestLogLines row sends; passed through the data table as an int.
enum RequestKind {
    RegisterRead,
    RegisterWrite,
    FileRead,
    FileWrite,
    PresenceForward,
    PresenceBackward,
    Records67,
    IndexRecords65,
    Report
};

} // namespace

void tst_TavrinInstrument::requestLogLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withUnit");
    QTest::addColumn<QString>("line");
    // Each row expects the one line the log gives that request, with the unit as u1 only for
    // WithUnit.
    QTest::newRow("register read") << int(RegisterRead) << false << "R 300720 2";
    QTest::newRow("register read with the unit") << int(RegisterRead) << true << "R 300720 2 u1";
    QTest::newRow("register write") << int(RegisterWrite) << false << "W 400127 0001";
    QTest::newRow("file read") << int(FileRead) << false << "FR 0x80 61 61";
    QTest::newRow("file write") << int(FileWrite) << false << "FW 0x80 0 61";
    QTest::newRow("presence, forward")
        << int(PresenceForward) << false << "A66 0x0105 2026-12-10T12:00:00 10";
    QTest::newRow("presence, backward")
        << int(PresenceBackward) << false << "A66 0x0105 2026-12-10T12:00:00 10 back";
    QTest::newRow("records, function 67")
        << int(Records67) << false << "A67 0x0005 2026-12-10T12:00:00 1 back";
    QTest::newRow("index records, function 65") << int(IndexRecords65) << false << "A65 0x0001 7 2";
    QTest::newRow("report") << int(Report) << false << "F17";
}

// The log's text form of each kind of request, as the library's request API sends it.
void tst_TavrinInstrument::requestLogLines()
{
    QFETCH(int, kind);
    QFETCH(bool, withUnit);
    QFETCH(QString, line);
    // A fixed label, a UTC wall time as seconds since the epoch, which the log prints back in ISO
    // form.
    const quint32 label =
        quint32(QDateTime(QDate(2026, 12, 10), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    ModbusBytes bytes;
    QList<ModbusBytes> records;
    QString text;
    // Whether a request is answered is not the point here: each is logged as it came.
    switch (RequestKind(kind)) {
    case RegisterRead:
        m_master->readRegisters(300720, 2, bytes);
        break;
    case RegisterWrite:
        m_master->writeRegister(400127, 1);
        break;
    case FileRead:
        m_master->readFile(SiteRecords::File, 61, 61, bytes);
        break;
    case FileWrite:
        m_master->writeFile(SiteRecords::File, 0, ModbusBytes::fromRegsCount(61));
        break;
    case PresenceForward:
    case PresenceBackward:
        m_master->readArchPresence(
            0x105, label, DorrikBus::TimeArch, bytes,
            kind == PresenceForward ? DorrikBus::Forward : DorrikBus::Backward, 10);
        break;
    case Records67:
        m_master->readArchRecords67(5, label, DorrikBus::Backward, 1, records, DorrikBus::TimeArch);
        break;
    case IndexRecords65:
        m_master->readArchRecords65(1, 7, 2, records, DorrikBus::IndexArch);
        break;
    case Report:
        m_master->getDevName(text);
        break;
    }
    // The instrument is fresh and each row sends one request, so the log describes exactly one
    // line.
    QCOMPARE(RequestLog::described(m_instrument->requests(),
                                   withUnit ? RequestLog::WithUnit : RequestLog::WithoutUnit),
             QStringList{line});
}

// Generations 1 and 2 number a slot's time archive by the slot itself, generation 3 by 0x100 plus
// the slot; slot 20 doesn't exist in any.
void tst_TavrinInstrument::timeArchives_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heat");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("archive");
    QTest::addColumn<bool>("held");
    QTest::newRow("generation 1, slot 0") << 1 << false << 0 << 0 << true;
    QTest::newRow("generation 1, slot 5") << 1 << false << 5 << 5 << true;
    QTest::newRow("generation 1 has no archive 0x105") << 1 << false << 5 << 0x105 << false;
    QTest::newRow("generation 2 with heat, slot 3") << 2 << true << 3 << 3 << true;
    QTest::newRow("generation 2 without heat, slot 19") << 2 << false << 19 << 19 << true;
    QTest::newRow("generation 2 has no archive 0x103") << 2 << true << 3 << 0x103 << false;
    QTest::newRow("generation 3 with heat, slot 5") << 3 << true << 5 << 0x105 << true;
    QTest::newRow("generation 3 without heat, slot 0") << 3 << false << 0 << 0x100 << true;
    QTest::newRow("generation 3 has no time archive 5") << 3 << true << 5 << 5 << false;
    QTest::newRow("no slot 20") << 1 << false << 20 << 20 << false;
}

// Each slot's time archive answers at its generation's number with a history at the logging
// interval, in the generation's layout as the library's record decoder reads it.
void tst_TavrinInstrument::timeArchives()
{
    QFETCH(int, generation);
    QFETCH(bool, heat);
    QFETCH(int, slot);
    QFETCH(int, archive);
    QFETCH(bool, held);
    m_instrument->setGeneration(generation);
    m_instrument->setHeatChannel(heat);
    // An hour of history before the clock.
    m_instrument->setArchiveHistory(3600);
    // archiveIndex is checked only for rows whose archive exists.
    if (held)
        QCOMPARE(int(TavrinInstrument::archiveIndex(slot, generation)), archive);

    QList<quint32> labels;
    QCOMPARE(lastLabels(quint16(archive), 10, labels), held);
    if (!held) {
        QVERIFY2(m_master->errorString().contains(QLatin1String("illegal data address")),
                 qPrintable(m_master->errorString()));
        return;
    }
    // An hour at 6 min: ten records, the newest within one interval of the clock, each one
    // interval before the next but across a time the local clock skipped (the change to summer
    // time), where it has none.
    const quint32 interval = 360;
    // 3600 s at 360 s gives ten records.
    QCOMPARE(labels.size(), 10);
    QVERIFY(m_instrument->clockLabel() - labels.first() < interval);
    // Reads the UTC label as a local wall time; that local QDateTime is invalid where the local
    // clock skips the time.
    const auto clockShows = [](quint32 label) {
        const QDateTime wall = QDateTime::fromSecsSinceEpoch(label, Qt::UTC);
        return QDateTime(wall.date(), wall.time()).isValid();
    };
    // Each label is one interval before the last, stepped back further while it lands on a skipped
    // time.
    for (int i = 1; i < labels.size(); ++i) {
        quint32 expected = labels.at(i - 1) - interval;
        while (!clockShows(expected))
            expected -= interval;
        QCOMPARE(labels.at(i), expected);
    }

    // A separate client on the same link for the decoder, which reads on its own.
    ModbusClient client;
    client.setTransport(m_instrument->link());
    ModbusArchRecordTavrin record;
    record.setTvnGeneration(generation);
    record.setContainsHeat(heat);
    record.setFunc(DorrikBus::Func67);
    record.setArchType(DorrikBus::TimeArch);
    record.setArchIndex(archive);
    record.setClient(&client);

    // Labels are newest first, so labels.at(2) is the older record and its counters are taken
    // first.
    record.setLabel(labels.at(2));
    QVERIFY2(record.readSync(), qPrintable(record.errorString()));
    const quint32 olderWork = record.workTime();
    const double olderVolume = record.vPlus();
    record.setLabel(labels.at(1));
    QVERIFY2(record.readSync(), qPrintable(record.errorString()));

    QVERIFY(record.exists());
    QCOMPARE(record.recordSize(), tavrinRecordSize(generation));
    // A record begins with its own label.
    QCOMPARE(record.bytes().toUInt32(0), labels.at(1));
    QCOMPARE(record.containsHeat(), generation >= 2 && heat);
    // A full interval's work time is the interval, 360 s.
    QCOMPARE(record.dWorkTime(), quint16(interval));
    QCOMPARE(record.workTime() - olderWork, interval);
    // Site i's flow is site 0's times 1 + i / 4: 10 to 15 m³/h there.
    const float scale = 1.0f + float(slot) / 4.0f;
    QCOMPARE(record.dMinVolumeFlowRate(), 10.0f * scale);
    QCOMPARE(record.dMaxVolumeFlowRate(), 15.0f * scale);
    // The volume total must rise by the record's interval volume to within 1e-3.
    QVERIFY2(qAbs(record.vPlus() - olderVolume - record.dVPlus()) < 1e-3,
             qPrintable(QStringLiteral("%1 - %2 != %3")
                            .arg(record.vPlus())
                            .arg(olderVolume)
                            .arg(record.dVPlus())));
    // Six minutes is 0.1 h, so slot 0's interval volume lies between 1 and 1.5 m³.
    QVERIFY(record.dVPlus() > 10.0f * scale * 0.1f && record.dVPlus() < 15.0f * scale * 0.1f);
    if (generation >= 2 && heat) {
        // The mass increment is the volume increment times 0.9982, to within 1e-3.
        QVERIFY(qAbs(record.dMPlus() - record.dVPlus() * 0.9982f) < 1e-3f);
        QVERIFY(record.w() > 0);
    }
    if (generation >= 3 && heat) {
        QVERIFY(record.averagePressure() > 0.57f && record.averagePressure() < 0.63f);
        QVERIFY(record.averageTemperature1() > record.averageTemperature2());
    }
}

// While measuring, the current site's archive gains a record at each logging interval; the
// other sites' do not, nor does it once measuring stops; an erase restarts its counters.
void tst_TavrinInstrument::recordsWhileMeasuring()
{
    m_instrument->setArchiveHistory(600);
    QVERIFY(m_master->writeRegister(403001, 0)); // 1 s
    // The history may end in the very second measuring starts: what counts is that the other
    // site's newest record stays the same.
    QList<quint32> labels;
    // Site 1's newest record before measuring starts.
    QVERIFY(lastLabels(1, 1, labels));
    QCOMPARE(labels.size(), 1);
    const quint32 otherNewest = labels.first();
    QVERIFY(m_master->writeRegister(400127, 1));
    // The clock when measuring starts; all records waited for below must be newer.
    const quint32 start = m_instrument->clockLabel();
    // labels.last() is the oldest of three, so all three come after the start.
    QTRY_VERIFY_WITH_TIMEOUT(
        lastLabels(0, 3, labels) && labels.size() == 3 && labels.last() > start, 10000);
    // At a 1 s interval consecutive records are one second apart.
    QCOMPARE(labels.at(0) - labels.at(1), 1u);
    QCOMPARE(labels.at(1) - labels.at(2), 1u);
    QList<ModbusBytes> records;
    QVERIFY(m_master->readArchRecords67(0, labels.first(), DorrikBus::Forward, 1, records,
                                        DorrikBus::TimeArch));
    ModbusArchRecordTavrin decoder;
    QCOMPARE(decoder.data(records.first(), 44).toInt(), 1); // dWorkTime
    // Site 1 gained nothing while site 0 measured.
    QVERIFY(lastLabels(1, 1, labels));
    QCOMPARE(labels, QList<quint32>{otherNewest});

    // Once stopped, no record comes even across more than one interval.
    QVERIFY(m_master->writeRegister(400127, 0));
    QVERIFY(lastLabels(0, 1, labels));
    const quint32 stopped = labels.first();
    QTest::qWait(1500);
    QVERIFY(lastLabels(0, 1, labels));
    QCOMPARE(labels.first(), stopped);

    // The low word 0 picks site 0, whose time archive is emptied.
    QVERIFY(m_master->writeUInt(400023, 0xAA550000));
    QVERIFY(lastLabels(0, 10, labels));
    QVERIFY(labels.isEmpty());
    QVERIFY(m_master->writeRegister(400127, 1));
    QTRY_VERIFY_WITH_TIMEOUT(lastLabels(0, 1, labels) && !labels.isEmpty(), 10000);
    QVERIFY(m_master->readArchRecords67(0, labels.first(), DorrikBus::Forward, 1, records,
                                        DorrikBus::TimeArch));
    // The work time counter restarted with the erase, so the first new record holds at most 1 s.
    QVERIFY(decoder.data(records.first(), 37).toUInt() <= 1); // workTime
}

// Two totals for a failure's message, to the micro-cubic metre: "<total> <relation> <other>".
static QByteArray totals(double total, const char *relation, double other)
{
    return QStringLiteral("%1 %2 %3")
        .arg(total, 0, 'f', 6)
        .arg(QLatin1String(relation))
        .arg(other, 0, 'f', 6)
        .toLocal8Bit();
}

double tst_TavrinInstrument::readTotal(quint32 address)
{
    double value = -1;
    if (!m_master->readDoubleStruct(address, value))
        qWarning() << "read" << address << m_master->errorString();
    return value;
}

bool tst_TavrinInstrument::readRecord(quint16 archive, quint32 label, int generation, bool heat,
                                      ModbusArchRecordTavrin &record)
{
    // Every field is set on each call, so one decoder can read different archives and labels in
    // turn.
    record.setTvnGeneration(generation);
    record.setContainsHeat(heat);
    record.setFunc(DorrikBus::Func67);
    record.setArchType(DorrikBus::TimeArch);
    record.setArchIndex(archive);
    record.setLabel(label);
    if (!record.readSync()) {
        qWarning() << "record" << label << record.errorString();
        return false;
    }
    // A record that was read but doesn't exist counts as a failure.
    return record.exists();
}

// Every sample of the flow history block from the oldest kept, as (Q, V+).
QList<QPair<float, double>> tst_TavrinInstrument::flowHistory()
{
    QList<QPair<float, double>> samples;
    // The write of 1 to 400121 comes first, so that the reads start from the oldest sample kept.
    if (!m_master->writeRegister(400121, 1))
        return {};
    // Word 0 of each 122-register block says whether more follow and word 1 how many samples it
    // has; the loop ends on a block whose more word is 0.
    for (quint16 more = 1; more != 0;) {
        ModbusBytes block;
        if (!m_master->readRegisters(300533, 122, block))
            return {};
        more = block.toUInt16(0);
        for (int i = 0; i < block.toUInt16(2); ++i) {
            // Samples of 24 bytes start at byte 4: sample 2 is at byte 52, its Q float at 56 and
            // its V+ double struct at 60.
            const int at = 4 + 24 * i;
            samples.append({block.toFloat(at + 4), block.toDoubleStruct(at + 8)});
        }
    }
    return samples;
}

void tst_TavrinInstrument::stopKeepsTotals_data()
{
    // byKeys sets measuring on the instrument directly, with no request.
    QTest::addColumn<bool>("byKeys"); // else by the menu's write of 400127
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heat");
    QTest::newRow("stop and start written") << false << 1 << false;
    QTest::newRow("stop and start by the instrument's keys") << true << 1 << false;
    QTest::newRow("stop and start written, heat channel") << false << 2 << true;
    QTest::newRow("stop and start by the keys, generation 3 with heat") << true << 3 << true;
}

// A stop in the middle of a logging interval: the totals keep what they showed, the flow reads 0
// while stopped, the interval's record is written at once with those totals, and a start goes on
// from them; the history block tells the same.
void tst_TavrinInstrument::stopKeepsTotals()
{
    QFETCH(bool, byKeys);
    QFETCH(int, generation);
    QFETCH(bool, heat);
    m_instrument->setGeneration(generation);
    m_instrument->setHeatChannel(heat);
    m_instrument->setArchiveHistory(3600); // 6 min: no interval ends by itself in this test
    // A 60 s history, long enough for the stop and the restart to stay in it.
    m_instrument->setHistoryLength(60);
    // Measuring from the start, so flow runs before the first read.
    m_instrument->setMeasuring(true);
    const quint16 archive = TavrinInstrument::archiveIndex(0, generation);
    // The instrument's keys can't fail, so that branch always reports success.
    const auto measure = [&](bool on) {
        if (byKeys) {
            m_instrument->setMeasuring(on);
            return true;
        }
        return m_master->writeRegister(400127, on ? 1 : 0);
    };
    struct Shown
    {
        double v, m, w;
        float q;
    };
    QList<Shown> seen;
    // Every read lands in seen for the monotonic check further down; q stays -1 if its read fails,
    // m and w stay 0 without heat.
    const auto read = [&] {
        Shown shown = {readTotal(300712), 0, 0, -1};
        if (heat) {
            shown.m = readTotal(300775);
            shown.w = readTotal(300779);
        }
        if (!m_master->readFloat(300720, shown.q))
            qWarning() << "read Q" << m_master->errorString();
        seen.append(shown);
        return shown;
    };

    const Shown first = read();
    // Site 0's flow lies between 10 and 15 m³/h while measuring.
    QVERIFY(first.q > 9.9f);
    QTRY_VERIFY_WITH_TIMEOUT(read().v > first.v, 5000);
    QList<quint32> labels;
    QVERIFY(lastLabels(archive, 1, labels));
    // The newest label before the stop; the stop's record can't be older.
    const quint32 newest = labels.value(0);

    QVERIFY(measure(false));
    const Shown stopped = read();
    // seen.at(seen.size() - 2) is the last read taken while measuring.
    QVERIFY2(stopped.v >= seen.at(seen.size() - 2).v,
             totals(stopped.v, "after", seen.at(seen.size() - 2).v).constData());
    QCOMPARE(stopped.q, 0.0f);
    float velocity = -1;
    QVERIFY(m_master->readFloat(300722, velocity));
    QCOMPARE(velocity, 0.0f);
    if (heat) {
        float massFlow = -1, power = -1;
        QVERIFY(m_master->readFloat(300771, massFlow) && m_master->readFloat(300773, power));
        QCOMPARE(massFlow, 0.0f);
        QCOMPARE(power, 0.0f);
    }

    // The interval is closed: the newest record, at the clock, holds the totals shown (a stop
    // in the very second an interval ends has that interval's record for it).
    QVERIFY(lastLabels(archive, 2, labels));
    QCOMPARE(labels.size(), 2);
    QVERIFY(labels.at(0) >= newest && labels.at(0) <= m_instrument->clockLabel());
    ModbusClient client;
    client.setTransport(m_instrument->link());
    ModbusArchRecordTavrin older, record;
    older.setClient(&client);
    record.setClient(&client);
    QVERIFY(readRecord(archive, labels.at(1), generation, heat, older));
    QVERIFY(readRecord(archive, labels.at(0), generation, heat, record));
    QVERIFY2(qAbs(record.vPlus() - stopped.v) < 1e-5,
             totals(record.vPlus(), "!=", stopped.v).constData());
    // A stop in the middle of an interval gives a shorter work time, at least 1 s and at most the
    // gap between the two labels.
    QVERIFY(record.dWorkTime() >= 1 && record.dWorkTime() <= labels.at(0) - labels.at(1));
    // The work time counter rises by the record's own work time.
    QCOMPARE(record.workTime() - older.workTime(), quint32(record.dWorkTime()));
    QVERIFY(qAbs(record.vPlus() - older.vPlus() - record.dVPlus()) < 1e-3);
    if (generation >= 2 && heat) {
        QVERIFY(qAbs(record.mPlus() - stopped.m) < 1e-5);
        QVERIFY(qAbs(record.w() - stopped.w) < 1e-5);
    }

    // Stopped: nothing moves, and no record comes.
    const quint32 stopLabel = labels.at(0);
    QTest::qWait(1200);
    const Shown later = read();
    QCOMPARE(later.v, stopped.v);
    QCOMPARE(later.q, 0.0f);
    QVERIFY(lastLabels(archive, 1, labels));
    QCOMPARE(labels.value(0), stopLabel);

    QVERIFY(measure(true));
    QTRY_VERIFY_WITH_TIMEOUT(read().v > stopped.v, 5000);
    // The read that saw the total grow again shows flow once more.
    QVERIFY(seen.last().q > 9.9f);
    // Every read's totals are at least the previous read's; without heat m and w are 0 and compare
    // equal.
    for (int i = 1; i < seen.size(); ++i) {
        QVERIFY2(seen.at(i).v >= seen.at(i - 1).v && seen.at(i).m >= seen.at(i - 1).m &&
                     seen.at(i).w >= seen.at(i - 1).w,
                 ("read " + QByteArray::number(i) + ": " +
                  totals(seen.at(i).v, "after", seen.at(i - 1).v))
                     .constData());
    }

    // The history: V+ never falls, and the stopped seconds show Q 0 at the stop's V+.
    const QList<QPair<float, double>> history = flowHistory();
    QVERIFY(history.size() >= 3);
    int stoppedSeconds = 0;
    for (int i = 0; i < history.size(); ++i) {
        if (i > 0) {
            QVERIFY2(history.at(i).second >= history.at(i - 1).second,
                     ("sample " + QByteArray::number(i) + ": " +
                      totals(history.at(i).second, "after", history.at(i - 1).second))
                         .constData());
        }
        // Only the stopped seconds have a Q of exactly 0, and each holds the V+ the stop showed.
        if (history.at(i).first == 0.0f) {
            ++stoppedSeconds;
            QVERIFY(qAbs(history.at(i).second - stopped.v) < 1e-5);
        }
    }
    QVERIFY(stoppedSeconds >= 1);
    // The history both starts and ends while measuring, with the stopped seconds in between.
    QVERIFY(history.first().first > 9.9f && history.last().first > 9.9f);
}

void tst_TavrinInstrument::siteChangeClosesInterval_data()
{
    QTest::addColumn<int>("site");
    // Site 3 is another site; 0 is the site already current.
    QTest::newRow("another site") << 3;
    QTest::newRow("the same site again") << 0;
}

// While measuring, a change of site ends the running interval of the site left with a record of
// its totals, which it shows again on return; the same site written again changes nothing.
void tst_TavrinInstrument::siteChangeClosesInterval()
{
    QFETCH(int, site);
    m_instrument->setArchiveHistory(3600);
    m_instrument->setMeasuring(true);
    // Past a second or two of flow since the start.
    QTest::qWait(1500);
    // Site 0's volume total before the change.
    const double before = readTotal(300712);
    QList<quint32> labels;
    QVERIFY(lastLabels(0, 1, labels));
    const quint32 newest = labels.value(0);

    QVERIFY(m_master->writeRegister(400128, quint16(site)));
    QVERIFY(lastLabels(0, 1, labels));
    // Rewriting the current site closes no interval and keeps the total running.
    if (site == 0) {
        QCOMPARE(labels.value(0), newest);
        const double after = readTotal(300712);
        QVERIFY2(after >= before, totals(after, "after", before).constData());
        return;
    }
    // The site left has a record of its interval (or of the one that ended in that second).
    QVERIFY(labels.value(0) >= newest);
    ModbusClient client;
    client.setTransport(m_instrument->link());
    ModbusArchRecordTavrin record;
    record.setClient(&client);
    // Slot 0's archive read in generation 1 layout without heat, the instrument's starting
    // generation.
    QVERIFY(readRecord(0, labels.value(0), 1, false, record));
    QVERIFY(record.vPlus() >= before - 1e-6);

    QVERIFY(m_master->writeRegister(400128, 0));
    // On return site 0's total goes on from its record, less than 0.01 above it.
    const double back = readTotal(300712);
    QVERIFY2(back >= record.vPlus() - 1e-6 && back - record.vPlus() < 0.01,
             totals(back, "after", record.vPlus()).constData());
}

void tst_TavrinInstrument::historyMoves_data()
{
    // block picks the history item, role the model value checked on every row, min and max its
    // range.
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("role");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("flow rate") << 0 << "flowRate" << 9.99 << 15.01;
    QTest::newRow("flow velocity") << 0 << "flowVelocity" << 0.35 << 0.54;
    QTest::newRow("mass flow rate") << 1 << "massFlowRate" << 9.97 << 14.98;
    QTest::newRow("thermal power") << 1 << "thermalPower" << 0.39 << 0.6;
    QTest::newRow("pressure") << 2 << "pressure" << 0.579 << 0.621;
    QTest::newRow("pressure current") << 2 << "pressureCurrent" << 9.78 << 10.22;
}

// Each history block hands over the samples of the last seconds in blocks of ten, then one
// more a second; a reset starts over from the oldest.
void tst_TavrinInstrument::historyMoves()
{
    QFETCH(int, block);
    QFETCH(QString, role);
    QFETCH(double, min);
    QFETCH(double, max);
    const int length = 25;
    // The instrument keeps 25 s of history in each block.
    m_instrument->setHistoryLength(length);
    // Measuring from the start on: the history before it shows the flow too.
    m_instrument->setMeasuring(true);
    ModbusClient client;
    client.setTransport(m_instrument->link());
    std::unique_ptr<ModbusItemBase> item;
    if (block == 0)
        item = std::make_unique<TavrinFlowRateHistoryItem>();
    else if (block == 1)
        item = std::make_unique<TavrinHeatHistoryItem>();
    else
        item = std::make_unique<TavrinPressureHistoryItem>();
    item->setClient(&client);
    // Asynchronous reads, as the menu's readers make them: the item reads again from within the
    // merge of a block whose "more" word is set, which a read of its own in progress would refuse.
    const auto settled = [&](int size) {
        // Settled means at least size samples, no read running and one read completed.
        return item->arraySize() >= size && !item->executing() && item->wasRead();
    };
    QVERIFY(item->read());
    // On a timeout the message lists every logged request and the item's size.
    QTRY_VERIFY2(settled(length),
                 qPrintable(RequestLog::described(m_instrument->requests()).join(' ') +
                            QStringLiteral(" size %1").arg(item->arraySize())));
    const int first = item->arraySize();
    // A couple of samples may come in while the first read is under way, so up to 27.
    QVERIFY2(first <= length + 2, qPrintable(QString::number(first)));
    for (int row = 0; row < first; ++row) {
        const double value = item->getModelValue(row, role).toDouble();
        QVERIFY2(value >= min && value <= max,
                 qPrintable(QStringLiteral("row %1: %2").arg(row).arg(value)));
    }
    // One more sample a second.
    QTRY_VERIFY_WITH_TIMEOUT((item->executing() || item->read()) && settled(first + 1), 5000);

    const int before = item->arraySize();
    // A history reset written at 400123, the USB one.
    QVERIFY(m_master->writeRegister(400123, 1)); // over USB
    // The read already running must end first, or the new one would be refused.
    QTRY_VERIFY(!item->executing());
    QVERIFY(item->read());
    // After the reset the whole history is handed over again and the item appends it: at least
    // before plus 25 samples.
    QTRY_VERIFY(settled(before + length));
}

void tst_TavrinInstrument::signalCapture_data()
{
    // One capture command register for each connection.
    QTest::addColumn<quint32>("command");
    QTest::newRow("RS-485") << 400124u;
    QTest::newRow("SPI") << 400125u;
    QTest::newRow("USB") << 400126u;
}

// A capture holds 1 while it runs, then reads 0 with an echo in each direction's array inside
// the detection window its offsets give; the other connections' commands are not touched.
void tst_TavrinInstrument::signalCapture()
{
    QFETCH(quint32, command);
    // A capture long enough to still run while the command and parameters are read.
    m_instrument->setCaptureTime(60000);
    QVERIFY(m_master->writeRegister(command, 1));
    QCOMPARE(readUInt16(command), quint16(1));
    // The eight parameter registers read all zeros while the capture runs.
    QCOMPARE(readMany(301988, 8).toHex(), ModbusBytes::fromRegsCount(8).toHex());
    // A capture time of 0 ends the running capture at the next read.
    m_instrument->setCaptureTime(0);
    QCOMPARE(readUInt16(command), quint16(0));
    for (quint32 other = 400124; other <= 400126; ++other)
        QCOMPARE(readUInt16(other), quint16(0));

    // Four 32-bit values; for direction d the window starts at value 2 + d minus value d, in
    // samples.
    const ModbusBytes params = readMany(301988, 8);
    QCOMPARE(params.size(), 16);
    QList<ModbusBytes> arrays;
    // The two directions' arrays start 2048 registers apart.
    for (const quint32 address : {302001u, 304049u}) {
        const ModbusBytes samples = readMany(address, TavrinInstrument::CaptureSamples);
        QCOMPARE(samples.size(), 2 * TavrinInstrument::CaptureSamples);
        arrays.append(samples);
        const int direction = address == 302001u ? 0 : 1;
        const qint64 window =
            qint64(params.toUInt32(8 + 4 * direction)) - qint64(params.toUInt32(4 * direction));
        // The window of 500 samples must fit inside the array.
        QVERIFY2(window >= 0 && window + 500 <= TavrinInstrument::CaptureSamples,
                 qPrintable(QString::number(window)));
        int inside = 0, before = 0;
        for (int k = 0; k < TavrinInstrument::CaptureSamples; ++k) {
            // Samples are signed 16-bit values, compared by their magnitude.
            const int value = qAbs(int(qint16(samples.toUInt16(2 * k))));
            if (k >= window && k < window + 500)
                inside = qMax(inside, value);
            else if (k < window)
                before = qMax(before, value);
        }
        // Inside the window the peak is between 1000 and 2047; before it only low values appear,
        // and after the window nothing is checked.
        QVERIFY2(inside > 1000 && inside < 2048, qPrintable(QString::number(inside)));
        QVERIFY2(before < 100, qPrintable(QString::number(before)));
    }

    // The next capture is another echo.
    QVERIFY(m_master->writeRegister(command, 1));
    QCOMPARE(readUInt16(command), quint16(0));
    QVERIFY(readMany(302001, TavrinInstrument::CaptureSamples) != arrays.first());
}

void tst_TavrinInstrument::registerSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    // w: write, r: read back, f: read a float (to 0.0035), countdown: read until 0, seeing the
    // value fall from at most 15; the others set the instrument's durations and answers.
    QTest::newRow("additional delay: start and stop")
        << QStringList{"r 300768 0", "w 403251 1", "r 403251 1", "r 300768 1",
                       "w 403251 0", "r 403251 0", "r 300768 0", "f 400204 0"};
    QTest::newRow("additional delay: start and set") << QStringList{
        "w 403251 1", "r 300768 1", "w 403251 2", "r 403251 0", "r 300768 0", "f 400204 1.25"};
    QTest::newRow("additional delay set without a run")
        << QStringList{"w 403251 2", "r 403251 0", "r 300768 0", "f 400204 1.25"};
    QTest::newRow("zero offset: start and stop")
        << QStringList{"r 300769 0", "w 403252 1", "r 403252 1", "r 300769 1",
                       "w 403252 0", "r 403252 0", "r 300769 0", "f 400202 0"};
    QTest::newRow("zero offset: start and save") << QStringList{
        "w 403252 1", "r 300769 1", "w 403252 2", "r 403252 0", "r 300769 0", "f 400202 0.0062"};
    // With the calibration refused the command reads back 0 and no stage countdown runs.
    QTest::newRow("on-flow zero point refused")
        << QStringList{"refuse",     "w 403257 1", "r 403257 0", "r 300770 0",
                       "w 403258 1", "r 403258 1", "r 306124 0"};
    QTest::newRow("on-flow zero point: both stages and save") << QStringList{
        "tick 100",   "w 403258 0",       "w 403257 1",       "r 403257 1",      "r 300770 1",
        "w 403258 1", "countdown 306124", "f 306125 1.48",    "f 306127 0.0312", "f 306129 0",
        "w 403258 2", "countdown 306124", "f 306129 -0.0188", "f 306131 0.0062", "w 403258 3",
        "f 400202 0", "w 403258 4",       "f 400202 0.0062",  "r 403258 4",      "w 403257 0",
        "r 403257 0", "r 300770 0"};
    // A stage running for 60 s holds its countdown at 15 until the commands are written 0.
    QTest::newRow("on-flow zero point stopped in a stage")
        << QStringList{"tick 60000", "w 403257 1", "w 403258 1", "r 306124 15",
                       "w 403258 0", "w 403257 0", "r 300770 0", "r 306124 0"};
    QTest::newRow("stage without the command") << QStringList{"w 403258 1", "r 306124 0"};
    QTest::newRow("schedule: start and stop")
        << QStringList{"schedule 60000", "r 300753 0", "w 403560 1", "r 300753 1",
                       "r 403560 1",     "w 403560 0", "r 300753 0"};
    QTest::newRow("schedule: done after its time, then reset")
        << QStringList{"schedule 60000", "w 403560 1", "r 300753 1", "schedule 0",
                       "r 300753 2",     "w 403691 1", "r 403691 0", "r 300753 0"};
    QTest::newRow("schedule reset while active")
        << QStringList{"schedule 60000", "w 403560 1", "w 403691 1", "r 403691 0", "r 300753 1"};
    QTest::newRow("signal capture stopped by 0")
        << QStringList{"capture 60000", "w 400124 1", "r 400124 1", "w 400124 0",
                       "capture 0",     "r 400124 0", "r 302001 0"};
    QTest::newRow("sleep register")
        << QStringList{"r 400013 0", "w 400013 1", "r 400013 1", "w 400013 0", "r 400013 0"};
    QTest::newRow("shutdown register") << QStringList{"r 400012 0", "w 400012 1", "r 400012 1"};
}

bool tst_TavrinInstrument::runStep(const QString &step)
{
    // A step is a verb, then an address, then a value; for tick, schedule and capture the second
    // part is a duration in milliseconds.
    const QStringList parts = step.split(QLatin1Char(' '));
    const QString &verb = parts.first();
    const quint32 address = parts.value(1).toUInt();
    const QString value = parts.value(2);
    if (verb == QLatin1String("refuse")) {
        m_instrument->setOnFlowCalibrationTaken(false);
    } else if (verb == QLatin1String("tick")) {
        m_instrument->setCalibrationTick(int(address));
    } else if (verb == QLatin1String("schedule")) {
        m_instrument->setScheduleDuration(int(address));
    } else if (verb == QLatin1String("capture")) {
        m_instrument->setCaptureTime(int(address));
    } else if (verb == QLatin1String("w")) {
        // The value is taken as an unsigned number; text that isn't one gives 0.
        if (!m_master->writeRegister(address, quint16(value.toUInt()))) {
            qWarning() << step << m_master->errorString();
            return false;
        }
    } else if (verb == QLatin1String("r")) {
        quint16 read = 0;
        if (!m_master->readUInt16(address, read) || read != value.toUInt()) {
            qWarning() << step << "read" << read << m_master->errorString();
            return false;
        }
    } else if (verb == QLatin1String("f")) {
        float read = 0;
        // Floats pass within 0.0035 of the value.
        if (!m_master->readFloat(address, read) || qAbs(read - value.toFloat()) > 0.0035f) {
            qWarning() << step << "read" << read << m_master->errorString();
            return false;
        }
    } else if (verb == QLatin1String("countdown")) {
        QList<quint16> seen;
        QElapsedTimer timer;
        timer.start();
        quint16 read = 0;
        do {
            if (!m_master->readUInt16(address, read))
                return false;
            // Keeps each value once for as long as it lasts, so a countdown from 15 gives 15, 14,
            // ..., 0.
            if (seen.isEmpty() || seen.last() != read)
                seen.append(read);
        } while (read != 0 && timer.elapsed() < 20000);
        // Sorted ascending in reverse means the values never rose.
        const bool falling = std::is_sorted(seen.rbegin(), seen.rend());
        // It must reach 0, start at most at 15 and show at least three distinct values.
        if (read != 0 || seen.first() > 15 || seen.size() < 3 || !falling) {
            qWarning() << step << "saw" << seen;
            return false;
        }
    } else {
        qWarning() << "unknown step" << step;
        return false;
    }
    return true;
}

// What the instrument makes of the menu's calibration, schedule, capture and power writes.
void tst_TavrinInstrument::registerSequences()
{
    QFETCH(QStringList, steps);
    // Stops at the first step that fails and names that step.
    for (const QString &step : std::as_const(steps))
        QVERIFY2(runStep(step), qPrintable(step));
}

void tst_TavrinInstrument::periodicScheduleEnd_data()
{
    // Each row writes one 32-bit value at address before the end is read.
    QTest::addColumn<quint32>("address"); // 0: nothing written
    QTest::addColumn<quint32>("value");
    QTest::newRow("as started") << 0u << 0u;
    QTest::newRow("start moved") << 403562u << 1700000000u;
    QTest::newRow("duration changed") << 403566u << 7200u;
}

// The periodic schedule's end follows its start and duration; at start it lies ahead, an hour
// after the next day's start.
void tst_TavrinInstrument::periodicScheduleEnd()
{
    QFETCH(quint32, address);
    QFETCH(quint32, value);
    const quint32 start = readUInt32(403562);
    // At start the schedule's start lies ahead of the clock, with a duration of 3600 s.
    QVERIFY(start > m_instrument->clockLabel());
    QCOMPARE(readUInt32(403566), 3600u);
    if (address != 0)
        QVERIFY(m_master->writeRegisters(address, ModbusBytes::fromUInt32(value)));
    // With the duration written as 7200 the end reads start plus 7200.
    QCOMPARE(readUInt32(403568), readUInt32(403562) + readUInt32(403566));
}

void tst_TavrinInstrument::siteSettingsWithinRows_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The ranges of the menu's rows (DeviceProps.qml); a list row's range is its indexes.
    const auto row = [](const char *name, quint32 address, bool isFloat, double min, double max) {
        QTest::newRow(name) << address << isFloat << min << max;
    };
    row("probe voltage", 400129, false, 0, 1);
    row("automatic gain control", 400130, false, 0, 1);
    row("manual gain", 400131, false, 0, 57);
    row("search zone, lower", 400132, true, 0, 10000);
    row("search zone, upper", 400134, true, 0, 10000);
    row("median averaging", 400136, false, 1, 15);
    row("arithmetic averaging", 400137, false, 1, 400);
    row("LF phase velocity", 400141, true, 1.482, 4.85);
    row("HF phase velocity", 400147, true, 1.482, 4.85);
    row("LF transducer temperature", 400143, true, -100, 200);
    row("HF transducer temperature", 400149, true, -100, 200);
    row("signal detection threshold", 400153, false, 1, 30000);
    row("transducer mounting", 400163, false, 0, 1);
    row("flow sign", 400166, false, 0, 1);
    row("inertia time", 400167, false, 5, 300);
    row("pipe sound speed", 400168, true, 0, 10);
    row("pipe wall thickness", 400170, true, 0.01, 99.99);
    row("pipe circumference", 400176, true, 31.416, 50265);
    row("pipe outside diameter", 400178, true, 10, 16000);
    row("transducer plane diameter", 400180, true, 10, 16000);
    row("transducer spacing", 400186, true, 10, 16000);
    row("pipe roughness", 400188, true, 0.00001, 10);
    row("fluid viscosity", 400190, true, 0.0001, 5000);
    row("maximum flow acceleration", 400196, true, 0.001, 10);
    row("maximum flow rate", 400198, true, 0, 100);
    row("fluid sound speed", 400206, true, 0.00001, 6);
    row("K1", 400208, true, 0.00001, 100);
    row("upper set point", 400222, true, 0.001, 10000000);
    row("fluid temperature, water", 400225, true, 0, 99.5);
}

// Every site's settings as the instrument starts lie within the ranges the menu's rows accept.
void tst_TavrinInstrument::siteSettingsWithinRows()
{
    QFETCH(quint32, address);
    QFETCH(bool, isFloat);
    QFETCH(double, min);
    QFETCH(double, max);
    QCOMPARE(readUInt16(400224), quint16(0)); // water
    // Sites 0 and 1, each made current before reading through the settings window.
    for (const int site : {0, 1}) {
        QVERIFY(m_master->writeRegister(400128, quint16(site)));
        const double value = isFloat ? double(readFloat(address)) : double(readUInt16(address));
        QVERIFY2(value >= min && value <= max,
                 qPrintable(QStringLiteral("site %1: %2").arg(site).arg(value)));
    }
}

void tst_TavrinInstrument::derivedSettings_data()
{
    QTest::addColumn<quint32>("address"); // written first, 0: nothing
    QTest::addColumn<ModbusBytes>("bytes");
    // Each expected pair is a register and the float it must read, to 1 %.
    QTest::addColumn<QList<QPair<quint32, float>>>("expected"); // to 1 %
    using Expected = QList<QPair<quint32, float>>;
    const auto floats = [](std::initializer_list<float> values) {
        ModbusBytes bytes;
        for (const float value : values)
            bytes += ModbusBytes::fromFloat(value);
        return bytes;
    };
    // M_PI as a float, for the circumference values.
    const float pi = float(M_PI);
    QTest::newRow("as started: 108 mm, water at 20 °C")
        << 0u << ModbusBytes() << Expected{{400176, 108 * pi}, {400180, 108}, {400190, 1.004f}};
    QTest::newRow("outside diameter")
        << 400178u << floats({219}) << Expected{{400176, 219 * pi}, {400180, 219}};
    // 10π is 31.416, the circumference row's minimum.
    QTest::newRow("outside diameter at the row's minimum")
        << 400178u << floats({10}) << Expected{{400176, 31.416f}};
    // A circumference of 1000 gives about 318.3 for both diameters.
    QTest::newRow("circumference")
        << 400176u << floats({1000}) << Expected{{400178, 1000 / pi}, {400180, 1000 / pi}};
    // Writing 400176 to 400179 sets both values, which are kept; the plane diameter still follows
    // the circumference, about 159.2, not 150.
    QTest::newRow("circumference and outside diameter in one write keep both")
        << 400176u << floats({500, 150})
        << Expected{{400176, 500}, {400178, 150}, {400180, 500 / pi}};
    QTest::newRow("water at 0 °C") << 400225u << floats({0}) << Expected{{400190, 1.787f}};
    QTest::newRow("water at 50 °C") << 400225u << floats({50}) << Expected{{400190, 0.553f}};
    QTest::newRow("water at 25 °C") << 400225u << floats({25}) << Expected{{400190, 0.893f}};
    QTest::newRow("water at 99.5 °C") << 400225u << floats({99.5f}) << Expected{{400190, 0.2955f}};
    // 400190 viscosity ... 400224 fluid type (water), 400225 temperature.
    QTest::newRow("viscosity written with the temperature stays")
        << 400190u << floats({2.5f}) + ModbusBytes::fromRegsCount(400225 - 400192) + floats({40})
        << Expected{{400190, 2.5f}};
}

// What the instrument computes from one setting follows a write of it; a request that writes
// the derived setting too (a configuration load) keeps what it wrote.
void tst_TavrinInstrument::derivedSettings()
{
    QFETCH(quint32, address);
    QFETCH(ModbusBytes, bytes);
    using Expected = QList<QPair<quint32, float>>;
    QFETCH(Expected, expected);
    // Address 0 leaves the instrument as it started.
    if (address != 0)
        QVERIFY(m_master->writeRegisters(address, bytes));
    for (const auto &[where, value] : expected) {
        const float read = readFloat(where);
        // Passes within 1 % of the expected value's magnitude.
        QVERIFY2(qAbs(read - value) <= qAbs(value) * 0.01f,
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(where).arg(read).arg(value)));
    }
}

void tst_TavrinInstrument::receiverValues_data()
{
    QTest::addColumn<bool>("measuring");
    // Manual gain turns automatic gain control off first.
    QTest::addColumn<int>("manualGain"); // -1: automatic gain control on
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("measurements per second, measuring") << true << -1 << 300711u << 10 << 100;
    QTest::newRow("gain, automatic") << true << -1 << 300706u << 1 << 57;
    QTest::newRow("gain, manual") << true << 40 << 300706u << 40 << 40;
    // The peak of a captured echo, in ADC counts.
    QTest::newRow("signal strength, measuring") << true << -1 << 300709u << 1000 << 2047;
    QTest::newRow("measurements per second, stopped") << false << -1 << 300711u << 0 << 0;
    QTest::newRow("gain, stopped") << false << 40 << 300706u << 0 << 0;
    QTest::newRow("signal strength, stopped") << false << -1 << 300709u << 0 << 0;
}

// The receiver's values in the live block: plausible while measuring, 0 while stopped.
void tst_TavrinInstrument::receiverValues()
{
    QFETCH(bool, measuring);
    QFETCH(int, manualGain);
    QFETCH(quint32, address);
    QFETCH(int, min);
    QFETCH(int, max);
    if (manualGain >= 0) {
        // 400130 at 0 turns automatic gain control off, and 400131 then holds the manual gain.
        QVERIFY(m_master->writeRegister(400130, 0));
        QVERIFY(m_master->writeRegister(400131, quint16(manualGain)));
    }
    m_instrument->setMeasuring(measuring);
    // Three reads 0.4 s apart, each within range.
    for (int i = 0; i < 3; ++i) {
        const ModbusBytes block = readMany(300701, 70);
        QCOMPARE(block.size(), 140);
        // The register's byte offset in the block: 300709 is byte 16, read as a 32-bit value over
        // two registers; the others are 16-bit.
        const int offset = int(2 * (address - 300701));
        const int value =
            address == 300709 ? int(block.toUInt32(offset)) : int(block.toUInt16(offset));
        QVERIFY2(value >= min && value <= max, qPrintable(QString::number(value)));
        QTest::qWait(400);
    }
}

// The zero offset calibration's average dt0 moves around its value while measuring and stands
// while stopped; a set takes the value it shows.
void tst_TavrinInstrument::averageDt0Moves()
{
    m_instrument->setMeasuring(true);
    const float first = readFloat(300739);
    QList<float> seen{first};
    // The comma expression appends each read before comparing it, so seen holds every value read
    // until one differs from the first.
    QTRY_VERIFY_WITH_TIMEOUT((seen.append(readFloat(300739)), seen.last() != first), 10000);
    for (const float value : std::as_const(seen))
        QVERIFY2(value > 0.0055f && value < 0.0069f, qPrintable(QString::number(value)));

    m_instrument->setMeasuring(false);
    const float stopped = readFloat(300739);
    QTest::qWait(1100);
    QCOMPARE(readFloat(300739), stopped);
    // A zero offset start, then a set, takes the average shown into 400202.
    QVERIFY(m_master->writeRegister(403252, 1));
    QVERIFY(m_master->writeRegister(403252, 2));
    QCOMPARE(readFloat(400202), stopped);
}

void tst_TavrinInstrument::memoryCardFills_data()
{
    QTest::addColumn<bool>("card");
    QTest::newRow("installed") << true;
    QTest::newRow("no card") << false;
}

// The card holds the time archives: what it has taken is every site's records, and the free
// space (capacity less that) goes down as records are written and back up after an erase.
// Without a card it shows no capacity and no records.
void tst_TavrinInstrument::memoryCardFills()
{
    QFETCH(bool, card);
    m_instrument->setArchiveHistory(600);
    // Status 0 leaves the instrument with no card.
    if (!card)
        m_instrument->setCardStatus(0);
    QVERIFY(m_master->writeRegister(403001, 0)); // 1 s
    // The time records of every slot, counted in the store directly.
    const auto occupied = [&] {
        int records = 0;
        for (int slot = 0; slot < TavrinInstrument::DefaultSlots; ++slot)
            records += m_instrument->archives().recordCount(quint16(slot), DorrikBus::TimeArch);
        return quint32(records);
    };
    // A history of 600 s at 6 min: one record a site.
    QCOMPARE(occupied(), quint32(TavrinInstrument::DefaultSlots));
    const quint32 capacity = readUInt32(300755);
    // 300757 shows the records the card has taken; with no card it shows 0.
    QCOMPARE(readUInt32(300757), card ? occupied() : 0u);
    if (!card) {
        QCOMPARE(capacity, 0u);
        return;
    }
    QVERIFY(capacity >= 1000000);

    QVERIFY(m_master->writeRegister(400127, 1));
    // The shown count may lag one record behind the store, and must rise past the slots plus two.
    QTRY_VERIFY_WITH_TIMEOUT(readUInt32(300757) >= occupied() - 1 &&
                                 readUInt32(300757) > TavrinInstrument::DefaultSlots + 2,
                             10000);
    // Writing records leaves the capacity the same.
    QCOMPARE(readUInt32(300755), capacity);
    QVERIFY(m_master->writeRegister(400127, 0));
    // Once stopped the shown count equals the store's exactly.
    QCOMPARE(readUInt32(300757), occupied());

    // A write of 1 at 400010 erases every slot's time records and reads back 0.
    QVERIFY(m_master->writeRegister(400010, 1));
    QCOMPARE(occupied(), 0u);
    QCOMPARE(readUInt32(300757), 0u);
    QCOMPARE(readUInt16(400010), quint16(0));
}

QTEST_GUILESS_MAIN(tst_TavrinInstrument)
#include "tst_tavrininstrument.moc"
