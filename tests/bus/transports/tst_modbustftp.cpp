#include "modbuscrc.h"
#include "modbuser.h"
#include "modbusiptarget.h"
#include "modbustftpclient.h"
#include "modbustftpserver.h"

#include <QMutex>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's runtime has it; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray spaced(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// A read of one holding register at 0 from device 1, as an RTU frame.
const char *const readFrame = "01 03 00 00 00 01 84 0a";
// Its read request: opcode 1, "=", the frame as lower-case hex text, the mode "octet".
const char *const readRequest = "00 01 3d"
                                " 30 31 30 33 30 30 30 30 30 30 30 31 38 34 30 61"
                                " 00 6f 63 74 65 74 00";
// The answer of device 1: one register holding 42.
const char *const answerFrame = "01 03 02 00 2a 39 9b";

// A bare UDP peer on a thread of its own, so that it answers while a link in the test's thread
// blocks in its wait. It records every datagram and hands each to its script, in its thread.
class ScriptedPeer
{
public:
    using Script = std::function<void(QUdpSocket &socket, const QNetworkDatagram &datagram)>;

    explicit ScriptedPeer(Script script, quint16 port = 0) : m_script(std::move(script))
    {
        m_thread.start();
        m_socket = new QUdpSocket;
        m_socket->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_socket,
            [this, port] {
                m_socket->bind(QHostAddress::LocalHost, port);
                m_port = m_socket->localPort();
                QObject::connect(m_socket, &QUdpSocket::readyRead, m_socket,
                                 [this] { onReadyRead(); });
            },
            Qt::BlockingQueuedConnection);
    }

    // Answers each read request (opcode 1) with `reply`; an empty reply answers nothing.
    explicit ScriptedPeer(const QByteArray &reply, quint16 port = 0)
        : ScriptedPeer(
              [reply](QUdpSocket &socket, const QNetworkDatagram &datagram) {
                  if (datagram.data().startsWith(QByteArray::fromHex("0001")) && !reply.isEmpty())
                      socket.writeDatagram(reply, datagram.senderAddress(),
                                           quint16(datagram.senderPort()));
              },
              port)
    {}

    ~ScriptedPeer()
    {
        QMetaObject::invokeMethod(
            m_socket, [this] { delete m_socket; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

    QList<QByteArray> received() const
    {
        QMutexLocker locker(&m_mutex);
        return m_received;
    }

private:
    void onReadyRead()
    {
        while (m_socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket->receiveDatagram();
            {
                QMutexLocker locker(&m_mutex);
                m_received << datagram.data();
            }
            m_script(*m_socket, datagram);
        }
    }

    const Script m_script;
    QThread m_thread;
    QUdpSocket *m_socket = nullptr; // lives in m_thread
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_received; // guarded by m_mutex
};

// A slave answering register reads through a TFTP server on 127.0.0.1, on a thread of its own,
// as the server's owner would run it, so that it answers while the test's thread blocks.
class SlaveThread
{
public:
    using Reads = std::function<void(quint32 address, quint16 count, ModbusBytes &bytes)>;

    explicit SlaveThread(Reads reads)
    {
        m_thread.start();
        m_slave = new Modbuser;
        m_server = new ModbusTFtpServer;
        m_server->setAddress(QHostAddress::LocalHost);
        m_server->setPort(0);
        m_slave->translator().addTransport(*m_server, true, true);
        QObject::connect(
            m_slave, &Modbuser::onReadRegisters, m_slave,
            [reads](quint32 address, quint16 count, ModbusBytes &bytes, ModbusTranslateOptions &,
                    bool &handled) {
                reads(address, count, bytes);
                handled = true;
            },
            Qt::DirectConnection);
        m_slave->moveToThread(&m_thread);
        run([this] {
            if (m_server->connectTransport(false))
                m_port = m_server->serverPort();
        });
    }

    ~SlaveThread()
    {
        run([this] { delete m_slave; });
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    ModbusTFtpServer &server() { return *m_server; }
    // Runs `work` in the slave's thread and waits for it.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(m_slave, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    Modbuser *m_slave = nullptr; // lives in m_thread, owns the server
    ModbusTFtpServer *m_server = nullptr;
    quint16 m_port = 0;
};

// The register that a read request's frame asks for; -1 for any other datagram.
int requestedRegister(const QByteArray &datagram)
{
    const QByteArray suffix = QByteArray::fromHex("006f6374657400");
    if (!datagram.startsWith(QByteArray::fromHex("00013d")) || !datagram.endsWith(suffix))
        return -1;
    const QByteArray frame =
        QByteArray::fromHex(datagram.mid(3, datagram.size() - 3 - suffix.size()));
    return frame.size() == 8 ? (quint8(frame.at(2)) << 8 | quint8(frame.at(3))) : -1;
}

// The DATA datagram of device 1's answer to a read of one register: the register's number plus
// 0x1000, so that an answer tells which register it belongs to.
QByteArray registerAnswer(int address)
{
    ModbusBytes frame = ModbusBytes::fromHex("010302");
    frame.appendUInt16(quint16(0x1000 + address));
    frame.appendUInt16(qChecksumModbus(frame));
    return QByteArray::fromHex("00030001") + frame;
}

#ifdef __SANITIZE_ADDRESS__
// Under AddressSanitizer freed memory stays resident in its quarantine: the live heap instead.
qint64 memoryInUse()
{
    return qint64(__sanitizer_get_current_allocated_bytes());
}
#else
// Resident memory of this process in bytes.
qint64 memoryInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
#endif

// A server link bound to 127.0.0.1 on a port of the system's choice.
bool bindLocal(ModbusTFtpServer &server)
{
    server.setAddress(QHostAddress::LocalHost);
    server.setPort(0);
    return server.connectTransport(false);
}

} // namespace

class tst_ModbusTFtp : public QObject
{
    Q_OBJECT

private slots:
    void clientExchange_data();
    void clientExchange();
    void clientTakesOnlyItsOwnAnswer_data();
    void clientTakesOnlyItsOwnAnswer();
    void clientReportsRefusedRequest();
    void serverHandlesDatagram_data();
    void serverHandlesDatagram();
    void serverSendsOnlyToTheRequestsSender_data();
    void serverSendsOnlyToTheRequestsSender();
    void serverWaitsForIncomingRequest();
    void serverAnswersEveryQueuedRequest();
    void serverAnswersAtOnceAfterAFlood();
    void linkLifecycle();
    void descriptions();
    void modbuserReadsRegisters_data();
    void modbuserReadsRegisters();
};

void tst_ModbusTFtp::clientExchange_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("DATA carries the answer frame")
        << hex("00 03 00 01 01 03 02 00 2a 39 9b") << true << QByteArray(answerFrame) << QString()
        << true;
    QTest::newRow("DATA with another block number")
        << hex("00 03 00 07 01 03 02 00 2a 39 9b") << true << QByteArray(answerFrame) << QString()
        << true;
    QTest::newRow("ERROR code 1") << hex("00 05 00 01 6e 6f 00") << false << QByteArray()
                                  << "error from TFtp server received: file not found" << false;
    QTest::newRow("ERROR code 9") << hex("00 05 00 09 00") << false << QByteArray()
                                  << "error from TFtp server received: unknown error code" << false;
    QTest::newRow("no answer") << QByteArray() << false << QByteArray()
                               << "read answer timeout: " << false;
}

void tst_ModbusTFtp::clientExchange()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, sent);
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);
    QFETCH(bool, acknowledged);

    ScriptedPeer peer(reply);
    ModbusTFtpClient client(ModbusIpTarget(QHostAddress::LocalHost, peer.port()));
    QVERIFY(client.connectTransport(false));
    QSignalSpy sentSpy(&client, &Transport::bytesSent);
    QSignalSpy receivedSpy(&client, &Transport::bytesReceived);

    ModbusBytes got;
    QString sendError;
    QCOMPARE(client.sendBytes(hex(readFrame), &got, &sendError), sent);

    QCOMPARE(spaced(got), answer);
    QVERIFY2(sendError.startsWith(error), qPrintable(sendError));
    QCOMPARE(sendError.isEmpty(), error.isEmpty());
    QCOMPARE(sentSpy.count(), 1);
    QCOMPARE(spaced(sentSpy.at(0).at(0).value<ModbusBytes>()), QByteArray(readFrame));
    QCOMPARE(sentSpy.at(0).at(1).value<const Target *>(), client.clientTarget());
    const bool data = reply.startsWith(hex("0003"));
    QCOMPARE(receivedSpy.count(), data ? 1 : 0);

    const QList<QByteArray> expected = acknowledged
                                           ? QList<QByteArray>{hex(readRequest), hex("00 04 00 01")}
                                           : QList<QByteArray>{hex(readRequest)};
    QTRY_COMPARE_WITH_TIMEOUT(peer.received().size(), expected.size(), 2000);
    if (!acknowledged)
        QTest::qWait(100); // an ACK sent before the time-out was reported would be here by now
    QCOMPARE(peer.received(), expected);
    QCOMPARE(peer.received().first().size(), 26);
}

void tst_ModbusTFtp::clientTakesOnlyItsOwnAnswer_data()
{
    // The server's script: the answer to the first request held back until the second request
    // comes; before each answer, again the answer of that many requests back, to the port that
    // request came from; datagrams sent before the first answer.
    QTest::addColumn<bool>("firstLate");
    QTest::addColumn<int>("repeatBack");
    QTest::addColumn<QList<QByteArray>>("strays");
    // How the first exchange ends: empty for its own answer, else the start of its error.
    QTest::addColumn<QString>("firstError");

    const QList<QByteArray> none;
    QTest::newRow("answer later than the time-out") << true << 0 << none << "read answer timeout: ";
    QTest::newRow("every answer again before the next") << false << 1 << none << QString();
    QTest::newRow("an answer again two requests later") << false << 2 << none << QString();
    QTest::newRow("ACK first") << false << 0 << QList<QByteArray>{hex("00 04 00 01")} << QString();
    QTest::newRow("DATA without a frame first")
        << false << 0 << QList<QByteArray>{hex("00 03 00 01")} << QString();
    QTest::newRow("empty and 3-byte datagrams first")
        << false << 0 << QList<QByteArray>{QByteArray(), hex("00 03 00")} << QString();
    QTest::newRow("write request and unknown opcode first")
        << false << 0 << QList<QByteArray>{hex("00 02 3d 30 31 00"), hex("00 09 00 01 02")}
        << QString();
    QTest::newRow("ERROR first ends the exchange")
        << false << 0 << QList<QByteArray>{hex("00 05 00 01 6e 6f 00")}
        << "error from TFtp server received: file not found";
}

void tst_ModbusTFtp::clientTakesOnlyItsOwnAnswer()
{
    QFETCH(bool, firstLate);
    QFETCH(int, repeatBack);
    QFETCH(QList<QByteArray>, strays);
    QFETCH(QString, firstError);

    struct Answer
    {
        QHostAddress address;
        quint16 port;
        QByteArray datagram;
    };
    QList<Answer> answers; // the peer's thread only
    ScriptedPeer peer([&](QUdpSocket &socket, const QNetworkDatagram &request) {
        const int address = requestedRegister(request.data());
        if (address < 0)
            return;
        const auto send = [&socket](const Answer &answer) {
            socket.writeDatagram(answer.datagram, answer.address, answer.port);
        };
        const int index = int(answers.size());
        answers << Answer{request.senderAddress(), quint16(request.senderPort()),
                          registerAnswer(address)};
        if (firstLate && index == 1)
            send(answers.first());
        if (repeatBack > 0 && index >= repeatBack)
            send(answers.at(index - repeatBack));
        if (index == 0) {
            for (const QByteArray &stray : strays)
                send(Answer{request.senderAddress(), quint16(request.senderPort()), stray});
        }
        if (!(firstLate && index == 0))
            send(answers.last());
    });
    ModbusTFtpClient client(ModbusIpTarget(QHostAddress::LocalHost, peer.port()));
    QVERIFY(client.connectTransport(false));

    // Registers 10 to 14 in turn: each read gives its own register's value or fails.
    QStringList outcomes;
    QStringList expected;
    for (int address = 10; address < 15; ++address) {
        ModbusBytes frame = ModbusBytes::fromHex("0103");
        frame.appendUInt16(quint16(address));
        frame.appendUInt16(1);
        frame.appendUInt16(qChecksumModbus(frame));
        ModbusBytes answer;
        QString error;
        const bool ok = client.sendBytes(frame, &answer, &error);
        outcomes << (ok ? "read " + spaced(answer) : "failed: " + error.left(firstError.size()));
        expected << (address == 10 && !firstError.isEmpty()
                         ? "failed: " + firstError
                         : "read " + spaced(registerAnswer(address).mid(4)));
    }
    QCOMPARE(outcomes, expected);
}

void tst_ModbusTFtp::clientReportsRefusedRequest()
{
    // A port that nothing listens on: the system answers the request with a refusal.
    quint16 port = 0;
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    ModbusTFtpClient client(ModbusIpTarget(QHostAddress::LocalHost, port));
    QVERIFY(client.connectTransport(false));
    ModbusBytes answer;
    QString error;
    QVERIFY(!client.sendBytes(hex(readFrame), &answer, &error));
    QVERIFY2(error.contains("refused"), qPrintable(error));
    QVERIFY(answer.isEmpty());

    // Once a server listens there, the link goes on without being opened again.
    ScriptedPeer peer(hex("00 03 00 01") + hex(answerFrame), port);
    QCOMPARE(peer.port(), port);
    error.clear();
    QVERIFY2(client.sendBytes(hex(readFrame), &answer, &error), qPrintable(error));
    QCOMPARE(spaced(answer), QByteArray(answerFrame));
}

void tst_ModbusTFtp::serverHandlesDatagram_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("error");

    QTest::newRow("read request") << hex(readRequest) << QByteArray(readFrame) << QString();
    QTest::newRow("read request in upper-case hex")
        << hex("00 01 3d 30 31 30 33 30 30 30 30 30 30 30 31 38 34 30 41"
               " 00 6f 63 74 65 74 00")
        << QByteArray(readFrame) << QString();
    QTest::newRow("third byte is not '='")
        << hex("00 01 3e 30 31 30 33 30 30 30 30 30 30 30 31 38 34 30 61"
               " 00 6f 63 74 65 74 00")
        << QByteArray() << "invalid modbus tftp data request";
    QTest::newRow("mode netascii instead of octet")
        << hex("00 01 3d 30 31 30 33 30 30 30 30 30 30 30 31 38 34 30 61"
               " 00 6e 65 74 61 73 63 69 69 00")
        << QByteArray() << "invalid modbus tftp data request";
    QTest::newRow("opcode only") << hex("00 01") << QByteArray()
                                 << "invalid modbus tftp data request";
    QTest::newRow("ERROR code 1") << hex("00 05 00 01 00") << QByteArray()
                                  << "error from TFtp server received: file not found";
    QTest::newRow("ERROR code 9") << hex("00 05 00 09 00") << QByteArray()
                                  << "error from TFtp server received: unknown error code";
    QTest::newRow("write request, opcode 2") << hex("00 02 3d 30 31 00 6f 63 74 65 74 00")
                                             << QByteArray() << "unsupporter tftp packet type: 2";
    QTest::newRow("ACK is ignored") << hex("00 04 00 01") << QByteArray() << QString();
}

void tst_ModbusTFtp::serverHandlesDatagram()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, request);
    QFETCH(QString, error);

    ModbusTFtpServer server;
    QVERIFY(bindLocal(server));
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));

    QList<QByteArray> requests;
    QStringList peers;
    int countDuring = -1;
    connect(
        &server, &Transport::bytesReceived, this,
        [&](const ModbusBytes &bytes, const Target *) { requests << "bytes " + spaced(bytes); });
    connect(
        &server, &Transport::requestBytesReceived, this,
        [&](const ModbusBytes &bytes, const Target *target, ModbusBytes *answer) {
            requests << "request " + spaced(bytes);
            const auto *sender = qobject_cast<const ModbusIpTarget *>(target);
            QVERIFY(sender);
            QVERIFY(server.hasTarget(target));
            countDuring = server.targetsCount();
            peers << sender->addressStr() + ":" + QString::number(sender->port());
            *answer = hex(answerFrame);
        },
        Qt::DirectConnection);
    QSignalSpy sentSpy(&server, &Transport::bytesSent);

    // The case's datagram, then a good request: once the second is answered, the first is
    // known to have been handled.
    const QHostAddress local(QHostAddress::LocalHost);
    QCOMPARE(peer.writeDatagram(datagram, local, server.serverPort()), qint64(datagram.size()));
    QCOMPARE(peer.writeDatagram(hex(readRequest), local, server.serverPort()), qint64(26));

    QList<QByteArray> replies;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (peer.hasPendingDatagrams())
                replies << peer.receiveDatagram().data();
            return replies.size() == (request.isEmpty() ? 1 : 2);
        }(),
        2000);

    const QByteArray good(readFrame);
    QList<QByteArray> expectedRequests;
    if (!request.isEmpty())
        expectedRequests << "bytes " + request << "request " + request;
    expectedRequests << "bytes " + good << "request " + good;
    QCOMPARE(requests, expectedRequests);
    const QString self = "127.0.0.1:" + QString::number(peer.localPort());
    QCOMPARE(peers, QStringList(request.isEmpty() ? 1 : 2, self));
    QCOMPARE(replies, QList<QByteArray>(replies.size(), hex("00 03 00 01") + hex(answerFrame)));
    QCOMPARE(sentSpy.count(), replies.size());
    QCOMPARE(spaced(sentSpy.last().at(0).value<ModbusBytes>()), QByteArray(answerFrame));
    QCOMPARE(countDuring, 1);
    QCOMPARE(server.targetsCount(), 0);
    QCOMPARE(server.errorString(), error);
    QCOMPARE(server.errorCount(), quint64(error.isEmpty() ? 0 : 1));
}

void tst_ModbusTFtp::serverSendsOnlyToTheRequestsSender_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("foreignTarget");
    QTest::addColumn<QString>("error");

    QTest::newRow("closed") << false << false << "can't send bytes via disconnected transport";
    QTest::newRow("no request, no target")
        << true << false << "can't send bytes - no tftp request is being answered";
    QTest::newRow("no request, a target of our own")
        << true << true << "can't send bytes - no tftp request is being answered";
}

void tst_ModbusTFtp::serverSendsOnlyToTheRequestsSender()
{
    QFETCH(bool, bound);
    QFETCH(bool, foreignTarget);
    QFETCH(QString, error);

    ModbusTFtpServer server;
    if (bound)
        QVERIFY(bindLocal(server));
    ModbusIpTarget somewhere(QHostAddress::LocalHost, 9);
    QSignalSpy sentSpy(&server, &Transport::bytesSent);

    QString sendError;
    QVERIFY(!server.sendBytes(hex(answerFrame), foreignTarget ? &somewhere : nullptr, nullptr,
                              &sendError));
    QCOMPARE(sendError, error);
    QCOMPARE(sentSpy.count(), 0);
    QCOMPARE(server.errorCount(), quint64(0));
}

void tst_ModbusTFtp::serverWaitsForIncomingRequest()
{
    ModbusTFtpServer server;
    ModbusBytes bytes;
    QVERIFY(!server.waitForIncomingConnection(bytes));
    QCOMPARE(server.errorString(),
             QString("can't wait incoming connection in disconnected transport"));

    QVERIFY(bindLocal(server));
    QUdpSocket peer;
    peer.writeDatagram(hex(readRequest), QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForIncomingConnection(bytes));
    QCOMPARE(spaced(bytes), QByteArray(readFrame));
}

void tst_ModbusTFtp::serverAnswersEveryQueuedRequest()
{
    ModbusTFtpServer server;
    QVERIFY(bindLocal(server));
    int requests = 0;
    connect(
        &server, &Transport::requestBytesReceived, this,
        [&](const ModbusBytes &, const Target *, ModbusBytes *answer) {
            ++requests;
            *answer = hex(answerFrame);
        },
        Qt::DirectConnection);

    // Over loopback both datagrams are in the server's queue once the writes return.
    QUdpSocket peer;
    QVERIFY(peer.bind(QHostAddress::LocalHost, 0));
    for (int i = 0; i < 2; ++i)
        peer.writeDatagram(hex(readRequest), QHostAddress::LocalHost, server.serverPort());
    ModbusBytes bytes;
    QVERIFY(server.waitForIncomingConnection(bytes));
    QCOMPARE(spaced(bytes), QByteArray(readFrame));

    // Collected without running the event loop: the one notification must have served both.
    QList<QByteArray> replies;
    while (replies.size() < 2 && peer.waitForReadyRead(1000)) {
        while (peer.hasPendingDatagrams())
            replies << peer.receiveDatagram().data();
    }
    QCOMPARE(requests, 2);
    QCOMPARE(replies, QList<QByteArray>(2, hex("00 03 00 01") + hex(answerFrame)));
}

void tst_ModbusTFtp::serverAnswersAtOnceAfterAFlood()
{
    // The server with its slave on a thread of its own, and a timer there that shows whether
    // that thread's event loop still turns while the flood lasts.
    std::atomic<int> answered{0};
    std::atomic<int> ticks{0};
    SlaveThread slave([&answered](quint32, quint16 count, ModbusBytes &bytes) {
        bytes = ModbusBytes::fromRegsCount(count, 42);
        ++answered;
    });
    const quint16 port = slave.port();
    QVERIFY(port != 0);
    slave.run([&] {
        auto *ticker = new QTimer(&slave.server());
        connect(ticker, &QTimer::timeout, ticker, [&ticks] { ++ticks; });
        ticker->start(10);
        // A longer queue than the system's default, as a busy server would have: the flood
        // then keeps it filled while its senders wait for a core.
        if (auto *socket = slave.server().findChild<QUdpSocket *>())
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
    });
    const qint64 memoryBefore = memoryInUse();

    // Good requests from 64 ports on two threads for 5 s, at most 3 million datagrams, in
    // batches of 16 a system call, so that the flood outruns the server on a busy machine too.
    // The senders never read: the answers fill their buffers and the system drops the rest.
    constexpr int floodMs = 5000;
    constexpr int perThread = 1500000;
    constexpr int batch = 16;
    std::atomic<qint64> flooded{0};
    const auto flood = [&] {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QByteArray request = hex(readRequest);
        iovec data{request.data(), size_t(request.size())};
        mmsghdr messages[batch]{};
        for (mmsghdr &message : messages) {
            message.msg_hdr.msg_name = &to;
            message.msg_hdr.msg_namelen = sizeof to;
            message.msg_hdr.msg_iov = &data;
            message.msg_hdr.msg_iovlen = 1;
        }
        int senders[32];
        for (int &sender : senders)
            sender = ::socket(AF_INET, SOCK_DGRAM, 0);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0, sent = 0; sent < perThread && clock.elapsed() < floodMs; ++i) {
            const int n = ::sendmmsg(senders[i % 32], messages, batch, 0);
            sent += n > 0 ? n : batch;
            flooded += qMax(n, 0);
        }
        for (int sender : senders)
            ::close(sender);
    };
    const int ticksBefore = ticks;
    std::thread first(flood);
    std::thread second(flood);
    first.join();
    second.join();
    const int ticksDuring = ticks - ticksBefore;

    // Once the queue has drained, one request from a new port, sent again every 250 ms in
    // case the system dropped it on a full queue, as a client would.
    QTest::qSleep(200);
    QUdpSocket probe;
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    QElapsedTimer clock;
    clock.start();
    qint64 answeredMs = -1;
    while (answeredMs < 0 && clock.elapsed() < 30000) {
        probe.writeDatagram(hex(readRequest), QHostAddress::LocalHost, port);
        if (probe.waitForReadyRead(250))
            answeredMs = clock.elapsed();
    }
    const qint64 grownMB = (memoryInUse() - memoryBefore) >> 20;
    qInfo("flood of %lld datagrams, %d of them answered; the server's event loop turned %d "
          "times meanwhile; the request after it answered in %lld ms; memory grown by %lld MB",
          qint64(flooded), int(answered), ticksDuring, answeredMs, grownMB);

    QVERIFY2(ticksDuring >= 10, "the server's thread did not return to its event loop");
    QVERIFY2(answeredMs >= 0 && answeredMs < 1000, "no answer within 1 s after the flood");
    QCOMPARE(probe.receiveDatagram().data(), hex("00 03 00 01") + hex(answerFrame));
    QVERIFY2(grownMB < 16, "memory did not come back down");
}

void tst_ModbusTFtp::linkLifecycle()
{
    ModbusTFtpServer server;
    server.setAddress(QHostAddress("192.0.2.1")); // a documentation address, never ours
    server.setPort(0);
    QVERIFY(!server.connectTransport(false));
    QVERIFY2(server.errorString().startsWith("error binding udp socket 0: "),
             qPrintable(server.errorString()));

    QVERIFY(bindLocal(server));
    const quint16 port = server.serverPort();
    QVERIFY(port != 0);
    QVERIFY(server.disconnectTransport());
    QCOMPARE(server.serverPort(), quint16(0));
    // The port is free again: the next connect binds it anew.
    server.setPort(port);
    QVERIFY(server.connectTransport(false));
    QCOMPARE(server.serverPort(), port);

    ModbusTFtpClient client(ModbusIpTarget(QHostAddress::LocalHost, port));
    QVERIFY(client.connectTransport(false));
    QSignalSpy connectedSpy(&client, &Transport::connectedChanged);
    QVERIFY(client.disconnectTransport());
    QCOMPARE(connectedSpy.count(), 1);
    // An ordered disconnection is not taken for a lost link.
    QTest::qWait(client.autoReconnectInterval() * 2);
    QVERIFY(!client.connected());
    QString error;
    QVERIFY(!client.sendBytes(hex(readFrame), nullptr, &error));
    QCOMPARE(error, QString("can't send bytes via disconnected transport"));
    QVERIFY(client.connectTransport(false));
}

void tst_ModbusTFtp::descriptions()
{
    ModbusTFtpServer server;
    QCOMPARE(server.toString(true), QString("transport: Modbus TFtp server (modbus server); "
                                            "status: disconnected; address: 0.0.0.0; port: 69; "
                                            "timeouts:  (disconnect: 1000; read answer: 1000; "
                                            "write: 1000); "));
    QVERIFY(bindLocal(server));
    ModbusTFtpClient client(ModbusIpTarget(QHostAddress::LocalHost, server.serverPort()));
    QVERIFY(client.connectTransport(false));
    QCOMPARE(client.toString(true),
             QString("transport: Modbus TFtp client (modbus client); status: connected; "
                     "target: address: 127.0.0.1; port: %1; ; timeouts:  (connect: 1000; "
                     "disconnect: 1000; read answer: 1000; write: 1000); ")
                 .arg(server.serverPort()));
    QVERIFY(!client.toString(true).contains('\n'));
    QCOMPARE(client.toString(false).count('\n'), 4);
}

void tst_ModbusTFtp::modbuserReadsRegisters_data()
{
    QTest::addColumn<bool>("fromWorkerThread");

    QTest::newRow("from the client's thread") << false;
    QTest::newRow("from another thread") << true;
}

void tst_ModbusTFtp::modbuserReadsRegisters()
{
    QFETCH(bool, fromWorkerThread);

    // The slave side runs on a thread of its own: the master's exchange blocks this one.
    SlaveThread slave([](quint32 address, quint16 count, ModbusBytes &bytes) {
        for (quint16 i = 0; i < count; ++i)
            bytes.appendUInt16(quint16(address - 400001 + 0x100 + i));
    });
    const quint16 port = slave.port();
    QVERIFY(port != 0);

    Modbuser master;
    auto *client = new ModbusTFtpClient(ModbusIpTarget(QHostAddress::LocalHost, port));
    master.translator().addTransport(*client, true, true);
    QVERIFY(client->connectTransport(false));

    bool read = false;
    ModbusBytes bytes;
    if (fromWorkerThread) {
        // The client's thread keeps its event loop running, so the exchange can be run there.
        std::atomic<bool> done{false};
        std::thread caller([&] {
            read = master.readRegisters(400011, 3, bytes);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 5000);
        caller.join();
    } else {
        read = master.readRegisters(400011, 3, bytes);
    }

    QVERIFY2(read, qPrintable(master.errorString()));
    QCOMPARE(spaced(bytes), QByteArray("01 0a 01 0b 01 0c"));
}

QTEST_GUILESS_MAIN(tst_ModbusTFtp)
#include "tst_modbustftp.moc"
