/*
 * Tests the Modbus serial client and server transports: timing derived from the baud rate, setter
 * clamping and thread checks, the text dump, and real exchanges over pseudo-terminal pairs. Helper
 * threads play the other end of the pty. A plain std::thread replays scripted chunks, and
 * PausingSlave answers reads with split answers. The test thread makes the transport calls and,
 * where needed, runs an event loop. Scripts are space-separated "delay:hex" items that parseChunks
 * turns into Chunks and writeChunks replays. Several tests measure elapsed time, so their upper
 * bounds leave room for a loaded machine.
 */
#include "modbuscrc.h"
#include "modbuser.h"
#include "modbusserialclient.h"
#include "modbusserialserver.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using TransportAction = std::function<void(ModbusSerialTransport &)>;
// Registers the callable type so that setters_data can store transport actions in a QTest data
// column.
Q_DECLARE_METATYPE(TransportAction)

namespace {

const QByteArray kRequest = QByteArray::fromHex("010300000001840a"); // read 1 register at 0
const QByteArray kAnswer = QByteArray::fromHex("010302000a3843");    // its answer, 0x000a
const QByteArray kWrite = QByteArray::fromHex("01060001000ad80d");   // write 10 to register 1

// One step of a scripted write to the pty: a pause, then the bytes.
struct Chunk
{
    int delayMs; // pause before the chunk
    QByteArray bytes;
};
using Chunks = QList<Chunk>;

// "0:0103 5:02000a" -> 0103 at once, then 02000a 5 ms later.
Chunks parseChunks(const QString &script)
{
    Chunks result;
    // Empty items from repeated spaces are skipped, so an empty script gives no chunks;
    // clientExchange uses that for a peer that never answers.
    for (const QString &item : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // The decimal before the colon is the pause and the hex after it is the payload, so
        // "5:02000a" becomes a 5 ms pause followed by three bytes.
        result.append({parts[0].toInt(), QByteArray::fromHex(parts[1].toLatin1())});
    }
    return result;
}

void writeChunks(const PtyPair &pty, const Chunks &chunks, bool runEventLoop)
{
    for (const Chunk &chunk : chunks) {
        // On the test thread the pause must keep the event loop running so that a transport living
        // there can read meanwhile. On a peer thread a plain sleep is enough.
        if (runEventLoop)
            QTest::qWait(chunk.delayMs);
        else
            QThread::msleep(static_cast<unsigned long>(chunk.delayMs));
        // The pause comes before every chunk, including the first, so a leading "0:" writes at
        // once.
        pty.write(chunk.bytes);
    }
}

// A client opened on the Qt end of the pty.
struct ClientOnPty
{
    // Members are destroyed in reverse order, so the client is destroyed and closes its port
    // before the pty pair goes away.
    PtyPair pty;
    ModbusSerialClient client;

    // Fails at once when the pty could not be created; otherwise points the client at the pty's
    // port and opens it. Callers print both error strings when this returns false.
    bool open()
    {
        if (!pty.isValid())
            return false;
        client.setPort(pty.portName());
        return client.connectTransport(false);
    }
};

// The value a slave holds in a register: tells whose answer a read got.
quint16 registerValue(int address)
{
    // Address 10 gives 0xA00A, so a read of register 10 that returns 0xA00B has taken the answer
    // meant for register 11.
    return quint16(0xA000 + address);
}

// A slave that answers each read of one holding register as soon as the request is whole, and
// breaks every other answer (the first, the third, ...) in two: the first splitAt bytes at once,
// the rest pauseMs later. Requests that come meanwhile are answered at once, so a master that
// does not wait for the line to fall quiet gets a broken answer's tail inside a later exchange.
class PausingSlave
{
public:
    // The worker thread starts here and keeps a reference to the pty, so the pty must outlive the
    // slave. The destructor raises m_stop and joins the thread.
    PausingSlave(const PtyPair &pty, int splitAt, int pauseMs)
        : m_pty(pty), m_splitAt(splitAt), m_pauseMs(pauseMs)
    {
        m_clock.start();
        m_thread = std::thread([this] { run(); });
    }
    ~PausingSlave()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // The held-back remainder of a split answer, and the clock reading at which it is due.
    struct Tail
    {
        qint64 due;
        QByteArray bytes;
    };

    void run()
    {
        QByteArray request;
        QList<Tail> tails;
        int answered = 0;
        while (!m_stop) {
            // With no tail pending the slave polls every 10 ms so that m_stop is seen. Otherwise
            // it waits just until the earliest tail is due; tails are appended with a constant
            // pause, so the first one is always the earliest.
            const qint64 wait = tails.isEmpty() ? 10 : tails.first().due - m_clock.elapsed();
            request +=
                m_pty.read(int(kRequest.size() - request.size()), int(qMax<qint64>(wait, 1)));
            // Due tails are written before the answer to a request completed in this pass. This is
            // how a broken answer's tail lands inside a later exchange.
            while (!tails.isEmpty() && tails.first().due <= m_clock.elapsed())
                m_pty.write(tails.takeFirst().bytes);
            if (request.size() < kRequest.size())
                continue;
            // The address is taken big-endian from bytes 2 and 3. The slave and function bytes are
            // echoed from the request, and the request's checksum is not checked.
            const int address = quint8(request[2]) << 8 | quint8(request[3]);
            ModbusBytes answer;
            answer.append(request[0]).append(request[1]).append(char(2));
            answer.appendUInt16(registerValue(address));
            answer.appendUInt16(qChecksumModbus(answer.constData(), unsigned(answer.size())));
            // The counter starts at 0, so the 1st, 3rd, ... answers are split. With splitAt 0 the
            // first part is empty and the whole answer arrives pauseMs late.
            if (answered++ % 2 == 0) {
                m_pty.write(answer.left(m_splitAt));
                tails.append({m_clock.elapsed() + m_pauseMs, answer.mid(m_splitAt)});
            } else {
                m_pty.write(answer);
            }
            request.clear();
        }
    }

    const PtyPair &m_pty;
    const int m_splitAt;
    const int m_pauseMs;
    QElapsedTimer m_clock;
    // Atomic because the destructor writes it on the test thread while run() reads it on the slave
    // thread.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class tst_ModbusSerialTransport : public QObject
{
    Q_OBJECT

private slots:
    void calcDelays_data();
    void calcDelays();
    void valuesSetByHandStick();
    void setters_data();
    void setters();
    void targets();
    void toStringText_data();
    void toStringText();

    void clientExchange_data();
    void clientExchange();
    void clientEndsOnALineThatNeverFallsSilent();
    void sendDelayPausesBetweenExchanges();
    void brokenAnswerNeverCompletesALaterOne_data();
    void brokenAnswerNeverCompletesALaterOne();
    void openFailure();
    void refusedLineOptions();
    void serverCollectsRequests_data();
    void serverCollectsRequests();
    void clientAgainstServer();
    void destructionJoinsThePortThread();
};

// Expected byte time-out and RTS delay that the transport derives from each baud rate when neither
// was set by hand. The 55999 and 56000 rows sit on either side of the rate where the byte time-out
// drops from 12 to 3.
void tst_ModbusSerialTransport::calcDelays_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("byteTimeout");
    QTest::addColumn<int>("rtsDelay");
    QTest::newRow("1200") << 1200 << 240 << 10;
    QTest::newRow("2400") << 2400 << 124 << 6;
    QTest::newRow("4800") << 4800 << 64 << 4;
    QTest::newRow("9600") << 9600 << 36 << 3;
    QTest::newRow("19200, the default") << 19200 << 20 << 2;
    QTest::newRow("38400") << 38400 << 12 << 2;
    QTest::newRow("55999, last rate with the slow-line factor") << 55999 << 12 << 2;
    QTest::newRow("56000") << 56000 << 3 << 2;
    QTest::newRow("57600") << 57600 << 3 << 2;
    QTest::newRow("115200") << 115200 << 2 << 2;
}

// Uses a fresh client for every row, so no value has been set by hand and both follow the rate.
void tst_ModbusSerialTransport::calcDelays()
{
    QFETCH(int, baud);
    QFETCH(int, byteTimeout);
    QFETCH(int, rtsDelay);
    ModbusSerialClient client;
    client.setBaudRate(baud);
    QCOMPARE(client.baudRate(), baud);
    QCOMPARE(client.byteTimeout(), byteTimeout);
    QCOMPARE(client.rtsDelay(), rtsDelay);
}

// Once a value is set by hand, later baud changes stop recomputing it, while the other value keeps
// following the rate. At 4800, rtsDelay becomes 4 as in the table, but byteTimeout stays 50.
void tst_ModbusSerialTransport::valuesSetByHandStick()
{
    ModbusSerialClient client;
    client.setBaudRate(9600);
    QCOMPARE(client.byteTimeout(), 36);
    QCOMPARE(client.rtsDelay(), 3);

    client.setByteTimeout(50);
    client.setBaudRate(4800);
    QCOMPARE(client.byteTimeout(), 50);
    QCOMPARE(client.rtsDelay(), 4);

    // Setting the value it already has still marks it as chosen.
    client.setRtsDelay(4);
    // At 1200 the derived values would be 240 and 10, yet both stay at 50 and 4.
    client.setBaudRate(1200);
    QCOMPARE(client.byteTimeout(), 50);
    QCOMPARE(client.rtsDelay(), 4);
}

void tst_ModbusSerialTransport::setters_data()
{
    // Each row names a property that setters reads back through the meta-object, with its expected
    // value, the expected count of notify signals and the expected errorString.
    QTest::addColumn<TransportAction>("action");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expectedValue");
    QTest::addColumn<int>("expectedSignals");
    QTest::addColumn<QString>("expectedError");

    const QString noError;
    // 19200 is the default rate; it stays unchanged and no notify signal fires.
    QTest::newRow("baud rate 0 is ignored")
        << TransportAction([](auto &t) { t.setBaudRate(0); }) << QByteArray("baudRate")
        << QVariant(19200) << 0 << noError;
    QTest::newRow("a negative baud rate is ignored")
        << TransportAction([](auto &t) { t.setBaudRate(-9600); }) << QByteArray("baudRate")
        << QVariant(19200) << 0 << noError;
    // The value is clamped to 1, and this counts as a change from the default.
    QTest::newRow("byte time-out 0 becomes 1")
        << TransportAction([](auto &t) { t.setByteTimeout(0); }) << QByteArray("byteTimeout")
        << QVariant(1) << 1 << noError;
    QTest::newRow("RTS delay -5 becomes 1")
        << TransportAction([](auto &t) { t.setRtsDelay(-5); }) << QByteArray("rtsDelay")
        << QVariant(1) << 1 << noError;
    QTest::newRow("send delay has no lower bound")
        << TransportAction([](auto &t) { t.setSendDelay(-3); }) << QByteArray("sendDelay")
        << QVariant(-3) << 1 << noError;
    // 500 is already the read time-out, as the toStringText dump also shows, so nothing is
    // emitted.
    QTest::newRow("an equal value emits nothing")
        << TransportAction([](auto &t) { t.setReadTimeout(500); }) << QByteArray("readTimeout")
        << QVariant(500) << 0 << noError;
    QTest::newRow("a changed value emits once")
        << TransportAction([](auto &t) { t.setReadTimeout(800); }) << QByteArray("readTimeout")
        << QVariant(800) << 1 << noError;
    QTest::newRow("RTS control is off by default and can be switched on")
        << TransportAction([](auto &t) { t.setControlRts(true); }) << QByteArray("controlRts")
        << QVariant(true) << 1 << noError;

    const QString foreignThread = QStringLiteral("this method can be run only in owned thread");
    // Runs the action on a short-lived std::thread and joins it, so the setter is called from a
    // thread other than the client's owner. Capturing by reference is fine because of the join.
    auto fromWorker = [](TransportAction action) {
        return TransportAction([action](auto &t) { std::thread([&] { action(t); }).join(); });
    };
    QTest::newRow("baud rate from a foreign thread is refused")
        << fromWorker([](auto &t) { t.setBaudRate(9600); }) << QByteArray("baudRate")
        << QVariant(19200) << 0 << foreignThread;
    QTest::newRow("port from a foreign thread is refused")
        << fromWorker([](auto &t) { t.setPort(QStringLiteral("ttyX")); }) << QByteArray("port")
        << QVariant(QString()) << 0 << foreignThread;
    QTest::newRow("byte time-out from a foreign thread is taken")
        << fromWorker([](auto &t) { t.setByteTimeout(70); }) << QByteArray("byteTimeout")
        << QVariant(70) << 1 << noError;
}

void tst_ModbusSerialTransport::setters()
{
    QFETCH(TransportAction, action);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expectedValue);
    QFETCH(int, expectedSignals);
    QFETCH(QString, expectedError);

    ModbusSerialClient client;
    // The port row needs a known starting value; this setter runs on the owning thread, so it is
    // accepted.
    if (property == "port") {
        client.setPort(QString());
        QCOMPARE(client.port(), QString());
    }
    // The property is looked up by name so one test body serves every row; meta.isValid() catches
    // a misspelled name.
    const QMetaProperty meta =
        client.metaObject()->property(client.metaObject()->indexOfProperty(property));
    QVERIFY(meta.isValid());
    QSignalSpy changed(&client, meta.notifySignal());
    QSignalSpy errors(&client, &ErrObject::error);

    action(client);
    QCoreApplication::processEvents(); // errors from other threads arrive queued

    QCOMPARE(meta.read(&client), expectedValue);
    QCOMPARE(changed.count(), expectedSignals);
    QCOMPARE(client.errorString(), expectedError);
    // Exactly one error signal is expected when an error text is, and none otherwise.
    QCOMPARE(errors.count(), expectedError.isEmpty() ? 0 : 1);
}

// A serial client has a single target, its own, which is also the default.
void tst_ModbusSerialTransport::targets()
{
    ModbusSerialClient client;
    const ModbusTarget other;
    QCOMPARE(client.targetsCount(), 1);
    QVERIFY(client.hasTarget(client.clientTarget()));
    QCOMPARE(client.defaultTarget(), client.clientTarget());
    // Targets are told apart by identity, not by their (equal) contents.
    QVERIFY(!client.hasTarget(&other));

    // Asking about an unknown target returns 0 and records the reason in errorString.
    QCOMPARE(client.bytesAvailable(&other), qint64(0));
    QCOMPARE(client.errorString(), QStringLiteral("unknown target, bytes available will be 0"));
}

void tst_ModbusSerialTransport::toStringText_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<QString>("expected");

    // The dump after setting the port and a 9600 rate; every other line shows a default.
    const QString client = QStringLiteral("transport: Modbus Serial Client (modbus client)\n"
                                          "status: disconnected\n"
                                          "port: ttyX\n"
                                          "rate: 9600\n"
                                          "parity: None\n"
                                          "data bits: 8\n"
                                          "stop bits: 1\n"
                                          "flow control: None\n"
                                          "data error policy: Ignore\n"
                                          "DTR: 0\n"
                                          "RTS: 0\n"
                                          "target: \n"
                                          "timeouts:  (read: 500; write: 500)\n");
    QTest::newRow("client") << false << false << client;
    // The one-line form is the same text with every newline, including the last, replaced by "; ".
    QTest::newRow("client, one line")
        << false << true << QString(client).replace(QLatin1Char('\n'), QLatin1String("; "));
    // The server dump differs only in the transport's name.
    QTest::newRow("server") << true << false
                            << QString(client).replace(QLatin1String("Client (modbus client)"),
                                                       QLatin1String("Server (modbus server)"));
}

void tst_ModbusSerialTransport::toStringText()
{
    QFETCH(bool, server);
    QFETCH(bool, oneLine);
    QFETCH(QString, expected);
    // Held through the base class, so toString is called the same way for both kinds.
    std::unique_ptr<ModbusSerialTransport> transport;
    if (server)
        transport = std::make_unique<ModbusSerialServer>(QStringLiteral("ttyX"));
    else
        transport = std::make_unique<ModbusSerialClient>();
    // The server was built with the same port name, so both variants show ttyX.
    transport->setPort(QStringLiteral("ttyX"));
    transport->setBaudRate(9600);
    QCOMPARE(transport->toString(oneLine), expected);
}

void tst_ModbusSerialTransport::clientExchange_data()
{
    QTest::addColumn<QByteArray>("staleInput");
    QTest::addColumn<QString>("answerChunks");
    QTest::addColumn<int>("readTimeout");
    QTest::addColumn<int>("byteTimeout");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QByteArray>("expectedAnswer");
    QTest::addColumn<QString>("expectedError");

    const QByteArray none;
    // Each row gives stale input written before the exchange, the peer's answer script, both
    // time-outs, and the expected result, answer bytes and error text.
    QTest::newRow("answer in one piece")
        << none << QStringLiteral("0:010302000a3843") << 1000 << 50 << true << kAnswer << QString();
    QTest::newRow("answer in chunks is joined")
        << none << QStringLiteral("0:01 5:0302 5:000a 5:3843") << 1000 << 100 << true << kAnswer
        << QString();
    // The 300 ms gap is longer than the 50 ms byte time-out, so the trailing bytes are not part of
    // the answer.
    QTest::newRow("the answer ends after the byte time-out")
        << none << QStringLiteral("0:010302000a3843 300:ffff") << 1000 << 50 << true << kAnswer
        << QString();
    QTest::newRow("stale input is cleared before the request")
        << QByteArray::fromHex("deadbeef") << QStringLiteral("0:010302000a3843") << 1000 << 50
        << true << kAnswer << QString();
    // An empty script means the peer never answers, and the 150 ms read time-out ends the
    // exchange.
    QTest::newRow("no answer gives read timeout") << none << QString() << 150 << 20 << false
                                                  << QByteArray() << QStringLiteral("read timeout");
    // The zeros are still handed back in the answer, but the result is false with a read time-out.
    QTest::newRow("an all-zero answer counts as a time-out")
        << none << QStringLiteral("0:00000000") << 1000 << 50 << false
        << QByteArray::fromHex("00000000") << QStringLiteral("read timeout");
}

void tst_ModbusSerialTransport::clientExchange()
{
    QFETCH(QByteArray, staleInput);
    QFETCH(QString, answerChunks);
    QFETCH(int, readTimeout);
    QFETCH(int, byteTimeout);
    QFETCH(bool, expectedResult);
    QFETCH(QByteArray, expectedAnswer);
    QFETCH(QString, expectedError);

    ClientOnPty fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.client.errorString() + fixture.pty.errorString()));
    ModbusSerialClient &client = fixture.client;
    const PtyPair &pty = fixture.pty;
    client.setReadTimeout(readTimeout);
    client.setByteTimeout(byteTimeout);
    if (!staleInput.isEmpty()) {
        pty.write(staleInput);
        QTest::qWait(50); // let the port read it in, as it would between exchanges
    }

    QByteArray received;
    // The peer reads exactly one request's length, waiting up to 2 s, then writes the script with
    // plain sleeps. Meanwhile sendBytes blocks on this thread.
    std::thread peer([&] {
        received = pty.read(kRequest.size(), 2000);
        writeChunks(pty, parseChunks(answerChunks), false);
    });
    QSignalSpy answers(&client, &Transport::bytesReceived);
    QSignalSpy errors(&client, &ErrObject::error);
    ModbusBytes answer;
    QString error;
    const bool result =
        client.sendBytes(ModbusBytes(kRequest), client.clientTarget(), &answer, &error);
    // Joined before the checks because the peer thread writes `received`.
    peer.join();

    QCOMPARE(received.toHex(' '), kRequest.toHex(' '));
    QCOMPARE(result, expectedResult);
    QCOMPARE(answer.toHex(' '), expectedAnswer.toHex(' '));
    QCOMPARE(error, expectedError);
    // bytesReceived fires only for an exchange that succeeded.
    QCOMPARE(answers.count(), expectedResult ? 1 : 0);
    // With an error out-parameter the text goes to the caller only.
    QCoreApplication::processEvents();
    QCOMPARE(errors.count(), 0);
}

void tst_ModbusSerialTransport::clientEndsOnALineThatNeverFallsSilent()
{
    ClientOnPty fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.client.errorString() + fixture.pty.errorString()));
    ModbusSerialClient &client = fixture.client;
    client.setReadTimeout(100);
    // Far longer than the peer's gaps, even when a loaded machine delays its thread.
    client.setByteTimeout(200);

    // One byte every 5 ms, for as long as the test runs (a second master, a stuck transmitter).
    std::atomic<bool> stop{false};
    // After reading the request, the peer writes one byte every 5 ms, up to 4000 times (20 s),
    // until stop is set.
    std::thread peer([&] {
        fixture.pty.read(kRequest.size(), 2000);
        for (int i = 0; i < 4000 && !stop; ++i) {
            fixture.pty.write(QByteArray(1, '\x55'));
            QThread::msleep(5);
        }
    });
    QElapsedTimer clock;
    clock.start();
    ModbusBytes answer;
    QString error;
    const bool result =
        client.sendBytes(ModbusBytes(kRequest), client.clientTarget(), &answer, &error);
    const qint64 took = clock.elapsed();
    // Set only after sendBytes has returned, so the peer stops long before its 20 s run ends.
    stop = true;
    peer.join();

    QVERIFY(!result);
    QCOMPARE(error, QStringLiteral("read timeout"));
    // Read time-out, a 256-byte frame at 19200 baud (147 ms) and a byte time-out make 447 ms;
    // the rest is room for a loaded machine. The line itself would go on for 20 s.
    QVERIFY2(took < 3000, qPrintable(QString::number(took)));
}

void tst_ModbusSerialTransport::sendDelayPausesBetweenExchanges()
{
    ClientOnPty fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.client.errorString() + fixture.pty.errorString()));
    ModbusSerialClient &client = fixture.client;
    // Long enough to tell a pause from an exchange, which takes a byte time-out here.
    client.setSendDelay(400);
    client.setByteTimeout(20);
    // The peer answers exactly two requests at once, so any extra time in an exchange comes from
    // the client.
    std::thread peer([&] {
        for (int i = 0; i < 2; ++i) {
            fixture.pty.read(kRequest.size(), 3000);
            fixture.pty.write(kAnswer);
        }
    });
    auto timedExchange = [&] {
        QElapsedTimer clock;
        clock.start();
        ModbusBytes answer;
        QString error;
        client.sendBytes(ModbusBytes(kRequest), client.clientTarget(), &answer, &error);
        return clock.elapsed();
    };
    // The first exchange since construction does not wait, though the transport is new.
    const qint64 first = timedExchange();
    const qint64 second = timedExchange();
    peer.join();
    // The first exchange must stay well under the 400 ms send delay. The second must include the
    // full pause before its request goes out.
    QVERIFY2(first < 300, qPrintable(QString::number(first)));
    QVERIFY2(second >= 400, qPrintable(QString::number(second)));
}

void tst_ModbusSerialTransport::brokenAnswerNeverCompletesALaterOne_data()
{
    QTest::addColumn<int>("splitAt");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("readTimeout");

    // Byte time-out 20 ms (19200 baud): each pause outlasts it, so the broken answer fails.
    QTest::newRow("30 ms pause after the byte count") << 3 << 30 << 300;
    QTest::newRow("100 ms pause after the byte count") << 3 << 100 << 300;
    QTest::newRow("30 ms pause inside the value") << 4 << 30 << 300;
    // splitAt 0 sends the whole answer 150 ms late, beyond the 100 ms read time-out, so the read
    // fails and the late answer must not satisfy the next one.
    QTest::newRow("whole answer 150 ms late, after the read time-out") << 0 << 150 << 100;
}

void tst_ModbusSerialTransport::brokenAnswerNeverCompletesALaterOne()
{
    QFETCH(int, splitAt);
    QFETCH(int, pauseMs);
    QFETCH(int, readTimeout);

    ClientOnPty fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.client.errorString() + fixture.pty.errorString()));
    fixture.client.setReadTimeout(readTimeout);
    // Confirms the 20 ms byte time-out at the default rate that the data rows' pauses are sized
    // against.
    QCOMPARE(fixture.client.byteTimeout(), 20);
    // Declared after the fixture, so the slave's thread is joined before the pty it reads is
    // destroyed.
    PausingSlave slave(fixture.pty, splitAt, pauseMs);
    Modbuser master;
    master.setClientTransport(&fixture.client);

    // Back to back from a worker thread, as the polling client's executor reads, each read a
    // different register.
    constexpr int kReads = 20;
    QList<int> results; // the value read, or -1 for a failed read
    QEventLoop loop;
    std::thread worker([&] {
        for (int i = 0; i < kReads; ++i) {
            ModbusBytes bytes;
            // The check below expects the slave to have seen address 10 + i for read i, so each
            // answer carries a value unique to its read.
            const bool ok = master.readRegisters(400001 + 10 + i, 1, bytes);
            results.append(ok ? bytes.toUInt16(0) : -1);
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // This thread runs an event loop until the worker queues quit, so events for objects on this
    // thread keep being delivered during the reads. The queued call still takes effect if the
    // worker finishes before exec starts.
    loop.exec();
    worker.join();

    QStringList wrong, failed;
    for (int i = 0; i < kReads; ++i) {
        // A failed read is allowed here; a wrong value means a read took bytes from another
        // answer.
        if (results[i] < 0)
            failed << QString::number(i);
        else if (results[i] != registerValue(10 + i))
            wrong << QStringLiteral("%1 read 0x%2").arg(i).arg(results[i], 0, 16);
    }
    const QString summary =
        QStringLiteral("wrong: %1; failed: %2")
            .arg(wrong.join(QLatin1String(", ")), failed.join(QLatin1String(", ")));
    QVERIFY2(wrong.isEmpty(), qPrintable(summary));
    // Every answer the slave sent whole, the even-numbered ones, is read: a broken answer costs
    // only its own read.
    for (int i = 1; i < kReads; i += 2)
        QVERIFY2(results[i] >= 0, qPrintable(summary));
}

void tst_ModbusSerialTransport::openFailure()
{
    // Opening a missing device fails, leaves the client disconnected, and puts the system's error
    // text into errorString.
    ModbusSerialClient client;
    client.setPort(QStringLiteral("/dev/no-such-serial-port"));
    QVERIFY(!client.connectTransport(false));
    QVERIFY(!client.connected());
    QCOMPARE(client.errorString(),
             QStringLiteral("error opening serial port /dev/no-such-serial-port: "
                            "No such file or directory"));

    ModbusBytes answer;
    QString error;
    // Sending on a transport that never opened is refused with its own message.
    QVERIFY(!client.sendBytes(ModbusBytes(kRequest), client.clientTarget(), &answer, &error));
    QCOMPARE(error, QStringLiteral("can't send bytes via disconnected transport"));
}

void tst_ModbusSerialTransport::refusedLineOptions()
{
    ClientOnPty fixture;
    ModbusSerialClient &client = fixture.client;
    // A pty takes neither parity nor 7 data bits.
    client.setParity(ModbusSerialTransport::EvenParity);
    client.setDataBits(ModbusSerialTransport::Data7);
    // Opening applies the line settings and fails. errorString lists each refused setting on its
    // own line, dataBits before parity.
    QVERIFY(!fixture.open());
    QVERIFY(!client.connected());
    QCOMPARE(client.errorString(), QStringLiteral("can't set 'dataBits' property to: 7\n"
                                                  "can't set 'parity' property to: 2\n"));

    // The port was closed again, so it opens once the settings fit.
    client.setParity(ModbusSerialTransport::NoParity);
    client.setDataBits(ModbusSerialTransport::Data8);
    // Reuses the same pty, which shows the failed open left the port closed and reopenable.
    QVERIFY2(client.connectTransport(false), qPrintable(client.errorString()));

    // Refused while open: reported, and the link stays open.
    client.setParity(ModbusSerialTransport::EvenParity);
    QCOMPARE(client.errorString(), QStringLiteral("can't set 'parity' property to: 2\n"));
    QVERIFY(client.connected());
    // The port refuses RTS, yet rts() reports true: the stored value changes even though it was
    // not applied.
    client.setRts(true);
    QCOMPARE(client.errorString(), QStringLiteral("can't set 'rts' property to: 1"));
    QVERIFY(client.rts());
}

void tst_ModbusSerialTransport::serverCollectsRequests_data()
{
    // Each row scripts what a master writes to the server, with the server's byte time-out and the
    // requests it must deliver, in order.
    QTest::addColumn<QString>("chunks");
    QTest::addColumn<int>("byteTimeout");
    QTest::addColumn<QList<QByteArray>>("expectedRequests");

    const QList<QByteArray> none;
    QTest::newRow("a request in one piece")
        << QStringLiteral("0:010300000001840a") << 150 << QList<QByteArray>{kRequest};
    QTest::newRow("chunks within the byte time-out are joined")
        << QStringLiteral("0:010300 10:000001 10:840a") << 150 << QList<QByteArray>{kRequest};
    // After 400 ms of silence the first part is dropped, and the remaining bytes on their own do
    // not form the request, so nothing is delivered.
    QTest::newRow("a chunk after the byte time-out drops what came before")
        << QStringLiteral("0:0103000000 400:01840a") << 150 << none;
    // The stray byte arrives within the byte time-out and joins the request's buffer, so no
    // request is delivered.
    QTest::newRow("a stray byte just before a request spoils it")
        << QStringLiteral("0:55 10:010300000001840a") << 150 << none;
    QTest::newRow("a request after a silence longer than the byte time-out is answered")
        << QStringLiteral("0:55 400:010300000001840a") << 150 << QList<QByteArray>{kRequest};
    // 300 bytes of noise exceed the largest frame, so the buffer is dropped and the request
    // that follows within the byte time-out starts afresh. The gap is wide enough that the
    // server reads the two apart, and the byte time-out wider still.
    QTest::newRow("noise beyond the largest frame is dropped")
        << QStringLiteral("0:") + QString(QLatin1Char('f')).repeated(600) +
               QStringLiteral(" 300:010300000001840a")
        << 2000 << QList<QByteArray>{kRequest};
    QTest::newRow("two requests in one write are both answered, in order")
        << QStringLiteral("0:010300000001840a01060001000ad80d") << 150
        << QList<QByteArray>{kRequest, kWrite};
    // The first request is delivered at once, and its successor's bytes stay buffered until the
    // rest arrives 10 ms later.
    QTest::newRow("a request and the first half of the next, then the rest")
        << QStringLiteral("0:010300000001840a01060001 10:000ad80d") << 150
        << QList<QByteArray>{kRequest, kWrite};
}

void tst_ModbusSerialTransport::serverCollectsRequests()
{
    QFETCH(QString, chunks);
    QFETCH(int, byteTimeout);
    QFETCH(QList<QByteArray>, expectedRequests);

    PtyPair pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    ModbusSerialServer server(pty.portName());
    server.setByteTimeout(byteTimeout);
    QVERIFY2(server.connectTransport(false), qPrintable(server.errorString()));

    QList<QByteArray> requests;
    // A direct connection makes the handler fill the answer in the emitting thread, before the
    // server writes it back to the pty.
    connect(
        &server, &Transport::requestBytesReceived, this,
        [&](const ModbusBytes &request, const Target *target, ModbusBytes *answer) {
            QCOMPARE(target, server.clientTarget());
            requests.append(request);
            *answer = ModbusBytes(kAnswer);
        },
        Qt::DirectConnection);

    writeChunks(pty, parseChunks(chunks), true);
    if (expectedRequests.isEmpty()) {
        QTest::qWait(400); // longer than the byte time-out: nothing is pending any more
        QVERIFY(requests.isEmpty());
        // Nothing at all was written back, not even a partial answer.
        QCOMPARE(pty.readUntilQuiet(0).toHex(' '), QByteArray());
    } else {
        // Keeps the event loop running for up to 2 s so that the server on this thread can read
        // the pty.
        QTRY_COMPARE_WITH_TIMEOUT(requests.size(), expectedRequests.size(), 2000);
        for (qsizetype i = 0; i < requests.size(); ++i)
            QCOMPARE(requests.at(i).toHex(' '), expectedRequests.at(i).toHex(' '));
        // One kAnswer per delivered request, written back in the same order.
        const qsizetype answered = kAnswer.size() * expectedRequests.size();
        QCOMPARE(pty.read(int(answered), 1000).toHex(' '),
                 kAnswer.repeated(expectedRequests.size()).toHex(' '));
    }
}

void tst_ModbusSerialTransport::clientAgainstServer()
{
    // A pair of linked ports: the server opens one end and the client the other.
    PtyLink link;
    QVERIFY2(link.isValid(), qPrintable(link.errorString()));
    ModbusSerialServer server(link.portA());
    // A server answer has no read phase: with one, the server would sit out this time-out
    // after each answer and swallow the next request.
    server.setReadTimeout(3000);
    QVERIFY2(server.connectTransport(false), qPrintable(server.errorString()));
    connect(
        &server, &Transport::requestBytesReceived, this,
        [](const ModbusBytes &request, const Target *, ModbusBytes *answer) {
            // Any other request leaves the answer untouched.
            if (request == kRequest)
                *answer = ModbusBytes(kAnswer);
            else if (request == kWrite)
                *answer = request; // a write is answered by its echo
        },
        Qt::DirectConnection);

    ModbusSerialClient client;
    client.setPort(link.portB());
    client.setReadTimeout(1000);
    QVERIFY2(client.connectTransport(false), qPrintable(client.errorString()));

    // The client exchanges on a worker thread, as the polling client's executor does; this
    // thread runs the server.
    QList<ModbusBytes> answers;
    QStringList errors;
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread worker([&] {
        // Three exchanges in a row: a read, a write echoed back, then the read again.
        for (const QByteArray &request : {kRequest, kWrite, kRequest}) {
            ModbusBytes answer;
            QString error;
            client.sendBytes(ModbusBytes(request), client.clientTarget(), &answer, &error);
            answers.append(answer);
            errors.append(error);
        }
        done = true;
    });
    // Spins this thread's event loop, which serves the server, while the worker blocks in
    // sendBytes.
    QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
    worker.join();

    QCOMPARE(answers,
             (QList<ModbusBytes>{ModbusBytes(kAnswer), ModbusBytes(kWrite), ModbusBytes(kAnswer)}));
    QCOMPARE(errors, (QStringList{QString(), QString(), QString()}));
    // Three exchanges within 2 s show the server did not sit out its 3 s read time-out after each
    // answer.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

void tst_ModbusSerialTransport::destructionJoinsThePortThread()
{
    auto *client = new ModbusSerialClient;
    // The client creates a child QThread named "Serial port thread", running at high priority.
    QPointer<QThread> thread = client->findChild<QThread *>(QStringLiteral("Serial port thread"));
    QVERIFY(thread);
    QVERIFY(thread->isRunning());
    QCOMPARE(thread->priority(), QThread::HighPriority);
    std::atomic<bool> finished{false};
    // A direct connection runs the lambda on the ending thread itself, so the atomic is set
    // without any event loop.
    connect(
        thread, &QThread::finished, thread, [&] { finished = true; }, Qt::DirectConnection);

    delete client;
    QVERIFY(finished); // set before the destructor's wait returned
    // The QPointer became null, so the thread object was deleted along with the client.
    QVERIFY(!thread);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ModbusSerialTransport)
#include "tst_modbusserialtransport.moc"
