/*
 * Tests the chart item VPlot against a TestPlotEngine, which records each snapshot of render input
 * it is asked for and can answer a request number with a rendered rectangle. Setters only mark
 * work: the snapshot is made when QCoreApplication::processEvents runs, so several changes in one
 * pass give one request. Every test starts from init, which builds a 200×200 chart, lets its first
 * request go through and clears the record, so each test counts only its own snapshots. The wheel
 * and drag tests drop that bare chart and use one inside a QML MouseArea in a shown window, so
 * real input events reach it.
 */
#include "testplotengine.h"
#include "vcurve.h"
#include "vfigurehlinerenderdata.h"
#include "vfigurevlinerenderdata.h"
#include "vhorizontalline.h"
#include "vmarker.h"
#include "vplot.h"
#include "vplots.h"
#include "vrenderresultdata.h"
#include "vverticalline.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStringListModel>
#include <QtTest>

#include <cmath>
#include <memory>

using Ranges = QList<qreal>;

// The chart item against an engine that only records: which changes ask for a picture, how the
// ranges follow setters, the mouse and the wheel, and which rendered pictures it adopts.
class tst_VPlot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changesInOnePassGiveOneSnapshot();
    void settersRenderOrStore_data();
    void settersRenderOrStore();
    void ignoredSetterValues_data();
    void ignoredSetterValues();
    void minimumExtent_data();
    void minimumExtent();
    void adoptsRenderedPictures_data();
    void adoptsRenderedPictures();
    void zeroExtentDividesByNothing_data();
    void zeroExtentDividesByNothing();
    void changesInPlaceAskForAPicture_data();
    void changesInPlaceAskForAPicture();
    void markerOffsetsFollowTheSize();
    void wheel_data();
    void wheel();
    void drag_data();
    void drag();

private:
    // Packs the four bounds in the order xMin, xMax, yMin, yMax, the same order every four-value
    // Ranges row in the data tables uses.
    static Ranges ranges(const VPlot &plot)
    {
        return {plot.xMin(), plot.xMax(), plot.yMin(), plot.yMax()};
    }
    // A chart in a window, inside a parent that counts the wheel events reaching it.
    QQuickItem *showInWindow();

    // Empty during the window tests, because showInWindow resets it and the chart under test then
    // belongs to the view's QML scene.
    std::unique_ptr<VPlot> m_plot;
    // Points at the engine last handed to a chart. This class never deletes it, and showInWindow
    // replaces it with a new one for the window's chart.
    TestPlotEngine *m_engine = nullptr;
    // Set only by showInWindow. cleanup destroys it before m_plot.
    std::unique_ptr<QQuickView> m_view;
};

void tst_VPlot::initTestCase()
{
    // Registers the types under the URI that the QML in showInWindow imports as "VPlots 1.0".
    // Without this call the source would fail to load.
    registerVPlotsTypes("VPlots");
}

void tst_VPlot::init()
{
    m_plot = std::make_unique<VPlot>();
    m_engine = new TestPlotEngine;
    m_plot->setEngine(m_engine);
    // At 200 pixels over the default range of -100..100, one pixel is one unit. The marker and
    // wheel numbers below depend on this.
    m_plot->setSize(QSizeF(200, 200));
    // Lets the chart make its first request, and clearing the record right after means every test
    // starts counting from zero snapshots.
    QCoreApplication::processEvents();
    m_engine->snapshots.clear();
}

void tst_VPlot::cleanup()
{
    // The view goes first, taking its own chart with it. In the window tests m_plot is already
    // empty.
    m_view.reset();
    m_plot.reset();
}

QQuickItem *tst_VPlot::showInWindow()
{
    // The bare chart from init is dropped. The chart under test is the one the QML creates, found
    // by its objectName.
    m_plot.reset();
    m_view = std::make_unique<QQuickView>();
    // The MouseArea root, and the chart anchored to fill it, follow the view's 200×200 size.
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(Qt::white);
    // The QML comes inline through a data: URL. Its MouseArea counts every wheel event that the
    // chart lets pass through to its parent.
    m_view->setSource(QUrl(QStringLiteral("data:text/plain,") + QStringLiteral(R"(
import QtQuick
import VPlots 1.0
MouseArea {
    property int wheels: 0
    width: 200; height: 200
    onWheel: (wheel) => wheels++
    VPlot { objectName: "plot"; anchors.fill: parent }
})")));
    // A load error is printed here, because the findChild below would otherwise find nothing and
    // the test would stop without saying why.
    if (m_view->status() != QQuickView::Ready)
        qWarning() << m_view->errors();
    m_view->resize(200, 200);
    m_view->show();
    auto *plot = m_view->rootObject()->findChild<VPlot *>(QStringLiteral("plot"));
    // A new engine is needed: the one made in init was given to the chart that has just been
    // dropped.
    m_engine = new TestPlotEngine;
    plot->setEngine(m_engine);
    return m_view->rootObject();
}

void tst_VPlot::changesInOnePassGiveOneSnapshot()
{
    // Ten settings in one pass. The last one leaves xMin at -100 + 10 = -90, and that is the only
    // value the single snapshot carries.
    for (int i = 1; i <= 10; ++i)
        m_plot->setXMin(-100 + i);
    QCOMPARE(m_engine->snapshots.size(), size_t(0));
    QCoreApplication::processEvents();
    QCOMPARE(m_engine->snapshots.size(), size_t(1));
    // The snapshot carries the number of the chart's newest request. adoptsRenderedPictures relies
    // on this when it answers by number.
    QCOMPARE(m_engine->last().requestNumber, m_plot->requestCounter());
    QCOMPARE(m_engine->last().xMin, -90.0);

    m_plot->setYAxis(true);
    QCoreApplication::processEvents();
    QCOMPARE(m_engine->snapshots.size(), size_t(2));
    // Each request takes the next number, so the second snapshot is numbered one higher than the
    // first.
    QCOMPARE(m_engine->last().requestNumber, m_engine->snapshots.front()->requestNumber + 1);
}

void tst_VPlot::settersRenderOrStore_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("renders");

    // The renders column says whether a setter alone leads to a new snapshot. Rows marked false
    // are only stored until a later request.
    QTest::newRow("xMax") << QByteArray("xMax") << QVariant(50.0) << true;
    QTest::newRow("xAxis") << QByteArray("xAxis") << QVariant(true) << true;
    QTest::newRow("axisColor") << QByteArray("axisColor") << QVariant(QColor(Qt::red)) << true;
    QTest::newRow("antialiasing") << QByteArray("antialiasing") << QVariant(false) << true;
    QTest::newRow("gridStepV") << QByteArray("gridStepV") << QVariant(20.0) << true;
    QTest::newRow("gridH") << QByteArray("gridH") << QVariant(int(VPlot::IntellectualGrid)) << true;
    QTest::newRow("minGridSizeV") << QByteArray("minGridSizeV") << QVariant(30.0) << true;
    QTest::newRow("scaleV") << QByteArray("scaleV") << QVariant(int(VPlot::ScaleVPeakToPeak))
                            << true;
    QTest::newRow("scaleHPercents") << QByteArray("scaleHPercents") << QVariant(50.0) << true;
    QTest::newRow("alignH") << QByteArray("alignH") << QVariant(int(VPlot::AlignHLeft)) << false;
    QTest::newRow("alignV") << QByteArray("alignV") << QVariant(int(VPlot::AlignVTop)) << false;
    QTest::newRow("interactive") << QByteArray("interactive") << QVariant(false) << false;
    QTest::newRow("zoomSpeed") << QByteArray("zoomSpeed") << QVariant(0.5) << false;
    QTest::newRow("drawGridH") << QByteArray("drawGridH") << QVariant(true) << false;
    QTest::newRow("gridColorV") << QByteArray("gridColorV") << QVariant(QColor(Qt::blue)) << false;
    QTest::newRow("ignoreOutdatedData")
        << QByteArray("ignoreOutdatedData") << QVariant(true) << false;
    // A minimum width of 50 fits inside the default width of 200, so the range does not move and
    // nothing is requested.
    QTest::newRow("minXWidth within the range")
        << QByteArray("minXWidth") << QVariant(50.0) << false;
}

void tst_VPlot::settersRenderOrStore()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, renders);

    QVERIFY(m_plot->setProperty(property, value));
    // Enumerations read back as their own type.
    const QVariant stored = m_plot->property(property);
    QCOMPARE(value.typeId() == QMetaType::Int ? QVariant(stored.toInt()) : stored, value);
    QCoreApplication::processEvents();
    // One snapshot for a setter that renders and none for one that only stores, since init left
    // the record empty.
    QCOMPARE(m_engine->snapshots.size(), size_t(renders ? 1 : 0));

    if (property == "alignH") {
        // The stored alignment goes with the next picture.
        m_plot->setXAxis(true);
        QCoreApplication::processEvents();
        QCOMPARE(m_engine->last().alignH, int(VPlot::AlignHLeft));
    }
}

void tst_VPlot::ignoredSetterValues_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<qreal>("value");

    // Zero, negative or NaN values for percentages and minimum grid sizes are dropped by the
    // setters.
    QTest::newRow("scaleHPercents 0") << QByteArray("scaleHPercents") << 0.0;
    QTest::newRow("scaleHPercents -5") << QByteArray("scaleHPercents") << -5.0;
    QTest::newRow("scaleVPercents -5") << QByteArray("scaleVPercents") << -5.0;
    QTest::newRow("scaleVPercents NaN") << QByteArray("scaleVPercents") << qreal(NAN);
    QTest::newRow("minGridSizeH 0") << QByteArray("minGridSizeH") << 0.0;
    QTest::newRow("minGridSizeV -1") << QByteArray("minGridSizeV") << -1.0;
}

void tst_VPlot::ignoredSetterValues()
{
    QFETCH(QByteArray, property);
    QFETCH(qreal, value);

    const QVariant before = m_plot->property(property);
    // Builds the signal signature from the property name, for example
    // "2scaleHPercentsChanged(qreal)". The leading 2 is the prefix that Qt's SIGNAL macro adds.
    QSignalSpy changed(m_plot.get(), QByteArray("2" + property + "Changed(qreal)").constData());
    // setProperty still returns true because the property exists. The value, the signal count and
    // the snapshot count must all stay unchanged.
    QVERIFY(m_plot->setProperty(property, value));
    QCOMPARE(m_plot->property(property), before);
    QCOMPARE(changed.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_engine->snapshots.size(), size_t(0));
}

void tst_VPlot::minimumExtent_data()
{
    QTest::addColumn<Ranges>("start");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<Ranges>("expected");

    // With minXWidth at 50, setting xMax to 10 over xMin 0 would leave a width of 10, so xMax is
    // pushed out to 0 + 50.
    QTest::newRow("xMax 10 over xMin 0")
        << Ranges{0, 100} << QByteArray("xMax") << 10.0 << Ranges{0, 50};
    // Setting xMin to 80 under xMax 100 would leave a width of 20, so xMin is pulled back to 100 -
    // 50 = 50.
    QTest::newRow("xMin 80 under xMax 100")
        << Ranges{0, 100} << QByteArray("xMin") << 80.0 << Ranges{50, 100};
    // A width of 70 is at least 50, so the value is kept as it is.
    QTest::newRow("xMin 30 keeps enough")
        << Ranges{0, 100} << QByteArray("xMin") << 30.0 << Ranges{30, 100};
    // A range of 0..20 is narrower than the new minimum, so xMax is widened to 0 + 50 while xMin
    // stays.
    QTest::newRow("minXWidth above the range widens xMax")
        << Ranges{0, 20} << QByteArray("minXWidth") << 50.0 << Ranges{0, 50};
}

void tst_VPlot::minimumExtent()
{
    QFETCH(Ranges, start);
    QFETCH(QByteArray, property);
    QFETCH(qreal, value);
    QFETCH(Ranges, expected);

    m_plot->setXMin(start.at(0));
    m_plot->setXMax(start.at(1));
    // The minimum is set after the start range, so the start range of 0..100 is never trimmed
    // itself. In the minXWidth row, the minimum is the property under test.
    if (property != "minXWidth")
        m_plot->setMinXWidth(50);
    m_plot->setProperty(property, value);
    QCOMPARE(m_plot->xMin(), expected.at(0));
    QCOMPARE(m_plot->xMax(), expected.at(1));
}

void tst_VPlot::adoptsRenderedPictures_data()
{
    QTest::addColumn<bool>("ignoreOutdatedData");
    QTest::addColumn<bool>("outdated");
    QTest::addColumn<bool>("rangeSetSince");
    QTest::addColumn<bool>("adopted");

    // Columns: whether outdated pictures are ignored, whether the answer is to the older of two
    // requests, whether a range was set after both, and whether the picture is adopted.
    QTest::newRow("latest, ignoring outdated") << true << false << false << true;
    QTest::newRow("older, ignoring outdated") << true << true << false << false;
    QTest::newRow("older, not ignoring") << false << true << false << true;
    QTest::newRow("latest, a range set since, ignoring outdated") << true << false << true << false;
}

void tst_VPlot::adoptsRenderedPictures()
{
    QFETCH(bool, ignoreOutdatedData);
    QFETCH(bool, outdated);
    QFETCH(bool, rangeSetSince);
    QFETCH(bool, adopted);

    // Two separate passes give two snapshots, numbered n and n + 1.
    m_plot->setIgnoreOutdatedData(ignoreOutdatedData);
    m_plot->setXAxis(true);
    QCoreApplication::processEvents();
    m_plot->setYAxis(true);
    QCoreApplication::processEvents();
    QCOMPARE(m_engine->snapshots.size(), size_t(2));

    // The range set here waits for its picture while the older one comes in.
    if (rangeSetSince)
        m_plot->setXMin(-50);
    // The answer carries the request number of either the older or the newer snapshot.
    const quint32 number = m_engine->snapshots.at(outdated ? 0 : 1)->requestNumber;
    // A rectangle of (0, 10, 300, 20). If adopted, it becomes the ranges x 0..300 and y 10..30.
    m_engine->answer(number, QRectF(0, 10, 300, 20));
    QCoreApplication::processEvents();
    QCOMPARE(m_plot->result() != nullptr, adopted);
    const Ranges kept =
        rangeSetSince ? Ranges({-50, 100, -100, 100}) : Ranges({-100, 100, -100, 100});
    QCOMPARE(ranges(*m_plot), adopted ? Ranges({0, 300, 10, 30}) : kept);
    // Adopting moves the ranges without asking for another picture.
    QCOMPARE(m_engine->snapshots.size(), size_t(rangeSetSince ? 3 : 2));
}

void tst_VPlot::zeroExtentDividesByNothing_data()
{
    QTest::addColumn<Ranges>("range");
    QTest::addColumn<QSizeF>("size");

    QTest::newRow("xMin == xMax") << Ranges{5, 5, -100, 100} << QSizeF(400, 400);
    QTest::newRow("yMin == yMax") << Ranges{-100, 100, 7, 7} << QSizeF(400, 400);
    QTest::newRow("zero size") << Ranges{-100, 100, -100, 100} << QSizeF(0, 0);
}

void tst_VPlot::zeroExtentDividesByNothing()
{
    QFETCH(Ranges, range);
    QFETCH(QSizeF, size);

    // At 400 pixels over the 200-unit default range, the scale is 400 / 200 = 2 pixels per unit.
    // This value is what an empty case must keep.
    m_plot->setSize(QSizeF(400, 400));
    const qreal xCoeff = m_plot->xScaleCoeff();
    const qreal yCoeff = m_plot->yScaleCoeff();
    QCOMPARE(xCoeff, 2.0);
    // A marker at x 1 gives the markers model a row whose offsets must stay finite.
    auto *marker = new VMarker;
    marker->setX(1);
    QQmlListProperty<VMarker> markers = m_plot->markers();
    markers.append(&markers, marker);

    m_plot->setRanges(range.at(0), range.at(1), range.at(2), range.at(3), true);
    m_plot->setSize(size);
    // An axis counts as empty when its range has no width or the chart has no size. Its scale then
    // keeps the earlier value instead of dividing by zero. In the "xMin == xMax" row, x keeps 2
    // while y becomes 400 / 200 = 2.
    const bool xEmpty = range.at(0) == range.at(1) || size.isEmpty();
    const bool yEmpty = range.at(2) == range.at(3) || size.isEmpty();
    QCOMPARE(m_plot->xScaleCoeff(), xEmpty ? xCoeff : 400 / (range.at(1) - range.at(0)));
    QCOMPARE(m_plot->yScaleCoeff(), yEmpty ? yCoeff : 400 / (range.at(3) - range.at(2)));
    if (xEmpty) {
        // On an empty axis, conversions in both directions give 0, and the grid for that axis has
        // no rows.
        QCOMPARE(m_plot->plotToWidgetX(3), 0.0);
        QCOMPARE(m_plot->widgetToPlotX(3), 0.0);
        QCOMPARE(m_plot->gridPointsV()->rowCount(), 0);
    }
    if (yEmpty) {
        QCOMPARE(m_plot->plotToWidgetY(3), 0.0);
        QCOMPARE(m_plot->widgetToPlotY(3), 0.0);
        QCOMPARE(m_plot->gridPointsH()->rowCount(), 0);
    }
    // Every grid row left on either axis must still hold finite values and offsets.
    for (const GridValuesModel *grid : {m_plot->gridPointsH(), m_plot->gridPointsV()}) {
        for (const GridValuesModel::Row &row : grid->rows())
            QVERIFY(std::isfinite(row.value) && std::isfinite(row.offset));
    }
    const VPointsModel::Row row = m_plot->markersModel()->rows().at(0);
    QVERIFY(std::isfinite(row.xOffset) && std::isfinite(row.yOffset));

    // A picture of an empty range is not adopted, and nothing is painted.
    QCoreApplication::processEvents();
    // An answer with a zero-width rectangle is not adopted, so there is still no result.
    m_engine->answer(m_plot->requestCounter(), QRectF(0, 0, 0, 10));
    QVERIFY(!m_plot->result());
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    // An ordinary answer is adopted, so paint has a result to draw. Adopting it also moves the
    // ranges to -100..100.
    m_engine->answer(m_plot->requestCounter(), QRectF(-100, -100, 200, 200));
    QVERIFY(m_plot->result());
    // The empty ranges are put back on top of the adopted picture, without asking for a new one.
    m_plot->setRanges(range.at(0), range.at(1), range.at(2), range.at(3), false);
    if (xEmpty || yEmpty) {
        QPainter painter(&canvas);
        m_plot->paint(&painter);
        painter.end();
        // The centre of the white 10×10 canvas is still white, so nothing was painted.
        QCOMPARE(canvas.pixel(5, 5), QColor(Qt::white).rgb());
    }
}

void tst_VPlot::changesInPlaceAskForAPicture_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a value of the curve's model changed in place") << "value";
    QTest::newRow("vertical line moved") << "vertical";
    QTest::newRow("horizontal line moved") << "horizontal";
}

// What changes without rows coming or going still shows at once, in a picture of its own.
void tst_VPlot::changesInPlaceAskForAPicture()
{
    QFETCH(QString, change);
    // The strings are read as numbers, so the curve's point at index 1 has a y of 2 until the edit
    // sets it to 5.
    QStringListModel model({"1", "2", "3"});
    auto *curve = new VCurve;
    curve->setModel(&model);
    auto *vertical = new VVerticalLine;
    auto *horizontal = new VHorizontalLine;
    QQmlListProperty<VCurve> curves = m_plot->curves();
    curves.append(&curves, curve);
    QQmlListProperty<VFigure> figures = m_plot->figures();
    figures.append(&figures, vertical);
    figures.append(&figures, horizontal);
    // Appending the curve and the figures makes requests of their own. They are cleared so that
    // only the change under test is counted.
    QCoreApplication::processEvents();
    m_engine->snapshots.clear();

    if (change == "value")
        QVERIFY(model.setData(model.index(1), QStringLiteral("5")));
    else if (change == "vertical")
        vertical->setX(42);
    else
        horizontal->setY(-7);
    QCoreApplication::processEvents();
    QCOMPARE(m_engine->snapshots.size(), size_t(1));
    const VRenderSourceData &snapshot = m_engine->last();
    QCOMPARE(snapshot.curves.at(0).points.at(1).y(), change == "value" ? 5.0 : 2.0);
    // The figures come in the order they were appended: the vertical line, then the horizontal
    // one. Each stays at 0 unless it was moved.
    const auto &x = static_cast<const VFigureVLineRenderData &>(*snapshot.figures.at(0));
    const auto &y = static_cast<const VFigureHLineRenderData &>(*snapshot.figures.at(1));
    QCOMPARE(x.x(), change == "vertical" ? 42.0 : 0.0);
    QCOMPARE(y.y(), change == "horizontal" ? -7.0 : 0.0);
}

void tst_VPlot::markerOffsetsFollowTheSize()
{
    auto *marker = new VMarker;
    marker->setX(50);
    marker->setY(50);
    QQmlListProperty<VMarker> markers = m_plot->markers();
    markers.append(&markers, marker);
    // At 200×200 over -100..100, x 50 sits at 50 + 100 = 150 pixels. y 50 sits at 100 - 50 = 50
    // pixels from the top, because y grows upwards.
    QCOMPARE(m_plot->markersModel()->rows().at(0).xOffset, 150.0);
    QCOMPARE(m_plot->markersModel()->rows().at(0).yOffset, 50.0);

    m_plot->setSize(QSizeF(400, 100));
    // At 400×100, x gives (50 + 100) × 2 = 300, and y gives (100 - 50) × 0.5 = 25.
    QCOMPARE(m_plot->markersModel()->rows().at(0).xOffset, 300.0);
    QCOMPARE(m_plot->markersModel()->rows().at(0).yOffset, 25.0);
}

void tst_VPlot::wheel_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<qreal>("minXWidth");
    QTest::addColumn<Ranges>("expected");
    QTest::addColumn<int>("parentWheels");

    const QPointF centre(100, 100);
    // The expected ranges follow a 10% change of the span for every 120 of delta, around the point
    // under the cursor. At the centre, +120 gives 200 → 180, that is -90..90.
    QTest::newRow("+120 at the centre")
        << true << 120 << centre << 0.0 << Ranges{-90, 90, -90, 90} << 0;
    // -240 is two steps outwards: 200 → 240, that is -120..120.
    QTest::newRow("-240 at the centre")
        << true << -240 << centre << 0.0 << Ranges{-120, 120, -120, 120} << 0;
    // The point (20, 180) is the plot point (-80, -80). Shrinking by 0.9 around it gives -80 - 20
    // × 0.9 = -98 and -80 + 180 × 0.9 = 82.
    QTest::newRow("+120 near the bottom left")
        << true << 120 << QPointF(20, 180) << 0.0 << Ranges{-98, 82, -98, 82} << 0;
    // 90 is less than one step of 120, so nothing changes.
    QTest::newRow("below one step")
        << true << 90 << centre << 0.0 << Ranges{-100, 100, -100, 100} << 0;
    // The x span may not drop below 190, so x stops at -95..95, while y still goes to -90..90.
    QTest::newRow("trimmed to minXWidth")
        << true << 120 << centre << 190.0 << Ranges{-95, 95, -90, 90} << 0;
    // The x span is already at its minimum of 200, so only y zooms.
    QTest::newRow("at minXWidth already")
        << true << 120 << centre << 200.0 << Ranges{-100, 100, -90, 90} << 0;
    // A chart that is not interactive leaves its ranges alone, and the event reaches the parent
    // MouseArea, which counts it.
    QTest::newRow("not interactive")
        << false << 120 << centre << 0.0 << Ranges{-100, 100, -100, 100} << 1;
}

void tst_VPlot::wheel()
{
    QFETCH(bool, interactive);
    QFETCH(int, delta);
    QFETCH(QPointF, at);
    QFETCH(qreal, minXWidth);
    QFETCH(Ranges, expected);
    QFETCH(int, parentWheels);

    QQuickItem *root = showInWindow();
    auto *plot = root->findChild<VPlot *>(QStringLiteral("plot"));
    QCOMPARE(plot->size(), QSizeF(200, 200));
    plot->setInteractive(interactive);
    plot->setMinXWidth(minXWidth);

    // The angle delta is (0, delta) and the pixel delta is empty.
    QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event is sent to the window, so Qt delivers it to the item under the point, as a real
    // wheel would be delivered.
    QGuiApplication::sendEvent(m_view.get(), &event);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ranges(*plot).at(i), expected.at(i));
    QCOMPARE(root->property("wheels").toInt(), parentWheels);
}

void tst_VPlot::drag_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<Ranges>("expected");

    // Dragged 20 pixels right and 10 down over 200 pixels of a 200 unit range.
    QTest::newRow("interactive") << true << Ranges{-120, 80, -90, 110};
    QTest::newRow("not interactive") << false << Ranges{-100, 100, -100, 100};
}

void tst_VPlot::drag()
{
    QFETCH(bool, interactive);
    QFETCH(Ranges, expected);

    QQuickItem *root = showInWindow();
    auto *plot = root->findChild<VPlot *>(QStringLiteral("plot"));
    plot->setInteractive(interactive);

    // Two moves reach (120, 110), 20 pixels right and 10 down. At one unit per pixel, the content
    // follows the mouse: x shifts by -20 and y by +10.
    QTest::mousePress(m_view.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(m_view.get(), QPoint(110, 104));
    QTest::mouseMove(m_view.get(), QPoint(120, 110));
    QCOMPARE(ranges(*plot), expected);
    // After the release, a further move must leave the ranges where the drag left them.
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, QPoint(120, 110));
    QTest::mouseMove(m_view.get(), QPoint(150, 150));
    QCOMPARE(ranges(*plot), expected);
}

QTEST_MAIN(tst_VPlot)
#include "tst_vplot.moc"
