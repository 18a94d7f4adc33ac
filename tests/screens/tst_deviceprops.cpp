// The device properties against the simulated instrument: what an entered value writes, in which
// unit, and the material a hand-typed sound speed or liner thickness switches first.
#include "menudriver.h"
#include "modbusbytes.h"
#include "modbusitembase.h"
#include "requestlog.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

using namespace RequestLog;

// Index of the first write that starts at `address`, -1 if none.
int firstWrite(const QList<InstrumentRequest> &requests, quint32 address)
{
    // The scan runs from the start of the log, so the earliest write wins; a later rewrite of the
    // same register is never the one returned.
    for (int i = 0; i < requests.size(); ++i) {
        if (isWrite(requests[i]) && requests[i].address == address)
            return i;
    }
    // -1 tells the callers that no write starts at this address; a write that starts lower and
    // only spans it is not found either.
    return -1;
}

// Holding-register addresses matched against the start address of logged writes; the material
// registers take 16-bit codes and the other four take floats, as the checks below compare them.
const quint32 pipeMaterial = 400164;
const quint32 pipeLinerMaterial = 400165;
const quint32 pipeSoundSpeed = 400168;
const quint32 pipeLinerSoundSpeed = 400172;
const quint32 pipeLinerThickness = 400174;
const quint32 flowCutOff = 400200;

} // namespace

// All test functions share one MenuDriver, started once in initTestCase; init closes any editor
// and reloads the test tree, so each function and data row begins on the main frame.
class tst_DeviceProps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void meterVersion();
    void flowCutOffInLitresPerHour();
    void materialRules_data();
    void materialRules();

private:
    // The test tree made anew over the real device properties, its main frame shown.
    bool startOnTree();
    bool gotoPipeFrame();
    QObject *editor() const;
    QObject *global(const char *id) const;
    // The register read again and its property showing `value`.
    bool setMaterial(const char *name, quint32 address, int value);
    // Opens the editor of the pipe frame's row `rowIndex`, types `typed` and confirms it.
    bool enter(int rowIndex, const QString &typed);

    // Created in initTestCase and destroyed in cleanupTestCase; the menu, the simulated instrument
    // and its request log are reached through it.
    std::unique_ptr<MenuDriver> m_menu;
};

void tst_DeviceProps::initTestCase()
{
    m_menu = std::make_unique<MenuDriver>();
    // The generation is set before start(), so it is in place when the menu first talks to the
    // instrument.
    m_menu->instrument().setGeneration(3);
    QVERIFY2(m_menu->start(), qPrintable(m_menu->error()));
}

void tst_DeviceProps::cleanupTestCase()
{
    m_menu.reset();
}

void tst_DeviceProps::init()
{
    // materialRules sets this flag from its data row, so it is cleared before every test;
    // otherwise an "exporting" row would carry into the next one.
    global("exportManager")->setProperty("active", false);
    QVERIFY(startOnTree());
}

QObject *tst_DeviceProps::global(const char *id) const
{
    // Looked up by id in the root item's QML context; Q_ASSERT stops a debug build when the id is
    // not there.
    QObject *object = qmlContext(m_menu->root())->objectForName(QString::fromLatin1(id));
    Q_ASSERT(object);
    return object;
}

QObject *tst_DeviceProps::editor() const
{
    QObject *editors = m_menu->object(QStringLiteral("editorsManager"));
    // Null both when no editor is open and when there is no editors manager, so a wait for "no
    // editor" passes in either case.
    return editors ? editors->property("activeEditor").value<QObject *>() : nullptr;
}

bool tst_DeviceProps::startOnTree()
{
    MenuDriver &menu = *m_menu;
    // An editor left open by the previous test is closed before the tree is replaced under it.
    QMetaObject::invokeMethod(menu.object(QStringLiteral("editorsManager")), "closeEditor");
    QObject *scroller = menu.object(QStringLiteral("frameScroller"));
    if (!scroller) {
        qWarning() << "no frame scroller";
        return false;
    }
    // An empty source and a 20 ms pause before the file's URL make the tree be built anew from the
    // file, not kept from the last test.
    scroller->setProperty("source", QUrl());
    MenuDriver::settle(20);
    scroller->setProperty("source", QUrl::fromLocalFile(QStringLiteral(
                                        QUICK_TEST_SOURCE_DIR "/frames/DevicePropsFrames.qml")));
    // Waits up to 3 s; the second lambda gives the frame's name and whether an editor is open, to
    // describe the state when the wait fails.
    return MenuDriver::waitFor(
        [&] {
            QObject *current = scroller->property("currentFrame").value<QObject *>();
            return current && current->objectName() == QLatin1String("mainFrame") &&
                   current->property("caption").toString() == QLatin1String("Menu") && !editor();
        },
        3000, QStringLiteral("the test tree's main frame without an editor"),
        [&] {
            auto *current = scroller->property("currentFrame").value<QObject *>();
            return QStringLiteral("frame %1, editor %2")
                .arg(current ? current->objectName() : QString())
                .arg(editor() != nullptr);
        });
}

bool tst_DeviceProps::gotoPipeFrame()
{
    QObject *scroller = m_menu->object(QStringLiteral("frameScroller"));
    // Key 1 is expected to open the pipe frame; the wait checks only the shown frame's object
    // name.
    m_menu->keyClick(Qt::Key_1);
    return MenuDriver::waitFor(
        [&] {
            QObject *shown = scroller->property("currentFrame").value<QObject *>();
            return shown && shown->objectName() == QLatin1String("pipeFrame");
        },
        2000, QStringLiteral("the pipe frame"));
}

bool tst_DeviceProps::setMaterial(const char *name, quint32 address, int value)
{
    // The code is put straight into the simulated instrument's register and then read(), so the
    // menu's property follows without the menu writing anything; the value is cut to 16 bits.
    m_menu->instrument().setRegisters(address, ModbusBytes::fromUInt16(quint16(value)));
    QObject *item =
        m_menu->object(QStringLiteral("modbusClient"))->property(name).value<QObject *>();
    QObject *prop = global("deviceProps")->property(name).value<QObject *>();
    if (!item || !prop)
        return false;
    QMetaObject::invokeMethod(item, "read");
    // Done when the menu's property shows the same integer, so each case starts from a known
    // material.
    return MenuDriver::waitFor([&] { return prop->property("value").toInt() == value; }, 2000);
}

bool tst_DeviceProps::enter(int rowIndex, const QString &typed)
{
    if (!gotoPipeFrame())
        return false;
    // One Down press per row from the top: row 0 writes the flow cut-off, rows 1 to 3 the pipe
    // sound speed, liner sound speed and liner thickness, as the data rows pair them.
    for (int i = 0; i < rowIndex; ++i)
        m_menu->keyClick(Qt::Key_Down);
    m_menu->keyClick(Qt::Key_Return);
    if (!MenuDriver::waitFor([&] { return editor() != nullptr; }, 3000,
                             QStringLiteral("the editor of row %1").arg(rowIndex)))
        return false;
    // Each character goes in as its Latin-1 key; the texts typed here are digits and a decimal
    // point.
    for (const QChar c : typed)
        QTest::keyClick(m_menu->window(), c.toLatin1());
    m_menu->keyClick(Qt::Key_Return);
    return MenuDriver::waitFor([&] { return editor() == nullptr; }, 2000,
                               QStringLiteral("the editor closed after ") + typed);
}

void tst_DeviceProps::meterVersion()
{
    QObject *prop = global("deviceProps")->property("meterVersion").value<QObject *>();
    QVERIFY(prop);
    // Retried for up to 3 s, since the menu reads the version only after it starts.
    QTRY_COMPARE_WITH_TIMEOUT(prop->property("formatValue").toString(),
                              QStringLiteral("23.06.00.27"), 3000);
}

void tst_DeviceProps::flowCutOffInLitresPerHour()
{
    MenuDriver &menu = *m_menu;
    QObject *unit = global("deviceDimensions")->property("flowRateDimension").value<QObject *>();
    QVERIFY(unit);
    // Index 1 is the unit the test is named after; 1500 typed in it must reach the register as
    // 1.5, so the register holds the value in a unit a thousand times larger.
    QMetaObject::invokeMethod(unit, "setIndex", Q_ARG(QVariant, 1));
    // The log is cleared before typing, so firstWrite sees only what this entry sends.
    menu.instrument().clearRequests();
    QVERIFY(enter(0, QStringLiteral("1500")));
    // Set back to index 0 once the entry is confirmed, so later tests see the default unit.
    QMetaObject::invokeMethod(unit, "setIndex", Q_ARG(QVariant, 0));

    QVERIFY(
        MenuDriver::waitFor([&] { return firstWrite(menu.requests(), flowCutOff) >= 0; }, 3000));
    const QList<InstrumentRequest> log = menu.requests();
    // Raw bytes are compared, so the float encoding and byte order of the write are checked along
    // with the number.
    QCOMPARE(QByteArray(log[firstWrite(log, flowCutOff)].bytes),
             QByteArray(ModbusBytes::fromFloat(1.5f)));
}

void tst_DeviceProps::materialRules_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<quint32>("valueAddress");
    QTest::addColumn<QByteArray>("materialName");
    QTest::addColumn<quint32>("materialAddress");
    QTest::addColumn<int>("material");
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<int>("written"); // -1: the material is not written

    // A hand-typed value with a listed pipe material (0) first switches the material to 14; with
    // 14 already set nothing is written. Liner sound speed switches material 1 or 0 to 11; liner
    // thickness does so only from 0. While the export manager is active no material is written at
    // all.
    QTest::newRow("pipe sound speed with Carbon Steel")
        << 1 << pipeSoundSpeed << QByteArray("pipeMaterial") << pipeMaterial << 0 << false << 14;
    QTest::newRow("pipe sound speed with Other")
        << 1 << pipeSoundSpeed << QByteArray("pipeMaterial") << pipeMaterial << 14 << false << -1;
    QTest::newRow("liner sound speed with Pyrex glass")
        << 2 << pipeLinerSoundSpeed << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 1
        << false << 11;
    QTest::newRow("liner sound speed with No")
        << 2 << pipeLinerSoundSpeed << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 0
        << false << 11;
    QTest::newRow("liner thickness with No")
        << 3 << pipeLinerThickness << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 0
        << false << 11;
    QTest::newRow("liner thickness with Pyrex glass")
        << 3 << pipeLinerThickness << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 1
        << false << -1;
    QTest::newRow("pipe sound speed while exporting")
        << 1 << pipeSoundSpeed << QByteArray("pipeMaterial") << pipeMaterial << 0 << true << -1;
    QTest::newRow("liner sound speed while exporting")
        << 2 << pipeLinerSoundSpeed << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 1
        << true << -1;
    QTest::newRow("liner thickness while exporting")
        << 3 << pipeLinerThickness << QByteArray("pipeLinerMaterial") << pipeLinerMaterial << 0
        << true << -1;
}

void tst_DeviceProps::materialRules()
{
    QFETCH(int, rowIndex);
    QFETCH(quint32, valueAddress);
    QFETCH(QByteArray, materialName);
    QFETCH(quint32, materialAddress);
    QFETCH(int, material);
    QFETCH(bool, exporting);
    QFETCH(int, written);

    MenuDriver &menu = *m_menu;
    // The material is in place before the export flag is raised and the log cleared, so the log
    // holds only what the typed value sends.
    QVERIFY(setMaterial(materialName.constData(), materialAddress, material));
    global("exportManager")->setProperty("active", exporting);
    menu.instrument().clearRequests();
    QVERIFY(enter(rowIndex, QStringLiteral("2.5")));

    QVERIFY(
        MenuDriver::waitFor([&] { return firstWrite(menu.requests(), valueAddress) >= 0; }, 3000));
    // After the value's write shows, 200 ms more let a material write sent after it appear too, so
    // both the "not written" and the "written first" checks can see it.
    MenuDriver::settle(200);
    const QList<InstrumentRequest> log = menu.requests();
    const int valueWrite = firstWrite(log, valueAddress);
    QCOMPARE(QByteArray(log[valueWrite].bytes), QByteArray(ModbusBytes::fromFloat(2.5f)));
    const int materialWrite = firstWrite(log, materialAddress);
    if (written < 0) {
        QCOMPARE(materialWrite, -1);
        return;
    }
    QVERIFY(materialWrite >= 0);
    // Log indexes give the order of sending: the material write must come before the value it
    // belongs to.
    QVERIFY2(materialWrite < valueWrite, "the material is written first");
    QCOMPARE(QByteArray(log[materialWrite].bytes),
             QByteArray(ModbusBytes::fromUInt16(quint16(written))));
}

QTEST_MAIN(tst_DeviceProps)
#include "tst_deviceprops.moc"
