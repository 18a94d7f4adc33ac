// The measurement page, its dialogs and the status strip against the simulated instrument: what
// the tiles and indicators show for the instrument's registers, where their clicks lead, and
// which registers are polled while a dialog shows.
#include "filesizelimit.h"
#include "menucontext.h"
#include "menudriver.h"
#include "menutestcontext.h"
#include "modbusbytes.h"
#include "panelkeys.h"
#include "requestlog.h"

#include <QColor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QtTest>

#include <algorithm>

namespace {

using namespace RequestLog;

// The register addresses the tests below write into the simulated instrument or count reads of in
// the request log, in the same numbering that `setRegister`, `registers()` and `readsOf` take.
// Keeping them in one place means a moved register needs one edit here.
constexpr quint32 FlowRate = 300720;
constexpr quint32 EsSecondary = 300724;
constexpr quint32 Failures = 300751;
constexpr quint32 CardStatus = 300754;
constexpr quint32 PowerStatus = 300746;
constexpr quint32 ChargeLevel = 300747;
constexpr quint32 UsbState = 300764;
constexpr quint32 FlowHistory = 300533;
constexpr quint32 AdcForward = 302001;
constexpr quint32 AdcBackward = 304049;
constexpr quint32 AdcParams = 301988;
constexpr quint32 HeatSupplySystem = 401025;

// One register, as another client or the instrument itself leaves it.
void setRegister(MenuDriver &menu, quint32 address, quint16 value)
{
    // The value goes straight into the simulated instrument, not through the menu, so the menu
    // sees it only when it next reads that register. Tests therefore wait for the effect instead
    // of checking it at once. The word is encoded by `ModbusBytes::fromUInt16`, so one call sets
    // exactly one register.
    menu.instrument().setRegisters(address, ModbusBytes::fromUInt16(value));
}

// Returns an empty string while `navigationManager` or its current frame is missing. A comparison
// with a frame name then simply fails, and a surrounding `waitFor` keeps polling instead of
// dereferencing null.
QString currentFrame(MenuDriver &menu)
{
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *frame = navigation ? navigation->property("currentFrame").value<QObject *>() : nullptr;
    return frame ? frame->objectName() : QString();
}

int currentPage(MenuDriver &menu)
{
    // The index comes back through the QML engine. An evaluation that yields no number reads as 0
    // through `QVariant::toInt`, which is also the index of the left page.
    return menu.evaluate(QStringLiteral("navigationManager.currentPageIndex")).toInt();
}

QObject *activePopup(MenuDriver &menu)
{
    // Null while no popup is open. `waitForNoPopup` relies on that.
    return menu.evaluate(QStringLiteral("screenManager.activePopup")).value<QObject *>();
}

// A QML document's type gets a class name that begins with the document's base name, so a prefix
// match on `file` finds the popup made from that document. `topActive` must also hold, so a popup
// still covered by another one does not count. The second lambda is only used to describe the
// state on a three-second timeout.
bool waitForPopup(MenuDriver &menu, const char *file)
{
    return MenuDriver::waitFor(
        [&] {
            QObject *popup = activePopup(menu);
            // `className()` is checked for null before it is turned into a string.
            return popup && popup->metaObject()->className() &&
                   QString::fromLatin1(popup->metaObject()->className()).startsWith(file) &&
                   popup->property("topActive").toBool();
        },
        3000, QStringLiteral("the popup %1 on top").arg(QLatin1String(file)),
        [&] {
            // Reports what was on top instead, for the failure message.
            QObject *popup = activePopup(menu);
            return popup ? QString::fromLatin1(popup->metaObject()->className()) +
                               QStringLiteral(", on top ") + popup->property("topActive").toString()
                         : QStringLiteral("no popup");
        });
}

// Waits up to three seconds for `screenManager.activePopup` to become null. On a timeout it names
// the class of the popup still shown.
bool waitForNoPopup(MenuDriver &menu)
{
    return MenuDriver::waitFor(
        [&] { return activePopup(menu) == nullptr; }, 3000, QStringLiteral("no popup"),
        [&] {
            QObject *popup = activePopup(menu);
            return popup ? QString::fromLatin1(popup->metaObject()->className()) : QString();
        });
}

// By the visual tree: what a repeater makes is not a QObject child of where it shows.
QQuickItem *child(QObject *parent, const QString &name)
{
    // A parent that is not a `QQuickItem` gives null. All direct children are checked before any
    // of them is searched, so a match one level down wins over a deeper item of the same name.
    // Deeper levels are then searched depth first, child by child.
    auto *item = qobject_cast<QQuickItem *>(parent);
    if (!item)
        return nullptr;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *c : children) {
        if (c->objectName() == name)
            return c;
    }
    for (QQuickItem *c : children) {
        if (QQuickItem *found = child(c, name))
            return found;
    }
    return nullptr;
}

// The tile's value as its property formats it: the register at the property's precision.
QString flowText(MenuDriver &menu)
{
    // Two registers at `FlowRate` hold one float, read from byte 0. It is formatted with three
    // decimals to match the tile: 12.5 becomes "12.500".
    const float flow = menu.instrument().registers(FlowRate, 2).toFloat(0);
    return QString::number(double(flow), 'f', 3);
}

bool showLeftPage(MenuDriver &menu)
{
    // `gotoPage` only starts the move. The check then waits until the view's `contentX` is within
    // half a pixel of `originX`, that is, scrolled to its leftmost position, and the flick has
    // stopped. Clicks or positions taken before that would hit items that are still sliding.
    menu.evaluate(QStringLiteral("navigationManager.gotoPage(navigationManager.piLeft)"));
    QQuickItem *view = menu.item(QStringLiteral("pagesView"));
    return view && MenuDriver::waitFor(
                       [&] {
                           return qAbs(view->property("contentX").toReal() -
                                       view->property("originX").toReal()) < 0.5 &&
                                  !view->property("moving").toBool();
                       },
                       3000, QStringLiteral("the left page standing in view"),
                       [&] {
                           return QStringLiteral("contentX %1, originX %2, moving %3")
                               .arg(view->property("contentX").toReal())
                               .arg(view->property("originX").toReal())
                               .arg(view->property("moving").toBool());
                       });
}

// The capture command register of the menu's connection type.
quint32 adcCommand(MenuDriver &menu)
{
    // The connection type is added to a fixed base, so type 0 gives 400124 and type 1 gives
    // 400125. Tests compute the command this way instead of fixing one address, so they hold for
    // whichever type the menu has.
    return 400124 + menu.evaluate(QStringLiteral("menuContext.connectionType")).toUInt();
}

int readsSince(MenuDriver &menu, int from, quint32 address)
{
    // Only requests logged after index `from` are counted. Callers take `from` from
    // `requests().size()` at the start of the window they want to observe.
    return readsOf(menu.requests().mid(from), address);
}

// Every visible item of that name under `parent`, by the visual tree.
QList<QQuickItem *> visibleChildren(QQuickItem *parent, const QString &name)
{
    // An invisible item is skipped together with everything under it. A match is still searched
    // inside, so nested items of the same name are all collected, in depth-first order.
    QList<QQuickItem *> found;
    for (QQuickItem *c : parent->childItems()) {
        if (!c->isVisible())
            continue;
        if (c->objectName() == name)
            found.append(c);
        found += visibleChildren(c, name);
    }
    return found;
}

// Whether each value text shows a value (live) or the not-read dashes in the not-read colour;
// says the first that does not.
bool valuesShow(MenuDriver &menu, const QList<QQuickItem *> &values, bool live, QString *wrong)
{
    // The not-read dashes and their colour come from the current style, not from constants here,
    // so a changed style does not break the check.
    const QString dashes = menu.evaluate("styleManager.style.notReadValueText").toString();
    const QColor grey(menu.evaluate("styleManager.style.notReadFontColor").toString());
    for (QQuickItem *value : values) {
        const QString text = value->property("text").toString();
        const QColor colour = value->property("color").value<QColor>();
        // Not read means both the dashes and the grey colour. Dashes in another colour count as a
        // value.
        const bool notRead = text == dashes && colour == grey;
        // In live mode a value fails if it is not read, is empty, or is grey at all. A real number
        // in grey, for example, fails. In not-read mode anything but grey dashes fails. An empty
        // list passes either way.
        if (live ? notRead || text.isEmpty() || colour == grey : !notRead) {
            *wrong = value->objectName() + ": \"" + text + "\" " + colour.name();
            return false;
        }
    }
    return true;
}

// The instrument's configuration saved at once, for a load to follow; the file, empty when none.
QString savedConfiguration(MenuDriver &menu)
{
    // The short delays keep the export quick. The export is stamped with the instrument's own
    // time.
    menu.evaluate(
        QStringLiteral("exportManager.sitePreDelay = 30; exportManager.sitePostDelay = 30;"
                       " exportManager.exportConfig(deviceProps.time.value)"));
    // A job still active after 20 seconds gives an empty string, just as a missing file does.
    // Callers treat empty as failure.
    if (!MenuDriver::waitFor(
            [&] { return !menu.evaluate(QStringLiteral("exportManager.active")).toBool(); }, 20000))
        return QString();
    const QString file = menu.evaluate(QStringLiteral("exportManager.configFile")).toString();
    return QFile::exists(file) ? file : QString();
}

} // namespace

// Each private slot is one test that QTest runs in declaration order. A slot ending in `_data`
// supplies the rows for the test of the same name, which then runs once per row. Each test builds
// its own `MenuDriver` and simulated instrument, so only static settings such as
// `MenuContext::overrideEmbedded` could carry over from one test to the next.
class tst_MeasurePage : public QObject
{
    Q_OBJECT

private slots:
    void tilesFollowTheLiveBlock_data();
    void tilesFollowTheLiveBlock();
    void flaggedStatusTile();
    void tabsByGenerationAndHeat_data();
    void tabsByGenerationAndHeat();
    void stripElements_data();
    void stripElements();
    void stripFollowsTheInstrumentDuringAJob_data();
    void stripFollowsTheInstrumentDuringAJob();
    void stripHidesWhileTheInstrumentIsGoneDuringALoad();
    void clockInVerboseModeOpensTheLog();
    void calibrationClickOpensItsWizard();
    void startAsksAndWrites();
    void bigDialogPollsItsHistoryWhileShown();
    void bigDialogFromStatusTile();
    void signalsDialogCaptures();
    void signalsDialogMeasuringOff();
    void signalsDialogCloseAbortsArrays();
    void signalFileGrowsPerCapture();
    void signalFileFailure_data();
    void signalFileFailure();
    void additionalRowsByTab_data();
    void additionalRowsByTab();
    void dialogsShowValuesNotReadWhileSilent_data();
    void dialogsShowValuesNotReadWhileSilent();
    void touchTest();
    void pageByPanelKeys();
};

void tst_MeasurePage::tilesFollowTheLiveBlock_data()
{
    // Each row runs the test in a window of that size, so tile placement is checked at both
    // resolutions.
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("640x480") << QSize(640, 480);
}

void tst_MeasurePage::tilesFollowTheLiveBlock()
{
    QFETCH(QSize, size);
    // The driver opens the menu in a window of the row's size.
    MenuDriver menu(size);
    // Measuring: the flow moves.
    menu.instrument().setMeasuring(true);
    // `start()` returns false on failure, and `error()` then says why.
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    QQuickItem *tile = menu.item(QStringLiteral("flowTile0"));
    QVERIFY(tile);
    QQuickItem *value = child(tile, QStringLiteral("tileValue"));
    // `first` is re-read on every poll, so the comparison is against the instrument's latest flow
    // and not one that has since moved on.
    QString first;
    QVERIFY(MenuDriver::waitFor(
        [&] {
            first = flowText(menu);
            // The tile text must equal the register's value formatted as `flowText` formats it.
            return value->property("text").toString() == first;
        },
        5000));
    // The tile's unit with the menu's default flow rate unit.
    QCOMPARE(child(tile, QStringLiteral("tileDimension"))->property("text").toString(),
             QStringLiteral("m³/h"));
    // A second, different value must appear both in the register and on the tile. That shows the
    // tile follows the live block and did not just show a single read.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            const QString now = flowText(menu);
            return now != first && value->property("text").toString() == now;
        },
        5000));
    // Every tile lies inside the window.
    for (int i = 0; i < 6; ++i) {
        QQuickItem *t = menu.item(QStringLiteral("flowTile%1").arg(i));
        // The tile's rectangle in window coordinates.
        const QRectF r = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
        // The bottom 60 pixels of the window stay free of tiles. Only the six tiles `flowTile0` to
        // `flowTile5` are checked.
        QVERIFY2(r.right() <= size.width() && r.bottom() <= size.height() - 60,
                 qPrintable(QStringLiteral("tile %1").arg(i)));
    }
    // In another unit the tile shows the converted value and that unit.
    menu.evaluate(QStringLiteral("menuSettings.flowRateDimensionIndex = 2"));
    // The unit caption follows the setting on its own, without any register change.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return child(tile, QStringLiteral("tileDimension"))->property("text").toString() ==
                   QStringLiteral("l/min");
        },
        3000));
}

void tst_MeasurePage::flaggedStatusTile()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    // `flowTile2` is the tile that shows the status word.
    QQuickItem *tile = menu.item(QStringLiteral("flowTile2"));
    QQuickItem *value = child(tile, QStringLiteral("tileValue"));
    QQuickItem *unit = child(tile, QStringLiteral("tileDimension"));
    // `starter.mm` is pixels per millimetre on this screen. The unit field's width is checked in
    // millimetres through it, with 0.01 pixel of slack.
    const qreal mm = menu.evaluate(QStringLiteral("starter.mm")).toReal();
    // With no flags set the tile reads "no", and its unit field is 2 mm wide.
    QVERIFY(MenuDriver::waitFor([&] { return value->property("text").toString() == "no"; }, 5000));
    QVERIFY(qAbs(unit->width() - 2 * mm) < 0.01);

    // Setting bit 1 of the status word makes the tile show the word in six binary digits: 0x0002
    // gives "b000010".
    setRegister(menu, EsSecondary, 0x0002);
    QVERIFY2(
        MenuDriver::waitFor([&] { return value->property("text").toString() == "b000010"; }, 5000),
        qPrintable(value->property("text").toString()));
    // A flagged word is shown in red, and the unit field widens to 16 mm.
    QCOMPARE(value->property("color").value<QColor>(), QColor("#D00000"));
    QVERIFY(qAbs(unit->width() - 16 * mm) < 0.01);
    // The strip's mark of emergency situations shows with it.
    QVERIFY(menu.item(QStringLiteral("esIndicator"))->isVisible());
}

void tst_MeasurePage::tabsByGenerationAndHeat_data()
{
    // Tabs are expected only for a generation 2 instrument that has a heat channel and a nonzero
    // `HeatSupplySystem`. Each row with `tabs` false drops exactly one of the three conditions.
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heatChannel");
    QTest::addColumn<int>("heatSupply");
    QTest::addColumn<bool>("tabs");
    QTest::newRow("generation 1") << 1 << true << 1 << false;
    QTest::newRow("generation 2, heat on") << 2 << true << 1 << true;
    QTest::newRow("generation 2, heat calculation off") << 2 << true << 0 << false;
    QTest::newRow("generation 2, no heat channel") << 2 << false << 1 << false;
}

void tst_MeasurePage::tabsByGenerationAndHeat()
{
    QFETCH(int, generation);
    QFETCH(bool, heatChannel);
    QFETCH(int, heatSupply);
    QFETCH(bool, tabs);
    MenuDriver menu;
    // Generation and heat channel are set before `start()`, so the menu's first reads already find
    // them.
    menu.instrument().setGeneration(generation);
    menu.instrument().setHeatChannel(heatChannel);
    // The register is also written before `start()`, so the tab decision never sees an earlier
    // value.
    setRegister(menu, HeatSupplySystem, quint16(heatSupply));
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    // Until the firmware generation is known the tabs could be absent merely because the decision
    // has not been made yet. Waiting here keeps the negative rows meaningful.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return menu
                .evaluate(QStringLiteral("deviceModbus.realFirmwareVer.generationDetermined"))
                .toBool();
        },
        5000));
    QQuickItem *tabControl = menu.item(QStringLiteral("measureTabs"));
    QVERIFY(tabControl);
    if (tabs) {
        QVERIFY(MenuDriver::waitFor([&] { return tabControl->isVisible(); }, 5000));
    } else {
        // An absence cannot be waited for. The menu gets 1.5 seconds in which wrongly shown tabs
        // would appear before the check.
        MenuDriver::settle(1500);
        QVERIFY(!tabControl->isVisible());
    }
    QQuickItem *heatGrid = menu.item(QStringLiteral("heatGrid"));
    QQuickItem *flowGrid = menu.item(QStringLiteral("flowGrid"));
    // The flow rate grid shows in every row, with or without tabs.
    QVERIFY(MenuDriver::waitFor([&] { return flowGrid->parentItem()->isVisible(); }, 2000));
    if (!tabs)
        return;
    // The tab is switched through its property, not by a click. The heat grid's container then
    // fades in to full opacity.
    tabControl->setProperty("currentIndex", 1);
    QVERIFY(MenuDriver::waitFor([&] { return heatGrid->parentItem()->opacity() == 1; }, 2000));
    QQuickItem *mass = child(menu.item(QStringLiteral("heatTile0")), QStringLiteral("tileValue"));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            // Two registers at 300771 hold a float. `heatTile0` must show it with three decimals,
            // formatted the same way as `flowText`.
            const float rate = menu.instrument().registers(300771, 2).toFloat(0);
            return mass->property("text").toString() == QString::number(double(rate), 'f', 3);
        },
        5000));
    // Heat turned off from elsewhere: back to the flow rate grid.
    setRegister(menu, HeatSupplySystem, 0);
    // The read is asked for at once, so the menu learns of the change without waiting for its next
    // read of that register.
    menu.evaluate(QStringLiteral("deviceModbus.heatSupplySystem.read()"));
    QVERIFY(MenuDriver::waitFor([&] { return !tabControl->isVisible(); }, 5000));
    // With the tabs gone, the flow rate grid's container is fully opaque again.
    QVERIFY(MenuDriver::waitFor([&] { return flowGrid->parentItem()->opacity() == 1; }, 2000));
}

void tst_MeasurePage::stripElements_data()
{
    // Columns: the register to set (0 sets none), its value, the strip element to check, and the
    // frame and page index that clicking the element must lead to.
    QTest::addColumn<quint32>("address");
    QTest::addColumn<quint16>("value");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("page");
    QTest::newRow("failure") << Failures << quint16(0x0004) << "failureIndicator"
                             << "failuresFrame" << 1;
    QTest::newRow("usb") << UsbState << quint16(1) << "usbIndicator"
                         << "deviceStatusFrame" << 1;
    // The clock and site elements show without any register being set.
    QTest::newRow("clock") << 0u << quint16(0) << "clocksIndicator"
                           << "systemSettingsFrame" << 1;
    QTest::newRow("schedule") << 300753u << quint16(1) << "scheduleIndicator"
                              << "scheduleSettingsFrame" << 1;
    QTest::newRow("status word") << EsSecondary << quint16(1) << "esIndicator"
                                 << "mainFrame" << 0;
    // This row's value is not written. `stripElements` switches the simulated instrument to
    // measuring instead.
    QTest::newRow("measuring") << 300752u << quint16(0x0100) << "measureIndicator"
                               << "mainFrame" << 0;
    QTest::newRow("card error") << CardStatus << quint16(3) << "cardIndicator"
                                << "dataLoggerFrame" << 1;
    QTest::newRow("power") << PowerStatus << quint16(1) << "powerIndicator"
                           << "deviceStatusFrame" << 1;
    QTest::newRow("site") << 0u << quint16(0) << "objectIndicator"
                          << "sitesFrame" << 1;
}

void tst_MeasurePage::stripElements()
{
    QFETCH(quint32, address);
    QFETCH(quint16, value);
    QFETCH(QString, element);
    QFETCH(QString, frame);
    QFETCH(int, page);
    MenuDriver menu;
    // Everything is prepared before `start()`, so the strip is built from these values.
    if (address == 300752u)
        menu.instrument().setMeasuring(true);
    else if (address != 0)
        setRegister(menu, address, value);
    // The power row also needs a low charge level. 15 is what the danger check below relies on.
    if (address == PowerStatus)
        setRegister(menu, ChargeLevel, 15);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(MenuDriver::waitFor([&] { return currentFrame(menu) == "mainFrame"; }, 5000));
    QQuickItem *item = menu.item(element);
    QVERIFY(item);
    // Visible, enabled and fully faded in. The element is only clicked below once all three hold.
    QVERIFY(MenuDriver::waitFor(
        [&] { return item->isVisible() && item->isEnabled() && item->opacity() == 1; }, 5000));
    if (element == "powerIndicator") {
        // 15 % on battery: in danger.
        QVERIFY(MenuDriver::waitFor([&] { return item->property("danger").toBool(); }, 3000));
        QVERIFY(item->property("showBattery").toBool());
        QVERIFY(!item->property("showAdapter").toBool());
    }
    if (element == "cardIndicator")
        QVERIFY(item->property("error").toBool());
    if (element == "clocksIndicator") {
        const QString text = item->property("text").toString();
        // Time as hh:mm:ss, two spaces, then the date as dd.mm.yyyy.
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  \\d\\d\\.\\d\\d\\.\\d{4}$")
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }
    if (element == "usbIndicator")
        QVERIFY(item->property("doubleWidth").toBool());
    // The site's name takes clicks once the table has told it.
    if (element == "objectIndicator")
        QVERIFY(MenuDriver::waitFor([&] { return !item->property("text").toString().isEmpty(); },
                                    5000));
    // With a failure shown, the USB element is not shown, although the simulated instrument
    // reports no USB state in this row.
    if (element == "failureIndicator")
        QVERIFY(!menu.item(QStringLiteral("usbIndicator"))->isVisible());
    // Clicked from another page and frame: the click decides both.
    menu.evaluate(QStringLiteral("navigationManager.gotoPage(navigationManager.piRight)"));
    QVERIFY(MenuDriver::waitFor([&] { return currentPage(menu) == 2; }, 2000));
    menu.click(item);
    QVERIFY(MenuDriver::waitFor([&] { return currentPage(menu) == page; }, 3000));
    QVERIFY2(MenuDriver::waitFor([&] { return currentFrame(menu) == frame; }, 3000),
             qPrintable(currentFrame(menu)));
}

void tst_MeasurePage::stripFollowsTheInstrumentDuringAJob_data()
{
    QTest::addColumn<bool>("load");
    QTest::newRow("save") << false;
    QTest::newRow("load") << true;
}

// A save or load stops the client's interval reading and switches measuring off: the strip's
// clock goes on running and its measuring mark goes off with the instrument's, and on again at
// the end.
void tst_MeasurePage::stripFollowsTheInstrumentDuringAJob()
{
    // The load row first needs a saved file. The save row starts its export directly.
    QFETCH(bool, load);
    MenuDriver menu;
    // Four sites, and the wait below for `maxSitesCount` 4, make sure the site table has been read
    // before the job begins.
    menu.instrument().setSlots(4);
    menu.instrument().setMeasuring(true);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QQuickItem *clock = menu.item(QStringLiteral("clocksIndicator"));
    QQuickItem *mark = menu.item(QStringLiteral("measureIndicator"));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return mark->property("measuring").toBool() &&
                   menu.evaluate(QStringLiteral("sitesManager.maxSitesCount")).toInt() == 4;
        },
        8000));
    QString file;
    if (load) {
        // Saving the configuration switches measuring off. The load must wait for it to be on
        // again, or its mark check would begin with the mark already off.
        file = savedConfiguration(menu);
        QVERIFY(!file.isEmpty());
        QVERIFY(MenuDriver::waitFor([&] { return mark->property("measuring").toBool(); }, 5000));
    }
    // Long enough for the clock to tick over several times.
    menu.evaluate(QStringLiteral("exportManager.sitePreDelay = 500;"
                                 " exportManager.sitePostDelay = 500"));
    // Loading reads from the file saved above. Saving is stamped with the instrument's time.
    menu.evaluate(load ? QStringLiteral("exportManager.importConfig(\"%1\")").arg(file)
                       : QStringLiteral("exportManager.exportConfig(deviceProps.time.value)"));
    // The job must be active as soon as the call returns, or the loop below would end at once and
    // prove nothing.
    QVERIFY(menu.evaluate(QStringLiteral("exportManager.active")).toBool());
    QSet<QString> times;
    bool markOff = false;
    bool stillMeasuring = false;
    // The predicate returns true only when the job ends. Until then each poll records the clock
    // text and the mark's state against the instrument's register 400127, the one
    // `startAsksAndWrites` sees written with 0001 on Start.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            if (!menu.evaluate(QStringLiteral("exportManager.active")).toBool())
                return true;
            times.insert(clock->property("text").toString());
            // Zero in 400127 means the instrument is not measuring.
            const bool instrumentMeasures = menu.instrument().registers(400127, 1).toUInt16(0) != 0;
            if (!mark->property("measuring").toBool())
                markOff = true;
            // The mark may lag the instrument by a read, never by the job.
            else if (!instrumentMeasures && markOff)
                stillMeasuring = true;
            return false;
        },
        60000));
    // Three or more distinct clock texts show that the clock kept running during the job.
    QVERIFY2(times.size() >= 3, qPrintable(QStringList(times.values()).join(", ")));
    QVERIFY(markOff);
    QVERIFY(!stillMeasuring);
    QVERIFY(clock->property("shown").toBool());
    // After the job the mark comes back on within five seconds.
    QVERIFY(MenuDriver::waitFor([&] { return mark->property("measuring").toBool(); }, 5000));
}

// The instrument gone in the middle of a load, its link back but no answer: the strip says there
// is no connection and never shows the panel of before (site, a stopped clock, measuring) until
// the instrument answers again.
void tst_MeasurePage::stripHidesWhileTheInstrumentIsGoneDuringALoad()
{
    MenuDriver menu;
    menu.instrument().setSlots(4);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // `deviceTopPanel` is the strip's panel, and `connectionErrorText` is the text shown in its
    // place.
    QQuickItem *panel = menu.item(QStringLiteral("deviceTopPanel"));
    QQuickItem *noConnection = menu.item(QStringLiteral("connectionErrorText"));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return panel->opacity() == 1 &&
                   menu.evaluate(QStringLiteral("sitesManager.maxSitesCount")).toInt() == 4;
        },
        8000));
    // A saved file to load from, made with the short delays of `savedConfiguration`.
    const QString file = savedConfiguration(menu);
    QVERIFY(!file.isEmpty());
    // Both messages must appear during the test, or QTest fails it when the test ends.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^error while importing:.*")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^configuration step:.*")));
    menu.evaluate(QStringLiteral("exportManager.sitePostDelay = 500;"
                                 " exportManager.importConfig(\"%1\")")
                      .arg(file));
    // The link is cut at a known point of the load, while it is importing the first site.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return menu.evaluate(QStringLiteral("exportManager.state")).toString() ==
                   QLatin1String("importingsite1");
        },
        10000));
    // From here until `setDropAnswers(0)` below, the instrument gives no answers, as the heading
    // says, even once the link is back.
    menu.instrument().setDropAnswers(-1);
    menu.instrument().disconnectLink();
    // The no-connection text is fully shown and the panel is hidden.
    QVERIFY(MenuDriver::waitFor([&] { return noConnection->opacity() == 1 && !panel->isVisible(); },
                                10000));
    menu.instrument().connectLink();
    // The menu counts as connected again, although no answer comes yet.
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("deviceModbus.connected")).toBool(); }, 10000));
    // Past the strip's own wait for an answer, and the load's ending rounds meanwhile.
    bool panelShown = false;
    // The predicate never returns true, so this only watches for eight seconds, and its result is
    // ignored. `panelShown` latches any moment at which the panel showed or the no-connection text
    // began to fade.
    MenuDriver::waitFor(
        [&] {
            panelShown = panelShown || panel->isVisible() || noConnection->opacity() < 1;
            return false;
        },
        8000);
    QVERIFY(!panelShown);
    // Answers resume, and the panel must come back in full within 15 seconds.
    menu.instrument().setDropAnswers(0);
    QVERIFY(MenuDriver::waitFor([&] { return panel->opacity() == 1; }, 15000));
}

void tst_MeasurePage::clockInVerboseModeOpensTheLog()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // Verbose mode is switched on after `start()`. The clock's click handler then takes it into
    // account.
    menu.context()->setVerbose(true);
    QQuickItem *clock = menu.item(QStringLiteral("clocksIndicator"));
    QVERIFY(MenuDriver::waitFor([&] { return clock->isVisible() && clock->opacity() == 1; }, 5000));
    QVERIFY(MenuDriver::waitFor([&] { return currentFrame(menu) == "mainFrame"; }, 5000));
    // Without verbose mode the same click goes to `systemSettingsFrame`, as the clock row of
    // `stripElements` checks.
    menu.click(clock);
    QVERIFY(waitForPopup(menu, "LogDialog"));
    // The log opens as a popup, and the frame stays where it was.
    QCOMPARE(currentFrame(menu), QStringLiteral("mainFrame"));
}

// While a calibration runs the measuring mark pulses and leads to that calibration's wizard;
// the Start button is disabled meanwhile.
void tst_MeasurePage::calibrationClickOpensItsWizard()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(MenuDriver::waitFor([&] { return currentFrame(menu) == "mainFrame"; }, 5000));
    // Another client starts the zero offset calibration.
    setRegister(menu, 300769, 1);
    QQuickItem *mark = menu.item(QStringLiteral("measureIndicator"));
    QVERIFY(MenuDriver::waitFor([&] { return mark->property("pulsing").toBool(); }, 5000));
    QQuickItem *start = menu.item(QStringLiteral("startButton"));
    // Start is disabled while the calibration runs.
    QVERIFY(!start->isEnabled());
    // The mark is clicked only once it is fully opaque, as `stripElements` does for every element.
    QVERIFY(MenuDriver::waitFor([&] { return mark->opacity() == 1; }, 2000));
    menu.click(mark);
    QVERIFY(MenuDriver::waitFor(
        [&] { return currentFrame(menu) == "calibratingZeroFlowOffsetFrame"; }, 3000));
    // The wizard's frame lies on page 1.
    QCOMPARE(currentPage(menu), 1);
    // The calibration ends from outside, and Start and the mark return to normal.
    setRegister(menu, 300769, 0);
    QVERIFY(MenuDriver::waitFor([&] { return start->isEnabled(); }, 5000));
    QVERIFY(MenuDriver::waitFor([&] { return !mark->property("pulsing").toBool(); }, 3000));
}

void tst_MeasurePage::startAsksAndWrites()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    QQuickItem *start = menu.item(QStringLiteral("startButton"));
    QVERIFY(MenuDriver::waitFor([&] { return start->property("caption") == "Start"; }, 5000));
    // Requests logged from here on are the ones this click causes.
    const int before = int(menu.requests().size());
    menu.click(start);
    QVERIFY(
        MenuDriver::waitFor([&] { return menu.itemByText("Start measure?") != nullptr; }, 3000));
    // Nothing is written before the answer.
    QVERIFY(!described(menu.requests().mid(before)).contains("W 400127 0001"));
    QQuickItem *yes = menu.item(QStringLiteral("confirmYesButton"));
    QVERIFY(yes);
    // Only the confirmation leads to the write, and then the caption turns to Stop and the button
    // shows checked.
    menu.click(yes);
    QVERIFY(MenuDriver::waitFor(
        [&] { return described(menu.requests().mid(before)).contains("W 400127 0001"); }, 3000));
    QVERIFY(MenuDriver::waitFor([&] { return start->property("caption") == "Stop"; }, 5000));
    QVERIFY(start->property("checked").toBool());
}

void tst_MeasurePage::bigDialogPollsItsHistoryWhileShown()
{
    MenuDriver menu;
    menu.instrument().setMeasuring(true);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    QQuickItem *tile = menu.item(QStringLiteral("flowTile0"));
    // For 1.5 seconds on the page, with no dialog open, the history register is not read at all.
    MenuDriver::settle(1500);
    QCOMPARE(readsOf(menu.requests(), FlowHistory), 0);
    menu.click(tile);
    QVERIFY(waitForPopup(menu, "BigMeasureDialog"));
    QObject *dialog = activePopup(menu);
    QCOMPARE(dialog->property("caption").toString(), QStringLiteral("Flow rate, m³/h"));
    QVERIFY(dialog->property("showTrend").toBool());
    // Two reads or more show that the history is polled while the dialog is shown, not read once
    // when it opens.
    QVERIFY(MenuDriver::waitFor([&] { return readsOf(menu.requests(), FlowHistory) >= 2; }, 5000));
    QQuickItem *plot = child(dialog, QStringLiteral("bigTrend"));
    QVERIFY(MenuDriver::waitFor([&] { return plot->property("hasData").toBool(); }, 5000));

    // Maximised: more points, the two scaling buttons, Peak checked first.
    menu.click(plot);
    QVERIFY(MenuDriver::waitFor([&] { return dialog->property("maximized").toBool(); }, 2000));
    QQuickItem *average = child(dialog, QStringLiteral("averagePercentsButton"));
    QQuickItem *peak = child(dialog, QStringLiteral("peakButton"));
    QVERIFY(average->isVisible() && peak->isVisible());
    QCOMPARE(average->property("caption").toString(), QStringLiteral("±20%"));
    QCOMPARE(peak->property("caption").toString(), QStringLiteral("Peak"));
    QVERIFY(peak->property("checked").toBool());
    // The maximised trend shows 300 points.
    QCOMPARE(plot->property("viewCount").toInt(), 300);
    // The peak-to-peak scale is remembered, so the checks below can test that restoring and
    // maximising again bring it back.
    const int peakScale = plot->property("scaleV").toInt();
    menu.click(average);
    QVERIFY(average->property("checked").toBool() && !peak->property("checked").toBool());
    // ±20% scales the trend to 20 percent, which changes `scaleV`.
    QCOMPARE(plot->property("scaleVPercents").toReal(), 20.0);
    QVERIFY(plot->property("scaleV").toInt() != peakScale);

    // Restored, the small trend is peak to peak again; maximised anew, it starts there too.
    menu.click(plot);
    QVERIFY(MenuDriver::waitFor([&] { return !dialog->property("maximized").toBool(); }, 2000));
    QCOMPARE(plot->property("scaleV").toInt(), peakScale);
    QCOMPARE(plot->property("scaleVPercents").toReal(), 100.0);
    menu.click(plot);
    QVERIFY(MenuDriver::waitFor([&] { return dialog->property("maximized").toBool(); }, 2000));
    QVERIFY(peak->property("checked").toBool() && !average->property("checked").toBool());
    QCOMPARE(plot->property("scaleV").toInt(), peakScale);

    // Covered by another popup it polls nothing, and again once that one goes.
    menu.evaluate(QStringLiteral("screenManager.showPopup('dialogs/MessageBoxDialog.qml', "
                                 "{caption: 'Covering'}, true)"));
    QVERIFY(MenuDriver::waitFor([&] { return !dialog->property("topActive").toBool(); }, 3000));
    // The first 300 ms let reads already sent land before the window starts. The next 2.5 seconds
    // must show none.
    MenuDriver::settle(300);
    int from = int(menu.requests().size());
    MenuDriver::settle(2500);
    QCOMPARE(readsSince(menu, from, FlowHistory), 0);
    menu.evaluate(QStringLiteral("screenManager.closeTopPopup()"));
    QVERIFY(MenuDriver::waitFor([&] { return dialog->property("topActive").toBool(); }, 3000));
    // Once it is back on top, the dialog polls its history again.
    from = int(menu.requests().size());
    QVERIFY(MenuDriver::waitFor([&] { return readsSince(menu, from, FlowHistory) > 0; }, 5000));

    // Minimised it polls nothing; closed neither.
    QMetaObject::invokeMethod(dialog, "minimize");
    MenuDriver::settle(300);
    from = int(menu.requests().size());
    MenuDriver::settle(2500);
    QCOMPARE(readsSince(menu, from, FlowHistory), 0);
    // Closing all popups leaves nothing to poll either.
    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    QVERIFY(waitForNoPopup(menu));
    from = int(menu.requests().size());
    MenuDriver::settle(2500);
    QCOMPARE(readsSince(menu, from, FlowHistory), 0);
}

void tst_MeasurePage::bigDialogFromStatusTile()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    // Bit 0 of the status word. The wait on `hasFlags` makes sure the menu has read it before the
    // tile is clicked.
    setRegister(menu, EsSecondary, 0x0001);
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.evaluate("deviceProps.esSecondary.hasFlags").toBool(); }, 5000));
    menu.click(menu.item(QStringLiteral("flowTile2")));
    QVERIFY(waitForPopup(menu, "BigMeasureDialog"));
    QObject *dialog = activePopup(menu);
    // The status word's dialog has no trend.
    QVERIFY(!dialog->property("showTrend").toBool());
    QVERIFY(!child(dialog, QStringLiteral("bigTrend"))->isVisible());
    // The grid shows the status word by its bits, the others formatted.
    QVERIFY2(
        MenuDriver::waitFor(
            [&] { return child(dialog, "otherValue2")->property("text").toString() == "b000001"; },
            2000),
        qPrintable(child(dialog, "otherValue2")->property("text").toString()));
    QCOMPARE(child(dialog, "otherValue0")->property("text").toString(),
             menu.evaluate("deviceProps.flowRate.formatValue").toString());
    // Close has the focus: Return closes.
    menu.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(menu.window()));
    QVERIFY(MenuDriver::waitFor([&] { return child(dialog, "bigCloseButton")->hasActiveFocus(); },
                                3000));
    // Return on the focused Close button closes the dialog.
    menu.keyClick(Qt::Key_Return);
    QVERIFY(waitForNoPopup(menu));
}

void tst_MeasurePage::signalsDialogCaptures()
{
    MenuDriver menu;
    menu.instrument().setMeasuring(true);
    // A short capture time, 200, lets several captures complete within the waits below.
    menu.instrument().setCaptureTime(200);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    MenuDriver::settle(1500);
    // No capture command is read before the dialog opens.
    QCOMPARE(readsOf(menu.requests(), adcCommand(menu)), 0);
    const int from = int(menu.requests().size());
    menu.click(menu.item(QStringLiteral("signalsButton")));
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    QObject *dialog = activePopup(menu);
    QQuickItem *forward = child(dialog, QStringLiteral("forwardPlot"));
    QQuickItem *backward = child(dialog, QStringLiteral("backwardPlot"));
    QVERIFY(
        MenuDriver::waitFor([&] { return forward->isVisible() && backward->isVisible(); }, 8000));
    // Each capture: command done, both arrays and the offsets read, the command written again.
    const QString command = QString::number(adcCommand(menu));
    // `inOrder` requires these requests in this order among those logged since the click. The ".*"
    // patterns accept any register count for the array reads.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return inOrder(described(menu.requests().mid(from)),
                           {"W " + command + " 0001", "R " + command + " 1", "R 302001 .*",
                            "R 304049 .*", "R 301988 8", "W " + command + " 0001", "R 302001 .*"});
        },
        8000));
    // Each curve has 2048 samples.
    QCOMPARE(forward->property("curve").value<QObject *>()->property("count").toInt(), 2048);
    QVERIFY(!menu.itemByText("Measurements turned off"));

    // Window view and back, by click.
    QVERIFY(!forward->property("windowScaled").toBool());
    // A click shows a window of 500 samples starting at `windowOffset`.
    menu.click(forward);
    QVERIFY(forward->property("windowScaled").toBool());
    QObject *chart = child(forward, QStringLiteral("signalChart"));
    const qreal offset = forward->property("windowOffset").toReal();
    QCOMPARE(chart->property("xMin").toReal(), offset);
    QCOMPARE(chart->property("xMax").toReal(), offset + 500);
    // Past the double-click time: a second click of its own.
    MenuDriver::settle(qApp->styleHints()->mouseDoubleClickInterval() + 100);
    menu.click(forward);
    // The second click returns to the full 2048 samples.
    QCOMPARE(chart->property("xMax").toReal(), 2048.0);

    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    QVERIFY(waitForNoPopup(menu));
    // As in the big dialog test: 300 ms for requests already sent, then 2.5 seconds in which
    // neither the command nor the forward array is read.
    MenuDriver::settle(300);
    const int after = int(menu.requests().size());
    MenuDriver::settle(2500);
    QCOMPARE(readsSince(menu, after, adcCommand(menu)), 0);
    QCOMPARE(readsSince(menu, after, AdcForward), 0);
}

void tst_MeasurePage::signalsDialogMeasuringOff()
{
    MenuDriver menu;
    menu.instrument().setMeasuring(true);
    menu.instrument().setCaptureTime(200);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // The dialog is opened directly through `screenManager`, without the page's button.
    menu.evaluate(QStringLiteral("screenManager.showPopup('sources/SignalsDialog.qml')"));
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    QObject *dialog = activePopup(menu);
    QQuickItem *forward = child(dialog, QStringLiteral("forwardPlot"));
    QVERIFY(MenuDriver::waitFor([&] { return forward->isVisible(); }, 8000));
    menu.instrument().setMeasuring(false);
    // When measuring goes off, the dialog shows the message and hides both plots.
    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText("Measurements turned off"); }, 5000));
    QVERIFY(!forward->isVisible());
    QVERIFY(!child(dialog, QStringLiteral("backwardPlot"))->isVisible());
}

// With a slow instrument an array read is still running when the dialog closes: it is dropped,
// and nothing is read after it.
void tst_MeasurePage::signalsDialogCloseAbortsArrays()
{
    MenuDriver menu;
    menu.instrument().setMeasuring(true);
    menu.instrument().setCaptureTime(100);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // A read of 300701 shows the menu's regular reading is under way before the instrument is
    // slowed down.
    QVERIFY(MenuDriver::waitFor([&] { return readsOf(menu.requests(), 300701) > 0; }, 5000));
    // `setDelay(60)` slows the instrument's answers, so an array read is still in flight when the
    // dialog is closed.
    menu.instrument().setDelay(60);
    menu.evaluate(QStringLiteral("screenManager.showPopup('sources/SignalsDialog.qml')"));
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    // The dialog is closed only after its first read of the forward array has been sent.
    QVERIFY(MenuDriver::waitFor([&] { return readsOf(menu.requests(), AdcForward) > 0; }, 10000));
    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    QVERIFY(waitForNoPopup(menu));
    // What was on the wire may still be answered.
    MenuDriver::settle(200);
    const int after = int(menu.requests().size());
    MenuDriver::settle(2000);
    // None of the three capture reads is sent after the window starts.
    QCOMPARE(readsSince(menu, after, AdcForward), 0);
    QCOMPARE(readsSince(menu, after, AdcBackward), 0);
    QCOMPARE(readsSince(menu, after, AdcParams), 0);
    menu.instrument().setDelay(0);
}

// In verbose mode each capture adds one line to the chosen file: the clock, dt and p, the four
// offsets, then both arrays' samples.
void tst_MeasurePage::signalFileGrowsPerCapture()
{
    MenuDriver menu;
    // The context is handed to the driver, and `context` keeps a pointer to it. It stays valid
    // while `menu` lives.
    auto owned = std::make_unique<MenuTestContext>();
    MenuTestContext *context = owned.get();
    menu.setContext(std::move(owned));
    menu.instrument().setMeasuring(true);
    menu.instrument().setCaptureTime(150);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // Verbose mode enables saving signals. It is set after `start()`, as in
    // `clockInVerboseModeOpensTheLog`.
    context->setVerbose(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signal.txt"));
    // The test context returns this path as the answer of the save dialog.
    context->saveFileAnswer = path;
    menu.evaluate(QStringLiteral("screenManager.showPopup('sources/SignalsDialog.qml')"));
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    QObject *dialog = activePopup(menu);
    QQuickItem *save = child(dialog, QStringLiteral("saveSignalButton"));
    QVERIFY(save && save->isVisible());
    menu.click(save);
    QVERIFY(save->property("checked").toBool());
    // Exactly one save dialog was asked for, with this caption and this filter. The part in
    // between is not checked.
    QVERIFY2(context->calls().size() == 1 &&
                 context->calls().first().startsWith("save dialog: Saving signal data | ") &&
                 context->calls().first().endsWith(" | Text files (*.txt);;All files (*.*)"),
             qPrintable(context->calls().join('\n')));
    // The whole file is read each time. When it ends with a newline the split adds an empty last
    // element, so "a\nb\n" gives three elements, and `size() >= 3` means at least two complete
    // lines.
    const auto lines = [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split('\n');
    };
    QVERIFY(MenuDriver::waitFor([&] { return lines().size() >= 3; }, 10000));
    // Right after a line, the capture just started is held back, so the instrument keeps the
    // one the line was written from; then closed while the file is chosen.
    const int shown = int(lines().size());
    QVERIFY(MenuDriver::waitFor([&] { return lines().size() > shown; }, 5000));
    // A capture time of 600000 means no further capture completes before the dialog closes, so the
    // instrument's arrays stay those of the last line.
    menu.instrument().setCaptureTime(600000);
    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    QVERIFY(waitForNoPopup(menu));
    // 500 ms for a write already under way, then 1.5 seconds in which the file must not grow.
    MenuDriver::settle(500);
    const QStringList written = lines();
    MenuDriver::settle(1500);
    QCOMPARE(lines().size(), written.size());
    // The last element is empty: the file ends with a newline.
    QCOMPARE(written.last(), QString());

    // The last complete line.
    const QString line = written.at(written.size() - 2);
    QVERIFY(line.endsWith(' '));
    const QStringList fields = line.split('\t');
    // Eight tab-separated fields: the clock, dt, p, the four offsets, and the samples.
    QCOMPARE(fields.size(), 8);
    QVERIFY(!fields[0].isEmpty());
    const ModbusBytes offsets = menu.instrument().registers(AdcParams, 8);
    // The eight registers hold four 32-bit values, at bytes 0, 4, 8 and 12. The line lists them in
    // the order 0, 8, 4, 12.
    QCOMPARE(fields[3].toUInt(), offsets.toUInt32(0));
    QCOMPARE(fields[4].toUInt(), offsets.toUInt32(8));
    QCOMPARE(fields[5].toUInt(), offsets.toUInt32(4));
    QCOMPARE(fields[6].toUInt(), offsets.toUInt32(12));
    const QStringList samples = fields[7].split(' ');
    // 2048 forward and 2048 backward samples, each followed by a blank.
    QCOMPARE(samples.size(), 2 * 2048 + 1);
    QCOMPARE(samples.last(), QString());
    const ModbusBytes forward = menu.instrument().registers(AdcForward, 2048);
    const ModbusBytes backward = menu.instrument().registers(AdcBackward, 2048);
    for (int i = 0; i < 2048; ++i) {
        // Samples are written as signed 16-bit numbers: a register holding 0xFFFF must read "-1".
        QCOMPARE(samples[i].toInt(), int(qint16(forward.toUInt16(2 * i))));
        QCOMPARE(samples[2048 + i].toInt(), int(qint16(backward.toUInt16(2 * i))));
    }
}

void tst_MeasurePage::signalFileFailure_data()
{
    // The "full disk" row writes into a folder that exists under a file size limit of 4096 bytes.
    // The "missing folder" row uses a path whose folder is not created.
    QTest::addColumn<bool>("fullDisk"); // else the file's folder is missing
    QTest::newRow("missing folder") << false;
    QTest::newRow("full disk") << true;
}

// A file that cannot be written is said once, and saving stops: the button no longer shows it on.
void tst_MeasurePage::signalFileFailure()
{
    QFETCH(bool, fullDisk);
    MenuDriver menu;
    auto owned = std::make_unique<MenuTestContext>();
    MenuTestContext *context = owned.get();
    menu.setContext(std::move(owned));
    menu.instrument().setMeasuring(true);
    menu.instrument().setCaptureTime(150);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    context->setVerbose(true);
    QTemporaryDir dir;
    const QString path = fullDisk ? dir.filePath(QStringLiteral("signal.txt"))
                                  : dir.filePath(QStringLiteral("gone/signal.txt"));
    context->saveFileAnswer = path;
    menu.evaluate(QStringLiteral("screenManager.showPopup('sources/SignalsDialog.qml')"));
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    QObject *dialog = activePopup(menu);
    QQuickItem *save = child(dialog, QStringLiteral("saveSignalButton"));
    // The documents compiled first: the engine's cache of compiled files is no disk to fill.
    menu.evaluate(QStringLiteral("Qt.createComponent('qrc:/share/menu/qml/dialogs/"
                                 "MessageBoxDialog.qml')"));
    // Less than one line of samples.
    std::unique_ptr<FileSizeLimit> limit;
    // The limit is applied only in the full disk row and lasts until `limit` is reset below.
    if (fullDisk)
        limit = std::make_unique<FileSizeLimit>(4096);
    // The click turns saving on at once, before any write fails.
    menu.click(save);
    QVERIFY(save->property("checked").toBool());

    const QString message = QStringLiteral("Cannot write the signal data to ") + path;
    // The message names the path that could not be written.
    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText(message) != nullptr; }, 10000));
    QVERIFY(!save->property("checked").toBool());
    // After a failure the dialog holds no signal file any more.
    QCOMPARE(dialog->property("signalFile").toString(), QString());
    menu.click(menu.item(QStringLiteral("messageBoxOkButton")));
    // Dismissing the message leaves the signals dialog on top.
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    // Captures go on, and no further message comes of them.
    const int from = int(menu.requests().size());
    // Two reads of the offsets after the dismissal mean at least one more capture has run, without
    // a second message.
    QVERIFY(MenuDriver::waitFor([&] { return readsSince(menu, from, AdcParams) >= 2; }, 10000));
    QVERIFY(!menu.itemByText(message));
    QCOMPARE(activePopup(menu), dialog);
    // The limit is lifted before the file is checked, so the check runs without it.
    limit.reset();
    if (fullDisk)
        QVERIFY(QFileInfo(path).size() <= 4096);
    else
        QVERIFY(!QFileInfo::exists(path));
}

// Each tab's rows: a group's header above its own rows in one column, and every caption whole,
// in two columns where they fit and in one where they would not.
void tst_MeasurePage::additionalRowsByTab_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tab");
    // Each size gets one row per tab, for example "800x600, flow rate" and "640x480, heat".
    for (const QSize size : {QSize(800, 600), QSize(640, 480)}) {
        const QByteArray name =
            QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::addRow("%s, flow rate", name.constData()) << size << 0;
        QTest::addRow("%s, heat", name.constData()) << size << 1;
    }
}

void tst_MeasurePage::additionalRowsByTab()
{
    QFETCH(QSize, size);
    QFETCH(int, tab);
    MenuDriver menu(size);
    // Generation 2, a heat channel and a nonzero `HeatSupplySystem` are the conditions under which
    // `tabsByGenerationAndHeat` expects tabs.
    menu.instrument().setGeneration(2);
    menu.instrument().setHeatChannel(true);
    setRegister(menu, HeatSupplySystem, 1);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    QVERIFY(MenuDriver::waitFor([&] { return menu.item("measureTabs")->isVisible(); }, 5000));
    // Tab 0 is the flow rate tab and tab 1 the heat tab. The additional dialog shows the rows of
    // whichever tab is current.
    menu.item(QStringLiteral("measureTabs"))->setProperty("currentIndex", tab);
    menu.click(menu.item(QStringLiteral("additionalButton")));
    QQuickItem *dialog = menu.item(QStringLiteral("additionalMeasureDialog"));
    QVERIFY(MenuDriver::waitFor([&] { return dialog->isVisible(); }, 2000));
    QQuickItem *rows = menu.item(tab == 0 ? QStringLiteral("additionalFlowRows")
                                          : QStringLiteral("additionalHeatRows"));
    QVERIFY(rows);
    // The tab scroller's slide over.
    MenuDriver::settle(1000);

    // Headers and rows by their place on the screen.
    struct Entry
    {
        QString text;
        QPointF at;
        bool header = false;
    };
    QList<Entry> entries;
    // Walks visible items depth first. A header's text is its first child's text, and its place is
    // its top left corner. For a row, its caption must not be truncated, must fit its width within
    // half a pixel, and the row must lie inside the window.
    const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        for (QQuickItem *c : item->childItems()) {
            if (!c->isVisible())
                continue;
            if (c->objectName() == QLatin1String("additionalHeader")) {
                entries.append({c->childItems().first()->property("text").toString(),
                                c->mapToScene(QPointF(0, 0)), true});
            } else if (c->objectName() == QLatin1String("additionalRow")) {
                auto *caption = c->property("captionItem").value<QQuickItem *>();
                QVERIFY2(!caption->property("truncated").toBool(),
                         qPrintable(caption->property("text").toString()));
                QVERIFY2(caption->implicitWidth() <= caption->width() + 0.5,
                         qPrintable(caption->property("text").toString()));
                const QRectF r = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
                QVERIFY2(r.right() <= size.width() && r.bottom() <= size.height(),
                         qPrintable(caption->property("text").toString()));
                entries.append({caption->property("text").toString(), r.topLeft(), false});
            }
            collect(c);
        }
    };
    // Only items under the current tab's rows container are collected.
    collect(rows);
    const auto captionOf = [&](const char *prop) {
        return menu.evaluate(QStringLiteral("deviceProps.%1.caption").arg(QLatin1String(prop)))
            .toString();
    };
    if (tab == 0) {
        // The flow rate tab shows ten entries. Its grouping is not checked.
        QCOMPARE(entries.size(), 10);
        return;
    }
    const QList<QPair<QString, QStringList>> groups{
        {QStringLiteral("Pressure channel"), {captionOf("pressureStatus"), captionOf("pressure")}},
        {QStringLiteral("Temperature channel # 1"),
         {captionOf("temperatureStatus1"), captionOf("temperature1")}},
        {QStringLiteral("Temperature channel # 2"),
         {captionOf("temperatureStatus2"), captionOf("temperature2")}}};
    // Three headers and two rows under each.
    QCOMPARE(entries.size(), 9);
    // Column by column, top down: what follows each header up to the next one or the column's end.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return qAbs(a.at.x() - b.at.x()) > 0.5 ? a.at.x() < b.at.x() : a.at.y() < b.at.y();
    });
    QList<QPair<QString, QStringList>> shown;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).header) {
            shown.append({entries.at(i).text, {}});
            continue;
        }
        // A row must share its left edge with the entry just before it, header or row. A row at
        // the top of a column therefore fails, so each column must start with a header.
        const bool sameColumn =
            i > 0 && qAbs(entries.at(i).at.x() - entries.at(i - 1).at.x()) < 0.5;
        QVERIFY2(!shown.isEmpty() && sameColumn, qPrintable(entries.at(i).text));
        shown.last().second.append(entries.at(i).text);
    }
    // The groups must come out in this order, each header with its two rows in order.
    QCOMPARE(shown, groups);
}

// With the link to the instrument down, no dialog of the page shows its last values as current
// (the big dialog's status word among them: its "no" would read as all being well): each value
// shows as not read, as the tiles do, and live again once the instrument answers.
void tst_MeasurePage::dialogsShowValuesNotReadWhileSilent_data()
{
    // `values` are object names searched by `visibleChildren`. `count` is how many visible items
    // they must match in all: the additional dialog has ten items of one name.
    QTest::addColumn<QString>("opener"); // what the operator touches on the page
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("count"); // of the values shown
    QTest::newRow("big dialog") << "flowTile0"
                                << QStringList{"bigValue",    "otherValue0", "otherValue1",
                                               "otherValue2", "otherValue3", "otherValue4",
                                               "otherValue5"}
                                << 7;
    QTest::newRow("additional dialog")
        << "additionalButton" << QStringList{"additionalValue"} << 10;
    QTest::newRow("signals dialog") << "signalsButton" << QStringList{"signalsDt", "signalsP"} << 2;
}

void tst_MeasurePage::dialogsShowValuesNotReadWhileSilent()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, values);
    QFETCH(int, count);
    MenuDriver menu;
    menu.instrument().setMeasuring(true);
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    QVERIFY(showLeftPage(menu));
    // The page's opener is clicked as the operator would.
    menu.click(menu.item(opener));
    QQuickItem *dialog = nullptr;
    // The additional dialog is a page item found by name. The other two are popups found through
    // `screenManager`.
    if (opener == QLatin1String("additionalButton")) {
        dialog = menu.item(QStringLiteral("additionalMeasureDialog"));
        QVERIFY(MenuDriver::waitFor([&] { return dialog->isVisible(); }, 2000));
        // The tab scroller's slide over.
        MenuDriver::settle(1000);
    } else {
        QVERIFY(waitForPopup(menu, opener == QLatin1String("flowTile0") ? "BigMeasureDialog"
                                                                        : "SignalsDialog"));
        dialog = qobject_cast<QQuickItem *>(activePopup(menu));
    }
    QList<QQuickItem *> shown;
    for (const QString &name : values)
        shown += visibleChildren(dialog, name);
    // A changed layout that hides or adds a value fails here, before any value is checked.
    QCOMPARE(shown.size(), count);

    // Filled by `valuesShow` with the first value that fails, for the failure message.
    QString wrong;
    QVERIFY2(MenuDriver::waitFor([&] { return valuesShow(menu, shown, true, &wrong); }, 5000),
             qPrintable(wrong));
    // With the link down, each value must turn to dashes in the not-read colour.
    menu.instrument().disconnectLink();
    QVERIFY2(MenuDriver::waitFor([&] { return valuesShow(menu, shown, false, &wrong); }, 5000),
             qPrintable(wrong));
    // Once the link is back, every value is live again.
    menu.instrument().connectLink();
    QVERIFY2(MenuDriver::waitFor([&] { return valuesShow(menu, shown, true, &wrong); }, 5000),
             qPrintable(wrong));
}

void tst_MeasurePage::touchTest()
{
    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    // `showPopup` returns the popup object, which is kept for the item searches below. The popup
    // closes itself after 1500 ms without a touch.
    QObject *popup =
        menu.evaluate(QStringLiteral("screenManager.showPopup('sources/TouchscreenTestPopup.qml', "
                                     "{idleInterval: 1500})"))
            .value<QObject *>();
    QVERIFY(popup);
    QVERIFY(waitForPopup(menu, "TouchscreenTestPopup"));
    // While the test popup shows, the top panel is hidden.
    QVERIFY(!menu.item(QStringLiteral("topPanel"))->isVisible());
    QQuickItem *vertical = child(popup, QStringLiteral("touchVerticalLine"));
    QQuickItem *horizontal = child(popup, QStringLiteral("touchHorizontalLine"));
    QVERIFY(!vertical->isVisible());
    // The press point. Both lines must be centred on it.
    const QPoint at(300, 200);
    QTest::mousePress(menu.window(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(MenuDriver::waitFor([&] { return vertical->isVisible(); }, 1000));
    QCOMPARE(vertical->mapToScene(QPointF(vertical->width() / 2, 0)).x(), 300.0);
    QCOMPARE(horizontal->mapToScene(QPointF(0, horizontal->height() / 2)).y(), 200.0);
    QCOMPARE(vertical->property("color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(vertical->width(), 4.0);
    QTest::mouseRelease(menu.window(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(MenuDriver::waitFor([&] { return !vertical->isVisible(); }, 1000));
    // The idle time is counted from the release. One second is the lower bound checked, against
    // the popup's 1500 ms interval.
    QElapsedTimer idle;
    idle.start();
    QVERIFY(waitForNoPopup(menu));
    QVERIFY(idle.elapsed() >= 1000);
    // The top panel comes back once the popup has closed.
    QVERIFY(MenuDriver::waitFor([&] { return menu.item("topPanel")->isVisible(); }, 2000));
}

// The instrument's panel alone: to the page, across the tiles, a dialog open and closed, the
// buttons, the additional dialog in place and back.
void tst_MeasurePage::pageByPanelKeys()
{
    // `overrideEmbedded(1)` is static and applies only while the menu starts. The result of
    // `start()` is kept so the override is reset to -1 before the check that can end the test.
    // Later tests thus start without it.
    MenuContext::overrideEmbedded(1);
    MenuDriver menu(QSize(640, 480));
    const bool started = menu.start();
    MenuContext::overrideEmbedded(-1);
    QVERIFY2(started, qPrintable(menu.error()));
    menu.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(menu.window()));
    QVERIFY(MenuDriver::waitFor([&] { return currentFrame(menu) == "mainFrame"; }, 5000));
    // Key 0 leads to page 0 with `flowTile3` focused. Only this first press has its result
    // checked.
    QVERIFY(PanelKeys::press(menu, Qt::Key_0));
    QVERIFY(MenuDriver::waitFor([&] { return currentPage(menu) == 0; }, 3000));
    QQuickItem *vPlus = menu.item(QStringLiteral("flowTile3"));
    QVERIFY(MenuDriver::waitFor([&] { return vPlus->hasActiveFocus(); }, 3000));
    // Left moves from `flowTile3` to `flowTile0`.
    PanelKeys::press(menu, Qt::Key_Left);
    QVERIFY(menu.item(QStringLiteral("flowTile0"))->hasActiveFocus());
    // Return on a tile opens its big dialog, and Escape closes it and gives focus back to the
    // tile.
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForPopup(menu, "BigMeasureDialog"));
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(waitForNoPopup(menu));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.item(QStringLiteral("flowTile0"))->hasActiveFocus(); }, 3000));
    // Three presses of Down lead from `flowTile0` to the Start button.
    for (int i = 0; i < 3; ++i)
        PanelKeys::press(menu, Qt::Key_Down);
    QVERIFY(menu.item(QStringLiteral("startButton"))->hasActiveFocus());
    PanelKeys::press(menu, Qt::Key_Right);
    QQuickItem *additional = menu.item(QStringLiteral("additionalButton"));
    QVERIFY(additional->hasActiveFocus());
    // Return opens the additional dialog in place, and the dialog takes the focus.
    PanelKeys::press(menu, Qt::Key_Return);
    QQuickItem *dialog = menu.item(QStringLiteral("additionalMeasureDialog"));
    QVERIFY(
        MenuDriver::waitFor([&] { return dialog->isVisible() && dialog->hasActiveFocus(); }, 2000));
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(MenuDriver::waitFor([&] { return !dialog->isVisible(); }, 2000));
    // Escape hides it, gives focus back to its button, and leaves the page where it was.
    QVERIFY(MenuDriver::waitFor([&] { return additional->hasActiveFocus(); }, 2000));
    QCOMPARE(currentPage(menu), 0);
    // Right from the additional button reaches the signals button, and Return opens its dialog.
    PanelKeys::press(menu, Qt::Key_Right);
    PanelKeys::press(menu, Qt::Key_Return);
    QVERIFY(waitForPopup(menu, "SignalsDialog"));
    PanelKeys::press(menu, Qt::Key_Escape);
    QVERIFY(waitForNoPopup(menu));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.item(QStringLiteral("signalsButton"))->hasActiveFocus(); }, 3000));
    // Up from the signals button leads back to `flowTile3`.
    PanelKeys::press(menu, Qt::Key_Up);
    QVERIFY(vPlus->hasActiveFocus());
}

// `QTEST_MAIN` supplies `main()`. It creates the application object and runs the slots in
// declaration order. The moc file is included because the test class with `Q_OBJECT` is declared
// in this source file.
QTEST_MAIN(tst_MeasurePage)
#include "tst_measurepage.moc"
