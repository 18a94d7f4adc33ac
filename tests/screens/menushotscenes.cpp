// menu-shot's scene table: the runs of pictures, each a walk of the menu against the simulated
// instrument, in the order they are taken.
#include "menucontext.h"
#include "menudriver.h"
#include "menushot.h"
#include "modbusbytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace MenuShot {

namespace {

// The tree's frames, each a scene of its own.

const QStringList treeFrames{"mainFrame",
                             "measurementParametersFrame",
                             "pipeParametersFrame",
                             "fluidParametersFrame",
                             "measuringSystemParametersFrame",
                             "resultsProcessingFrame",
                             "additionalParametersFrame",
                             "calibratingZeroFlowOffsetFrame",
                             "settingZeroFlowPointFrame",
                             "additionalDelayAdjustmentFrame",
                             "heatCalcParametersFrame",
                             "pressureParamsFrame",
                             "temperatureParamsFrame",
                             "dataLoggerFrame",
                             "peripherySettingsFrame",
                             "rs485SettingsFrame",
                             "discreteOutputSettings",
                             "logicalOutSettingsFrame",
                             "pulseOutSettingsFrame",
                             "frequencyOutSettingsFrame",
                             "applicationsFrame",
                             "scheduleSettingsFrame",
                             "intervalScheduleSettings",
                             "exportImportFrame",
                             "documentationFrame",
                             "systemSettingsFrame",
                             "dimensionsFrame",
                             "deviceStatusFrame",
                             "deviceModulesFrame",
                             "failuresFrame",
                             "powerSavingOptionsFrame",
                             "sitesFrame",
                             "editSiteFrame"};

// The sea battle the fight's picture left, played to its end by the next.
QPointer<QObject> seaBattle;
// The index of the next cell to shoot. It is set to 0 where the fight starts, and the end scene
// passes it to shootCells again.
int seaBattleNextShot = 0;

// The instrument's sites table as the pictures show it: groups, a subgroup and sites without.
// "Site 1" stays the current site (slot 0), as the later scenes expect. Put before the menu
// starts, so that its first reading of the table finds them.
void putShotSites(TavrinInstrument &instrument)
{
    // Each row gives group, subgroup and name for the slot of its own index. There are five rows,
    // the count that shotSitesRead waits for.
    const QList<QStringList> sites{{"", "", "Site 1"},
                                   {"Boiler", "North", "N1"},
                                   {"Boiler", "North", "N2"},
                                   {"Pumps", "", "P1"},
                                   {"Boiler", "", "B1"}};
    for (int slot = 0; slot < sites.size(); ++slot)
        instrument.setSiteRecord(slot, sites[slot][0], sites[slot][1], sites[slot][2]);
    // The revision goes up once, after all five slots have been written.
    instrument.setSitesRevision(instrument.sitesRevision() + 1);
}

bool shotSitesRead(MenuDriver &menu)
{
    // Waits up to 20 seconds for the menu's sites model to count the five sites that putShotSites
    // wrote.
    return MenuDriver::waitFor(
        [&] { return menu.evaluate("sitesManager.model.sitesCount").toInt() == 5; }, 20000);
}

// The instrument's schedule in `mode` (0 periodic, 1 interval), two entries of the interval plan
// with times, one enabled.
void putSchedule(MenuDriver &menu, int mode)
{
    // The mode goes to register 403561 as a single 16-bit word.
    menu.instrument().setRegisters(403561, ModbusBytes::fromUInt16(quint16(mode)));
    // The start is built in UTC, so it does not depend on the local time zone.
    const QDateTime start(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);
    // The two entries start 6 registers apart from 403571. Each is a flag word (1 for the first
    // entry, 0 for the second), a start, an end nine hours later and a last word of 6 or 7. The
    // second entry starts a day after the first.
    for (int i = 0; i < 2; ++i)
        menu.instrument().setRegisters(
            403571 + 6 * quint32(i),
            ModbusBytes::fromUInt16(quint16(1 - i)) + ModbusBytes::fromDateTime(start.addDays(i)) +
                ModbusBytes::fromDateTime(start.addDays(i).addSecs(9 * 3600)) +
                ModbusBytes::fromUInt16(quint16(6 + i)));
}

// Stored configurations in the menu's folder for them, a long name among them.
void putConfigFiles(MenuDriver &menu)
{
    // The folder is read from the menu itself, so the files land where the frame lists them.
    const QString dir = menu.evaluate(QStringLiteral("menuContext.modbusConfigsDir")).toString();
    QDir().mkpath(dir);
    const QStringList names = {"2026-12-01_09-30-00_3000000001.xml",
                               "2026-12-05_14-12-45_3000000001.xml",
                               "2026-12-09_08-00-00_3000000001_boiler_house_north_wing.xml"};
    // The files are created empty. Their modification times are set 10, 9 and 8 days back, so
    // their order by time is fixed from run to run.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < names.size(); ++i) {
        QFile file(dir + names.at(i));
        // A file that cannot be opened is skipped, and gets no time set.
        if (file.open(QIODevice::WriteOnly))
            file.setFileTime(now.addDays(i - 10), QFileDevice::FileModificationTime);
    }
}

// Whether a visible value text of that name under `item` shows as not read, by the visual tree
// (what a repeater makes is no QObject child of where it shows).
bool notReadUnder(QQuickItem *item, const QLatin1String &name)
{
    for (QQuickItem *c : item->childItems()) {
        // A hidden item is skipped together with everything under it, so a text on a page that is
        // not shown does not count.
        if (!c->isVisible())
            continue;
        // "---" is the text a value shows while it has not been read.
        if ((c->objectName() == name && c->property("text").toString() == "---") ||
            notReadUnder(c, name))
            return true;
    }
    return false;
}

// Waits until a value text of that name shows as not read, and the picture stands still.
bool notReadShown(MenuDriver &menu, const char *name)
{
    // Waits up to 10 seconds. The picture is then given 1.5 seconds to stand still whether or not
    // the text was found, and the result of the wait is returned.
    const bool shown = MenuDriver::waitFor(
        [&] { return notReadUnder(menu.window()->contentItem(), QLatin1String(name)); }, 10000);
    stillPicture(menu, 1500);
    return shown;
}

// The menu's pages and the instrument's answers lost.
QList<Shot> pagesShots()
{
    // The scenes run in this order, each one starting from where the one before left the menu.
    return {
        {"main-page",
         [](MenuDriver &menu) {
             // The instrument's flow rate as it answered it last, on the measurement page's tile.
             const auto flowShown = [&] {
                 // The expected text is the instrument's own float from the two registers at
                 // 300720, formatted with three decimals as the tile shows it.
                 const float flow = menu.instrument().registers(300720, 2).toFloat(0);
                 QQuickItem *tile = menu.item(QStringLiteral("flowTile0"));
                 QQuickItem *value =
                     tile ? tile->findChild<QQuickItem *>(QStringLiteral("tileValue")) : nullptr;
                 return value &&
                        value->property("text").toString() == QString::number(double(flow), 'f', 3);
             };
             if (!MenuDriver::waitFor(flowShown, 10000))
                 return false;
             // The device's status fades in once answers come.
             QObject *status = menu.object(QStringLiteral("deviceTopPanel"));
             // Waits until the device status has faded in completely.
             return MenuDriver::waitFor([&] { return status->property("opacity").toReal() >= 1; },
                                        10000);
         }},
        {"left-page",
         [](MenuDriver &menu) {
             // Going left leads to page 0, the measurements.
             menu.click(menu.itemByText(QStringLiteral("< Measurements")));
             return pageShown(menu, 0);
         }},
        {"right-page",
         [](MenuDriver &menu) {
             // The Period key leads to page 2.
             menu.keyClick(Qt::Key_Period);
             return pageShown(menu, 2);
         }},
        {"no-connection",
         [](MenuDriver &menu) {
             // Escape goes back to the main page, page 1, before the link is cut.
             menu.keyClick(Qt::Key_Escape);
             if (!pageShown(menu, 1))
                 return false;
             QObject *topPanel = menu.object(QStringLiteral("topPanel"));
             // A shorter interval makes the connection error show soon after the answers stop.
             topPanel->setProperty("readErrorInterval", 500);
             // -1 stops every answer. setDropAnswers(0) in later scenes lets the instrument answer
             // again.
             menu.instrument().setDropAnswers(-1);
             QObject *text = menu.object(QStringLiteral("connectionErrorText"));
             return MenuDriver::waitFor([&] { return text->property("opacity").toReal() >= 1; },
                                        10000);
         }},
        // Meanwhile the tiles show their values as not read.
        {"no-connection-measurements",
         [](MenuDriver &menu) {
             // Key 0 leads back to page 0. That page's tiles now show their values as not read.
             menu.keyClick(Qt::Key_0);
             QQuickItem *tile = menu.item(QStringLiteral("flowTile0"));
             QQuickItem *value =
                 tile ? tile->findChild<QQuickItem *>(QStringLiteral("tileValue")) : nullptr;
             return pageShown(menu, 0) && value &&
                    MenuDriver::waitFor([&] { return value->property("text").toString() == "---"; },
                                        10000);
         }},
        // And so do the page's dialogs.
        {"no-connection-big-dialog",
         [](MenuDriver &menu) {
             // The big dialog of the first tile must also show its value as "---".
             menu.click(menu.item(QStringLiteral("flowTile0")));
             return notReadShown(menu, "bigValue");
         }},
        {"no-connection-additional",
         [](MenuDriver &menu) {
             // Every popup is closed first, and the scene waits until none is left, before the
             // additional dialog is opened.
             menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
             if (!MenuDriver::waitFor(
                     [&] {
                         return !menu.evaluate(QStringLiteral("screenManager.hasActivePopup"))
                                     .toBool();
                     },
                     10000))
                 return false;
             // Until the popup layer's fader has faded, it takes the clicks.
             stillPicture(menu, 500);
             // The additional dialog opens over the same unanswered link.
             menu.click(menu.item(QStringLiteral("additionalButton")));
             return notReadShown(menu, "additionalValue");
         }},
        {"no-connection-signals",
         [](MenuDriver &menu) {
             // The additional dialog is closed before the signals dialog opens, so only one dialog
             // is shown.
             menu.click(menu.item(QStringLiteral("additionalCloseButton")));
             menu.click(menu.item(QStringLiteral("signalsButton")));
             return notReadShown(menu, "signalsDt");
         }},
        // And so do the rows of the menu tree, those of a line of values too.
        {"no-connection-additional-parameters",
         [](MenuDriver &menu) {
             // A row in the menu tree must show "---" too, once its frame has been reached.
             return showTreeFrame(menu, QStringLiteral("additionalParametersFrame")) &&
                    notReadShown(menu, "paddValue");
         }},
    };
}

// The controls, the keypad, the pictures' own column menu and its editors.
QList<Shot> controlsShots()
{
    return {
        {"controls-buttons-inputs-lists",
         [](MenuDriver &menu) {
             // Each gallery scene opens ControlsGallery.qml at one page. The first also passes the
             // folder its explorer lists.
             return showOverlay(menu, "ControlsGallery.qml",
                                {{QStringLiteral("page"), 0},
                                 {QStringLiteral("explorerDir"),
                                  QStringLiteral(DORRIK_SHARE_QML_DIR)}}) != nullptr;
         }},
        {"controls-dates-brightness-tabs-texts",
         [](MenuDriver &menu) {
             // Scenes with the trailing true start a run of their own. The ones after them without
             // it go on in the same menu.
             return showOverlay(menu, "ControlsGallery.qml", {{QStringLiteral("page"), 1}}) !=
                    nullptr;
         },
         Sizes::Both, Language::English, true},
        {"controls-progress",
         [](MenuDriver &menu) {
             if (!showOverlay(menu, "ControlsGallery.qml", {{QStringLiteral("page"), 2}}))
                 return false;
             // The sweep's mark is clearest halfway along its path.
             QObject *mark = menu.object(QStringLiteral("progresserMark"));
             // Waits until the mark's closeness passes 0.95.
             return mark && MenuDriver::waitFor(
                                [&] { return mark->property("closeness").toReal() > 0.95; }, 10000);
         },
         Sizes::Both, Language::English, true},
        {"keypad-english", [](MenuDriver &menu) { return showKeypad(menu, "shownText"); },
         Sizes::SmallOnly, Language::English, true},
        {"keypad-english-shift",
         [](MenuDriver &menu) {
             // The keypad is opened first. Setting isUpperCase on its text keypad then shows the
             // shifted letters.
             if (!showKeypad(menu, "shownText"))
                 return false;
             QObject *keypad = menu.object(QStringLiteral("keypadScroller"));
             keypad->property("textKeypad").value<QObject *>()->setProperty("isUpperCase", true);
             return true;
         },
         Sizes::SmallOnly},
        {"keypad-russian",
         [](MenuDriver &menu) {
             // The keypad's language is chosen by name when it opens.
             return showKeypad(
                 menu, "shownText",
                 {{QStringLiteral("keypadLanguageName"), QString::fromUtf8("Русский")}});
         },
         Sizes::SmallOnly},
        {"keypad-numbers", [](MenuDriver &menu) { return showKeypad(menu, "shownNum"); },
         Sizes::SmallOnly},
        {"keypad-language-list",
         [](MenuDriver &menu) {
             // English is named explicitly, so the language panel opens from a known language.
             if (!showKeypad(menu, "shownText",
                             {{QStringLiteral("keypadLanguageName"), QStringLiteral("English")}}))
                 return false;
             menu.object(QStringLiteral("keypadScroller"))->setProperty("languagePanelOpen", true);
             return true;
         },
         Sizes::SmallOnly},
        {"menu-column-overloaded", [](MenuDriver &menu) { return showShotFrames(menu); },
         Sizes::Both, Language::English, true},
        {"menu-column-scrolled",
         [](MenuDriver &menu) {
             // Six presses of Down scroll the overloaded column.
             if (!showShotFrames(menu))
                 return false;
             for (int i = 0; i < 6; ++i)
                 menu.keyClick(Qt::Key_Down);
             return true;
         }},
        {"editor-text-valid",
         [](MenuDriver &menu) { return openEditor(menu, QStringLiteral("realRow")) != nullptr; }},
        {"editor-text-invalid",
         [](MenuDriver &menu) {
             // The text is put straight into the field without keys, so the picture shows how the
             // int row's editor treats that value.
             if (!openEditor(menu, QStringLiteral("intRow")))
                 return false;
             QObject *field = menu.object(QStringLiteral("textEditorField"));
             if (!field)
                 return false;
             field->setProperty("text", QStringLiteral("248"));
             return true;
         }},
        {"editor-text-keypad-strip",
         [](MenuDriver &menu) {
             if (!showShotFrames(menu))
                 return false;
             // The numeric on-screen keypad is turned on before editing starts, so the edit opens
             // with the keypad strip.
             menu.context()->setUseNumScreenKeypad(true);
             QObject *rowItem = menu.object(QStringLiteral("intRow"));
             if (!rowItem)
                 return false;
             // The row's edit method is called directly, without a click.
             QMetaObject::invokeMethod(rowItem, "edit");
             QObject *keypad = menu.object(QStringLiteral("keypadScroller"));
             // Waits until an editor is open, the keypad has slid fully in (offset 0) and its
             // numbers are fully opaque.
             return keypad && MenuDriver::waitFor(
                                  [&] {
                                      return activeEditor(menu) &&
                                             keypad->property("offset").toReal() == 0 &&
                                             keypad->property("numberOpacity").toReal() == 1;
                                  },
                                  10000);
         }},
        {"editor-list",
         [](MenuDriver &menu) { return openEditor(menu, QStringLiteral("listRow")) != nullptr; }},
        {"editor-list-arrows",
         [](MenuDriver &menu) {
             return openEditor(menu, QStringLiteral("longListRow")) != nullptr;
         }},
        {"editor-date-time",
         [](MenuDriver &menu) {
             return openEditor(menu, QStringLiteral("dateTimeRow")) != nullptr;
         }},
        {"editor-date-time-refused",
         [](MenuDriver &menu) {
             if (!openEditor(menu, QStringLiteral("dateTimeRow")))
                 return false;
             // The day field's input is reached through its "input" property. A missing field ends
             // the scene as failed.
             QObject *day = menu.object(QStringLiteral("dayEdit"));
             QObject *input = day ? day->property("input").value<QObject *>() : nullptr;
             if (!input)
                 return false;
             // No month has 35 days, so the date editor refuses this day.
             input->setProperty("text", QStringLiteral("35"));
             return true;
         }},
        {"editor-bool",
         [](MenuDriver &menu) { return openEditor(menu, QStringLiteral("boolRow")) != nullptr; }},
    };
}

// The document viewers with the shipped guide, and the calculator with memory and history.
QList<Shot> documentsShots()
{
    return {
        {"viewer-pdf-guide",
         [](MenuDriver &menu) {
             // showPopupScene runs the first script and then waits for the condition, which reads
             // the popup as "popup". The PDF is ready once it has pages and its renderer reports
             // the page rendered.
             return showPopupScene(
                 menu,
                 QStringLiteral("screenManager.showViewer(menuContext.docsDir + "
                                "\"Short User Guide.pdf\", {caption: \"Short User Guide\"})"),
                 QStringLiteral("popup.viewer && popup.viewer.pagesCount > 0 && "
                                "popup.viewer.renderer.rendered"));
         },
         Sizes::Both, Language::English, true},
        {"viewer-pdf-guide-zoomed-page-2",
         [](MenuDriver &menu) {
             // The popup is opened, moved to page 2 and zoomed in within one script. The scene
             // then waits until page 2 has been rendered.
             return showPopupScene(
                 menu,
                 QStringLiteral("(function () { var popup = screenManager.showViewer("
                                "menuContext.docsDir + \"Short User Guide.pdf\"); "
                                "popup.viewer.gotoPage(2); popup.viewer.scaleIn(); })()"),
                 QStringLiteral("popup.viewer && popup.viewer.page === 2 && "
                                "popup.viewer.renderer.rendered"));
         },
         Sizes::Both, Language::English, true},
        // The log after a link lost for a few seconds, in the lines the program writes then
        // (the picture's menu does not handle the application's messages: a test framework's
        // handler is in front).
        {"log-outage",
         [](MenuDriver &menu) {
             // Each line is written with its own prefix, the time or dashes. The repeat window is
             // 0 while writing, so repeated lines are not folded, and the prefix and a repeat
             // window of 10000 are set back afterwards.
             menu.evaluate(QStringLiteral(
                 "(function () {"
                 " var clock = \"12.12.2026  18:20:00\", none = \"--.--.----  --:--:--\";"
                 " var lines = [[clock, \"TvnGeneration: 1\"],"
                 " [none, \"Connection with the device lost: the link is down\"],"
                 " [none, \"can't send bytes via disconnected transport  (Transporter; )\"],"
                 " [none, \"Connection with the device back, 3.1 s after the last answer\"],"
                 " [\"12.12.2026  18:20:04\", \"TvnGeneration: 1\"],"
                 " [\"12.12.2026  18:20:10\", \"can't send bytes via disconnected transport"
                 "  (Transporter; ) (repeated 33 more times within 0.012 s, the last at"
                 " 18:20:00.913)\"]];"
                 " var prefix = contextLog.prefix; contextLog.repeatWindow = 0;"
                 " for (var i = 0; i < lines.length; ++i) {"
                 " contextLog.prefix = lines[i][0]; contextLog.append(lines[i][1]) }"
                 " contextLog.prefix = prefix; contextLog.repeatWindow = 10000 })()"));
             // The log popup counts once its list has at least one line.
             return showPopupScene(menu, QStringLiteral("screenManager.showLog()"),
                                   QStringLiteral("popup.listView && popup.listView.count > 0"));
         },
         Sizes::Both, Language::English, true},
        {"viewer-html-guide",
         [](MenuDriver &menu) {
             // The HTML guide counts as shown once its text is no longer empty.
             return showPopupScene(
                 menu,
                 QStringLiteral("screenManager.showViewer(menuContext.docsDir + "
                                "\"Short User Guide.html\", {caption: \"Short User Guide\"})"),
                 QStringLiteral("popup.viewer && popup.viewer.textItem.text !== \"\""));
         },
         Sizes::Both, Language::English, true},
        {"calculator-memory-history",
         [](MenuDriver &menu) {
             // The keys are pressed in this order through the calculator's press method. The scene
             // waits until its history holds an entry.
             return showPopupScene(
                 menu,
                 QStringLiteral("(function () { var popup = screenManager.showApp("
                                "\"Calculator\"); var keys = [\"1\", \"2\", \"5\", "
                                "\"\u00D7\", \"4\", \"=\", \"m+\", \"\u221A\", "
                                "\"+\", \"3\", \"=\", \"=\", \"8\", \"log\", \"2\", "
                                "\"=\", \"3\", \"\u00F7\", \"7\", \"\u00D7\"]; "
                                "for (var i = 0; i < keys.length; ++i) popup.press(keys[i]); })()"),
                 QStringLiteral("popup.history !== undefined && popup.history.length > 0"));
         },
         Sizes::Both, Language::English, true}};
}

// The games.
QList<Shot> gamesShots()
{
    QList<Shot> shots;
    shots.append(
        {"seabattle-arrangement-refused", [](MenuDriver &menu) {
             // The game must first reach its arrangement state, where ships can be placed.
             QObject *game = showGame(menu, QStringLiteral("SeaBattle"));
             if (!game ||
                 !MenuDriver::waitFor(
                     [&] { return game->property("state") == QLatin1String("arrangement"); },
                     10000))
                 return false;
             QObject *player = game->property("player").value<QObject *>();
             // Two ships are placed through the player's own method, so the ghost held at cell (3,
             // 1) below meets them.
             QMetaObject::invokeMethod(player, "placeShip", Q_ARG(int, 0), Q_ARG(int, 0),
                                       Q_ARG(int, 4), Q_ARG(bool, false));
             QMetaObject::invokeMethod(player, "placeShip", Q_ARG(int, 2), Q_ARG(int, 2),
                                       Q_ARG(int, 3), Q_ARG(bool, true));
             stillPicture(menu, 400);
             // The next three-cell ship pressed against the first two.
             holdAt(menu, cellPoint(game->property("bigField").value<QObject *>(), 3, 1));
             QObject *overlay = child(game, "ghostOverlay");
             // The scene passes only when both the overlay and the ghost ship are visible.
             return overlay && overlay->property("visible").toBool() &&
                    child(game, "ghostShip")->property("visible").toBool();
         }});
    shots.append(
        {"seabattle-fight",
         [](MenuDriver &menu) {
             QObject *game = showGame(menu, QStringLiteral("SeaBattle"));
             // Kept in a QPointer for the end scene. A QPointer becomes null if the game is
             // destroyed, and the end scene checks for that.
             seaBattle = game;
             seaBattleNextShot = 0;
             if (!game ||
                 !MenuDriver::waitFor(
                     [&] { return game->property("state") == QLatin1String("arrangement"); },
                     10000))
                 return false;
             QObject *player = game->property("player").value<QObject *>();
             // The player's ships are arranged automatically, so the fight can begin.
             QMetaObject::invokeMethod(player, "autoArrangeShips");
             auto *begin = qobject_cast<QQuickItem *>(child(game, "beginButton"));
             // Waits until the begin button is enabled and has fully faded in before clicking it.
             if (!MenuDriver::waitFor(
                     [&] { return begin->isEnabled() && begin->property("opacity").toReal() == 1; },
                     10000))
                 return false;
             menu.click(begin);
             // Shoots 20 cells, starting at seaBattleNextShot.
             if (!shootCells(menu, game, seaBattleNextShot, 20))
                 return false;
             stillPicture(menu, 400);
             // After these shots the game must still be in its fighting state.
             return game->property("state") == QLatin1String("fighting");
         },
         Sizes::Both, Language::English, true});
    shots.append({"seabattle-end", [](MenuDriver &menu) {
                      // Fails if the fight scene left no game. Otherwise up to 100 more shots play
                      // the game to its end.
                      if (!seaBattle || !shootCells(menu, seaBattle, seaBattleNextShot, 100))
                          return false;
                      stillPicture(menu, 400);
                      // The game must have reached afterGame.
                      return seaBattle->property("state") == QLatin1String("afterGame");
                  }});
    shots.append(
        {"balls-burst",
         [](MenuDriver &menu) {
             QObject *game = showGame(menu, QStringLiteral("Balls"));
             if (!game)
                 return false;
             // The board fills before it is played.
             stillPicture(menu, 1200);
             // Groups of two or more, found on the board as the user sees it.
             const QVariantList cells =
                 menu.evaluate(
                         QStringLiteral("(function () {"
                                        "  var g = screenManager.activePopup, found = [];"
                                        "  for (var y = g.rows - 1; y >= 0; --y)"
                                        "    for (var x = 0; x + 1 < g.columns; ++x)"
                                        "      if (g.ballAt(x, y).type === g.ballAt(x + 1, y).type"
                                        "          && found.length < 8 && (x + y) % 3 === 0)"
                                        "        found.push([x, y]);"
                                        "  return found;"
                                        "})()"))
                     .toList();
             // With no pair found there is nothing to burst, and the scene fails.
             if (cells.isEmpty())
                 return false;
             auto *board = qobject_cast<QQuickItem *>(game->property("board").value<QObject *>());
             const qreal size = game->property("cellSize").toReal();
             int clicks = 0;
             for (const QVariant &cell : cells) {
                 const QVariantList xy = cell.toList();
                 // The centre of a cell is (x + 0.5, y + 0.5) × cellSize on the board, mapped to
                 // the scene for the click. For example, cell (2, 4) with a size of 40 is board
                 // point (100, 180).
                 const QPoint at = board
                                       ->mapToScene(QPointF((xy[0].toInt() + 0.5) * size,
                                                            (xy[1].toInt() + 0.5) * size))
                                       .toPoint();
                 QTest::mouseClick(menu.window(), Qt::LeftButton, Qt::NoModifier, at);
                 // At most three groups are clicked.
                 if (++clicks == 3)
                     break;
             }
             // Taken while the last group still grows and fades: a moment, not a condition.
             MenuDriver::settle(60);
             // A score above 0 shows that at least one group burst.
             return game->property("score").toInt() > 0;
         },
         Sizes::Both, Language::English, true});
    return shots;
}

// Connection settings dialog, with the RS-485 rows and with the USB devices.
QList<Shot> connectionShots()
{
    QList<Shot> shots;
    // The dialog is given the serial number and report items, as the menu passes them.
    const QString openDialog =
        QStringLiteral("screenManager.showConnectionSettingsDialog(null, {\"serialNumberItem\": "
                       "deviceModbus.serialNumber, \"reportItem\": deviceModbus.report})");
    // The dialog is ready once the active popup has this objectName.
    const QString dialogReady = QStringLiteral("popup.objectName === \"connectionSettingsDialog\"");
    // The instrument's link stays the client's across the set-up the change makes.
    const auto connectAs = [](MenuDriver &menu, MenuContext::ConnectionType type) {
        menu.detachLink();
        menu.context()->setConnectionType(type);
        menu.restoreLink();
    };
    shots.append(
        {{"connection-settings-rs485",
          [=](MenuDriver &menu) {
              connectAs(menu, MenuContext::RS485);
              return showPopupScene(menu, openDialog, dialogReady);
          }},
         // The dialog's last rows: the time-outs with their unit.
         {"connection-settings-rs485-timeouts",
          [=](MenuDriver &menu) {
              connectAs(menu, MenuContext::RS485);
              if (!showPopupScene(menu, openDialog, dialogReady))
                  return false;
              // The trailing true gives the script a value to return once focusLastRow has run.
              // The picture waits half a second for the scroll.
              const bool moved =
                  menu.evaluate(QStringLiteral("screenManager.activePopup.focusLastRow(); true"))
                      .toBool();
              stillPicture(menu, 500);
              return moved;
          }},
         {"connection-settings-usb", [=](MenuDriver &menu) {
              connectAs(menu, MenuContext::USB);
              // This machine lists no USB device: two stand in, their numbers as if read.
              menu.context()->setUsbSerialNumber(QStringLiteral("TV-A"), false);
              if (!showPopupScene(menu, openDialog, dialogReady))
                  return false;
              // The devices list's model is replaced by a ListModel with two serial numbers,
              // parented to the dialog.
              menu.evaluate(QStringLiteral(
                  "screenManager.activePopup.devicesView.model = Qt.createQmlObject("
                  "'import QtQuick; ListModel { ListElement { serialNumber: \"TV-A\" } "
                  "ListElement { serialNumber: \"TV-B\" } }', screenManager.activePopup)"));
              // Waits until the list counts two entries and has created the delegate of the
              // second, so the next script can reach both.
              if (!MenuDriver::waitFor(
                      [&] {
                          return menu
                              .evaluate(
                                  QStringLiteral("(function (view) { return view.count === 2 &&"
                                                 " view.itemAtIndex(1) !== null })"
                                                 "(screenManager.activePopup.devicesView)"))
                              .toBool();
                      },
                      10000))
                  return false;
              // Each delegate is given its own instrument number, by index.
              menu.evaluate(
                  QStringLiteral("(function () { var view = screenManager.activePopup.devicesView;"
                                 "  var numbers = [\"1001\", \"2002\"];"
                                 "  for (var i = 0; i < view.count; ++i)"
                                 "    view.itemAtIndex(i).instrumentNumber = numbers[i]; })()"));
              // The picture waits 300 milliseconds to stand still.
              stillPicture(menu, 300);
              return true;
          }}});
    return shots;
}

// A configuration ending that the instrument does not answer is told after one quick round,
// and its background rounds wait for the scene to let them go on.
const QString UnansweredEndingAtOnce = QStringLiteral(
    " exportManager.writeAttempts = 1; exportManager.endingRounds = 1;"
    " exportManager.endingRetryDelay = 50; exportManager.restoreRetryDelay = 600000;");

// A save stopped while the instrument has fallen silent: its ending is not answered, and the
// dialog says what is known of the instrument (measuring on before, so switched off).
bool configEndingLost(MenuDriver &menu)
{
    // The scene fails if the frame cannot be reached.
    if (!showTreeFrame(menu, QStringLiteral("exportImportFrame")))
        return false;
    // Measuring is turned on, and the scene waits until the menu has read it, because the ending
    // has to switch measuring off and back on.
    menu.instrument().setMeasuring(true);
    if (!MenuDriver::waitFor(
            [&] {
                return menu.evaluate(QStringLiteral("deviceProps.measureStatus.measuring"))
                    .toBool();
            },
            5000))
        return false;
    // A long sitePostDelay holds the save in its sites stage. Together with the settings for an
    // unanswered ending, this lets the stop below come while the save is exporting sites.
    menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 600000;") + UnansweredEndingAtOnce +
                  QStringLiteral(" navigationManager.currentFrame.showProgress(true);"
                                 " exportManager.exportConfig(deviceProps.time.value)"));
    // Waits up to 10 seconds for the exporting sites state.
    if (!MenuDriver::waitFor(
            [&] {
                return menu.evaluate(QStringLiteral("exportManager.state")).toString() ==
                       QLatin1String("exportingsites");
            },
            10000))
        return false;
    // The instrument falls silent before the stop, so the ending the stop starts gets no answer.
    menu.instrument().setDropAnswers(-1);
    menu.evaluate(QStringLiteral("exportManager.stop()"));
    // Up to 30 seconds are allowed for the export manager to start restoring.
    const bool told = MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("exportManager.restoring")).toBool(); }, 30000);
    stillPicture(menu, 500);
    return told;
}

// The instrument answers again: the background ending puts site and measuring back and says so.
bool configEndingRestored(MenuDriver &menu)
{
    // Answers come again, and a retry delay of 50 makes the background ending try again soon.
    menu.instrument().setDropAnswers(0);
    menu.evaluate(QStringLiteral("exportManager.restoreRetryDelay = 50"));
    // Done once restoring has ended and a popup other than the export dialog, the message, is
    // active.
    const bool restored = MenuDriver::waitFor(
        [&] {
            return !menu.evaluate(QStringLiteral("exportManager.restoring")).toBool() &&
                   menu.evaluate(QStringLiteral("screenManager.activePopup !== null &&"
                                                " screenManager.activePopup.objectName !=="
                                                " \"exportImportDialog\""))
                       .toBool();
        },
        15000);
    // The delays and counts are set to the values the scenes after this one run with.
    menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 1000;"
                                 " exportManager.writeAttempts = 3;"
                                 " exportManager.endingRounds = 10;"
                                 " exportManager.endingRetryDelay = 1000;"
                                 " exportManager.restoreRetryDelay = 3000"));
    stillPicture(menu, 500);
    return restored;
}

// A load that the instrument stops answering after the device-wide part and the first site:
// the dialog says what was written and what the unanswered ending left.
bool configLoadEndingLost(MenuDriver &menu)
{
    if (!showTreeFrame(menu, QStringLiteral("exportImportFrame")))
        return false;
    menu.instrument().setMeasuring(true);
    // Short delays make a fresh save, so the load below has a file to read.
    menu.evaluate(
        QStringLiteral("exportManager.sitePreDelay = 20; exportManager.sitePostDelay = 20;"
                       " exportManager.completionDelay = 20;"
                       " exportManager.exportConfig(deviceProps.time.value)"));
    // Waits until the save has ended and measuring is on again.
    if (!MenuDriver::waitFor(
            [&] {
                return !menu.evaluate(QStringLiteral("exportManager.active")).toBool() &&
                       menu.evaluate(QStringLiteral("deviceProps.measureStatus.measuring"))
                           .toBool();
            },
            30000))
        return false;
    // The file just saved is loaded back. sitePreDelay 300 adds a wait before each site, which is
    // where the link is cut.
    menu.evaluate(QStringLiteral("exportManager.sitePreDelay = 300;") + UnansweredEndingAtOnce +
                  QStringLiteral(" exportManager.showProgress(false);"
                                 " exportManager.importConfig(exportManager.configFile)"));
    // Silent in the wait before the second site: the device-wide part and the first site are in.
    if (!MenuDriver::waitFor(
            [&] {
                // The load counts as cut short once two parts have been written.
                return menu.evaluate(QStringLiteral("exportManager.writtenParts.length")).toInt() ==
                       2;
            },
            20000))
        return false;
    // The instrument stops answering during that wait.
    menu.instrument().setDropAnswers(-1);
    const bool told = MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("exportManager.restoring")).toBool(); }, 30000);
    // The delays are set to 1000 for the scenes after this one.
    menu.evaluate(QStringLiteral("exportManager.sitePreDelay = 1000;"
                                 " exportManager.completionDelay = 1000"));
    stillPicture(menu, 500);
    return told;
}

// The message of the late success read and closed: the dialog under it still says that the
// load failed, what it wrote and what the ending put back.
bool configLoadEndingAcknowledged(MenuDriver &menu)
{
    // Return closes the message of the late success.
    menu.keyClick(Qt::Key_Return);
    // The scene passes once the export dialog is the active popup again.
    const bool shown = MenuDriver::waitFor(
        [&] {
            return menu
                .evaluate(QStringLiteral("screenManager.activePopup !== null &&"
                                         " screenManager.activePopup.objectName ==="
                                         " \"exportImportDialog\""))
                .toBool();
        },
        5000);
    stillPicture(menu, 500);
    return shown;
}

// Configuration save and load: the frame with files, the progress dialog saving, completed
// and failed, an ending the instrument did not answer and its late success, for a save
// stopped and for a load cut short.
QList<Shot> configShots()
{
    QList<Shot> shots;
    // Shows the progress and starts a save with the time the device reports.
    const auto startSave = [](MenuDriver &menu) {
        menu.evaluate(QStringLiteral("navigationManager.currentFrame.showProgress(true);"
                                     " exportManager.exportConfig(deviceProps.time.value)"));
    };
    // Waits up to 20 seconds for the active popup's caption to read exactly the given text.
    // Without a popup the caption counts as empty.
    const auto captionIs = [](MenuDriver &menu, const QString &caption) {
        return MenuDriver::waitFor(
            [&] {
                return menu.evaluate(QStringLiteral("screenManager.activePopup ?"
                                                    " screenManager.activePopup.caption : \"\""))
                           .toString() == caption;
            },
            20000);
    };
    // putConfigFiles is passed for showTreeFrame to run, so the frame lists these files.
    shots.append({"config-files", [](MenuDriver &menu) {
                      return showTreeFrame(menu, QStringLiteral("exportImportFrame"),
                                           [&] { putConfigFiles(menu); });
                  }});
    shots.append(
        {"config-saving", [startSave](MenuDriver &menu) {
             if (!showTreeFrame(menu, QStringLiteral("exportImportFrame")))
                 return false;
             // A long sitePostDelay holds the save in its sites stage for the picture.
             menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 600000;"
                                          " exportManager.completionDelay = 50"));
             startSave(menu);
             const bool saving = MenuDriver::waitFor(
                 [&] {
                     return menu.evaluate(QStringLiteral("exportManager.state")).toString() ==
                            QLatin1String("exportingsites");
                 },
                 10000);
             stillPicture(menu, 500);
             return saving;
         }});
    // The file written: the bar full in the second before the ending.
    shots.append(
        {"config-saving-done", [](MenuDriver &menu) {
             // Goes on with the same save. A short site delay lets it reach exportingdone, and a
             // long completionDelay keeps it there.
             menu.evaluate(QStringLiteral("exportManager.completionDelay = 600000;"
                                          " exportManager.sitePostDelay = 20"));
             const bool done = MenuDriver::waitFor(
                 [&] {
                     return menu.evaluate(QStringLiteral("exportManager.state")).toString() ==
                            QLatin1String("exportingdone");
                 },
                 20000);
             stillPicture(menu, 500);
             return done;
         }});
    shots.append({"config-saved", [captionIs](MenuDriver &menu) {
                      // Short delays let the held save finish, so the success caption appears.
                      menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 20;"
                                                   " exportManager.completionDelay = 50"));
                      const bool done =
                          captionIs(menu, QStringLiteral("Saving successfully completed"));
                      stillPicture(menu, 500);
                      return done;
                  }});
    shots.append({"config-error", [startSave, captionIs](MenuDriver &menu) {
                      if (!showTreeFrame(menu, QStringLiteral("exportImportFrame")))
                          return false;
                      // Register 403001 answers with an IllegalDataAddress exception, so the save
                      // fails.
                      menu.instrument().setException(403001, DorrikBus::IllegalDataAddress);
                      startSave(menu);
                      const bool failed =
                          captionIs(menu, QStringLiteral("Error saving configuration"));
                      // The exception is cleared and the delays are set, so the scenes after this
                      // one are not affected.
                      menu.instrument().clearExceptions();
                      menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 1000;"
                                                   " exportManager.completionDelay = 1000"));
                      stillPicture(menu, 500);
                      return failed;
                  }});
    // The English functions serve as they are. configEndingRestored follows both the lost save and
    // the lost load.
    shots.append({"config-ending-lost", configEndingLost});
    shots.append({"config-ending-restored", configEndingRestored});
    shots.append(
        {"config-load-ending-lost", configLoadEndingLost, Sizes::Both, Language::English, true});
    shots.append({"config-load-ending-restored", configEndingRestored});
    shots.append({"config-load-ending-acknowledged", configLoadEndingAcknowledged});
    return shots;
}

// The configurations in Russian at both sizes: the buttons, the load question of a long name,
// and a refused file's reason in the progress dialog.
QList<Shot> russianConfigShots()
{
    // One file, cut off after its opening lines: the load refuses it with a reason.
    const auto putCutFile = [](MenuDriver &menu) {
        const QString dir =
            menu.evaluate(QStringLiteral("menuContext.modbusConfigsDir")).toString();
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("2026-12-09_08-00-00_3000000001.xml"));
        // Only the opening lines are written, and no element is closed, so the load stops on this
        // file with a reason.
        if (file.open(QIODevice::WriteOnly))
            file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE dorrikbus>\n<dorrikbus>\n"
                       "<modbusitems version=\"1.0\">\n");
    };
    const auto showFiles = [putCutFile](MenuDriver &menu) {
        return showTreeFrame(menu, QStringLiteral("exportImportFrame"), [&] { putCutFile(menu); });
    };
    QList<Shot> shots;
    shots.append({"ru-config-files", showFiles, Sizes::Both, Language::Russian, true});
    shots.append({"ru-config-load-question",
                  [showFiles](MenuDriver &menu) {
                      if (!showFiles(menu))
                          return false;
                      // Loading the current file asks a question first. The scene waits for any
                      // popup.
                      menu.evaluate(QStringLiteral("navigationManager.currentFrame.loadCurrent()"));
                      const bool asked = MenuDriver::waitFor(
                          [&] {
                              return !menu.evaluate(
                                              QStringLiteral("screenManager.activePopup === null"))
                                          .toBool();
                          },
                          10000);
                      stillPicture(menu, 500);
                      return asked;
                  },
                  Sizes::Both, Language::Russian, true});
    shots.append(
        {"ru-config-load-refused",
         [showFiles](MenuDriver &menu) {
             if (!showFiles(menu))
                 return false;
             // The cut file is loaded directly, without progress. The scene waits until the export
             // manager reports a non-empty errorDetail.
             menu.evaluate(QStringLiteral(
                 "exportManager.showProgress(false); exportManager.importConfig("
                 "menuContext.modbusConfigsDir + \"2026-12-09_08-00-00_3000000001.xml\")"));
             const bool refused = MenuDriver::waitFor(
                 [&] {
                     return !menu.evaluate(QStringLiteral("exportManager.errorDetail"))
                                 .toString()
                                 .isEmpty();
                 },
                 10000);
             stillPicture(menu, 500);
             return refused;
         },
         Sizes::Both, Language::Russian, true});
    // The same endings as the English config run, now in Russian.
    shots.append({"ru-config-ending-lost", configEndingLost, Sizes::Both, Language::Russian, true});
    shots.append(
        {"ru-config-ending-restored", configEndingRestored, Sizes::Both, Language::Russian});
    shots.append(
        {"ru-config-load-ending-lost", configLoadEndingLost, Sizes::Both, Language::Russian, true});
    shots.append(
        {"ru-config-load-ending-restored", configEndingRestored, Sizes::Both, Language::Russian});
    return shots;
}

// Calibration wizards in each of their states.
QList<Shot> calibrationShots()
{
    QList<Shot> shots;
    // Reads a wizard's state string through its frame's name under navigationManager.deviceFrames.
    const auto wizardState = [](MenuDriver &menu, const QString &frame) {
        return menu.evaluate("navigationManager.deviceFrames." + frame + ".state").toString();
    };
    const auto waitWizard = [wizardState](MenuDriver &menu, const QString &frame,
                                          const QString &state, int ms) {
        return MenuDriver::waitFor([&] { return wizardState(menu, frame) == state; }, ms);
    };
    // Waits up to 10 seconds for the wizard's progress to reach at least the given percentage.
    const auto progressAtLeast = [](MenuDriver &menu, const QString &frame, qreal percent) {
        return MenuDriver::waitFor(
            [&] {
                return menu.evaluate("navigationManager.deviceFrames." + frame + ".progress")
                           .toReal() >= percent;
            },
            10000);
    };
    // The message on show closed by its button, as the operator does.
    const auto closeMessage = [](MenuDriver &menu) {
        QQuickItem *ok = menu.item(QStringLiteral("messageBoxOkButton"));
        if (!ok)
            return false;
        menu.click(ok);
        // Waits until the OK button has gone, that is, until the message has closed.
        return MenuDriver::waitFor(
            [&] { return menu.item(QStringLiteral("messageBoxOkButton")) == nullptr; }, 5000);
    };
    // The two wizards that wait out a duration. Each gets a name prefix, its frame, and the
    // register after which the instrument falls silent in the start-unknown scenes.
    const QList<std::tuple<QByteArray, QString, quint32>> waitWizards{
        {"calib-zero-offset", "calibratingZeroFlowOffsetFrame", 403252},
        {"calib-delay", "additionalDelayAdjustmentFrame", 403251}};
    for (const auto &[prefix, frame, command] : waitWizards) {
        // The button names come from the frame: "calibratingZeroFlowOffsetFrame" gives
        // "zeroOffsetStartButton", and the other frame gives "delayStartButton".
        const QString buttons = frame.startsWith(QLatin1String("calibrating"))
                                    ? QStringLiteral("zeroOffset")
                                    : QStringLiteral("delay");
        // A waitDuration of 4000 is set as the frame is shown, so the waiting bar is still running
        // for the pictures that follow.
        shots.append({prefix + "-default",
                      [frame](MenuDriver &menu) {
                          return showTreeFrame(menu, frame, [&] {
                              menu.evaluate("navigationManager.deviceFrames." + frame +
                                            ".waitDuration = 4000");
                          });
                      },
                      Sizes::Both, Language::English, true});
        shots.append({prefix + "-waiting", [=](MenuDriver &menu) {
                          menu.click(menu.item(buttons + "StartButton"));
                          if (!waitWizard(menu, frame, "waiting", 10000))
                              return false;
                          // Halfway along the bar.
                          return progressAtLeast(menu, frame, 50);
                      }});
        shots.append({prefix + "-finished", [=](MenuDriver &menu) {
                          return waitWizard(menu, frame, "finished", 10000);
                      }});
        // The start carried out, its answer lost: not known until the instrument answers.
        shots.append({prefix + "-start-unknown",
                      [=](MenuDriver &menu) {
                          if (!showTreeFrame(menu, frame, [&] {
                                  menu.evaluate("navigationManager.deviceFrames." + frame +
                                                ".waitDuration = 4000");
                              }))
                              return false;
                          // The instrument stops answering after this register is written. The
                          // start therefore reaches it, but its answer is lost.
                          menu.instrument().setSilentAfter(command, true);
                          menu.click(menu.item(buttons + "StartButton"));
                          // Without an answer the wizard goes to checking, within up to 20
                          // seconds.
                          if (!waitWizard(menu, frame, "checking", 20000))
                              return false;
                          // The message's fade in; the top panel may blink meanwhile.
                          stillPicture(menu, 500);
                          return true;
                      },
                      Sizes::Both, Language::English, true});
        shots.append({prefix + "-start-unknown-closed", [=](MenuDriver &menu) {
                          // Closing the message must not change the state: after the click, the
                          // wizard is still checking.
                          if (!closeMessage(menu) || !waitWizard(menu, frame, "checking", 1000))
                              return false;
                          stillPicture(menu, 500);
                          return true;
                      }});
        shots.append({prefix + "-start-resumed", [=](MenuDriver &menu) {
                          // Answers come again. The wizard resumes waiting and has already moved a
                          // quarter of the way.
                          menu.instrument().setDropAnswers(0);
                          return waitWizard(menu, frame, "waiting", 10000) &&
                                 progressAtLeast(menu, frame, 25);
                      }});
        shots.append({prefix + "-start-resumed-closed", [=](MenuDriver &menu) {
                          return closeMessage(menu) && progressAtLeast(menu, frame, 50);
                      }});
    }
    const QString onFlow = QStringLiteral("settingZeroFlowPointFrame");
    // Adds a scene named "calib-on-flow-" plus the name. The scene runs the step, waits up to 10
    // seconds for the given state and then for 300 milliseconds of stillness. It appends to shots,
    // captured by reference.
    const auto onFlowScene = [&](const QByteArray &name, const QString &state,
                                 const std::function<bool(MenuDriver &)> &step) {
        shots.append({"calib-on-flow-" + name, [=](MenuDriver &menu) {
                          if (!step(menu) || !waitWizard(menu, onFlow, state, 10000))
                              return false;
                          stillPicture(menu, 300);
                          return true;
                      }});
    };
    // Part of the countdown run: some of the bar's steps filled.
    const auto countdownRun = [onFlow](MenuDriver &menu) {
        return MenuDriver::waitFor(
            [&] {
                return menu.evaluate("navigationManager.deviceFrames." + onFlow +
                                     ".progressBar.value")
                           .toInt() >= 4;
            },
            10000);
    };
    // Makes a step that waits up to 10 seconds for the named item to be enabled before clicking
    // it. A missing item fails the step.
    const auto clickItem = [](const QString &name) {
        return [name](MenuDriver &menu) {
            QQuickItem *item = menu.item(name);
            if (!item || !MenuDriver::waitFor([&] { return item->isEnabled(); }, 10000))
                return false;
            menu.click(item);
            return true;
        };
    };
    // The tick and the sound speed are set before the frame is shown.
    onFlowScene("stage1", "stage1", [onFlow](MenuDriver &menu) {
        menu.instrument().setCalibrationTick(200);
        menu.instrument().setSoundSpeed(1.48);
        return showTreeFrame(menu, onFlow);
    });
    // The first on-flow scene starts a run of its own.
    shots.last().standalone = true;
    onFlowScene("stage1_2", "stage1_2", [=](MenuDriver &menu) {
        if (!clickItem("onFlowStartButton")(menu) || !waitWizard(menu, onFlow, "stage1_2", 10000))
            return false;
        return countdownRun(menu);
    });
    onFlowScene("stage2-speed-differs", "stage2", [=](MenuDriver &menu) {
        // Stage 1 over first: it takes its sound speed at its end.
        QQuickItem *next = menu.item(QStringLiteral("onFlowNextButton"));
        // Next is enabled only after stage 1 is over. Only then is the sound speed changed, so
        // stage 2 reads a different value.
        if (!next || !MenuDriver::waitFor([&] { return next->isEnabled(); }, 10000))
            return false;
        menu.instrument().setSoundSpeed(1.495);
        if (!clickItem("onFlowNextButton")(menu))
            return false;
        QQuickItem *speed = nullptr;
        return MenuDriver::waitFor(
            [&] {
                speed = menu.item(QStringLiteral("onFlowSoundSpeedValue"));
                // Stage 2 shows the differing speed by the colour of its value, and the scene
                // waits for that colour.
                return speed && speed->property("color").value<QColor>() == QColor("#D00000");
            },
            10000);
    });
    onFlowScene("stage2", "stage2", [](MenuDriver &menu) {
        // A speed close enough that the wizard reports speedsAgree.
        menu.instrument().setSoundSpeed(1.483);
        return MenuDriver::waitFor(
            [&] {
                return menu
                    .evaluate(QStringLiteral("navigationManager.deviceFrames."
                                             "settingZeroFlowPointFrame.speedsAgree"))
                    .toBool();
            },
            10000);
    });
    onFlowScene("stage2_3", "stage2_3", [=](MenuDriver &menu) {
        if (!clickItem("onFlowNextButton")(menu) || !waitWizard(menu, onFlow, "stage2_3", 10000))
            return false;
        return countdownRun(menu);
    });
    onFlowScene("stage3", "stage3", [=](MenuDriver &menu) {
        // The click's result is kept, because the sound speed is set to 0 whatever the click did.
        const bool clicked = clickItem("onFlowNextButton")(menu);
        menu.instrument().setSoundSpeed(0);
        return clicked;
    });
    // The start carried out, its answer lost: not known until the instrument answers.
    onFlowScene("start-unknown", "stage1", [=](MenuDriver &menu) {
        menu.instrument().setCalibrationTick(200);
        if (!showTreeFrame(menu, onFlow))
            return false;
        // From its start, whatever the scenes before left running.
        const QString wizard = "navigationManager.deviceFrames." + onFlow;
        // Stops the wizard and waits until it is no longer calibrating.
        menu.evaluate(wizard + ".stop()");
        if (!MenuDriver::waitFor([&] { return !menu.evaluate(wizard + ".calibrating").toBool(); },
                                 10000))
            return false;
        // The instrument stops answering after register 403257 is written.
        menu.instrument().setSilentAfter(403257, true);
        if (!clickItem("onFlowStartButton")(menu))
            return false;
        // Waits until the wizard reports its start as unknown.
        return MenuDriver::waitFor(
            [&] {
                return menu.evaluate("navigationManager.deviceFrames." + onFlow + ".startUnknown")
                    .toBool();
            },
            20000);
    });
    // This scene starts a run of its own.
    shots.last().standalone = true;
    // Closing the message leaves the wizard in stage 1.
    onFlowScene("start-unknown-closed", "stage1", closeMessage);
    // Answers come again. The wizard moves on to stage 1_2 and its countdown runs.
    onFlowScene("start-resumed", "stage1_2", [=](MenuDriver &menu) {
        menu.instrument().setDropAnswers(0);
        return waitWizard(menu, onFlow, "stage1_2", 10000) && countdownRun(menu);
    });
    onFlowScene("start-resumed-closed", "stage1_2", closeMessage);
    return shots;
}

// The schedule frame in both modes, its question and a job's end.
QList<Shot> scheduleShots()
{
    QList<Shot> shots;
    // The registers are written first. The frame's callback then waits until the menu has read
    // that same mode.
    const auto showSchedule = [](MenuDriver &menu, int mode) {
        putSchedule(menu, mode);
        return showTreeFrame(menu, QStringLiteral("scheduleSettingsFrame"), [&] {
            MenuDriver::waitFor(
                [&] { return menu.evaluate("deviceProps.scheduleMode.value").toInt() == mode; },
                10000);
        });
    };
    shots.append({"schedule-periodic", [=](MenuDriver &menu) { return showSchedule(menu, 0); }});
    shots.append({"schedule-interval", [=](MenuDriver &menu) { return showSchedule(menu, 1); }});
    shots.append(
        {"schedule-question-run", [](MenuDriver &menu) {
             // Pressing start asks before running the scheduler. The scene waits for that text.
             menu.click(menu.item(QStringLiteral("scheduleStartButton")));
             return MenuDriver::waitFor(
                 [&] { return menu.itemByText(QStringLiteral("Run the scheduler?")) != nullptr; },
                 10000);
         }});
    shots.append(
        {"schedule-job-completed", [=](MenuDriver &menu) {
             // The job ends while the frame is not shown.
             if (!showTreeFrame(menu, QStringLiteral("applicationsFrame")))
                 return false;
             // Register 300753 is set to 2 while a different frame is shown. The scene waits until
             // the menu reports the job done, and only then returns to the schedule frame.
             menu.instrument().setRegisters(300753, ModbusBytes::fromUInt16(2));
             if (!MenuDriver::waitFor(
                     [&] {
                         return menu.evaluate(QStringLiteral("deviceProps.scheduleState.done"))
                             .toBool();
                     },
                     10000))
                 return false;
             return showSchedule(menu, 1) &&
                    MenuDriver::waitFor(
                        [&] {
                            return menu.itemByText(QStringLiteral("Scheduled job completed")) !=
                                   nullptr;
                        },
                        10000);
         }});
    shots.append({"schedule-done-closed", [](MenuDriver &menu) {
                      // Both the OK button and the screen manager are found before waiting.
                      QQuickItem *ok = menu.item(QStringLiteral("messageBoxOkButton"));
                      QObject *screens = menu.object(QStringLiteral("screenManager"));
                      // Pressed once the report is open: a press while it opens goes nowhere.
                      if (!ok || !MenuDriver::waitFor(
                                     [&] {
                                         QObject *popup =
                                             screens->property("activePopup").value<QObject *>();
                                         return popup && popup->property("topActive").toBool();
                                     },
                                     10000))
                          return false;
                      menu.click(ok);
                      // Up to 15 seconds are allowed for the popup layer to empty.
                      const bool closed = MenuDriver::waitFor(
                          [&] { return !screens->property("hasActivePopup").toBool(); }, 15000);
                      stillPicture(menu, 600);
                      return closed;
                  }});
    return shots;
}

// The sites screens: the selection list, modifying mode, the editor, the table being read
// and the sites tree dialog.
QList<Shot> sitesShots()
{
    QList<Shot> shots;
    // Shows the sites frame in selection or modifying mode and opens a group path as a JavaScript
    // array literal. {"Boiler", "North"} gives ['Boiler', 'North'], and an empty path gives [].
    const auto sitesFrame = [](MenuDriver &menu, bool modifying, const QStringList &path) {
        if (!showTreeFrame(menu, QStringLiteral("sitesFrame")))
            return false;
        QObject *frame = menu.object(QStringLiteral("sitesFrame"));
        frame->setProperty("modifying", modifying);
        menu.evaluate(
            QStringLiteral("sitesManager.model.groupPath = %1")
                .arg(path.isEmpty() ? QStringLiteral("[]") : "['" + path.join("', '") + "']"));
        // A change of the table read meanwhile covers the list until it is read again.
        const bool read =
            MenuDriver::waitFor([&] { return !frame->property("updating").toBool(); }, 20000);
        // The answers are in and the picture has stood still, whether or not the read finished in
        // time. The result of the wait is returned.
        answersIn(menu);
        stillPicture(menu, 400);
        return read;
    };
    shots.append({"sites-selection", [=](MenuDriver &menu) {
                      // The first sites scene also waits for the five sites to be read.
                      return shotSitesRead(menu) && sitesFrame(menu, false, {});
                  }});
    shots.append({"sites-selection-subgroup", [=](MenuDriver &menu) {
                      return sitesFrame(menu, false, {"Boiler", "North"});
                  }});
    shots.append(
        {"sites-modifying", [=](MenuDriver &menu) { return sitesFrame(menu, true, {"Boiler"}); }});
    // The edit frame reached, its answers in and the picture standing still.
    const auto editFrameShown = [](MenuDriver &menu) {
        const bool shown = MenuDriver::waitFor(
            [&] {
                return menu.evaluate("navigationManager.currentFrame.objectName").toString() ==
                       QLatin1String("editSiteFrame");
            },
            10000);
        answersIn(menu);
        stillPicture(menu, 500);
        return shown;
    };
    shots.append(
        {"sites-edit-copy", [=](MenuDriver &menu) {
             if (!sitesFrame(menu, true, {"Boiler"}))
                 return false;
             QObject *frame = menu.object(QStringLiteral("sitesFrame"));
             // The row is found by its name, because its index depends on the group that is open.
             // act(i, 1) is called on it.
             menu.evaluate(
                 QStringLiteral("(function (f) { for (var i = 0; i < f.siteList.count; ++i) {"
                                " var r = f.siteList.itemAtIndex(i);"
                                " if (r.rowInfo.name === 'B1') f.act(i, 1) } })"
                                "(navigationManager.deviceFrames.frameWithSite)"));
             // The frame found earlier must also exist for the scene to pass.
             return editFrameShown(menu) && frame;
         }});
    // A new site's name in the edit frame, in the menu's language.
    shots.append(
        {"sites-add", [=](MenuDriver &menu) {
             if (!sitesFrame(menu, true, {}))
                 return false;
             // addSite is called on the frame directly.
             QMetaObject::invokeMethod(menu.object(QStringLiteral("sitesFrame")), "addSite");
             return editFrameShown(menu);
         }});
    shots.append({"sites-updating", [=](MenuDriver &menu) {
                      if (!sitesFrame(menu, false, {}))
                          return false;
                      // A delay of 1.5 seconds per answer and a new revision make the read long
                      // enough for the covered list to be caught.
                      menu.instrument().setDelay(1500);
                      menu.instrument().setSitesRevision(menu.instrument().sitesRevision() + 1);
                      QObject *frame = menu.object(QStringLiteral("sitesFrame"));
                      const bool covered = MenuDriver::waitFor(
                          [&] { return frame->property("updating").toBool(); }, 20000);
                      stillPicture(menu, 300);
                      return covered;
                  }});
    shots.append(
        {"sites-tree-dialog", [=](MenuDriver &menu) {
             // The delay is removed, and the scene waits until the frame has finished the read
             // from the scene before.
             menu.instrument().setDelay(0);
             QObject *frame = menu.object(QStringLiteral("sitesFrame"));
             if (!MenuDriver::waitFor([&] { return !frame->property("updating").toBool(); }, 10000))
                 return false;
             // Sites 0, 2 and 4 are selected and rows 0 and 1 expanded. The tree is ready once it
             // lists seven rows.
             return showPopupScene(
                 menu,
                 QStringLiteral("(function () { var d = screenManager.showPopup("
                                "'sources/SitesTreeDialog.qml', {selectedSites: [0, 2, 4]});"
                                " d.expandRow(0); d.expandRow(1); })()"),
                 QStringLiteral("popup.rowsModel !== undefined && "
                                "popup.rowsModel.count === 7"));
         }});
    return shots;
}

// The measurement page on both grids, the status strip's warnings, the big, additional and
// signals dialogs and the touch test.
QList<Shot> measureShots()
{
    QList<Shot> shots;
    // The popup is matched on the start of its class name, because QML types carry a suffix after
    // the type's name. It must also be the top active popup.
    const auto popupShown = [](MenuDriver &menu, const char *type) {
        return MenuDriver::waitFor(
            [&] {
                QObject *popup =
                    menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
                return popup && QByteArray(popup->metaObject()->className()).startsWith(type) &&
                       popup->property("topActive").toBool();
            },
            10000);
    };
    const auto tileItem = [](MenuDriver &menu, const QString &name, const QString &part) {
        QQuickItem *tile = menu.item(name);
        return tile ? tile->findChild<QQuickItem *>(part) : nullptr;
    };
    // Closes every popup, waits for the layer to empty and to stand still, and then goes to the
    // left page.
    const auto leftPage = [](MenuDriver &menu) {
        menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
        // Until the popup layer has let go, its fader takes the clicks.
        if (!MenuDriver::waitFor(
                [&] {
                    return !menu.evaluate(QStringLiteral("screenManager.hasActivePopup")).toBool();
                },
                10000))
            return false;
        stillPicture(menu, 500);
        menu.evaluate(QStringLiteral("navigationManager.gotoPage(navigationManager.piLeft)"));
        return pageShown(menu, 0);
    };
    shots.append({"measure-flow", [=](MenuDriver &menu) {
                      // Register 401025 set to 0 and read at once. Under this value the tabs are
                      // hidden and the flow grid alone is shown.
                      menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(0));
                      menu.evaluate(QStringLiteral("deviceModbus.heatSupplySystem.read()"));
                      if (!leftPage(menu))
                          return false;
                      QQuickItem *value = tileItem(menu, "flowTile0", "tileValue");
                      const QQuickItem *tabs = menu.item(QStringLiteral("measureTabs"));
                      // The tile must show the flow as the instrument answered it last, with three
                      // decimals.
                      return MenuDriver::waitFor(
                          [&] {
                              const float flow = menu.instrument().registers(300720, 2).toFloat(0);
                              return value && !tabs->isVisible() &&
                                     value->property("text").toString() ==
                                         QString::number(double(flow), 'f', 3);
                          },
                          10000);
                  }});
    shots.append(
        {"measure-heat", [=](MenuDriver &menu) {
             // With register 401025 at 1, the tabs appear. Tab 1 is the heat grid.
             menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(1));
             menu.evaluate(QStringLiteral("deviceModbus.heatSupplySystem.read()"));
             QQuickItem *tabs = menu.item(QStringLiteral("measureTabs"));
             if (!MenuDriver::waitFor([&] { return tabs->isVisible(); }, 10000))
                 return false;
             tabs->setProperty("currentIndex", 1);
             QQuickItem *grid = menu.item(QStringLiteral("heatGrid"));
             // Waits until the grid's parent has faded in completely, then gives the picture 1.5
             // seconds to stand still.
             if (!MenuDriver::waitFor([&] { return grid->parentItem()->opacity() == 1; }, 10000))
                 return false;
             stillPicture(menu, 1500);
             return true;
         }});
    shots.append({"measure-strip-warnings", [=](MenuDriver &menu) {
                      // A battery in danger, a memory card error, a failure, a flag.
                      menu.instrument().setRegisters(300747, ModbusBytes::fromUInt16(12));
                      menu.instrument().setRegisters(300754, ModbusBytes::fromUInt16(3));
                      menu.instrument().setRegisters(300724, ModbusBytes::fromUInt16(0x0003));
                      QQuickItem *tabs = menu.item(QStringLiteral("measureTabs"));
                      tabs->setProperty("currentIndex", 0);
                      QQuickItem *power = menu.item(QStringLiteral("powerIndicator"));
                      QQuickItem *card = menu.item(QStringLiteral("cardIndicator"));
                      QQuickItem *es = menu.item(QStringLiteral("esIndicator"));
                      const bool shown = MenuDriver::waitFor(
                          [&] {
                              // All three must show before the picture is taken.
                              return power->property("danger").toBool() &&
                                     card->property("error").toBool() && es->isVisible();
                          },
                          10000);
                      stillPicture(menu, 1200);
                      return shown;
                  }});
    shots.append(
        {"measure-big", [=](MenuDriver &menu) {
             // Measuring is on, so the trend in the big dialog receives data.
             menu.instrument().setMeasuring(true);
             menu.click(menu.item(QStringLiteral("flowTile0")));
             if (!popupShown(menu, "BigMeasureDialog"))
                 return false;
             QObject *dialog =
                 menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
             auto *plot = dialog->findChild<QQuickItem *>(QStringLiteral("bigTrend"));
             const bool data =
                 MenuDriver::waitFor([&] { return plot->property("hasData").toBool(); }, 10000);
             stillPicture(menu, 1500);
             return data;
         }});
    shots.append(
        {"measure-big-maximized", [=](MenuDriver &menu) {
             QObject *dialog =
                 menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
             if (!dialog)
                 return false;
             // A click on the trend maximizes the dialog.
             menu.click(dialog->findChild<QQuickItem *>(QStringLiteral("bigTrend")));
             const bool maximized =
                 MenuDriver::waitFor([&] { return dialog->property("maximized").toBool(); }, 10000);
             stillPicture(menu, 1000);
             return maximized;
         }});
    shots.append({"measure-additional", [=](MenuDriver &menu) {
                      if (!leftPage(menu))
                          return false;
                      menu.click(menu.item(QStringLiteral("additionalButton")));
                      QQuickItem *dialog = menu.item(QStringLiteral("additionalMeasureDialog"));
                      const bool shown =
                          MenuDriver::waitFor([&] { return dialog->isVisible(); }, 10000);
                      stillPicture(menu, 1500);
                      return shown;
                  }});
    shots.append(
        {"measure-signals", [=](MenuDriver &menu) {
             menu.click(menu.item(QStringLiteral("additionalCloseButton")));
             // The capture time is set before the signals dialog opens.
             menu.instrument().setCaptureTime(200);
             menu.click(menu.item(QStringLiteral("signalsButton")));
             if (!popupShown(menu, "SignalsDialog"))
                 return false;
             QObject *dialog =
                 menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
             auto *forward = dialog->findChild<QQuickItem *>(QStringLiteral("forwardPlot"));
             auto *backward = dialog->findChild<QQuickItem *>(QStringLiteral("backwardPlot"));
             const bool plots = MenuDriver::waitFor(
                 [&] { return forward->isVisible() && backward->isVisible(); }, 10000);
             stillPicture(menu, 800);
             return plots;
         }});
    shots.append(
        {"measure-signals-window", [=](MenuDriver &menu) {
             QObject *dialog =
                 menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
             if (!dialog)
                 return false;
             auto *forward = dialog->findChild<QQuickItem *>(QStringLiteral("forwardPlot"));
             // A click on the forward plot scales its window.
             menu.click(forward);
             const bool scaled = MenuDriver::waitFor(
                 [&] { return forward->property("windowScaled").toBool(); }, 10000);
             stillPicture(menu, 500);
             return scaled;
         }});
    shots.append({"measure-touch-test", [=](MenuDriver &menu) {
                      menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
                      menu.evaluate(QStringLiteral(
                          "screenManager.showPopup('sources/TouchscreenTestPopup.qml')"));
                      if (!popupShown(menu, "TouchscreenTestPopup"))
                          return false;
                      // Pressed at a third of the width and half the height. The press is held for
                      // the picture and released at the same point in the next scene.
                      const QPoint at(menu.size().width() / 3, menu.size().height() / 2);
                      QTest::mousePress(menu.window(), Qt::LeftButton, Qt::NoModifier, at);
                      stillPicture(menu, 500);
                      return true;
                  }});
    shots.append({"measure-done", [=](MenuDriver &menu) {
                      // Back as the scenes after these expect the menu.
                      const QPoint at(menu.size().width() / 3, menu.size().height() / 2);
                      QTest::mouseRelease(menu.window(), Qt::LeftButton, Qt::NoModifier, at);
                      menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
                      menu.instrument().setMeasuring(false);
                      // The warning registers and 401025 are set back to 64, 2, 0 and 0, and the
                      // heat supply system is read again.
                      menu.instrument().setRegisters(300747, ModbusBytes::fromUInt16(64));
                      menu.instrument().setRegisters(300754, ModbusBytes::fromUInt16(2));
                      menu.instrument().setRegisters(300724, ModbusBytes::fromUInt16(0));
                      menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(0));
                      menu.evaluate(QStringLiteral("deviceModbus.heatSupplySystem.read()"));
                      menu.evaluate(
                          QStringLiteral("navigationManager.gotoPage(navigationManager.piMain)"));
                      // The run ends on the main page.
                      return pageShown(menu, 1);
                  }});
    return shots;
}

// The archive page, its charts and its export dialog.
QList<Shot> archiveShots()
{
    QList<Shot> shots;
    // Closes the popups, removes the delay, sets card status 2 and opens the right page on the
    // given tab. It then waits up to 10 seconds for a record to be shown.
    const auto archivePage = [](MenuDriver &menu, int tab) {
        QObject *screens = menu.object(QStringLiteral("screenManager"));
        QMetaObject::invokeMethod(screens, "closeAllPopups");
        menu.instrument().setDelay(0);
        menu.instrument().setCardStatus(2);
        menu.evaluate(QStringLiteral("navigationManager.gotoPage(navigationManager.piRight)"));
        QQuickItem *page = menu.item(QStringLiteral("archivePage"));
        QQuickItem *tabs = menu.item(QStringLiteral("archTabs"));
        if (!page || !tabs)
            return false;
        tabs->setProperty("currentIndex", tab);
        const bool shown =
            MenuDriver::waitFor([&] { return page->property("recordShown").toBool(); }, 10000);
        stillPicture(menu, 600);
        return shown;
    };
    const auto showCharts = [](MenuDriver &menu) {
        QObject *page = menu.object(QStringLiteral("archivePage"));
        QMetaObject::invokeMethod(page, "showCharts");
        return MenuDriver::waitFor([&] { return menu.item("archChartsDialog") != nullptr; }, 10000);
    };
    // Touches a curve button of the open chart's dialog `times` times, then waits for the
    // picture of the curve it chose.
    const auto chartButton = [](MenuDriver &menu, const char *button, int times) {
        QQuickItem *dialog = menu.item(QStringLiteral("archChartsDialog"));
        QQuickItem *item = menu.item(QLatin1String(button));
        // Nothing is touched while the dialog is still reading. The scene passes if the button
        // ends up checked.
        if (!dialog || !item || dialog->property("reading").toBool())
            return false;
        for (int i = 0; i < times; ++i)
            menu.click(item);
        stillPicture(menu, 800);
        return item->property("checked").toBool();
    };
    shots.append(
        {{"archive-page-no-card",
          [archivePage](MenuDriver &menu) {
              if (!archivePage(menu, 0))
                  return false;
              // The next scene puts the card back.
              menu.instrument().setCardStatus(0);
              const bool gone = MenuDriver::waitFor(
                  [&] { return menu.itemByText(QStringLiteral("No memory card")) != nullptr; },
                  10000);
              stillPicture(menu, 300);
              return gone;
          }},
         {"archive-page-flow", [archivePage](MenuDriver &menu) { return archivePage(menu, 0); }},
         {"archive-page-heat", [archivePage](MenuDriver &menu) { return archivePage(menu, 1); }},
         {"archive-page-end-mark",
          [archivePage](MenuDriver &menu) {
              if (!archivePage(menu, 0))
                  return false;
              QObject *page = menu.object(QStringLiteral("archivePage"));
              // A record the measuring instrument adds meanwhile takes the next step first.
              bool marked = false;
              // Up to five steps, each waiting 4 seconds for the end mark.
              for (int step = 0; step < 5 && !marked; ++step) {
                  QMetaObject::invokeMethod(page, "next");
                  marked = MenuDriver::waitFor(
                      [&] { return menu.item(QStringLiteral("archEndMark"))->isVisible(); }, 4000);
              }
              stillPicture(menu, 300);
              return marked;
          }},
         {"archive-charts-counting",
          [archivePage, showCharts](MenuDriver &menu) {
              if (!archivePage(menu, 0))
                  return false;
              // A slow instrument keeps the count going while the picture is taken.
              menu.instrument().setDelay(3000);
              if (!showCharts(menu))
                  return false;
              stillPicture(menu, 600);
              // The count must still be running when the picture is taken.
              return menu.item("archChartsDialog")->property("counting").toBool();
          }},
         {"archive-charts-reading",
          [](MenuDriver &menu) {
              // A delay of 150 keeps the read slow enough for its progress to show.
              menu.instrument().setDelay(150);
              QQuickItem *dialog = menu.item(QStringLiteral("archChartsDialog"));
              if (!dialog)
                  return false;
              // The chart range is set to the last twelve hours. The scene waits for the count to
              // finish, starts the read and waits until its progress passes 10.
              menu.evaluate(QStringLiteral(
                  "menuProps.archChartsFrom.value = new Date(Date.now() - 12 * 3600 * 1000); "
                  "menuProps.archChartsTo.value = new Date()"));
              MenuDriver::waitFor([&] { return !dialog->property("counting").toBool(); }, 10000);
              QMetaObject::invokeMethod(dialog, "start");
              auto *reader = dialog->property("readerItem").value<QObject *>();
              const bool reading = MenuDriver::waitFor(
                  [&] { return reader->property("progress").toInt() > 10; }, 10000);
              stillPicture(menu, 600);
              return reading;
          }},
         {"archive-charts-chart",
          [](MenuDriver &menu) {
              // Without a delay, the read finishes and the curve gets more than 10 points.
              menu.instrument().setDelay(0);
              QQuickItem *dialog = menu.item(QStringLiteral("archChartsDialog"));
              if (!dialog)
                  return false;
              auto *curve = dialog->property("curve").value<QObject *>();
              const bool drawn = MenuDriver::waitFor(
                  [&] {
                      return !dialog->property("reading").toBool() &&
                             curve->property("count").toInt() > 10;
                  },
                  15000);
              stillPicture(menu, 800);
              return drawn;
          }},
         // The chart just drawn (V+ checked), switched to the interval by another touch.
         {"archive-charts-interval",
          [chartButton](MenuDriver &menu) { return chartButton(menu, "curveButton_V+", 1); }},
         // Qmax, constant over the range: a line inside the plot, a range around it.
         {"archive-charts-constant",
          [chartButton](MenuDriver &menu) { return chartButton(menu, "curveButton_Qmax", 1); }},
         // Over three days the time labels carry the date.
         {"archive-charts-three-days",
          [](MenuDriver &menu) {
              menu.instrument().setDelay(0);
              // The archive is given three days of history. The range matches, and the curve needs
              // more than 500 points, within 30 seconds.
              menu.instrument().setArchiveHistory(3 * 24 * 3600);
              QQuickItem *dialog = menu.item(QStringLiteral("archChartsDialog"));
              if (!dialog)
                  return false;
              menu.evaluate(QStringLiteral(
                  "menuProps.archChartsFrom.value = new Date(Date.now() - 3 * 24 * 3600 * 1000); "
                  "menuProps.archChartsTo.value = new Date()"));
              MenuDriver::waitFor([&] { return !dialog->property("counting").toBool(); }, 10000);
              QMetaObject::invokeMethod(dialog, "start");
              auto *curve = dialog->property("curve").value<QObject *>();
              const bool drawn = MenuDriver::waitFor(
                  [&] {
                      return !dialog->property("reading").toBool() &&
                             curve->property("count").toInt() > 500;
                  },
                  30000);
              stillPicture(menu, 800);
              return drawn;
          }},
         {"archive-export-idle",
          [archivePage](MenuDriver &menu) {
              if (!archivePage(menu, 0))
                  return false;
              // The export range is set to the last six hours before the dialog opens.
              menu.evaluate(QStringLiteral(
                  "menuProps.exportArchFrom.value = new Date(Date.now() - 6 * 3600 * 1000); "
                  "menuProps.exportArchTo.value = new Date(); "
                  "screenManager.showPopup(\"sources/ArchExportDialog.qml\", {})"));
              const bool shown = MenuDriver::waitFor(
                  [&] { return menu.item(QStringLiteral("archExportDialog")) != nullptr; }, 10000);
              stillPicture(menu, 1500);
              return shown;
          }},
         {"archive-export-minimised",
          [](MenuDriver &menu) {
              QQuickItem *dialog = menu.item(QStringLiteral("archExportDialog"));
              if (!dialog)
                  return false;
              // The save dialog's answer given here: the picture's program has no one to ask.
              menu.instrument().setDelay(100);
              auto *exporter = dialog->property("exporter").value<QObject *>();
              auto *reader = dialog->property("reader").value<QObject *>();
              exporter->setProperty("fileName",
                                    menu.homePath() + QStringLiteral("/menu-shot-export.csv"));
              // Only archive index 0 is exported, and the count is hidden.
              reader->setProperty("archIndexes", QVariantList{0});
              dialog->setProperty("showsCount", false);
              QMetaObject::invokeMethod(reader, "start");
              QMetaObject::invokeMethod(dialog, "minimize");
              const bool reading = MenuDriver::waitFor(
                  [&] { return reader->property("progress").toInt() > 5; }, 10000);
              stillPicture(menu, 500);
              return reading && dialog->property("minimized").toBool();
          }},
         {"archive-export-completed",
          [](MenuDriver &menu) {
              menu.instrument().setDelay(0);
              QQuickItem *dialog = menu.item(QStringLiteral("archExportDialog"));
              if (!dialog)
                  return false;
              QObject *screens = menu.object(QStringLiteral("screenManager"));
              // expandPopup brings the minimised dialog back to follow the export to its end.
              QMetaObject::invokeMethod(screens, "expandPopup",
                                        Q_ARG(QVariant, QVariant::fromValue<QObject *>(dialog)));
              const bool done = MenuDriver::waitFor(
                  [&] {
                      return menu.item(QStringLiteral("exportStatusText"))
                                 ->property("text")
                                 .toString() == QLatin1String("Successfully completed");
                  },
                  20000);
              stillPicture(menu, 800);
              // The export file is removed once the picture has been taken.
              QFile::remove(menu.homePath() + QStringLiteral("/menu-shot-export.csv"));
              return done;
          }},
         // "Open" on a desktop without a program for CSV files: the message over the dialog. The
         // picture's context would hand the file to this machine's desktop, so the failure it
         // reports is given here.
         {"archive-export-open-failed", [](MenuDriver &menu) {
              QQuickItem *dialog = menu.item(QStringLiteral("archExportDialog"));
              if (!dialog)
                  return false;
              const QString file =
                  dialog->property("exporter").value<QObject *>()->property("fileName").toString();
              // Calls the context's openUrlFailed method with the file, as if the desktop had
              // failed to open it.
              QMetaObject::invokeMethod(menu.context(), "openUrlFailed", Q_ARG(QString, file));
              const bool shown = MenuDriver::waitFor(
                  [&] {
                      QQuickItem *ok = menu.item(QStringLiteral("messageBoxOkButton"));
                      return ok && ok->isVisible() && dialog->isVisible();
                  },
                  5000);
              stillPicture(menu, 800);
              return shown;
          }}});
    return shots;
}

// A frame of the instrument's tree as a user reaches it, with documents in the documents frame.
std::function<bool(MenuDriver &)> treeFrame(const QString &frame)
{
    // Only the documentation frame gets documents put in place before it is shown.
    return [frame](MenuDriver &menu) {
        return showTreeFrame(menu, frame, [&] {
            if (frame == QLatin1String("documentationFrame"))
                putDocuments(menu);
        });
    };
}

// The menu in Russian at the smaller size, where the longer texts overflow first: every frame
// of the tree, a question, an editor and the keypad.
QList<Shot> russianShots()
{
    QList<Shot> shots;
    // Each frame becomes a scene named "ru-tree-" plus the frame name, each starting a run of its
    // own at the smaller size.
    for (const QString &frame : treeFrames)
        shots.append({"ru-tree-" + frame.toLatin1(), treeFrame(frame), Sizes::SmallOnly,
                      Language::Russian, true});
    shots.append({"ru-question-factory-reset",
                  [](MenuDriver &menu) {
                      // Register 400224 is set to 0 before the system settings frame opens its
                      // question.
                      menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(0));
                      return showTreeFrame(menu, QStringLiteral("systemSettingsFrame")) &&
                             clickRow(menu, QStringLiteral("initializeRow"));
                  },
                  Sizes::SmallOnly, Language::Russian, true});
    shots.append({"ru-editor-heat-supply-list",
                  [](MenuDriver &menu) {
                      menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(0));
                      // Waits until the fluid type reads 0 before opening the heat supply list.
                      return showTreeFrame(menu, QStringLiteral("heatCalcParametersFrame")) &&
                             MenuDriver::waitFor(
                                 [&] {
                                     return menu
                                         .evaluate(
                                             QStringLiteral("deviceProps.fluidType.value === 0"))
                                         .toBool();
                                 },
                                 8000) &&
                             clickRow(menu, QStringLiteral("heatSupplySystemRow"));
                  },
                  Sizes::SmallOnly, Language::Russian, true});
    shots.append({"ru-keypad-letters",
                  [](MenuDriver &menu) {
                      return showKeypad(
                          menu, "shownText",
                          {{QStringLiteral("keypadLanguageName"), QString::fromUtf8("Русский")}});
                  },
                  Sizes::SmallOnly, Language::Russian, true});
    shots.append({"ru-keypad-numbers",
                  [](MenuDriver &menu) { return showKeypad(menu, "shownNum"); }, Sizes::SmallOnly,
                  Language::Russian});
    return shots;
}

// The same scenes as `shots` makes under `names`, in Russian at the smaller size, each named
// "ru-<name>"; the first starts the run.
QList<Shot> inRussian(const QList<Shot> &shots, const QList<QByteArray> &names)
{
    QList<Shot> russian;
    // The scenes come in the order of names, not the order of shots. A name that matches no scene
    // adds nothing, and only the first scene added starts a run.
    for (const QByteArray &name : names) {
        for (const Shot &shot : shots) {
            if (shot.name == name)
                russian.append({"ru-" + name, shot.walk, Sizes::SmallOnly, Language::Russian,
                                russian.isEmpty()});
        }
    }
    return russian;
}

QList<Shot> bothSizes(QList<Shot> shots)
{
    // Takes its list by value and returns the changed copy.
    for (Shot &shot : shots)
        shot.sizes = Sizes::Both;
    return shots;
}

// What the tree's frames list: the instrument's sites, its interval plan and the stored
// configurations.
bool treeSetup(MenuDriver &menu)
{
    // Writes the files and the interval schedule, then waits for the sites to be read.
    putConfigFiles(menu);
    putSchedule(menu, 1);
    return shotSitesRead(menu);
}

// The instrument's menu tree, each frame as a user reaches it, and its questions.
QList<Shot> treeShots()
{
    QList<Shot> shots;
    // Each frame becomes a scene named "tree-" plus the frame name, each starting a run of its own
    // at both sizes.
    for (const QString &frame : treeFrames)
        shots.append(
            {"tree-" + frame.toLatin1(), treeFrame(frame), Sizes::Both, Language::English, true});
    shots.append(
        {"tree-temperatureParamsFrame-RTD2",
         [](MenuDriver &menu) {
             return showTreeFrame(menu, QStringLiteral("temperatureParamsFrame"), [&] {
                 // The channel is that of the row the frame is entered from.
                 QObject *heat = menu.object(QStringLiteral("heatCalcParametersFrame"));
                 // The heat frame's list is set to row 4 before the temperature frame is entered,
                 // so the frame opens on that row's channel.
                 heat->property("listView").value<QObject *>()->setProperty("currentIndex", 4);
             });
         },
         Sizes::Both, Language::English, true});
    shots.append({"tree-question-fluid-type",
                  [](MenuDriver &menu) {
                      // Register 401025 at 1 and 400224 at 0. The scene waits for the heat supply
                      // system to read 1 before clicking the fluid type row.
                      menu.instrument().setRegisters(401025, ModbusBytes::fromUInt16(1));
                      menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(0));
                      return showTreeFrame(menu, QStringLiteral("fluidParametersFrame")) &&
                             MenuDriver::waitFor(
                                 [&] {
                                     return menu
                                         .evaluate(QStringLiteral(
                                             "deviceProps.heatSupplySystem.value === 1"))
                                         .toBool();
                                 },
                                 8000) &&
                             clickRow(menu, QStringLiteral("fluidTypeRow"));
                  },
                  Sizes::Both, Language::English, true});
    shots.append({"tree-question-heat-supply", [](MenuDriver &menu) {
                      // Register 400224 at 1. The scene waits for the fluid type to read 1 before
                      // clicking the heat supply row.
                      menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(1));
                      return showTreeFrame(menu, QStringLiteral("heatCalcParametersFrame")) &&
                             MenuDriver::waitFor(
                                 [&] {
                                     return menu
                                         .evaluate(
                                             QStringLiteral("deviceProps.fluidType.value === 1"))
                                         .toBool();
                                 },
                                 8000) &&
                             clickRow(menu, QStringLiteral("heatSupplySystemRow"));
                  }});
    shots.append({"tree-question-factory-reset",
                  [](MenuDriver &menu) {
                      menu.instrument().setRegisters(400224, ModbusBytes::fromUInt16(0));
                      return showTreeFrame(menu, QStringLiteral("systemSettingsFrame")) &&
                             clickRow(menu, QStringLiteral("initializeRow"));
                  },
                  Sizes::Both, Language::English, true});
    // Last: the reset runs on in this menu, which ends after the picture.
    shots.append(
        {"tree-please-wait", [](MenuDriver &menu) {
             QQuickItem *yes = menu.item(QStringLiteral("confirmYesButton"));
             if (!yes)
                 return false;
             // Confirming the reset brings up "Please wait...".
             menu.click(yes);
             return MenuDriver::waitFor(
                 [&] { return menu.itemByText(QStringLiteral("Please wait...")) != nullptr; },
                 10000);
         }});
    return shots;
}

} // namespace

QList<Run> scenes()
{
    // Built once, because both the English and the Russian runs take scenes from them.
    const QList<Shot> sites = sitesShots();
    const QList<Shot> archive = archiveShots();
    // The runs in the order their pictures are taken. A third field readies the instrument before
    // the menu starts, and the tree run's fourth field, treeSetup, is given the menu.
    return {
        {"pages", pagesShots()},
        {"controls", controlsShots()},
        {"documents", documentsShots()},
        {"games", gamesShots()},
        {"connection", connectionShots()},
        {"ru-connection", inRussian(connectionShots(), {"connection-settings-rs485-timeouts"})},
        {"config", configShots()},
        {"ru-config", russianConfigShots()},
        {"calibration", calibrationShots()},
        {"schedule", scheduleShots()},
        {"sites", sites, putShotSites},
        {"measure", measureShots(),
         [](TavrinInstrument &instrument) { instrument.setMeasuring(true); }},
        // In Russian at both sizes, where long texts meet the page's icons.
        {"ru-measure",
         bothSizes(
             inRussian(measureShots(), {"measure-flow", "measure-additional", "measure-signals"})),
         [](TavrinInstrument &instrument) { instrument.setMeasuring(true); }},
        {"archive", archive},
        {"ru-tree", russianShots()},
        {"ru-sites",
         [&] {
             // The last Russian sites scene is taken at both sizes.
             QList<Shot> shots = inRussian(
                 sites, {"sites-selection", "sites-modifying", "sites-tree-dialog", "sites-add"});
             shots.last().sizes = Sizes::Both;
             return shots;
         }(),
         putShotSites},
        // Where a text of the keys is translated, at both sizes.
        {"ru-calculator", bothSizes(inRussian(documentsShots(), {"calculator-memory-history"}))},
        {"ru-archive",
         inRussian(archive, {"archive-page-flow", "archive-page-heat", "archive-charts-counting",
                             "archive-charts-reading", "archive-charts-chart",
                             "archive-charts-interval", "archive-export-idle",
                             "archive-export-minimised"})},
        {"tree", treeShots(), putShotSites, treeSetup},
    };
}

} // namespace MenuShot
