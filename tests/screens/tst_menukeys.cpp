// Keys in the whole menu against the simulated instrument: after any kind of popup closes (by
// Ok, Escape or Home) the keys act on the menu again, in a column menu and on the main frame;
// the instrument's panel keys (through its keypad, on the instrument's 640x480) drive menus,
// pages, editors and dialogs as the desktop keyboard does; one Menu press goes one step home.
#include "menucontext.h"
#include "menudriver.h"
#include "panelkeys.h"

#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

// How each kind of popup is opened, from the root context where Starter's ids are reached.
struct PopupKind
{
    // Row label for each data row; keysActOnTheMenuAfterPopup_data also compares it by text to
    // skip the desktop Home rows for the two editors and to mark the popups list.
    const char *name;
    // A JavaScript expression passed to MenuDriver::evaluate as it stands; it only opens the
    // popup, and the test then waits for that popup to take the active focus.
    const char *open;
};

// Eight kinds, crossed with two runs, two frames and three close keys, give 96 combinations. The
// desktop Home rows of the text and date-time editors drop 2 × 2 = 4 of them, which leaves 92 data
// rows.
const PopupKind popupKinds[] = {
    {"list editor",
     "editorsManager.callEditor(null, 'list', null, {model: ['One', 'Two', 'Three'], "
     "initValue: 1})"},
    {"bool editor", "editorsManager.callEditor(null, 'bool', null, {value: true})"},
    {"date-time editor", "editorsManager.callEditor(null, 'datetime', null, {})"},
    {"text editor", "editorsManager.callEditor(null, 'text', null, {initialText: '12'})"},
    {"message box", "screenManager.showMessageBoxDialog('Saved')"},
    {"question", "screenManager.showConfirmDialog('Delete the site?', function (answer) {})"},
    {"confirm dialog",
     "screenManager.showConfirmDialog('Sure?', function (answer) {}, {defaultAnswer: true})"},
    // A minimized message box, so that the list has an entry.
    {"popups list", "(function () {"
                    "  screenManager.showPopup('dialogs/MessageBoxDialog.qml', {caption: 'Kept', "
                    "                          allowMinimize: true});"
                    "  screenManager.minimizeTopPopup();"
                    "  return screenManager.showPopupsList() })()"},
};

} // namespace

// QtTest runs the private slots as test functions in the order they are declared. Each _data slot
// feeds the slot of the same name without the suffix, and cleanup runs after each of them.
class tst_MenuKeys : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void cleanup();
    void keysActOnTheMenuAfterPopup_data();
    void keysActOnTheMenuAfterPopup();
    void panelKeysInColumnMenu();
    void panelPageKeys_data();
    void panelPageKeys();
    void panelKeysInListEditor();
    void panelKeysInQuestion_data();
    void panelKeysInQuestion();
    void panelDigitsReachTextField();
    void oneMenuPressOneStep_data();
    void oneMenuPressOneStep();
    void heldMenuKey_data();
    void heldMenuKey();
    void menuKeyKeepsBlockingPopup();
    void homeButtonFromSidePage_data();
    void homeButtonFromSidePage();

private:
    // The values index m_menus, so Desktop uses slot 0 and Panel uses slot 1.
    enum Run { Desktop, Panel };
    // One menu per run for all cases: a start costs seconds.
    MenuDriver &menu(Run run);
    // A key through the desktop keyboard or the instrument's panel.
    void key(Run run, Qt::Key key);
    // The object name of the navigation manager's current frame, or an empty string when the
    // manager or its frame is missing.
    QString currentFrame(MenuDriver &menu) const;
    bool waitForFrame(MenuDriver &menu, const QString &frame) const;
    QObject *activePopup(MenuDriver &menu) const;
    bool waitForFocusedPopup(MenuDriver &menu) const;
    bool waitForNoPopup(MenuDriver &menu) const;
    // The frame's rows that are QQuickItems, read from its "rows" list property.
    QList<QQuickItem *> rows(MenuDriver &menu, const QString &frame) const;
    // The index of the row holding the active focus, or -1 when no row has it.
    int focusedRow(MenuDriver &menu, const QString &frame) const;
    // Whether the item's focus frame is drawn.
    static bool focusFrameShown(QQuickItem *item);
    // Closes the popups and returns to the main page and the main frame; it returns whether the
    // main frame was reached.
    bool backToMain(Run run);
    // From the main frame into the measurement parameters, the first row focused.
    bool enterMeasurement(Run run);
    // Moves the focus across the main frame's first row of buttons until the named button holds
    // it.
    bool focusButton(Run run, const QString &button);

    // Created on first use by menu() and kept across every test function and data row;
    // cleanupTestCase destroys both.
    std::unique_ptr<MenuDriver> m_menus[2];
};

// Both runs share this: the first call for a run builds and starts its driver and waits for the
// main frame, and every call activates the run's window.
MenuDriver &tst_MenuKeys::menu(Run run)
{
    std::unique_ptr<MenuDriver> &menu = m_menus[run];
    if (!menu) {
        // The instrument's setting for the context only: the power manager keeps the build's
        // own and runs no power command.
        MenuContext::overrideEmbedded(run == Panel ? 1 : 0);
        // The panel run gets the instrument's 640x480 screen; the desktop run gets 800x600.
        menu = std::make_unique<MenuDriver>(run == Panel ? QSize(640, 480) : QSize(800, 600));
        const bool started = menu->start();
        MenuContext::overrideEmbedded(-1);
        // A failed start only logs the driver's error, so the test functions then fail at their
        // own checks.
        if (!started)
            qWarning("%s", qPrintable(menu->error()));
        MenuDriver *driver = menu.get();
        // This wait of up to 5000 ms happens only when the driver is first built; later calls
        // reuse the running menu.
        if (!MenuDriver::waitFor([&] { return currentFrame(*driver) == "mainFrame"; }, 5000))
            qWarning("the menu did not show its main frame");
    }
    // Items have the active focus only in the focused window; the panel's keys go there.
    menu->window()->requestActivate();
    // This wait is needed on every call because the other run's window may have been the active
    // one. Without it, keys and focus checks would go to a window without focus.
    if (!QTest::qWaitForWindowActive(menu->window()))
        qWarning("the menu's window did not become active");
    return *menu;
}

// Panel keys go through PanelKeys::press on the instrument's keypad; desktop keys are plain key
// clicks on the window.
void tst_MenuKeys::key(Run run, Qt::Key key)
{
    MenuDriver &menu = this->menu(run);
    // A failed QVERIFY2 records the failure and returns from key() only, so the calling test keeps
    // running until its own checks fail.
    if (run == Panel)
        QVERIFY2(PanelKeys::press(menu, key), "no such key on the panel");
    else
        menu.keyClick(key);
}

// Destroying the drivers here shuts down both menus once, after the last test function.
void tst_MenuKeys::cleanupTestCase()
{
    for (auto &menu : m_menus)
        menu.reset();
}

// Each row starts with no popup, whatever the previous row left open. Only menus already built are
// touched, so this never starts a menu.
void tst_MenuKeys::cleanup()
{
    for (auto &menu : m_menus) {
        if (menu)
            menu->evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    }
}

QString tst_MenuKeys::currentFrame(MenuDriver &menu) const
{
    // The lookup goes through the driver each time, so the frame is always read live rather than
    // cached.
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *frame = navigation ? navigation->property("currentFrame").value<QObject *>() : nullptr;
    return frame ? frame->objectName() : QString();
}

// Waits up to 2000 ms. The two extra arguments name what was awaited and report the frame actually
// shown, for the failure message.
bool tst_MenuKeys::waitForFrame(MenuDriver &menu, const QString &frame) const
{
    return MenuDriver::waitFor([&] { return currentFrame(menu) == frame; }, 2000,
                               QStringLiteral("the frame ") + frame,
                               [&] { return QStringLiteral("frame ") + currentFrame(menu); });
}

// Null when there is no screenManager or when it has no active popup.
QObject *tst_MenuKeys::activePopup(MenuDriver &menu) const
{
    QObject *screens = menu.object(QStringLiteral("screenManager"));
    return screens ? screens->property("activePopup").value<QObject *>() : nullptr;
}

// The popup must also hold the active focus, not just exist, because the keys that follow go to
// the focused item. Without this wait, a key could still reach the menu underneath.
bool tst_MenuKeys::waitForFocusedPopup(MenuDriver &menu) const
{
    return MenuDriver::waitFor(
        [&] {
            // The cast yields null for a popup object that is not a QQuickItem, so such a popup
            // counts as not focused.
            auto *popup = qobject_cast<QQuickItem *>(activePopup(menu));
            return popup && popup->hasActiveFocus();
        },
        3000, QStringLiteral("a popup with the active focus"),
        [&] {
            QObject *popup = activePopup(menu);
            return popup ? QStringLiteral("popup %1 without the focus").arg(popup->objectName())
                         : QStringLiteral("no popup");
        });
}

// Waits up to 3000 ms for screenManager to report no active popup.
bool tst_MenuKeys::waitForNoPopup(MenuDriver &menu) const
{
    return MenuDriver::waitFor([&] { return !activePopup(menu); }, 3000,
                               QStringLiteral("no popup"));
}

QList<QQuickItem *> tst_MenuKeys::rows(MenuDriver &menu, const QString &frame) const
{
    QList<QQuickItem *> items;
    // If the frame object is missing, the list reference is invalid and its count is 0, so an
    // empty list comes back.
    QQmlListReference list(menu.object(frame), "rows");
    for (qsizetype i = 0; i < list.count(); ++i) {
        // Entries that are not QQuickItems are skipped, so the returned indices count only item
        // rows.
        if (auto *item = qobject_cast<QQuickItem *>(list.at(i)))
            items.append(item);
    }
    return items;
}

int tst_MenuKeys::focusedRow(MenuDriver &menu, const QString &frame) const
{
    const QList<QQuickItem *> items = rows(menu, frame);
    // Returns the first row with the active focus; -1 means the focus is elsewhere, for example in
    // a popup.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->hasActiveFocus())
            return i;
    }
    return -1;
}

bool tst_MenuKeys::focusFrameShown(QQuickItem *item)
{
    // Depth-first search. The first child whose class name starts with FocusRect decides the
    // result, shown only when it is visible with opacity above zero. The prefix match also covers
    // QML type names that carry a generated suffix.
    for (QQuickItem *c : item->childItems()) {
        if (QByteArray(c->metaObject()->className()).startsWith("FocusRect"))
            return c->isVisible() && c->opacity() > 0;
        if (focusFrameShown(c))
            return true;
    }
    return false;
}

// Sets up a known starting point for tests and helpers: no popup, the main page, and the main
// frame.
bool tst_MenuKeys::backToMain(Run run)
{
    MenuDriver &menu = this->menu(run);
    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    menu.evaluate(QStringLiteral("navigationManager.gotoPage(navigationManager.piMain)"));
    // Up to six Escapes, each sent only while the frame is not yet the main one. The final wait
    // catches a frame change that lands after the loop.
    for (int i = 0; i < 6 && currentFrame(menu) != QLatin1String("mainFrame"); ++i)
        key(run, Qt::Key_Escape);
    return waitForFrame(menu, QStringLiteral("mainFrame"));
}

// Each step checks the target first. It then finds the focused button among the three; if none has
// the focus it presses Up, otherwise it steps toward the target by index. For example, with the
// focus on dataLoggerButton (1) and measurementButton (0) as the target, 1 < 0 is false, so Left
// is pressed.
bool tst_MenuKeys::focusButton(Run run, const QString &button)
{
    // The main frame's buttons: measurement, data logger, periphery in the first row.
    MenuDriver &menu = this->menu(run);
    const QStringList order{"measurementButton", "dataLoggerButton", "peripheryButton"};
    // Six steps are enough to cross the three buttons even when the focus starts below them.
    for (int step = 0; step < 6; ++step) {
        QQuickItem *target = menu.item(button);
        if (target && target->hasActiveFocus())
            return true;
        int at = -1;
        // When several buttons report focus, the last one found sets the index.
        for (int i = 0; i < order.size(); ++i) {
            QQuickItem *item = menu.item(order[i]);
            if (item && item->hasActiveFocus())
                at = i;
        }
        if (at < 0)
            key(run, Qt::Key_Up);
        else
            key(run, at < order.indexOf(button) ? Qt::Key_Right : Qt::Key_Left);
    }
    qWarning().noquote() << "six keys did not bring the focus to" << button;
    return false;
}

// Every column-menu test starts from this state: the measurement parameters frame, with row 0
// focused.
bool tst_MenuKeys::enterMeasurement(Run run)
{
    MenuDriver &menu = this->menu(run);
    if (!backToMain(run) || !focusButton(run, QStringLiteral("measurementButton")))
        return false;
    // Return on the focused measurementButton opens the measurement parameters frame.
    key(run, Qt::Key_Return);
    if (!waitForFrame(menu, QStringLiteral("measurementParametersFrame")))
        return false;
    // The first row: Up until it stays (the panel has no page keys of a keyboard).
    for (int i = 0; i < 12 && focusedRow(menu, "measurementParametersFrame") != 0; ++i)
        key(run, Qt::Key_Up);
    // Rechecked after the loop, because the loop also ends after twelve presses without reaching
    // row 0.
    const int row = focusedRow(menu, "measurementParametersFrame");
    if (row != 0)
        qWarning() << "twelve presses of Up left the focus on row" << row;
    return row == 0;
}

void tst_MenuKeys::keysActOnTheMenuAfterPopup_data()
{
    // The run and the close key are stored as ints and cast back to Run and Qt::Key in the test.
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("onMainFrame");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<bool>("popupsList");

    const QList<QPair<const char *, Qt::Key>> closes{
        {"Ok", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Home", Qt::Key_Home}};
    for (const Run run : {Desktop, Panel}) {
        // false means the measurement column menu, true means the main frame with
        // measurementButton focused.
        for (const bool onMainFrame : {false, true}) {
            for (const PopupKind &kind : popupKinds) {
                for (const auto &close : closes) {
                    // On the desktop Home in a text field moves its cursor: the editor stays.
                    // The panel's Menu key goes home from there too.
                    const QLatin1String name(kind.name);
                    // Only the desktop Home rows of these two editors are skipped; the panel keeps
                    // them.
                    if (run == Desktop && close.second == Qt::Key_Home &&
                        (name == QLatin1String("text editor") ||
                         name == QLatin1String("date-time editor")))
                        continue;
                    // A row is named, for example, "panel, column menu, list editor, by Ok".
                    QTest::addRow("%s, %s, %s, by %s", run == Panel ? "panel" : "keyboard",
                                  onMainFrame ? "main frame" : "column menu", kind.name,
                                  close.first)
                        << int(run) << onMainFrame << QString::fromLatin1(kind.open)
                        << int(close.second)
                        << (QLatin1String(kind.name) == QLatin1String("popups list"));
                }
            }
        }
    }
}

// Opens the popup over a prepared frame, closes it with the row's key, and then proves that the
// arrows, Return and Escape act on that frame again.
void tst_MenuKeys::keysActOnTheMenuAfterPopup()
{
    QFETCH(int, run);
    QFETCH(bool, onMainFrame);
    QFETCH(QString, open);
    QFETCH(int, closeKey);
    QFETCH(bool, popupsList);
    const Run r = Run(run);
    MenuDriver &menu = this->menu(r);

    if (onMainFrame) {
        QVERIFY(backToMain(r));
        QVERIFY(focusButton(r, QStringLiteral("measurementButton")));
    } else {
        QVERIFY(enterMeasurement(r));
    }

    // The value returned by evaluate is ignored; the popup is found through screenManager instead.
    menu.evaluate(open);
    QVERIFY(waitForFocusedPopup(menu));
    key(r, Qt::Key(closeKey));
    // Only Ok on the popups list opens a further popup, the minimized box restored. Escape and
    // Home on the list close it directly.
    if (popupsList && closeKey == Qt::Key_Return) {
        // Ok on the list expands its entry; that one's own Ok closes it.
        QVERIFY(MenuDriver::waitFor(
            [&] {
                QObject *popup = activePopup(menu);
                // The restored box is recognised by the caption 'Kept' given when it was opened.
                return popup && popup->property("caption").toString() == "Kept";
            },
            3000));
        QVERIFY(waitForFocusedPopup(menu));
        key(r, Qt::Key_Return);
    }
    QVERIFY(waitForNoPopup(menu));
    // Closing any popup by any key must leave the frame that was shown before.
    QCOMPARE(currentFrame(menu), onMainFrame ? QStringLiteral("mainFrame")
                                             : QStringLiteral("measurementParametersFrame"));

    if (onMainFrame) {
        // The arrows move between the main frame's buttons; Return opens, Escape comes back.
        QTRY_VERIFY_WITH_TIMEOUT(menu.item(QStringLiteral("measurementButton"))->hasActiveFocus(),
                                 2000);
        // One Right moves from measurementButton to dataLoggerButton, its neighbour in the first
        // row.
        key(r, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(menu.item(QStringLiteral("dataLoggerButton"))->hasActiveFocus(),
                                 2000);
        key(r, Qt::Key_Return);
        QVERIFY2(waitForFrame(menu, QStringLiteral("dataLoggerFrame")),
                 qPrintable(currentFrame(menu)));
        key(r, Qt::Key_Escape);
        QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
    } else {
        // Row 0 is the row enterMeasurement focused; the popup must hand the focus back to it.
        QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, "measurementParametersFrame"), 0, 2000);
        key(r, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, "measurementParametersFrame"), 1, 2000);
        // Row 1 of the measurement parameters opens the pipe parameters frame, as
        // panelKeysInColumnMenu also shows.
        key(r, Qt::Key_Return);
        QVERIFY2(waitForFrame(menu, QStringLiteral("pipeParametersFrame")),
                 qPrintable(currentFrame(menu)));
        // Two Escapes climb back one frame each: first to the measurement parameters, then to the
        // main frame.
        key(r, Qt::Key_Escape);
        QVERIFY(waitForFrame(menu, QStringLiteral("measurementParametersFrame")));
        key(r, Qt::Key_Escape);
        QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
    }
}

// Checks the panel keys for movement, entering a row, the three back keys, and digit selection in
// one column menu, without popups.
void tst_MenuKeys::panelKeysInColumnMenu()
{
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(enterMeasurement(Panel));
    const QString frame = QStringLiteral("measurementParametersFrame");
    // From row 0, two Downs land on row 2 and one Up returns to row 1.
    PanelKeys::press(menu, Qt::Key_Down);
    PanelKeys::press(menu, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, frame), 2, 2000);
    PanelKeys::press(menu, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, frame), 1, 2000);
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY2(waitForFrame(menu, QStringLiteral("pipeParametersFrame")),
             qPrintable(currentFrame(menu)));
    // Escape, Backspace and Left each go one frame back.
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(waitForFrame(menu, frame));
    // After coming back, row 1 still holds the focus, so Return reopens the pipe parameters.
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForFrame(menu, QStringLiteral("pipeParametersFrame")));
    PanelKeys::press(menu, Qt::Key_Backspace);
    QVERIFY(waitForFrame(menu, frame));
    // A digit clicks the row it counts to: the second, the pipe parameters again.
    PanelKeys::press(menu, Qt::Key_2);
    QVERIFY2(waitForFrame(menu, QStringLiteral("pipeParametersFrame")),
             qPrintable(currentFrame(menu)));
    PanelKeys::press(menu, Qt::Key_Left);
    QVERIFY(waitForFrame(menu, frame));
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
}

void tst_MenuKeys::panelPageKeys_data()
{
    // code is a raw panel key code; page is the expected currentPageIndex, where 0 is the left
    // page, 1 the main page and 2 the right page.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("page");
    QTest::newRow("0: left page") << PanelKeys::codeOf(Qt::Key_0) << 0;
    QTest::newRow("point: right page") << PanelKeys::codeOf(Qt::Key_Period) << 2;
    // The Log key is given by its code alone, with no Qt::Key behind it.
    QTest::newRow("Log: right page") << PanelKeys::logKey << 2;
}

void tst_MenuKeys::panelPageKeys()
{
    QFETCH(int, code);
    QFETCH(int, page);
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(backToMain(Panel));
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    // pressCode sends the raw code, so the Log key can be tested too.
    QVERIFY(PanelKeys::pressCode(menu, code));
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), page, 2000);
    // Plus-minus goes back to the main page, and the keys act on the main frame there.
    PanelKeys::press(menu, Qt::Key_plusminus);
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), 1, 2000);
    // The main frame must still take keys after the page switch, shown by focusing a button and
    // opening its frame.
    QVERIFY(focusButton(Panel, QStringLiteral("dataLoggerButton")));
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForFrame(menu, QStringLiteral("dataLoggerFrame")));
    // Escape on a side page goes to the main page, not back a frame.
    QVERIFY(PanelKeys::pressCode(menu, code));
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), page, 2000);
    PanelKeys::press(menu, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), 1, 2000);
    // Going back to the main page keeps the data logger frame open underneath.
    QCOMPARE(currentFrame(menu), QStringLiteral("dataLoggerFrame"));
}

void tst_MenuKeys::panelKeysInListEditor()
{
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(enterMeasurement(Panel));
    // Opens a list editor on the given JavaScript array with entry 0 preset. customSetFunciton,
    // spelled as the editor takes it, makes the editor report its choice through the setFunction
    // signal that the spies watch.
    const auto openList = [&](const QString &model) {
        return menu
            .evaluate(QStringLiteral("editorsManager.callEditor(null, 'list', null, {model: %1,"
                                     " initValue: 0, customSetFunciton: true})")
                          .arg(model))
            .value<QObject *>();
    };
    QObject *editor = openList(QStringLiteral("['One', 'Two', 'Three']"));
    QVERIFY(editor);
    // The spy is attached right after the editor is created, before any key, so every emission is
    // counted.
    QSignalSpy chosen(editor, SIGNAL(setFunction(QVariant)));
    QVERIFY(waitForFocusedPopup(menu));
    QObject *box = menu.object(QStringLiteral("listEditorBox"));
    QVERIFY(box);
    QCOMPARE(box->property("currentIndex").toInt(), 0);
    // From index 0, two Downs reach 2 and one Up brings the index back to 1.
    PanelKeys::press(menu, Qt::Key_Down);
    PanelKeys::press(menu, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(box->property("currentIndex").toInt(), 2, 2000);
    PanelKeys::press(menu, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(box->property("currentIndex").toInt(), 1, 2000);
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForNoPopup(menu));
    // Return emits the choice exactly once, with the current index 1.
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);

    // Escape leaves it without a choice; the row below is the menu's again.
    editor = openList(QStringLiteral("['One', 'Two']"));
    QVERIFY(editor);
    // A fresh spy for the second editor; the first one is kept out of this count.
    QSignalSpy notChosen(editor, SIGNAL(setFunction(QVariant)));
    QVERIFY(waitForFocusedPopup(menu));
    // The Down moves within the list only; Escape then closes it without emitting anything.
    PanelKeys::press(menu, Qt::Key_Down);
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(waitForNoPopup(menu));
    QCOMPARE(notChosen.size(), 0);
    // Row 0 of the frame still holds the focus, so one Down moves it to row 1.
    PanelKeys::press(menu, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, "measurementParametersFrame"), 1, 2000);
}

void tst_MenuKeys::panelKeysInQuestion_data()
{
    // Key codes pressed in order, and the expected answer as the text "true" or "false".
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Return on No, the default") << QList<int>{Qt::Key_Return} << "false";
    QTest::newRow("Left to Yes, Return") << QList<int>{Qt::Key_Left, Qt::Key_Return} << "true";
    QTest::newRow("Left, Right back to No, Return")
        << QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Return} << "false";
    // Escape answers false even after the focus was moved to Yes.
    QTest::newRow("Left to Yes, Escape") << QList<int>{Qt::Key_Left, Qt::Key_Escape} << "false";
}

void tst_MenuKeys::panelKeysInQuestion()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, answer);
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(backToMain(Panel));
    // Opened with a question only. The dialog object that evaluate returns is what the spy listens
    // to.
    QObject *dialog =
        menu.evaluate(QStringLiteral("screenManager.showConfirmDialog('Delete the site?')"))
            .value<QObject *>();
    QVERIFY(dialog);
    // choosed(bool) is the signal name as the dialog spells it; each answer emits it once.
    QSignalSpy answers(dialog, SIGNAL(choosed(bool)));
    QVERIFY(waitForFocusedPopup(menu));
    for (int k : std::as_const(keys))
        PanelKeys::press(menu, Qt::Key(k));
    QVERIFY(waitForNoPopup(menu));
    // A single answer is expected even for Escape, so closing without a choice still emits false.
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers.at(0).at(0).toBool() ? QStringLiteral("true") : QStringLiteral("false"),
             answer);
    QCOMPARE(currentFrame(menu), QStringLiteral("mainFrame"));
}

void tst_MenuKeys::panelDigitsReachTextField()
{
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(backToMain(Panel));
    // The editor reports its text through setFunction because customSetFunciton is set.
    QObject *editor =
        menu.evaluate(QStringLiteral("editorsManager.callEditor(null, 'text', null,"
                                     " {initialText: '12', customSetFunciton: true})"))
            .value<QObject *>();
    QVERIFY(editor);
    QSignalSpy typed(editor, SIGNAL(setFunction(QVariant)));
    QVERIFY(waitForFocusedPopup(menu));
    QObject *field = menu.object(QStringLiteral("textEditorField"));
    QVERIFY(field);
    // The start text is selected: the first digit replaces it.
    for (Qt::Key k : {Qt::Key_4, Qt::Key_0, Qt::Key_Period, Qt::Key_5})
        PanelKeys::press(menu, k);
    // '12' is replaced by '4', and then '0', '.' and '5' are appended, which gives "40.5".
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("40.5"), 2000);
    PanelKeys::press(menu, Qt::Key_Backspace);
    // Backspace removes the last character, so "40.5" becomes "40.".
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), QStringLiteral("40."), 2000);
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForNoPopup(menu));
    QCOMPARE(typed.size(), 1);
    // Return emits the field's text once, exactly as it was edited.
    QCOMPARE(typed.at(0).at(0).toString(), QStringLiteral("40."));
}

void tst_MenuKeys::oneMenuPressOneStep_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("sidePage");
    for (const Run run : {Desktop, Panel}) {
        // On the desktop the step key is Home; on the panel the Menu key is sent as Qt::Key_Home
        // through PanelKeys.
        const char *how = run == Panel ? "Menu key" : "Home key";
        // sidePage true moves to the right page with Period; false opens a message box over the
        // frame.
        QTest::addRow("%s, sub-frame on a side page", how) << int(run) << true;
        QTest::addRow("%s, sub-frame under a popup", how) << int(run) << false;
    }
}

void tst_MenuKeys::oneMenuPressOneStep()
{
    QFETCH(int, run);
    QFETCH(bool, sidePage);
    const Run r = Run(run);
    MenuDriver &menu = this->menu(r);
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    // enterMeasurement leaves row 0 focused, and the first check below relies on that.
    QVERIFY(enterMeasurement(r));
    if (sidePage) {
        key(r, Qt::Key_Period);
        QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), 2, 2000);
    } else {
        menu.evaluate(QStringLiteral("screenManager.showMessageBoxDialog('Saved')"));
        QVERIFY(waitForFocusedPopup(menu));
    }

    // First the main page (or the popup gone), the frame and its row kept.
    key(r, Qt::Key_Home);
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(), 1, 2000);
    QVERIFY(waitForNoPopup(menu));
    // The 100 ms settle gives a wrong extra step time to show before the frame and row are
    // compared.
    MenuDriver::settle(100);
    QCOMPARE(currentFrame(menu), QStringLiteral("measurementParametersFrame"));
    QCOMPARE(focusedRow(menu, "measurementParametersFrame"), 0);
    // The next press: on the desktop a column menu takes Home to its first row; the panel's
    // Menu key goes on to the main frame.
    key(r, Qt::Key_Down);
    key(r, Qt::Key_Home);
    if (r == Panel) {
        QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, "measurementParametersFrame"), 0, 2000);
        QCOMPARE(currentFrame(menu), QStringLiteral("measurementParametersFrame"));
    }
}

void tst_MenuKeys::heldMenuKey_data()
{
    // Written into the style for the test, and restored afterwards.
    QTest::addColumn<int>("duration"); // the style's hold that opens the popups list, ms
    // The time in ms between the Menu key's press and its release.
    QTest::addColumn<int>("hold");
    QTest::addColumn<bool>("list");
    // The short press gets a long duration: a stalled machine must not make it a held one.
    QTest::newRow("short press: home") << 5000 << 0 << false;
    // A hold of 300 ms passes the 150 ms threshold, so the press counts as held.
    QTest::newRow("held: the popups list") << 150 << 300 << true;
}

void tst_MenuKeys::heldMenuKey()
{
    QFETCH(int, duration);
    QFETCH(int, hold);
    QFETCH(bool, list);
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(enterMeasurement(Panel));
    // The current value is kept as text and written back by the scope guard, so the next rows and
    // tests see it even when a check returns early.
    const QString product =
        menu.evaluate(QStringLiteral("styleManager.style.homeButtonPressDuration")).toString();
    const auto restore = qScopeGuard([&] {
        menu.evaluate(QStringLiteral("styleManager.style.homeButtonPressDuration = ") + product);
    });
    menu.evaluate(QStringLiteral("styleManager.style.homeButtonPressDuration = %1").arg(duration));
    // A minimized box gives the popups list an entry. waitForNoPopup then confirms that minimizing
    // left no active popup behind.
    menu.evaluate(QStringLiteral(
        "screenManager.showPopup('dialogs/MessageBoxDialog.qml', {caption: 'Kept',"
        "                        allowMinimize: true}); screenManager.minimizeTopPopup()"));
    QVERIFY(waitForNoPopup(menu));

    const int menuKey = PanelKeys::codeOf(Qt::Key_Home);
    // sendCode with true sends only the press and with false only the release, so the settle
    // between them sets the hold time.
    QVERIFY(PanelKeys::sendCode(menu, menuKey, true));
    MenuDriver::settle(hold);
    QVERIFY(PanelKeys::sendCode(menu, menuKey, false));
    MenuDriver::settle(50);
    if (list) {
        QVERIFY(waitForFocusedPopup(menu));
        // The list is recognised by its tag, the QML file it was opened from; the frame under it
        // stays unchanged.
        QCOMPARE(activePopup(menu)->property("tag").toString(),
                 QStringLiteral("popups/PopupsList.qml"));
        QCOMPARE(currentFrame(menu), QStringLiteral("measurementParametersFrame"));
    } else {
        // A short press goes home from the column menu to the main frame and opens no popup.
        QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
        QVERIFY(!activePopup(menu));
    }
}

void tst_MenuKeys::menuKeyKeepsBlockingPopup()
{
    // A full-screen message blocks closing: neither the Menu key nor Escape takes it away.
    MenuDriver &menu = this->menu(Panel);
    QVERIFY(enterMeasurement(Panel));
    // The full-screen message takes the active focus like any other popup.
    menu.evaluate(QStringLiteral("screenManager.showFullscreenMessage('Restarting')"));
    QVERIFY(waitForFocusedPopup(menu));
    PanelKeys::press(menu, Qt::Key_Home);
    PanelKeys::press(menu, Qt::Key_Escape);
    // There is no condition to wait on here, so a fixed 100 ms gives both keys time to act before
    // the checks.
    MenuDriver::settle(100);
    QVERIFY(activePopup(menu));
    QCOMPARE(currentFrame(menu), QStringLiteral("measurementParametersFrame"));
}

void tst_MenuKeys::homeButtonFromSidePage_data()
{
    QTest::addColumn<int>("run");
    // The name of a navigationManager page property; it is evaluated in JavaScript both to switch
    // pages and to get the expected index.
    QTest::addColumn<QString>("page");
    QTest::newRow("archive page, desktop") << int(Desktop) << "piRight";
    QTest::newRow("measurement page, desktop") << int(Desktop) << "piLeft";
    // The panel run covers only the archive page.
    QTest::newRow("archive page, panel") << int(Panel) << "piRight";
}

// The home button, touched on a side page while the menu page shows a frame of rows: the menu
// page with that frame, where the keys act shown (its row's focus); touched again, the main
// frame with its button's focus shown, whose keys move over its buttons.
void tst_MenuKeys::homeButtonFromSidePage()
{
    QFETCH(int, run);
    QFETCH(QString, page);
    MenuDriver &menu = this->menu(Run(run));
    QVERIFY(enterMeasurement(Run(run)));
    // The page name is joined into the expression as text, for example
    // navigationManager.gotoPage(navigationManager.piRight).
    menu.evaluate("navigationManager.gotoPage(navigationManager." + page + ")");
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(),
                              menu.evaluate("navigationManager." + page).toInt(), 3000);
    QQuickItem *home = menu.item(QStringLiteral("homeButton"));
    // A touch on the home button goes to the main page and keeps the frame that was open there.
    menu.click(home);
    QTRY_COMPARE_WITH_TIMEOUT(navigation->property("currentPageIndex").toInt(),
                              menu.evaluate("navigationManager.piMain").toInt(), 3000);
    QCOMPARE(currentFrame(menu), QStringLiteral("measurementParametersFrame"));
    QTRY_COMPARE_WITH_TIMEOUT(focusedRow(menu, "measurementParametersFrame"), 0, 3000);
    // The menu must still be in key navigation after the touch, so the focus frame is drawn.
    QVERIFY(navigation->property("keyboardNavigation").toBool());
    // Row 0 is the row enterMeasurement focused; its FocusRect child must be visible.
    QTRY_VERIFY_WITH_TIMEOUT(focusFrameShown(rows(menu, "measurementParametersFrame").at(0)), 3000);
    key(Run(run), Qt::Key_Down);
    // One Down moves from row 0 to row 1, which shows the keys act on this frame.
    QCOMPARE(focusedRow(menu, "measurementParametersFrame"), 1);

    // The touch leaves no key navigation behind: the main frame shows its focus all the same.
    menu.click(home);
    QVERIFY(waitForFrame(menu, QStringLiteral("mainFrame")));
    QQuickItem *first = menu.item(QStringLiteral("measurementButton"));
    QTRY_VERIFY_WITH_TIMEOUT(first->hasActiveFocus(), 3000);
    QVERIFY(navigation->property("keyboardNavigation").toBool());
    // The focus is shown on measurementButton, the main frame's first button.
    QTRY_VERIFY_WITH_TIMEOUT(focusFrameShown(first), 3000);
    // Right moves to dataLoggerButton, its neighbour in the first row.
    key(Run(run), Qt::Key_Right);
    QQuickItem *next = menu.item(QStringLiteral("dataLoggerButton"));
    QTRY_VERIFY_WITH_TIMEOUT(next->hasActiveFocus(), 3000);
    // The key's release marks it as key navigation.
    QTRY_VERIFY_WITH_TIMEOUT(navigation->property("keyboardNavigation").toBool(), 3000);
}

// QTEST_MAIN creates the application object and runs the test object's slots. The moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_MenuKeys)

#include "tst_menukeys.moc"
