#include "menucontext.h"
#include "menudriver.h"
#include "modbusbytes.h"
#include "modbusclient.h"
#include "modbusserialclient.h"
#include "ptypair.h"
#include "requestlog.h"
#include "simulatedinstrument.h"
#include "vlog.h"

#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// An instrument on its own pseudo-terminal, as tavrin-sim runs one: stopping it closes the
// terminal the menu has open.
struct SerialInstrument
{
    explicit SerialInstrument(float flowRate)
    {
        instrument.setUnit(1);
        instrument.setRegisters(300720, ModbusBytes::fromFloat(flowRate));
        if (link.isValid())
            serving = instrument.serveSerial(link.portA(), &error);
    }
    PtyLink link;
    SimulatedInstrument instrument;
    bool serving = false;
    QString error;
};

QStringList logRows(const VLog &log, int from)
{
    QStringList rows;
    for (int row = from; row < log.rowCount(); ++row)
        rows << log.index(row, 0).data().toString();
    return rows;
}

QStringList fileTexts(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            texts << line.mid(28).trimmed(); // after the stamp and the type
    return texts;
}

// The test framework's handler (with the QML warning rule) and the menu's log, both: a log
// takes the application's messages only where no other handler is installed, so the context is
// made in that state and the framework's handler then put in front of the log's.
class LogBesideTheTest
{
public:
    explicit LogBesideTheTest(MenuDriver &menu)
    {
        s_test = qInstallMessageHandler(nullptr);
        menu.setContext(std::make_unique<MenuContext>());
        s_log = qInstallMessageHandler(both);
    }
    // After the context is gone (its log puts Qt's default handler back).
    ~LogBesideTheTest() { qInstallMessageHandler(s_test); }
    LogBesideTheTest(const LogBesideTheTest &) = delete;
    LogBesideTheTest &operator=(const LogBesideTheTest &) = delete;

private:
    static void both(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        s_test(type, context, message);
        s_log(type, context, message);
    }
    static inline QtMessageHandler s_test = nullptr;
    static inline QtMessageHandler s_log = nullptr;
};

int indexOf(const QStringList &rows, const QString &part, int from = 0)
{
    for (int i = from; i < rows.size(); ++i)
        if (rows[i].contains(part))
            return i;
    return -1;
}

} // namespace

// The whole menu on a serial port whose instrument goes away and comes back under the same
// name (a symbolic link re-pointed, as a udev name or an adapter plugged in again).
class tst_PortLoss : public QObject
{
    Q_OBJECT

private slots:
    void instrumentBackBehindTheSameName();
    void outageInTheLog_data();
    void outageInTheLog();
    void restartIsNoLoss_data();
    void restartIsNoLoss();
};

void tst_PortLoss::instrumentBackBehindTheSameName()
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("ttyTAVRIN"));
    auto first = std::make_unique<SerialInstrument>(12.5f);
    QVERIFY2(first->serving, qPrintable(first->error + first->link.errorString()));
    QVERIFY(QFile::link(first->link.portB(), name));

    MenuDriver menu;
    QVERIFY2(menu.start(), qPrintable(menu.error()));
    MenuContext *context = menu.context();
    auto *client = qobject_cast<ModbusClient *>(menu.object(QStringLiteral("modbusClient")));
    QVERIFY(client);
    client->setTransport(nullptr);
    context->setDeviceSerialPort(name);
    context->setConnectionType(MenuContext::RS485);
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("deviceModbus.flowRate.value")) == 12.5; },
        5000));
    QQuickItem *noConnection = menu.item(QStringLiteral("connectionErrorText"));
    QVERIFY(noConnection);
    auto *link = qobject_cast<ModbusSerialClient *>(client->transport());
    QVERIFY(link);

    // Stopped: the link notices the loss and waits for the port to come back.
    first.reset();
    QVERIFY(QFile::remove(name));
    QVERIFY(MenuDriver::waitFor([&] { return !link->connected(); }, 5000));
    QVERIFY(MenuDriver::waitFor([&] { return noConnection->isVisible(); }, 10000));
    QCOMPARE(noConnection->property("text").toString(),
             QStringLiteral("No connection with the device"));

    // Started again behind the same name: the values come back by themselves.
    SerialInstrument second(7.25f);
    QVERIFY2(second.serving, qPrintable(second.error + second.link.errorString()));
    QVERIFY(QFile::link(second.link.portB(), name));
    QElapsedTimer back;
    back.start();
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("deviceModbus.flowRate.value")) == 7.25; },
        5000));
    qInfo("values back %lld ms after the instrument", static_cast<long long>(back.elapsed()));
    QCOMPARE(client->transport(), link);
    QVERIFY(link->connected());
    QVERIFY(evalTrue(menu, QStringLiteral("deviceModbus.connected")));
    QCOMPARE(context->deviceSerialPort(), name);
    QVERIFY(!second.instrument.requests().isEmpty());
}

// A link down for a few seconds, as the service engineer reads it afterwards: one line when it
// went, with the cause, one when the instrument answered again, the failed requests' texts
// counted instead of repeated, and no line from the loss on dated by the clock from before it,
// whether the menu idled, saved a configuration or ran a calibration wizard meanwhile (the job
// stops the client's interval reading; the wizard's requests come first).
void tst_PortLoss::outageInTheLog_data()
{
    QTest::addColumn<QString>("during");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("lostLine");
    const QString down = QStringLiteral("Connection with the device lost: the link is down");
    // An RS-485 line pulled out: the port stays open and no answer comes.
    const QString noAnswer = QStringLiteral("Connection with the device lost: no answer for 1.5 s");
    QTest::newRow("idle, link down") << "idle" << false << down;
    QTest::newRow("idle, instrument silent") << "idle" << true << noAnswer;
    QTest::newRow("configuration save, instrument silent") << "save" << true << noAnswer;
    QTest::newRow("calibration wizard, instrument silent") << "wizard" << true << noAnswer;
}

void tst_PortLoss::outageInTheLog()
{
    QFETCH(QString, during);
    QFETCH(bool, silent);
    QFETCH(QString, lostLine);
    auto driver = std::make_unique<MenuDriver>();
    MenuDriver &menu = *driver;
    LogBesideTheTest handlers(menu);
    auto end = qScopeGuard([&] { driver.reset(); });
    VLog *log = menu.context()->log();
    QVERIFY(log->handleAppMessages());
    // Longer than the outage, shorter than the program's, so that the counts come soon.
    const int window = 8000;
    log->setRepeatWindow(window);
    QVERIFY(startMenu(menu));
    menu.object(QStringLiteral("topPanel"))->setProperty("readErrorInterval", 1500);
    QVERIFY(MenuDriver::waitFor([&] { return evalTrue(menu, "deviceModbus.clockKnown"); }, 5000));

    if (during == QLatin1String("save")) {
        // Silent while the save reads a site's settings, its requests queued before the live
        // block's.
        menu.evaluate(QStringLiteral("exportManager.showProgress(false);"
                                     " exportManager.exportConfig(deviceProps.time.value)"));
        QVERIFY(MenuDriver::waitFor(
            [&] { return RequestLog::readsOf(menu.requests(), 400129) > 0; }, 10000));
    } else if (during == QLatin1String("wizard")) {
        QObject *navigation = menu.object(QStringLiteral("navigationManager"));
        for (const char *frame : {"additionalParametersFrame", "calibratingZeroFlowOffsetFrame"})
            QMetaObject::invokeMethod(
                navigation, "gotoFrame",
                Q_ARG(QVariant, QVariant::fromValue(menu.object(QLatin1String(frame)))),
                Q_ARG(QVariant, true));
        QQuickItem *start = menu.item(QStringLiteral("zeroOffsetStartButton"));
        QVERIFY(start);
        QVERIFY(MenuDriver::waitFor([&] { return start->isVisible(); }, 3000));
        menu.click(start);
        QVERIFY(MenuDriver::waitFor(
            [&] { return evalTrue(menu, QStringLiteral("deviceProps.calibrationStarted")); },
            5000));
    }
    const QString format = QStringLiteral("dd.MM.yyyy  hh:mm:ss");
    const QString dashes = QStringLiteral("--.--.----  --:--:--");
    // The clock as last read before the loss; a read already on its way may still bring the
    // next second.
    QVERIFY(evalTrue(menu, "deviceModbus.clockKnown"));
    const QDateTime before = QDateTime::fromString(menu.context()->deviceTime(), format);
    QVERIFY2(before.isValid(), qPrintable(menu.context()->deviceTime()));
    const QDateTime stale = before.addSecs(1);
    const int first = log->rowCount();

    // Silent as a serial line is: every request waits out the read time-out before it fails.
    if (silent) {
        menu.instrument().setDelay(500);
        menu.instrument().setDropAnswers(-1);
    } else {
        menu.instrument().disconnectLink();
    }
    QVERIFY(MenuDriver::waitFor(
        [&] { return indexOf(logRows(*log, first), "Connection with the device lost") >= 0; },
        5000));
    QTest::qWait(2000);
    if (silent) {
        menu.instrument().setDropAnswers(0);
        menu.instrument().setDelay(0);
    } else {
        menu.instrument().connectLink();
    }
    QVERIFY(MenuDriver::waitFor(
        [&] { return indexOf(logRows(*log, first), "Connection with the device back") >= 0; },
        10000));
    QVERIFY(MenuDriver::waitFor([&] { return evalTrue(menu, "deviceModbus.clockKnown"); }, 5000));
    const QDateTime after = QDateTime::fromString(menu.context()->deviceTime(), format);
    QVERIFY2(after > stale, qPrintable(menu.context()->deviceTime()));
    // A line written now carries the clock read since.
    qWarning("clock read again");
    // Every count opened by the outage has closed.
    QTest::qWait(window + 1000);

    const QStringList rows = logRows(*log, first);
    const QString all = rows.join(QLatin1Char('\n'));
    const int lost = indexOf(rows, lostLine);
    QVERIFY2(lost >= 0, qPrintable(all));
    QCOMPARE(rows.filter("Connection with the device lost").size(), 1);
    QCOMPARE(rows.filter("Connection with the device back").size(), 1);
    const int back = indexOf(rows, "Connection with the device back");
    QVERIFY2(back > lost, qPrintable(all));
    // The line said when the loss is declared: the clock is not known from then on.
    QVERIFY2(rows[lost].startsWith(dashes), qPrintable(all));
    const int readAgain = indexOf(rows, "clock read again");
    QVERIFY2(readAgain > back, qPrintable(all));
    QVERIFY2(QDateTime::fromString(rows[readAgain].left(dashes.size()), format) > stale,
             qPrintable(all));

    // Each message at most once in full and once as a count.
    const QRegularExpression clock(QStringLiteral("^(\\S+  \\S+) "));
    const QRegularExpression count(QStringLiteral(" \\(repeated \\d+ more times? within .*\\)$"));
    QHash<QString, int> full;
    QHash<QString, int> counts;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &row = rows[i];
        const QRegularExpressionMatch match = clock.match(row);
        QVERIFY2(match.hasMatch(), qPrintable(row));
        QString text = row.mid(match.capturedLength());
        if (text.contains(count)) {
            text.remove(count);
            QVERIFY2(++counts[text] == 1, qPrintable(all));
        } else if (!text.startsWith(QLatin1String("Connection with the device"))) {
            QVERIFY2(++full[text] == 1, qPrintable(all));
        }
        // From the loss on a line carries no clock, or the clock read since.
        if (i >= lost) {
            const QString stamp = match.captured(1);
            const QDateTime at = QDateTime::fromString(stamp, format);
            QVERIFY2(
                stamp == dashes || at > stale,
                qPrintable(row + " / before the loss: " + before.toString(format) + "\n" + all));
        }
    }
    // The file holds the same lines.
    const QStringList file = fileTexts(log->fileName());
    QVERIFY2(file.size() >= rows.size(), qPrintable(log->fileName()));
    QCOMPARE(file.mid(file.size() - rows.size()), rows);
    qInfo().noquote() << "the outage in the log:\n" + all;
}

void tst_PortLoss::restartIsNoLoss_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("a restart") << true;
    QTest::newRow("the operator switches the connection off and on") << false;
}

// A restart of the menu (a new language, say) closes the link so that the next instance finds
// the port free, and the operator may switch the connection off: the program's own doing, no
// loss of the instrument.
void tst_PortLoss::restartIsNoLoss()
{
    QFETCH(bool, restart);
    SerialInstrument instrument(12.5f);
    QVERIFY2(instrument.serving, qPrintable(instrument.error + instrument.link.errorString()));
    auto driver = std::make_unique<MenuDriver>();
    MenuDriver &menu = *driver;
    LogBesideTheTest handlers(menu);
    auto end = qScopeGuard([&] { driver.reset(); });
    VLog *log = menu.context()->log();
    // The program's own serial link, which the restart closes.
    menu.context()->setDeviceSerialPort(instrument.link.portB());
    menu.context()->setConnectionType(MenuContext::RS485);
    QVERIFY2(menu.start(false), qPrintable(menu.error()));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.evaluate(QStringLiteral("deviceModbus.flowRate.value")) == 12.5; },
        5000));
    QObject *topPanel = menu.object(QStringLiteral("topPanel"));
    QVERIFY(MenuDriver::waitFor([&] { return topPanel->property("answeredOnce").toBool(); }, 5000));
    const int first = log->rowCount();

    if (restart) {
        CancelMessageEvent event;
        emit menu.context()->beforeRestartMenu(&event);
        QVERIFY(!event.cancel());
    } else {
        menu.evaluate(QStringLiteral("menuProps.connectionState.setValue(0)"));
    }
    // The strip shows the link down, as at a loss: the line would have come with it.
    QVERIFY(
        MenuDriver::waitFor([&] { return topPanel->property("connectionError").toBool(); }, 5000));
    MenuDriver::settle(300);
    if (!restart) {
        menu.evaluate(QStringLiteral("menuProps.connectionState.setValue(1)"));
        QVERIFY(MenuDriver::waitFor([&] { return !topPanel->property("connectionError").toBool(); },
                                    10000));
        MenuDriver::settle(300);
    }
    const QStringList rows = logRows(*log, first);
    QVERIFY2(rows.filter("Connection with the device").isEmpty(),
             qPrintable(rows.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_PortLoss)
#include "tst_portloss.moc"
