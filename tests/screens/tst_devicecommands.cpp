// The instrument's commands as the menu sends them, against the simulated instrument: what the
// confirmations ask and default to, what reaches the instrument and in which order, the factory
// reset's recovery, the new site a measurement start makes, and the battery warning.
#include "menucontext.h"
#include "menudriver.h"
#include "messagecapture.h"
#include "modbusbytes.h"
#include "modbusclient.h"
#include "ptypair.h"
#include "requestlog.h"
#include "siterecords.h"

#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

namespace {

using namespace RequestLog;

// The popup a shown text belongs to: the nearest ancestor with that property.
QQuickItem *popupOf(QQuickItem *item, const char *property)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->property(property).isValid())
            return i;
    }
    return nullptr;
}

// Waits for the confirmation `caption`, checks its default answer and answers it.
bool answer(MenuDriver &menu, const QString &caption, bool defaultAnswer, bool yes)
{
    // Waits up to 3000 ms for any item showing `caption`; on time-out it only warns and returns
    // false, so the calling QVERIFY fails and the log names the missing question.
    if (!MenuDriver::waitFor([&] { return menu.itemByText(caption) != nullptr; }, 3000)) {
        qWarning().noquote() << "no confirmation" << caption;
        return false;
    }
    // The dialog is found by walking up from the caption to the first ancestor with a
    // "defaultAnswer" property. Its default is checked before any key is pressed, so a wrong
    // default fails even when the final answer would match.
    QQuickItem *dialog = popupOf(menu.itemByText(caption), "defaultAnswer");
    if (!dialog || dialog->property("defaultAnswer").toBool() != defaultAnswer) {
        qWarning().noquote() << "default answer of" << caption;
        return false;
    }
    // Answered by keys: a click could land where a button is not yet while the popup slides in.
    auto *yesButton = dialog->property("yesButton").value<QQuickItem *>();
    // The buttons are taken from the dialog's own "yesButton" and "noButton" properties, not
    // searched by text.
    auto *noButton = dialog->property("noButton").value<QQuickItem *>();
    // Key events reach the dialog only once one of its buttons holds active focus, so the keys are
    // sent only after this wait.
    if (!MenuDriver::waitFor(
            [&] { return yesButton->hasActiveFocus() || noButton->hasActiveFocus(); }, 3000)) {
        qWarning().noquote() << "no focus in" << caption;
        return false;
    }
    // Left is pressed to choose yes and Right to choose no; Return then answers with the focused
    // button.
    menu.keyClick(yes ? Qt::Key_Left : Qt::Key_Right);
    menu.keyClick(Qt::Key_Return);
    // Success means the caption is gone within 3000 ms; the extra text is the description used if
    // that wait fails.
    return MenuDriver::waitFor([&] { return menu.itemByText(caption) == nullptr; }, 3000,
                               QStringLiteral("the question closed: ") + caption);
}

} // namespace

// Runs its private slots in declaration order, and the shared menu's state carries from one slot
// to the next, so some tests reset what they change before returning.
class tst_DeviceCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandWrites_data();
    void commandWrites();
    void siteCopyToItselfRefused();
    void editedSiteNeedsItsIndex_data();
    void editedSiteNeedsItsIndex();
    void erasingNeedsAUsableCard_data();
    void erasingNeedsAUsableCard();
    void historyResetOnEachConnection();
    void measuringSwitch();
    void measuringMakesSiteOnlyForAnEmptyRecordReadWell_data();
    void measuringMakesSiteOnlyForAnEmptyRecordReadWell();
    void factoryReset_data();
    void factoryReset();
    void batteryWarning();
    void batteryTimeTexts_data();
    void batteryTimeTexts();

private:
    // One menu shared by most tests, started once in initTestCase. Tests that need their own site
    // table, delays or embedded mode build a local MenuDriver instead.
    std::unique_ptr<MenuDriver> m_menu;
};

void tst_DeviceCommands::initTestCase()
{
    m_menu = std::make_unique<MenuDriver>();
    // Site 0 is set to "Site 1" before the start. measuringSwitch relies on this: starting a
    // measurement then writes no site record.
    m_menu->instrument().setSites({{0, QStringLiteral("Site 1")}});
    QVERIFY(startMenu(*m_menu));
}

void tst_DeviceCommands::cleanupTestCase()
{
    // Destroys the shared menu and its simulated instrument after the last test.
    m_menu.reset();
}

void tst_DeviceCommands::commandWrites_data()
{
    // `script` is evaluated in the menu's script engine. An empty `confirmation` means no question
    // is asked. `expected` holds the request-log descriptions the script must produce.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("expected");

    // Prefixes that the rows join with method names to make a script calling start(), stop() and
    // save() on the same command.
    const QString dt0 = QStringLiteral("deviceProps.setZeroFlowOffsetdt0.");
    const QString delay = QStringLiteral("deviceProps.adjustAdditionalDelay.");
    // start, stop and save write 0001, 0000 and 0002 to the same register, in that order.
    QTest::newRow("zero offset dt0 start, stop, save")
        << dt0 + "start(); " + dt0 + "stop(); " + dt0 + "save()" << QString()
        << QStringList{"W 403252 0001", "W 403252 0000", "W 403252 0002"};
    QTest::newRow("additional delay start, stop, save")
        << delay + "start(); " + delay + "stop(); " + delay + "save()" << QString()
        << QStringList{"W 403251 0001", "W 403251 0000", "W 403251 0002"};
    QTest::newRow("set additional delay")
        << "deviceProps.setAdditionalDelay.execute()" << QString() << QStringList{"W 403251 0002"};
    // After the command write the row expects a read of two registers. The Ki row has the same
    // shape at its own addresses.
    QTest::newRow("calculate KP, then KP read")
        << "deviceProps.discreteOutputCalculateKp.execute()"
        << "Calculate KP?" << QStringList{"W 403253 0001", "R 403103 2"};
    QTest::newRow("calculate Ki, then Ki read")
        << "deviceProps.discreteOutputCalculateKi.execute()"
        << "Calculate Ki?" << QStringList{"W 403254 0001", "R 403105 2"};
    // Both schedule rows expect a 70-register read after the write.
    QTest::newRow("schedule start, then its state read")
        << "deviceProps.scheduleCommand.start()" << QString()
        << QStringList{"W 403560 0001", "R 300701 70"};
    QTest::newRow("schedule stop, then its state read")
        << "deviceProps.scheduleCommand.stop()" << QString()
        << QStringList{"W 403560 0000", "R 300701 70"};
    // The two indexes go out in one write, as two four-digit hex words: 3 becomes 0003 and 5
    // becomes 0005, giving 00030005.
    QTest::newRow("copy site 3 to 5")
        << "deviceProps.siteCopier.siteFrom = 3; deviceProps.siteCopier.siteTo = 5; "
           "deviceProps.siteCopier.execute()"
        << QString() << QStringList{"W 403255 00030005"};
    // 40000 is 0x9c40, which is above the signed 16-bit maximum of 32767. The expected 9c40 word
    // shows the index is written as an unsigned value.
    QTest::newRow("copy site 40000 to 1, unsigned")
        << "deviceProps.siteCopier.siteFrom = 40000; deviceProps.siteCopier.siteTo = 1; "
           "deviceProps.siteCopier.execute()"
        << QString() << QStringList{"W 403255 9c400001"};
    // The expected word 8003 carries the index 3 in its last digit, with the top bit set.
    QTest::newRow("clear site 3") << "deviceProps.siteClear.clearSite(3)" << QString()
                                  << QStringList{"W 403260 8003"};
    // The last word is the site index: 0003 for site 3 here, and 0000 in the row that runs the
    // command through execute().
    QTest::newRow("erase the archive of site 3")
        << "deviceProps.eraseSpecifiedArchive(3)" << QString() << QStringList{"W 400023 aa550003"};
    QTest::newRow("erase archive, the current site's")
        << "deviceProps.eraseArchive.execute()"
        << "Are you sure?" << QStringList{"W 400023 aa550000"};
    QTest::newRow("erase the archive of site 3, through the command")
        << "deviceProps.eraseArchive.eraseSpecifiedArchive(3)" << QString()
        << QStringList{"W 400023 aa550003"};
}

void tst_DeviceCommands::commandWrites()
{
    QFETCH(QString, script);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, expected);
    MenuDriver &menu = *m_menu;
    // Clearing the log first means waitForLog sees only this row's requests, not traffic left by
    // earlier rows.
    menu.instrument().clearRequests();
    menu.evaluate(script);
    // A row with a question runs twice. The first run is declined, the log is checked for no
    // occurrence of the first expected entry, and then the script runs again and is accepted. Both
    // times the default answer must be no.
    if (!confirmation.isEmpty()) {
        // Declining writes nothing; yes sends the command.
        QVERIFY(answer(menu, confirmation, false, false));
        // 200 ms gives a command sent by mistake time to show in the log before it is counted.
        MenuDriver::settle(200);
        QCOMPARE(countOf(described(menu.requests()), expected.first()), 0);
        menu.evaluate(script);
        QVERIFY(answer(menu, confirmation, false, true));
    }
    // waitForLog waits until the log holds the expected entries.
    QVERIFY(waitForLog(menu, expected));
}

void tst_DeviceCommands::siteCopyToItselfRefused()
{
    MenuDriver &menu = *m_menu;
    menu.instrument().clearRequests();
    {
        // The capture lives only inside this block, so only messages printed while the copy runs
        // are searched.
        MessageCapture messages;
        menu.evaluate(QStringLiteral("deviceProps.siteCopier.siteFrom = 3; "
                                     "deviceProps.siteCopier.siteTo = 3; "
                                     "deviceProps.siteCopier.execute()"));
        QVERIFY(messages.contains(QStringLiteral("Cannot copy site - wrong sites indexes")));
    }
    // The settle gives a late write time to arrive. The pattern then matches any write to the copy
    // register, whatever its value.
    MenuDriver::settle(300);
    QCOMPARE(countOf(described(menu.requests()), QStringLiteral("W 403255 .*")), 0);
}

// The site frame's fields write the edited site's record: while no site is being edited
// (index -1) nothing is written, least of all over the first site.
void tst_DeviceCommands::editedSiteNeedsItsIndex_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    // `written` is the expected file-write description; empty means no write may happen at all.
    QTest::addColumn<QString>("written");
    QTest::newRow("name, no site") << "editingSiteName" << -1 << QString();
    QTest::newRow("group, no site") << "editingSiteGroup" << -1 << QString();
    QTest::newRow("subgroup, no site") << "editingSiteSubGroup" << -1 << QString();
    // In the two expected writes, 183 for site 3 here and 122 for slot 2 in the measuring test,
    // the offset is the index times the 61 that follows it.
    QTest::newRow("name, site 3") << "editingSiteName" << 3 << "FW 0x80 183 61";
}

void tst_DeviceCommands::editedSiteNeedsItsIndex()
{
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(QString, written);
    MenuDriver &menu = *m_menu;
    SimulatedInstrument &instrument = menu.instrument();
    // The editing index is set before the snapshot. The snapshot is the table the write must leave
    // alone, or alone outside the edited record.
    menu.evaluate(QStringLiteral("sitesManager.editingSiteIndex = %1").arg(index));
    const QByteArray before = instrument.file(SiteRecords::File);
    instrument.clearRequests();
    {
        MessageCapture messages;
        // The value goes through the field's own setValue, the same way the site frame's controls
        // write it.
        menu.evaluate(QStringLiteral("deviceProps.%1.setValue(\"Boiler\")").arg(field));
        if (written.isEmpty())
            QVERIFY(messages.contains(QStringLiteral("Cannot write site - no site index")));
    }
    // When no site is being edited, nothing may reach the file: there are no FW requests after 500
    // ms, and the table is byte-for-byte the snapshot.
    if (written.isEmpty()) {
        MenuDriver::settle(500);
        QCOMPARE(countOf(described(menu.requests()), QStringLiteral("FW .*")), 0);
        QCOMPARE(instrument.file(SiteRecords::File), before);
    } else {
        QVERIFY(waitForLog(menu, {written}));
        // No write may start at offset 0, so the first site's record is never touched when another
        // site is edited.
        QCOMPARE(countOf(described(menu.requests()), QStringLiteral("FW 0x80 0 .*")), 0);
        // QTRY is used because the simulated file changes only once the write is handled. The
        // expected record has "Boiler" as its third argument and empty first and second arguments.
        QTRY_COMPARE_WITH_TIMEOUT(
            ModbusBytes(instrument.file(SiteRecords::File)
                            .mid(index * SiteRecords::RecordSize, SiteRecords::RecordSize)),
            encodeSiteRecord(QString(), QString(), QStringLiteral("Boiler")), 3000);
        // The first record still equals its snapshot, so the write did not spill over slot 0.
        QCOMPARE(instrument.file(SiteRecords::File).left(SiteRecords::RecordSize),
                 before.left(SiteRecords::RecordSize));
    }
    // Resets to "no site edited", so later rows start from the index each sets and later tests do
    // not write by accident.
    menu.evaluate(QStringLiteral("sitesManager.editingSiteIndex = -1"));
}

void tst_DeviceCommands::erasingNeedsAUsableCard_data()
{
    // `cardStatus` is the raw value written to register 300754; `readOnly` is what both erase
    // commands must report for it.
    QTest::addColumn<int>("cardStatus");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("no card") << 0 << true;
    QTest::newRow("installed") << 2 << false;
    QTest::newRow("full") << 4 << false;
    QTest::newRow("erasing") << 5 << true;
}

void tst_DeviceCommands::erasingNeedsAUsableCard()
{
    QFETCH(int, cardStatus);
    QFETCH(bool, readOnly);
    MenuDriver &menu = *m_menu;
    // The register changes in the simulated instrument first; the menu learns the new value only
    // by polling it, hence the wait below.
    menu.instrument().setRegisters(300754, ModbusBytes::fromUInt16(quint16(cardStatus)));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return evalTrue(menu,
                            QStringLiteral("deviceModbus.cardStatus.value === %1").arg(cardStatus));
        },
        3000));
    // The memory-card erase and the archive erase must follow the same rule for every status.
    QCOMPARE(evalTrue(menu, "deviceProps.eraseMemoryCard.readOnly"), readOnly);
    QCOMPARE(evalTrue(menu, "deviceProps.eraseArchive.readOnly"), readOnly);
}

// 400121 + the connection type (USB here: 2).
void tst_DeviceCommands::historyResetOnEachConnection()
{
    MenuDriver &menu = *m_menu;
    menu.instrument().clearRequests();
    // The test waits for the menu to see the link as down, so the following connect is a new
    // connection rather than a blip the menu never noticed.
    menu.instrument().disconnectLink();
    QVERIFY(MenuDriver::waitFor([&] { return !evalTrue(menu, "deviceModbus.connected"); }, 3000));
    menu.instrument().connectLink();
    QVERIFY(waitForLog(menu, {QStringLiteral("W 400123 0001")}));
    // The pattern matches both 400121 and 400122, so only the register for the current connection
    // type may be written.
    QCOMPARE(countOf(described(menu.requests()), QStringLiteral("W 40012[12] .*")), 0);
}

void tst_DeviceCommands::measuringSwitch()
{
    MenuDriver &menu = *m_menu;
    TavrinInstrument &instrument = menu.instrument();
    // Shortened so that the deferred flag below turns on well inside the 3000 ms wait.
    menu.evaluate(QStringLiteral("deviceProps.measuringDeferredDelay = 400"));
    // On battery at the warning level.
    instrument.setRegisters(300746, ModbusBytes::fromUInt16(1));
    // The test waits for the warning before clearing the log, so the question asked next is sure
    // to carry the charge note.
    instrument.setRegisters(300747, ModbusBytes::fromUInt16(15));
    QVERIFY(
        MenuDriver::waitFor([&] { return evalTrue(menu, "deviceProps.batteryWarning"); }, 3000));
    instrument.clearRequests();

    menu.evaluate(QStringLiteral("deviceProps.measureStatus.execute()"));
    // With the low-charge note the start question defaults to yes, like the plain one further
    // down.
    QVERIFY(answer(menu, QStringLiteral("Start measure?\n(charge level is less than 15%)"), true,
                   true));
    QVERIFY(waitForLog(menu, {QStringLiteral("W 400127 0001")}));
    // The record of site 0 holds "Site 1": nothing else is written.
    MenuDriver::settle(200);
    // Neither a file write nor an archive erase may follow the start, because site 0 already holds
    // a record.
    QCOMPARE(countOf(described(menu.requests()), QStringLiteral("FW .*|W 400023 .*")), 0);

    // The instrument reports measuring; the deferred flag follows after the delay.
    QVERIFY(MenuDriver::waitFor([&] { return evalTrue(menu, "deviceProps.measuring"); }, 3000));
    // The timer starts only once measuring is seen, which can be a polling interval after it
    // turned on. The check below therefore asks for 300 ms rather than the full 400.
    QElapsedTimer sinceMeasuring;
    sinceMeasuring.start();
    QVERIFY(evalTrue(menu, "deviceProps.measureStatus.measuring"));
    QVERIFY(!evalTrue(menu, "deviceProps.measureStatus.measuringDeferred"));
    QVERIFY(!evalTrue(menu, "deviceProps.measuringDeferred"));
    QVERIFY(MenuDriver::waitFor(
        [&] { return evalTrue(menu, "deviceProps.measureStatus.measuringDeferred"); }, 3000));
    QVERIFY(evalTrue(menu, "deviceProps.measuringDeferred"));
    QVERIFY2(sinceMeasuring.elapsed() >= 300,
             qPrintable(QString::number(sinceMeasuring.elapsed())));

    instrument.clearRequests();
    menu.evaluate(QStringLiteral("deviceProps.measureStatus.execute()"));
    // The stop question defaults to no.
    QVERIFY(answer(menu, QStringLiteral("Stop measure?"), false, true));
    QVERIFY(waitForLog(menu, {QStringLiteral("W 400127 0000")}));
    QVERIFY(MenuDriver::waitFor([&] { return !evalTrue(menu, "deviceProps.measuring"); }, 3000));
    QVERIFY(!evalTrue(menu, "deviceProps.measureStatus.measuring"));
    QVERIFY(!evalTrue(menu, "deviceProps.measureStatus.measuringDeferred"));
    QVERIFY(!evalTrue(menu, "deviceProps.measuringDeferred"));

    // Above the warning level, or on the adapter, the question has no note.
    instrument.setRegisters(300747, ModbusBytes::fromUInt16(16));
    QVERIFY(
        MenuDriver::waitFor([&] { return !evalTrue(menu, "deviceProps.batteryWarning"); }, 3000));
    menu.evaluate(QStringLiteral("deviceProps.measureStatus.execute()"));
    // Declined, so nothing starts, and the next case begins from the same stopped state.
    QVERIFY(answer(menu, QStringLiteral("Start measure?"), true, false));
    instrument.setRegisters(300747, ModbusBytes::fromUInt16(10));
    // A charge of 10 with status 2 must raise no warning. The 1500 ms settle gives the menu time
    // to poll both registers before the check.
    instrument.setRegisters(300746, ModbusBytes::fromUInt16(2));
    MenuDriver::settle(1500);
    QVERIFY(!evalTrue(menu, "deviceProps.batteryWarning"));
    menu.evaluate(QStringLiteral("deviceProps.measureStatus.execute()"));
    QVERIFY(answer(menu, QStringLiteral("Start measure?"), true, false));
    // Leaves the power status at 4, the value batteryWarning also starts its own menu with.
    instrument.setRegisters(300746, ModbusBytes::fromUInt16(4));
}

// A slot counts as empty only once its record was read well at the current site's index.
void tst_DeviceCommands::measuringMakesSiteOnlyForAnEmptyRecordReadWell_data()
{
    // `situation` picks how the record of the current site's slot arrives; `creates` says whether
    // starting a measurement must write a new site.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("creates");
    QTest::newRow("record read delayed") << "delayed" << false;
    QTest::newRow("record read refused") << "refused" << false;
    QTest::newRow("old site's record read, then a switch") << "switched" << false;
    QTest::newRow("empty record at index 2 read well") << "read" << true;
}

void tst_DeviceCommands::measuringMakesSiteOnlyForAnEmptyRecordReadWell()
{
    QFETCH(QString, situation);
    QFETCH(bool, creates);
    // A local menu, so each row's site table, delays and file exceptions start fresh and never
    // reach the shared menu.
    MenuDriver menu;
    TavrinInstrument &instrument = menu.instrument();
    // No site is "Site 1". The current site's slot is empty, but after the switch, where the
    // old site's slot 0 is the empty one and the new site's slot 2 holds a site.
    const bool switched = situation == "switched";
    instrument.setSites({{switched ? 2 : 0, QStringLiteral("North")}});
    // Slot 2's bytes are taken before the start, so a no-create row can prove the slot was left
    // exactly as it was.
    const QByteArray slot2 = instrument.file(SiteRecords::File)
                                 .mid(2 * SiteRecords::RecordSize, SiteRecords::RecordSize);
    instrument.setCurrentSite(switched ? 0 : 2);
    // Every read of the site-table file is answered with an IllegalDataAddress exception until
    // clearExceptions below.
    if (situation == "refused")
        instrument.setFileException(SiteRecords::File, DorrikBus::IllegalDataAddress);
    // A 300 ms delay on each answer keeps the record unread while the checks below run.
    if (situation == "delayed")
        instrument.setDelay(300);
    QVERIFY2(menu.start(), qPrintable(menu.error()));

    if (situation == "delayed") {
        QVERIFY(MenuDriver::waitFor([&] { return evalTrue(menu, "deviceModbus.siteIndex === 2"); },
                                    5000));
        QVERIFY(!evalTrue(menu, "deviceModbus.currentSiteItem.wasRead"));
    } else if (situation == "refused") {
        // The test waits until the read of slot 2 has been tried, then settles so the refusal is
        // handled before measuring starts.
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return countOf(described(menu.requests()), QStringLiteral("FR 0x80 122 61")) > 0;
            },
            5000));
        MenuDriver::settle(300);
    } else if (situation == "switched") {
        // Slot 0 read well; then the site changes to 2, whose record is not in yet.
        instrument.setCurrentSite(0);
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return evalTrue(menu, "sitesManager.readSiteIndex === 0 && "
                                      "deviceModbus.siteMap.wasRead");
            },
            5000));
        // Slow answers from here: the new record comes well after the question is answered.
        instrument.setDelay(2000);
        instrument.setCurrentSite(2);
        // Answers 2 s apart: under a loaded machine the switch may take several of them.
        QVERIFY(MenuDriver::waitFor([&] { return evalTrue(menu, "deviceModbus.siteIndex === 2"); },
                                    20000));
    } else {
        // The empty slot 2 must be read, and the one "North" site counted, before measuring
        // starts.
        QVERIFY(MenuDriver::waitFor(
            [&] { return evalTrue(menu, "sitesManager.readSiteIndex === 2"); }, 5000));
        QVERIFY(MenuDriver::waitFor(
            [&] { return evalTrue(menu, "sitesManager.model.sitesCount === 1"); }, 5000));
    }
    // In every situation the menu already knows the current site is 2; only what it knows of slot
    // 2's record differs.
    QVERIFY(evalTrue(menu, "deviceModbus.siteIndex === 2"));
    // What the item shows is no site in every case: unread, refused, or the old slot's.
    QVERIFY(!evalTrue(menu, "deviceModbus.currentSiteItem.exists"));

    menu.evaluate(QStringLiteral("deviceProps.measureStatus.execute()"));
    QVERIFY(answer(menu, QStringLiteral("Start measure?"), true, true));
    // Delay and exceptions are removed after the answer, so the requests that follow it are
    // neither slowed nor refused.
    instrument.setDelay(0);
    instrument.clearExceptions();
    QVERIFY(waitForLog(menu, {QStringLiteral("W 400127 0001")}));
    if (creates) {
        // A created site shows as the start write, then the record written to slot 2, then an
        // archive erase whose last word is the site index 2.
        QVERIFY(waitForLog(menu, {QStringLiteral("W 400127 0001"), QStringLiteral("FW 0x80 122 61"),
                                  QStringLiteral("W 400023 aa550002")}));
        const QByteArray table = instrument.file(SiteRecords::File);
        QCOMPARE(ModbusBytes(table.mid(2 * SiteRecords::RecordSize, SiteRecords::RecordSize)),
                 encodeSiteRecord(QString(), QString(), QStringLiteral("Site 1")));
        // The menu's table has it too, without writing the whole table (once the answer to the
        // write is in: the log shows the request as the instrument takes it).
        QTRY_COMPARE_WITH_TIMEOUT(menu.evaluate("sitesManager.model.getSiteName(2)").toString(),
                                  QStringLiteral("Site 1"), 3000);
        // The new record reaches the menu's table without a write of the whole table from offset
        // 0.
        QCOMPARE(countOf(described(menu.requests()), QStringLiteral("FW 0x80 0 .*")), 0);
    } else {
        // 800 ms for a wrong write to show. After that there must be no file write or erase, and
        // slot 2 must still match its snapshot.
        MenuDriver::settle(800);
        QCOMPARE(countOf(described(menu.requests()), QStringLiteral("FW .*|W 400023 .*")), 0);
        QCOMPARE(QByteArray(instrument.file(SiteRecords::File)
                                .mid(2 * SiteRecords::RecordSize, SiteRecords::RecordSize)),
                 slot2);
    }
}

void tst_DeviceCommands::factoryReset_data()
{
    QTest::addColumn<bool>("rs485");
    QTest::newRow("USB") << false;
    QTest::newRow("RS-485") << true;
}

// Delays shortened: the line settings at 300 ms, the sites at 600 ms (RS-485) or 500 ms.
void tst_DeviceCommands::factoryReset()
{
    QFETCH(bool, rs485);
    // The pseudo-terminal pair is opened for both rows, but only the RS-485 row uses it.
    PtyLink link;
    QVERIFY2(link.isValid(), qPrintable(link.errorString()));
    MenuDriver menu;
    TavrinInstrument &instrument = menu.instrument();
    // Two sites and revision 10 give the reset a table and revision to lose; only "Site 1" comes
    // back afterwards.
    instrument.setSites({{0, QStringLiteral("Site 1")}, {1, QStringLiteral("Depot")}});
    instrument.setSitesRevision(10);
    QVERIFY(startMenu(menu));
    MenuContext *context = menu.context();
    // The instrument at address 7, as the context is set.
    instrument.setRegisters(400001, ModbusBytes::fromUInt16(7));
    instrument.setUnit(7);
    context->setDeviceAddress(7);
    context->setDeviceBaudRateIndex(2, false);
    if (rs485) {
        // Over a serial line of the context's own making, on a pseudo-terminal.
        QString error;
        // The instrument serves portA while the context opens portB, so requests really cross the
        // serial pair.
        QVERIFY2(instrument.serveSerial(link.portA(), &error), qPrintable(error));
        auto *client = qobject_cast<ModbusClient *>(menu.object(QStringLiteral("modbusClient")));
        // The client's transport is cleared before the context switches to RS-485 on portB.
        client->setTransport(nullptr);
        context->setDeviceSerialPort(link.portB());
        context->setConnectionType(MenuContext::RS485);
        QVERIFY(
            MenuDriver::waitFor([&] { return evalTrue(menu, "deviceModbus.connected"); }, 5000));
    }
    // The menu must have read revision 10 before the reset, because the expected revision writes
    // count up from it.
    QVERIFY(MenuDriver::waitFor(
        [&] { return evalTrue(menu, "deviceModbus.currentRevision === 10"); }, 5000));
    menu.evaluate(QStringLiteral("deviceProps.initializeConnectionDelay = 300; "
                                 "deviceProps.initializeSitesDelayRs485 = 600; "
                                 "deviceProps.initializeSitesDelay = 500"));
    instrument.clearRequests();

    // A slow line with every parameter read queued: the reset aborts them and goes out at once
    // (they would take 13 s).
    instrument.setDelay(100);
    menu.evaluate(QStringLiteral("deviceModbus.readAllParams()"));
    menu.evaluate(QStringLiteral("deviceProps.initialize.execute()"));
    QVERIFY(answer(menu,
                   QStringLiteral("All device settings will be overwritten with default "
                                  "values.\nArchives will be erased.\n\nContinue?"),
                   false, true));
    QVERIFY(waitForLog(menu, {QStringLiteral("W 400008 0001")}, 2000));
    instrument.setDelay(0);
    // The waiting message must close by itself after 14000 ms.
    QQuickItem *wait = menu.itemByText(QStringLiteral("Please wait..."));
    QVERIFY(wait);
    QQuickItem *message = popupOf(wait, "autoCloseInterval");
    QVERIFY(message);
    QVERIFY(message->property("autoClose").toBool());
    QCOMPARE(message->property("autoCloseInterval").toInt(), 14000);
    // The instrument comes back with an empty table and its revision at 0, and on RS-485 at its
    // default address.
    instrument.setSites({});
    instrument.setSitesRevision(0);
    if (rs485) {
        instrument.setRegisters(400001, ModbusBytes::fromUInt16(1));
        instrument.setUnit(1);
    }

    // Revision 10 back, + 1 per commit over RS-485, + 3 over USB.
    const int step = rs485 ? 1 : 3;
    const auto revision = [](int value) {
        // Eight hex digits padded with zeros, so revision 13 becomes "W 402999 0000000d".
        return QStringLiteral("W 402999 %1").arg(value, 8, 16, QLatin1Char('0'));
    };
    // Two delays, a line rebuilt and the parameters read again over a pseudo-terminal: on a
    // crowded machine the line's read time-outs alone can take seconds.
    QVERIFY(waitForLog(menu,
                       {QStringLiteral("W 400008 0001"), QStringLiteral("FW 0x80 0 61"),
                        QStringLiteral("W 400023 aa550000"), revision(10 + step),
                        QStringLiteral("FR 0x80 0 122")},
                       15000));
    // A second record write and revision follow after the second delay.
    QVERIFY(waitForLog(menu, {QStringLiteral("FW 0x80 0 61"), revision(10 + 2 * step)}, 15000));
    // Only "Site 1" is back in the first record; "Depot" is not restored.
    QCOMPARE(ModbusBytes(instrument.file(SiteRecords::File).left(SiteRecords::RecordSize)),
             encodeSiteRecord(QString(), QString(), QStringLiteral("Site 1")));
    // On RS-485 the context ends with baud-rate index 4 and address 1; over USB it keeps 2 and 7.
    QCOMPARE(context->deviceBaudRateIndex(), rs485 ? 4 : 2);
    QCOMPARE(context->deviceAddress(), rs485 ? 1 : 7);
    if (rs485)
        QCOMPARE(context->connectionType(), MenuContext::RS485);
}

// On the instrument itself, once per episode of low charge on battery.
void tst_DeviceCommands::batteryWarning()
{
    // The override must be set before the driver is built. It is cleared again before QVERIFY, so
    // a failed start does not leave the next test in embedded mode.
    MenuContext::overrideEmbedded(1);
    MenuDriver menu(QSize(640, 480));
    TavrinInstrument &instrument = menu.instrument();
    instrument.setSites({{0, QStringLiteral("Site 1")}});
    // Startup uses status 4 with a full charge, so no warning is pending before the checks begin.
    instrument.setRegisters(300746, ModbusBytes::fromUInt16(4));
    instrument.setRegisters(300747, ModbusBytes::fromUInt16(100));
    const bool started = startMenu(menu);
    MenuContext::overrideEmbedded(-1);
    QVERIFY(started);
    // A short delay, so each 600 ms settle below is long enough for a warning that is due to
    // appear.
    menu.evaluate(QStringLiteral("deviceProps.batteryWarningDelay = 200"));
    const QString message = QStringLiteral("Charge level is less than 15%");
    const auto shows = [&] { return menu.itemByText(message) != nullptr; };
    // The message box is found from its text through its "okButton" property; 400 ms pass before
    // the click, then the box must close.
    const auto closeMessage = [&] {
        QQuickItem *box = popupOf(menu.itemByText(message), "okButton");
        QVERIFY(box);
        MenuDriver::settle(400);
        menu.click(box->property("okButton").value<QQuickItem *>());
        QVERIFY(MenuDriver::waitFor([&] { return !shows(); }, 3000));
    };
    // Sets both power registers and waits until the menu reports both values, so each following
    // check sees the new state.
    const auto setPower = [&](int status, int charge) {
        instrument.setRegisters(300746, ModbusBytes::fromUInt16(quint16(status)));
        instrument.setRegisters(300747, ModbusBytes::fromUInt16(quint16(charge)));
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return evalTrue(menu, QStringLiteral("deviceModbus.powerStatus.value === %1 && "
                                                     "deviceModbus.chargeLevel.value === %2")
                                          .arg(status)
                                          .arg(charge));
            },
            3000));
    };

    setPower(1, 16);
    MenuDriver::settle(600);
    QVERIFY(!shows());
    // Reaching 15 on battery starts an episode. After it is closed, a lower charge of 12 in the
    // same episode shows nothing.
    setPower(1, 15);
    QVERIFY(MenuDriver::waitFor(shows, 3000));
    closeMessage();
    MenuDriver::settle(800);
    QVERIFY(!shows());
    setPower(1, 12);
    MenuDriver::settle(600);
    QVERIFY(!shows());

    // Charged above the level, then low again: a new episode.
    setPower(1, 16);
    MenuDriver::settle(400);
    setPower(1, 14);
    QVERIFY(MenuDriver::waitFor(shows, 3000));
    closeMessage();

    // Status 2 with a charge of 10 must not warn.
    setPower(2, 10);
    MenuDriver::settle(600);
    QVERIFY(!shows());
}

void tst_DeviceCommands::batteryTimeTexts_data()
{
    // `minutes` goes to register 300748; `sleeping` is set on the menu's sleep state; the two
    // strings are the expected texts.
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("sleeping");
    QTest::addColumn<QString>("withDisplay");
    QTest::addColumn<QString>("withoutDisplay");
    QTest::newRow("90 min, display on") << 90 << 0 << "1 h 30 min"
                                        << "4 h 17 min";
    QTest::newRow("90 min, asleep") << 90 << 1 << "31 min"
                                    << "1 h 30 min";
    QTest::newRow("45 min") << 45 << 0 << "45 min"
                            << "2 h 8 min";
    QTest::newRow("0") << 0 << 0 << "0 min"
                       << "0 min";
    // The register value is negative here, and both texts must show it as "0 min".
    QTest::newRow("negative") << -5 << 0 << "0 min"
                              << "0 min";
}

void tst_DeviceCommands::batteryTimeTexts()
{
    QFETCH(int, minutes);
    QFETCH(int, sleeping);
    QFETCH(QString, withDisplay);
    QFETCH(QString, withoutDisplay);
    MenuDriver &menu = *m_menu;
    // The casts keep the bit pattern: -5 becomes 0xFFFB. The wait compares batteryRemain with -5,
    // so the menu reads the register as signed.
    menu.instrument().setRegisters(300748, ModbusBytes::fromUInt16(quint16(qint16(minutes))));
    // The sleep state is set directly in the menu, not through the instrument.
    menu.evaluate(QStringLiteral("deviceModbus.sleepState.value = %1").arg(sleeping));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return evalTrue(menu,
                            QStringLiteral("deviceModbus.batteryRemain.value === %1").arg(minutes));
        },
        3000));
    QCOMPARE(menu.evaluate("deviceProps.batteryRemainWithDisplay.formatValue").toString(),
             withDisplay);
    QCOMPARE(menu.evaluate("deviceProps.batteryRemainWithoutDisplay.formatValue").toString(),
             withoutDisplay);
    // Resets the sleep state, so later rows and tests start awake.
    menu.evaluate(QStringLiteral("deviceModbus.sleepState.value = 0"));
}

// Creates the application and runs the slots in declaration order.
QTEST_MAIN(tst_DeviceCommands)
#include "tst_devicecommands.moc"
