// The sites screens against the simulated instrument: choosing, adding, copying, editing,
// deleting and renaming sites and groups, as the operator does it and as it reaches the
// instrument's sites table and command registers.
#include "menucontext.h"
#include "menudriver.h"
#include "messagecapture.h"
#include "modbusbytes.h"
#include "panelkeys.h"
#include "requestlog.h"
#include "siterecords.h"

#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

using namespace RequestLog;

// One row of the instrument's sites table as these cases see it. It holds the slot the row
// occupies and the group, subgroup and name written there, any of which may be empty. A site whose
// group and subgroup are both empty lies at the top level of the list, like "Site 1" in the
// fixture.
struct Site
{
    // Index into the table, 0 up to SiteRecords::Count - 1. The record's byte offset is slot *
    // SiteRecords::RecordSize, so slot 3 starts three records into the file.
    int slot;
    QString group, subGroup, name;
    // Every field takes part, so renameGroup can compare its expected list with the fixture to
    // know whether the case changed nothing at all.
    bool operator==(const Site &other) const
    {
        return slot == other.slot && group == other.group && subGroup == other.subGroup &&
               name == other.name;
    }
};

// Two groups, a subgroup and five sites of 20 slots; the current site is slot 0 (N1).
const QList<Site> fixture{
    {0, "Boiler", "North", "N1"}, {1, "Boiler", "North", "N2"}, {2, "Pumps", "", "P1"},
    {3, "", "", "Site 1"},        {4, "Boiler", "", "B1"},
};

// Builds the whole sites file from a list of sites. The buffer is sized in 16-bit registers,
// TableSize / 2 of them, which makes it exactly TableSize bytes. Each site's encoded record goes
// at its own slot offset. Slots left out of the list read back with three empty names, as
// renameGroup's check of every slot expects.
void putSites(TavrinInstrument &instrument, const QList<Site> &sites)
{
    ModbusBytes table = ModbusBytes::fromRegsCount(SiteRecords::TableSize / 2);
    for (const Site &site : sites)
        table.setBytes(encodeSiteRecord(site.group, site.subGroup, site.name),
                       site.slot * SiteRecords::RecordSize);
    // Only the file changes here. The menu reads nothing new until the caller raises the sites
    // revision, which is why every caller bumps setSitesRevision right after this.
    instrument.setFile(SiteRecords::File, table);
}

// The described text of a record write to the sites file, as the request log prints it. The start
// is the slot's byte offset halved into 16-bit registers: slot 3 starts at 3 * RecordSize / 2. The
// rest of the text is fixed and is matched as is.
QString recordWrite(int slot)
{
    return QStringLiteral("FW 0x80 %1 61").arg(slot * SiteRecords::RecordSize / 2);
}

// The described text of a single register write, with the value in lowercase hex padded with zeros
// to `digits`. For example (400023, 0xAA550000 + 5, 8) gives "W 400023 aa550005", the text the add
// and delete cases wait for.
QString registerWrite(quint32 address, quint32 value, int digits)
{
    return QStringLiteral("W %1 %2").arg(address).arg(value, digits, 16, QLatin1Char('0'));
}

// The raw bytes of one slot's record, compared with encodeSiteRecord byte for byte. Every byte of
// the record is checked this way, not only the text before the first zero as namesOf does.
ModbusBytes recordOf(TavrinInstrument &instrument, int slot)
{
    return ModbusBytes(instrument.file(SiteRecords::File)
                           .mid(slot * SiteRecords::RecordSize, SiteRecords::RecordSize));
}

// The three names of a slot in the instrument's table (the zeros after each cut off).
QStringList namesOf(TavrinInstrument &instrument, int slot)
{
    // Only the first three NameSize fields of the record are split out. They are group, subgroup
    // and name, in that order, the same order as getSitePath in the menu.
    const QByteArray record = instrument.file(SiteRecords::File)
                                  .mid(slot * SiteRecords::RecordSize, SiteRecords::RecordSize);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        QByteArray name = record.mid(i * SiteRecords::NameSize, SiteRecords::NameSize);
        // A field with no zero byte is a name that fills the whole field, and it is taken whole,
        // like the 40-byte name in fullNameCopied.
        const int end = name.indexOf('\0');
        names << QString::fromUtf8(end < 0 ? name : name.left(end));
    }
    return names;
}

} // namespace

// Lets Site, and QList<Site> with it, travel through QTest data columns: copyAndEdit's extras,
// renameGroup's expected table and tableChangedUnderTheQuestion's new table.
Q_DECLARE_METATYPE(Site)

class tst_Sites : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase and cleanupTestCase bracket one MenuDriver shared by every case. init and
    // cleanup bring that driver back to the fixture and the main frame around each case, so cases
    // can run in any order.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void chooseSite_data();
    void chooseSite();
    void addSite_data();
    void addSite();
    void addNewSite_data();
    void addNewSite();
    void copyAndEdit_data();
    void copyAndEdit();
    void boldRows_data();
    void boldRows();
    void rowKeys_data();
    void rowKeys();
    void editorRows_data();
    void editorRows();
    void deleteRows_data();
    void deleteRows();
    void deleteRefused_data();
    void deleteRefused();
    void renameGroup_data();
    void renameGroup();
    void addAvailability_data();
    void addAvailability();
    void otherClientChangesTable();
    void okAfterTheTableFilled();
    void refusedRecordWriteErasesNothing();
    void deleteNotTaken_data();
    void deleteNotTaken();
    void tableChangedUnderTheQuestion_data();
    void tableChangedUnderTheQuestion();
    void slowAnswerGoesToItsSlot_data();
    void slowAnswerGoesToItsSlot();
    void fullNameCopied();
    // Unlike the others, this case builds its own driver on the panel's screen size and leaves the
    // shared one alone.
    void wholeFlowByPanelKeys();

private:
    MenuDriver &menu() { return *m_menu; }
    // Runs a script in the menu and takes its value as a boolean. The waits and checks below poll
    // the menu's state through this.
    bool eval(const QString &script) { return m_menu->evaluate(script).toBool(); }
    QString currentFrame();
    bool waitForFrame(const QString &frame);
    bool waitForLog(const QStringList &patterns, int timeoutMs = 5000);
    bool waitForTable();
    bool enterSites(bool modifying);
    int rowOf(const QString &caption);
    int waitForRow(const QString &caption);
    bool clickRow(const QString &caption);
    bool enterGroups(const QStringList &groups);
    bool clickInRow(const QString &caption, const char *button);
    bool answer(const QString &caption, bool yes);
    QObject *activePopup();
    bool keysHaveATarget();
    // The instrument's requests in their described text, the strings that countOf and waitForLog
    // match with patterns such as "W 400023 .*". init clears them last, so each case sees only its
    // own traffic.
    QStringList log() { return described(m_menu->requests()); }

    // Created in initTestCase and ended in cleanupTestCase. Every helper reaches the menu and the
    // simulated instrument through it.
    std::unique_ptr<MenuDriver> m_menu;
    // The sites frame object, looked up once after start and reused by every case. Its properties
    // (modifying, column, updating, siteList and the buttons) are what the cases read and press.
    QObject *m_frame = nullptr;
};

void tst_Sites::initTestCase()
{
    // One driver for all cases.
    m_menu = std::make_unique<MenuDriver>();
    // The fixture is put before start, so the menu's very first read of the table already finds
    // the five sites.
    putSites(m_menu->instrument(), fixture);
    // A failed start reports the driver's own error text.
    QVERIFY2(m_menu->start(), qPrintable(m_menu->error()));
    m_frame = m_menu->object(QStringLiteral("sitesFrame"));
    QVERIFY(m_frame);
}

void tst_Sites::init()
{
    // No record write of the last case still on its way: its answer would come into the table
    // put below.
    QVERIFY(MenuDriver::waitFor([&] { return eval("sitesManager.writers.length === 0"); }, 5000));
    // The previous case may have left faults, delays or states behind. The lines below undo each
    // of them before the table is put again.
    TavrinInstrument &instrument = menu().instrument();
    // Nor the revision that follows it: the one put below must be news to the menu.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            // The compare is done in double because the script value arrives as a JavaScript
            // number.
            return menu().evaluate("deviceModbus.currentRevision").toDouble() ==
                   double(instrument.sitesRevision());
        },
        5000));
    // Refused writes, a slow answer, measuring, a running schedule and another current site all
    // come from single cases. Register 300753 is the one deleteRefused sets to 1 to make
    // scheduleState read 1; here it goes back to 0.
    instrument.clearExceptions();
    instrument.setDelay(0);
    instrument.setMeasuring(false);
    instrument.setRegisters(300753, ModbusBytes::fromUInt16(0));
    instrument.setCurrentSite(0);
    // The fixture again, under a new revision. This makes the menu read it again even when the
    // previous case left the table unchanged.
    putSites(instrument, fixture);
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    // The menu must hold the fixture before any case looks at rows.
    QVERIFY(waitForTable());
    QVERIFY(MenuDriver::waitFor(
        [&] {
            // Not measuring, slot 0 current both as written and as read back, and scheduleState 0.
            // deleteRefused and addSite change these states and rely on them being settled first.
            return eval("!deviceProps.measuring && deviceModbus.siteIndex === 0 && "
                        "sitesManager.readSiteIndex === 0 && "
                        "deviceModbus.scheduleState.value === 0");
        },
        5000));
    // The key cases need the window active, otherwise keyClick has no focus to reach.
    menu().window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(menu().window()));
    // Cleared last, so the rereads above do not count in the case's log.
    instrument.clearRequests();
}

// Runs after a failed case too, so it leaves by script and not by keys: popups are closed, the
// main frame is shown and the list goes back to the top level. The driver's unmappedRequests list
// must be empty after every case.
void tst_Sites::cleanup()
{
    menu().evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    menu().evaluate(QStringLiteral("navigationManager.gotoFrame(navigationManager.mainFrame, "
                                   "false)"));
    waitForFrame(QStringLiteral("mainFrame"));
    // Without this, the next enterSites would open in the last case's group rather than at the top
    // level these cases start from.
    menu().evaluate(QStringLiteral("sitesManager.model.groupPath = []"));
    QCOMPARE(menu().unmappedRequests(), QStringList());
}

void tst_Sites::cleanupTestCase()
{
    m_menu.reset();
}

// Returns empty when the navigation manager or its current frame is missing. A wait on a frame
// name then just keeps polling until it times out.
QString tst_Sites::currentFrame()
{
    QObject *navigation = menu().object(QStringLiteral("navigationManager"));
    auto *frame = navigation ? navigation->property("currentFrame").value<QObject *>() : nullptr;
    return frame ? frame->objectName() : QString();
}

// Polls for 3 s. On timeout the last argument adds the frame actually shown to the failure text.
bool tst_Sites::waitForFrame(const QString &frame)
{
    return MenuDriver::waitFor([&] { return currentFrame() == frame; }, 3000,
                               QStringLiteral("the frame ") + frame,
                               [&] { return QStringLiteral("frame ") + currentFrame(); });
}

// Forwards to the RequestLog function of the same name. The :: is needed because this member hides
// that function.
bool tst_Sites::waitForLog(const QStringList &patterns, int timeoutMs)
{
    return ::waitForLog(*m_menu, patterns, timeoutMs);
}

// The menu's table is the instrument's again (the names of every slot compared).
bool tst_Sites::waitForTable()
{
    // Every slot is compared, not only the ones the fixture fills. A slot the menu still holds
    // after the instrument emptied it therefore shows up too.
    const auto differing = [&] {
        QStringList differ;
        for (int slot = 0; slot < SiteRecords::Count; ++slot) {
            const QStringList path =
                menu()
                    .evaluate(QStringLiteral("sitesManager.model.getSitePath(%1)").arg(slot))
                    .toStringList();
            if (path != namesOf(menu().instrument(), slot))
                differ << QStringLiteral("slot %1: %2").arg(slot).arg(path.join('/'));
        }
        return differ;
    };
    // Equal names are not enough: the site-map read must also be over. Otherwise the next step
    // could land in the middle of a reread.
    return MenuDriver::waitFor(
        [&] { return differing().isEmpty() && !eval("deviceModbus.siteMap.executing"); }, 8000,
        QStringLiteral("the menu's table to be the instrument's"),
        [&] {
            // The failure text lists each differing slot with the menu's path. A stale top-level
            // site shows as "slot 3: //Site 1", because the empty group and subgroup are joined
            // too.
            return differing().join(QStringLiteral(", ")) + QStringLiteral("; site map reading ") +
                   QVariant(eval("deviceModbus.siteMap.executing")).toString();
        });
}

// The sites frame as the measurement frame's "Site" row opens it, then modifying mode by its
// button when asked.
bool tst_Sites::enterSites(bool modifying)
{
    // The frame is reached the way the measurement frame's site row reaches it, through
    // frameWithSite.
    menu().evaluate(QStringLiteral(
        "navigationManager.gotoFrame(navigationManager.deviceFrames.frameWithSite, true)"));
    if (!waitForFrame(QStringLiteral("sitesFrame")))
        return false;
    // While the frame updates it is covered and takes no clicks, so nothing goes on before the
    // update ends.
    if (!MenuDriver::waitFor([&] { return !m_frame->property("updating").toBool(); }, 5000,
                             QStringLiteral("the sites frame's update to end")))
        return false;
    if (modifying) {
        // Modifying mode is entered by the frame's own button, as the operator does it, and the
        // mode flag is then awaited.
        menu().click(m_frame->property("modifyButton").value<QQuickItem *>());
        if (!MenuDriver::waitFor([&] { return m_frame->property("modifying").toBool(); }, 2000,
                                 QStringLiteral("the modifying mode")))
            return false;
    }
    // The caption proves the mode: "Sites editing" when modifying, "Site selection" otherwise. A
    // missing caption fails with a warning.
    const QString caption =
        modifying ? QStringLiteral("Sites editing") : QStringLiteral("Site selection");
    if (menu().itemByText(caption))
        return true;
    qWarning().noquote() << "no caption" << caption;
    return false;
}

// Looks through the delegates of the current level for a row whose rowInfo.name equals `caption`,
// and returns -1 if there is none. Rows with no delegate built, where itemAtIndex gives null, are
// skipped. Group rows match by their group name.
int tst_Sites::rowOf(const QString &caption)
{
    return menu()
        .evaluate(
            QStringLiteral(
                "(function () { var list = navigationManager.deviceFrames.frameWithSite.siteList;"
                " for (var i = 0; i < list.count; ++i) {"
                " var item = list.itemAtIndex(i);"
                " if (item && item.rowInfo.name === '%1') return i; }"
                " return -1 })()")
                .arg(caption))
        .toInt();
}

// The row of `caption` once the list shows it (an entered group's rows come with the list's
// next layout); -1, saying the rows, when it does not.
int tst_Sites::waitForRow(const QString &caption)
{
    // `row` is assigned inside the predicate, so the last value tried is what comes back. That is
    // the found index, or -1 after 3 s, with the row count and group path in the warning.
    int row = -1;
    if (!MenuDriver::waitFor([&] { return (row = rowOf(caption)) >= 0; }, 3000))
        qWarning() << "rows"
                   << menu().evaluate("navigationManager.deviceFrames.frameWithSite.siteList.count")
                   << menu().evaluate("sitesManager.model.groupPath");
    return row;
}

bool tst_Sites::clickRow(const QString &caption)
{
    // The row's index is needed to reach its delegate.
    const int row = waitForRow(caption);
    if (row < 0)
        return false;
    // The click goes to the caption item. In selection mode that chooses a site or enters a group.
    // In modifying mode it opens the site's editor, as copyAndEdit's "edit" row shows.
    auto *text =
        menu()
            .evaluate(QStringLiteral(
                          "navigationManager.deviceFrames.frameWithSite.siteList.itemAtIndex(%1)"
                          ".captionItem")
                          .arg(row))
            .value<QQuickItem *>();
    if (!text) {
        qWarning().noquote() << "no caption item in the row" << caption;
        return false;
    }
    menu().click(text);
    return true;
}

// Clicks into each group in turn; each click counts once the frame shows that group's rows.
bool tst_Sites::enterGroups(const QStringList &groups)
{
    // Each group must be a row at the current level, so the list runs outer group first, for
    // example {"Boiler", "North"}. An empty list enters nothing and returns true.
    for (const QString &group : groups) {
        // A click while the list is rebuilt lands on a row about to go.
        if (!MenuDriver::waitFor(
                [&] {
                    return !eval("navigationManager.deviceFrames.frameWithSite.updating") &&
                           !eval("deviceModbus.siteMap.executing");
                },
                5000, QStringLiteral("the sites frame to settle")))
            return false;
        // Each click waits, through clickRow, for its group's row to appear in the list before
        // clicking it.
        if (!clickRow(group))
            return false;
        const auto path = [&] {
            return menu()
                .evaluate(
                    QStringLiteral("navigationManager.deviceFrames.frameWithSite.model.groupPath"))
                .toStringList();
        };
        // The last element must be this group, not just any group, so the second round of
        // {"Boiler", "North"} waits for ["Boiler", "North"].
        if (!MenuDriver::waitFor([&] { return !path().isEmpty() && path().last() == group; }, 5000,
                                 QStringLiteral("the group ") + group,
                                 [&] { return QStringLiteral("path ") + path().join('/'); }))
            return false;
    }
    return true;
}

// `button` is the property name of a child of the row's delegate; the cases here use "copyButton"
// and "deleteButton". A hidden button fails the helper instead of being clicked.
bool tst_Sites::clickInRow(const QString &caption, const char *button)
{
    const int row = waitForRow(caption);
    if (row < 0)
        return false;
    auto *target =
        menu()
            .evaluate(QStringLiteral("navigationManager.deviceFrames.frameWithSite.siteList"
                                     ".itemAtIndex(%1).%2")
                          .arg(row)
                          .arg(QLatin1String(button)))
            .value<QQuickItem *>();
    if (!target || !target->isVisible()) {
        qWarning().noquote() << "no visible" << button << "in the row" << caption;
        return false;
    }
    menu().click(target);
    return true;
}

// Returns null when no popup is open, or when there is no screen manager. The cases treat null as
// "every popup closed".
QObject *tst_Sites::activePopup()
{
    QObject *screens = menu().object(QStringLiteral("screenManager"));
    return screens ? screens->property("activePopup").value<QObject *>() : nullptr;
}

// Whether the keys reach something in the sites frame: the list or a tool button that can act.
bool tst_Sites::keysHaveATarget()
{
    // The focus holder must be enabled and visible. A disabled holder, like the modify button
    // while the table is reread, does not count as a target.
    QQuickItem *focused = menu().window()->activeFocusItem();
    if (!focused || !focused->isEnabled() || !focused->isVisible()) {
        qWarning() << "focus on" << focused;
        return false;
    }
    // The item itself or anything inside one of these five frame parts counts, so a focused row
    // delegate counts through siteList.
    for (const char *name :
         {"siteList", "upButton", "groupNameButton", "addButton", "modifyButton"}) {
        auto *item = m_frame->property(name).value<QQuickItem *>();
        if (item && (item == focused || item->isAncestorOf(focused)))
            return true;
    }
    qWarning() << "focus on" << focused;
    return false;
}

// Waits for the question `caption` and answers it by keys.
bool tst_Sites::answer(const QString &caption, bool yes)
{
    // Up to 10 s, since the question may only come after reads the menu makes first.
    if (!MenuDriver::waitFor([&] { return menu().itemByText(caption) != nullptr; }, 10000)) {
        qWarning().noquote() << "no question" << caption;
        return false;
    }
    // Keys go to whatever has the active focus, so the popup must hold it before Left and Return
    // are sent.
    if (!MenuDriver::waitFor(
            [&] {
                auto *popup = qobject_cast<QQuickItem *>(activePopup());
                return popup && popup->hasActiveFocus();
            },
            10000, QStringLiteral("the focus in the question ") + caption))
        return false;
    // No by default: Left reaches Yes.
    if (yes)
        menu().keyClick(Qt::Key_Left);
    // Return presses the selected button: No when `yes` is false, Yes after the Left above.
    menu().keyClick(Qt::Key_Return);
    // The question counts as closed once its text is gone. After a Yes the caller then checks what
    // was written.
    return MenuDriver::waitFor([&] { return menu().itemByText(caption) == nullptr; }, 10000,
                               QStringLiteral("the question closed: ") + caption);
}

// `written` is the expected choice write, with the slot in four hex digits: "Site 1" in slot 3
// gives "W 400128 0003" and N2 in slot 1 gives "0001". An empty `written` means the call must be
// refused.
void tst_Sites::chooseSite_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("written");
    QTest::newRow("site at the top") << QStringList{"Site 1"} << QString() << "W 400128 0003";
    QTest::newRow("site in a subgroup")
        << QStringList{"Boiler", "North", "N2"} << QString() << "W 400128 0001";
    QTest::newRow("site in a group") << QStringList{"Boiler", "B1"} << QString() << "W 400128 0004";
    // These indexes have no row that leads to them, so the manager is called by script: 20 is one
    // past the last of the 20 slots, and -1 is below the first.
    QTest::newRow("index past the slots")
        << QStringList() << "sitesManager.chooseSite(20)" << QString();
    QTest::newRow("negative index") << QStringList() << "sitesManager.chooseSite(-1)" << QString();
}

void tst_Sites::chooseSite()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, script);
    QFETCH(QString, written);
    QVERIFY(enterSites(false));
    // The capture starts before the clicks and the script, so the refusal's warning is caught.
    MessageCapture messages;
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    if (!script.isEmpty())
        menu().evaluate(script);
    if (written.isEmpty()) {
        QVERIFY(messages.contains(QStringLiteral("trying to choose wrong siteIndex")));
        // The wait comes before the count, so a late choice write would still be seen.
        MenuDriver::settle(300);
        QCOMPARE(countOf(log(), QStringLiteral("W 400128 .*")), 0);
        QCOMPARE(currentFrame(), QStringLiteral("sitesFrame"));
    } else {
        QVERIFY(waitForLog({written}));
        // Exactly one choice write; after it the menu returns to the measurement frame.
        QCOMPARE(countOf(log(), QStringLiteral("W 400128 .*")), 1);
        QVERIFY(waitForFrame(QStringLiteral("measurementParametersFrame")));
    }
}

// `slot` is where the new site lands: the lowest free slot, which is 5 after the fixture's 0 to 4.
// When the current slot reads empty, as slot 7 does, the site goes there instead. `path` is the
// groups clicked into, empty strings for the rest, and the default name "Site 2".
void tst_Sites::addSite_data()
{
    QTest::addColumn<int>("currentSite");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("slot");
    QTest::newRow("at the top") << 0 << QStringList() << QStringList{"", "", "Site 2"} << 5;
    QTest::newRow("inside a group")
        << 0 << QStringList{"Boiler"} << QStringList{"Boiler", "", "Site 2"} << 5;
    QTest::newRow("inside a subgroup")
        << 0 << QStringList{"Boiler", "North"} << QStringList{"Boiler", "North", "Site 2"} << 5;
    QTest::newRow("current site read empty")
        << 7 << QStringList{"Pumps"} << QStringList{"Pumps", "", "Site 2"} << 7;
}

void tst_Sites::addSite()
{
    QFETCH(int, currentSite);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, path);
    QFETCH(int, slot);
    TavrinInstrument &instrument = menu().instrument();
    // The current site is changed only when a row asks for it. The menu's read of it is then
    // awaited, because otherwise the add would still see slot 0.
    if (currentSite != 0) {
        instrument.setCurrentSite(currentSite);
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return eval(QStringLiteral("sitesManager.readSiteIndex === %1").arg(currentSite));
            },
            5000));
    }
    QVERIFY(enterSites(true));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    // Cleared after entering the groups, so the log holds only what the add and Ok cause.
    instrument.clearRequests();
    menu().click(m_frame->property("addButton").value<QQuickItem *>());
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    QVERIFY(menu().itemByText(QStringLiteral("Site creating")));
    QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.sitePath").toStringList(), path);
    QVERIFY(menu().itemByText(path[2]));
    // Opening the editor writes nothing; nothing reaches the instrument before Ok.
    MenuDriver::settle(300);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W .*")), 0);

    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    menu().click(edit->property("okRow").value<QQuickItem *>());
    // Ok writes the record at its slot and then register 400023 with 0xAA550000 + slot. For slot 5
    // that is "W 400023 aa550005".
    QVERIFY(waitForLog({recordWrite(slot), registerWrite(400023, 0xAA550000u + slot, 8)}));
    QVERIFY(waitForFrame(QStringLiteral("sitesFrame")));
    // One of each and no more: no second record write, no repeated register write.
    QCOMPARE(countOf(log(), QStringLiteral("FW .*")), 1);
    QCOMPARE(countOf(log(), QStringLiteral("W 400023 .*")), 1);
    // The stored bytes must equal the encoding of the expected path.
    QCOMPARE(recordOf(instrument, slot), encodeSiteRecord(path[0], path[1], path[2]));
    QTRY_COMPARE_WITH_TIMEOUT(
        menu().evaluate(QStringLiteral("sitesManager.model.getSiteName(%1)").arg(slot)).toString(),
        path[2], 3000);
    // Back from the editor in modifying mode, in the new site's group.
    QVERIFY(m_frame->property("modifying").toBool());
    // Empty names are filtered out of the first two parts: {"Boiler", "", ...} gives ["Boiler"],
    // and {"", "", ...} gives [], which is the top level.
    QCOMPARE(menu().evaluate("sitesManager.model.groupPath").toStringList(),
             QStringList(path.mid(0, 2)).filter(QRegularExpression(".+")));
}

// The manager's own adding: the lowest free slot, the group path filled up to two names.
void tst_Sites::addNewSite_data()
{
    // `call` is a sitesManager method call, and its return value is the slot used or -1. A third
    // argument of true places the site, since editingSiteItem's path is set, but writes no record.
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("slot"); // -1: nothing added
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("written");
    QTest::newRow("in a group") << "addNewSite(['Boiler'], 'X')" << false << 5
                                << QStringList{"Boiler", "", "X"} << true;
    QTest::newRow("in a subgroup") << "addNewSite(['Boiler', 'North'], 'X')" << false << 5
                                   << QStringList{"Boiler", "North", "X"} << true;
    QTest::newRow("at the top") << "addNewSite([], 'X')" << false << 5 << QStringList{"", "", "X"}
                                << true;
    QTest::newRow("not written") << "addNewSite([], 'X', true)" << false << 5
                                 << QStringList{"", "", "X"} << false;
    // An empty name places nothing, and neither does a table with no free slot.
    QTest::newRow("no name") << "addNewSite(['Boiler'], '')" << false << -1 << QStringList()
                             << false;
    QTest::newRow("full table") << "addNewSite([], 'X')" << true << -1 << QStringList() << false;
}

void tst_Sites::addNewSite()
{
    QFETCH(QString, call);
    QFETCH(bool, full);
    QFETCH(int, slot);
    QFETCH(QStringList, path);
    QFETCH(bool, written);
    TavrinInstrument &instrument = menu().instrument();
    // The full table fills slots 5 to 19 with S5 to S19, leaving no free slot. The menu must have
    // read it before the call.
    if (full) {
        QList<Site> table = fixture;
        for (int i = 5; i < SiteRecords::Count; ++i)
            table.append({i, "", "", QStringLiteral("S%1").arg(i)});
        putSites(instrument, table);
        instrument.setSitesRevision(instrument.sitesRevision() + 1);
        QVERIFY(waitForTable());
        instrument.clearRequests();
    }
    // The return value of the call, for example 5 for "addNewSite(['Boiler'], 'X')".
    QCOMPARE(menu().evaluate("sitesManager." + call).toInt(), slot);
    if (slot >= 0)
        QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.sitePath").toStringList(), path);
    if (written) {
        QVERIFY(waitForLog({recordWrite(slot)}));
        // The instrument's own names are checked, not the menu's: {"Boiler", "", "X"} for the
        // group row.
        QTRY_COMPARE_WITH_TIMEOUT(namesOf(instrument, slot), path, 3000);
    } else {
        // When nothing is to be written, 400 ms pass before counting, so a late write would still
        // show.
        MenuDriver::settle(400);
        QCOMPARE(countOf(log(), QStringLiteral("FW .*")), 0);
    }
    // An added site's archive is left alone: only the editor's new sites are emptied.
    QCOMPARE(countOf(log(), QStringLiteral("W 400023 .*")), 0);
}

// From modifying mode at the top. "copy": the copy button of "Site 1" (slot 3); "edit": a click
// on "Site 1"; "add": the add button. The name is then changed as its editor does (locally).
void tst_Sites::copyAndEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("copyEntry"); // entry of the copy list chosen, -1 none
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("notWritten");
    QTest::addColumn<QList<Site>>("extra"); // sites beside the fixture
    // Copying slot 3 goes into slot 5. The 403255 write carries the source and then the target in
    // four hex digits each: "00030005".
    QTest::newRow("copy site 3 into slot 5")
        << "copy" << QString() << false << -1 << QStringList{recordWrite(5), "W 403255 00030005"}
        << QStringList() << QList<Site>();
    // An edit of an existing site rewrites only its record, with none of the register writes a new
    // or copied site gets.
    QTest::newRow("edit an existing site: its record only")
        << "edit"
        << "Yard" << false << -1 << QStringList{recordWrite(3)}
        << QStringList{"W 400023 .*", "W 403255 .*", "W 403260 .*"} << QList<Site>();
    // Copy-list entry 1 is N1 in slot 0, so "00000003" copies slot 0 into the edited slot 3. As it
    // is an existing site, there is no 400023 write.
    QTest::newRow("edit, copy from another site")
        << "edit" << QString() << false << 1 << QStringList{recordWrite(3), "W 403255 00000003"}
        << QStringList{"W 400023 .*"} << QList<Site>();
    // Escape after a name change and a chosen copy source must still write nothing of any kind.
    QTest::newRow("Escape from a new site")
        << "add"
        << "Yard" << true << 2 << QStringList() << QStringList{"FW .*", "W .*"} << QList<Site>();
    QTest::newRow("Escape from a copy") << "copy" << QString() << true << -1 << QStringList()
                                        << QStringList{"FW .*", "W .*"} << QList<Site>();
    // Entries: none, N1 0, N2 1, P1 2, Site 1 3, B1 4, P1 6: the second "P1" is slot 6.
    QTest::newRow("copy from a name another site has too")
        << "add" << QString() << false << 6
        << QStringList{recordWrite(5), "W 400023 aa550005", "W 403255 00060005"} << QStringList()
        << QList<Site>{{6, "", "", "P1"}};
}

void tst_Sites::copyAndEdit()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(bool, escape);
    QFETCH(int, copyEntry);
    QFETCH(QStringList, written);
    QFETCH(QStringList, notWritten);
    QFETCH(QList<Site>, extra);
    TavrinInstrument &instrument = menu().instrument();
    // The extras (the second P1 in slot 6) are put and read before the frame is entered, so the
    // copy list already holds them.
    if (!extra.isEmpty()) {
        putSites(instrument, fixture + extra);
        instrument.setSitesRevision(instrument.sitesRevision() + 1);
        QVERIFY(waitForTable());
        instrument.clearRequests();
    }
    QVERIFY(enterSites(true));
    // The record's own read, once its answer is in: it would bring back the old name over an
    // edit made before it.
    QSignalSpy recordRead(menu().evaluate("deviceModbus.editingSiteItem").value<QObject *>(),
                          SIGNAL(afterRead()));
    // Three ways into the editor, matching the "copy", "edit" and "add" rows.
    if (how == QLatin1String("copy"))
        QVERIFY(clickInRow(QStringLiteral("Site 1"), "copyButton"));
    else if (how == QLatin1String("edit"))
        QVERIFY(clickRow(QStringLiteral("Site 1")));
    else
        menu().click(m_frame->property("addButton").value<QQuickItem *>());
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    // A copy takes the next free slot's path at the top level with the default name "Site 2",
    // whatever "Site 1"'s own path.
    if (how == QLatin1String("copy")) {
        QVERIFY(menu().itemByText(QStringLiteral("Copy from: Site 1")));
        QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.sitePath").toStringList(),
                 (QStringList{"", "", "Site 2"}));
    }
    if (how == QLatin1String("edit")) {
        QVERIFY(menu().itemByText(QStringLiteral("Site editing")));
        // The edit waits until slot 3's record has been read back and shows its name, before any
        // change is made to it.
        QTRY_VERIFY_WITH_TIMEOUT(recordRead.count() > 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(
            menu().evaluate("deviceModbus.editingSiteItem.siteName").toString(),
            QStringLiteral("Site 1"), 3000);
    }
    if (!name.isEmpty()) {
        // The name is set through the editor's property, as the editor itself sets it, rather than
        // typed.
        menu().evaluate(
            QStringLiteral("deviceProps.editingSiteName.setValue('%1', true)").arg(name));
        QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.siteName").toString(), name);
    }
    if (copyEntry >= 0) {
        // The copy row opens a list popup. chooseIndex picks an entry by its index, numbered as
        // the data's comment lists them.
        menu().click(edit->property("copyRow").value<QQuickItem *>());
        QVERIFY(MenuDriver::waitFor([&] { return activePopup() != nullptr; }, 3000));
        QMetaObject::invokeMethod(activePopup(), "chooseIndex", Q_ARG(QVariant, copyEntry));
        QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    }
    // Whatever was changed in the editor, nothing is written until Ok.
    MenuDriver::settle(200);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W .*")), 0);
    // Cleared here, so the log after this point holds only what Ok or Escape caused.
    instrument.clearRequests();
    if (escape)
        menu().keyClick(Qt::Key_Escape);
    else
        menu().click(edit->property("okRow").value<QQuickItem *>());
    QVERIFY(waitForFrame(QStringLiteral("sitesFrame")));
    if (!written.isEmpty())
        QVERIFY(waitForLog(written));
    // 500 ms more after the expected writes, so late unwanted writes would show too.
    MenuDriver::settle(500);
    for (const QString &pattern : std::as_const(notWritten))
        QVERIFY2(countOf(log(), pattern) == 0, qPrintable(log().join(", ")));
    // Only the "edit" rows name slot 3's site without Escape. That site is at the top level, so
    // its record is encoded with empty group and subgroup.
    if (!name.isEmpty() && !escape)
        QCOMPARE(recordOf(instrument, 3), encodeSiteRecord("", "", name));
    // Every way out, Ok or Escape, leaves no copy source pending, so the index is back to -1.
    QCOMPARE(menu().evaluate("sitesManager.cloningSiteIndex").toInt(), -1);
}

// The current site (N1, slot 0) and the groups on its path are bold.
void tst_Sites::boldRows_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("bold");
    QTest::addColumn<QStringList>("plain");
    // At the top, Boiler is bold because it holds N1. Inside Boiler its subgroup North is bold,
    // and inside North it is N1 itself. Their siblings stay plain.
    QTest::newRow("top") << QStringList() << QStringList{"Boiler"}
                         << QStringList{"Pumps", "Site 1"};
    QTest::newRow("group") << QStringList{"Boiler"} << QStringList{"North"} << QStringList{"B1"};
    QTest::newRow("subgroup") << QStringList{"Boiler", "North"} << QStringList{"N1"}
                              << QStringList{"N2"};
}

void tst_Sites::boldRows()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, bold);
    QFETCH(QStringList, plain);
    QVERIFY(enterSites(false));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    // Reads font.bold of the caption at the row rowOf finds.
    const auto isBold = [&](const QString &caption) {
        return menu()
            .evaluate(QStringLiteral("navigationManager.deviceFrames.frameWithSite.siteList"
                                     ".itemAtIndex(%1).captionItem.font.bold")
                          .arg(rowOf(caption)))
            .toBool();
    };
    for (const QString &caption : std::as_const(bold))
        QVERIFY2(isBold(caption), qPrintable(caption));
    for (const QString &caption : std::as_const(plain))
        QVERIFY2(!isBold(caption), qPrintable(caption));
}

// Keys on a row of the list: Left and Right over the caption, copy and delete columns, and what
// Return, Right, Left, Backspace and Delete do there.
void tst_Sites::rowKeys_data()
{
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expect"); // copy, question, path, write, column
    QTest::addColumn<QString>("value");
    // Column 0 is the caption, 1 is copy and 2 is delete. Right on "Site 1" twice reaches delete,
    // and a third Right stays on 2.
    const QString deleteSite = "Are you sure want to delete site \"Site 1\" ?";
    QTest::newRow("Right, Return: copy")
        << true << QStringList() << "Site 1" << QList<int>{Qt::Key_Right, Qt::Key_Return} << "copy"
        << "Copy from: Site 1";
    QTest::newRow("Right twice, Return: delete")
        << true << QStringList() << "Site 1"
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return} << "question" << deleteSite;
    QTest::newRow("Right past the last column stays")
        << true << QStringList() << "Site 1"
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << "column"
        << "2";
    // A group row has no copy column, so one Right from "Boiler" lands straight on 2.
    QTest::newRow("a group has no copy column")
        << true << QStringList() << "Boiler" << QList<int>{Qt::Key_Right} << "column"
        << "2";
    QTest::newRow("Right, Left: back on the caption")
        << true << QStringList() << "Site 1" << QList<int>{Qt::Key_Right, Qt::Key_Left} << "column"
        << "0";
    QTest::newRow("Delete key") << true << QStringList() << "Site 1" << QList<int>{Qt::Key_Delete}
                                << "question" << deleteSite;
    // In selection mode, Delete leaves the cursor on the caption and opens no question.
    QTest::newRow("Delete key while selecting: nothing")
        << false << QStringList() << "Site 1" << QList<int>{Qt::Key_Delete} << "column"
        << "0";
    // In selection mode, Right on a site chooses it as a click would: slot 3 gives "W 400128
    // 0003".
    QTest::newRow("Right while selecting chooses")
        << false << QStringList() << "Site 1" << QList<int>{Qt::Key_Right} << "write"
        << "W 400128 0003";
    QTest::newRow("Return on a group enters it")
        << false << QStringList() << "Boiler" << QList<int>{Qt::Key_Return} << "path"
        << "Boiler";
    QTest::newRow("Left on the caption goes up")
        << true << QStringList{"Boiler", "North"} << "N1" << QList<int>{Qt::Key_Left} << "path"
        << "Boiler";
    // From inside Boiler, Backspace returns to the top level, whose joined path is "".
    QTest::newRow("Backspace goes up")
        << false << QStringList{"Boiler"} << "B1" << QList<int>{Qt::Key_Backspace} << "path"
        << "";
    // The up button disables itself at the top level: the first row takes the focus.
    QTest::newRow("Up above the first row, Up on the up button goes up")
        << false << QStringList{"Boiler"} << "North" << QList<int>{Qt::Key_Up, Qt::Key_Up} << "top"
        << "";
    // Up from the first row reaches the up button, and Return on it acts like Up.
    QTest::newRow("Return on the up button goes up")
        << false << QStringList{"Boiler"} << "North" << QList<int>{Qt::Key_Up, Qt::Key_Return}
        << "top"
        << "";
    QTest::newRow("modifying, Up on the up button: the group-name button goes too")
        << true << QStringList{"Boiler"} << "North" << QList<int>{Qt::Key_Up, Qt::Key_Up} << "top"
        << "";
}

void tst_Sites::rowKeys()
{
    QFETCH(bool, modifying);
    QFETCH(QStringList, clicks);
    QFETCH(QString, row);
    QFETCH(QList<int>, keys);
    QFETCH(QString, expect);
    QFETCH(QString, value);
    QVERIFY(enterSites(modifying));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    const int index = waitForRow(row);
    QVERIFY(index >= 0);
    // The current row is set by script, so the keys start on a known row: "Site 1" is index 2 at
    // the top level.
    menu().evaluate(
        QStringLiteral("navigationManager.deviceFrames.frameWithSite.siteList.currentIndex = %1")
            .arg(index));
    // The list is the item the keys are sent to.
    auto *list = m_frame->property("siteList").value<QQuickItem *>();
    // While the table is read again the frame is covered and takes no keys.
    QTRY_VERIFY_WITH_TIMEOUT(!m_frame->property("updating").toBool(), 8000);
    // Focus is forced on the list, because the click helpers may have left it elsewhere.
    list->forceActiveFocus();
    QVERIFY(list->hasActiveFocus());
    for (int key : std::as_const(keys))
        menu().keyClick(Qt::Key(key));
    // "copy" expects the editor with its "Copy from: ..." caption.
    if (expect == QLatin1String("copy")) {
        QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
        QVERIFY(menu().itemByText(value));
    } else if (expect == QLatin1String("question")) {
        // The question is answered No, so nothing is deleted; the final count checks this.
        QVERIFY(answer(value, false));
    } else if (expect == QLatin1String("path")) {
        QTRY_COMPARE_WITH_TIMEOUT(
            menu().evaluate("sitesManager.model.groupPath").toStringList().join("/"), value, 2000);
    } else if (expect == QLatin1String("top")) {
        // Up a level, the first row has the focus and the next key moves the cursor.
        QTRY_COMPARE_WITH_TIMEOUT(
            menu().evaluate("sitesManager.model.groupPath").toStringList().join("/"), value, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(list->hasActiveFocus(), 2000);
        // The first row of the level just entered holds the cursor. Down then moves it to 1, which
        // proves the keys go to the list.
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        menu().keyClick(Qt::Key_Down);
        QCOMPARE(list->property("currentIndex").toInt(), 1);
    } else if (expect == QLatin1String("write")) {
        QVERIFY(waitForLog({value}));
    } else {
        // The "column" rows: the frame's column after the keys, and no popup open.
        MenuDriver::settle(100);
        QCOMPARE(m_frame->property("column").toInt(), value.toInt());
        QVERIFY(!activePopup());
    }
    // While the sites frame is still shown with no popup, the keys must have somewhere to go.
    if (currentFrame() == QLatin1String("sitesFrame") && !activePopup())
        QVERIFY(keysHaveATarget());
    // Modifying mode left: the cursor is on the caption again.
    if (currentFrame() == QLatin1String("sitesFrame") && modifying) {
        // Modifying mode is left by setting the flag directly, and the column must then return to
        // 0.
        m_frame->setProperty("modifying", false);
        QCOMPARE(m_frame->property("column").toInt(), 0);
    }
    MenuDriver::settle(200);
    // "W 4032.*" covers the 403255 and 403260 writes. The "write" row's 400128 write does not
    // match it, so choosing a site stays allowed here.
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W 4032.*|W 400023 .*")), 0);
}

// The editor's group and subgroup rows, from the add button: a list of "Create" (or "Modify"),
// the names and "Clear", or the text editor at once when there are no names. Nothing is
// written; Escape leaves without a write.
void tst_Sites::editorRows_data()
{
    // `entries` is the popup's list, `choice` the index chosen, `typed` the text entered in the
    // text editor, and `path` the editing item's path after all this.
    QTest::addColumn<QStringList>("clicks"); // in the sites list before the add button
    QTest::addColumn<QString>("presetGroup");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("entries"); // empty: the text editor opens
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("subGroupShown");
    // The fixture's two group names between "Create" and "Clear". With a group already set, the
    // first entry reads "Modify" instead, as in the "Clear the group" row entered through Boiler.
    const QStringList groups{"Create", "Boiler", "Pumps", "Clear"};
    QTest::newRow("a group from the list")
        << QStringList() << QString() << "groupRow" << groups << 2 << QString()
        << QStringList{"Pumps", "", "Site 2"} << true;
    QTest::newRow("Create: the text editor")
        << QStringList() << QString() << "groupRow" << groups << 0 << "Yard"
        << QStringList{"Yard", "", "Site 2"} << true;
    QTest::newRow("Clear the group") << QStringList{"Boiler"} << QString() << "groupRow"
                                     << QStringList{"Modify", "Boiler", "Pumps", "Clear"} << 3
                                     << QString() << QStringList{"", "", "Site 2"} << false;
    // With Boiler preset, its subgroup list holds only North.
    QTest::newRow("a subgroup of the chosen group")
        << QStringList() << "Boiler"
        << "subGroupRow" << QStringList{"Create", "North", "Clear"} << 1 << QString()
        << QStringList{"Boiler", "North", "Site 2"} << true;
    // Pumps has no subgroups, so the text editor opens at once: no entries, and choice -1.
    QTest::newRow("a group without subgroups: the text editor at once")
        << QStringList() << "Pumps"
        << "subGroupRow" << QStringList() << -1 << "East" << QStringList{"Pumps", "East", "Site 2"}
        << true;
    // The name row always opens the text editor. "Well" typed at the top gives {"", "", "Well"},
    // and with no group the subgroup row stays hidden.
    QTest::newRow("the name") << QStringList() << QString() << "nameRow" << QStringList() << -1
                              << "Well" << QStringList{"", "", "Well"} << false;
}

void tst_Sites::editorRows()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, presetGroup);
    QFETCH(QString, row);
    QFETCH(QStringList, entries);
    QFETCH(int, choice);
    QFETCH(QString, typed);
    QFETCH(QStringList, path);
    QFETCH(bool, subGroupShown);
    QVERIFY(enterSites(true));
    // The list's groups are entered first, so the add starts from that group.
    QVERIFY(enterGroups(clicks));
    // "Add" waits while the frame updates after the clicks.
    QQuickItem *add = m_frame->property("addButton").value<QQuickItem *>();
    QVERIFY2(MenuDriver::waitFor([&] { return add->isVisible() && add->isEnabled(); }, 5000),
             "the Add button never became enabled");
    menu().click(add);
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    // The preset group is set before the row is clicked, so the subgroup list offered is that
    // group's.
    if (!presetGroup.isEmpty())
        menu().evaluate(
            QStringLiteral("deviceProps.editingSiteGroup.setValue('%1', true)").arg(presetGroup));
    MenuDriver::settle(100);
    // The row to open is named by its frame property: groupRow, subGroupRow or nameRow.
    menu().click(edit->property(row.toLatin1()).value<QQuickItem *>());
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() != nullptr; }, 3000));
    if (!entries.isEmpty()) {
        QCOMPARE(activePopup()->property("model").toStringList(), entries);
        // Picked by index without keys. The 200 ms after it lets a text editor opened by "Create"
        // appear.
        QMetaObject::invokeMethod(activePopup(), "chooseIndex", Q_ARG(QVariant, choice));
        MenuDriver::settle(200);
    }
    if (!typed.isEmpty()) {
        QVERIFY(MenuDriver::waitFor(
            [&] { return menu().object(QStringLiteral("textEditorField")) != nullptr; }, 3000));
        // The text goes into the field's text property, and Return commits it.
        menu().object(QStringLiteral("textEditorField"))->setProperty("text", typed);
        menu().keyClick(Qt::Key_Return);
    }
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.sitePath").toStringList(), path);
    // The subgroup row shows only with a group in the path: it is hidden after "Clear" and for a
    // site at the top level.
    QCOMPARE(edit->property("subGroupRow").value<QQuickItem *>()->isVisible(), subGroupShown);
    // Escape abandons the new site; the count after 300 ms proves nothing was written.
    menu().keyClick(Qt::Key_Escape);
    QVERIFY(waitForFrame(QStringLiteral("sitesFrame")));
    MenuDriver::settle(300);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W .*")), 0);
}

// From modifying mode: the delete button of a row, then Yes.
void tst_Sites::deleteRows_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QList<int>>("emptied");
    QTest::addColumn<bool>("wholeTable");
    // For a single site: its record is emptied, 403260 gets 0x8000 + slot in hex ("8003" for slot
    // 3), and 400023 gets aa550003.
    QTest::newRow("a site") << QStringList() << "Site 1"
                            << "Are you sure want to delete site \"Site 1\" ?"
                            << QStringList{recordWrite(3), "W 403260 8003", "W 400023 aa550003"}
                            << QList<int>{3} << false;
    QTest::newRow("a site in a subgroup")
        << QStringList{"Boiler", "North"} << "N2"
        << "Are you sure want to delete site \"N2\" ?"
        << QStringList{recordWrite(1), "W 403260 8001", "W 400023 aa550001"} << QList<int>{1}
        << false;
    // Boiler holds slots 0, 1 and 4 (N1, N2 and B1), so each register write comes three times and
    // the table goes out as a whole. The pattern "FW 0x80 .*" accepts any start.
    QTest::newRow("a group of three sites")
        << QStringList() << "Boiler"
        << "Are you sure want to delete group \"Boiler\"?\n\n(sites will be deleted: 3)"
        << QStringList{"FW 0x80 .*",        "W 403260 8000", "W 400023 aa550000", "W 403260 8001",
                       "W 400023 aa550001", "W 403260 8004", "W 400023 aa550004"}
        << QList<int>{0, 1, 4} << true;
    // A group of one site is deleted by a single record write, like a site.
    QTest::newRow("a group of one site")
        << QStringList() << "Pumps"
        << "Are you sure want to delete group \"Pumps\"?\n\n(sites will be deleted: 1)"
        << QStringList{recordWrite(2), "W 403260 8002", "W 400023 aa550002"} << QList<int>{2}
        << false;
}

void tst_Sites::deleteRows()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, row);
    QFETCH(QString, question);
    QFETCH(QStringList, written);
    QFETCH(QList<int>, emptied);
    QFETCH(bool, wholeTable);
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    // The path before the delete, kept to compare with afterwards.
    const QStringList groupPath = menu().evaluate("sitesManager.model.groupPath").toStringList();
    QVERIFY(clickInRow(row, "deleteButton"));
    QVERIFY(answer(question, true));
    // After Yes the focus returns to the list.
    QTRY_VERIFY_WITH_TIMEOUT(m_frame->property("siteList").value<QQuickItem *>()->hasActiveFocus(),
                             2000);
    QVERIFY(waitForLog(written));
    QVERIFY(waitForTable());
    // Emptied slots read three empty names, and every other fixture site keeps its names.
    for (int slot : std::as_const(emptied))
        QCOMPARE(namesOf(instrument, slot), (QStringList{"", "", ""}));
    for (const Site &site : fixture) {
        if (!emptied.contains(site.slot))
            QCOMPARE(namesOf(instrument, site.slot),
                     (QStringList{site.group, site.subGroup, site.name}));
    }
    // One record, or the table as a whole: every record but the emptied ones is written too.
    QCOMPARE(countOf(log(), QStringLiteral("FW 0x80 .*")) > emptied.size(), wholeTable);
    // One of each register write per emptied slot: three for Boiler, one for a site.
    QCOMPARE(countOf(log(), QStringLiteral("W 403260 .*")), emptied.size());
    QCOMPARE(countOf(log(), QStringLiteral("W 400023 .*")), emptied.size());
    // The list stays in its group while that group has sites left.
    if (rowOf(QStringLiteral("N1")) >= 0)
        QCOMPARE(menu().evaluate("sitesManager.model.groupPath").toStringList(), groupPath);
}

void tst_Sites::deleteRefused_data()
{
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("message");
    // N1 in slot 0 is the current site after init. Its group Boiler and subgroup North contain it,
    // so deleting either is refused as well.
    const QString measuring = "To delete site \"N1\" you should stop measuring before";
    const QString scheduled = "To delete site \"N1\" you should stop scheduler before";
    QTest::newRow("current site, measuring")
        << true << QStringList{"Boiler", "North"} << "N1" << measuring;
    QTest::newRow("its group, measuring") << true << QStringList() << "Boiler" << measuring;
    QTest::newRow("its subgroup, schedule running")
        << false << QStringList{"Boiler"} << "North" << scheduled;
    QTest::newRow("current site, schedule running")
        << false << QStringList{"Boiler", "North"} << "N1" << scheduled;
}

void tst_Sites::deleteRefused()
{
    QFETCH(bool, measuring);
    QFETCH(QStringList, clicks);
    QFETCH(QString, row);
    QFETCH(QString, message);
    TavrinInstrument &instrument = menu().instrument();
    // `measuring` chooses the cause of the refusal: measuring on, or register 300753 set to 1 so
    // that the schedule reads as running.
    if (measuring)
        instrument.setMeasuring(true);
    else
        instrument.setRegisters(300753, ModbusBytes::fromUInt16(1));
    // The menu must have seen the state before the delete button is pressed.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return eval(measuring ? "deviceProps.measuring"
                                  : "deviceModbus.scheduleState.value === 1");
        },
        5000));
    QVERIFY(enterSites(true));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    // Cleared after entering, so the log holds only the refused attempt.
    instrument.clearRequests();
    QVERIFY(clickInRow(row, "deleteButton"));
    QVERIFY(MenuDriver::waitFor([&] { return menu().itemByText(message) != nullptr; }, 3000));
    // Return closes the message.
    menu().keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    // The keys act on the list again.
    QTRY_VERIFY_WITH_TIMEOUT(m_frame->property("siteList").value<QQuickItem *>()->hasActiveFocus(),
                             2000);
    // Time for any late write to appear before the count.
    MenuDriver::settle(500);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W 4032.*|W 400023 .*")), 0);
}

void tst_Sites::renameGroup_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<Site>>("after");
    QTest::addColumn<QStringList>("groupPath");
    // Every site of Boiler follows the rename, including the subgroup's N1 and N2, and the list
    // stays in the group under its new name.
    QTest::newRow("a group") << QStringList{"Boiler"} << "Plant" << QString()
                             << QList<Site>{{0, "Plant", "North", "N1"},
                                            {1, "Plant", "North", "N2"},
                                            {2, "Pumps", "", "P1"},
                                            {3, "", "", "Site 1"},
                                            {4, "Plant", "", "B1"}}
                             << QStringList{"Plant"};
    QTest::newRow("a subgroup") << QStringList{"Boiler", "North"} << "South" << QString()
                                << QList<Site>{{0, "Boiler", "South", "N1"},
                                               {1, "Boiler", "South", "N2"},
                                               {2, "Pumps", "", "P1"},
                                               {3, "", "", "Site 1"},
                                               {4, "Boiler", "", "B1"}}
                                << QStringList{"Boiler", "South"};
    // An empty name deletes the group, after a question worded differently from the delete
    // button's. Boiler's three slots end up empty, and the list returns to the top level.
    QTest::newRow("to an empty name: the names go")
        << QStringList{"Boiler"} << QString()
        << "Are you sure want to delete group \"Boiler\"?\n\n(3 sites will be deleted)"
        << QList<Site>{{2, "Pumps", "", "P1"}, {3, "", "", "Site 1"}} << QStringList();
    // Renaming Pumps to Pumps writes nothing and leaves the fixture as it was.
    QTest::newRow("unchanged: nothing")
        << QStringList{"Pumps"} << "Pumps" << QString() << fixture << QStringList{"Pumps"};
}

void tst_Sites::renameGroup()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, newName);
    QFETCH(QString, question);
    QFETCH(QList<Site>, after);
    QFETCH(QStringList, groupPath);
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    QVERIFY(enterGroups(clicks));
    instrument.clearRequests();
    // The button above the list carries the entered group's name.
    auto *button = m_frame->property("groupNameButton").value<QQuickItem *>();
    QVERIFY(button);
    // The frame enters the clicked group once its list follows the click.
    QVERIFY2(MenuDriver::waitFor(
                 [&] {
                     // The caption must already be the last group clicked, since the frame enters
                     // that group only once its list has followed the click.
                     return button->isVisible() &&
                            button->property("caption").toString() == clicks.last();
                 },
                 5000),
             qPrintable(button->property("caption").toString()));
    menu().click(button);
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() != nullptr; }, 3000));
    QObject *field = menu().object(QStringLiteral("textEditorField"));
    QVERIFY(field);
    // The text editor opens holding the current name.
    QCOMPARE(field->property("text").toString(), clicks.last());
    field->setProperty("text", newName);
    menu().keyClick(Qt::Key_Return);
    if (!question.isEmpty())
        QVERIFY(answer(question, true));
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    MenuDriver::settle(300);
    QVERIFY(waitForTable());
    QList<Site> expected = after;
    // Every slot is checked, and a slot absent from `after` must read three empty names.
    for (int slot = 0; slot < SiteRecords::Count; ++slot) {
        auto it = std::find_if(expected.cbegin(), expected.cend(),
                               [slot](const Site &s) { return s.slot == slot; });
        const QStringList names = it == expected.cend()
                                      ? QStringList{"", "", ""}
                                      : QStringList{it->group, it->subGroup, it->name};
        QCOMPARE(namesOf(instrument, slot), names);
    }
    // Names only: no settings cleared, no archive erased.
    QCOMPARE(countOf(log(), QStringLiteral("W 403260 .*|W 400023 .*")), 0);
    // Only the unchanged row asserts that no file write happened at all.
    if (after == fixture)
        QCOMPARE(countOf(log(), QStringLiteral("FW .*")), 0);
    // The list stays in the renamed group under its new path, or returns to the top level when the
    // group is gone.
    QCOMPARE(menu().evaluate("sitesManager.model.groupPath").toStringList(), groupPath);
}

void tst_Sites::addAvailability_data()
{
    QTest::addColumn<int>("sites");
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    // The add button is visible in selection mode only while the table is empty, so a first site
    // can still be added. In modifying mode it is always visible, and it is disabled once all 20
    // slots hold sites.
    QTest::newRow("empty table, selecting") << 0 << false << true << true;
    QTest::newRow("some sites, selecting") << 5 << false << false << true;
    QTest::newRow("some sites, modifying") << 5 << true << true << true;
    QTest::newRow("full table, modifying") << 20 << true << true << false;
}

void tst_Sites::addAvailability()
{
    QFETCH(int, sites);
    QFETCH(bool, modifying);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    TavrinInstrument &instrument = menu().instrument();
    // The first min(sites, 5) fixture sites, then S5 onward up to slot sites - 1. So 0 gives an
    // empty table, 5 gives the fixture and 20 a full table.
    QList<Site> table = fixture.mid(0, qMin(sites, int(fixture.size())));
    for (int slot = 5; slot < sites; ++slot)
        table.append({slot, "", "", QStringLiteral("S%1").arg(slot)});
    putSites(instrument, table);
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    QVERIFY(waitForTable());
    QVERIFY(enterSites(modifying));
    auto *add = m_frame->property("addButton").value<QQuickItem *>();
    QCOMPARE(add->isVisible(), visible);
    QCOMPARE(add->isEnabled(), enabled);
    // Insert is tried only where the button itself can act.
    if (visible && enabled) {
        // Insert does what the button does.
        menu().keyClick(Qt::Key_Insert);
        QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    }
}

// Another client commits a new table: the frame is covered while it is read, then shows it. The
// modify button, focused, is disabled meanwhile: the list takes the keys.
void tst_Sites::otherClientChangesTable()
{
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(false));
    QVERIFY(!menu().itemByText(QStringLiteral("Updating sites list...")));
    auto *list = m_frame->property("siteList").value<QQuickItem *>();
    auto *modify = m_frame->property("modifyButton").value<QQuickItem *>();
    // From row 0, Up moves the focus from the list to the modify button above it.
    menu().evaluate("navigationManager.deviceFrames.frameWithSite.siteList.currentIndex = 0");
    list->forceActiveFocus();
    menu().keyClick(Qt::Key_Up);
    QVERIFY(modify->hasActiveFocus());
    QList<Site> table = fixture;
    // Well in slot 6 is a new row that the wait below looks for.
    table.append({6, "", "", "Well"});
    putSites(instrument, table);
    // Each answer takes 400 ms, so the covering text stays up long enough to be seen.
    instrument.setDelay(400);
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu().itemByText(QStringLiteral("Updating sites list...")) != nullptr; },
        5000));
    // While the frame is covered, the modify button is disabled and the focus it held has moved to
    // the list.
    QVERIFY(!modify->isEnabled());
    QVERIFY(list->hasActiveFocus());
    QVERIFY(MenuDriver::waitFor([&] { return rowOf(QStringLiteral("Well")) >= 0; }, 10000));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu().itemByText(QStringLiteral("Updating sites list...")) == nullptr; },
        5000));
    // With the delay gone, Down from row 0 to 1 shows that the list still takes keys after the
    // cover lifts.
    instrument.setDelay(0);
    menu().keyClick(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
}

// The table fills while a new site's editor is open: "Ok" can no longer place it.
void tst_Sites::okAfterTheTableFilled()
{
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    menu().click(m_frame->property("addButton").value<QQuickItem *>());
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    auto *ok = edit->property("okRow").value<QQuickItem *>();
    // Clickable while a free slot (5) exists.
    QVERIFY(ok->property("clickable").toBool());

    QList<Site> table = fixture;
    // Slots 5 to 19 filled, so no slot is left for the open editor's site.
    for (int slot = 5; slot < SiteRecords::Count; ++slot)
        table.append({slot, "", "", QStringLiteral("S%1").arg(slot)});
    putSites(instrument, table);
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    QVERIFY(waitForTable());
    QVERIFY(!ok->property("clickable").toBool());
    instrument.clearRequests();
    // Both the click and a direct call of the frame's ok method must write nothing. This checks
    // the method itself as well as the row's clickable state.
    menu().click(ok);
    QMetaObject::invokeMethod(edit, "ok");
    MenuDriver::settle(500);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W 400023 .*")), 0);
}

void tst_Sites::refusedRecordWriteErasesNothing()
{
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    QVERIFY(clickInRow(QStringLiteral("Site 1"), "copyButton"));
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    // Set only after the editor has opened, so the reads made on the way there are answered. From
    // here the sites file answers with SlaveDeviceFailure.
    instrument.setFileException(SiteRecords::File, DorrikBus::SlaveDeviceFailure);
    instrument.clearRequests();
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    menu().click(edit->property("okRow").value<QQuickItem *>());
    // The record write to slot 5 is still sent. After its refusal, neither the 400023 write nor
    // the 403255 copy write may follow.
    QVERIFY(waitForLog({recordWrite(5)}));
    MenuDriver::settle(800);
    QCOMPARE(countOf(log(), QStringLiteral("W 400023 .*|W 403255 .*")), 0);
    // Cleared here as well as in init, which also covers the next case.
    instrument.clearExceptions();
}

// Yes to a delete whose record or table write the instrument refuses, or does not answer: the
// operator is told, no settings are reset, no archive is erased, and the list shows the sites.
void tst_Sites::deleteNotTaken_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("write");
    const QString site = "Are you sure want to delete site \"Site 1\" ?";
    QTest::newRow("a site, record refused") << QStringList() << "Site 1" << site << recordWrite(3);
    QTest::newRow("a group of one site, record refused")
        << QStringList() << "Pumps"
        << "Are you sure want to delete group \"Pumps\"?\n\n(sites will be deleted: 1)"
        << recordWrite(2);
    // Boiler's three-site delete writes the table from offset 0, which the pattern "FW 0x80 0 .*"
    // matches.
    QTest::newRow("a group of three sites, table refused")
        << QStringList() << "Boiler"
        << "Are you sure want to delete group \"Boiler\"?\n\n(sites will be deleted: 3)"
        << "FW 0x80 0 .*";
}

void tst_Sites::deleteNotTaken()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, row);
    QFETCH(QString, question);
    QFETCH(QString, write);
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    for (const QString &caption : std::as_const(clicks))
        QVERIFY2(clickRow(caption), qPrintable(caption));
    QVERIFY(clickInRow(row, "deleteButton"));
    QVERIFY(MenuDriver::waitFor([&] { return menu().itemByText(question) != nullptr; }, 10000));
    // Cleared while the question is up, so the log starts with the answer.
    instrument.clearRequests();
    // The write only; what the menu reads meanwhile and afterwards is answered.
    instrument.setFileWriteException(SiteRecords::File, DorrikBus::SlaveDeviceFailure, 1);
    QVERIFY(answer(question, true));
    QVERIFY(waitForLog({write}));
    // The message names the row's caption, for example "Pumps".
    const QString told = QStringLiteral("The device did not take the deletion of \"%1\": no "
                                        "settings were reset and no archive was erased")
                             .arg(row);
    QVERIFY(MenuDriver::waitFor([&] { return menu().itemByText(told) != nullptr; }, 15000));
    menu().keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    // After the refused write, the menu's table agrees with the instrument again.
    QVERIFY(waitForTable());
    MenuDriver::settle(300);
    QCOMPARE(countOf(log(), QStringLiteral("W 403260 .*|W 400023 .*")), 0);
    // Every fixture name is intact in the instrument.
    for (const Site &site : fixture)
        QCOMPARE(namesOf(instrument, site.slot),
                 (QStringList{site.group, site.subGroup, site.name}));
    // The row the operator tried to delete is still listed.
    QVERIFY(rowOf(row) >= 0);
}

// Another client changes the table while the delete question is open, and the menu reads it:
// Yes touches nothing and says why.
void tst_Sites::tableChangedUnderTheQuestion_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QList<Site>>("table");
    // Slot 3 now holds Well and a Site 1 sits in slot 6: the same caption, but in another slot.
    QTest::newRow("the site moved, another in its slot")
        << "Site 1"
        << "Are you sure want to delete site \"Site 1\" ?"
        << QList<Site>{fixture.at(0),       fixture.at(1), fixture.at(2),
                       {3, "", "", "Well"}, fixture.at(4), {6, "", "", "Site 1"}};
    // B2 in slot 7 makes Boiler four sites, not the three the question counted.
    QTest::newRow("a site added to the group")
        << "Boiler"
        << "Are you sure want to delete group \"Boiler\"?\n\n(sites will be deleted: 3)"
        << fixture + QList<Site>{{7, "Boiler", "", "B2"}};
    // N2 renamed N9: the same count of sites, but other names.
    QTest::newRow("a site of the group renamed")
        << "Boiler"
        << "Are you sure want to delete group \"Boiler\"?\n\n(sites will be deleted: 3)"
        << QList<Site>{fixture.at(0),
                       {1, "Boiler", "North", "N9"},
                       fixture.at(2),
                       fixture.at(3),
                       fixture.at(4)};
}

void tst_Sites::tableChangedUnderTheQuestion()
{
    QFETCH(QString, row);
    QFETCH(QString, question);
    QFETCH(QList<Site>, table);
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    QVERIFY(clickInRow(row, "deleteButton"));
    QVERIFY(MenuDriver::waitFor([&] { return menu().itemByText(question) != nullptr; }, 10000));
    // The table changes while the question stays open, and the menu has read it before Yes is
    // given.
    putSites(instrument, table);
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    QVERIFY(waitForTable());
    instrument.clearRequests();
    QVERIFY(answer(question, true));
    const QString told =
        QStringLiteral("The sites list changed while the question was open: nothing was deleted");
    QVERIFY(MenuDriver::waitFor([&] { return menu().itemByText(told) != nullptr; }, 5000));
    menu().keyClick(Qt::Key_Return);
    // After 500 ms none of the delete writes may have happened.
    MenuDriver::settle(500);
    QCOMPARE(countOf(log(), QStringLiteral("FW .*|W 403260 .*|W 400023 .*")), 0);
}

// A record answered after 300 ms, the operator already on to the next site: the answer goes to
// the slot written. A new site's slot is taken from the write on: the next "Add" goes elsewhere.
void tst_Sites::slowAnswerGoesToItsSlot_data()
{
    QTest::addColumn<bool>("newSite");
    QTest::newRow("an edit, the next site opened meanwhile") << false;
    QTest::newRow("a new site, then another added") << true;
}

void tst_Sites::slowAnswerGoesToItsSlot()
{
    QFETCH(bool, newSite);
    TavrinInstrument &instrument = menu().instrument();
    QVERIFY(enterSites(true));
    // The editor frame object exists before it is shown. Its okRow is taken once and clicked in
    // both editor openings below.
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    auto *ok = edit->property("okRow").value<QQuickItem *>();
    if (newSite)
        menu().click(m_frame->property("addButton").value<QQuickItem *>());
    else
        QVERIFY(clickRow(QStringLiteral("Site 1")));
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    // The editing item's own read must be over, so the name set next is not overwritten.
    QTRY_VERIFY_WITH_TIMEOUT(!eval("deviceModbus.editingSiteItem.executing"), 3000);
    menu().evaluate("deviceProps.editingSiteName.setValue('Yard', true)");
    instrument.clearRequests();
    // From here every answer comes 300 ms late.
    instrument.setDelay(300);
    menu().click(ok);
    QVERIFY(waitForFrame(QStringLiteral("sitesFrame")));
    // Ok has sent the write, and the frame has gone back before its answer came.
    QVERIFY(waitForLog({recordWrite(newSite ? 5 : 3)}, 3000));
    // Before the answer: the next site.
    if (newSite) {
        // The second Add comes while slot 5's write is still unanswered, so it must take slot 6.
        menu().click(m_frame->property("addButton").value<QQuickItem *>());
        QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
        menu().evaluate("deviceProps.editingSiteName.setValue('Gate', true)");
        menu().click(ok);
        QVERIFY(waitForFrame(QStringLiteral("sitesFrame")));
    } else {
        // The edit row instead opens P1 in slot 2 while slot 3's answer is outstanding.
        QVERIFY(clickRow(QStringLiteral("Pumps")));
        QVERIFY(clickRow(QStringLiteral("P1")));
        QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    }
    // The slot and name of the second site: 6 and "Gate" for a new site, 2 and "P1" for the edit.
    const int second = newSite ? 6 : 2;
    const QString secondName = newSite ? QStringLiteral("Gate") : QStringLiteral("P1");
    // The late answer lands as "Yard" in the slot that was written, 5 or 3, not in the slot opened
    // next.
    QTRY_COMPARE_WITH_TIMEOUT(
        menu()
            .evaluate("sitesManager.model.getSiteName(" + QString::number(newSite ? 5 : 3) + ")")
            .toString(),
        QStringLiteral("Yard"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        menu()
            .evaluate("sitesManager.model.getSiteName(" + QString::number(second) + ")")
            .toString(),
        secondName, 10000);
    // The instrument's side of the second site, checked as well as the menu's.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(instrument, second).at(2), secondName, 10000);
    instrument.setDelay(0);
    QCOMPARE(namesOf(instrument, newSite ? 5 : 3).at(2), QStringLiteral("Yard"));
    // A new site's archive is emptied in its own slot only.
    if (newSite)
        QVERIFY(waitForLog({"W 400023 aa550005", "W 400023 aa550006"}));
    MenuDriver::settle(300);
    // Two archive writes for two new sites, and none for an edit.
    QCOMPARE(countOf(log(), QStringLiteral("W 400023 .*")), newSite ? 2 : 0);
    // The edit row ends inside P1's editor; Escape leaves it without a write.
    if (currentFrame() == QLatin1String("editSiteFrame"))
        menu().keyClick(Qt::Key_Escape);
}

// A copy of a site whose name fills its 40-byte field: the number takes the place of the last
// letter, so that the record holds the name the list shows.
void tst_Sites::fullNameCopied()
{
    TavrinInstrument &instrument = menu().instrument();
    // 20 copies of U+0416, each two bytes in UTF-8, make 40 bytes: the whole field.
    const QString full(20, QChar(0x0416));
    // The copy's expected name: 19 letters (38 bytes) plus " 2" (2 bytes) is 40 bytes and still
    // fits. " 2" appended to the full name would need 42.
    const QString copy = QString(19, QChar(0x0416)) + QStringLiteral(" 2");
    // The long name goes in slot 6, so the copy lands in the free slot 5.
    putSites(instrument, fixture + QList<Site>{{6, "", "", full}});
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
    QVERIFY(waitForTable());
    QVERIFY(enterSites(true));
    QVERIFY(clickInRow(full, "copyButton"));
    QVERIFY(waitForFrame(QStringLiteral("editSiteFrame")));
    QCOMPARE(menu().evaluate("deviceModbus.editingSiteItem.siteName").toString(), copy);
    instrument.clearRequests();
    QObject *edit = menu().object(QStringLiteral("editSiteFrame"));
    menu().click(edit->property("okRow").value<QQuickItem *>());
    // "00060005": copied from slot 6 into slot 5.
    QVERIFY(waitForLog({recordWrite(5), "W 403255 00060005"}));
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(instrument, 5), (QStringList{"", "", copy}), 3000);
    QVERIFY(waitForTable());
    QVERIFY(rowOf(copy) >= 0);
}

// Select, add, a name typed on the on-screen keypad, Ok: the instrument's front panel alone, on
// its screen size.
void tst_Sites::wholeFlowByPanelKeys()
{
    // The override lasts only over construction and start. It is set back to -1 before the
    // verdict, so a failed start does not leave it set for later cases.
    MenuContext::overrideEmbedded(1);
    // A second driver with its own simulated instrument on a 640x480 screen. The shared driver is
    // untouched.
    MenuDriver panel(QSize(640, 480));
    putSites(panel.instrument(), fixture);
    const bool started = panel.start();
    MenuContext::overrideEmbedded(-1);
    QVERIFY2(started, qPrintable(panel.error()));
    // Names are typed on the on-screen keypad.
    panel.context()->setUseTextScreenKeypad(true);
    panel.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(panel.window()));
    QObject *navigation = panel.object(QStringLiteral("navigationManager"));
    // Looks through this driver's navigation manager, not the shared one's that currentFrame uses.
    auto frameName = [&] {
        auto *frame = navigation->property("currentFrame").value<QObject *>();
        return frame ? frame->objectName() : QString();
    };
    // Each key goes through PanelKeys, and the case fails if a press is not delivered.
    auto press = [&](Qt::Key key) { QVERIFY(PanelKeys::press(panel, key)); };
    QObject *sites = panel.object(QStringLiteral("sitesFrame"));
    // All five fixture sites must be read before any key is pressed.
    QVERIFY(MenuDriver::waitFor(
        [&] { return panel.evaluate("sitesManager.model.sitesCount").toInt() == 5; }, 8000));

    // Select "Site 1" (slot 3): the measurement frame's first row leads to the list, whose rows
    // are Boiler, Pumps, Site 1.
    panel.evaluate(QStringLiteral("navigationManager.gotoFrame("
                                  "navigationManager.deviceFrames.frameWithSite.prevFrame, true)"));
    // The frame before the sites frame is the measurement frame, whose first row leads into the
    // list.
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "measurementParametersFrame"; }, 3000));
    press(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "sitesFrame"; }, 3000));
    QVERIFY(MenuDriver::waitFor([&] { return !sites->property("updating").toBool(); }, 5000));
    // The list's rows at the top are Boiler, Pumps and Site 1, so two Downs from row 0 reach Site
    // 1, and Return chooses slot 3.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor(
        [&] { return inOrder(described(panel.requests()), {"W 400128 0003"}); }, 5000));
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "measurementParametersFrame"; }, 3000));

    // Back in, up to the modify button above the list, then the add button to its left.
    press(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "sitesFrame"; }, 3000));
    QVERIFY(MenuDriver::waitFor([&] { return !sites->property("updating").toBool(); }, 5000));
    // The list keeps the chosen row: Up to the first row, once more to the button.
    auto *modify = sites->property("modifyButton").value<QQuickItem *>();
    // At most four Ups. From the chosen row, index 2, three reach the button, and the loop stops
    // as soon as the button holds the focus.
    for (int i = 0; i < 4 && !modify->hasActiveFocus(); ++i)
        press(Qt::Key_Up);
    QVERIFY(modify->hasActiveFocus());
    press(Qt::Key_Return);
    QVERIFY(sites->property("modifying").toBool());
    // Left from the modify button reaches the add button.
    press(Qt::Key_Left);
    QVERIFY(sites->property("addButton").value<QQuickItem *>()->hasActiveFocus());
    press(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "editSiteFrame"; }, 3000));

    // Rows: group, name, copy, Ok (no subgroup without a group). The name on the keypad.
    QObject *edit = panel.object(QStringLiteral("editSiteFrame"));
    // The editor opens with the focus on the group row.
    QVERIFY(edit->property("groupRow").value<QQuickItem *>()->hasActiveFocus());
    press(Qt::Key_Down);
    QVERIFY(edit->property("nameRow").value<QQuickItem *>()->hasActiveFocus());
    press(Qt::Key_Return);
    QObject *screens = panel.object(QStringLiteral("screenManager"));
    QVERIFY(
        MenuDriver::waitFor([&] { return screens->property("hasScreenKeypad").toBool(); }, 3000));
    QObject *field = panel.object(QStringLiteral("textEditorField"));
    QVERIFY(field);
    // Digit keys typed on the on-screen keypad, in that order, give "42".
    for (Qt::Key k : {Qt::Key_4, Qt::Key_2})
        press(k);
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("42"), 2000);
    press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(panel.evaluate("deviceModbus.editingSiteItem.siteName").toString(),
                              QStringLiteral("42"), 2000);
    QVERIFY(
        MenuDriver::waitFor([&] { return !screens->property("hasScreenKeypad").toBool(); }, 3000));
    // Nothing is written while the name is edited.
    QCOMPARE(countOf(described(panel.requests()), QStringLiteral("FW .*")), 0);
    // From the name row, two Downs pass the copy row and reach Ok.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QVERIFY(edit->property("okRow").value<QQuickItem *>()->hasActiveFocus());
    press(Qt::Key_Return);
    // inOrder requires the record write for slot 5 before the 400023 write with aa550005.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return inOrder(described(panel.requests()), {recordWrite(5), "W 400023 aa550005"});
        },
        5000));
    // The record holds "42" at the top level.
    QCOMPARE(recordOf(panel.instrument(), 5), encodeSiteRecord("", "", "42"));
    QVERIFY(MenuDriver::waitFor([&] { return frameName() == "sitesFrame"; }, 3000));
    // This driver's own unmapped check, since cleanup checks only the shared driver.
    QCOMPARE(panel.unmappedRequests(), QStringList());
}

QTEST_MAIN(tst_Sites)
#include "tst_sites.moc"
