/*
 * Tests ModbusXmlExporter against a SimulatedInstrument reached through the client's link. Each
 * test builds an exporter, hands it ModbusUInt16 items, watches its finished, error and group
 * signals with spies, counts the instrument's holding-register reads and saves the file to compare
 * its elements. init gives every test a fresh temporary directory, instrument and client, with
 * 400001 holding 7. A saved 7 therefore means the instrument was read, and a saved 5 means the
 * item's local value was recorded.
 */
#include "modbusclient.h"
#include "modbusloopbackclient.h"
#include "modbusuint16.h"
#include "modbusxmlexporter.h"
#include "simulatedinstrument.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Hex text to bytes: "0007" is the two bytes 00 07, one register holding 7.
ModbusBytes hex(const char *text)
{
    return ModbusBytes::fromHex(QByteArray(text));
}

// The elements of a saved file below "modbusitems", in document order: "item address=text",
// "group name", "property name".
QStringList savedElements(const QString &path)
{
    // An unreadable file yields the single entry "unreadable", so a comparison fails with a
    // readable message rather than an empty list.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QStringList result;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // Only start elements are looked at; the root "modbusitems" element starts too but matches
        // no tag and is skipped.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView tag = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (tag == QLatin1String("item")) {
            const QString address = attributes.value("address").toString();
            // readElementText consumes the item's text up to its end element, so an item reads as
            // "item 400001=7".
            result.append("item " + address + '=' + reader.readElementText());
        } else if (tag == QLatin1String("group") || tag == QLatin1String("property")) {
            result.append(tag.toString() + ' ' + attributes.value("name").toString());
        }
    }
    // A parse error replaces the whole list with the error text, so a malformed file can never
    // match an expected list.
    return reader.hasError() ? QStringList{reader.errorString()} : result;
}

// Counts only holding-register reads that start at the address; a read beginning elsewhere that
// covers it is not counted.
int readsOf(const SimulatedInstrument &instrument, quint32 address)
{
    int reads = 0;
    for (const InstrumentRequest &request : instrument.requests())
        if (request.function == DorrikBus::ReadHoldingRegisters && request.address == address)
            ++reads;
    return reads;
}

} // namespace

// Saving register items read from the simulated instrument: when an item is read and when it is
// recorded, failed reads and their retries, and groups.
class tst_ModbusExporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readAndWait_data();
    void readAndWait();
    void readAskedBeforeTheBatch();
    void failingReads_data();
    void failingReads();
    void itemDestroyedWhileAwaited();
    void itemWithoutClient();
    void emptyBatch();
    void groups();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SimulatedInstrument> m_instrument;
    std::unique_ptr<ModbusClient> m_client;
    QString path() const { return m_dir->filePath("out.xml"); }
};

void tst_ModbusExporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_instrument = std::make_unique<SimulatedInstrument>();
    m_client = std::make_unique<ModbusClient>();
    m_client->setRetries(1);
    m_client->setTransport(m_instrument->link());
    // Items below are given 5 locally while the register holds 7, which is how a saved value tells
    // a read from a snapshot.
    m_instrument->setRegisters(400001, hex("0007"));
}

void tst_ModbusExporter::cleanup()
{
    // The client goes before the instrument whose link it was given as transport.
    m_client.reset();
    m_instrument.reset();
}

void tst_ModbusExporter::readAndWait_data()
{
    QTest::addColumn<bool>("waitForRead");
    QTest::addColumn<bool>("readOnExport");
    QTest::addColumn<bool>("finishedAtOnce");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("reads");

    // Columns: whether the exporter waits for a read, whether it reads on export, whether
    // exportItem finishes at once, the saved item and the reads expected. Waiting records the
    // read's answer 7; not waiting records the local 5 at once, still sending a read if
    // readOnExport is set; the snapshot reads nothing.
    QTest::newRow("wait for its own read") << true << true << false << "400001=7" << 1;
    QTest::newRow("read, record at once") << false << true << true << "400001=5" << 1;
    QTest::newRow("snapshot") << false << false << true << "400001=5" << 0;
    // The exporter sends nothing itself and waits for a read started by someone else, here the
    // test's item.read().
    QTest::newRow("wait for a read started elsewhere") << true << false << false << "400001=7" << 1;
}

void tst_ModbusExporter::readAndWait()
{
    QFETCH(bool, waitForRead);
    QFETCH(bool, readOnExport);
    QFETCH(bool, finishedAtOnce);
    QFETCH(QString, saved);
    QFETCH(int, reads);

    ModbusUInt16 item(400001);
    item.setClient(m_client.get());
    item.setValue(5);
    ModbusXmlExporter exporter;
    exporter.setFileName(path());
    exporter.setWaitForRead(waitForRead);
    exporter.setReadOnExport(readOnExport);
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    exporter.exportItem(&item);
    // Finished comes from exportItem itself only in the rows where nothing is awaited.
    QCOMPARE(finished.size(), finishedAtOnce ? 1 : 0);
    QCOMPARE(exporter.processed(), finishedAtOnce ? 1 : 0);

    // With waiting but no read of its own, 20 ms pass with no request at all; the test's read is
    // then the one the exporter records.
    if (waitForRead && !readOnExport) {
        QTest::qWait(20);
        QCOMPARE(m_instrument->requestCount(), 0);
        QVERIFY(item.read());
    }
    // The read-and-record-at-once row still sends its one read after 5 was recorded, so reads are
    // awaited separately from finished.
    QTRY_COMPARE_WITH_TIMEOUT(readsOf(*m_instrument, 400001), reads, 5000);
    if (reads > 0)
        QTRY_VERIFY(item.wasRead());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(exporter.processed(), 1);
    // A later read of the exported item adds nothing.
    if (reads > 0) {
        QSignalSpy afterRead(&item, &ModbusItemBase::afterRead);
        QVERIFY(item.read());
        QTRY_COMPARE(afterRead.size(), 1);
        QCOMPARE(exporter.processed(), 1);
    }
    QVERIFY(exporter.save());
    QCOMPARE(savedElements(path()), QStringList{"item " + saved});
}

// A read asked for before the batch and answered with the value from before is not what the
// batch records: its own read, sent later, is.
void tst_ModbusExporter::readAskedBeforeTheBatch()
{
    // The value changes between the two reads' answers.
    std::atomic<int> reads{0};
    // The observer sees every answered request; at the second holding read it sets 9, so the
    // batch's own read answers 9 while the read asked for first answered 7.
    m_instrument->setAnswerObserver([this, &reads](const InstrumentRequest &request) {
        if (request.function == DorrikBus::ReadHoldingRegisters && ++reads == 2)
            m_instrument->setRegisters(400001, hex("0009"));
    });
    ModbusUInt16 item(400001);
    item.setClient(m_client.get());
    ModbusXmlExporter exporter;
    exporter.setFileName(path());
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    // This read is queued before the batch starts, so its answer arrives while the batch already
    // waits.
    QVERIFY(item.read());
    exporter.exportItem(&item);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    // Two reads in all: the answer to the earlier read is not taken, and the batch's own read is
    // sent once.
    QCOMPARE(reads.load(), 2);
    QVERIFY(exporter.save());
    QCOMPARE(savedElements(path()), QStringList{"item 400001=9"});
    // The observer captures the local `reads` by reference, so it is cleared before that goes out
    // of scope.
    m_instrument->setAnswerObserver({});
}

void tst_ModbusExporter::failingReads_data()
{
    QTest::addColumn<int>("exceptions");
    QTest::addColumn<bool>("exported");

    // setException fails the first N reads of 400001; two failures leave the third read to save 7,
    // three use up every attempt.
    QTest::newRow("two exceptions, then the value") << 2 << true;
    QTest::newRow("three exceptions") << 3 << false;
}

// Two retries by default: three reads at most, then the item's own message names it.
void tst_ModbusExporter::failingReads()
{
    QFETCH(int, exceptions);
    QFETCH(bool, exported);
    m_instrument->setException(400001, DorrikBus::SlaveDeviceFailure, exceptions);

    ModbusUInt16 item(400001);
    item.setClient(m_client.get());
    ModbusXmlExporter exporter;
    exporter.setFileName(path());
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    QSignalSpy error(&exporter, &ErrObject::error);
    exporter.exportItem(&item);

    if (exported) {
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(error.size(), 0);
        QCOMPARE(exporter.processed(), 1);
        QVERIFY(exporter.save());
        QCOMPARE(savedElements(path()), QStringList{"item 400001=7"});
    } else {
        QTRY_COMPARE(error.size(), 1);
        QVERIFY(!item.errorString().isEmpty());
        // The error names the item's class and register, then adds the item's own errorString.
        QCOMPARE(error.at(0).at(0).toString(),
                 "can't read ModbusUInt16 (400001 1): " + item.errorString());
        // The wait shows no late finished follows the error.
        QTest::qWait(20);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(exporter.processed(), 0);
    }
    // Both rows send exactly three reads: the third succeeds in one, and no fourth is tried in the
    // other.
    QCOMPARE(readsOf(*m_instrument, 400001), 3);
}

// A read that is not even queued is a failed attempt too.
// An item deleted while its read is awaited no longer holds the batch up: the rest is saved.
void tst_ModbusExporter::itemDestroyedWhileAwaited()
{
    m_instrument->setRegisters(400001, hex("0007"));
    ModbusUInt16 kept(400001);
    // This item has no client, and with readOnExport off the exporter waits for reads of both
    // items.
    auto destroyed = std::make_unique<ModbusUInt16>(400002);
    kept.setClient(m_client.get());
    ModbusXmlExporter exporter;
    exporter.setFileName(path());
    exporter.setReadOnExport(false);
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    exporter.exportItems(QList<ModbusItemBase *>{&kept, destroyed.get()});
    destroyed.reset();
    // Destroying one item does not finish the batch while kept is still awaited.
    QCOMPARE(finished.size(), 0);
    QVERIFY(kept.read());
    // Kept's read answers 7 and the batch finishes; the destroyed item is dropped, not counted, so
    // processed is 1.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(exporter.processed(), 1);
    QVERIFY(exporter.save());
    QCOMPARE(savedElements(path()), QStringList{"item 400001=7"});

    // A batch whose only item is destroyed finishes at that moment, taking finished from 1 to 2.
    auto alone = std::make_unique<ModbusUInt16>(400003);
    exporter.exportItem(alone.get());
    QCOMPARE(finished.size(), 1);
    alone.reset();
    QCOMPARE(finished.size(), 2);
    kept.setClient(nullptr);
}

void tst_ModbusExporter::itemWithoutClient()
{
    ModbusUInt16 item(400001);
    ModbusXmlExporter exporter;
    // With 3 exporter retries an item without a client fails four times, one attempt plus three
    // retries, each at once since no read can be queued; a single error is emitted and finished
    // never is.
    exporter.setModbusRetries(3);
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    QSignalSpy error(&exporter, &ErrObject::error);
    exporter.exportItem(&item);
    QCOMPARE(item.errorCount(), quint64(4));
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(),
             QStringLiteral("can't read ModbusUInt16 (400001 1): you should assign 'client' - "
                            "property"));
    QCOMPARE(finished.size(), 0);
}

void tst_ModbusExporter::emptyBatch()
{
    // 300001 is an input-register item: the batch records nothing from it (processed 0), sends no
    // request and still finishes at once.
    ModbusUInt16 input(300001);
    input.setClient(m_client.get());
    ModbusXmlExporter exporter;
    QSignalSpy finished(&exporter, &ModbusExporterImporter::finished);
    exporter.exportItems(QList<ModbusItemBase *>{&input});
    QCOMPARE(finished.size(), 1);
    QCOMPARE(exporter.processed(), 0);
    QCOMPARE(m_instrument->requestCount(), 0);
}

void tst_ModbusExporter::groups()
{
    ModbusXmlExporter exporter;
    exporter.setFileName(path());
    exporter.setReadOnExport(false);
    exporter.setWaitForRead(false);
    QSignalSpy entered(&exporter, &ModbusExporterImporter::groupEntered);
    QSignalSpy left(&exporter, &ModbusExporterImporter::groupLeft);
    // endGroup with no open group and beginGroup with an empty name both emit nothing.
    exporter.endGroup();
    exporter.beginGroup(QString());
    QCOMPARE(entered.size() + left.size(), 0);
    exporter.beginGroup("site0");
    QCOMPARE(exporter.groupPath(), QStringList{"site0"});
    exporter.endGroup();
    // The second endGroup is unbalanced, so only one groupLeft is seen.
    exporter.endGroup();
    QCOMPARE(left.size(), 1);
    // The property written after the group was left follows the group element in the saved file.
    QVERIFY(exporter.exportProperty("after", "1"));
    QVERIFY(exporter.save());

    QCOMPARE(savedElements(path()), QStringList({"group site0", "property after"}));
    QCOMPARE(exporter.version(), QStringLiteral("1.0"));
}

QTEST_MAIN(tst_ModbusExporter)
#include "tst_modbusexporter.moc"
