// Saving the instrument's configuration into a file and loading it back, through the whole menu
// against the simulated instrument with four site slots and short site delays: what the file
// holds, what reaches the instrument and in which order, and what every way of ending leaves.
#include "filesizelimit.h"
#include "menucontext.h"
#include "menudriver.h"
#include "menutestcontext.h"
#include "requestlog.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace RequestLog;

namespace {

// A saved file as lines: "property <name>=<value>", "item <address> <value>", "group <name>",
// "end".
QStringList fileLines(const QString &path)
{
    // A file that cannot be opened gives an empty list, so checks on its lines fail rather than
    // stop the test.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            // E.g. a property element with name TVNGeneration and value 3 becomes "property
            // TVNGeneration=3"; elements other than property, group and item give no line.
            if (xml.name() == QLatin1String("property"))
                lines << QStringLiteral("property %1=%2")
                             .arg(attributes.value("name"), attributes.value("value"));
            else if (xml.name() == QLatin1String("group"))
                lines << QStringLiteral("group ") + attributes.value("name").toString();
            else if (xml.name() == QLatin1String("item"))
                lines << QStringLiteral("item %1 %2")
                             .arg(attributes.value("address"), xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("group")) {
            // Only a group's end gets a line; items' and properties' ends give none, so "end"
            // always closes the last "group" line.
            lines << QStringLiteral("end");
        }
    }
    return lines;
}

// The addresses of the items between a group's start and end (the top level: before the first
// group).
QList<int> itemAddresses(const QStringList &lines, const QString &group = QString())
{
    QList<int> addresses;
    // With no group named, the items are collected from the start and the first group line or
    // "end" ends the scan, so only items before the first group count.
    bool inside = group.isEmpty();
    for (const QString &line : lines) {
        if (line == QLatin1String("group ") + group) {
            inside = true;
            continue;
        }
        if (line.startsWith(QLatin1String("group ")) || line == QLatin1String("end")) {
            // A named group's items end at the next group line or "end"; e.g. for "site1" in "item
            // 1 a, group site0, item 2 b, end, group site1, item 3 c, end" only 3 is returned, the
            // site0 lines being passed over.
            if (inside && !group.isEmpty())
                break;
            if (group.isEmpty())
                break;
            continue;
        }
        if (inside && line.startsWith(QLatin1String("item ")))
            addresses << line.section(' ', 1, 1).toInt();
    }
    return addresses;
}

QString itemValue(const QStringList &lines, const QString &group, int address)
{
    bool inside = group.isEmpty();
    // The trailing space keeps one address from matching a longer one: the prefix "item 40013 "
    // does not match "item 400137 12".
    const QString prefix = QStringLiteral("item %1 ").arg(address);
    for (const QString &line : lines) {
        // A group line sets "inside" to whether it is the wanted group and "end" clears it, so
        // with an empty group only items before the first group are found.
        if (line.startsWith(QLatin1String("group ")))
            inside = line == QLatin1String("group ") + group;
        else if (line == QLatin1String("end"))
            inside = false;
        else if (inside && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QStringLiteral("<none>");
}

ModbusBytes uint16Bytes(quint16 value)
{
    QByteArray bytes(2, '\0');
    // Modbus registers hold their bytes most significant first; a 32-bit value takes two
    // registers, its high word first.
    qToBigEndian(value, bytes.data());
    return ModbusBytes(bytes);
}

ModbusBytes uint32Bytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return ModbusBytes(bytes);
}

ModbusBytes floatBytes(float value)
{
    quint32 raw = 0;
    // The float's IEEE 754 bits, sent high word first: 1.0f is 0x3F800000, so the bytes are 3F 80
    // 00 00.
    memcpy(&raw, &value, sizeof raw);
    return uint32Bytes(raw);
}

quint16 uint16At(const ModbusBytes &bytes, int offset)
{
    // offset is in bytes, two per register.
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

float floatAt(const ModbusBytes &bytes, int offset)
{
    const quint32 raw = qFromBigEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    memcpy(&value, &raw, sizeof value);
    return value;
}

// A site setting of any site: the current one's live registers, the others' kept copies.
quint16 siteUInt16(TavrinInstrument &instrument, int site, quint32 address)
{
    // The site block starts at TavrinInstrument::SiteSettings, two bytes per register: a register
    // 5 above that start is read at byte offset 10.
    return uint16At(instrument.siteSettings(site),
                    int(address - TavrinInstrument::SiteSettings) * 2);
}

float siteFloat(TavrinInstrument &instrument, int site, quint32 address)
{
    return floatAt(instrument.siteSettings(site),
                   int(address - TavrinInstrument::SiteSettings) * 2);
}

void setSiteRegisters(TavrinInstrument &instrument, int site, quint32 address,
                      const ModbusBytes &bytes)
{
    // The current site is switched only for the write, so the register lands in that site's set,
    // and switched back after, so the caller's current site stays as it was.
    const int current = instrument.currentSite();
    instrument.setCurrentSite(site);
    instrument.setRegisters(address, bytes);
    instrument.setCurrentSite(current);
}

// The writes of one register in the log, as their data in hexadecimal.
QStringList writesOf(const QStringList &log, quint32 address)
{
    QStringList values;
    // Log lines of writes read "W <address> <data in hex>", e.g. "W 400128 0002" gives "0002"; the
    // space after the address keeps longer addresses out.
    const QString prefix = QStringLiteral("W %1 ").arg(address);
    for (const QString &line : log)
        if (line.startsWith(prefix))
            values << line.mid(prefix.size());
    return values;
}

} // namespace

// init gives each test function and data row its own MenuDriver and context, and cleanup destroys
// them, so registers, delays and the export manager's state start over every time.
class tst_ExportManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveWritesWholeConfiguration_data();
    void saveWritesWholeConfiguration();
    void loadBringsBackSavedRegisters();
    void loadRefusesAFileItCannotTake_data();
    void loadRefusesAFileItCannotTake();
    void siteSwitchFaults_data();
    void siteSwitchFaults();
    void endingWaitsForTheInstrument_data();
    void endingWaitsForTheInstrument();
    void backgroundEndingGivesWayToAnotherJob_data();
    void backgroundEndingGivesWayToAnotherJob();
    void homeAndRestartWaitForTheLoad_data();
    void homeAndRestartWaitForTheLoad();
    void stopCancelsQueuedWrites();
    void linkSettingsAndCommandsNotLoaded();
    void loadOfOneSiteAndWithoutSearchZone();
    void stopLeavesInstrumentAsItWas_data();
    void stopLeavesInstrumentAsItWas();
    void stopOnceTheWorkIsDoneEndsAsDone_data();
    void stopOnceTheWorkIsDoneEndsAsDone();
    void failureEndsInError_data();
    void failureEndsInError();
    void refusedCalls();
    void frameSavesLoadsAndDeletesByKeys();
    void frameButtonsFollowLinkAndWork();
    void frameRefusesWhileCalibrating_data();
    void frameRefusesWhileCalibrating();
    void embeddedTrimsStoredFiles();
    void dialogFollowsAndStops();
    void frameLoadsAChosenFile();

private:
    bool openFrame();
    QStringList rows();
    QString popupCaption()
    {
        // Both popup helpers give an empty string when no popup is open, so waits can compare
        // against "" or a caption.
        return eval(QStringLiteral("screenManager.activePopup ? screenManager.activePopup.caption"
                                   " : \"\""))
            .toString();
    }
    QString popupName()
    {
        return eval(
                   QStringLiteral("screenManager.activePopup ? screenManager.activePopup.objectName"
                                  " : \"\""))
            .toString();
    }
    bool waitCaption(const QString &caption, int ms = 3000)
    {
        return MenuDriver::waitFor([&] { return popupCaption() == caption; }, ms,
                                   QStringLiteral("the popup ") + caption,
                                   [&] { return QStringLiteral("popup ") + popupCaption(); });
    }
    // Yes of the question shown: its default is No, on the right.
    void answerYes()
    {
        m_menu->keyClick(Qt::Key_Left);
        m_menu->keyClick(Qt::Key_Return);
    }
    void writeFile(const QString &name, const QDateTime &time);

    bool startMenu(int generation = 1, bool heat = false);
    // The menu of the instrument itself, at 640x480, keeping `maxConfigs` stored files;
    // started by startEmbedded.
    void makeEmbedded(int maxConfigs);
    bool startEmbedded();
    QVariant eval(const QString &script) { return m_menu->evaluate(script); }
    // True while a save or load runs, its ending included, as the waits for idle below rely on.
    bool active() { return eval(QStringLiteral("exportManager.active")).toBool(); }
    // The instrument measures on site 2, and the menu has read so: the state a run must restore.
    bool measureOnSiteTwo()
    {
        m_menu->instrument().setCurrentSite(2);
        m_menu->instrument().setMeasuring(true);
        // The wait is on what the menu has read, not on the instrument, whose state changes at
        // once.
        return MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 2 &&
                       eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool();
            },
            3000, QStringLiteral("the menu to read site 2 and measuring"));
    }
    bool waitIdle(int ms = 15000)
    {
        // 15 s by default; the failure text names the popup shown at that moment.
        return MenuDriver::waitFor([&] { return !active(); }, ms,
                                   QStringLiteral("the export manager idle"),
                                   [&] { return QStringLiteral("popup ") + popupCaption(); });
    }
    // Callers append file names to it directly, so the path is expected to end with a separator.
    QString configsDir() { return eval(QStringLiteral("menuContext.modbusConfigsDir")).toString(); }
    QStringList configFiles()
    {
        // Hidden files included and sorted by name, so listings taken before and after a run
        // compare item by item.
        return QDir(configsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    bool waitEnded(qsizetype commitsBefore);
    // Saves and waits for the end; the file's path, empty when none was written.
    QString save();
    void load(const QString &path);
    // Every request the instrument saw since the last clearRequests, as text lines like "W 400128
    // 0002".
    QStringList log() { return described(m_menu->requests()); }

    // Made in init, destroyed in cleanup or by makeEmbedded, which makes a new one.
    std::unique_ptr<MenuDriver> m_menu;
    // Points into the context m_menu owns: valid only while m_menu lives, so it is cleared in
    // cleanup and set again by makeEmbedded.
    MenuTestContext *m_context = nullptr;
};

void tst_ExportManager::init()
{
    // An 800x600 window; makeEmbedded replaces it with a 640x480 one.
    m_menu = std::make_unique<MenuDriver>(QSize(800, 600));
    auto context = std::make_unique<MenuTestContext>();
    // The raw pointer is taken before the context is moved into the driver.
    m_context = context.get();
    m_menu->setContext(std::move(context));
}

void tst_ExportManager::cleanup()
{
    m_menu.reset();
    m_context = nullptr;
}

bool tst_ExportManager::startMenu(int generation, bool heat)
{
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.setSlots(4);
    instrument.setGeneration(generation);
    instrument.setHeatChannel(heat);
    // Above 2^31: a signed 32-bit number anywhere on the way would show.
    instrument.setRegisters(400015, uint32Bytes(3000000001u));
    // This text becomes the file's DevName property, checked in saveWritesWholeConfiguration.
    instrument.setReportText(QStringLiteral("TAVRIN-T 23.06.00.27"));
    if (!m_menu->start()) {
        qWarning().noquote() << m_menu->error();
        return false;
    }
    // A saved file's name and header come from these values (serial number, generation, name), so
    // the tests start only once the menu has read them all, within 8 s.
    const bool ready = MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("sitesManager.maxSitesCount")).toInt() == 4 &&
                   eval(QStringLiteral("deviceModbus.tvnGeneration")).toInt() == generation &&
                   eval(QStringLiteral("starter.isHeatSupported")).toBool() == heat &&
                   eval(QStringLiteral("deviceProps.serialNumber.formatValue")).toString() ==
                       QLatin1String("3000000001") &&
                   eval(QStringLiteral("deviceProps.getDevNameVersion.formatValue")).toString() !=
                       QString();
        },
        8000, QStringLiteral("slots, generation, heat, serial number and name read"),
        [&] {
            return eval(QStringLiteral(
                            "'slots ' + sitesManager.maxSitesCount + ', generation ' + "
                            "deviceModbus.tvnGeneration + ', heat ' + starter.isHeatSupported + "
                            "', serial ' + deviceProps.serialNumber.formatValue + ', name ' + "
                            "deviceProps.getDevNameVersion.formatValue"))
                .toString();
        });
    if (!ready)
        return false;
    // 30 ms for each site wait and the completion wait keep runs short; tests that need a window
    // to act in set longer values afterwards.
    eval(QStringLiteral("exportManager.sitePreDelay = 30; exportManager.sitePostDelay = 30;"
                        " exportManager.completionDelay = 30"));
    // Started only counts when the export manager object exists, since nearly every test drives
    // it.
    return m_menu->object(QStringLiteral("exportManager")) != nullptr;
}

void tst_ExportManager::makeEmbedded(int maxConfigs)
{
    // The old driver is destroyed before the embedded override is set, and the override is held
    // while both the driver and its context are made.
    m_menu.reset();
    MenuContext::overrideEmbedded(1);
    m_menu = std::make_unique<MenuDriver>(QSize(640, 480));
    auto context = std::make_unique<MenuTestContext>();
    MenuContext::overrideEmbedded(-1);
    // The cap on stored files is set on the context before the driver owns it; the trimming tests
    // check it at start-up and after a save.
    context->setMaxModbusConfigs(maxConfigs);
    m_context = context.get();
    m_menu->setContext(std::move(context));
}

bool tst_ExportManager::startEmbedded()
{
    // The override is held only around start() and cleared after, whether starting worked or not.
    MenuContext::overrideEmbedded(1);
    const bool started = startMenu();
    MenuContext::overrideEmbedded(-1);
    return started;
}

// The sites revision is the last write of every ending but a stop: once it is in, so is the
// rest.
bool tst_ExportManager::waitEnded(qsizetype commitsBefore)
{
    // commitsBefore is the revision-write count taken before the run, so a revision from an
    // earlier run does not count as this one's ending; idle alone could come before the revision
    // shows in the log.
    return waitIdle() &&
           MenuDriver::waitFor([&] { return writesOf(log(), 402999).size() > commitsBefore; }, 5000,
                               QStringLiteral("the sites revision written at the end"));
}

QString tst_ExportManager::save()
{
    // The new file is found by listing the folder before and after: the first name not there
    // before.
    const QStringList before = configFiles();
    const qsizetype commits = writesOf(log(), 402999).size();
    // The device time read by the menu stamps the file's name and its DevTime property.
    eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    if (!waitEnded(commits))
        return QString();
    const QStringList after = configFiles();
    for (const QString &name : after)
        if (!before.contains(name))
            return configsDir() + name;
    // Empty when no file appeared; callers check for that.
    return QString();
}

void tst_ExportManager::load(const QString &path)
{
    const qsizetype commits = writesOf(log(), 402999).size();
    // The path goes into the JavaScript call as a string literal.
    eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    // A QVERIFY failing here returns from load() only; the test is then already marked failed.
    QVERIFY(waitEnded(commits));
}

void tst_ExportManager::saveWritesWholeConfiguration_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heat");
    QTest::newRow("generation 1, no heat channel") << 1 << false;
    QTest::newRow("generation 3 with heat channel") << 3 << true;
}

void tst_ExportManager::saveWritesWholeConfiguration()
{
    QFETCH(int, generation);
    QFETCH(bool, heat);
    // Both rows run the full save, once without and once with the heat channel, since a heat
    // register is in the file only with it.
    QVERIFY(startMenu(generation, heat));
    TavrinInstrument &instrument = m_menu->instrument();
    // Every site its own averaging and search zone, so that a site group read from the wrong
    // site shows.
    for (int site = 0; site < 4; ++site) {
        // 400137 takes 10+site as a 16-bit value and 400132 takes 1.5+site as a float, so site 2's
        // group must read 12 and 3.5.
        setSiteRegisters(instrument, site, 400137, uint16Bytes(quint16(10 + site)));
        setSiteRegisters(instrument, site, 400132, floatBytes(1.5f + site));
    }
    QVERIFY(measureOnSiteTwo());
    // Formatted as the file name's stamp is, from the same device time that save() passes to
    // exportConfig.
    const QString stamp =
        eval(QStringLiteral("Qt.formatDateTime(deviceProps.time.value, 'yyyy-MM-dd_hh-mm-ss')"))
            .toString();
    // Cleared after the set-up, so the request checks below see only the save.
    instrument.clearRequests();
    // Busy once and idle once: a flicker between the run and its ending would let interval
    // reading and a waiting restart in.
    QSignalSpy activity(m_menu->object(QStringLiteral("exportManager")), SIGNAL(activeChanged()));

    QElapsedTimer took;
    // The save's duration bounds how many live reads may happen during it.
    took.start();
    const QString path = save();
    const qint64 tookMs = took.elapsed();
    QVERIFY(!path.isEmpty());
    QCOMPARE(activity.count(), 2);
    // The name is the stamp, an underscore and the serial number read in startMenu, which is above
    // 2^31 and must show unsigned.
    QCOMPARE(QFileInfo(path).fileName(), stamp + QStringLiteral("_3000000001.xml"));
    QCOMPARE(eval(QStringLiteral("exportManager.configName")).toString(),
             stamp + QStringLiteral("_3000000001"));

    const QStringList lines = fileLines(path);
    QVERIFY(lines.size() > 4);
    QCOMPARE(lines.at(0), QStringLiteral("property ExportManagerVersion=1"));
    // DevTime carries milliseconds: the stamp, a dot and three digits.
    QVERIFY2(matches(lines.at(1),
                     QStringLiteral("property DevTime=") + stamp + QStringLiteral("\\.\\d{3}")),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("property DevName=TAVRIN-T 23.06.00.27"));
    QCOMPARE(lines.at(3), QStringLiteral("property TVNGeneration=%1").arg(generation));

    // Device-wide: holding registers only, ascending, then the schedule entries' switches.
    const QList<int> base = itemAddresses(lines);
    // Twenty schedule entries, six registers apart: 403571, 403577, up to 403571 + 6 * 19 =
    // 403685; they must end the device-wide part in that order.
    QList<int> turn;
    for (int entry = 0; entry < 20; ++entry)
        turn << 403571 + 6 * entry;
    QVERIFY(base.size() > turn.size());
    QCOMPARE(base.mid(base.size() - turn.size()), turn);
    const QList<int> sorted = base.mid(0, base.size() - turn.size());
    for (int i = 1; i < sorted.size(); ++i)
        QVERIFY2(
            sorted.at(i - 1) < sorted.at(i) || sorted.at(i - 1) == 0,
            qPrintable(QStringLiteral("%1 before %2").arg(sorted.at(i - 1)).arg(sorted.at(i))));
    for (int address : sorted)
        QVERIFY2(address == 0 || address >= 400001, qPrintable(QString::number(address)));
    for (int address : {400001, 400128, 403001, 403572, 400041})
        QVERIFY2(sorted.contains(address), qPrintable(QString::number(address)));
    // 401025 is in the file exactly when the heat channel is on.
    QCOMPARE(sorted.contains(401025), heat);
    // Site settings are in the site groups only.
    QVERIFY(!sorted.contains(400137));

    // Every slot's group, in order, each with its own site's values.
    QStringList groups;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("group ")))
            groups << line.mid(6);
    // One group per slot, in slot order, even for slots not measured on.
    QCOMPARE(groups, QStringList({"site0", "site1", "site2", "site3"}));
    const QList<int> siteAddresses = itemAddresses(lines, QStringLiteral("site0"));
    for (int address : {400129, 400132, 400134, 400137, 400147, 400152, 400168, 400206, 400225})
        QVERIFY2(siteAddresses.contains(address), qPrintable(QString::number(address)));
    // Every site group holds the same sorted addresses; each group's values are the ones set for
    // its own site above.
    QVERIFY(std::is_sorted(siteAddresses.begin(), siteAddresses.end()));
    for (int site = 0; site < 4; ++site) {
        const QString group = QStringLiteral("site%1").arg(site);
        QCOMPARE(itemAddresses(lines, group), siteAddresses);
        QCOMPARE(itemValue(lines, group, 400137), QString::number(10 + site));
        // 1.5 + site is exact in float and double, so the comparison needs no tolerance.
        QCOMPARE(itemValue(lines, group, 400132).toDouble(), 1.5 + site);
    }
    // Every item is counted once: the sorted device-wide items, the twenty switches and each of
    // the four site groups.
    QCOMPARE(eval(QStringLiteral("exportManager.total")).toInt(),
             sorted.size() + turn.size() + 4 * siteAddresses.size());

    // Measuring off, the slots in turn, the old site back, measuring on; meanwhile the live
    // block only at the status strip's pace, one read a second at most.
    const QStringList requests = log();
    // Four-digit hex: the switches to sites 0 to 3, then back to 2, the site measured on before
    // the save.
    QCOMPARE(writesOf(requests, 400128), QStringList({"0000", "0001", "0002", "0003", "0002"}));
    QVERIFY2(inOrder(requests, {"W 400127 0000", "W 400128 0000", "W 400128 0003", "W 400128 0002",
                                "W 400127 0001", "W 402999 .*"}),
             qPrintable(requests.join('\n')));
    // The live block read, R 300701, is counted only while measuring is off, between the job's off
    // and on writes.
    const qsizetype off = requests.indexOf(QStringLiteral("W 400127 0000"));
    const qsizetype on = requests.indexOf(QStringLiteral("W 400127 0001"));
    const qsizetype liveReads =
        requests.mid(off, on - off).filter(QRegularExpression(QStringLiteral("^R 300701 "))).size();
    // A tick a second, the first at any moment of the window, and one read at once when the job
    // switches measuring off.
    QVERIFY2(liveReads <= tookMs / 1000 + 2,
             qPrintable(QStringLiteral("%1 in %2 ms").arg(liveReads).arg(tookMs)));
    // The instrument is back on the site it measured on before the save.
    QCOMPARE(instrument.currentSite(), 2);
}

void tst_ExportManager::loadBringsBackSavedRegisters()
{
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    // The last entry of the pipe material list is the one used here as the hand-given pipe.
    const int customPipe =
        eval(QStringLiteral("deviceProps.pipeMaterial.model.length - 1")).toInt();
    // Site 0 has a pipe and a fluid given by hand, site 1 neither.
    setSiteRegisters(instrument, 0, 400164, uint16Bytes(quint16(customPipe)));
    setSiteRegisters(instrument, 0, 400224, uint16Bytes(1));
    setSiteRegisters(instrument, 0, 400168, floatBytes(3100.0f));
    setSiteRegisters(instrument, 0, 400206, floatBytes(1450.0f));
    setSiteRegisters(instrument, 1, 400164, uint16Bytes(0));
    setSiteRegisters(instrument, 1, 400224, uint16Bytes(0));
    setSiteRegisters(instrument, 1, 400168, floatBytes(3200.0f));
    setSiteRegisters(instrument, 3, 400137, uint16Bytes(33));
    setSiteRegisters(instrument, 3, 400134, floatBytes(42.5f));
    instrument.setRegisters(403001, uint16Bytes(3));
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(); },
        3000));
    const QString path = save();
    QVERIFY(!path.isEmpty());

    // Another client changes them all.
    setSiteRegisters(instrument, 0, 400168, floatBytes(1.0f));
    setSiteRegisters(instrument, 0, 400206, floatBytes(2.0f));
    setSiteRegisters(instrument, 1, 400168, floatBytes(3.0f));
    setSiteRegisters(instrument, 3, 400137, uint16Bytes(7));
    setSiteRegisters(instrument, 3, 400134, floatBytes(9.0f));
    instrument.setRegisters(403001, uint16Bytes(5));
    // Cleared after the changes, so the log holds only the load's requests.
    instrument.clearRequests();

    QSignalSpy completed(m_menu->object(QStringLiteral("exportManager")),
                         SIGNAL(importCompleted()));
    load(path);
    QCOMPARE(completed.size(), 1);
    // The device-wide register and site 3's settings are back from the file.
    QCOMPARE(uint16At(instrument.registers(403001, 1), 0), quint16(3));
    QCOMPARE(siteUInt16(instrument, 3, 400137), quint16(33));
    QCOMPARE(siteFloat(instrument, 3, 400134), 42.5f);
    QCOMPARE(siteFloat(instrument, 0, 400168), 3100.0f);
    QCOMPARE(siteFloat(instrument, 0, 400206), 1450.0f);
    // Not a material given by hand: the sound speed is the material's, not the file's.
    QCOMPARE(siteFloat(instrument, 1, 400168), 3.0f);

    const QStringList requests = log();
    // Measuring off, the device-wide writes, one switch per site, then site 0 again, the file's
    // current site, measuring on and the revision last.
    QVERIFY2(inOrder(requests, {"W 400127 0000", "W 403001 0003", "W 400128 0000", "W 400128 0001",
                                "W 400128 0002", "W 400128 0003", "W 400128 0000", "W 400127 0001",
                                "W 402999 .*"}),
             qPrintable(requests.join('\n')));
    // Pipe sound speed is written only once, for site 0, the site whose material is given by hand.
    QCOMPARE(writesOf(requests, 400168).size(), 1);
    // The load ends on the file's current site, not on the site the instrument was on before it.
    QCOMPARE(instrument.currentSite(), 0);
}

void tst_ExportManager::loadRefusesAFileItCannotTake_data()
{
    // The saved file changed by a pattern (its first match replaced, "\1" the captured part),
    // or cut in half.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("logged");

    // Each row: the pattern and its replacement, the message the error signal carries, the detail
    // shown (a pattern), and the debug line expected, empty meaning any "error while importing"
    // line.
    const QString load = QStringLiteral("Error loading configuration");
    // The file was saved from a generation 1 instrument, so changing the value to 2 is enough to
    // make it foreign.
    QTest::newRow("another generation") << "property name=\"TVNGeneration\" value=\"1\""
                                        << "property name=\"TVNGeneration\" value=\"2\""
                                        << "Incompatible Tavrin version"
                                        << ""
                                        << "wrong tvnGeneration";
    QTest::newRow("no generation") << "property name=\"TVNGeneration\" value=\"1\""
                                   << "property name=\"Other\" value=\"1\""
                                   << "Incompatible Tavrin version"
                                   << ""
                                   << "wrong tvnGeneration";
    // The parentheses keep the item's attributes, so only its text changes: ">3<" becomes ">abc<".
    QTest::newRow("a number that is no number")
        << "(address=\"403001\" count=\"1\">)3<"
        << "\\1abc<" << load << "register 403001: wrong value \"abc\""
        << "";
    QTest::newRow("a number beyond the register")
        << "(address=\"403001\" count=\"1\">)3<"
        << "\\170000<" << load << "register 403001: wrong value \"70000\""
        << "";
    // "[^$]*?" crosses lines to the first 400137 item after site1's group start; the operator sees
    // the group as site 2, counting from one.
    QTest::newRow("the second site's number beyond the register")
        << "(<group name=\"site1\">[^$]*?address=\"400137\" count=\"1\">)21<"
        << "\\170000<" << load << "site 2, register 400137: wrong value \"70000\""
        << "";
    for (const char *text : {"nan", "inf", "-inf"})
        QTest::addRow("%s in the second site's float", text)
            << "(<group name=\"site1\">[^$]*?address=\"400134\" count=\"1\">)2.5<"
            << QStringLiteral("\\1%1<").arg(QLatin1String(text)) << load
            << QStringLiteral("site 2, register 400134: wrong value \"%1\"").arg(text) << "";
    // An empty pattern means the file is cut to half its characters instead.
    QTest::newRow("a file cut in half") << ""
                                        << "" << load << "Parse error at line \\d+"
                                        << "";
    // Only the first match is replaced by the pattern step; the row needs every type changed,
    // which the code below does.
    QTest::newRow("items of unknown types only")
        << "type=\"Modbus"
        << "type=\"Other" << load << "the file holds no setting of this instrument"
        << "";
    // Groups site4 and site7 are added on a four-slot instrument; the operator sees them as site 5
    // and site 8.
    QTest::newRow("more sites than slots")
        << "</modbusitems>"
        << "<group name=\"site4\"/><group name=\"site7\"/></modbusitems>" << load
        << "the instrument has no slot for site 5, site 8"
        << "";
}

// A file that cannot be loaded whole writes nothing at all, and the operator is told why: the
// first refused item and value, the parse error's line, or what was left out.
void tst_ExportManager::loadRefusesAFileItCannotTake()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(QString, logged);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.setRegisters(403001, uint16Bytes(3));
    // Site 1's values are 21 and 2.5, the texts the site patterns above look for.
    setSiteRegisters(instrument, 1, 400137, uint16Bytes(21));
    setSiteRegisters(instrument, 1, 400134, floatBytes(2.5f));
    const QString path = save();
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    if (pattern.isEmpty()) {
        // E.g. a 1000-character file keeps its first 500.
        text.truncate(text.size() / 2);
    } else {
        const QRegularExpression expression(pattern);
        const QRegularExpressionMatch match = expression.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(pattern));
        QString replaced = replacement;
        // Replacing by offset does not expand "\1", so it is filled in by hand: the captured
        // attributes, then the new text, e.g. ">3<" becomes ">70000<" with the attributes
        // unchanged.
        replaced.replace(QLatin1String("\\1"), match.captured(1));
        text.replace(match.capturedStart(), match.capturedLength(), replaced);
        if (pattern.startsWith(QLatin1String("type=")))
            text.replace(pattern, replacement);
    }
    const QString changed = configsDir() + QStringLiteral("changed.xml");
    QFile out(changed);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    // The instrument is moved off the saved state: a write of 403001 or a site switch during the
    // refused load would show.
    instrument.setRegisters(403001, uint16Bytes(5));
    instrument.setCurrentSite(1);
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                   eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 1;
        },
        3000));
    instrument.clearRequests();
    QSignalSpy error(m_menu->object(QStringLiteral("exportManager")), SIGNAL(error(QString)));
    QTest::ignoreMessage(
        QtDebugMsg,
        QRegularExpression(QStringLiteral("^(%1)$").arg(
            logged.isEmpty() ? QStringLiteral("error while importing: [\\s\\S]*") : logged)));
    eval(QStringLiteral("exportManager.showProgress(false); exportManager.importConfig(\"%1\")")
             .arg(changed));
    QVERIFY(waitIdle());
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(), message);
    const QString shown = eval(QStringLiteral("exportManager.errorDetail")).toString();
    // A parse error's detail goes on past the line number, so anything after it is let through.
    QVERIFY2(matches(shown, detail + (detail.startsWith("Parse") ? "[\\s\\S]*" : "")),
             qPrintable(shown));
    // The dialog says it in red.
    QVERIFY(waitCaption(message));
    QQuickItem *shownDetail = m_menu->item(QStringLiteral("exportImportDetail"));
    QVERIFY(shownDetail);
    QCOMPARE(shownDetail->property("text").toString(), shown);
    // The detail line is hidden when there is nothing to show.
    QCOMPARE(shownDetail->isVisible(), !shown.isEmpty());

    // 200 ms more let any late write reach the log before it is checked to hold none.
    MenuDriver::settle(200);
    const QStringList requests = log();
    QVERIFY2(requests.filter(QRegularExpression(QStringLiteral("^W "))).isEmpty(),
             qPrintable(requests.join('\n')));
    QCOMPARE(uint16At(instrument.registers(403001, 1), 0), quint16(5));
    QCOMPARE(instrument.currentSite(), 1);
    // A refused load leaves the manager back in its default state.
    QCOMPARE(eval(QStringLiteral("exportManager.state")).toString(), QStringLiteral("default"));
}

void tst_ExportManager::siteSwitchFaults_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("completes");
    // Six rows: each fault once for a save and once for a load.
    for (const bool saving : {true, false}) {
        const char *run = saving ? "save" : "load";
        QTest::addRow("%s, switch refused once", run) << saving << "refused once" << true;
        QTest::addRow("%s, switch answer lost", run) << saving << "answer lost" << true;
        QTest::addRow("%s, switch refused always", run) << saving << "refused always" << false;
    }
}

// The switch to the second site goes wrong: once refused or its answer lost, it is sent again
// and every site's settings are its own; always refused, the run ends in its error with
// nothing of that site or the next touched.
void tst_ExportManager::siteSwitchFaults()
{
    QFETCH(bool, saving);
    QFETCH(QString, fault);
    QFETCH(bool, completes);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    for (int site = 0; site < 4; ++site)
        setSiteRegisters(instrument, site, 400137, uint16Bytes(quint16(10 + site)));
    instrument.setCurrentSite(2);
    QString path;
    if (!saving) {
        path = save();
        QVERIFY(!path.isEmpty());
        for (int site = 0; site < 4; ++site)
            setSiteRegisters(instrument, site, 400137, uint16Bytes(quint16(50 + site)));
    }
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                   eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 2;
        },
        3000));
    // The first site's wait after its switch leaves room to arm the fault.
    eval(QStringLiteral("exportManager.endingRetryDelay = 50; exportManager.sitePostDelay = 400"));
    const QStringList before = configFiles();
    instrument.clearRequests();
    QObject *manager = m_menu->object(QStringLiteral("exportManager"));
    QSignalSpy error(manager, SIGNAL(error(QString)));
    // The completion signal matching the direction, so a save and a load are counted the same way.
    QSignalSpy completed(manager, saving ? SIGNAL(exportCompleted()) : SIGNAL(importCompleted()));
    // The give-up line is expected only when the switch is always refused.
    if (!completes)
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^error while %1: can't switch to "
                                                               "site1$")
                                                    .arg(saving ? "exporting" : "importing")));
    // Any "configuration step" debug line the run logs is ignored in every row.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^configuration step:.*")));
    if (saving)
        eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    else
        eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    // Armed once the switch to the first site is confirmed: the next request for the current
    // site is the switch to the second.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("exportManager.confirmedSite === 0 &&"
                                       " exportManager.currentSiteIndex === 0 &&"
                                       " (exportManager.state === 'exportingsites' ||"
                                       " exportManager.state === 'importingsite1')"))
                .toBool();
        },
        10000));
    // Faults on the site register 400128: one answer lost, or one refusal, or refusals without end
    // (-1).
    if (fault == QLatin1String("answer lost"))
        instrument.setLostAnswers(400128, 1);
    else
        instrument.setException(400128, DorrikBus::IllegalDataValue,
                                fault == QLatin1String("refused once") ? 1 : -1);
    if (!completes) {
        // Refused until the run gives up; the ending's switch back is then taken.
        QVERIFY(MenuDriver::waitFor(
            [&] { return eval(QStringLiteral("exportManager.ending")).toBool(); }, 20000));
        // With the refusals cleared, the ending's switch back can be taken.
        instrument.clearExceptions();
    }
    QVERIFY(waitIdle(30000));
    // Cleared again in every row, so no fault outlives the run.
    instrument.clearExceptions();
    QCOMPARE(completed.size(), completes ? 1 : 0);
    QCOMPARE(error.size(), completes ? 0 : 1);
    if (!completes)
        QCOMPARE(error.at(0).at(0).toString(), saving
                                                   ? QStringLiteral("Error saving configuration")
                                                   : QStringLiteral("Error loading configuration"));
    if (saving) {
        if (completes) {
            // The file the run wrote, as the export manager reports it.
            const QStringList lines = fileLines(eval("exportManager.configFile").toString());
            for (int site = 0; site < 4; ++site)
                QCOMPARE(itemValue(lines, QStringLiteral("site%1").arg(site), 400137),
                         QString::number(10 + site));
        } else {
            // A save that fails on the switch leaves no new file.
            QCOMPARE(configFiles(), before);
        }
    } else {
        for (int site = 0; site < 4; ++site)
            QCOMPARE(siteUInt16(instrument, site, 400137),
                     quint16(completes || site == 0 ? 10 + site : 50 + site));
        if (!completes)
            QCOMPARE(writesOf(log(), 400137).size(), 1);
    }
    // Either way the ending puts site 2 back and then switches measuring on.
    QVERIFY(MenuDriver::waitFor([&] { return instrument.currentSite() == 2; }, 3000));
    QVERIFY(MenuDriver::waitFor(
        [&] { return writesOf(log(), 400127).endsWith(QStringLiteral("0001")); }, 3000));
}

void tst_ExportManager::endingWaitsForTheInstrument_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("written"); // what the load is known to have written, a pattern
    QTest::addColumn<QString>("told");    // what the ending left
    QTest::addColumn<int>("realSite");
    QTest::addColumn<bool>("closed"); // the operator closes the dialog before the line is back
    const QString keepsTrying =
        QStringLiteral("\nRestoring goes on until the instrument answers or another job starts.");
    // The line falls silent in the second site's batch or soon after.
    const QString partWay =
        QStringLiteral("The configuration was loaded only in part; written: the device-wide "
                       "settings, site 1(, site [2-4]( in part)?)*\\.");
    // The answers come back while the ending's rounds still run, so nothing is told beyond what
    // was written, and the instrument is back on site index 2.
    QTest::newRow("back during the rounds") << "back" << partWay << QString() << 2 << false;
    // The first switch of the load is taken unheard: the instrument is on site 1 when the
    // ending asks for site 3.
    QTest::newRow("switch taken, answer lost")
        << "switch lost"
        << QStringLiteral("The configuration was loaded only in part; written: the device-wide "
                          "settings\\.")
        << QStringLiteral("The instrument does not answer: site 3 was asked for; the current "
                          "site is not known, measuring is off.") +
               keepsTrying
        << 0 << false;
    // The ending's site switch is heard, measuring is taken unheard, and the operator closes the
    // dialog before the line comes back.
    QTest::newRow("measuring taken, answer lost")
        << "measuring lost" << partWay
        << QStringLiteral("The instrument does not answer: site 3 is current, whether measuring "
                          "is on is not known.") +
               keepsTrying
        << 2 << true;
}

// The instrument falls silent during a load: the load fails, and its ending (site 3 back,
// measuring on, the revision) is sent again until the instrument answers. The operator is told
// which part of the file is written. When the instrument answers only after the rounds, the
// operator was told what is known of it, the status strip shows the site the instrument reads,
// and the ending, still tried in the background, is done and told, with the load's outcome:
// the dialog still says the load did not complete, and a message on its own says it too.
void tst_ExportManager::endingWaitsForTheInstrument()
{
    QFETCH(QString, fault);
    QFETCH(QString, written);
    QFETCH(QString, told);
    QFETCH(int, realSite);
    QFETCH(bool, closed);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    // The records name the slots "Site 1" to "Site 4", the names the status strip shows below.
    for (int slot = 0; slot < 4; ++slot)
        instrument.setSiteRecord(slot, QString(), QString(),
                                 QStringLiteral("Site %1").arg(slot + 1));
    instrument.setCurrentSite(2);
    const QString path = save();
    QVERIFY(!path.isEmpty());
    // The file holds site index 2 as current; the instrument is then moved to 3, so the ending has
    // to switch.
    instrument.setCurrentSite(3);
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                   eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 3;
        },
        3000));
    // Rounds 100 ms apart, 100 of them when the line comes back during them and 3 otherwise; the
    // background retry is held off for 600 s, so the test decides when it comes; 400 ms before
    // each site leaves room to arm the faults.
    eval(QStringLiteral("exportManager.endingRetryDelay = 100; exportManager.endingRounds = %1;"
                        " exportManager.restoreRetryDelay = 600000;"
                        " exportManager.sitePreDelay = 400")
             .arg(fault == QLatin1String("back") ? 100 : 3));
    instrument.clearRequests();
    QSignalSpy error(m_menu->object(QStringLiteral("exportManager")), SIGNAL(error(QString)));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^error while importing:"
                                                           " can't (write|switch) .*")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^configuration step:.*")));
    eval(QStringLiteral("exportManager.showProgress(false); exportManager.importConfig(\"%1\")")
             .arg(path));
    if (fault == QLatin1String("switch lost")) {
        // The device-wide part (the file's site among it) is in; the switch to the first site
        // is next.
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("exportManager.state")).toString() ==
                       QLatin1String("importingchangesite");
            },
            10000));
        // Armed once the device-wide part is in, so the next site write, the switch to the first
        // site, is the one taken without an answer.
        instrument.setSilentAfter(400128);
    } else {
        // Silent from the second site's first setting on: its switch was confirmed.
        QVERIFY(MenuDriver::waitFor([&] { return writesOf(log(), 400137).size() >= 2; }, 10000));
        // Once site 1's first setting is logged, no answer comes back until the test allows it
        // again.
        instrument.setDropAnswers(-1);
    }
    // Up to 30 s for the load to fail and its ending to start.
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("exportManager.ending")).toBool(); }, 30000));
    if (fault == QLatin1String("back")) {
        // 300 ms of silence inside the ending, then answers again, so a later round gets through.
        MenuDriver::settle(300);
        instrument.setDropAnswers(0);
    } else if (fault == QLatin1String("measuring lost")) {
        // The switch back is taken, measuring is taken unheard.
        instrument.setSilentAfter(400127);
        instrument.setDropAnswers(0);
    }
    QVERIFY(waitIdle(60000));
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(), QStringLiteral("Error loading configuration"));
    const QString detail = eval(QStringLiteral("exportManager.errorDetail")).toString();
    const QString writtenLine = detail.section('\n', 0, 0);
    // The detail's first line tells what the load wrote; the lines after it tell what the ending
    // left.
    QVERIFY2(matches(writtenLine, written), qPrintable(detail));
    QCOMPARE(detail.section('\n', 1), told);
    QVERIFY(waitCaption(QStringLiteral("Error loading configuration")));
    QQuickItem *shownDetail = m_menu->item(QStringLiteral("exportImportDetail"));
    QCOMPARE(shownDetail->property("text").toString(), detail);
    // No ending message: the rounds finished the ending, so the instrument is on site index 2,
    // measuring, revision written and no background retry pending.
    if (told.isEmpty()) {
        QCOMPARE(instrument.currentSite(), 2);
        QVERIFY(MenuDriver::waitFor(
            [&] { return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(); },
            5000));
        QVERIFY(!writesOf(log(), 402999).isEmpty());
        QVERIFY(!eval(QStringLiteral("exportManager.restoring")).toBool());
        return;
    }
    // Otherwise the instrument is still where the fault left it.
    QCOMPARE(instrument.currentSite(), realSite);
    if (closed) {
        m_menu->keyClick(Qt::Key_Return);
        QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
    }

    // The instrument answers again; the strip names the site it reads.
    instrument.setDropAnswers(0);
    QQuickItem *siteName = m_menu->item(QStringLiteral("siteNameText"));
    QVERIFY(siteName);
    // The strip shows the instrument's real site by its record's name: site index 0 reads "Site
    // 1".
    QVERIFY2(MenuDriver::waitFor(
                 [&] {
                     return siteName->property("text").toString() ==
                            QStringLiteral("Site %1").arg(realSite + 1);
                 },
                 10000),
             qPrintable(siteName->property("text").toString()));
    QCOMPARE(instrument.currentSite(), realSite);

    // The next round of the ending puts site and measuring back and says so, and that the load
    // did not complete.
    const qsizetype commits = writesOf(log(), 402999).size();
    // The background round is brought forward to 50 ms, so it runs now.
    eval(QStringLiteral("exportManager.restoreRetryDelay = 50"));
    const QString restored = QStringLiteral(
        "The instrument answers again: site 3 is current and measuring is on again.");
    // The message says what was restored, then repeats what the load wrote.
    QVERIFY2(waitCaption(restored + '\n' + writtenLine, 10000), qPrintable(popupCaption()));
    QCOMPARE(instrument.currentSite(), 2);
    QVERIFY(writesOf(log(), 402999).size() > commits);
    QVERIFY(!eval(QStringLiteral("exportManager.restoring")).toBool());
    QVERIFY2(
        MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                       siteName->property("text").toString() == QLatin1String("Site 3");
            },
            15000),
        qPrintable(QStringLiteral("measuring %1, site \"%2\"")
                       .arg(eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool())
                       .arg(siteName->property("text").toString())));
    // Return closes the message; an open dialog stays under it.
    m_menu->keyClick(Qt::Key_Return);
    if (!closed) {
        // Under the message the dialog still says that the load failed and what it wrote, now
        // with what the ending put back, until the operator closes it.
        QVERIFY(waitCaption(QStringLiteral("Error loading configuration")));
        // The dialog's detail now reads the written line followed by the restore message,
        // replacing what it said about the silent instrument.
        QCOMPARE(m_menu->item(QStringLiteral("exportImportDetail"))->property("text").toString(),
                 writtenLine + '\n' + restored);
        m_menu->keyClick(Qt::Key_Return);
    }
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
}

void tst_ExportManager::backgroundEndingGivesWayToAnotherJob_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<quint32>("refused");
    QTest::addColumn<int>("site");
    QTest::addColumn<bool>("measuring");
    // The ending is held up at the site or at measuring, whichever the job does not write.
    QTest::newRow("measuring started") << "measuring" << 400128u << 1 << true;
    // The site register is not refused here, so the ending gets the instrument back to site index
    // 2 before the job chooses site 3.
    QTest::newRow("another site chosen") << "site" << 400127u << 3 << false;
    QTest::newRow("a save") << "save" << 400128u << 1 << false;
    QTest::newRow("a load") << "load" << 400128u << 2 << false;
}

// After the operator was told that the ending did not happen, its rounds in the background end
// at the start of another job: nothing of them follows, the job's outcome stays.
void tst_ExportManager::backgroundEndingGivesWayToAnotherJob()
{
    QFETCH(QString, job);
    QFETCH(quint32, refused);
    QFETCH(int, site);
    QFETCH(bool, measuring);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.setCurrentSite(2);
    const QString path = save();
    QVERIFY(!path.isEmpty());
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(); },
        3000));
    // Two quick rounds send the ending to the background fast, and background tries come every 50
    // ms.
    eval(QStringLiteral("exportManager.endingRetryDelay = 50; exportManager.endingRounds = 2;"
                        " exportManager.restoreRetryDelay = 50"));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^error while importing:"
                                                           " can't (write|switch) .*")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^configuration step:.*")));
    eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    // Silent from site 1's first setting on, as in endingWaitsForTheInstrument.
    QVERIFY(MenuDriver::waitFor([&] { return writesOf(log(), 400137).size() >= 2; }, 10000));
    instrument.setDropAnswers(-1);
    // Up to 60 s for the rounds to end and the background tries to begin.
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("exportManager.restoring")).toBool(); }, 60000));
    // Back, but the ending's write is refused: it goes on being tried.
    instrument.setWriteException(refused, DorrikBus::SlaveDeviceBusy);
    instrument.setDropAnswers(0);
    const auto attempts = [&] { return writesOf(log(), refused).size(); };
    qsizetype before = attempts();
    // At least four more refused tries show the background still trying.
    QVERIFY(MenuDriver::waitFor([&] { return attempts() >= before + 4; }, 10000));
    if (job == QLatin1String("site"))
        QVERIFY(MenuDriver::waitFor([&] { return instrument.currentSite() == 2; }, 5000));
    QVERIFY(eval(QStringLiteral("exportManager.restoring")).toBool());
    // The operator sees measuring off, as the load left it.
    QVERIFY(MenuDriver::waitFor(
        [&] { return !eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(); },
        5000));

    if (job == QLatin1String("measuring")) {
        eval(QStringLiteral("deviceProps.measureStatus.toggle()"));
        QVERIFY2(waitCaption(QStringLiteral("Start measure?")), qPrintable(popupCaption()));
        // Asking is no job yet.
        QVERIFY(eval(QStringLiteral("exportManager.restoring")).toBool());
        // Starting defaults to Yes.
        m_menu->keyClick(Qt::Key_Return);
    } else if (job == QLatin1String("site")) {
        eval(QStringLiteral("deviceProps.currentSite.setValue(3)"));
    } else if (job == QLatin1String("save")) {
        eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    } else {
        eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    }
    if (job == QLatin1String("measuring"))
        QVERIFY(MenuDriver::waitFor(
            [&] { return !eval(QStringLiteral("exportManager.restoring")).toBool(); }, 3000));
    else
        QVERIFY(!eval(QStringLiteral("exportManager.restoring")).toBool());
    instrument.clearExceptions();
    QVERIFY(waitIdle());
    // Up to 10 s for the job's own outcome; on failure the text lists the site and measuring
    // writes.
    QVERIFY2(
        MenuDriver::waitFor(
            [&] {
                return instrument.currentSite() == site &&
                       eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() ==
                           measuring;
            },
            10000),
        qPrintable(QStringLiteral("site %1, measuring %2\n%3")
                       .arg(instrument.currentSite())
                       .arg(eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool())
                       .arg(log().filter(QRegularExpression("^W 4001(27|28)")).join('\n'))));
    const QStringList requests = log();
    const qsizetype sites = writesOf(requests, 400128).size();
    const qsizetype measures = writesOf(requests, 400127).size();
    // Ten rounds' time: nothing more of the ending.
    MenuDriver::settle(500);
    QCOMPARE(writesOf(log(), 400128).size(), sites);
    QCOMPARE(writesOf(log(), 400127).size(), measures);
    // The job's outcome is still in place after the wait.
    QCOMPARE(instrument.currentSite(), site);
    QCOMPARE(eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(), measuring);
    // No late message that the instrument answers again.
    QVERIFY(!popupCaption().startsWith(QLatin1String("The instrument answers again")));
}

void tst_ExportManager::homeAndRestartWaitForTheLoad_data()
{
    QTest::addColumn<bool>("stoppedBefore");
    QTest::newRow("first run") << false;
    // A stopped run's ending must not keep the next run's dialog away.
    QTest::newRow("after a stopped run") << true;
}

// Home while a load runs sweeps its dialog away only for a moment: it comes back and shows the
// outcome. A restart asked for meanwhile (the language, the restart command) waits for the end.
void tst_ExportManager::homeAndRestartWaitForTheLoad()
{
    QFETCH(bool, stoppedBefore);
    QVERIFY(startMenu());
    const QString path = save();
    QVERIFY(!path.isEmpty());
    QVERIFY(openFrame());
    // A 300 ms wait per site keeps the load running long enough for Home and the restart requests;
    // the deferred restart then comes 50 ms after the end.
    eval(QStringLiteral("exportManager.sitePostDelay = 300; exportManager.restartDelay = 50"));
    if (stoppedBefore) {
        eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("exportManager.state")).toString() ==
                       QLatin1String("importingsite1");
            },
            10000));
        // A run stopped in its first site, so its ending is the one that could keep the next
        // dialog away.
        eval(QStringLiteral("exportManager.stop()"));
        QVERIFY2(
            MenuDriver::waitFor(
                [&] { return !active() && !eval(QStringLiteral("exportManager.ending")).toBool(); },
                10000),
            "the stopped run did not end");
        if (popupName() == QLatin1String("exportImportDialog"))
            m_menu->keyClick(Qt::Key_Escape);
        QVERIFY2(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000),
                 qPrintable(popupName()));
    }
    // Calls are counted from here, so only the restart requested during this load counts.
    m_context->clearCalls();
    eval(QStringLiteral("exportManager.showProgress(false); exportManager.importConfig(\"%1\")")
             .arg(path));
    QVERIFY(MenuDriver::waitFor([&] { return popupName() == QLatin1String("exportImportDialog"); },
                                3000));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("exportManager.state")).toString() ==
                   QLatin1String("importingsite1");
        },
        10000));
    // After Home, the dialog must be a new object of the same name, not just the old one still
    // shown.
    QObject *dialog = m_menu->object(QStringLiteral("exportImportDialog"));
    m_menu->keyClick(Qt::Key_Home);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return m_menu->object(QStringLiteral("exportImportDialog")) != dialog &&
                   popupName() == QLatin1String("exportImportDialog");
        },
        3000));
    QVERIFY(active());

    // Two deferral lines: one for the language change, one for the restart command.
    QTest::ignoreMessage(QtDebugMsg, "restart deferred until the running work ends");
    QTest::ignoreMessage(QtDebugMsg, "restart deferred until the running work ends");
    // As the language choice announces a new language.
    eval(QStringLiteral("menuContext.languageIndexChanged()"));
    // The restart command returns false while it is deferred.
    QCOMPARE(eval(QStringLiteral("menuContext.restartMenu()")).toBool(), false);
    MenuDriver::settle(100);
    QCOMPARE(m_context->calls().filter(QStringLiteral("replace:")), QStringList());
    QCOMPARE(popupName(), QStringLiteral("exportImportDialog"));

    QVERIFY(waitCaption(QStringLiteral("Loading successfully completed"), 30000));
    QVERIFY(eval(QStringLiteral("exportManager.itemsTaken")).toInt() > 0);
    QCOMPARE(m_menu->item(QStringLiteral("exportImportDetail"))->property("text").toString(),
             QStringLiteral("Items loaded: %1")
                 .arg(eval(QStringLiteral("exportManager.itemsTaken")).toInt()));
    QVERIFY(MenuDriver::waitFor(
        [&] { return m_context->calls().filter(QStringLiteral("replace:")).size() == 1; }, 5000));
}

// Stop in the middle of a site's batch: its queued writes are dropped, and nothing but the
// ending reaches the instrument afterwards.
void tst_ExportManager::stopCancelsQueuedWrites()
{
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    const QString path = save();
    QVERIFY(!path.isEmpty());
    instrument.clearRequests();
    // Slower answers keep the batch queued when Stop comes.
    instrument.setDelay(15);
    eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    QVERIFY(MenuDriver::waitFor([&] { return !writesOf(log(), 400137).isEmpty(); }, 20000));
    eval(QStringLiteral("exportManager.stop()"));
    // Log lines from here on are what reached the instrument after Stop.
    const qsizetype stoppedAt = log().size();
    QVERIFY(waitIdle(20000));
    instrument.setDelay(0);
    MenuDriver::settle(300);
    const QStringList after = log().mid(stoppedAt);
    QStringList others;
    for (const QString &line : after)
        if (line.startsWith(QLatin1String("W ")) &&
            !matches(line, QStringLiteral("W (400128|400127|402999) .*")))
            others << line;
    // The one write already handed to the link when Stop came may still arrive.
    QVERIFY2(others.size() <= 1, qPrintable(after.join('\n')));
}

// A file from an instrument with another address and baud rate, holding one-shot commands:
// none of those registers is written, the link keeps working and the load completes.
void tst_ExportManager::linkSettingsAndCommandsNotLoaded()
{
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.setRegisters(403001, uint16Bytes(3));
    const QString path = save();
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // For these registers the file is made to hold values the instrument does not have, so any
    // write of them would show in the log.
    const QList<int> notLoaded{400001, 400002, 400003, 400004, 400005,
                               400009, 400012, 400013, 403251, 403252};
    for (int address : notLoaded) {
        const QRegularExpression item(
            QStringLiteral("(address=\"%1\" count=\"1\">)[^<]*<").arg(address));
        QVERIFY2(text.contains(item), qPrintable(QString::number(address)));
        // A regular-expression replacement expands "\1", so each item keeps its attributes and
        // gets 7 (400001) or 1 as its text.
        text.replace(item, QStringLiteral("\\1") + (address == 400001 ? "7<" : "1<"));
    }
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
    out.close();
    // 403001 is moved off the saved 3, so the file's 3 coming back shows the rest of the file
    // loaded.
    instrument.setRegisters(403001, uint16Bytes(5));
    instrument.clearRequests();
    QSignalSpy completed(m_menu->object(QStringLiteral("exportManager")),
                         SIGNAL(importCompleted()));
    load(path);
    QCOMPARE(completed.size(), 1);
    const QStringList requests = log();
    for (int address : notLoaded)
        QVERIFY2(writesOf(requests, quint32(address)).isEmpty(),
                 qPrintable(QString::number(address)));
    // The rest of the file is in.
    QCOMPARE(QString::number(uint16At(instrument.registers(403001, 1), 0)),
             itemValue(fileLines(path), QString(), 403001));
    // The file held 7 for 400001, yet the instrument still answers as unit 1, so the link keeps
    // working.
    QCOMPARE(instrument.unit(), quint8(1));
}

void tst_ExportManager::loadOfOneSiteAndWithoutSearchZone()
{
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    // Each site gets 20+site, and site 2 a search zone of 4.0.
    for (int site = 0; site < 4; ++site)
        setSiteRegisters(instrument, site, 400137, uint16Bytes(quint16(20 + site)));
    setSiteRegisters(instrument, 2, 400132, floatBytes(4.0f));
    instrument.setCurrentSite(1);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 1; }, 3000));
    const QString path = save();
    QVERIFY(!path.isEmpty());

    // Only site 2, and from an older menu: without the search zone.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Dot-all with a lazy match drops each group whose name ends in 0, 1 or 3 up to its own end
    // tag, leaving only site2.
    text.remove(QRegularExpression(QStringLiteral("<group name=\"site[013]\">.*?</group>\\s*"),
                                   QRegularExpression::DotMatchesEverythingOption));
    // Items 400132 and 400134 go wherever they are, as in a file without the search zone.
    text.remove(QRegularExpression(
        QStringLiteral("<item [^>]*address=\"40013[24]\"[^>]*>[^<]*</item>\\s*")));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
    out.close();
    QCOMPARE(fileLines(path).filter(QStringLiteral("group ")), QStringList{"group site2"});

    for (int site = 0; site < 4; ++site)
        setSiteRegisters(instrument, site, 400137, uint16Bytes(quint16(50 + site)));
    // Afterwards every site reads 50+site and site 2's search zone 8.0; only what the file holds
    // may change.
    setSiteRegisters(instrument, 2, 400132, floatBytes(8.0f));
    instrument.setCurrentSite(3);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 3; }, 3000));
    instrument.clearRequests();
    load(path);

    // Only site 2 gets its 22 back; the others keep 50+site, and the search zone stays 8.0 since
    // the file no longer has it.
    QCOMPARE(siteUInt16(instrument, 2, 400137), quint16(22));
    for (int site : {0, 1, 3})
        QCOMPARE(siteUInt16(instrument, site, 400137), quint16(50 + site));
    QCOMPARE(siteFloat(instrument, 2, 400132), 8.0f);
    // The file's current site (1, written with the device-wide part) is the one it ends on.
    const QStringList requests = log();
    // 0001 is the file's current site with the device-wide part, 0002 the only group's switch,
    // 0001 again the end.
    QCOMPARE(writesOf(requests, 400128), QStringList({"0001", "0002", "0001"}));
    QCOMPARE(instrument.currentSite(), 1);
}

void tst_ExportManager::stopLeavesInstrumentAsItWas_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("during a save") << true;
    QTest::newRow("during a load") << false;
}

void tst_ExportManager::stopLeavesInstrumentAsItWas()
{
    QFETCH(bool, saving);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.setRegisters(403001, uint16Bytes(3));
    instrument.setCurrentSite(3);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 3; }, 3000));
    QString path;
    if (!saving) {
        path = save();
        QVERIFY(!path.isEmpty());
        instrument.setRegisters(403001, uint16Bytes(5));
        // A load ends on the file's current site (3) once the device-wide part is in.
        instrument.setCurrentSite(1);
    }
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                   eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == (saving ? 3 : 1);
        },
        3000));
    // 400 ms before and after each site leave room to stop it.
    eval(QStringLiteral("exportManager.sitePreDelay = 400; exportManager.sitePostDelay = 400"));
    const QStringList before = configFiles();
    instrument.clearRequests();
    if (saving)
        eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    else
        eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    // Stopped while it waits on the second site.
    QVERIFY(MenuDriver::waitFor([&] { return writesOf(log(), 400128).size() >= 2; }, 5000));
    eval(QStringLiteral("exportManager.stop()"));
    // The ending runs, then the manager is idle.
    QVERIFY(waitIdle(5000));
    // The ending puts site 3 back, the one current before the run, and then switches measuring on.
    QVERIFY(MenuDriver::waitFor([&] { return instrument.currentSite() == 3; }, 3000));
    QVERIFY(MenuDriver::waitFor(
        [&] { return writesOf(log(), 400127).contains(QStringLiteral("0001")); }, 3000));
    // Nothing follows once stopped.
    MenuDriver::settle(600);
    // Three switches in all: the two before Stop and the ending's switch back to site 3; for a
    // load that is 3, 0, 3.
    QCOMPARE(writesOf(log(), 400128).size(), 3);
    QCOMPARE(instrument.currentSite(), 3);
    if (saving) {
        // A stopped save writes no file.
        QCOMPARE(configFiles(), before);
    } else {
        // What was written stays, and the operator is told what it is.
        QCOMPARE(uint16At(instrument.registers(403001, 1), 0), quint16(3));
        // Stopped in the wait after the switch to the file's first site.
        QCOMPARE(eval(QStringLiteral("exportManager.outcomeNote")).toString(),
                 QStringLiteral("The configuration was loaded only in part; written: the "
                                "device-wide settings."));
    }
}

void tst_ExportManager::stopOnceTheWorkIsDoneEndsAsDone_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<int>("key");
    QTest::newRow("save, Stop") << true << int(Qt::Key_Return);
    QTest::newRow("save, Escape") << true << int(Qt::Key_Escape);
    QTest::newRow("load, Stop") << false << int(Qt::Key_Return);
    QTest::newRow("load, Escape") << false << int(Qt::Key_Escape);
}

// Stop or Escape in the wait after the file is written or every part of the file answered:
// the outcome is settled, so the run ends as done, with its whole ending, and the dialog says so.
void tst_ExportManager::stopOnceTheWorkIsDoneEndsAsDone()
{
    QFETCH(bool, saving);
    QFETCH(int, key);
    // The instrument's own menu, keeping at most two stored files.
    makeEmbedded(2);
    QVERIFY(startEmbedded());
    TavrinInstrument &instrument = m_menu->instrument();
    QVERIFY(measureOnSiteTwo());
    QString name;
    if (!saving) {
        const QString path = save();
        QVERIFY(!path.isEmpty());
        // The name without its extension, as the load question shows it.
        name = QFileInfo(path).completeBaseName();
        // The load ends on the file's current site.
        instrument.setCurrentSite(1);
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 1 &&
                       eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool();
            },
            3000));
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Two older files, 5 and 4 days old; with the cap of two, a save must remove the older one.
    writeFile(QStringLiteral("older.xml"), now.addDays(-5));
    writeFile(QStringLiteral("old.xml"), now.addDays(-4));
    const QStringList before = configFiles();
    // Long enough that the key always comes within it.
    eval(QStringLiteral("exportManager.completionDelay = 600000"));
    QObject *manager = m_menu->object(QStringLiteral("exportManager"));
    QSignalSpy completed(manager, saving ? SIGNAL(exportCompleted()) : SIGNAL(importCompleted()));
    QSignalSpy error(manager, SIGNAL(error(QString)));
    QVERIFY(openFrame());
    instrument.clearRequests();
    // The question adds this note while the instrument measures.
    const QString note = QStringLiteral("\n\n(measuring will be temporarily suspended)");
    if (saving) {
        QMetaObject::invokeMethod(m_menu->item(QStringLiteral("configSaveButton")), "click");
        QVERIFY(waitCaption(QStringLiteral("Save current device configuration?") + note));
    } else {
        // The file just saved is the newest: the list's first row.
        QVERIFY(m_menu->item(QStringLiteral("configsList"))->hasActiveFocus());
        m_menu->keyClick(Qt::Key_Return);
        QVERIFY(waitCaption(QStringLiteral("Load configuration \"%1\"\u00A0?").arg(name) + note));
    }
    answerYes();
    // The file written, or every part of the file answered.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return active() &&
                   (saving
                        ? configFiles().size() > before.size()
                        : eval(QStringLiteral("exportManager.total > 0 &&"
                                              " exportManager.processed === exportManager.total"))
                              .toBool());
        },
        20000));
    QCOMPARE(popupName(), QStringLiteral("exportImportDialog"));
    QQuickItem *bar = m_menu->item(QStringLiteral("exportImportProgress"));
    // The bar is full, and the button still says Stop.
    QCOMPARE(bar->property("value").toInt(), bar->property("maximumValue").toInt());
    QQuickItem *button = m_menu->item(QStringLiteral("exportImportButton"));
    QCOMPARE(button->property("caption").toString(), QStringLiteral("Stop"));
    const int taken = eval(QStringLiteral("exportManager.itemsTaken")).toInt();

    // Return presses the Stop button; Escape is the key from the row.
    m_menu->keyClick(Qt::Key(key));
    QVERIFY(waitIdle(10000));
    QCOMPARE(error.size(), 0);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(popupName(), QStringLiteral("exportImportDialog"));
    QCOMPARE(popupCaption(), saving ? QStringLiteral("Saving successfully completed")
                                    : QStringLiteral("Loading successfully completed"));
    QVERIFY(saving || taken > 0);
    QCOMPARE(m_menu->item(QStringLiteral("exportImportDetail"))->property("text").toString(),
             saving ? QString() : QStringLiteral("Items loaded: %1").arg(taken));
    // The ending: the site back, measuring on again, the revision committed.
    const QStringList requests = log();
    QCOMPARE(instrument.currentSite(), 2);
    // Measuring off once and on once: the ending ran whole.
    QCOMPARE(writesOf(requests, 400127), QStringList({"0000", "0001"}));
    QCOMPARE(writesOf(requests, 402999).size(), 1);
    if (saving) {
        // The new file stays; the clean-up kept two files, the oldest went.
        const QStringList after = configFiles();
        // The new file and old.xml stay; older.xml, the oldest, went.
        QCOMPARE(after.size(), 2);
        QVERIFY2(after.contains(QStringLiteral("old.xml")), qPrintable(after.join(' ')));
    }
    QCOMPARE(button->property("caption").toString(), QStringLiteral("Ok"));
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
}

void tst_ExportManager::failureEndsInError_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("outcome"); // the last line the dialog shows
    // The outcome column is compared with the detail's last line; a load refused before anything
    // is written has none.
    const QString notSaved = QStringLiteral("The configuration was not saved.");
    QTest::newRow("save: an item the instrument refuses")
        << "refuse 403001"
        << "Error saving configuration"
        << "error while exporting: can't read ModbusUInt16 \\(403001 1\\): [\\s\\S]*" << notSaved;
    QTest::newRow("save: a file that cannot be written")
        << "file size"
        << "Error saving configuration"
        << "error while exporting: can't write file" << notSaved;
    QTest::newRow("save: an item refused inside site1")
        << "refuse site1"
        << "Error saving configuration"
        << "error while exporting site1: can't read ModbusUInt16 \\(400137 1\\): [\\s\\S]*"
        << notSaved;
    QTest::newRow("load: a file that is not there")
        << "load missing"
        << "Error loading configuration"
        << "error while importing: [\\s\\S]*" << QString();
    // The other device-wide writes went out with the refused one.
    QTest::newRow("load: an item the instrument refuses")
        << "load refuse 403001"
        << "Error loading configuration"
        << "error while importing: can't write ModbusUInt16 \\(403001 1\\): [\\s\\S]*"
        << "The configuration was loaded only in part; written: the device-wide settings in part.";
}

void tst_ExportManager::failureEndsInError()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QFETCH(QString, outcome);
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    QString path;
    if (fault.startsWith(QLatin1String("load"))) {
        path = save();
        QVERIFY(!path.isEmpty());
        if (fault == QLatin1String("load missing"))
            QVERIFY(QFile::remove(path));
    }
    instrument.setCurrentSite(2);
    instrument.setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool() &&
                   eval(QStringLiteral("deviceModbus.siteIndex")).toInt() == 2;
        },
        3000));
    const QStringList before = configFiles();
    instrument.clearRequests();
    QSignalSpy error(m_menu->object(QStringLiteral("exportManager")), SIGNAL(error(QString)));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QLatin1Char('^') + logged + QLatin1Char('$')));
    std::unique_ptr<FileSizeLimit> limit;
    if (fault.endsWith(QLatin1String("refuse 403001")))
        instrument.setException(403001, DorrikBus::IllegalDataAddress);
    // Writing files is limited to 512 for this row, too little for the file.
    if (fault == QLatin1String("file size"))
        limit = std::make_unique<FileSizeLimit>(512);
    // A 400 ms wait per site leaves room to arm the refusal once the run is on site 1.
    if (fault == QLatin1String("refuse site1"))
        eval(QStringLiteral("exportManager.sitePostDelay = 400"));

    // No path means the row is a save.
    if (path.isEmpty())
        eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    else
        eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(path));
    if (fault == QLatin1String("refuse site1")) {
        QVERIFY(MenuDriver::waitFor(
            [&] { return eval(QStringLiteral("exportManager.currentSiteIndex")).toInt() == 1; },
            5000));
        // Armed only now, so site 0 was read without error.
        instrument.setException(400137, DorrikBus::IllegalDataAddress);
    }
    QVERIFY(waitIdle());
    // The size limit ends before the other checks, so it affects only the run.
    limit.reset();
    instrument.clearExceptions();
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(), message);
    if (fault == QLatin1String("load missing")) {
        // Refused before anything is written; the operator is told the reason.
        QVERIFY(!eval(QStringLiteral("exportManager.errorDetail")).toString().isEmpty());
        MenuDriver::settle(200);
        QVERIFY(log().filter(QRegularExpression(QStringLiteral("^W "))).isEmpty());
        return;
    }
    // Whatever failed, the ending puts site 2 back, switches measuring on and writes the revision.
    QVERIFY(MenuDriver::waitFor([&] { return instrument.currentSite() == 2; }, 3000));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            const QStringList requests = log();
            return writesOf(requests, 400127).endsWith(QStringLiteral("0001")) &&
                   !writesOf(requests, 402999).isEmpty();
        },
        3000));
    QCOMPARE(configFiles(), before);
    QCOMPARE(eval(QStringLiteral("exportManager.errorDetail")).toString().section('\n', -1),
             outcome);
    if (fault == QLatin1String("refuse site1")) {
        const QStringList sites = writesOf(log(), 400128);
        // The switches to site 0, to site 1 and back to 2: nothing of sites 2 and 3 was read.
        QCOMPARE(sites, QStringList({"0000", "0001", "0002"}));
    }
}

// Calls that must not start anything: no time, no file, or while one runs.
void tst_ExportManager::refusedCalls()
{
    QVERIFY(startMenu());
    TavrinInstrument &instrument = m_menu->instrument();
    instrument.clearRequests();
    // Each refused call logs its reason; the expected lines are set before the calls.
    QTest::ignoreMessage(QtDebugMsg, "export config: please, specify export time");
    eval(QStringLiteral("exportManager.exportConfig(undefined)"));
    QTest::ignoreMessage(QtDebugMsg, "import config: please, specify import filename");
    eval(QStringLiteral("exportManager.importConfig(\"\")"));
    QVERIFY(!active());
    QVERIFY(writesOf(log(), 400127).isEmpty());

    // A 300 ms wait per site keeps the save running while the load is tried.
    eval(QStringLiteral("exportManager.sitePostDelay = 300"));
    eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    QVERIFY(active());
    const QString name = eval(QStringLiteral("exportManager.configName")).toString();
    // A load asked for while the save runs is refused: the save stays active under its own name.
    eval(QStringLiteral("exportManager.importConfig(\"%1\")").arg(configsDir() + "none.xml"));
    QCOMPARE(eval(QStringLiteral("exportManager.exportActive")).toBool(), true);
    QCOMPARE(eval(QStringLiteral("exportManager.configName")).toString(), name);
    QVERIFY(waitIdle());
    // In the end only the save's file is there.
    QCOMPARE(configFiles(), QStringList{name + QStringLiteral(".xml")});
}

bool tst_ExportManager::openFrame()
{
    QObject *frame = m_menu->object(QStringLiteral("exportImportFrame"));
    QObject *navigation = m_menu->object(QStringLiteral("navigationManager"));
    if (!frame || !navigation) {
        qWarning() << "no export frame or no navigation manager";
        return false;
    }
    // The frame is passed as a QVariant, with true as the second argument.
    QMetaObject::invokeMethod(navigation, "gotoFrame", Q_ARG(QVariant, QVariant::fromValue(frame)),
                              Q_ARG(QVariant, true));
    // The frame's own active flag shows it is shown, within 3 s.
    return MenuDriver::waitFor([&] { return frame->property("active").toBool(); }, 3000,
                               QStringLiteral("the export frame active"));
}

QStringList tst_ExportManager::rows()
{
    QQuickItem *list = m_menu->item(QStringLiteral("configsList"));
    QStringList names;
    if (!list)
        return names;
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = nullptr;
        // itemAtIndex can give null for a row without a made item; such a row gets an empty name.
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, i));
        names << (row ? row->property("baseName").toString() : QString());
    }
    return names;
}

void tst_ExportManager::writeFile(const QString &name, const QDateTime &time)
{
    // The folder is made if it is missing; the file holds only an XML declaration.
    QDir().mkpath(configsDir());
    QFile file(configsDir() + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n");
    // The list orders files by modification time, so each file gets the time it is given.
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    file.close();
}

// The frame by keys alone: the list newest first, a save through its question and the progress
// dialog, the list refreshed, a load of the new file, a delete through its question.
void tst_ExportManager::frameSavesLoadsAndDeletesByKeys()
{
    QVERIFY(startMenu());
    const QDateTime now = QDateTime::currentDateTime();
    writeFile(QStringLiteral("older.xml"), now.addDays(-2));
    writeFile(QStringLiteral("newer.xml"), now.addDays(-1));
    // A non-XML file is left out of the list, newest first: newer, older.
    writeFile(QStringLiteral("notes.txt"), now);
    QVERIFY(openFrame());
    QCOMPARE(rows(), QStringList({"newer", "older"}));
    QQuickItem *list = m_menu->item(QStringLiteral("configsList"));
    QVERIFY(list->hasActiveFocus());

    // Save, with the measuring note while measuring.
    m_menu->instrument().setMeasuring(true);
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceProps.measureStatus.measuring")).toBool(); },
        3000));
    // Down past the last row onto Load, then Right over Load from file onto Save.
    m_menu->keyClick(Qt::Key_Down);
    m_menu->keyClick(Qt::Key_Down);
    QVERIFY(m_menu->item(QStringLiteral("configLoadButton"))->hasActiveFocus());
    m_menu->keyClick(Qt::Key_Right);
    m_menu->keyClick(Qt::Key_Right);
    QQuickItem *saveButton = m_menu->item(QStringLiteral("configSaveButton"));
    QVERIFY(saveButton->hasActiveFocus());
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(waitCaption(QStringLiteral("Save current device configuration?\n\n"
                                       "(measuring will be temporarily suspended)")));
    answerYes();
    QVERIFY(MenuDriver::waitFor([&] { return popupName() == QLatin1String("exportImportDialog"); },
                                3000));
    QCOMPARE(popupCaption(), QStringLiteral("Saving configuration ..."));
    QVERIFY(waitCaption(QStringLiteral("Saving successfully completed"), 15000));
    QQuickItem *button = m_menu->item(QStringLiteral("exportImportButton"));
    QCOMPARE(button->property("caption").toString(), QStringLiteral("Ok"));
    const QString saved = eval(QStringLiteral("exportManager.configName")).toString();
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
    // The new file tops the list, being the newest.
    QCOMPARE(rows(), QStringList({saved, "newer", "older"}));

    // Load the new file: Up to the list, up to its first row, Enter on the name.
    m_menu->keyClick(Qt::Key_Up);
    QVERIFY(list->hasActiveFocus());
    // Two more Up presses bring the list's cursor to its first row.
    m_menu->keyClick(Qt::Key_Up);
    m_menu->keyClick(Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(waitCaption(QStringLiteral("Load configuration \"%1\"\u00A0?\n\n"
                                       "(measuring will be temporarily suspended)")
                            .arg(saved)));
    answerYes();
    QVERIFY(waitCaption(QStringLiteral("Loading successfully completed"), 15000));
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
    QVERIFY(list->hasActiveFocus());

    // Delete the second row through the cursor's column: Right twice onto its delete button.
    m_menu->keyClick(Qt::Key_Down);
    m_menu->keyClick(Qt::Key_Right);
    m_menu->keyClick(Qt::Key_Right);
    m_menu->keyClick(Qt::Key_Return);
    QVERIFY(waitCaption(QStringLiteral("Are you sure want to delete config \"newer\"\u00A0?")));
    // Return on the default answer, No, keeps the file.
    m_menu->keyClick(Qt::Key_Return); // No
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
    QCOMPARE(rows(), QStringList({saved, "newer", "older"}));
    // The Delete key asks for the row under the cursor at once.
    m_menu->keyClick(Qt::Key_Delete);
    QVERIFY(waitCaption(QStringLiteral("Are you sure want to delete config \"newer\"\u00A0?")));
    answerYes();
    QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
    QCOMPARE(rows(), QStringList({saved, "older"}));
    QVERIFY(!QFile::exists(configsDir() + QStringLiteral("newer.xml")));

    // The file-manager column shows the folder that holds the file.
    m_context->clearCalls();
    // Left from the delete column onto the file-manager column; Return opens the folder through
    // the context, recorded as one openUrl call.
    m_menu->keyClick(Qt::Key_Left);
    m_menu->keyClick(Qt::Key_Return);
    QCOMPARE(m_context->calls().filter(QStringLiteral("openUrl")).size(), 1);
}

// Save and Load work only while connected and idle; Load needs a row.
void tst_ExportManager::frameButtonsFollowLinkAndWork()
{
    QVERIFY(startMenu());
    QVERIFY(openFrame());
    QQuickItem *load = m_menu->item(QStringLiteral("configLoadButton"));
    QQuickItem *fromFile = m_menu->item(QStringLiteral("configLoadFromFileButton"));
    QQuickItem *saveButton = m_menu->item(QStringLiteral("configSaveButton"));
    // No file yet: the focus is on Save.
    QVERIFY(saveButton->hasActiveFocus());
    QVERIFY(!load->isEnabled());
    QVERIFY(fromFile->isEnabled());
    QVERIFY(saveButton->isEnabled());
    eval(QStringLiteral("exportManager.sitePostDelay = 300"));
    eval(QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    QVERIFY(active());
    // While a save runs, Save and Load from file are off.
    QVERIFY(!saveButton->isEnabled());
    QVERIFY(!fromFile->isEnabled());
    QVERIFY(waitIdle());
    // Once the save is done its file enables Load.
    QVERIFY(MenuDriver::waitFor([&] { return load->isEnabled(); }, 2000));
    QVERIFY(saveButton->isEnabled());
    m_menu->instrument().disconnectLink();
    // With the link gone all three buttons are off.
    QVERIFY(MenuDriver::waitFor([&] { return !saveButton->isEnabled(); }, 5000));
    QVERIFY(!load->isEnabled());
    QVERIFY(!fromFile->isEnabled());
}

void tst_ExportManager::frameRefusesWhileCalibrating_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("save") << true;
    QTest::newRow("load") << false;
}

// A calibration running: the message, and nothing reaches the instrument.
void tst_ExportManager::frameRefusesWhileCalibrating()
{
    QFETCH(bool, saving);
    QVERIFY(startMenu());
    if (!saving)
        writeFile(QStringLiteral("some.xml"), QDateTime::currentDateTime());
    // A 1 in 300769 is what the wait expects the menu to show as a calibration running.
    m_menu->instrument().setRegisters(300769, uint16Bytes(1));
    QVERIFY(MenuDriver::waitFor(
        [&] { return eval(QStringLiteral("deviceProps.calibrationStarted")).toBool(); }, 3000));
    QVERIFY(openFrame());
    // Cleared so the checks show that no site or measuring write reached the instrument.
    m_menu->instrument().clearRequests();
    if (saving) {
        QMetaObject::invokeMethod(m_menu->item(QStringLiteral("configSaveButton")), "click");
    } else {
        QVERIFY(m_menu->item(QStringLiteral("configsList"))->hasActiveFocus());
        m_menu->keyClick(Qt::Key_Return);
    }
    // The question comes first; the refusal follows the Yes.
    QVERIFY(MenuDriver::waitFor([&] { return !popupCaption().isEmpty(); }, 3000));
    answerYes();
    const QString message =
        saving ? QStringLiteral("Please, stop all adjustments before saving configuration")
               : QStringLiteral("Please, stop all adjustments before loading configuration");
    QVERIFY2(waitCaption(message), qPrintable(popupCaption()));
    QVERIFY(!active());
    MenuDriver::settle(200);
    QVERIFY(writesOf(log(), 400127).isEmpty());
    QVERIFY(writesOf(log(), 400128).isEmpty());
}

// On the instrument the stored files are trimmed at start-up and after each save.
void tst_ExportManager::embeddedTrimsStoredFiles()
{
    // Two files at most, and the three below are made before the menu starts.
    makeEmbedded(2);
    const QString dir = m_context->modbusConfigsDir();
    QDir().mkpath(dir);
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList names = {"a.xml", "b.xml", "c.xml"};
    for (int i = 0; i < names.size(); ++i) {
        QFile file(dir + names.at(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Made 5, 4 and 3 days old, so a.xml is the oldest and goes at start-up.
        QVERIFY(file.setFileTime(now.addDays(i - 5), QFileDevice::FileModificationTime));
    }
    QVERIFY(startEmbedded());
    QCOMPARE(configFiles(), QStringList({"b.xml", "c.xml"}));
    const QString path = save();
    QVERIFY(!path.isEmpty());
    // After the save the new file and c.xml remain; the new name begins with digits, so it sorts
    // before "c.xml".
    QCOMPARE(configFiles(), QStringList({QFileInfo(path).fileName(), "c.xml"}));
}

// The progress dialog by keys: the bar follows the work, Stop stops it, Escape while it runs
// closes the dialog and stops the work too; the keys act on the frame afterwards.
void tst_ExportManager::dialogFollowsAndStops()
{
    QVERIFY(startMenu());
    QVERIFY(openFrame());
    eval(QStringLiteral("exportManager.sitePostDelay = 400"));
    QQuickItem *saveButton = m_menu->item(QStringLiteral("configSaveButton"));
    QVERIFY(saveButton->hasActiveFocus());
    // Twice: first Stop by Return, then Escape.
    for (const bool byEscape : {false, true}) {
        m_menu->keyClick(Qt::Key_Return);
        QVERIFY(waitCaption(QStringLiteral("Save current device configuration?")));
        answerYes();
        QVERIFY(MenuDriver::waitFor(
            [&] {
                // Up to 5 s for the run to reach the site groups, so the bar has moved by then.
                return eval(QStringLiteral("exportManager.state")).toString() ==
                       QLatin1String("exportingsites");
            },
            5000));
        QCOMPARE(popupCaption(), QStringLiteral("Saving configuration ..."));
        QQuickItem *bar = m_menu->item(QStringLiteral("exportImportProgress"));
        QQuickItem *button = m_menu->item(QStringLiteral("exportImportButton"));
        QVERIFY(bar && button);
        QCOMPARE(bar->property("maximumValue").toInt(),
                 eval(QStringLiteral("exportManager.total")).toInt());
        // Part of the work is done and the bar shows exactly the processed count.
        QVERIFY(bar->property("value").toInt() > 1);
        QCOMPARE(bar->property("value").toInt(),
                 eval(QStringLiteral("exportManager.processed")).toInt());
        QCOMPARE(button->property("caption").toString(), QStringLiteral("Stop"));
        if (byEscape) {
            m_menu->keyClick(Qt::Key_Escape);
            // Escape closes the dialog and stops the run too.
            QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
            QVERIFY(waitIdle(5000));
        } else {
            m_menu->keyClick(Qt::Key_Return);
            QVERIFY(waitIdle(5000));
            // After Stop the dialog stays, says no file was saved, and the button becomes Ok.
            QCOMPARE(button->property("caption").toString(), QStringLiteral("Ok"));
            QCOMPARE(
                m_menu->item(QStringLiteral("exportImportDetail"))->property("text").toString(),
                QStringLiteral("The configuration was not saved."));
            m_menu->keyClick(Qt::Key_Return);
            QVERIFY(MenuDriver::waitFor([&] { return popupName().isEmpty(); }, 3000));
        }
        // Either way the focus is back on Save, ready for the second round.
        QVERIFY(MenuDriver::waitFor([&] { return saveButton->hasActiveFocus(); }, 2000));
    }
    // Neither stopped save left a file.
    QVERIFY(configFiles().isEmpty());
}

// "Load from file": the open dialog on the configurations folder, the chosen file's question,
// the load; a cancelled dialog asks nothing.
void tst_ExportManager::frameLoadsAChosenFile()
{
    QVERIFY(startMenu());
    const QString saved = save();
    QVERIFY(!saved.isEmpty());
    // Moved out of the configurations folder into its parent, so it can be reached only by
    // choosing it.
    const QString chosen = QFileInfo(configsDir()).dir().absolutePath() + "/elsewhere.xml";
    QVERIFY(QFile::rename(saved, chosen));
    QVERIFY(openFrame());
    QQuickItem *fromFile = m_menu->item(QStringLiteral("configLoadFromFileButton"));
    QVERIFY(fromFile->isEnabled());

    // An empty answer is a cancelled dialog: no question follows, and one call records the title,
    // the starting folder and the filters.
    m_context->openFileAnswer.clear();
    m_menu->click(fromFile);
    MenuDriver::settle(200);
    QVERIFY(popupName().isEmpty());
    QCOMPARE(m_context->calls(),
             QStringList{QStringLiteral("open dialog: Load from file | %1 | XML files (*.xml);;"
                                        "All files (*.*)")
                             .arg(configsDir())});

    // Now the dialog answers with the moved file.
    m_context->openFileAnswer = chosen;
    m_menu->click(fromFile);
    QVERIFY(waitCaption(QStringLiteral("Load configuration \"elsewhere\"\u00A0?")));
    answerYes();
    QVERIFY(waitCaption(QStringLiteral("Loading successfully completed"), 15000));
    // The run takes its name from the chosen file's base name.
    QCOMPARE(eval(QStringLiteral("exportManager.configName")).toString(),
             QStringLiteral("elsewhere"));
}

QTEST_MAIN(tst_ExportManager)
#include "tst_exportmanager.moc"
