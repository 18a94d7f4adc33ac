// Frames and property rows against the simulated instrument: a register is polled only while its
// frame is shown, and what an editor confirms is (or is not) written.
#include "menudriver.h"
#include "modbusbytes.h"
#include "modbusitembase.h"
#include "requestlog.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>

namespace {

using namespace RequestLog;

// Tests whether the address lies in the request's range [address, address+count). For example, a
// request at 100 with count 2 covers 100 and 101 but not 102.
bool covers(const InstrumentRequest &request, quint32 address)
{
    return request.address <= address && address < request.address + quint32(request.count);
}

// Counts the log entries of the kind chosen by the predicate, isRead or isWrite, that cover the
// address. One block read spanning several registers therefore counts once for each register it
// includes.
int countRequests(const QList<InstrumentRequest> &requests, quint32 address,
                  bool (*kind)(const InstrumentRequest &))
{
    int n = 0;
    for (const InstrumentRequest &request : requests) {
        if (kind(request) && covers(request, address))
            ++n;
    }
    return n;
}

// Register addresses on the simulated instrument. startOnTree gives the first four known values;
// extra keeps whatever the instrument holds.
const quint32 byteTimeout = 400003;
const quint32 rtsDelay = 400004;
const quint32 extra = 403601; // an interval schedule entry, polled by no other row here
const quint32 flowCutOff = 400200;
const quint32 k1 = 400208;

} // namespace

// Tests against one menu built once, with the frame tree reloaded before every function and data
// row. Each test drives keys, then reads the instrument's request log and registers to check what
// was polled and written.
class tst_MenuFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void pollingFollowsTheShownFrame();
    void destroyedRowStopsItsReader();
    void editWrites_data();
    void editWrites();
    void refusedWriteIsReadBack_data();
    void refusedWriteIsReadBack();
    void editWhileInstrumentSilent_data();
    void editWhileInstrumentSilent();

private:
    // The test tree made anew with the registers' first values, its main frame shown.
    bool startOnTree(MenuDriver &menu);
    // One menu for all cases: a start costs seconds, a fresh tree only milliseconds.
    std::unique_ptr<MenuDriver> m_menu;
    // Returns to the main frame first, if needed, with a single Escape, then presses the digit
    // that opens the frame. Returns false with a diagnostic if either step takes longer than 2 s.
    bool gotoFrame(MenuDriver &menu, Qt::Key digit, const QString &frame);
    QString rowValue(MenuDriver &menu, const QString &row);
    QObject *editor(MenuDriver &menu);
};

void tst_MenuFrames::initTestCase()
{
    m_menu = std::make_unique<MenuDriver>();
    QVERIFY2(m_menu->start(), qPrintable(m_menu->error()));
}

void tst_MenuFrames::cleanupTestCase()
{
    m_menu.reset();
}

void tst_MenuFrames::init()
{
    // init runs before every test function and every data row, so each one starts on a freshly
    // loaded tree with known register values.
    QVERIFY(startOnTree(*m_menu));
}

bool tst_MenuFrames::startOnTree(MenuDriver &menu)
{
    // Leftovers from a failed case are undone first: an open editor, popups, queued exceptions,
    // dropped answers and a disconnected link. Otherwise they would carry into the next case.
    QObject *editors = menu.object(QStringLiteral("editorsManager"));
    QMetaObject::invokeMethod(editors, "closeEditor");
    menu.evaluate(QStringLiteral("screenManager.closeAllPopups()"));
    menu.instrument().clearExceptions();
    menu.instrument().setDropAnswers(0);
    if (!menu.instrument().linkConnected())
        menu.instrument().connectLink();
    // These are the values the rows are expected to show. For example, byteTimeout reads back as
    // "5".
    menu.instrument().setRegisters(byteTimeout, ModbusBytes::fromUInt16(5));
    menu.instrument().setRegisters(rtsDelay, ModbusBytes::fromUInt16(2));
    menu.instrument().setRegisters(flowCutOff, ModbusBytes::fromFloat(0.5f));
    menu.instrument().setRegisters(k1, ModbusBytes::fromFloat(1.23456f));
    QObject *scroller = menu.object(QStringLiteral("frameScroller"));
    if (!scroller) {
        qWarning() << "no frame scroller";
        return false;
    }
    // The source is emptied and the event loop run before the source is set again. The assignment
    // below is then a change from an empty URL, and the tree is loaded anew.
    scroller->setProperty("source", QUrl());
    MenuDriver::settle(20);
    scroller->setProperty("source", QUrl::fromLocalFile(QStringLiteral(
                                        QUICK_TEST_SOURCE_DIR "/frames/InstrumentFrames.qml")));
    // The tree is ready when the main frame shows with caption Menu, frameA exists and no editor
    // is open.
    return MenuDriver::waitFor(
        [&] {
            QObject *current = scroller->property("currentFrame").value<QObject *>();
            return current && current->objectName() == QLatin1String("mainFrame") &&
                   current->property("caption").toString() == QLatin1String("Menu") &&
                   menu.object(QStringLiteral("frameA")) && !editor(menu);
        },
        3000, QStringLiteral("the test tree's main frame without an editor"),
        [&] {
            auto *current = scroller->property("currentFrame").value<QObject *>();
            return QStringLiteral("frame %1, editor %2")
                .arg(current ? current->objectName() : QString())
                .arg(editor(menu) != nullptr);
        });
}

bool tst_MenuFrames::gotoFrame(MenuDriver &menu, Qt::Key digit, const QString &frame)
{
    QObject *scroller = menu.object(QStringLiteral("frameScroller"));
    const auto current = [&] {
        QObject *shown = scroller->property("currentFrame").value<QObject *>();
        return shown ? shown->objectName() : QString();
    };
    // A single Escape is assumed to reach the main frame. If it does not within 2 s, the function
    // returns false and the caller's QVERIFY fails.
    if (current() != QLatin1String("mainFrame")) {
        menu.keyClick(Qt::Key_Escape);
        if (!MenuDriver::waitFor([&] { return current() == QLatin1String("mainFrame"); }, 2000,
                                 QStringLiteral("the main frame after Escape"),
                                 [&] { return QStringLiteral("frame ") + current(); }))
            return false;
    }
    menu.keyClick(digit);
    return MenuDriver::waitFor([&] { return current() == frame; }, 2000,
                               QStringLiteral("the frame ") + frame,
                               [&] { return QStringLiteral("frame ") + current(); });
}

QString tst_MenuFrames::rowValue(MenuDriver &menu, const QString &row)
{
    // Returns an empty string for a missing row, so comparisons fail rather than dereference null.
    QObject *item = menu.object(row);
    return item ? item->property("value").toString() : QString();
}

QObject *tst_MenuFrames::editor(MenuDriver &menu)
{
    // Null when the manager is missing or no editor is open. The waits use this to see an editor
    // open and close.
    QObject *editors = menu.object(QStringLiteral("editorsManager"));
    return editors ? editors->property("activeEditor").value<QObject *>() : nullptr;
}

void tst_MenuFrames::pollingFollowsTheShownFrame()
{
    MenuDriver &menu = *m_menu;
    // Registers shown on frameA. rtsDelay belongs to frameB.
    const QList<quint32> aRegisters{byteTimeout, flowCutOff, k1};

    // The main frame shows none of them.
    menu.instrument().clearRequests();
    // 1300 ms covers more than one poll period, so any read of these registers would appear in the
    // log.
    MenuDriver::settle(1300);
    for (quint32 address : aRegisters + QList<quint32>{rtsDelay})
        QCOMPARE(countRequests(menu.requests(), address, isRead), 0);

    QVERIFY(gotoFrame(menu, Qt::Key_1, QStringLiteral("frameA")));
    menu.instrument().clearRequests();
    // The clock starts when the log is cleared. Two reads of every frameA register need at least
    // one poll interval between them, so at least 800 ms must pass, with slack below one second
    // for timing.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(MenuDriver::waitFor(
        [&] {
            const QList<InstrumentRequest> log = menu.requests();
            return std::all_of(aRegisters.cbegin(), aRegisters.cend(), [&](quint32 address) {
                return countRequests(log, address, isRead) >= 2;
            });
        },
        3000));
    // Each second, not faster.
    QVERIFY(clock.elapsed() >= 800);
    QCOMPARE(countRequests(menu.requests(), rtsDelay, isRead), 0);
    QCOMPARE(rowValue(menu, QStringLiteral("byteTimeoutRow")), QStringLiteral("5"));

    QVERIFY(gotoFrame(menu, Qt::Key_2, QStringLiteral("frameB")));
    menu.instrument().clearRequests();
    QVERIFY(MenuDriver::waitFor(
        [&] { return countRequests(menu.requests(), rtsDelay, isRead) >= 2; }, 3000));
    for (quint32 address : aRegisters)
        QCOMPARE(countRequests(menu.requests(), address, isRead), 0);

    // After Escape, 200 ms lets reads already in flight finish before the log is cleared, so only
    // polls made after leaving the frame are counted.
    menu.keyClick(Qt::Key_Escape);
    MenuDriver::settle(200);
    menu.instrument().clearRequests();
    MenuDriver::settle(1300);
    QCOMPARE(countRequests(menu.requests(), rtsDelay, isRead), 0);
}

void tst_MenuFrames::destroyedRowStopsItsReader()
{
    MenuDriver &menu = *m_menu;
    QVERIFY(gotoFrame(menu, Qt::Key_1, QStringLiteral("frameA")));
    auto *item = qobject_cast<ModbusItemBase *>(menu.object(QStringLiteral("extraItem")));
    QVERIFY(item);
    // The counter is 1 while the row reads the item at intervals. It must fall to 0 once the row
    // is gone.
    QTRY_COMPARE_WITH_TIMEOUT(item->intervalReadingCounter(), 1u, 2000);
    QVERIFY(MenuDriver::waitFor([&] { return countRequests(menu.requests(), extra, isRead) >= 1; },
                                3000));

    QObject *row = menu.object(QStringLiteral("extraRow"));
    QVERIFY(row);
    // deleteLater destroys the row when control returns to the event loop, which the QTRY wait
    // below provides.
    row->deleteLater();
    QTRY_COMPARE_WITH_TIMEOUT(item->intervalReadingCounter(), 0u, 2000);
    MenuDriver::settle(100);
    menu.instrument().clearRequests();
    MenuDriver::settle(1300);
    QCOMPARE(countRequests(menu.requests(), extra, isRead), 0);
    // byteTimeout must still be read, which shows that the frame's other rows keep polling after
    // the row is destroyed.
    QVERIFY(countRequests(menu.requests(), byteTimeout, isRead) >= 1);
}

void tst_MenuFrames::editWrites_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("unitIndex");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("address");
    // rowIndex is the number of Down presses. unitIndex is set on flowRateDimension before the
    // frame opens. shown is the editor's expected text, and typed is the characters entered.
    QTest::addColumn<QByteArray>("written"); // empty: nothing may be written

    QTest::newRow("byteTimeout 12")
        << 0 << 3 << "5"
        << "12" << byteTimeout << QByteArray(ModbusBytes::fromUInt16(12));
    QTest::newRow("flowCutOff untouched in m3/s") << 1 << 3 << "0.000"
                                                  << "" << flowCutOff << QByteArray();
    QTest::newRow("k1 untouched") << 2 << 3 << "1.235"
                                  << "" << k1 << QByteArray();
    // 0.5 stored is shown as 500.000 under unit 1, so typing 1,5 must store 1.5/1000 = 0.0015.
    // Under unit 3 the same 0.5 shows as 0.000, and k1's 1.23456 shows rounded to 1.235.
    QTest::newRow("flowCutOff 1,5 in l/h")
        << 1 << 1 << "500.000"
        << "1,5" << flowCutOff << QByteArray(ModbusBytes::fromFloat(0.0015f));
}

void tst_MenuFrames::editWrites()
{
    QFETCH(int, rowIndex);
    QFETCH(int, unitIndex);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(quint32, address);
    QFETCH(QByteArray, written);

    MenuDriver &menu = *m_menu;
    // The unit is set before the frame opens, so the editor starts with that unit's text.
    menu.object(QStringLiteral("flowRateDimension"))->setProperty("index", unitIndex);
    QVERIFY(gotoFrame(menu, Qt::Key_1, QStringLiteral("frameA")));
    for (int i = 0; i < rowIndex; ++i)
        menu.keyClick(Qt::Key_Down);
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return editor(menu) != nullptr; }, 3000));
    QObject *field = menu.object(QStringLiteral("textEditorField"));
    QVERIFY(field);
    QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), shown, 3000);

    menu.instrument().clearRequests();
    // Each character is sent as a Latin-1 key click, including the comma used as the decimal
    // separator.
    for (const QChar c : typed)
        QTest::keyClick(menu.window(), c.toLatin1());
    menu.keyClick(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(editor(menu) == nullptr, 2000);

    // With nothing expected, the check waits 300 ms; any write in the log then fails the case and
    // reports its address.
    if (written.isEmpty()) {
        MenuDriver::settle(300);
        for (const InstrumentRequest &request : menu.requests())
            QVERIFY2(!isWrite(request), qPrintable(QString::number(request.address)));
        return;
    }
    // The write, then a read of what the instrument now holds.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            const QList<InstrumentRequest> log = menu.requests();
            for (int i = 0; i < log.size(); ++i) {
                if (isWrite(log[i]) && log[i].address == address) {
                    for (int j = i + 1; j < log.size(); ++j) {
                        if (isRead(log[j]) && covers(log[j], address))
                            return true;
                    }
                }
            }
            return false;
        },
        3000));
    // The expected bytes are halved to get the register count: 16-bit registers make one register
    // for a uint16 and two for a float.
    QCOMPARE(QByteArray(menu.instrument().registers(address, int(written.size() / 2))), written);
}

void tst_MenuFrames::refusedWriteIsReadBack_data()
{
    QTest::addColumn<bool>("exception");
    QTest::newRow("answered with an exception") << true;
    QTest::newRow("cancelled before the write") << false;
}

void tst_MenuFrames::refusedWriteIsReadBack()
{
    QFETCH(bool, exception);
    MenuDriver &menu = *m_menu;
    // The handler is connected with DirectConnection so it sets the flag through the reference
    // before the signal's emit returns. A queued call could not write to that flag.
    auto *item = qobject_cast<ModbusItemBase *>(
        menu.object(QStringLiteral("modbusClient"))->property("byteTimeout").value<QObject *>());
    QVERIFY(item);
    if (!exception)
        connect(
            item, &ModbusItemBase::beforeWrite, item, [](bool &cancel) { cancel = true; },
            Qt::DirectConnection);

    QVERIFY(gotoFrame(menu, Qt::Key_1, QStringLiteral("frameA")));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(menu, QStringLiteral("byteTimeoutRow")), QStringLiteral("5"),
                              3000);
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return editor(menu) != nullptr; }, 3000));
    menu.instrument().clearRequests();
    QTest::keyClick(menu.window(), '9');
    // Set last, so that no poll of the register takes the exception meant for the write.
    if (exception)
        menu.instrument().setException(byteTimeout, DorrikBus::IllegalDataValue, 1);
    menu.keyClick(Qt::Key_Return);

    // Read back at once, not at the next poll: the row shows what the instrument holds.
    QElapsedTimer clock;
    clock.start();
    // The read must come within 500 ms of confirming, sooner than the one-second poll, which
    // proves an immediate read-back.
    QVERIFY(MenuDriver::waitFor(
        [&] { return countRequests(menu.requests(), byteTimeout, isRead) >= 1; }, 2000));
    QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(menu, QStringLiteral("byteTimeoutRow")), QStringLiteral("5"),
                              2000);
    // Writes counted: one refused write with the exception, none when cancelled. Either way the
    // register still holds 5.
    QCOMPARE(countRequests(menu.requests(), byteTimeout, isWrite), exception ? 1 : 0);
    QCOMPARE(menu.instrument().registers(byteTimeout, 1), ModbusBytes::fromUInt16(5));
}

void tst_MenuFrames::editWhileInstrumentSilent_data()
{
    QTest::addColumn<bool>("linkDown");      // else the answers stop
    QTest::addColumn<bool>("beforeEditing"); // else while the editor is open
    QTest::newRow("link down, then the edit") << true << true;
    QTest::newRow("link down while editing") << true << false;
    QTest::newRow("answers stopped while editing") << false << false;
}

// An edited value that cannot reach the instrument is not sent: the operator is told so, nothing
// is written then or when the instrument answers again, and the keys act on the rows again.
void tst_MenuFrames::editWhileInstrumentSilent()
{
    QFETCH(bool, linkDown);
    QFETCH(bool, beforeEditing);
    MenuDriver &menu = *m_menu;
    QObject *topPanel = menu.object(QStringLiteral("topPanel"));
    // The interval is lowered to 500 while this test runs. The scope guard restores the saved
    // value on every exit, including a failed QVERIFY's early return.
    const int interval = topPanel->property("readErrorInterval").toInt();
    auto restore = qScopeGuard([&] { topPanel->setProperty("readErrorInterval", interval); });
    topPanel->setProperty("readErrorInterval", 500);
    // Silence comes either from a dropped link or from the instrument dropping every answer (-1).
    // Both cases wait up to 5 s for mainWindow.connectionLost.
    const auto silence = [&] {
        if (linkDown)
            menu.instrument().disconnectLink();
        else
            menu.instrument().setDropAnswers(-1);
        return MenuDriver::waitFor(
            [&] { return menu.evaluate(QStringLiteral("mainWindow.connectionLost")).toBool(); },
            5000, QStringLiteral("the connection lost"));
    };

    // Items have the active focus only in the focused window.
    menu.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(menu.window()));
    QVERIFY(gotoFrame(menu, Qt::Key_1, QStringLiteral("frameA")));
    QTRY_COMPARE_WITH_TIMEOUT(rowValue(menu, QStringLiteral("byteTimeoutRow")), QStringLiteral("5"),
                              3000);
    auto *row = qobject_cast<QQuickItem *>(menu.object(QStringLiteral("byteTimeoutRow")));
    if (beforeEditing)
        QVERIFY(silence());
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return editor(menu) != nullptr; }, 3000));
    QTest::keyClick(menu.window(), '9');
    if (!beforeEditing)
        QVERIFY(silence());
    // The log is cleared just before confirming, so the final write count covers both the confirm
    // and the reconnection.
    menu.instrument().clearRequests();
    menu.keyClick(Qt::Key_Return);

    const QString message = QStringLiteral("No connection with the device: not written");
    // The message must appear with the editor already closed. Return dismisses it, and focus must
    // then go back to the row.
    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText(message) != nullptr; }, 3000));
    QVERIFY(editor(menu) == nullptr);
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText(message) == nullptr; }, 3000));
    QTRY_VERIFY_WITH_TIMEOUT(row->hasActiveFocus(), 3000);

    // Answers are restored the same way they were stopped. Once connectionLost clears, the row
    // must show 5 again and the log must hold no write.
    if (linkDown)
        menu.instrument().connectLink();
    else
        menu.instrument().setDropAnswers(0);
    QVERIFY(MenuDriver::waitFor(
        [&] { return !menu.evaluate(QStringLiteral("mainWindow.connectionLost")).toBool(); },
        5000));
    QTRY_COMPARE_WITH_TIMEOUT(
        row->property("valueItem").value<QQuickItem *>()->property("text").toString(),
        QStringLiteral("5"), 3000);
    QCOMPARE(countRequests(menu.requests(), byteTimeout, isWrite), 0);
    QCOMPARE(menu.instrument().registers(byteTimeout, 1), ModbusBytes::fromUInt16(5));
}

QTEST_MAIN(tst_MenuFrames)
#include "tst_menuframes.moc"
