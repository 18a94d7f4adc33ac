// The archival charts dialog against the simulated instrument: the count of a range, the read and
// its stop, the buttons of each tab and the switch between total and interval, and that a closed
// dialog asks the instrument nothing more.
#include "menucontext.h"
#include "menudriver.h"
#include "powermanager.h"
#include "requestlog.h"
#include "tavrinrecords.h"
#include "vplot.h"

#include <QDateTime>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

using namespace RequestLog;

// A label as the script date of its wall clock.
QString scriptDate(quint32 label)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(label, Qt::UTC);
    return QString("new Date(%1, %2, %3, %4, %5, %6)")
        .arg(t.date().year())
        .arg(t.date().month() - 1)
        .arg(t.date().day())
        .arg(t.time().hour())
        .arg(t.time().minute())
        .arg(t.time().second());
}

QQuickItem *dialogOf(MenuDriver &menu)
{
    return menu.item(QStringLiteral("archChartsDialog"));
}

QString startText(MenuDriver &menu)
{
    QQuickItem *dialog = dialogOf(menu);
    if (!dialog)
        return QString();
    return dialog->property("startButton").value<QQuickItem *>()->property("caption").toString();
}

// What the archive page shows and has asked, for a wait on it that failed.
QString archivePageState(MenuDriver &menu)
{
    QQuickItem *page = menu.item(QStringLiteral("archivePage"));
    if (!page)
        return QStringLiteral("no archive page");
    const auto of = [page](const char *object, const char *name) {
        auto *o = page->property(object).value<QObject *>();
        return o ? o->property(name).toString() : QStringLiteral("?");
    };
    auto *list = page->property("listView").value<QQuickItem *>();
    const QStringList state{
        QStringLiteral("generation ") +
            menu.evaluate(QStringLiteral("starter.tvnGeneration")).toString() +
            (evalTrue(menu, QStringLiteral("deviceModbus.realFirmwareVer.generationDetermined"))
                 ? QString()
                 : QStringLiteral(" (not determined)")),
        QStringLiteral("card ") + page->property("cardExists").toString(),
        QStringLiteral("view label set ") + page->property("viewLabelSet").toString(),
        QStringLiteral("labels read ") + of("labelsItem", "wasRead"),
        QStringLiteral("list shown ") + QVariant(list && list->isVisible()).toString(),
        QStringLiteral("rows ") + of("listView", "count"),
        QStringLiteral("row ") + of("listView", "currentIndex"),
        QStringLiteral("record valid ") + of("recordItem", "isValidValue"),
        QStringLiteral("record executing ") + of("recordItem", "executing"),
        QStringLiteral("record error '%1'").arg(of("recordItem", "errorString")),
        QStringLiteral("page active ") + page->property("active").toString(),
        QStringLiteral("client queue ") +
            menu.evaluate(QStringLiteral("deviceModbus.queuedTasksCount")).toString()};
    const QStringList log = described(menu.requests());
    return state.join(QStringLiteral(", ")) + QStringLiteral("; archive requests: ") +
           log.filter(QRegularExpression(QStringLiteral("^A6[5-7] "))).join(QStringLiteral(", ")) +
           QStringLiteral("; %1 requests, the last: ").arg(log.size()) +
           log.mid(qMax(0, log.size() - 6)).join(QStringLiteral(", "));
}

bool openPage(MenuDriver &menu)
{
    if (!menu.start()) {
        qWarning().noquote() << menu.error();
        return false;
    }
    if (!MenuDriver::waitFor(
            [&] { return menu.evaluate("deviceModbus.mainReadGroup.wasRead").toBool(); }, 10000,
            QStringLiteral("the live block's first read")))
        return false;
    menu.keyClick(Qt::Key_Period);
    QQuickItem *list = menu.item(QStringLiteral("archLabelsList"));
    return MenuDriver::waitFor(
        [&] {
            return list && list->isVisible() && list->property("count").toInt() > 0 &&
                   menu.item("archivePage")->property("recordShown").toBool();
        },
        10000, QStringLiteral("the archive page's labels and record"),
        [&] { return archivePageState(menu); });
}

// The charts by keys: right to the Charts button, Return.
bool openCharts(MenuDriver &menu)
{
    QQuickItem *charts = menu.item(QStringLiteral("archChartsButton"));
    menu.item(QStringLiteral("archLabelsList"))->forceActiveFocus();
    for (int i = 0; i < 6 && !charts->hasActiveFocus(); ++i)
        menu.keyClick(Qt::Key_Right);
    if (!charts->hasActiveFocus()) {
        qWarning().noquote() << "six presses of Right did not reach the Charts button; enabled"
                             << charts->isEnabled() << "visible" << charts->isVisible();
        return false;
    }
    menu.keyClick(Qt::Key_Return);
    return MenuDriver::waitFor([&] { return dialogOf(menu) && dialogOf(menu)->isVisible(); }, 3000,
                               QStringLiteral("the charts dialog"));
}

QList<quint32> siteLabels(MenuDriver &menu, int slot, int generation)
{
    return menu.instrument().archives().labels(TavrinInstrument::archiveIndex(slot, generation),
                                               DorrikBus::TimeArch);
}

void setRange(MenuDriver &menu, quint32 from, quint32 to)
{
    menu.evaluate("menuProps.archChartsFrom.value = " + scriptDate(from) +
                  "; menuProps.archChartsTo.value = " + scriptDate(to));
}

// The menus started while it lives are the instrument's own; the build's setting comes back after.
struct EmbeddedOverride
{
    EmbeddedOverride()
    {
        MenuContext::overrideEmbedded(1);
        PowerManager::overrideEmbedded(1);
    }
    ~EmbeddedOverride()
    {
        MenuContext::overrideEmbedded(-1);
        PowerManager::overrideEmbedded(-1);
    }
};

QStringList curveCaptions(MenuDriver &menu)
{
    QStringList captions;
    const QVariantList model = dialogOf(menu)->property("buttonsModel").toList();
    for (const QVariant &entry : model)
        captions << entry.toMap().value("caption").toString();
    return captions;
}

// The current site's newest `count` records replaced by samples whose fields all differ, so that
// a curve reading another field shows; the heat bit of the service flags as the instrument has
// it. `change` adjusts each record before it is stored. The labels stay.
QList<TavrinRecord> putSampleRecords(MenuDriver &menu, int generation, bool heat, int count,
                                     const std::function<void(TavrinRecord &)> &change = {})
{
    const quint16 index = TavrinInstrument::archiveIndex(0, generation);
    const QList<quint32> labels = siteLabels(menu, 0, generation);
    QList<TavrinRecord> records;
    for (quint32 label : labels.mid(labels.size() - count)) {
        TavrinRecord r = TavrinRecord::sample(label);
        if (!heat)
            r.serviceFlags &= ~quint16(1);
        if (change)
            change(r);
        menu.instrument().archives().addRecord(index, DorrikBus::TimeArch, label,
                                               encodeTavrinRecord(r, generation));
        records << r;
    }
    return records;
}

// Reads the records from `from` to `to` into the open chart; true once all `count` are drawn.
bool drawRecords(MenuDriver &menu, quint32 from, quint32 to, int count)
{
    setRange(menu, from, to);
    QQuickItem *dialog = dialogOf(menu);
    if (!MenuDriver::waitFor([&] { return !dialog->property("counting").toBool(); }, 15000,
                             QStringLiteral("the count of the range")))
        return false;
    QMetaObject::invokeMethod(dialog, "start");
    auto *curve = dialog->property("curve").value<QObject *>();
    return MenuDriver::waitFor(
        [&] {
            return dialog->property("chartShown").toBool() &&
                   !dialog->property("reading").toBool() &&
                   curve->property("count").toInt() == count;
        },
        15000, QStringLiteral("%1 records drawn").arg(count),
        [&] {
            return QStringLiteral("chart shown %1, reading %2, %3 records")
                .arg(dialog->property("chartShown").toBool())
                .arg(dialog->property("reading").toBool())
                .arg(curve->property("count").toInt());
        });
}

VPlot *plotOf(MenuDriver &menu)
{
    return qobject_cast<VPlot *>(dialogOf(menu)->property("plot").value<QQuickItem *>());
}

// The y values of the chart's curve, as the plot draws them.
QList<double> curveValues(MenuDriver &menu)
{
    VPlot *plot = plotOf(menu);
    QList<double> values;
    for (const QPointF &p : plot->curveList().constFirst()->points(*plot))
        values << p.y();
    return values;
}

// A curve button chosen by keys, as on the instrument's keypad.
void pressCurveButton(MenuDriver &menu, const QString &caption)
{
    menu.item(QStringLiteral("curveButton_") + caption)->forceActiveFocus();
    menu.keyClick(Qt::Key_Return);
}

} // namespace

class tst_ArchCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void count_data();
    void count();
    void readAndDraw();
    void switchableButton();
    void closingStopsEverything_data();
    void closingStopsEverything();
    void buttonsPerTab_data();
    void buttonsPerTab();
    void noSleepWhileReading_data();
    void noSleepWhileReading();
    void firstRange();
    void countFollowsTheSite();
    void timeLabels_data();
    void timeLabels();
    void curvesDrawTheRecords_data();
    void curvesDrawTheRecords();
    void flatCurveInsideThePlot_data();
    void flatCurveInsideThePlot();

private:
    std::unique_ptr<MenuDriver> m_menu;
    QList<quint32> m_labels;
};

void tst_ArchCharts::initTestCase()
{
    m_menu = std::make_unique<MenuDriver>();
    m_menu->instrument().setGeneration(3);
    QVERIFY(openPage(*m_menu));
    m_labels = siteLabels(*m_menu, 0, 3);
    QVERIFY(m_labels.size() > 100);
    QVERIFY(openCharts(*m_menu));
}

// The menu shared by the first functions goes after them: the later ones make their own, and a
// second menu running beside them only loads the machine.
void tst_ArchCharts::cleanup()
{
    if (QByteArray(QTest::currentTestFunction()) == "switchableButton")
        m_menu.reset();
}

void tst_ArchCharts::cleanupTestCase()
{
    m_menu.reset();
}

void tst_ArchCharts::count_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("shown");

    QTest::newRow("5 records") << 5 << "5";
    QTest::newRow("30 records") << 30 << "30";
    QTest::newRow("31 records") << 31 << "> 30";
    QTest::newRow("100 records") << 100 << "> 30";
}

// The start button counts the range: "..." while counting, then the number, or "> 30".
void tst_ArchCharts::count()
{
    QFETCH(int, records);
    QFETCH(QString, shown);

    setRange(*m_menu, m_labels.at(0), m_labels.at(records - 1));
    QCOMPARE(startText(*m_menu), QString("Plot \n... records"));
    QVERIFY2(MenuDriver::waitFor(
                 [&] { return startText(*m_menu) == "Plot \n" + shown + " records"; }, 3000),
             qPrintable(startText(*m_menu)));
}

// Start reads the range, shows the progress and Stop; the chart holds every record read.
void tst_ArchCharts::readAndDraw()
{
    MenuDriver &menu = *m_menu;
    setRange(menu, m_labels.at(10), m_labels.at(69));
    QQuickItem *dialog = dialogOf(menu);
    auto *start = dialog->property("startButton").value<QQuickItem *>();
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu).contains("> 30"); }, 3000));
    start->forceActiveFocus();
    menu.instrument().clearRequests();
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu) == "Stop"; }, 2000));
    QVERIFY(dialog->property("caption").toString().startsWith("Archival charts\n"));
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu).startsWith("Plot"); }, 10000));
    auto *curve = dialog->property("curve").value<QObject *>();
    QCOMPARE(curve->property("count").toInt(), 60);
    QCOMPARE(dialog->property("caption").toString(), QString("Archival charts (V+)"));
    // Ten labels a request, the current site's archive only.
    const QStringList log = described(menu.requests());
    QVERIFY(countOf(log, "A66 0x0100 \\S+ 1[01]") > 0);
    QCOMPARE(countOf(log, "A6[67] 0x0(?!100).*"), 0);
}

// A checked switchable button switches between total and interval; another button takes the
// curve.
void tst_ArchCharts::switchableButton()
{
    MenuDriver &menu = *m_menu;
    QQuickItem *dialog = dialogOf(menu);
    auto *curve = dialog->property("curve").value<QObject *>();
    QQuickItem *vPlus = menu.item("curveButton_V+");
    QQuickItem *qMin = menu.item("curveButton_Qmin");
    QVERIFY(vPlus && qMin);
    auto modeText = [&] {
        for (QQuickItem *child : vPlus->childItems()) {
            if (child->objectName() == "curveModeText")
                return child->isVisible() ? child->property("text").toString() : QString();
        }
        return QString();
    };
    QVERIFY(vPlus->property("checked").toBool());
    QCOMPARE(curve->property("yRole").toString(), QString("vPlus"));
    QCOMPARE(modeText(), QString("Total"));

    vPlus->forceActiveFocus();
    menu.keyClick(Qt::Key_Return);
    QCOMPARE(curve->property("yRole").toString(), QString("dVPlus"));
    QCOMPARE(modeText(), QString("For interval"));
    QVERIFY(vPlus->property("checked").toBool());

    qMin->forceActiveFocus();
    menu.keyClick(Qt::Key_Return);
    QCOMPARE(curve->property("yRole").toString(), QString("dMinVolumeFlowRate"));
    QVERIFY(!vPlus->property("checked").toBool());
    QCOMPARE(modeText(), QString());
    QCOMPARE(dialog->property("caption").toString(), QString("Archival charts (Qmin)"));

    vPlus->forceActiveFocus();
    menu.keyClick(Qt::Key_Return);
    QCOMPARE(curve->property("yRole").toString(), QString("dVPlus"));
}

void tst_ArchCharts::closingStopsEverything_data()
{
    QTest::addColumn<bool>("whileReading");
    QTest::newRow("while counting") << false;
    QTest::newRow("while reading") << true;
}

// Closing the dialog aborts the counter and the reader: no request follows.
void tst_ArchCharts::closingStopsEverything()
{
    QFETCH(bool, whileReading);

    MenuDriver menu;
    menu.instrument().setGeneration(3);
    QVERIFY(openPage(menu));
    const QList<quint32> labels = siteLabels(menu, 0, 3);
    setRange(menu, labels.first(), labels.last());
    QVERIFY(openCharts(menu));
    if (whileReading) {
        QVERIFY(MenuDriver::waitFor([&] { return startText(menu).contains("> 30"); }, 3000));
        QMetaObject::invokeMethod(dialogOf(menu), "start");
        QVERIFY(MenuDriver::waitFor(
            [&] {
                return dialogOf(menu)
                           ->property("readerItem")
                           .value<QObject *>()
                           ->property("progress")
                           .toInt() > 20;
            },
            5000));
    }
    menu.keyClick(Qt::Key_Escape);
    QVERIFY(MenuDriver::waitFor([&] { return dialogOf(menu) == nullptr; }, 3000));
    MenuDriver::settle(200);
    menu.instrument().clearRequests();
    MenuDriver::settle(1500);
    QCOMPARE(countOf(described(menu.requests()), "A6[67] .*"), 0);
}

void tst_ArchCharts::buttonsPerTab_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heatTab");
    QTest::addColumn<QStringList>("captions");

    QTest::newRow("flow rate") << 3 << false << QStringList{"V+", "V-", "Qmin", "Qmax"};
    QTest::newRow("heat, generation 3")
        << 3 << true << QStringList{"M+", "W+", "Gmin", "Gmax", "P"};
    QTest::newRow("heat, generation 2, no pressure")
        << 2 << true << QStringList{"M+", "W+", "Gmin", "Gmax"};
}

// The buttons of each tab; pressure only from generation 3.
void tst_ArchCharts::buttonsPerTab()
{
    QFETCH(int, generation);
    QFETCH(bool, heatTab);
    QFETCH(QStringList, captions);

    MenuDriver menu(QSize(640, 480));
    menu.instrument().setGeneration(generation);
    menu.instrument().setHeatChannel(true);
    QVERIFY(openPage(menu));
    QQuickItem *tabs = menu.item(QStringLiteral("archTabs"));
    QVERIFY(MenuDriver::waitFor([&] { return tabs->isVisible(); }, 3000));
    tabs->setProperty("currentIndex", heatTab ? 1 : 0);
    QVERIFY(openCharts(menu));
    QCOMPARE(curveCaptions(menu), captions);
}

void tst_ArchCharts::noSleepWhileReading_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("reading: no sleep while the read lasts") << true;
    QTest::newRow("idle: the sleep comes") << false;
}

// On the instrument a read longer than the display-off interval keeps the device awake; without
// a read the same wait ends in the sleep. No key is pressed during the wait: a key would restart
// the inactivity timer by itself.
void tst_ArchCharts::noSleepWhileReading()
{
    QFETCH(bool, reading);

    MenuDriver menu(QSize(640, 480));
    menu.instrument().setGeneration(3);
    // The state file the test platform's sleep writes.
    QDir().mkpath(menu.homePath() + QStringLiteral("/power/sys/power"));
    {
        EmbeddedOverride embedded;
        QVERIFY(openPage(menu));
    }
    QVERIFY(menu.evaluate("menuContext.embedded").toBool());
    const QList<quint32> labels = siteLabels(menu, 0, 3);
    setRange(menu, labels.first(), labels.last());
    QVERIFY(openCharts(menu));
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu).contains("> 30"); }, 3000));

    auto *power = qobject_cast<PowerManager *>(menu.object(QStringLiteral("powerManager")));
    QVERIFY(power && power->embedded());
    menu.evaluate(QStringLiteral("powerManager.sleepEnabled = true; "
                                 "powerManager.sleepInterval = %1")
                      .arg(PowerManager::MinSleepInterval));
    QVERIFY(power->sleepEnabled());
    QCOMPARE(power->sleepInterval(), int(PowerManager::MinSleepInterval));
    QSignalSpy beforeSleep(power, &PowerManager::beforeSleep);
    QSignalSpy sleeping(power, &PowerManager::sleepingChanged);

    // Slow enough for the whole range to outlast the wait by far.
    menu.instrument().setDelay(500);
    const int wait = PowerManager::MinSleepInterval * 3 / 2;
    if (reading) {
        QMetaObject::invokeMethod(dialogOf(menu), "start");
        QVERIFY(MenuDriver::waitFor([&] { return startText(menu) == "Stop"; }, 3000));
        MenuDriver::waitFor([&] { return !beforeSleep.isEmpty(); }, wait);
        QVERIFY2(startText(menu) == "Stop", "the read ended before the wait did");
        QCOMPARE(beforeSleep.count(), 0);
        QCOMPARE(sleeping.count(), 0);
    } else {
        QVERIFY(MenuDriver::waitFor([&] { return !beforeSleep.isEmpty(); }, wait));
        QCOMPARE(sleeping.count(), 2);
    }
    QVERIFY(!power->sleeping());
    menu.instrument().setDelay(0);
}

// On first use (no range stored) the dialog opens on the last day up to the newest record, and
// counts it. The day is one of the instrument's wall clock, as its labels are: 23 or 25 hours the
// day after a daylight-saving change (run in Europe/Berlin on 28.03.2027 or 25.10.2026).
void tst_ArchCharts::firstRange()
{
    MenuDriver menu;
    menu.instrument().setGeneration(3);
    QVERIFY(openPage(menu));
    QVERIFY(openCharts(menu));
    const quint32 newest = siteLabels(menu, 0, 3).last();
    const auto shown = [&](const char *name) {
        return menu
            .evaluate(QStringLiteral("Qt.formatDateTime(menuSettings.%1, "
                                     "'yyyy-MM-dd hh:mm:ss')")
                          .arg(QLatin1String(name)))
            .toString();
    };
    const auto text = [](quint32 label) {
        return QDateTime::fromSecsSinceEpoch(label, Qt::UTC).toString("yyyy-MM-dd hh:mm:ss");
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown("archChartsTo"), text(newest), 5000);
    // A time the local clock skipped that day (the hour of a spring change) cannot be a script
    // date: the range starts the hour before instead, still holding the whole day.
    const QDateTime dayBefore = QDateTime::fromSecsSinceEpoch(newest - 24 * 3600, Qt::UTC);
    const bool skipped = !QDateTime(dayBefore.date(), dayBefore.time()).isValid();
    QCOMPARE(shown("archChartsFrom"), text(newest - 24 * 3600 - (skipped ? 3600 : 0)));
    QVERIFY2(MenuDriver::waitFor([&] { return startText(menu) == "Plot \n> 30 records"; }, 5000),
             qPrintable(startText(menu)));
}

// Another site becomes current while the dialog is open: its archive is counted.
void tst_ArchCharts::countFollowsTheSite()
{
    MenuDriver menu;
    menu.instrument().setGeneration(3);
    QVERIFY(openPage(menu));
    QVERIFY(openCharts(menu));
    const QList<quint32> labels = siteLabels(menu, 0, 3);
    setRange(menu, labels.at(0), labels.at(4));
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu) == "Plot \n5 records"; }, 5000));
    menu.instrument().clearRequests();
    menu.instrument().setCurrentSite(1);
    QVERIFY2(MenuDriver::waitFor(
                 [&] { return inOrder(described(menu.requests()), {"A66 0x0101 .*"}); }, 10000),
             qPrintable(described(menu.requests()).filter(QRegularExpression("^A")).join(", ") +
                        " site " + menu.evaluate("deviceProps.currentSite.value").toString()));
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu) == "Plot \n5 records"; }, 5000));
}

void tst_ArchCharts::timeLabels_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<QString>("format");
    QTest::newRow("six hours: times") << 6 << "^\\d\\d:\\d\\d:\\d\\d$";
    QTest::newRow("three days: dates and times") << 72 << "^\\d\\d\\.\\d\\d \\d\\d:\\d\\d$";
}

// The time axis of a chart over several days says the day of each time.
void tst_ArchCharts::timeLabels()
{
    QFETCH(int, hours);
    QFETCH(QString, format);
    MenuDriver menu;
    menu.instrument().setGeneration(3);
    menu.instrument().setArchiveHistory(4 * 24 * 3600);
    QVERIFY(openPage(menu));
    QVERIFY(openCharts(menu));
    const QList<quint32> labels = siteLabels(menu, 0, 3);
    // Labels are the instrument's wall clock: a range of a few hours ends late enough in its day
    // to stay within that day, whatever the hour the test runs at (past midnight the last hours
    // span two days, and the axis rightly says the dates).
    const quint32 span = quint32(hours) * 3600;
    const auto end = std::find_if(labels.crbegin(), labels.crend(), [&](quint32 label) {
        return hours >= 24 || label % 86400 >= span;
    });
    QVERIFY(end != labels.crend());
    setRange(menu, *end - span, *end);
    QQuickItem *dialog = dialogOf(menu);
    QVERIFY(MenuDriver::waitFor([&] { return startText(menu).contains("> 30"); }, 5000));
    QMetaObject::invokeMethod(dialog, "start");
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return dialog->property("chartShown").toBool() && !dialog->property("reading").toBool();
        },
        30000));
    const QRegularExpression pattern(format);
    for (const char *name : {"chartsFirstTime", "chartsLastTime"}) {
        const QString text = menu.item(QLatin1String(name))->property("text").toString();
        QVERIFY2(pattern.match(text).hasMatch(), qPrintable(text));
    }
}

void tst_ArchCharts::curvesDrawTheRecords_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<bool>("heat");

    for (int generation = 1; generation <= 3; ++generation) {
        for (bool heat : {false, true}) {
            QTest::addRow("generation %d, %s", generation, heat ? "heat" : "no heat")
                << generation << heat;
        }
    }
}

// V+ and V-, total and for the interval: every point of the curve is that field of its record,
// in every layout, with or without the heat channel (which decides the record's columns).
void tst_ArchCharts::curvesDrawTheRecords()
{
    QFETCH(int, generation);
    QFETCH(bool, heat);

    MenuDriver menu;
    menu.instrument().setGeneration(generation);
    menu.instrument().setHeatChannel(heat);
    QVERIFY(openPage(menu));
    const QList<TavrinRecord> records = putSampleRecords(menu, generation, heat, 12);
    QVERIFY(openCharts(menu));
    QVERIFY(drawRecords(menu, records.constFirst().label, records.constLast().label, 12));

    struct Step
    {
        const char *button; // pressed before the curve is read; null: as the dialog opened
        const char *role;
        double TavrinRecord::*field;
    };
    // A checked switchable button switches between total and interval; another takes the
    // curve in the mode chosen.
    const Step steps[] = {{nullptr, "vPlus", &TavrinRecord::vPlus},
                          {"V+", "dVPlus", &TavrinRecord::dVPlus},
                          {"V-", "dVMinus", &TavrinRecord::dVMinus},
                          {"V-", "vMinus", &TavrinRecord::vMinus}};
    auto *curve = dialogOf(menu)->property("curve").value<QObject *>();
    for (const Step &step : steps) {
        if (step.button)
            pressCurveButton(menu, QLatin1String(step.button));
        QCOMPARE(curve->property("yRole").toString(), QLatin1String(step.role));
        QList<double> expected;
        for (const TavrinRecord &r : records)
            expected << r.*step.field;
        QCOMPARE(curveValues(menu), expected);
    }
}

void tst_ArchCharts::flatCurveInsideThePlot_data()
{
    QTest::addColumn<float>("other");

    QTest::newRow("constant") << 15.0f;
    QTest::newRow("one record lower by less than a shown digit") << 14.9996f;
    QTest::newRow("one record lower by a quarter") << 14.75f;
}

// Qmax at 15 in every record but one: the curve lies inside the plot, off its border, with a
// range around it whose top and bottom labels differ.
void tst_ArchCharts::flatCurveInsideThePlot()
{
    QFETCH(float, other);

    MenuDriver menu;
    menu.instrument().setGeneration(3);
    QVERIFY(openPage(menu));
    int record = 0;
    const QList<TavrinRecord> records =
        putSampleRecords(menu, 3, false, 12, [&record, other](TavrinRecord &r) {
            r.dMaxVolumeFlowRate = record++ == 5 ? other : 15.0f;
        });
    QVERIFY(openCharts(menu));
    QVERIFY(drawRecords(menu, records.constFirst().label, records.constLast().label, 12));
    pressCurveButton(menu, QStringLiteral("Qmax"));

    VPlot *plot = plotOf(menu);
    // Where each point lies between the plot's bottom (0) and top (1) edge.
    const auto heights = [&] {
        QList<double> at;
        for (double y : curveValues(menu))
            at << (y - plot->yMin()) / (plot->yMax() - plot->yMin());
        return at;
    };
    const auto inside = [&] {
        const QList<double> at = heights();
        return at.size() == 12 &&
               std::all_of(at.begin(), at.end(), [](double h) { return h >= 0.04 && h <= 0.96; });
    };
    // The range comes with the render thread's picture of the new curve.
    const bool placed = MenuDriver::waitFor(inside, 15000);
    QVERIFY2(placed, qPrintable(QStringLiteral("range %1..%2, points at %3")
                                    .arg(plot->yMin())
                                    .arg(plot->yMax())
                                    .arg(QDebug::toString(heights()))));
    // The labels the operator reads at the plot's top and bottom.
    const auto label = [&](double value) {
        QVariant text;
        QMetaObject::invokeMethod(dialogOf(menu), "formatValue", Q_RETURN_ARG(QVariant, text),
                                  Q_ARG(QVariant, value));
        return text.toString();
    };
    QVERIFY2(label(plot->yMax()) != label(plot->yMin()), qPrintable(label(plot->yMax())));
}

QTEST_MAIN(tst_ArchCharts)
#include "tst_archcharts.moc"
