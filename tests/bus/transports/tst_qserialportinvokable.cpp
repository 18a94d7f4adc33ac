/*
 * Tests the serial-port wrapper's request and answer exchange in two ways. ScriptedPort replaces
 * the wrapper's I/O, clock and sleep hooks with a virtual millisecond clock and a list of timed
 * arrivals. writeAndRead and writeFrame then run the base class's logic against a script, and each
 * test compares the logged steps, the returned bytes and the final clock. The other tests go
 * through SerialPortThread, whose serialPort() gives a wrapper that lives in that thread. They run
 * it against a path that does not exist and against a pseudo-terminal pair whose other end plays
 * the device. setOptions is checked there for what a pty accepts and what reads back.
 */
#include "ptypair.h"
#include "qserialportinvokable.h"
#include "serialportthread.h"

#include <QPointer>
#include <QSerialPort>
#include <QtTest>

#include <thread>

namespace {

// A port on a virtual clock: answer bytes arrive at scripted times, and every step of the
// exchange (RTS, write, drain, sleep, wait, read) is logged, so the exchange's timing rules
// can be checked without a line.
class ScriptedPort : public QSerialPortInvokable
{
public:
    // One scripted delivery: the bytes become readable once the virtual clock reaches at, in ms.
    struct Arrival
    {
        int at;
        QByteArray bytes;
    };

    // Returned by portIsOpen(); writeFrameHasNoReadPhase clears it and then expects no logged step
    // at all.
    bool isOpenFlag = true;
    // Virtual clock in ms, moved only by drains, sleeps and waits; tests read it as the time the
    // exchange ended and may set it forward between calls.
    int now = 0;
    // Each drain adds this much, so with the default the answer phase of a write at 0 starts at 1.
    int drainTime = 1;
    // Must stay sorted by at, because deliverDue and waitForReadyRead only look at the first
    // entry.
    QList<Arrival> arrivals;
    // Bytes already delivered but not yet read.
    QByteArray buffer;
    QStringList log;
    // Clock value at each write, so a test can see when a request actually went out.
    QList<int> writeTimes;

    // Logs the bytes as spaced hex and reports them all written; the write takes no clock time,
    // only the drain does.
    qint64 write(const QByteArray &data) override
    {
        log << QStringLiteral("write %1").arg(QString::fromLatin1(data.toHex(' ')));
        writeTimes << now;
        return data.size();
    }
    bool waitForBytesWritten(int) override
    {
        now += drainTime;
        log << QStringLiteral("drained");
        return true;
    }
    // If the next arrival falls within the wait, the clock jumps to it (or stays, if it is already
    // due) and every due chunk is delivered; otherwise the whole wait is spent and false is
    // returned. E.g. now 1, wait 500, next at 10: the clock becomes 10 and the result is true.
    bool waitForReadyRead(int msecs) override
    {
        log << QStringLiteral("wait %1").arg(msecs);
        if (arrivals.isEmpty() || arrivals.first().at > now + msecs) {
            now += msecs;
            return false;
        }
        now = std::max(now, arrivals.first().at);
        deliverDue();
        return true;
    }
    // Hands over the whole buffer and empties it, so each read returns only what arrived since the
    // last one.
    QByteArray readAll() override
    {
        log << QStringLiteral("read");
        return std::exchange(buffer, QByteArray());
    }
    // Delivers anything already due without moving the clock or logging, which is how an answer
    // that came during the drain is seen with no wait.
    qint64 bytesAvailable() override
    {
        deliverDue();
        return buffer.size();
    }
    bool setRts(bool on) override
    {
        log << QStringLiteral("rts %1").arg(on ? 1 : 0);
        return true;
    }

protected:
    bool portIsOpen() const override { return isOpenFlag; }
    void sleepMs(int msecs) override
    {
        log << QStringLiteral("sleep %1").arg(msecs);
        now += msecs;
    }
    qint64 clockMs() const override { return now; }

private:
    // Moves every chunk whose time has come into the buffer, keeping their order.
    void deliverDue()
    {
        while (!arrivals.isEmpty() && arrivals.first().at <= now)
            buffer += arrivals.takeFirst().bytes;
    }
};

// "3:0a0b 8:0c" -> bytes 0a 0b at 3 ms, 0c at 8 ms.
QList<ScriptedPort::Arrival> parseArrivals(const QString &script)
{
    // Items are separated by spaces; an empty script gives no arrivals.
    QList<ScriptedPort::Arrival> result;
    for (const QString &item : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        result.append({parts[0].toInt(), QByteArray::fromHex(parts[1].toLatin1())});
    }
    return result;
}

// Only the rate is set; every other field keeps SerialPortOptions' defaults.
SerialPortOptions defaultOptions()
{
    SerialPortOptions options;
    options.baudRate = 19200;
    return options;
}

} // namespace

class tst_QSerialPortInvokable : public QObject
{
    Q_OBJECT

private slots:
    void exchangeTiming_data();
    void exchangeTiming();
    void endlessLine_data();
    void endlessLine();
    void lineFallsQuietAfterABrokenAnswer_data();
    void lineFallsQuietAfterABrokenAnswer();
    void writeFrameHasNoReadPhase();
    void closedPortGivesNeutralValues();
    void serialPortWaitsForTheWrapper();
    void exchangeOverPty_data();
    void exchangeOverPty();
    void setOptions_data();
    void setOptions();
};

// Each row scripts the arrivals and gives the exact step log, the returned bytes and the clock at
// return; with controlRts false the rtsDelay column has no effect on the log.
void tst_QSerialPortInvokable::exchangeTiming_data()
{
    QTest::addColumn<bool>("controlRts");
    QTest::addColumn<int>("rtsDelay");
    QTest::addColumn<int>("readTimeout");
    QTest::addColumn<int>("byteTimeout");
    QTest::addColumn<QString>("arrivals");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::addColumn<QByteArray>("expectedAnswer");
    QTest::addColumn<int>("expectedEnd");

    // The write takes 1 ms of the virtual clock in every row; the request is unit 1, fc 3.
    QTest::newRow("no answer: empty after the read time-out")
        << false << 2 << 500 << 20 << QString() << QStringList{"write 01 03", "drained", "wait 500"}
        << QByteArray() << 501;
    // 0a, 0b and 0c come at 10, 15 and 20; each read is followed by a 20 ms wait, and the last
    // wait finds nothing and runs from 20 to 40.
    QTest::newRow("bytes 5 ms apart end one byte time-out after the last")
        << false << 2 << 500 << 20 << QStringLiteral("10:0a 15:0b 20:0c")
        << QStringList{"write 01 03", "drained", "wait 500", "read",   "wait 20",
                       "read",        "wait 20", "read",     "wait 20"}
        << QByteArray::fromHex("0a0b0c") << 40;
    // The drain ends at 1, the first wait delivers 0a at 10, and the 20 ms wait then ends at 30,
    // before 0b at 31, so only 0a is returned.
    QTest::newRow("a gap longer than the byte time-out cuts the answer")
        << false << 2 << 500 << 20 << QStringLiteral("10:0a 31:0b")
        << QStringList{"write 01 03", "drained", "wait 500", "read", "wait 20"}
        << QByteArray::fromHex("0a") << 30;
    // Write at 0, drain to 1, a 3 ms sleep to 4 before RTS drops; the answer at 10 and its 20 ms
    // byte wait then end the exchange at 30.
    QTest::newRow("controlRts raises RTS for the write and drops it after the delay")
        << true << 3 << 500 << 20 << QStringLiteral("10:0a")
        << QStringList{"rts 1", "write 01 03", "drained", "sleep 3",
                       "rts 0", "wait 500",    "read",    "wait 20"}
        << QByteArray::fromHex("0a") << 30;
    // The arrival at 0 is due once the drain ends at 1, so the first read needs no wait; the byte
    // time-out then runs from 1 to 21.
    QTest::newRow("an answer buffered while draining needs no first wait")
        << false << 2 << 500 << 20 << QStringLiteral("0:0a")
        << QStringList{"write 01 03", "drained", "read", "wait 20"} << QByteArray::fromHex("0a")
        << 21;
    // The seven bytes together form a whole answer, so the exchange stops right after the second
    // read at 15 instead of waiting out the byte time-out.
    QTest::newRow("a whole answer in two pieces ends with its last byte")
        << false << 2 << 500 << 20 << QStringLiteral("10:010302 15:000a3843")
        << QStringList{"write 01 03", "drained", "wait 500", "read", "wait 20", "read"}
        << QByteArray::fromHex("010302000a3843") << 15;
    // These five bytes already make a complete answer, so the single read at 10 ends the exchange.
    QTest::newRow("an exception answer ends with its fifth byte")
        << false << 2 << 500 << 20 << QStringLiteral("10:018302c0f1")
        << QStringList{"write 01 03", "drained", "wait 500", "read"}
        << QByteArray::fromHex("018302c0f1") << 10;
    // The bytes past the seventh come in the same read but are cut off from the answer.
    QTest::newRow("stray bytes behind a whole answer are not returned")
        << false << 2 << 500 << 20 << QStringLiteral("10:010302000a3843aabbcc")
        << QStringList{"write 01 03", "drained", "wait 500", "read"}
        << QByteArray::fromHex("010302000a3843") << 10;
    // The same seven bytes with the last two swapped are not taken as whole, so the 20 ms byte
    // wait runs on to 30.
    QTest::newRow("an answer with a bad CRC still ends with the silence")
        << false << 2 << 500 << 20 << QStringLiteral("10:010302000a4338")
        << QStringList{"write 01 03", "drained", "wait 500", "read", "wait 20"}
        << QByteArray::fromHex("010302000a4338") << 30;
}

void tst_QSerialPortInvokable::exchangeTiming()
{
    QFETCH(bool, controlRts);
    QFETCH(int, rtsDelay);
    QFETCH(int, readTimeout);
    QFETCH(int, byteTimeout);
    QFETCH(QString, arrivals);
    QFETCH(QStringList, expectedLog);
    QFETCH(QByteArray, expectedAnswer);
    QFETCH(int, expectedEnd);

    ScriptedPort port;
    port.arrivals = parseArrivals(arrivals);
    const QByteArray answer = port.writeAndRead(QByteArray::fromHex("0103"), readTimeout,
                                                byteTimeout, controlRts, rtsDelay);
    QCOMPARE(port.log, expectedLog);
    QCOMPARE(answer, expectedAnswer);
    QCOMPARE(port.now, expectedEnd);
}

void tst_QSerialPortInvokable::endlessLine_data()
{
    QTest::addColumn<int>("firstAt");
    QTest::addColumn<int>("step"); // ms between bytes; 0: all at once
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedSize");
    QTest::addColumn<int>("expectedEnd");

    // Read time-out 50, byte time-out 20; the scripted port's line is at QSerialPort's default
    // 9600 baud, where a 256-byte frame takes 294 ms: the deadline is 1 + 50 + 294 + 20 = 365.
    QTest::newRow("a byte every 5 ms for ever: no answer at the deadline")
        << 10 << 5 << 1000 << 0 << 365;
    // The 71st byte comes at 10 + 70 × 5 = 360, and the 20 ms wait after it would end at 380, past
    // the 365 deadline, so nothing is returned.
    QTest::newRow("bytes every 5 ms up to 5 ms before the deadline: still no answer")
        << 10 << 5 << 71 << 0 << 365;
    // From 10, one byte per ms: the 256th arrives at 265, the frame is full, and the exchange
    // returns at once.
    QTest::newRow("a byte every ms: the largest frame, then the end")
        << 10 << 1 << 1000 << 256 << 265;
    // Only the first 256 of the 300 bytes are returned, at 10 with no wait.
    QTest::newRow("300 bytes at once: the largest frame at once") << 10 << 0 << 300 << 256 << 10;
    // One byte short of the largest frame, so the byte time-out runs from 10 to 30.
    QTest::newRow("255 bytes at once end with the silence") << 10 << 0 << 255 << 255 << 30;
}

void tst_QSerialPortInvokable::endlessLine()
{
    QFETCH(int, firstAt);
    QFETCH(int, step);
    QFETCH(int, count);
    QFETCH(int, expectedSize);
    QFETCH(int, expectedEnd);

    ScriptedPort port;
    // A step of 0 puts all the bytes into a single arrival.
    if (step == 0) {
        port.arrivals.append({firstAt, QByteArray(count, '\x5a')});
    } else {
        for (int i = 0; i < count; ++i)
            port.arrivals.append({firstAt + i * step, QByteArray(1, '\x5a')});
    }
    const QByteArray answer = port.writeAndRead(QByteArray::fromHex("0103"), 50, 20, false, 0);
    QCOMPARE(answer, QByteArray(expectedSize, '\x5a'));
    QCOMPARE(port.now, expectedEnd);
}

// Each row scripts a first answer (whole, broken, bad or missing) and the clock time at which the
// second request must be written.
void tst_QSerialPortInvokable::lineFallsQuietAfterABrokenAnswer_data()
{
    QTest::addColumn<QString>("arrivals");
    QTest::addColumn<int>("secondAt"); // the second request's call; 0: right after the first
    QTest::addColumn<QByteArray>("firstAnswer");
    QTest::addColumn<int>("secondWrite");
    QTest::addColumn<QByteArray>("secondAnswer");

    // Read time-out 100, byte time-out 20: the line must be quiet for 100 ms. The port is at
    // 9600 baud, where a 256-byte frame takes 294 ms; the wait gives up 2 x 100 + 294 ms after
    // it began.
    const QByteArray second = QByteArray::fromHex("010302000bf983");
    // The first answer is whole at 10, so the second request goes at 10 and gets the answer at 50.
    QTest::newRow("a whole answer: the next request goes at once")
        << QStringLiteral("10:010302000a3843 50:010302000bf983") << 0
        << QByteArray::fromHex("010302000a3843") << 10 << second;
    // The first answer stops after 010302 when its byte wait ends at 30; the tail at 40 is
    // dropped, and 100 quiet ms from 40 put the second write at 140.
    QTest::newRow("a broken answer: its late tail is dropped, then 100 ms of quiet")
        << QStringLiteral("10:010302 40:000a3843 150:010302000bf983") << 0
        << QByteArray::fromHex("010302") << 140 << second;
    // The bad answer ends at 30, and the stray ff at 60 starts the quiet time anew, so the write
    // goes at 160.
    QTest::newRow("a bad CRC: the same wait")
        << QStringLiteral("10:010302000a4338 60:ff 200:010302000bf983") << 0
        << QByteArray::fromHex("010302000a4338") << 160 << second;
    // The first call gives up at 101; the late answer at 150 is dropped, and quiet from 150 lets
    // the write go at 250.
    QTest::newRow("no answer: an answer later than the read time-out is dropped")
        << QStringLiteral("150:010302000a3843 260:010302000bf983") << 0 << QByteArray() << 250
        << second;
    // The first call ends at 101 and the clock is set to 201, a full read time-out later with
    // nothing on the line.
    QTest::newRow("no answer, the next request 100 ms later: it goes at once")
        << QStringLiteral("260:010302000bf983") << 201 << QByteArray() << 201 << second;
    // The first answer is the lone 01 at 10, ended at 30. After it, a byte every 50 ms never
    // leaves 100 ms of quiet, so the wait gives up at 30 + 494 = 524. The next 5a, at 560, is the
    // second answer.
    QTest::newRow("a line that never falls quiet: the request goes when the wait gives up")
        << QStringLiteral("10:01 60:5a 110:5a 160:5a 210:5a 260:5a 310:5a 360:5a 410:5a 460:5a "
                          "510:5a 560:5a")
        << 0 << QByteArray::fromHex("01") << 524 << QByteArray::fromHex("5a");
}

void tst_QSerialPortInvokable::lineFallsQuietAfterABrokenAnswer()
{
    QFETCH(QString, arrivals);
    QFETCH(int, secondAt);
    QFETCH(QByteArray, firstAnswer);
    QFETCH(int, secondWrite);
    QFETCH(QByteArray, secondAnswer);

    ScriptedPort port;
    port.arrivals = parseArrivals(arrivals);
    const QByteArray request = QByteArray::fromHex("010300000001840a");
    QCOMPARE(port.writeAndRead(request, 100, 20, false, 0).toHex(' '), firstAnswer.toHex(' '));
    // Only ever moves the clock forward; rows with secondAt 0 keep it where the first call left
    // it.
    port.now = std::max(port.now, secondAt);
    QCOMPARE(port.writeAndRead(request, 100, 20, false, 0).toHex(' '), secondAnswer.toHex(' '));
    // The first request always goes at 0; the second's time shows how long the quiet wait lasted.
    QCOMPARE(port.writeTimes, (QList<int>{0, secondWrite}));
}

void tst_QSerialPortInvokable::writeFrameHasNoReadPhase()
{
    ScriptedPort port;
    port.arrivals = parseArrivals(QStringLiteral("5:0a"));
    // Even with an arrival scripted at 5, writeFrame stops once RTS drops: no wait or read is
    // logged.
    QVERIFY(port.writeFrame(QByteArray::fromHex("0103"), true, 2));
    QCOMPARE(port.log, (QStringList{"rts 1", "write 01 03", "drained", "sleep 2", "rts 0"}));

    port.log.clear();
    port.isOpenFlag = false;
    QVERIFY(!port.writeFrame(QByteArray::fromHex("0103"), true, 2));
    QVERIFY(port.writeAndRead(QByteArray::fromHex("0103"), 500, 20, true, 2).isEmpty());
    // If any step was logged, the joined log is printed with the failure.
    QVERIFY2(port.log.isEmpty(), qPrintable(port.log.join(QLatin1String(", "))));
}

void tst_QSerialPortInvokable::closedPortGivesNeutralValues()
{
    // The path does not exist, so opening fails and every call below must give zero, false or
    // empty instead of failing.
    SerialPortThread thread(QStringLiteral("/dev/no-such-serial-port"));
    thread.start();
    QSerialPortInvokable *port = thread.serialPort();

    QCOMPARE(port->write("abc"), qint64(0));
    QVERIFY(!port->waitForBytesWritten(10));
    QVERIFY(!port->waitForReadyRead(10));
    QVERIFY(port->readAll().isEmpty());
    QCOMPARE(port->bytesAvailable(), qint64(0));
    QVERIFY(port->writeAndRead("abc", 10, 10, false, 0).isEmpty());
    // These return nothing; they only have to run on a closed port.
    port->clearInput();
    port->close();

    QVERIFY(!port->open(QIODevice::ReadWrite));
    // The text is the system's error for the failed open.
    QCOMPARE(port->errString(), QStringLiteral("No such file or directory"));
}

void tst_QSerialPortInvokable::serialPortWaitsForTheWrapper()
{
    auto *thread = new SerialPortThread(QString());
    thread->start(QThread::HighPriority);
    // Asked at once, before run() can have got far: the call blocks until the wrapper exists.
    QPointer<QSerialPortInvokable> port = thread->serialPort();
    QVERIFY(port);
    // The wrapper's thread affinity is the thread object, so calls from the test thread need to be
    // invoked across threads.
    QCOMPARE(port->thread(), thread);
    QVERIFY(port->needInvoke());

    delete thread; // deletes the wrapper in its thread, then joins
    // The QPointer has been cleared, so deleting the thread object destroyed the wrapper.
    QVERIFY(!port);
}

void tst_QSerialPortInvokable::exchangeOverPty_data()
{
    QTest::addColumn<bool>("fromWorkerThread");
    QTest::newRow("called from the test thread") << false;
    QTest::newRow("called from a worker thread") << true;
}

void tst_QSerialPortInvokable::exchangeOverPty()
{
    QFETCH(bool, fromWorkerThread);
    PtyPair pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    SerialPortThread thread(pty.portName());
    thread.start();
    QSerialPortInvokable *port = thread.serialPort();
    QVERIFY2(port->open(QIODevice::ReadWrite), qPrintable(port->errString()));
    // A pty accepts the default options at 19200 baud.
    QVERIFY(port->setOptions(defaultOptions()));

    const QByteArray request = QByteArray::fromHex("010300000001840a");
    QByteArray received;
    // Plays the device: reads the request from the other end within 2000 ms, then answers in two
    // pieces 5 ms apart, a gap the 50 ms byte time-out must bridge.
    std::thread peer([&] {
        received = pty.read(request.size(), 2000);
        pty.write(QByteArray::fromHex("0103"));
        QThread::msleep(5);
        pty.write(QByteArray::fromHex("02000a3843"));
    });

    QByteArray answer;
    auto exchange = [&] { answer = port->writeAndRead(request, 1000, 50, false, 0); };
    // The exchange has to work whether it is called from the thread that owns the test or from a
    // plain std::thread.
    if (fromWorkerThread)
        std::thread(exchange).join();
    else
        exchange();
    // Joined before received is read, since the peer thread writes it.
    peer.join();

    QCOMPARE(received.toHex(' '), request.toHex(' '));
    QCOMPARE(answer.toHex(' '), QByteArray("01 03 02 00 0a 38 43"));
}

void tst_QSerialPortInvokable::setOptions_data()
{
    // expectedText holds one line per refused property, in the order shown.
    QTest::addColumn<SerialPortOptions>("options");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedText");

    SerialPortOptions options = defaultOptions();
    QTest::newRow("defaults") << options << true << QString();

    options = defaultOptions();
    options.dataBits = 7;
    options.parity = 2;
    QTest::newRow("7 data bits and even parity, refused by a pty")
        << options << false
        << QStringLiteral("can't set 'dataBits' property to: 7\n"
                          "can't set 'parity' property to: 2\n");

    options = defaultOptions();
    options.baudRate = 0;
    options.stopBits = -1;
    options.flowControl = 7;
    options.dataErrorPolicy = -1;
    // None of these values belongs to its property's enum, so all four are refused.
    QTest::newRow("values no enum holds")
        << options << false
        << QStringLiteral("can't set 'baudRate' property to: 0\n"
                          "can't set 'stopBits' property to: -1\n"
                          "can't set 'flowControl' property to: 7\n"
                          "can't set 'dataErrorPolicy' property to: -1\n");

    options = defaultOptions();
    options.dtr = true;
    QTest::newRow("raising DTR on a pty")
        << options << false << QStringLiteral("can't set 'dtr' property to: 1\n");
}

void tst_QSerialPortInvokable::setOptions()
{
    QFETCH(SerialPortOptions, options);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedText);

    PtyPair pty;
    QVERIFY2(pty.isValid(), qPrintable(pty.errorString()));
    SerialPortThread thread(pty.portName());
    thread.start();
    QSerialPortInvokable *port = thread.serialPort();
    QVERIFY2(port->open(QIODevice::ReadWrite), qPrintable(port->errString()));

    // Starts non-empty so the test proves setOptions overwrites the text, even with an empty
    // string when nothing is refused.
    QString text = QStringLiteral("untouched");
    QCOMPARE(port->setOptions(options, &text), expectedResult);
    QCOMPARE(text, expectedText);

    // What was accepted reads back; the rate is never read back.
    const SerialPortOptions back = port->getOptions();
    // The rate reads back as 0 in every row, whatever was set.
    QCOMPARE(back.baudRate, 0);
    if (expectedResult) {
        QCOMPARE(back.dataBits, options.dataBits);
        QCOMPARE(back.parity, options.parity);
        QCOMPARE(back.stopBits, options.stopBits);
        QCOMPARE(back.dataErrorPolicy, options.dataErrorPolicy);
    }
}

QTEST_GUILESS_MAIN(tst_QSerialPortInvokable)
#include "tst_qserialportinvokable.moc"
