// The instrument's menu tree against the simulated instrument: every frame reached by the keys a
// user has (arrows, Return, Escape), with its caption, on the desktop and on the instrument, where
// also by the panel's own keys alone (through its keypad, at its 640x480); the
// rows that depend on the instrument (heat channel, discrete output mode, failures, battery) and
// the registers each frame polls while it shows.
#include "fakedesktop.h"
#include "menucontext.h"
#include "menudriver.h"
#include "menutestcontext.h"
#include "modbusbytes.h"
#include "panelkeys.h"
#include "requestlog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace RequestLog;

// Address of the failure flags register. prepareInstrument writes flag bit 0 for the heat runs and
// no flag for the NoHeat run; failures() and withoutHeat() then observe each case through the
// menu.
const quint32 failuresRegister = 300751;
// Address of the discrete output's mode. The tests write 0 to 3 here, and by
// discreteOutputParameters_data 0 gives no parameters frame, 1 the logical, 2 the pulse and 3 the
// frequency frame.
const quint32 discreteOutputMode = 403101;

// The order is the grid's layout: focusMainButton takes index % 3 as the column and index / 3 as
// the row. So measurementButton (0) is top left, applicationsButton (3) bottom left and
// systemSettingsButton (5) bottom right.
const QStringList mainButtons{"measurementButton",  "dataLoggerButton",    "peripheryButton",
                              "applicationsButton", "documentationButton", "systemSettingsButton"};

// The instrument of these tests: generation 2 with the heat channel and one failure flag.
void prepareInstrument(TavrinInstrument &instrument, bool heat)
{
    // The generation follows the heat flag, 2 with the channel and 1 without; menu() waits until
    // the root's tvnGeneration equals exactly this value.
    instrument.setGeneration(heat ? 2 : 1);
    instrument.setHeatChannel(heat);
    // Only bit 0 is set, and only with heat. failures() expects the bit string ending in 1 with
    // only the first flag red, and withoutHeat() expects the failures row hidden, since no flag is
    // set there.
    instrument.setRegisters(failuresRegister, ModbusBytes::fromUInt16(heat ? 0x0001 : 0));
    // The schedule in interval mode: its entries are rows below the mode row.
    instrument.setRegisters(403561, ModbusBytes::fromUInt16(1));
}

// The row's texts as the operator reads them, from left to right; a text drawn in `marked`
// colour is bracketed.
QString shownText(QQuickItem *row, const QColor &marked)
{
    // The text items found anywhere below the row, gathered depth first and sorted by position
    // afterwards.
    QList<QQuickItem *> texts;
    // A std::function rather than a plain lambda, because the lambda calls itself and has to be
    // able to name its own type.
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            // An invisible child is skipped together with its whole subtree, because the continue
            // comes before the recursion.
            if (!child->isVisible())
                continue;
            // An item counts only when it has a non-empty text and a colour property, which drops
            // containers and images. A counted item is still searched for nested texts.
            if (!child->property("text").toString().isEmpty() && child->property("color").isValid())
                texts.append(child);
            collect(child);
        }
    };
    collect(row);
    // Positions are mapped into the row's own coordinates, so texts nested at different depths
    // compare on one axis. std::sort is not stable, so texts with equal x come out in no set
    // order.
    std::sort(texts.begin(), texts.end(), [&](QQuickItem *a, QQuickItem *b) {
        return a->mapToItem(row, QPointF()).x() < b->mapToItem(row, QPointF()).x();
    });
    // The parts are joined with no separator, so any spacing has to come from the texts
    // themselves; "dt0: " and "    Padd: " carry their own blanks.
    QString shown;
    for (QQuickItem *text : std::as_const(texts)) {
        const QString part = text->property("text").toString();
        // The colour must match exactly. For example, a "---" drawn in the not-read colour becomes
        // "[---]", while the caption "dt0: " next to it stays bare.
        shown += text->property("color").value<QColor>() == marked ? '[' + part + ']' : part;
    }
    return shown;
}

} // namespace

// One MenuDriver per Run is created on first use and kept for the whole run. The walked-frame sets
// fill up across test functions and data rows and are checked by the everyFrameWalked slots.
class tst_MenuTree : public QObject
{
    Q_OBJECT

private slots:
    // Starts the shared launcher that every test except documentOnDesktop relies on.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void walk_data();
    void walk();
    void discreteOutputParameters_data();
    void discreteOutputParameters();
    // QtTest runs the private slots in declaration order, so this check runs after walk and
    // discreteOutputParameters have filled m_walked.
    void everyFrameWalked();
    // Runs after walk's "panel keys" rows and discreteOutputParameters' panel rows. Those rows are
    // the only way the three output frames get into m_walkedByPanel.
    void everyFrameWalkedByPanelKeys();
    void framesPollOnlyWhileShown_data();
    void framesPollOnlyWhileShown();
    void withoutHeat();
    void mainFrameButtons_data();
    void mainFrameButtons();
    void guardedEdits_data();
    void guardedEdits();
    void editorAfterYes();
    void zeroOffsetInfo_data();
    void zeroOffsetInfo();
    void failures();
    void chargeLevel_data();
    void chargeLevel();
    void batteryTime_data();
    void batteryTime();
    void softwareIdentificator();
    void factoryResetNeedsConnection();
    void calculationError_data();
    void calculationError();
    void documentOpens();
    void shippedGuideOpens_data();
    void shippedGuideOpens();
    void documentOnDesktop_data();
    void documentOnDesktop();

private:
    // Each value indexes m_menus. Desktop is 800x600 with the heat channel, Embedded is 640x480
    // with the embedded override, and NoHeat is 800x600 without heat, started with the second
    // override.
    enum Run { Desktop, Embedded, NoHeat };
    // One menu per run for all cases: a start costs seconds.
    MenuDriver &menu(Run run);
    QString currentFrame(MenuDriver &menu) const;
    QString currentCaption(MenuDriver &menu) const;
    bool waitForFrame(MenuDriver &menu, const QString &frame) const;
    bool backToMain(MenuDriver &menu) const;
    bool focusMainButton(MenuDriver &menu, const QString &button) const;
    // From the main frame: the button, then the n-th clickable row of each frame (counted from
    // the first by Down), checking each frame reached; Escape back to the main frame.
    bool enter(MenuDriver &menu, const QString &button, const QList<int> &downs,
               const QStringList &frames, QString *failure = nullptr);
    // The QQuickItem entries of the frame's QML list property "rows", in list order.
    QList<QQuickItem *> rows(MenuDriver &menu, const QString &frame) const;
    QObject *activePopup(MenuDriver &menu) const;
    QObject *activeEditor(MenuDriver &menu) const;
    // A key by the desktop keyboard, or by the instrument's panel while m_panel.
    void press(MenuDriver &menu, Qt::Key key) const;
    // The first clickable row of the current frame.
    void toFirstRow(MenuDriver &menu) const;

    // The desktop's launcher for the whole run, one that opens whatever it is given: so that no
    // test reaches this machine's own desktop.
    std::unique_ptr<FakeDesktop> m_desktop;

    // One slot per Run value, filled lazily by menu() and emptied only by cleanupTestCase.
    std::unique_ptr<MenuDriver> m_menus[3];
    // Frames reached while m_panel is false. This includes the embedded run's rows, which is how
    // powerSavingOptionsFrame, offered only on the instrument, gets in.
    QSet<QString> m_walked;
    // Frames reached by the panel's keys only. everyFrameWalkedByPanelKeys requires exactly 32
    // names here.
    QSet<QString> m_walkedByPanel;
    // Chooses the key path in press() and toFirstRow(), and which walked set enter() fills; init()
    // resets it before each test.
    bool m_panel = false;
};

// Returns the cached driver, reactivating its window, or builds, starts and waits for a new one.
// Start-up failures only warn, so the test that asked fails later on its own checks.
MenuDriver &tst_MenuTree::menu(Run run)
{
    // A reference into the array, so the make_unique below fills the cached slot itself.
    std::unique_ptr<MenuDriver> &menu = m_menus[run];
    if (menu) {
        // Items have the active focus only in the focused window.
        menu->window()->requestActivate();
        // A window that stays inactive only produces a warning; key-driven checks after this would
        // then fail on focus.
        if (!QTest::qWaitForWindowActive(menu->window()))
            qWarning("the menu's window did not become active");
        return *menu;
    }
    // The overrides are set just around start() and put back to -1 afterwards. Only this driver's
    // start-up sees them, not the drivers created later.
    MenuContext::overrideEmbedded(run == Embedded ? 1 : 0);
    MenuContext::overrideZunfel(run == NoHeat ? 1 : 0);
    menu = std::make_unique<MenuDriver>(run == Embedded ? QSize(640, 480) : QSize(800, 600));
    // The registers are written before start(), so the menu's first reads already see the heat
    // flag, the failure flag and the schedule mode.
    prepareInstrument(menu->instrument(), run != NoHeat);
    const bool started = menu->start();
    MenuContext::overrideEmbedded(-1);
    MenuContext::overrideZunfel(-1);
    if (!started)
        qWarning("%s", qPrintable(menu->error()));
    const bool heat = run != NoHeat;
    MenuDriver *driver = menu.get();
    // Waits up to 5 s until the QML root reports the same generation and heat support that
    // prepareInstrument set. Heat-dependent rows are only meaningful after that.
    if (!MenuDriver::waitFor(
            [&] {
                return driver->root()->property("tvnGeneration").toInt() == (heat ? 2 : 1) &&
                       driver->root()->property("isHeatSupported").toBool() == heat;
            },
            5000))
        qWarning("the instrument's generation was not detected");
    return *menu;
}

void tst_MenuTree::initTestCase()
{
    // Opens mode: every file handed to it counts as opened, and documentOpens and
    // shippedGuideOpens compare against its opened() list.
    m_desktop = std::make_unique<FakeDesktop>(FakeDesktop::Opens);
    QVERIFY(m_desktop->isValid());
}

void tst_MenuTree::init()
{
    // Tests that never set m_panel then use the desktop keyboard, even after a panel-key data row.
    m_panel = false;
}

void tst_MenuTree::press(MenuDriver &menu, Qt::Key key) const
{
    // On the panel, a key without a panel mapping is not sent at all; it only raises a warning,
    // and the caller's next wait exposes the miss.
    if (!m_panel)
        menu.keyClick(key);
    else if (!PanelKeys::press(menu, key))
        qWarning("key %x is not on the panel", unsigned(key));
}

void tst_MenuTree::toFirstRow(MenuDriver &menu) const
{
    if (!m_panel) {
        // On the desktop keyboard PageUp jumps straight to the frame's first row.
        menu.keyClick(Qt::Key_PageUp);
        return;
    }
    // The panel has no page keys: Up until the focus stays.
    for (int i = 0; i < 20; ++i) {
        QObject *focus = menu.window()->activeFocusItem();
        press(menu, Qt::Key_Up);
        if (menu.window()->activeFocusItem() == focus)
            return;
    }
}

void tst_MenuTree::cleanupTestCase()
{
    // Destroys the drivers, and with them their windows and simulated instruments, before the test
    // object goes.
    for (auto &menu : m_menus)
        menu.reset();
}

// An empty string while the navigation manager or its currentFrame is missing, so a comparison
// with a frame name just fails.
QString tst_MenuTree::currentFrame(MenuDriver &menu) const
{
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *frame = navigation ? navigation->property("currentFrame").value<QObject *>() : nullptr;
    return frame ? frame->objectName() : QString();
}

// Same lookup as currentFrame, but reads the frame's caption property.
QString tst_MenuTree::currentCaption(MenuDriver &menu) const
{
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *frame = navigation ? navigation->property("currentFrame").value<QObject *>() : nullptr;
    return frame ? frame->property("caption").toString() : QString();
}

bool tst_MenuTree::waitForFrame(MenuDriver &menu, const QString &frame) const
{
    // Polls up to 2000 ms. The two extra arguments only give the awaited frame's name and, when
    // evaluated, the frame current at that moment.
    return MenuDriver::waitFor([&] { return currentFrame(menu) == frame; }, 2000,
                               QStringLiteral("the frame ") + frame,
                               [&] { return QStringLiteral("frame ") + currentFrame(menu); });
}

bool tst_MenuTree::backToMain(MenuDriver &menu) const
{
    // An open editor or popup would take Escape for itself, so both are closed before any
    // frame-level Escape is sent.
    QObject *editors = menu.object(QStringLiteral("editorsManager"));
    QMetaObject::invokeMethod(editors, "closeEditor");
    QMetaObject::invokeMethod(menu.object(QStringLiteral("screenManager")), "closeAllPopups");
    // At most 8 Escapes, one per level, stopping as soon as mainFrame is current. The deepest walk
    // is three frames below the main frame.
    for (int i = 0; i < 8 && currentFrame(menu) != QLatin1String("mainFrame"); ++i)
        press(menu, Qt::Key_Escape);
    return waitForFrame(menu, QStringLiteral("mainFrame"));
}

bool tst_MenuTree::focusMainButton(MenuDriver &menu, const QString &button) const
{
    // Grid position of the wanted button, read with the same % 3 and / 3 split as the focused
    // button's.
    const int target = mainButtons.indexOf(button);
    // Eight steps, each finding the focused button and sending one arrow. Column moves come first,
    // then row moves.
    for (int step = 0; step < 8; ++step) {
        // -1 while no grid button has the active focus.
        int at = -1;
        for (int i = 0; i < mainButtons.size(); ++i) {
            QQuickItem *item = menu.item(mainButtons[i]);
            if (item && item->hasActiveFocus())
                at = i;
        }
        // Focus off the grid sits on the connection button above or the exit button below. Down or
        // Up respectively brings it back onto the grid without using up a column move.
        if (at < 0) {
            QQuickItem *connection = menu.item(QStringLiteral("connectionButton"));
            if (connection && connection->hasActiveFocus())
                press(menu, Qt::Key_Down);
            else
                press(menu, Qt::Key_Up); // from the exit button
            continue;
        }
        if (at == target)
            return true;
        // For example, from peripheryButton (2: column 2, row 0) to applicationsButton (3: column
        // 0, row 1): Left, Left, then Down. That is three steps out of the eight allowed.
        if (at % 3 < target % 3)
            press(menu, Qt::Key_Right);
        else if (at % 3 > target % 3)
            press(menu, Qt::Key_Left);
        else
            press(menu, at / 3 < target / 3 ? Qt::Key_Down : Qt::Key_Up);
    }
    qWarning().noquote() << "eight arrows did not bring the focus to" << button;
    return false;
}

// Every call starts from the main frame, so data rows never depend on where an earlier test left
// the menu.
bool tst_MenuTree::enter(MenuDriver &menu, const QString &button, const QList<int> &downs,
                         const QStringList &frames, QString *failure)
{
    // Writes the reason only when the caller asked for one, and always returns false, so each
    // check is a single return.
    const auto fail = [&](const QString &text) {
        if (failure)
            *failure = text;
        return false;
    };
    if (!backToMain(menu))
        return fail(QStringLiteral("not back at the main frame but at ") + currentFrame(menu));
    if (!focusMainButton(menu, button))
        return fail(QStringLiteral("arrows do not reach ") + button);
    // Return on the focused button opens its frame, which is frames[0].
    press(menu, Qt::Key_Return);
    // At each level: wait for the expected frame, record it, then pick a row if downs has an entry
    // for that level. With downs {0} and two frames, level 0 opens row 0 and level 1 is only
    // awaited.
    for (int level = 0; level < frames.size(); ++level) {
        if (!waitForFrame(menu, frames[level]))
            return fail(
                QStringLiteral("expected %1, shown %2").arg(frames[level], currentFrame(menu)));
        (m_panel ? m_walkedByPanel : m_walked).insert(frames[level]);
        if (level < downs.size()) {
            toFirstRow(menu);
            // A negative count: the modify button above a list first (Up, Return), then back
            // down to the list's first row.
            if (downs[level] < 0) {
                press(menu, Qt::Key_Up);
                press(menu, Qt::Key_Return);
                press(menu, Qt::Key_Down);
            }
            // Zero Downs means the first row itself.
            for (int i = 0; i < downs[level]; ++i)
                press(menu, Qt::Key_Down);
            press(menu, Qt::Key_Return);
        }
    }
    return true;
}

QList<QQuickItem *> tst_MenuTree::rows(MenuDriver &menu, const QString &frame) const
{
    QList<QQuickItem *> items;
    QObject *frameObject = menu.object(frame);
    // A frame that cannot be found, or has no such property, gives an invalid reference with a
    // count of 0, so the result is empty.
    QQmlListReference list(frameObject, "rows");
    for (qsizetype i = 0; i < list.count(); ++i) {
        // List entries that are not items are dropped.
        if (auto *item = qobject_cast<QQuickItem *>(list.at(i)))
            items.append(item);
    }
    return items;
}

QObject *tst_MenuTree::activePopup(MenuDriver &menu) const
{
    QObject *screens = menu.object(QStringLiteral("screenManager"));
    // Null when the screen manager is missing or no popup is open.
    return screens ? screens->property("activePopup").value<QObject *>() : nullptr;
}

QObject *tst_MenuTree::activeEditor(MenuDriver &menu) const
{
    QObject *editors = menu.object(QStringLiteral("editorsManager"));
    // Null when the editors manager is missing or no editor is open.
    return editors ? editors->property("activeEditor").value<QObject *>() : nullptr;
}

void tst_MenuTree::walk_data()
{
    // Columns run parallel: frames[k] is reached at level k and must show captions[k], and
    // downs[k] picks the row that leads to frames[k + 1].
    QTest::addColumn<int>("run"); // 0 desktop, 1 instrument, 2 instrument by its panel keys
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("downs");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("captions");

    const QStringList measurement{"measurementParametersFrame"};
    const QStringList measurementCaption{"Measurement parameters"};
    // Runs 1 and 2 share the embedded menu and differ only in the keys, so every instrument path
    // is walked both ways.
    for (const int run : {0, 1, 2}) {
        const bool embedded = run > 0;
        const auto row = [&](const char *name) {
            // The prefix keeps row names unique across the three runs, which QtTest needs to tell
            // the rows apart.
            static const char *const prefixes[] = {"desktop: ", "embedded: ", "panel keys: "};
            // Returns a pointer to the new row so the callers can write *row(...) << followed by
            // the column values.
            return &QTest::newRow(
                qPrintable(QString::fromLatin1(prefixes[run]) + QLatin1String(name)));
        };
        *row("measurement") << run << "measurementButton" << QList<int>{} << measurement
                            << measurementCaption;
        *row("site selection") << run << "measurementButton" << QList<int>{0}
                               << measurement + QStringList{"sitesFrame"}
                               << measurementCaption + QStringList{"Site selection"};
        *row("site editing") << run << "measurementButton" << QList<int>{0, -1}
                             << measurement + QStringList{"sitesFrame", "editSiteFrame"}
                             << measurementCaption + QStringList{"Sites editing", "Site editing"};
        // These open rows 1 to 6 of the measurement frame, hence i + 1 below; row 0 is the site
        // selection.
        const QList<QPair<const char *, const char *>> subFrames{
            {"pipeParametersFrame", "Pipe parameters"},
            {"fluidParametersFrame", "Fluid parameters"},
            {"measuringSystemParametersFrame", "Measuring system parameters"},
            {"resultsProcessingFrame", "Results processing"},
            {"additionalParametersFrame", "Additional parameters"},
            {"heatCalcParametersFrame", "Heat calculation parameters"}};
        for (int i = 0; i < subFrames.size(); ++i)
            *row(subFrames[i].first) << run << "measurementButton" << QList<int>{i + 1}
                                     << measurement + QStringList{subFrames[i].first}
                                     << measurementCaption + QStringList{subFrames[i].second};
        // Rows 0 to 2 of the additional parameters frame, itself row 5 of the measurement frame.
        const QList<QPair<const char *, const char *>> calibrations{
            {"calibratingZeroFlowOffsetFrame", "Calibrating zero flow offset"},
            {"settingZeroFlowPointFrame", "Setting a zero flow point"},
            {"additionalDelayAdjustmentFrame", "Additional delay adjustment"}};
        for (int i = 0; i < calibrations.size(); ++i)
            *row(calibrations[i].first)
                << run << "measurementButton" << QList<int>{5, i}
                << measurement + QStringList{"additionalParametersFrame", calibrations[i].first}
                << measurementCaption +
                       QStringList{"Additional parameters", calibrations[i].second};
        // RTD1 and RTD2 lead to the same temperatureParamsFrame by rows 3 and 4, and only the
        // caption tells them apart.
        const QStringList heat = measurement + QStringList{"heatCalcParametersFrame"};
        const QStringList heatCaption =
            measurementCaption + QStringList{"Heat calculation parameters"};
        *row("pressure") << run << "measurementButton" << QList<int>{6, 2}
                         << heat + QStringList{"pressureParamsFrame"}
                         << heatCaption + QStringList{"Pressure sensor"};
        *row("RTD1") << run << "measurementButton" << QList<int>{6, 3}
                     << heat + QStringList{"temperatureParamsFrame"}
                     << heatCaption + QStringList{"RTD1 (supply pipe)"};
        *row("RTD2") << run << "measurementButton" << QList<int>{6, 4}
                     << heat + QStringList{"temperatureParamsFrame"}
                     << heatCaption + QStringList{"RTD2 (return pipe)"};

        *row("data logger") << run << "dataLoggerButton" << QList<int>{}
                            << QStringList{"dataLoggerFrame"} << QStringList{"Data logger setup"};
        *row("RS-485") << run << "peripheryButton" << QList<int>{0}
                       << QStringList{"peripherySettingsFrame", "rs485SettingsFrame"}
                       << QStringList{"Periphery settings", "RS-485 settings"};
        *row("discrete output") << run << "peripheryButton" << QList<int>{1}
                                << QStringList{"peripherySettingsFrame", "discreteOutputSettings"}
                                << QStringList{"Periphery settings", "Discrete output settings"};
        *row("interval entry") << run << "applicationsButton" << QList<int>{0, 1}
                               << QStringList{"applicationsFrame", "scheduleSettingsFrame",
                                              "intervalScheduleSettings"}
                               << QStringList{"Applications", "Schedule", "Interval 1"};
        // Only on the desktop, which is why everyFrameWalkedByPanelKeys lets exportImportFrame go
        // unwalked.
        if (!embedded)
            *row("configuration") << run << "applicationsButton" << QList<int>{1}
                                  << QStringList{"applicationsFrame", "exportImportFrame"}
                                  << QStringList{"Applications", "Saving/loading configuration"};
        *row("documentation") << run << "documentationButton" << QList<int>{}
                              << QStringList{"documentationFrame"} << QStringList{"Documentation"};

        // The display-off row comes first on the instrument only.
        const int first = embedded ? 1 : 0;
        // The system settings rows are offset by first so that each path lands on the same row in
        // both runs.
        const QStringList system{"systemSettingsFrame"};
        const QStringList systemCaption{"System settings"};
        *row("units") << run << "systemSettingsButton" << QList<int>{first + 2}
                      << system + QStringList{"dimensionsFrame"}
                      << systemCaption + QStringList{"Units"};
        *row("modules") << run << "systemSettingsButton" << QList<int>{first + 3, 0}
                        << system + QStringList{"deviceStatusFrame", "deviceModulesFrame"}
                        << systemCaption + QStringList{"Device status", "Modules"};
        *row("failures") << run << "systemSettingsButton" << QList<int>{first + 3, 1}
                         << system + QStringList{"deviceStatusFrame", "failuresFrame"}
                         << systemCaption + QStringList{"Device status", "Failures"};
        // Only on the instrument. Run 1 still records it in m_walked, because m_panel is false
        // there.
        if (embedded)
            *row("power saving") << run << "systemSettingsButton" << QList<int>{first + 4}
                                 << system + QStringList{"powerSavingOptionsFrame"}
                                 << systemCaption + QStringList{"Power saving options"};
    }
}

void tst_MenuTree::walk()
{
    QFETCH(int, run);
    QFETCH(QString, button);
    QFETCH(QList<int>, downs);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, captions);

    // Runs 1 and 2 both use the Embedded driver.
    MenuDriver &menu = this->menu(run > 0 ? Embedded : Desktop);
    // Set after menu() and per row, since init() cleared it at the start of the test function.
    m_panel = run == 2;
    QString failure;
    QVERIFY2(enter(menu, button, downs, frames, &failure), qPrintable(failure));
    QCOMPARE(currentCaption(menu), captions.last());

    // Back by Escape, one frame at a time, each caption as it was on the way in.
    for (int level = frames.size() - 2; level >= 0; --level) {
        press(menu, Qt::Key_Escape);
        QVERIFY2(waitForFrame(menu, frames[level]), qPrintable(currentFrame(menu)));
        QCOMPARE(currentCaption(menu), captions[level]);
    }
    press(menu, Qt::Key_Escape);
    QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
    (m_panel ? m_walkedByPanel : m_walked).insert(QStringLiteral("mainFrame"));
}

// Lists every frame the desktop's tree holds and requires each to have been reached by the desktop
// keyboard in one of the runs.
void tst_MenuTree::everyFrameWalked()
{
    // Every frame of the tree, as the tree holds them, was reached in one of the runs.
    MenuDriver &menu = this->menu(Desktop);
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    auto *tree =
        qobject_cast<QQuickItem *>(navigation->property("deviceFrames").value<QObject *>());
    QVERIFY(tree);
    QStringList frames;
    for (QQuickItem *child : tree->childItems()) {
        // Only the frames among deviceFrames' children have a prevFrame property; other children
        // are ignored.
        if (child->property("prevFrame").isValid())
            frames.append(child->objectName());
    }
    // A frame added to or removed from the tree changes this count first, before the walked check
    // names the frame.
    QCOMPARE(frames.size(), 33);
    for (const QString &frame : std::as_const(frames))
        QVERIFY2(m_walked.contains(frame), qPrintable(frame));
}

void tst_MenuTree::everyFrameWalkedByPanelKeys()
{
    // The panel's keys alone reached every frame the instrument offers and came back to the
    // main frame; only the configuration transfer is the desktop's.
    MenuDriver &menu = this->menu(Embedded);
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    auto *tree =
        qobject_cast<QQuickItem *>(navigation->property("deviceFrames").value<QObject *>());
    QVERIFY(tree);
    // Counts the frames in the embedded menu's own tree, which must hold the same 33 as the
    // desktop's.
    int frames = 0;
    for (QQuickItem *child : tree->childItems()) {
        if (!child->property("prevFrame").isValid())
            continue;
        ++frames;
        // Every frame except the configuration transfer must have been walked by panel keys.
        if (child->objectName() != QLatin1String("exportImportFrame"))
            QVERIFY2(m_walkedByPanel.contains(child->objectName()),
                     qPrintable(child->objectName()));
    }
    QCOMPARE(frames, 33);
    // 33 frames minus exportImportFrame leaves 32. With the check above, this means the set holds
    // exactly those frames, mainFrame included, and no other name.
    QCOMPARE(m_walkedByPanel.size(), 32);
}

void tst_MenuTree::discreteOutputParameters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("panel");
    // Each mode runs once with the desktop keyboard on the desktop menu and once with panel keys
    // on the instrument.
    for (const bool panel : {false, true}) {
        const auto row = [&](const char *name) {
            return &QTest::newRow(
                qPrintable(QLatin1String(panel ? "panel keys: " : "") + QLatin1String(name)));
        };
        *row("off: no parameters") << 0 << QString() << QString() << panel;
        *row("logic") << 1 << "logicalOutSettingsFrame"
                      << "Logical out settings" << panel;
        *row("pulse") << 2 << "pulseOutSettingsFrame"
                      << "Pulse out settings" << panel;
        *row("frequency") << 3 << "frequencyOutSettingsFrame"
                          << "Frequency out settings" << panel;
    }
}

void tst_MenuTree::discreteOutputParameters()
{
    QFETCH(int, mode);
    QFETCH(QString, frame);
    QFETCH(QString, caption);
    QFETCH(bool, panel);

    MenuDriver &menu = this->menu(panel ? Embedded : Desktop);
    m_panel = panel;
    // Written before entering, so the frame's reads pick up the new mode while it shows.
    menu.instrument().setRegisters(discreteOutputMode, ModbusBytes::fromUInt16(quint16(mode)));
    QString failure;
    QVERIFY2(enter(menu, QStringLiteral("peripheryButton"), {1},
                   {"peripherySettingsFrame", "discreteOutputSettings"}, &failure),
             qPrintable(failure));
    // The mode row reads the mode while the frame shows; the row follows it.
    QQuickItem *parameters = menu.item(QStringLiteral("discreteOutputParametersRow"));
    QVERIFY(parameters);
    // An empty string when the row is hidden, "nothing" when it is shown without a frame,
    // otherwise the frame's name. So a visible row with no frame never matches the empty
    // expectation.
    const auto target = [&] {
        if (parameters->property("hidden").toBool())
            return QString();
        QObject *leadsTo = parameters->property("frame").value<QObject *>();
        return leadsTo ? leadsTo->objectName() : QStringLiteral("nothing");
    };
    // Up to 3 s for the menu to read the mode and retarget the row.
    QTRY_COMPARE_WITH_TIMEOUT(target(), frame, 3000);
    // The first row is the mode row; one Down reaches the parameters row whenever it is shown.
    toFirstRow(menu);
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Return);
    if (mode == 0) {
        // Down found no row past the mode: Return edits the mode instead.
        QVERIFY(MenuDriver::waitFor(
            [&] {
                QObject *editors = menu.object(QStringLiteral("editorsManager"));
                return editors->property("activeEditor").value<QObject *>() != nullptr;
            },
            2000));
        QCOMPARE(currentFrame(menu), QStringLiteral("discreteOutputSettings"));
        // The editor is left open here; the next enter() closes it through backToMain.
        return;
    }
    QVERIFY2(waitForFrame(menu, frame), qPrintable(currentFrame(menu)));
    QCOMPARE(currentCaption(menu), caption);
    (m_panel ? m_walkedByPanel : m_walked).insert(frame);
    press(menu, Qt::Key_Escape);
    // Escape must return to the output settings, not skip to a higher frame.
    QVERIFY(waitForFrame(menu, QStringLiteral("discreteOutputSettings")));
}

void tst_MenuTree::framesPollOnlyWhileShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("downs");
    QTest::addColumn<QStringList>("frames");
    // Only the three output frames need a mode; each entry of -1 leaves the register as it is.
    QTest::addColumn<int>("outputMode"); // the discrete output's mode to set first; -1: none
    QTest::addColumn<QString>("item");   // deviceModbus's item of the register
    QTest::addColumn<quint32>("address");

    // One register per frame that no other frame, panel or page polls.
    const QStringList measurement{"measurementParametersFrame"};
    // Every measurement sub-frame is one Down from its parent and needs no output mode.
    const auto measurementRow = [&](const char *name, int down, const char *frame, const char *item,
                                    quint32 address) {
        QTest::newRow(name) << "measurementButton" << QList<int>{down}
                            << measurement + QStringList{frame} << -1 << item << address;
    };
    measurementRow("pipe: mounting method", 1, "pipeParametersFrame", "transducerMountingMethod",
                   400163);
    measurementRow("fluid: temperature", 2, "fluidParametersFrame", "fluidTemperature", 400225);
    measurementRow("measuring system: sensors' frequency type", 3, "measuringSystemParametersFrame",
                   "sensorsFreqType", 400140);
    measurementRow("results processing: median averaging", 4, "resultsProcessingFrame",
                   "medianAveraging", 400136);
    measurementRow("additional parameters: dt0 of the info row", 5, "additionalParametersFrame",
                   "zeroFlowOffsetdt0", 400202);
    measurementRow("heat calculation: dT", 6, "heatCalcParametersFrame", "deltaT", 401030);

    const QStringList heat = measurement + QStringList{"heatCalcParametersFrame"};
    QTest::newRow("pressure: sensor control")
        << "measurementButton" << QList<int>{6, 2} << heat + QStringList{"pressureParamsFrame"}
        << -1 << "pressureSensorControl" << quint32(401040);
    // One frame for both channels: each entry polls its own channel only.
    QTest::newRow("RTD1: its sensor control")
        << "measurementButton" << QList<int>{6, 3} << heat + QStringList{"temperatureParamsFrame"}
        << -1 << "temperature1SensorControl" << quint32(401051);
    QTest::newRow("RTD2: its sensor control")
        << "measurementButton" << QList<int>{6, 4} << heat + QStringList{"temperatureParamsFrame"}
        << -1 << "temperature2SensorControl" << quint32(401065);

    QTest::newRow("data logger: logging interval")
        << "dataLoggerButton" << QList<int>{} << QStringList{"dataLoggerFrame"} << -1
        << "loggingInterval" << quint32(403001);

    const QStringList periphery{"peripherySettingsFrame"};
    QTest::newRow("RS-485: byte timeout")
        << "peripheryButton" << QList<int>{0} << periphery + QStringList{"rs485SettingsFrame"} << -1
        << "byteTimeout" << quint32(400003);
    QTest::newRow("discrete output: mode")
        << "peripheryButton" << QList<int>{1} << periphery + QStringList{"discreteOutputSettings"}
        << -1 << "discreteOutputMode" << quint32(403101);
    const QStringList output = periphery + QStringList{"discreteOutputSettings"};
    // Down 1 in the output settings is the parameters row. The mode in the fourth column decides
    // which of the three frames it opens.
    QTest::newRow("logical out: list index")
        << "peripheryButton" << QList<int>{1, 1} << output + QStringList{"logicalOutSettingsFrame"}
        << 1 << "discreteOutputLogicalListIndex" << quint32(403116);
    QTest::newRow("pulse out: list index")
        << "peripheryButton" << QList<int>{1, 1} << output + QStringList{"pulseOutSettingsFrame"}
        << 2 << "discreteOutputPulseListIndex" << quint32(403115);
    QTest::newRow("frequency out: list index")
        << "peripheryButton" << QList<int>{1, 1}
        << output + QStringList{"frequencyOutSettingsFrame"} << 3 << "discreteOutputFreqListIndex"
        << quint32(403114);

    const QStringList system{"systemSettingsFrame"};
    // The system settings frame itself, with no Down at all.
    QTest::newRow("system settings: factory reset command")
        << "systemSettingsButton" << QList<int>{} << system << -1 << "initialize"
        << quint32(400008);
    // Down 3 is the device status row on the desktop, where first is 0 in walk_data.
    QTest::newRow("device status: sleep state")
        << "systemSettingsButton" << QList<int>{3} << system + QStringList{"deviceStatusFrame"}
        << -1 << "sleepState" << quint32(400013);
}

void tst_MenuTree::framesPollOnlyWhileShown()
{
    QFETCH(QString, button);
    QFETCH(QList<int>, downs);
    QFETCH(QStringList, frames);
    QFETCH(int, outputMode);
    QFETCH(QString, item);
    QFETCH(quint32, address);

    // Always the desktop menu and keyboard; m_panel stays false.
    MenuDriver &menu = this->menu(Desktop);
    QString failure;
    // A second enter() follows, so the output settings are visited once just to let the menu read
    // the new mode. The wait until deviceProps agrees makes the later Down and Return open the
    // intended frame.
    if (outputMode >= 0) {
        // The "Parameters" row leads by the mode the menu has read: let it read the new one.
        menu.instrument().setRegisters(discreteOutputMode,
                                       ModbusBytes::fromUInt16(quint16(outputMode)));
        QVERIFY2(enter(menu, QStringLiteral("peripheryButton"), {1},
                       {"peripherySettingsFrame", "discreteOutputSettings"}, &failure),
                 qPrintable(failure));
        QTRY_VERIFY_WITH_TIMEOUT(
            menu.evaluate(
                    QStringLiteral("deviceProps.discreteOutputMode.value === %1").arg(outputMode))
                .toBool(),
            3000);
    }

    // A short interval keeps the waits short; a frame that goes on polling still shows.
    const QString interval = QStringLiteral("deviceModbus.%1.interval").arg(item);
    // A missing item evaluates to 0 and fails the check below, naming the item.
    const int productInterval = menu.evaluate(interval).toInt();
    QVERIFY2(productInterval > 0, qPrintable(item));
    const int testInterval = 250;
    // With 250 ms, two reads arrive well within the 3 s wait, and the idle window after leaving
    // stays short.
    menu.evaluate(QStringLiteral("%1 = %2").arg(interval).arg(testInterval));
    // Puts the product interval back when the test returns, even after a failed QVERIFY, so later
    // tests poll at the normal pace.
    const auto restore = qScopeGuard(
        [&] { menu.evaluate(QStringLiteral("%1 = %2").arg(interval).arg(productInterval)); });

    QVERIFY2(enter(menu, button, downs, frames, &failure), qPrintable(failure));
    // Polled, not read once: two reads while the frame shows.
    menu.instrument().clearRequests();
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(menu.requests(), address) >= 2, 3000);

    menu.keyClick(Qt::Key_Escape);
    // The frame that was left is the last one; Escape returns to the one before it, or to
    // mainFrame when only one frame was entered.
    QVERIFY(waitForFrame(menu, frames.size() > 1 ? frames[frames.size() - 2]
                                                 : QStringLiteral("mainFrame")));
    // A read already under way may still be answered.
    MenuDriver::settle(300);
    menu.instrument().clearRequests();
    // 250 + 300 = 550 ms is more than two polling intervals, so a frame still polling would show
    // at least two reads here.
    MenuDriver::settle(testInterval + 300);
    QCOMPARE(readsOf(menu.requests(), address), 0);
}

void tst_MenuTree::withoutHeat()
{
    // Counts a frame's rows that are not hidden; with framesOnly, only those that also lead to a
    // frame.
    const auto shownRows = [&](MenuDriver &menu, const QString &frame, bool framesOnly) {
        int n = 0;
        for (QQuickItem *row : rows(menu, frame)) {
            if (!row->property("hidden").toBool() &&
                (!framesOnly || row->property("frame").value<QObject *>()))
                ++n;
        }
        return n;
    };
    MenuDriver &noHeat = menu(NoHeat);
    // Without heat the measurement frame leads to 6 frames, and to 7 with heat, per the second
    // count below.
    QCOMPARE(shownRows(noHeat, QStringLiteral("measurementParametersFrame"), true), 6);
    // The units frame shows 2 rows without heat and 6 with it.
    QCOMPARE(shownRows(noHeat, QStringLiteral("dimensionsFrame"), false), 2);
    // The failures row goes while no flag is set.
    QVERIFY(noHeat.item(QStringLiteral("failuresRow"))->property("hidden").toBool());

    // The desktop run is the heat run, so it serves as the comparison.
    MenuDriver &heat = menu(Desktop);
    QCOMPARE(shownRows(heat, QStringLiteral("measurementParametersFrame"), true), 7);
    QCOMPARE(shownRows(heat, QStringLiteral("dimensionsFrame"), false), 6);
}

void tst_MenuTree::mainFrameButtons_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("connection");
    QTest::addColumn<bool>("exit");
    // At 800x600 the exit button stays hidden even though it is switched on; at 1024x768 it shows;
    // on the instrument neither button shows.
    QTest::newRow("desktop 800x600") << false << QSize(800, 600) << true << false;
    QTest::newRow("desktop 1024x768") << false << QSize(1024, 768) << true << true;
    QTest::newRow("instrument") << true << QSize(640, 480) << false << false;
}

void tst_MenuTree::mainFrameButtons()
{
    QFETCH(bool, embedded);
    QFETCH(QSize, size);
    QFETCH(bool, connection);
    QFETCH(bool, exit);

    MenuDriver &menu = this->menu(embedded ? Embedded : Desktop);
    QVERIFY(backToMain(menu));
    // Switched on for every row; whether the button is visible then depends only on the size and
    // the run.
    menu.context()->setShowExitButton(true);
    menu.window()->resize(size);
    QQuickItem *connectionButton = menu.item(QStringLiteral("connectionButton"));
    QQuickItem *exitButton = menu.item(QStringLiteral("exitButton"));
    // QTRY, because the layout answers the resize only after events have been processed.
    QTRY_COMPARE_WITH_TIMEOUT(exitButton->isVisible(), exit, 2000);
    QCOMPARE(connectionButton->isVisible(), connection);
    if (connection) {
        QCOMPARE(menu.item(QStringLiteral("connectionButtonText"))->property("text").toString(),
                 QStringLiteral("Connection: USB"));
        // Up from the first row of the grid reaches it, Down comes back.
        QVERIFY(focusMainButton(menu, QStringLiteral("peripheryButton")));
        menu.keyClick(Qt::Key_Up);
        QVERIFY(connectionButton->hasActiveFocus());
        menu.keyClick(Qt::Key_Down);
        QVERIFY(menu.item(QStringLiteral("measurementButton"))->hasActiveFocus());
    }
    QVERIFY(focusMainButton(menu, QStringLiteral("applicationsButton")));
    // Down from the grid's bottom-left button reaches the exit button only where it is shown;
    // otherwise the focus must not be there.
    menu.keyClick(Qt::Key_Down);
    QCOMPARE(exitButton->hasActiveFocus(), exit);
    if (exit) {
        // 70 x 70 at the bottom centre, 24 pixels up.
        const QQuickItem *frame = exitButton->parentItem();
        // For example, at 1024 wide the button's x must be 1024 / 2 - 35 = 477, and its bottom
        // edge must sit 24 pixels above the frame's bottom.
        QCOMPARE(exitButton->size(), QSizeF(70, 70));
        QCOMPARE(frame->height() - exitButton->y() - exitButton->height(), 24.0);
        QCOMPARE(exitButton->x() + 35, frame->width() / 2);
        // Back onto the grid, so the next focusMainButton starts from a grid button.
        menu.keyClick(Qt::Key_Up);
    }
    // The exit switch and the window size are put back. The wait for the root's height makes sure
    // the following tests see the normal layout.
    menu.context()->setShowExitButton(false);
    menu.window()->resize(embedded ? QSize(640, 480) : QSize(800, 600));
    QTRY_COMPARE_WITH_TIMEOUT(menu.root()->height(), qreal(embedded ? 480 : 600), 2000);
}

void tst_MenuTree::guardedEdits_data()
{
    QTest::addColumn<int>("heatSupply");
    QTest::addColumn<int>("fluid");
    QTest::addColumn<QList<int>>("downs");
    QTest::addColumn<QStringList>("frames");
    // An empty question means the editor must open with no question asked; the other two columns
    // then go unused.
    QTest::addColumn<QString>("question"); // empty: the editor opens at once
    QTest::addColumn<bool>("defaultAnswer");
    QTest::addColumn<QString>("frameAfterDefault");

    const QStringList fluidFrames{"measurementParametersFrame", "fluidParametersFrame"};
    const QStringList heatFrames{"measurementParametersFrame", "heatCalcParametersFrame"};
    // Heat calculation on and water selected: editing the fluid type asks first, and the default
    // answer no keeps the fluid frame with no editor.
    QTest::newRow("fluid type, heat calculation on")
        << 1 << 0 << QList<int>{2} << fluidFrames
        << "Heat calculation will be disabled for fluids other than water.\n\nContinue editing?"
        << false << "fluidParametersFrame";
    QTest::newRow("fluid type, heat calculation off")
        << 0 << 0 << QList<int>{2} << fluidFrames << QString() << false << QString();
    // Heat supply on with another fluid: editing the heat supply asks, and the default yes moves
    // to the fluid frame.
    QTest::newRow("heat supply, other fluid")
        << 1 << 1 << QList<int>{6} << heatFrames
        << "Heat calculation is not avaliable for fluids other than water.\n\nGo to fluid type "
           "menu?"
        << true << "fluidParametersFrame";
    QTest::newRow("heat supply, water")
        << 1 << 0 << QList<int>{6} << heatFrames << QString() << false << QString();
}

void tst_MenuTree::guardedEdits()
{
    QFETCH(int, heatSupply);
    QFETCH(int, fluid);
    QFETCH(QList<int>, downs);
    QFETCH(QStringList, frames);
    QFETCH(QString, question);
    QFETCH(bool, defaultAnswer);
    QFETCH(QString, frameAfterDefault);

    MenuDriver &menu = this->menu(Desktop);
    // Both registers are written before entering, so the frame reads them while it shows.
    menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(quint16(heatSupply)));
    menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(quint16(fluid)));
    QString failure;
    QVERIFY2(enter(menu, QStringLiteral("measurementButton"), downs, frames, &failure),
             qPrintable(failure));
    // Each frame reads the other choice while it shows.
    QTRY_VERIFY_WITH_TIMEOUT(
        menu.evaluate(QStringLiteral("deviceProps.heatSupplySystem.value === %1 "
                                     "&& deviceProps.fluidType.value === %2")
                          .arg(heatSupply)
                          .arg(fluid))
            .toBool(),
        3000);
    // PageUp then Return acts on the frame's first row, which in both frames is the edit that the
    // question guards.
    menu.keyClick(Qt::Key_PageUp);
    menu.keyClick(Qt::Key_Return);
    if (question.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(activeEditor(menu) != nullptr, 2000);
        // A popup may be open only if it is the editor itself.
        QVERIFY(!activePopup(menu) || activePopup(menu) == activeEditor(menu));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) != nullptr, 2000);
    QObject *dialog = activePopup(menu);
    QCOMPARE(dialog->property("caption").toString(), question);
    QCOMPARE(dialog->property("defaultAnswer").toBool(), defaultAnswer);
    // Return takes the focused answer, the default.
    menu.keyClick(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) == nullptr, 2000);
    // Leaves time for an editor that opens late to show up before checking that none opened.
    MenuDriver::settle(300);
    QCOMPARE(activeEditor(menu), nullptr);
    QCOMPARE(currentFrame(menu), frameAfterDefault);
    if (defaultAnswer)
        QCOMPARE(currentCaption(menu), QStringLiteral("Fluid parameters"));
}

// The same guarded fluid-type edit as the first guardedEdits row, answered with the other button.
// That row showed the default there to be no.
void tst_MenuTree::editorAfterYes()
{
    MenuDriver &menu = this->menu(Desktop);
    menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(1));
    menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(0));
    QVERIFY(enter(menu, QStringLiteral("measurementButton"), {2},
                  {"measurementParametersFrame", "fluidParametersFrame"}));
    QTRY_VERIFY_WITH_TIMEOUT(
        menu.evaluate(QStringLiteral("deviceProps.heatSupplySystem.value === 1")).toBool(), 3000);
    menu.keyClick(Qt::Key_PageUp);
    menu.keyClick(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) != nullptr, 2000);
    QQuickItem *yes = menu.item(QStringLiteral("confirmYesButton"));
    QVERIFY(yes);
    QElapsedTimer clock;
    clock.start();
    // Sent straight to the window, bypassing press(); Left leaves the default answer so that
    // Return opens the editor.
    QTest::keyClick(menu.window(), Qt::Key_Left);
    QTest::keyClick(menu.window(), Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return activeEditor(menu) != nullptr; }, 2000));
    // The editor must not appear before 95 ms after the first key. A shorter elapsed time fails,
    // with the actual time as the message.
    QVERIFY2(clock.elapsed() >= 95, qPrintable(QString::number(clock.elapsed())));
    QObject *editor = activeEditor(menu);
    // The editor must be working on deviceProps.fluidType itself, compared as the same object.
    QCOMPARE(editor->property("prop").value<QObject *>(),
             menu.evaluate(QStringLiteral("deviceProps.fluidType")).value<QObject *>());
    // Closes the editor so the next test does not start with it open.
    QMetaObject::invokeMethod(menu.object(QStringLiteral("editorsManager")), "closeEditor");
}

void tst_MenuTree::zeroOffsetInfo_data()
{
    QTest::addColumn<bool>("linkDown"); // else the answers stop
    QTest::newRow("answers stopped") << false;
    QTest::newRow("link dropped") << true;
}

// The line of dt0 and Padd under "Additional parameters": the values read, both shown as not
// read while the instrument is gone (captions and units stay), and a fresh read's values after.
void tst_MenuTree::zeroOffsetInfo()
{
    QFETCH(bool, linkDown);
    MenuDriver &menu = this->menu(Desktop);
    TavrinInstrument &instrument = menu.instrument();
    QObject *topPanel = menu.object(QStringLiteral("topPanel"));
    // The read-error time is shortened below, so it is saved here and restored by the guard,
    // together with answers and link, even when a check fails.
    const int interval = topPanel->property("readErrorInterval").toInt();
    const auto restore = qScopeGuard([&] {
        instrument.setDropAnswers(0);
        if (!instrument.linkConnected())
            instrument.connectLink();
        topPanel->setProperty("readErrorInterval", interval);
    });
    const auto connectionLost = [&] {
        return menu.evaluate(QStringLiteral("mainWindow.connectionLost")).toBool();
    };

    // 0.5 becomes "0.500000" with six decimals for dt0, and 1.25 becomes "1.250" with three for
    // Padd, as the expected text below shows.
    instrument.setRegisters(400202, ModbusBytes::fromFloat(0.5f));
    instrument.setRegisters(400204, ModbusBytes::fromFloat(1.25f));
    QVERIFY(enter(menu, QStringLiteral("measurementButton"), {5},
                  {"measurementParametersFrame", "additionalParametersFrame"}));
    QQuickItem *row = menu.item(QStringLiteral("zeroOffsetInfoRow"));
    QVERIFY(row);
    // The info line can never be opened, only read.
    QVERIFY(!row->property("clickable").toBool());
    // shownText brackets the texts drawn in this style colour, so the expected strings tell fresh
    // values from values not read.
    const QColor notRead(
        menu.evaluate(QStringLiteral("styleManager.style.notReadFontColor")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(shownText(row, notRead),
                              QStringLiteral("dt0: 0.500000 µs    Padd: 1.250 µs"), 3000);

    // Lost at the read-error time after the last answer (6 s): shortened, but above the live
    // block's 1 s poll, so that no wait between two answers counts as a loss.
    topPanel->setProperty("readErrorInterval", 1500);
    // One data row takes the link down; the other keeps the link and lets the answers stop.
    if (linkDown)
        instrument.disconnectLink();
    else
        instrument.setDropAnswers(-1);
    QVERIFY(MenuDriver::waitFor(connectionLost, 5000));
    // Both values show "---" in the not-read colour, while "dt0: ", "Padd: " and both "µs" keep
    // their normal colour.
    QCOMPARE(shownText(row, notRead), QStringLiteral("dt0: [---] µs    Padd: [---] µs"));

    // New values are written while the instrument is unreachable, so the later text can only come
    // from a fresh read.
    instrument.setRegisters(400202, ModbusBytes::fromFloat(0.75f));
    instrument.setRegisters(400204, ModbusBytes::fromFloat(2.5f));
    if (linkDown)
        instrument.connectLink();
    else
        instrument.setDropAnswers(0);
    // The same path back for each row: reconnect, or let answers flow again.
    QVERIFY(MenuDriver::waitFor([&] { return !connectionLost(); }, 5000));
    // 0.75 and 2.5 appear as "0.750000" and "2.500", out of brackets.
    QTRY_COMPARE_WITH_TIMEOUT(shownText(row, notRead),
                              QStringLiteral("dt0: 0.750000 µs    Padd: 2.500 µs"), 3000);
}

void tst_MenuTree::failures()
{
    MenuDriver &menu = this->menu(Desktop);
    QVERIFY(enter(menu, QStringLiteral("systemSettingsButton"), {3, 1},
                  {"systemSettingsFrame", "deviceStatusFrame", "failuresFrame"}));
    QQuickItem *row = menu.item(QStringLiteral("failuresRow"));
    // "b" followed by the register's 16 bits with bit 0 last, matching the single flag
    // prepareInstrument wrote.
    QCOMPARE(row->property("value").toString(), QStringLiteral("b0000000000000001"));

    const QList<QQuickItem *> flags = rows(menu, QStringLiteral("failuresFrame"));
    // One row per bit of the 16-bit register.
    QCOMPARE(flags.size(), 16);
    for (int i = 0; i < flags.size(); ++i) {
        auto *value = flags[i]->property("valueItem").value<QQuickItem *>();
        QVERIFY(value);
        // Row 0 is bit 0, the only flag set, and is red; the other 15 stay black.
        QTRY_COMPARE_WITH_TIMEOUT(value->property("color").value<QColor>(),
                                  QColor(i == 0 ? "#D00000" : "black"), 2000);
    }
}

void tst_MenuTree::chargeLevel_data()
{
    QTest::addColumn<int>("powerStatus");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("unit");
    // Only statuses 1, 2 and 4 show the level written below with its "%" unit. Statuses 0 and 3
    // show "..." and no unit.
    QTest::newRow("unknown") << 0 << "..." << QString();
    QTest::newRow("on battery") << 1 << "15"
                                << "%";
    QTest::newRow("charging") << 2 << "15"
                              << "%";
    QTest::newRow("no battery") << 3 << "..." << QString();
    QTest::newRow("full") << 4 << "15"
                          << "%";
}

void tst_MenuTree::chargeLevel()
{
    QFETCH(int, powerStatus);
    QFETCH(QString, shown);
    QFETCH(QString, unit);

    MenuDriver &menu = this->menu(Desktop);
    menu.instrument().setRegisters(300746, ModbusBytes::fromUInt16(quint16(powerStatus)));
    // The level is always 15, so only the status decides what the row shows.
    menu.instrument().setRegisters(300747, ModbusBytes::fromUInt16(15));
    QVERIFY(enter(menu, QStringLiteral("systemSettingsButton"), {3},
                  {"systemSettingsFrame", "deviceStatusFrame"}));
    QQuickItem *row = menu.item(QStringLiteral("chargeLevelRow"));
    QTRY_COMPARE_WITH_TIMEOUT(row->property("value").toString(), shown, 3000);
    QCOMPARE(row->property("dimension").toString(), unit);
}

void tst_MenuTree::batteryTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("shown");
    // The first line follows the minutes written: 90 becomes "1 h 30 min" and 40 becomes "40 min".
    // Zero and negative minutes give "-" only.
    QTest::newRow("90 min") << 90 << "1 h 30 min\n4 h 17 min";
    QTest::newRow("40 min") << 40 << "40 min\n1 h 54 min";
    QTest::newRow("none") << 0 << "-";
    QTest::newRow("negative") << -5 << "-";
}

void tst_MenuTree::batteryTime()
{
    QFETCH(int, minutes);
    QFETCH(QString, shown);

    MenuDriver &menu = this->menu(Desktop);
    // A negative count is sent as its 16-bit two's complement; for example, -5 becomes 0xFFFB,
    // which is 65531 as an unsigned word.
    menu.instrument().setRegisters(300748, ModbusBytes::fromUInt16(quint16(qint16(minutes))));
    QVERIFY(enter(menu, QStringLiteral("systemSettingsButton"), {3},
                  {"systemSettingsFrame", "deviceStatusFrame"}));
    QQuickItem *row = menu.item(QStringLiteral("batteryTimeRow"));
    QTRY_COMPARE_WITH_TIMEOUT(row->property("value").toString(), shown, 3000);
}

void tst_MenuTree::softwareIdentificator()
{
    // The identification differs between the heat run and the NoHeat run, which was started with
    // the second override.
    QCOMPARE(menu(Desktop).item(QStringLiteral("softwareIdRow"))->property("value").toString(),
             QStringLiteral("Dorrik Tavrin"));
    // The run without the heat channel is the export-brand build.
    QCOMPARE(menu(NoHeat).item(QStringLiteral("softwareIdRow"))->property("value").toString(),
             QStringLiteral("Zunfel Qvx"));
}

void tst_MenuTree::factoryResetNeedsConnection()
{
    MenuDriver &menu = this->menu(Desktop);
    // The row is looked up before its frame is entered, so it exists while the frame is not shown.
    QQuickItem *row = menu.item(QStringLiteral("initializeRow"));
    QVERIFY(row);
    QVERIFY(row->property("clickable").toBool());
    menu.instrument().disconnectLink();
    // Losing the link must make the row unclickable and set skip within 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(!row->property("clickable").toBool(), 2000);
    QVERIFY(row->property("skip").toBool());
    // A click on it now does nothing.
    QVERIFY(enter(menu, QStringLiteral("systemSettingsButton"), {}, {"systemSettingsFrame"}));
    // A click on the unclickable row must open no popup within 200 ms.
    menu.click(row);
    MenuDriver::settle(200);
    QCOMPARE(activePopup(menu), nullptr);
    menu.instrument().connectLink();
    // Reconnecting must bring the row back within 3 s.
    QTRY_VERIFY_WITH_TIMEOUT(row->property("clickable").toBool(), 3000);
}

void tst_MenuTree::calculationError_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<quint32>("command");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message"); // empty: none may show

    // Each formula is tested both ways: a confirmed calculation whose write is refused must show
    // the message, and refused reads of the same register alone must show nothing.
    QTest::newRow("Ki, write started")
        << 2 << "pulseOutSettingsFrame" << quint32(403254) << true << "KI calculation error";
    QTest::newRow("Ki, a failed read only")
        << 2 << "pulseOutSettingsFrame" << quint32(403254) << false << QString();
    QTest::newRow("KP, write started")
        << 3 << "frequencyOutSettingsFrame" << quint32(403253) << true << "KP calculation error";
    QTest::newRow("KP, a failed read only")
        << 3 << "frequencyOutSettingsFrame" << quint32(403253) << false << QString();
}

void tst_MenuTree::calculationError()
{
    QFETCH(int, mode);
    QFETCH(QString, frame);
    QFETCH(quint32, command);
    QFETCH(bool, written);
    QFETCH(QString, message);

    MenuDriver &menu = this->menu(Desktop);
    // Mode 2 makes the parameters row lead to the pulse frame and mode 3 to the frequency frame,
    // which the wait below confirms.
    menu.instrument().setRegisters(discreteOutputMode, ModbusBytes::fromUInt16(quint16(mode)));
    QVERIFY(enter(menu, QStringLiteral("peripheryButton"), {1},
                  {"peripherySettingsFrame", "discreteOutputSettings"}));
    QQuickItem *parameters = menu.item(QStringLiteral("discreteOutputParametersRow"));
    QTRY_VERIFY_WITH_TIMEOUT(parameters->property("frame").value<QObject *>() == menu.object(frame),
                             3000);
    // PageUp to the mode row, Down to the parameters row, Return to open it.
    menu.keyClick(Qt::Key_PageUp);
    menu.keyClick(Qt::Key_Down);
    menu.keyClick(Qt::Key_Return);
    QVERIFY(waitForFrame(menu, frame));

    // Cleared first, so the counts below cover only requests sent after the exception was set.
    menu.instrument().clearRequests();
    // From here the simulated instrument answers requests for the command register with an
    // IllegalDataValue exception; the else branch relies on its reads being refused too.
    menu.instrument().setException(command, DorrikBus::IllegalDataValue);
    if (written) {
        QQuickItem *row = menu.item(mode == 2 ? QStringLiteral("calculateKiRow")
                                              : QStringLiteral("calculateKpRow"));
        QVERIFY(row);
        menu.click(row);
        // Answered by keys: a click could land where the button is not yet while the popup
        // slides in.
        QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) != nullptr, 2000);
        QQuickItem *yes = menu.item(QStringLiteral("confirmYesButton"));
        QQuickItem *no = menu.item(QStringLiteral("confirmNoButton"));
        QVERIFY(yes && no);
        // The keys wait until one of the answers has the focus; otherwise they could reach the
        // frame behind the popup.
        QTRY_VERIFY_WITH_TIMEOUT(yes->hasActiveFocus() || no->hasActiveFocus(), 2000);
        // As in editorAfterYes, Left then Return confirm; the single write awaited next proves it.
        QTest::keyClick(menu.window(), Qt::Key_Left);
        QTest::keyClick(menu.window(), Qt::Key_Return);
        // Exactly one write to the command register, found in the readable log by the pattern "W
        // <address> ...", for example "W 403254 ...".
        QTRY_VERIFY_WITH_TIMEOUT(RequestLog::countOf(RequestLog::described(menu.requests()),
                                                     QStringLiteral("W %1 .*").arg(command)) == 1,
                                 3000);
        // The refused write must lead to a popup whose caption is the expected error.
        QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) &&
                                     activePopup(menu)->property("caption").toString() == message,
                                 3000);
    } else {
        // The row's own reading of the command register fails, again and again.
        QVERIFY(MenuDriver::waitFor([&] { return readsOf(menu.requests(), command) >= 2; }, 3000));
        MenuDriver::settle(200);
        QCOMPARE(activePopup(menu), nullptr);
    }
    // Clears the exception and the popups so later tests see a normal instrument; a failed check
    // above skips this.
    menu.instrument().clearExceptions();
    QMetaObject::invokeMethod(menu.object(QStringLiteral("screenManager")), "closeAllPopups");
}

void tst_MenuTree::documentOpens()
{
    MenuDriver &menu = this->menu(Desktop);
    // Names are appended to docsDir directly, so it is expected to end in a separator.
    const QString dir = menu.context()->property("docsDir").toString();
    QVERIFY(QDir().mkpath(dir));
    const QString manual = dir + QStringLiteral("Operation manual.pdf");
    const QString notes = dir + QStringLiteral("notes.txt");
    QStringList made;
    // Only missing files are created and remembered, so the guard below deletes only what this
    // test made and leaves existing documents alone.
    for (const QString &path : {manual, notes}) {
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        made.append(path);
    }
    const auto cleanup = qScopeGuard([&] {
        for (const QString &path : std::as_const(made))
            QFile::remove(path);
    });
    // Snapshot of the shared launcher's list, so that exactly one new entry, the manual, is
    // expected after Return.
    const QStringList before = m_desktop->opened();

    QVERIFY(enter(menu, QStringLiteral("documentationButton"), {}, {"documentationFrame"}));
    QObject *list = menu.object(QStringLiteral("documentsList"));
    // Re-reads the directory, so files created just above appear in the list.
    QMetaObject::invokeMethod(list, "fill");
    // Documents only, by their names without extension and with their form.
    QTRY_VERIFY_WITH_TIMEOUT(menu.itemByText(QStringLiteral("Operation manual (PDF)")) != nullptr,
                             2000);
    // The text file must not be listed under either name.
    QCOMPARE(menu.itemByText(QStringLiteral("notes")), nullptr);
    QCOMPARE(menu.itemByText(QStringLiteral("notes.txt")), nullptr);

    // The list starts at its first entry; walk to the manual and open it.
    for (int i = 0; i < 8 && list->property("selected").toString() != manual; ++i)
        menu.keyClick(Qt::Key_Down);
    QCOMPARE(list->property("selected").toString(), manual);
    menu.keyClick(Qt::Key_Return);
    // The launcher must receive the full path within 5 s, added after whatever it had opened
    // before.
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop->opened(), before + QStringList{manual}, 5000);
}

void tst_MenuTree::shippedGuideOpens_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("viewer");
    QTest::newRow("instrument, html")
        << true << QStringLiteral(".html") << QStringLiteral("webViewer");
    QTest::newRow("instrument, pdf")
        << true << QStringLiteral(".pdf") << QStringLiteral("pdfViewer");
    // On the desktop the viewer column is unused, since the shared launcher opens the file.
    QTest::newRow("desktop, html") << false << QStringLiteral(".html") << QString();
    QTest::newRow("desktop, pdf") << false << QStringLiteral(".pdf") << QString();
}

// The guide the build ships beside the program is listed twice, as HTML and as PDF, each row
// naming its form; the instrument opens it in its own viewer, the desktop in the desktop's.
void tst_MenuTree::shippedGuideOpens()
{
    QFETCH(bool, embedded);
    QFETCH(QString, extension);
    QFETCH(QString, viewer);
    MenuDriver &menu = this->menu(embedded ? Embedded : Desktop);
    const QString guide = menu.context()->property("docsDir").toString() +
                          QStringLiteral("Short User Guide") + extension;
    // The file has to be present beside the program; the message names the missing path.
    QVERIFY2(QFileInfo::exists(guide), qPrintable(guide));
    const QStringList before = m_desktop->opened();
    // Closes any open viewer popup when the test returns, pass or fail.
    const auto cleanup = qScopeGuard([&] {
        QMetaObject::invokeMethod(menu.object(QStringLiteral("screenManager")), "closeAllPopups");
    });

    QVERIFY(enter(menu, QStringLiteral("documentationButton"), {}, {"documentationFrame"}));
    QObject *list = menu.object(QStringLiteral("documentsList"));
    QMetaObject::invokeMethod(list, "fill");
    QObject *listView = list->property("listView").value<QObject *>();
    QStringList paths;
    // Waits until the view holds at least the guide's two rows.
    QTRY_VERIFY_WITH_TIMEOUT(listView->property("count").toInt() >= 2, 2000);
    for (int i = 0; i < listView->property("count").toInt(); ++i) {
        QQuickItem *row = nullptr;
        // Rows the view has not created come back null and are skipped.
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, i));
        if (row && row->property("baseNameTr").toString() == QLatin1String("Short User Guide"))
            paths.append(row->property("path").toString());
    }
    // Sorting puts ".html" before ".pdf", matching the order of the expected list.
    paths.sort();
    QCOMPARE(paths, QStringList({menu.context()->property("docsDir").toString() +
                                     QStringLiteral("Short User Guide.html"),
                                 menu.context()->property("docsDir").toString() +
                                     QStringLiteral("Short User Guide.pdf")}));
    // The two rows tell the forms apart.
    QVERIFY(menu.itemByText(QStringLiteral("Short User Guide (HTML)")));
    QVERIFY(menu.itemByText(QStringLiteral("Short User Guide (PDF)")));
    // No row may carry the bare name without its form.
    QCOMPARE(menu.itemByText(QStringLiteral("Short User Guide")), nullptr);

    // Stops on the row for this data row's extension.
    for (int i = 0; i < 8 && list->property("selected").toString() != guide; ++i)
        menu.keyClick(Qt::Key_Down);
    QCOMPARE(list->property("selected").toString(), guide);
    menu.keyClick(Qt::Key_Return);
    if (embedded) {
        QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) != nullptr, 2000);
        QObject *shown = activePopup(menu)->property("viewer").value<QObject *>();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), viewer);
        // The caption is awaited, not just read, because the title arrives only after the viewer
        // has loaded the document.
        QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu)->property("caption").toString().startsWith(
                                     QLatin1String("Tavrin menu: short user guide")),
                                 3000);
        // discardDragDistance must be true while the viewer shows and false again once Escape has
        // closed it.
        QVERIFY(menu.context()->property("discardDragDistance").toBool());
        // The launcher must not have been used on the instrument.
        QCOMPARE(m_desktop->opened(), before);
        menu.keyClick(Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(activePopup(menu), nullptr, 2000);
        QVERIFY(!menu.context()->property("discardDragDistance").toBool());
    } else {
        // On the desktop the launcher receives the guide and the menu's own viewer stays closed.
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->opened(), before + QStringList{guide}, 5000);
        QCOMPARE(activePopup(menu), nullptr);
    }
}

void tst_MenuTree::documentOnDesktop_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QSize>("size");
    // "no launcher": nothing takes the file, known at once; "refuses": xdg-open finds no
    // program and exits 3; "opens": it hands the file to a program.
    QTest::addColumn<QString>("desktop");

    // Two sizes × two extensions × two failing desktops gives 8 rows; the two "opens" rows follow
    // at 800x600 only.
    for (const QSize &size : {QSize(800, 600), QSize(640, 480)}) {
        const QByteArray at =
            QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        for (const QString &extension : {QStringLiteral(".html"), QStringLiteral(".pdf")}) {
            const QString viewer = extension == QLatin1String(".pdf") ? "pdfViewer" : "webViewer";
            // Gives row-name prefixes such as "html, " and "pdf, ".
            const QByteArray type = extension.mid(1).toLatin1() + ", ";
            QTest::newRow(type + "no launcher, " + at)
                << extension << viewer << size << "no launcher";
            QTest::newRow(type + "the launcher finds no program, " + at)
                << extension << viewer << size << "refuses";
        }
    }
    QTest::newRow("html, the launcher opens it") << ".html"
                                                 << "webViewer" << QSize(800, 600) << "opens";
    QTest::newRow("pdf, the launcher opens it") << ".pdf"
                                                << "pdfViewer" << QSize(800, 600) << "opens";
}

// A desktop without a program for the file type: the guide opens in the menu's own viewer, as
// on the instrument, and once it is closed the keys act on the list again. With a program the
// desktop opens it, and the menu's viewer stays closed. Nothing says "Cannot open" either way.
void tst_MenuTree::documentOnDesktop()
{
    QFETCH(QString, extension);
    QFETCH(QString, viewer);
    QFETCH(QSize, size);
    QFETCH(QString, desktop);
    // A launcher of its own for each row: Refuses for "refuses", Opens otherwise. In the "no
    // launcher" row it is not run at all, because of runLauncher below.
    FakeDesktop launcher(desktop == "refuses" ? FakeDesktop::Refuses : FakeDesktop::Opens);
    QVERIFY(launcher.isValid());
    // A driver of its own, outside m_menus, so this row's context and size do not touch the shared
    // runs.
    MenuDriver menu(size);
    auto context = std::make_unique<MenuTestContext>();
    // Only "no launcher" turns runLauncher off; openUrlAnswer is false in every row.
    context->openUrlAnswer = false;
    context->runLauncher = desktop != "no launcher";
    // A raw pointer is kept before ownership moves into the driver, for the spy and the checks
    // below.
    MenuTestContext *desktopContext = context.get();
    menu.setContext(std::move(context));
    // As in menu(), the registers are written before start().
    prepareInstrument(menu.instrument(), true);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    const QString guide =
        desktopContext->docsDir() + QStringLiteral("Short User Guide") + extension;
    QVERIFY2(QFileInfo::exists(guide), qPrintable(guide));
    // openUrlFailed must never be emitted, whichever way the guide ends up shown.
    QSignalSpy failed(desktopContext, &MenuContext::openUrlFailed);

    QVERIFY(enter(menu, QStringLiteral("documentationButton"), {}, {"documentationFrame"}));
    QObject *list = menu.object(QStringLiteral("documentsList"));
    QMetaObject::invokeMethod(list, "fill");
    // A non-empty selection shows that the list has been filled.
    QTRY_VERIFY_WITH_TIMEOUT(!list->property("selected").toString().isEmpty(), 2000);
    for (int i = 0; i < 8 && list->property("selected").toString() != guide; ++i)
        menu.keyClick(Qt::Key_Down);
    QCOMPARE(list->property("selected").toString(), guide);
    menu.keyClick(Qt::Key_Return);
    if (desktop == "opens") {
        QTRY_COMPARE_WITH_TIMEOUT(launcher.opened(), QStringList{guide}, 5000);
        // Its verdict taken: the launcher is gone, and the menu's viewer stays closed.
        QTRY_VERIFY_WITH_TIMEOUT(desktopContext->findChildren<QProcess *>().isEmpty(), 5000);
        MenuDriver::settle(200);
        QCOMPARE(activePopup(menu), nullptr);
        QCOMPARE(failed.size(), 0);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu) != nullptr, 5000);
    // With "refuses" the launcher did receive the guide before the menu's viewer took over; with
    // "no launcher" nothing received it.
    QCOMPARE(launcher.opened(), desktop == "refuses" ? QStringList{guide} : QStringList());
    QObject *shown = activePopup(menu)->property("viewer").value<QObject *>();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), viewer);
    // The viewer shows exactly the selected guide, by its full path.
    QCOMPARE(shown->property("source").toString(), guide);
    // The document itself, not an empty viewer: its title, and for the PDF its pages.
    QTRY_VERIFY_WITH_TIMEOUT(activePopup(menu)->property("caption").toString().startsWith(
                                 QLatin1String("Tavrin menu: short user guide")),
                             5000);
    if (viewer == QLatin1String("pdfViewer"))
        QTRY_VERIFY_WITH_TIMEOUT(shown->property("pagesCount").toInt() > 1, 5000);
    // No "Cannot open ..." beside it.
    QCOMPARE(failed.size(), 0);

    menu.keyClick(Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(activePopup(menu), nullptr, 2000);
    // After the viewer closes, one arrow must change the list's selection within 2 s, which shows
    // that keys reach the list again.
    const QString before = list->property("selected").toString();
    menu.keyClick(extension == QLatin1String(".pdf") ? Qt::Key_Up : Qt::Key_Down);
    QTRY_VERIFY_WITH_TIMEOUT(list->property("selected").toString() != before, 2000);
}

QTEST_MAIN(tst_MenuTree)
#include "tst_menutree.moc"
