/*
 * Exercises the Modbus TCP client and server transports over loopback connections, frame by frame.
 * SlaveBench puts a Modbuser slave with a register map on a ModbusTcpServer, and MasterBench puts
 * a Modbuser master on a ModbusTcpClient. Hand-played peers stand in on the other side of the link
 * to split, delay, corrupt, pipeline or withhold frames: ScriptedPeer and MisbehavingPeer on Qt
 * sockets, RawPeer on a bare blocking socket from threads of its own. Expected frames are built
 * with readRequest, readReply and readBlockRequest and compared as spaced hex. Master calls that
 * wait for an answer go through offThread, while the server and its handlers live on the test's
 * thread. Tests that run the process out of descriptors make their sockets first and only then
 * lower the limit with DescriptorLimit, which puts the old limit back when it goes out of scope.
 */
#include "localtcp.h"
#include "modbuser.h"
#include "modbuspacketreg.h"
#include "modbustcpclient.h"
#include "modbustcpserver.h"
#include "modbustranslator.h"
#include "qtcpsocketinvokable.h"
#include "tcpdescriptorlistener.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Hex text to bytes, e.g. "0102" gives the two bytes 0x01 0x02.
ModbusBytes hex(const QByteArray &text)
{
    return ModbusBytes::fromHex(text);
}

// Lowercase hex pairs joined by single spaces, e.g. the bytes 0x00 0x2a give "00 2a". Comparing
// frames this way makes a failing compare print readable frames.
QByteArray spaced(const QByteArray &bytes)
{
    return bytes.toHex(' ');
}

// A Modbuser slave on a ModbusTcpServer that listens on a port the system chose. It serves a
// map of holding registers; function 4 reaches it in the holding range as well.
struct SlaveBench
{
    SlaveBench()
    {
        server = new ModbusTcpServer(0);
        slave.translator().addTransport(*server, true, true);
        // Direct connections, here and below: the handler fills `bytes`, `options` and `handled`
        // through references, so it must run inside the emitting call, before the slave reads them
        // back.
        QObject::connect(
            &slave, &Modbuser::onReadRegisters, &slave,
            [this](quint32 address, quint16 count, ModbusBytes &bytes,
                   ModbusTranslateOptions &options, bool &handled) {
                // The hook runs before anything else, so a test can act in the middle of a
                // request, e.g. send a second one or drop the peer.
                if (onRequest)
                    onRequest();
                // Counted for reads and writes alike, including reads that end in an exception or
                // get no answer.
                ++handlerCalls;
                // An exception for the first address takes precedence over the map: the answer
                // carries the code instead of values.
                if (exceptions.contains(address)) {
                    options.setAnswerExceptionCode(exceptions.value(address));
                    handled = true;
                    return;
                }
                // Left unhandled: no answer goes back.
                if (unanswered.contains(address))
                    return;
                // Registers missing from the map read as 0 (QMap::value). E.g. address 400001 with
                // count 2 appends the values at 400001 and 400002.
                for (quint32 a = address; a < address + count; ++a)
                    bytes.appendReg(registers.value(a));
                handled = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            &slave, &Modbuser::onWriteRegisters, &slave,
            [this](quint32 address, const ModbusBytes &bytes, ModbusTranslateOptions &,
                   bool &handled) {
                // Each incoming register i is stored at address + i, e.g. three registers at
                // 400011 fill 400011 to 400013.
                ++handlerCalls;
                for (int i = 0; i < bytes.regsCount(); ++i)
                    registers[address + quint32(i)] = bytes.getReg(i);
                handled = true;
            },
            Qt::DirectConnection);
        // Every raw frame the server receives, before translation; the tests read the function
        // code from byte 7 of these.
        QObject::connect(server, &Transport::bytesReceived, server,
                         [this](const ModbusBytes &bytes, const Target *) { requests << bytes; });
        // The server is connected only after the handlers are in place.
        server->connectTransport(false);
    }

    // With 0 asked for, this is the port the system chose.
    quint16 port() const { return server->serverPort(); }

    // Connects `peer` to the server; everything that comes back is added to `received`.
    void connectPeer(QTcpSocket &peer, QByteArray &received) const
    {
        // `peer` and `received` belong to the caller and must outlive the connection; the lambda's
        // context is `peer`, so the connection ends with the socket.
        peer.connectToHost(QHostAddress::LocalHost, port());
        QObject::connect(&peer, &QIODevice::readyRead, &peer,
                         [&peer, &received] { received += peer.readAll(); });
    }

    // The bytes the map holds for `count` registers from `address`, two big-endian bytes each, 0
    // where nothing is stored.
    ModbusBytes registerBytes(quint32 address, int count) const
    {
        ModbusBytes bytes;
        for (int i = 0; i < count; ++i)
            bytes.appendReg(registers.value(address + quint32(i)));
        return bytes;
    }

    Modbuser slave;
    ModbusTcpServer *server; // owned by the slave's registry
    // Keyed by Modbus address: a read of holding register offset 0 reaches 400001, offset 10
    // reaches 400011.
    QMap<quint32, quint16> registers;
    // In arrival order, as filled from bytesReceived.
    QList<ModbusBytes> requests;
    // Empty unless a test sets it; run at the start of every read.
    std::function<void()> onRequest;
    int handlerCalls = 0;
    // Addresses whose reads are answered with the given exception code.
    QMap<quint32, DorrikBus::ExceptionCode> exceptions;
    // Addresses whose reads get no answer, so the master runs into its read time-out.
    QSet<quint32> unanswered;
};

// A Modbuser master on a ModbusTcpClient. The client is declared first, so it outlives the
// master that uses it.
struct MasterBench
{
    // The client points at a loopback port; the master sends through it.
    explicit MasterBench(quint16 port) : client(QHostAddress::LocalHost, port)
    {
        master.setClientTransport(&client);
    }

    ModbusTcpClient client;
    Modbuser master;
};

// A Modbus TCP server played by hand: it accepts connections and answers each request with a
// scripted list of segments, one every `gapMs`.
class ScriptedPeer : public QObject
{
public:
    ScriptedPeer()
    {
        // Port 0: the system picks a free port, read back through port().
        listener.listen(QHostAddress::LocalHost, 0);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection, since one newConnection may stand for several.
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                sockets << socket;
                // Each readyRead counts as one request, whatever it holds: two requests read
                // together make a single entry, and every read replays the whole script.
                connect(socket, &QIODevice::readyRead, this, [this, socket] {
                    requests << socket->readAll();
                    for (int i = 0; i < segments.size(); ++i) {
                        const QByteArray segment = segments.at(i);
                        // Segment i goes out i * gapMs after the request, e.g. three segments with
                        // gapMs 60 at 0, 60 and 120 ms. The segment is captured by value; with the
                        // socket as context, writes still pending are dropped if the socket is
                        // deleted.
                        QTimer::singleShot(i * gapMs, socket, [socket, segment] {
                            socket->write(segment);
                            socket->flush();
                        });
                    }
                });
            }
        });
    }

    quint16 port() const { return listener.serverPort(); }

    QTcpServer listener;
    QList<QTcpSocket *> sockets;
    // Raw bytes, written in order after each request.
    QList<QByteArray> segments;
    int gapMs = 0;
    // What each readyRead brought, one entry per read.
    QList<QByteArray> requests;
};

// A read of one holding register at `offset` from unit `unit`, with transaction identifier `tid`.
QByteArray readRequest(quint16 tid, quint16 offset, quint8 unit = 1)
{
    ModbusBytes frame;
    frame.appendUInt16(tid).appendUInt16(0).appendUInt16(6).append(unit).append(quint8(3));
    frame.appendUInt16(offset).appendUInt16(1);
    return frame;
}

// 11 bytes: the length 5 covers unit, function, a byte count of 2 and the value. E.g. readReply(7,
// 0x2a) is "00 07 00 00 00 05 01 03 02 00 2a", which is why peers receive 11 bytes per answer.
QByteArray readReply(quint16 tid, quint16 value, quint8 unit = 1)
{
    ModbusBytes frame;
    frame.appendUInt16(tid).appendUInt16(0).appendUInt16(5).append(unit).append(quint8(3));
    frame.append(quint8(2)).appendUInt16(value);
    return frame;
}

// A Modbus TCP server played by hand that answers reads of one holding register with 0x1100 +
// the register's offset, one request after the other in the order they came, and misbehaves
// as its mode says. It records the transaction identifier of every request.
class MisbehavingPeer : public QObject
{
public:
    // LateFirstAnswer holds the first answer for lateMs; WrongTransaction answers with the
    // identifier plus 0x100; WrongFunction answers with function 4; WrongUnit answers from unit 2;
    // StrayAnswerFirst writes an answer with identifier 0x7777 as soon as a connection is
    // accepted; ZeroLengthFirstAnswer sends a bare header with length 0 as its first answer.
    enum Mode {
        Normal,
        LateFirstAnswer,
        WrongTransaction,
        WrongFunction,
        WrongUnit,
        StrayAnswerFirst,
        ZeroLengthFirstAnswer
    };

    explicit MisbehavingPeer(Mode mode, int lateMs = 0) : m_mode(mode), m_lateMs(lateMs)
    {
        listener.listen(QHostAddress::LocalHost, 0);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                // Counts accepted connections across the peer's life, so a reconnecting client
                // shows as 2.
                ++connections;
                // Written before any request exists, so it can match none.
                if (m_mode == StrayAnswerFirst)
                    socket->write(reply(0x7777, 0xdead));
                connect(socket, &QIODevice::readyRead, this, [this, socket] { onRequest(socket); });
            }
        });
    }

    quint16 port() const { return listener.serverPort(); }

    QTcpServer listener;
    // Identifiers of all requests, in arrival order across all connections, never cleared.
    QList<int> transactions;
    int connections = 0;

private:
    // The same frame as readReply, with the unit and function free to choose.
    static QByteArray reply(quint16 tid, quint16 value, quint8 unit = 1, quint8 function = 3)
    {
        ModbusBytes frame;
        frame.appendUInt16(tid).appendUInt16(0).appendUInt16(5).append(unit).append(function);
        frame.append(quint8(2)).appendUInt16(value);
        return frame;
    }

    void onRequest(QTcpSocket *socket)
    {
        // Bytes pile up across reads; a request split over two reads waits here for its rest.
        // Every request is taken as 12 bytes, as readRequest makes them.
        m_pending += socket->readAll();
        // Handles every whole request in the buffer, so pipelined requests are answered one after
        // the other.
        while (m_pending.size() >= 12) {
            // Read straight from the buffer: through a copy gcc 12 at -O2 takes the empty array
            // for a possible source and warns of a read past its end.
            const uchar *frame = reinterpret_cast<const uchar *>(m_pending.constData());
            // The transaction identifier from bytes 0 and 1, big-endian.
            const quint16 tid = qFromBigEndian<quint16>(frame);
            // The offset sits in bytes 8 and 9; e.g. offset 1 gives the value 0x1101.
            const quint16 value = quint16(0x1100 + qFromBigEndian<quint16>(frame + 8));
            m_pending.remove(0, 12);
            // Taken before the identifier is recorded, so only the first request of the peer's
            // whole life counts as first, even after a reconnection.
            const bool first = transactions.isEmpty();
            transactions << tid;
            QByteArray answer;
            switch (m_mode) {
            case WrongTransaction:
                answer = reply(quint16(tid + 0x100), value);
                break;
            case WrongFunction:
                answer = reply(tid, value, 1, 4);
                break;
            case WrongUnit:
                answer = reply(tid, value, 2);
                break;
            case ZeroLengthFirstAnswer:
                // A 6-byte header, transaction 1, protocol 0, length 0, with nothing after it;
                // later requests get normal answers.
                answer = first ? QByteArray::fromHex("000100000000") : reply(tid, value);
                break;
            default:
                answer = reply(tid, value);
                break;
            }
            // Every answer is queued first; flush decides when the queue goes out.
            m_queue << answer;
            // The hold is set before the flush below, which therefore sends nothing. After lateMs
            // the timer lifts the hold and sends everything queued by then, the first answer in
            // front. E.g. with lateMs 600 and a client waiting 400 ms, the first answer arrives
            // after the client gave up on it.
            if (first && m_mode == LateFirstAnswer) {
                m_holding = true;
                QTimer::singleShot(m_lateMs, socket, [this, socket] {
                    m_holding = false;
                    flush(socket);
                });
            }
            flush(socket);
        }
    }

    // Answers go out in the order of their requests: a held first answer holds the rest.
    void flush(QTcpSocket *socket)
    {
        // While held, answers only queue, which keeps them in request order.
        if (m_holding)
            return;
        // The queue empties in one go, in request order.
        for (const QByteArray &answer : std::as_const(m_queue))
            socket->write(answer);
        m_queue.clear();
        socket->flush();
    }

    // Fixed at construction.
    Mode m_mode;
    int m_lateMs;
    // True only from the first request in LateFirstAnswer mode until its timer fires.
    bool m_holding = false;
    // Request bytes not yet cut into 12-byte frames.
    QByteArray m_pending;
    // Answers made but not yet written.
    QList<QByteArray> m_queue;
};

// A read of `count` holding registers from `offset`, with transaction identifier `tid`.
QByteArray readBlockRequest(quint16 tid, quint16 offset, quint16 count)
{
    ModbusBytes frame;
    frame.appendUInt16(tid).appendUInt16(0).appendUInt16(6).append(quint8(1)).append(quint8(3));
    frame.appendUInt16(offset).appendUInt16(count);
    return frame;
}

// A peer on a bare blocking socket, for the ways a real network's peers misbehave: reading
// late, never reading, sending without end. Used from threads of its own while the test's
// thread runs the server.
class RawPeer
{
public:
    // A socket made now, connected later: made before a descriptor limit, used under it.
    RawPeer() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    // Closes the socket if still open; close() leaves -1 behind, so nothing is closed twice.
    ~RawPeer() { close(); }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    // A small receive buffer makes the server's answers back up after a few frames.
    void setReceiveBuffer(int bytes)
    {
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }
    void setReceiveTimeout(int ms)
    {
        // E.g. 5000 ms gives {5, 0}, 1500 ms gives {1, 500000}. When it passes, recv fails and
        // receive() returns what it has.
        timeval limit{ms / 1000, (ms % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    bool connectTo(quint16 port)
    {
        // Loopback on IPv4 in network byte order.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Blocking connect; true on success.
        return ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    // Repeats until every byte went out, resuming after partial sends. MSG_NOSIGNAL turns a closed
    // connection into a failed send instead of a SIGPIPE.
    bool sendAll(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count =
                ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            // An interrupted call is tried again; any other failure, or a send of nothing, ends
            // with false.
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            sent += count;
        }
        return true;
    }
    // Sends what the system takes now without waiting: the count, 0 when it takes nothing,
    // -1 when the connection failed.
    qsizetype sendSome(const char *bytes, qsizetype size)
    {
        // MSG_DONTWAIT returns at once when the send buffer is full.
        const ssize_t count = ::send(m_fd, bytes, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count >= 0)
            return count;
        // A full buffer or an interruption counts as 0 taken, so the caller can retry later.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }
    // Reads until `size` bytes have come, the peer closed or the receive time-out passed.
    QByteArray receive(qsizetype size)
    {
        // Never asks for more than is still wanted, so bytes past `size` stay in the socket for
        // the next call.
        QByteArray bytes;
        char chunk[4096];
        while (bytes.size() < size) {
            const ssize_t count =
                ::recv(m_fd, chunk, size_t(qMin<qsizetype>(sizeof(chunk), size - bytes.size())), 0);
            if (count < 0 && errno == EINTR)
                continue;
            // 0 is the peer's close, a failure after the receive time-out passed; both end the
            // read early with what came so far.
            if (count <= 0)
                break;
            bytes.append(chunk, count);
        }
        return bytes;
    }
    // Safe to call again; the descriptor is marked closed.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    // -1 once closed.
    int m_fd;
};

// Lowers this process's descriptor limit so that `free` more descriptors can be opened, and
// puts the old limit back at the end of the scope.
class DescriptorLimit
{
public:
    // The current soft and hard limits are kept to be put back in the destructor.
    explicit DescriptorLimit(int free)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        QSet<int> open;
        // The descriptors open right now, read from /proc/self/fd, a Linux listing.
        const QStringList entries = QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            open.insert(entry.toInt());
        // A new descriptor takes the lowest free number, which must lie below the limit.
        rlim_t limit = 0;
        // Counts upwards until `free` unused numbers lie below the limit. E.g. with 0, 1, 2, 3 and
        // 5 open and free 2, the free numbers 4 and 6 are counted and the limit ends at 7.
        for (int left = free; left > 0; ++limit)
            if (!open.contains(int(limit)))
                --left;
        // Only the soft limit drops; the hard limit stays, so the old one can be put back.
        rlimit lowered{limit, m_old.rlim_max};
        // Tests check isSet before relying on the limit.
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    // Put back whether or not lowering worked.
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Keeps the most answer bytes the server held back for one peer, looked at every 5 ms.
struct OutputWatch
{
    // The timer lives on the creating thread, so samples are taken only while its event loop runs,
    // e.g. inside QTRY waits.
    OutputWatch(ModbusTcpServer &server, const Target *target)
    {
        QObject::connect(&sample, &QTimer::timeout, &sample, [this, &server, target] {
            // Keeps the highest count seen, not the current one.
            most = qMax(most, server.bytesToWrite(target));
        });
        sample.start(5);
    }

    // Fires every 5 ms from construction on.
    QTimer sample;
    // 0 until a sample sees bytes held back.
    qint64 most = 0;
};

using MasterCall = std::function<bool(Modbuser &)>;

// What a peer sends, piece by piece, each piece followed by a pause.
struct SendStep
{
    // Written in one write.
    QByteArray bytes;
    // The wait after the write, in ms.
    int pauseMs = 0;
};
using SendScript = QList<SendStep>;

} // namespace

// Registered so these types can serve as QFETCH columns.
Q_DECLARE_METATYPE(MasterCall)
Q_DECLARE_METATYPE(SendScript)
Q_DECLARE_METATYPE(MisbehavingPeer::Mode)

class tst_ModbusTcp : public QObject
{
    Q_OBJECT

private slots:
    void newLinksDescribeThemselves();
    void setAddressStrIgnoresText_data();
    void setAddressStrIgnoresText();
    void socketCallsFromAnotherThread();
    void connectToClosedPortRetriesQuietly();
    void translatorRoadOnTheWire();
    void typedReadsAndWrites_data();
    void typedReadsAndWrites();
    void clientReadsOneWholeFrame_data();
    void clientReadsOneWholeFrame();
    void clientDropsStaleBytes();
    void serverCutsFramesByLength_data();
    void serverCutsFramesByLength();
    void answersInOrderWhileAHandlerWaits();
    void clientWakesWhenThePeerCloses();
    void slowReaderGetsWholeFramesInOrder_data();
    void slowReaderGetsWholeFramesInOrder();
    void unfinishedRequestClosesThePeer_data();
    void unfinishedRequestClosesThePeer();
    void halfSentRequestsKeepNoNewPeerOut();
    void peerThatNeverReadsHoldsUpNobody();
    void listenerOutlivesRunningOutOfDescriptors();
    void clientFailsAtOnceAfterALossWhileItsOwnerIsBusy();
    void twoPeersGetTwoTargets();
    void refusedPeerAddsNothing();
    void clientReconnectsAfterServerCloses();
    void peerLeavesDuringAnswer_data();
    void peerLeavesDuringAnswer();
    void clientMatchesAnswersToRequests_data();
    void clientMatchesAnswersToRequests();
    void serverClosesOnInvalidLength_data();
    void serverClosesOnInvalidLength();
    void workerReadsEachCallsError();
    void serverTargetsAddedAndRemoved();
};

void tst_ModbusTcp::newLinksDescribeThemselves()
{
    ModbusTcpClient client;
    QCOMPARE(client.targetsCount(), 1);
    QCOMPARE(client.addressStr(), QString("127.0.0.1"));
    QCOMPARE(client.port(), 502);
    QCOMPARE(client.clientTarget(), client.target());
    // The one-line form separates fields with "; "; the multi-line server form below uses line
    // breaks.
    QCOMPARE(client.toString(true),
             QString("transport: Modbus TCP client (modbus client); status: disconnected; "
                     "target: address: 127.0.0.1; port: 502; transaction ID: 0; ; "
                     "timeouts:  (connect: 1000; disconnect: 1000; read answer: 1000; "
                     "write: 1000); "));

    // A default server has no targets until peers connect, so its default target is null.
    ModbusTcpServer server;
    QCOMPARE(server.targetsCount(), 0);
    QCOMPARE(server.defaultTarget(), nullptr);
    QCOMPARE(server.toString(false),
             QString("transport: Modbus TCP server (modbus server)\nstatus: disconnected\n"
                     "address: 0.0.0.0; port: 502\n"
                     "timeouts:  (disconnect: 1000; read answer: 1000; write: 1000)\n"
                     "targets [0]:\n"));
}

void tst_ModbusTcp::setAddressStrIgnoresText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("notified");

    // A host name is not taken as an address: the address stays and nothing is signalled.
    QTest::newRow("not an address") << "plc.local"
                                    << "127.0.0.1" << 0;
    // Setting the address it already has is not signalled either.
    QTest::newRow("the same address") << "127.0.0.1"
                                      << "127.0.0.1" << 0;
    // Only a real change of address emits addressChanged, once.
    QTest::newRow("a new address") << "10.0.0.5"
                                   << "10.0.0.5" << 1;
}

void tst_ModbusTcp::setAddressStrIgnoresText()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(int, notified);

    ModbusTcpClient client;
    QSignalSpy changed(&client, &ModbusTcpClient::addressChanged);
    client.setAddressStr(text);
    QCOMPARE(client.addressStr(), address);
    QCOMPARE(changed.count(), notified);
}

void tst_ModbusTcp::socketCallsFromAnotherThread()
{
    // An echo server: every byte a peer sends comes back to it.
    QTcpServer echo;
    QVERIFY(echo.listen(QHostAddress::LocalHost, 0));
    connect(&echo, &QTcpServer::newConnection, this, [&echo] {
        QTcpSocket *peer = echo.nextPendingConnection();
        connect(peer, &QIODevice::readyRead, peer, [peer] { peer->write(peer->readAll()); });
    });
    QThread socketThread;
    socketThread.start();
    // Moved to its own thread; from here on its calls come from the test's thread.
    auto *socket = new QTcpSocketInvokable;
    socket->moveToThread(&socketThread);

    // Connects through offThread and waits up to 1 s.
    const bool connected = offThread([&] {
        socket->connectToHost(QHostAddress::LocalHost, echo.serverPort(), QIODevice::ReadWrite);
        return socket->waitForConnected(1000);
    });
    QVERIFY(connected);
    QCOMPARE(socket->peerPort(), echo.serverPort());
    QCOMPARE(socket->peerAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(socket->localPort() != 0);
    QCOMPARE(socket->localAddress(), QHostAddress(QHostAddress::LocalHost));

    // A read request with transaction 0: unit 1, function 3, offset 0, one register.
    const ModbusBytes frame = hex("000000000006010300000001");
    // Written and waited for, 1000 ms for each of its two time-outs.
    QVERIFY(offThread([&] { return socket->writeAndWait(frame, 1000, 1000); }));
    // The echo brings back the same 12 bytes.
    QTRY_COMPARE(socket->bytesAvailable(), qint64(frame.size()));
    QCOMPARE(socket->readAll(), frame);

    // The warning must be announced before the call that prints it; the plain write refuses with
    // -1.
    QTest::ignoreMessage(QtWarningMsg, "this function is not supported in QTcpSocketInvokable");
    QCOMPARE(socket->write(frame), qint64(-1));

    // With its thread stopped nothing can be delivered: the calls give up instead of waiting.
    socketThread.quit();
    socketThread.wait();
    QVERIFY(!socket->waitForReadyRead(10));
    QCOMPARE(socket->bytesAvailable(), qint64(0));
    QVERIFY(socket->readAll().isEmpty());
    // Freed in its own thread, as it finishes.
    socketThread.start();
    socket->deleteLater();
    socketThread.quit();
    socketThread.wait();
}

void tst_ModbusTcp::connectToClosedPortRetriesQuietly()
{
    // A port with no listener on it, so the connect is refused.
    const quint16 port = freePort();
    ModbusTcpClient client(QHostAddress::LocalHost, port);
    QSignalSpy errors(&client, &ErrObject::error);
    QSignalSpy connectedChanged(&client, &Transport::connectedChanged);

    QElapsedTimer elapsed;
    elapsed.start();
    // The refusal comes back at once, not after the 1000 ms connect time-out, and is reported
    // once.
    QVERIFY(!client.connectTransport(true));
    QVERIFY(elapsed.elapsed() < 1000);
    QCOMPARE(client.errorString(), QString("can't connect to: 127.0.0.1, Connection refused"));
    QCOMPARE(errors.count(), 1);

    // Several attempts fail unreported; the one after the port opens succeeds within a period.
    QTest::qWait(700);
    // The retries in the 700 ms before the port opens add no error.
    QCOMPARE(errors.count(), 1);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost, port));
    elapsed.restart();
    // The client connects by itself, only after the listener opens.
    QTRY_VERIFY_WITH_TIMEOUT(client.connected(), 1000);
    // Within a few periods of 200 ms, with room for a loaded machine.
    QVERIFY2(elapsed.elapsed() < 700, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(errors.count(), 1);
    // A single change, from disconnected to connected.
    QCOMPARE(connectedChanged.count(), 1);
}

void tst_ModbusTcp::translatorRoadOnTheWire()
{
    // Two registers for the two-register read below.
    SlaveBench bench;
    bench.registers[400001] = 0x000a;
    bench.registers[400002] = 0x0102;
    ModbusTcpClient client(QHostAddress::LocalHost, bench.port());
    ModbusTranslator master;
    // A bare translator, not a Modbuser, sends the packet.
    master.addTransport(client, true, false);
    QVERIFY(client.connectTransport(false));
    QByteArray wireAnswer;
    connect(&client, &Transport::bytesReceived, this,
            [&](const ModbusBytes &bytes, const Target *) { wireAnswer = bytes; });
    QSignalSpy sent(&client, &Transport::bytesSent);

    // Unit 1, function 3, from offset 0, two registers, i.e. 400001 and 400002.
    ModbusPacketReg request;
    request.setAddress(1);
    request.setFunctionCode(DorrikBus::ReadHoldingRegisters);
    request.setRequestAddress(0);
    request.setRequestRegistersCount(2);
    std::unique_ptr<ModbusPacket> answer(
        offThread([&] { return master.sendAndReceive(request, client.target()); }));

    QVERIFY2(answer, qPrintable(master.errorString()));
    // The values 0x000a and 0x0102, big-endian.
    QCOMPARE(spaced(static_cast<ModbusPacketReg &>(*answer).regBytes()), QByteArray("00 0a 01 02"));
    QCOMPARE(bench.requests.size(), 1);
    // The client gave the request transaction identifier 1 and length 6.
    QCOMPARE(spaced(bench.requests.at(0)), QByteArray("00 01 00 00 00 06 01 03 00 00 00 02"));
    // Length 7: unit, function, a byte count of 4 and four bytes.
    QCOMPARE(spaced(wireAnswer), QByteArray("00 01 00 00 00 07 01 03 04 00 0a 01 02"));
    // bytesSent reaches the client's own thread, whichever thread sent.
    QTRY_COMPARE(sent.count(), 1);
    QCOMPARE(spaced(sent.at(0).at(0).value<ModbusBytes>()), spaced(bench.requests.at(0)));
}

void tst_ModbusTcp::typedReadsAndWrites_data()
{
    // Columns: the write, the function code it must use, the bytes expected in the slave's
    // registers, the read back and the function code it must use.
    QTest::addColumn<MasterCall>("write");
    QTest::addColumn<int>("writeFunction");
    QTest::addColumn<QByteArray>("registers");
    QTest::addColumn<MasterCall>("readBack");
    QTest::addColumn<int>("readFunction");

    // The address that every row writes to and reads from.
    const quint32 at = 400011;
    // A single 16-bit value goes with function 6; wider values and several registers go with
    // function 16.
    QTest::newRow("uint16") << MasterCall([at](Modbuser &m) { return m.writeUInt16(at, 0xbeef); })
                            << 6 << QByteArray("be ef") << MasterCall([at](Modbuser &m) {
                                   quint16 v = 0;
                                   return m.readUInt16(at, v) && v == 0xbeef;
                               })
                            << 3;
    QTest::newRow("int16") << MasterCall([at](Modbuser &m) { return m.writeInt16(at, -2); }) << 6
                           << QByteArray("ff fe") << MasterCall([at](Modbuser &m) {
                                  qint16 v = 0;
                                  return m.readInt16(at, v) && v == -2;
                              })
                           << 3;
    // An 8-bit value takes a whole register, in its low byte.
    QTest::newRow("uint8") << MasterCall([at](Modbuser &m) { return m.writeUInt8(at, 0x7f); }) << 6
                           << QByteArray("00 7f") << MasterCall([at](Modbuser &m) {
                                  quint16 v = 0;
                                  return m.readRegister(at, v) && v == 0x7f;
                              })
                           << 3;
    QTest::newRow("int8") << MasterCall([at](Modbuser &m) { return m.writeInt8(at, -1); }) << 6
                          << QByteArray("00 ff") << MasterCall([at](Modbuser &m) {
                                 ModbusBytes v;
                                 return m.readRegister(at, v) && v == hex("00ff");
                             })
                          << 3;
    QTest::newRow("uint32") << MasterCall([at](Modbuser &m) { return m.writeUInt(at, 0x12345678); })
                            << 16 << QByteArray("12 34 56 78") << MasterCall([at](Modbuser &m) {
                                   quint32 v = 0;
                                   return m.readUInt32(at, v) && v == 0x12345678;
                               })
                            << 3;
    QTest::newRow("int32") << MasterCall([at](Modbuser &m) { return m.writeInt(at, -2); }) << 16
                           << QByteArray("ff ff ff fe") << MasterCall([at](Modbuser &m) {
                                  qint32 v = 0;
                                  return m.readInt32(at, v) && v == -2;
                              })
                           << 3;
    QTest::newRow("float") << MasterCall([at](Modbuser &m) { return m.writeFloat(at, 1.5f); }) << 16
                           << QByteArray("3f c0 00 00") << MasterCall([at](Modbuser &m) {
                                  float v = 0;
                                  return m.readFloat(at, v) && v == 1.5f;
                              })
                           << 3;
    QTest::newRow("uint64") << MasterCall([at](Modbuser &m) {
        return m.writeUInt64(at, Q_UINT64_C(0x0102030405060708));
    }) << 16 << QByteArray("01 02 03 04 05 06 07 08")
                            << MasterCall([at](Modbuser &m) {
                                   quint64 v = 0;
                                   return m.readUInt64(at, v) &&
                                          v == Q_UINT64_C(0x0102030405060708);
                               })
                            << 3;
    QTest::newRow("int64") << MasterCall([at](Modbuser &m) { return m.writeInt64(at, -1); }) << 16
                           << QByteArray("ff ff ff ff ff ff ff ff")
                           << MasterCall([at](Modbuser &m) {
                                  qint64 v = 0;
                                  return m.readInt64(at, v) && v == -1;
                              })
                           << 3;
    QTest::newRow("double") << MasterCall([at](Modbuser &m) { return m.writeDouble(at, 1.0); })
                            << 16 << QByteArray("3f f0 00 00 00 00 00 00")
                            << MasterCall([at](Modbuser &m) {
                                   double v = 0;
                                   return m.readDouble(at, v) && v == 1.0;
                               })
                            << 3;
    QTest::newRow("double struct")
        << MasterCall([at](Modbuser &m) { return m.writeDoubleStruct(at, 12.5); }) << 16
        << spaced(ModbusBytes::fromDoubleStruct(12.5)) << MasterCall([at](Modbuser &m) {
               double v = 0;
               return m.readDoubleStruct(at, v) && v == 12.5;
           })
        << 3;
    // One character per register, in the low byte.
    QTest::newRow("ansi string, a character per register") << MasterCall([at](Modbuser &m) {
        return m.writeStringAnsi(at, "AB", true);
    }) << 16 << QByteArray("00 41 00 42") << MasterCall([at](Modbuser &m) {
        QString v;
        return m.readString(at, 2, v) && v == "AB";
    }) << 3;
    QTest::newRow("utf8 string") << MasterCall([at](Modbuser &m) {
        return m.writeStringUtf8(at, QString::fromUtf8("Ок"));
    }) << 16 << spaced(ModbusBytes::fromStringUtf8(QString::fromUtf8("Ок")))
                                 << MasterCall([at](Modbuser &m) {
                                        ModbusBytes v;
                                        return m.readRegisters(at, 2, v) &&
                                               v == ModbusBytes::fromStringUtf8(
                                                        QString::fromUtf8("Ок"));
                                    })
                                 << 3;
    QTest::newRow("registers as a list")
        << MasterCall([at](Modbuser &m) { return m.writeRegisters(at, hex("000100020003")); }) << 16
        << QByteArray("00 01 00 02 00 03") << MasterCall([at](Modbuser &m) {
               ModbusBytesArray v;
               return m.readRegisters(at, 3, v) && v.size() == 3 && v.at(2) == hex("0003");
           })
        << 3;
    // Offset 10 reaches 400011, where the write put the value.
    QTest::newRow("holding register by offset") << MasterCall([at](Modbuser &m) {
        return m.writeRegister(at, 0x0a0b);
    }) << 6 << QByteArray("0a 0b") << MasterCall([](Modbuser &m) {
        quint16 v = 0;
        return m.readHoldingRegister(10, v) && v == 0x0a0b;
    }) << 3;
    // Function 4 on offset 10 reaches the same register in the slave's holding range.
    QTest::newRow("input register by offset") << MasterCall([at](Modbuser &m) {
        return m.writeRegister(at, 0x0c0d);
    }) << 6 << QByteArray("0c 0d") << MasterCall([](Modbuser &m) {
        quint16 v = 0;
        return m.readInputRegister(10, v) && v == 0x0c0d;
    }) << 4;
}

void tst_ModbusTcp::typedReadsAndWrites()
{
    QFETCH(MasterCall, write);
    QFETCH(int, writeFunction);
    QFETCH(QByteArray, registers);
    QFETCH(MasterCall, readBack);
    QFETCH(int, readFunction);

    SlaveBench bench;
    MasterBench master(bench.port());
    QVERIFY(master.client.connectTransport(false));

    QVERIFY2(offThread([&] { return write(master.master); }),
             qPrintable(master.master.errorString()));
    // Bytes from the spaced text, two per register: "be ef" has one space, so 2 bytes and 1
    // register; "12 34 56 78" gives 4 bytes and 2 registers.
    const int count = int(registers.count(' ') + 1) / 2;
    QCOMPARE(spaced(bench.registerBytes(400011, count)), registers);
    QVERIFY2(offThread([&] { return readBack(master.master); }),
             qPrintable(master.master.errorString()));

    // Exactly one frame for the write and one for the read.
    QCOMPARE(bench.requests.size(), 2);
    // Byte 7 of the frame is the function code: six header bytes, then the unit.
    QCOMPARE(int(bench.requests.at(0).toUInt8(7)), writeFunction);
    QCOMPARE(int(bench.requests.at(1).toUInt8(7)), readFunction);
    // None of the calls left the slave with an error.
    QCOMPARE(bench.slave.errorCount(), quint64(0));
}

void tst_ModbusTcp::clientReadsOneWholeFrame_data()
{
    // Columns: the scripted answer pieces, whether the call asks for the answer, the call's
    // result, the bytes it returns and its error text.
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<bool>("wantAnswer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("error");

    // The client gives its first request transaction identifier 1.
    const QByteArray reply = "00 01 00 00 00 05 01 03 02 00 2a";
    QTest::newRow("one segment") << QList<QByteArray>{reply} << true << true << reply << QString();
    QTest::newRow("split inside the header")
        << QList<QByteArray>{"00 01 00 00", "00 05 01 03 02 00 2a"} << true << true << reply
        << QString();
    QTest::newRow("split inside the PDU")
        << QList<QByteArray>{"00 01 00 00 00 05 01 03", "02", "00 2a"} << true << true << reply
        << QString();
    // Only the first frame is returned; the second is not part of the answer.
    QTest::newRow("a second frame behind the answer is left")
        << QList<QByteArray>{reply + " 00 01 00 00 00 05 01 03 02 00 2b"} << true << true << reply
        << QString();
    // The call still succeeds, with the 8 bytes that came.
    QTest::newRow("incomplete answer, returned as it came after the time-out")
        << QList<QByteArray>{"00 01 00 00 00 05 01 03"} << true << true
        << QByteArray("00 01 00 00 00 05 01 03") << QString();
    QTest::newRow("no answer") << QList<QByteArray>{} << true << false << QByteArray()
                               << "error sending/receiving bytes: Network operation timed out";
    // Without a place for the answer the call still waits and reports the time-out.
    QTest::newRow("no answer, none wanted")
        << QList<QByteArray>{} << false << false << QByteArray()
        << "error sending/receiving bytes: Network operation timed out";
    // An answer that is not wanted returns nothing and no error.
    QTest::newRow("answer, none wanted")
        << QList<QByteArray>{reply} << false << true << QByteArray() << QString();
}

void tst_ModbusTcp::clientReadsOneWholeFrame()
{
    QFETCH(QList<QByteArray>, segments);
    QFETCH(bool, wantAnswer);
    QFETCH(bool, sent);
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);

    ScriptedPeer peer;
    for (const QByteArray &segment : std::as_const(segments))
        peer.segments << QByteArray::fromHex(segment);
    // With three segments the last goes out at 120 ms, well inside the 400 ms time-out.
    peer.gapMs = 60;
    ModbusTcpClient client(QHostAddress::LocalHost, peer.port());
    client.setReadAnswerTimeout(400);
    QVERIFY(client.connectTransport(false));

    ModbusBytes reply;
    QString sendError;
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(offThread([&] {
                 // Sent with transaction 0; the peer records identifier 1, so the client sets its
                 // own.
                 return client.sendBytes(hex("000000000006010300000001"), nullptr,
                                         wantAnswer ? &reply : nullptr, &sendError);
             }),
             sent);
    QCOMPARE(spaced(reply), answer);
    QCOMPARE(sendError, error);
    // A time-out reported through sendError is not counted as an error of the client.
    QCOMPARE(client.errorCount(), quint64(0));
    QCOMPARE(peer.requests, QList<QByteArray>{QByteArray::fromHex("000100000006010300000001")});
    // A whole frame is returned as soon as it is complete, not at the time-out.
    if (answer.endsWith("2a"))
        QVERIFY(elapsed.elapsed() < 400);
}

void tst_ModbusTcp::clientDropsStaleBytes()
{
    ScriptedPeer peer;
    // The scripted answer carries the value 0x0001.
    peer.segments << hex("0001000000050103020001");
    ModbusTcpClient client(QHostAddress::LocalHost, peer.port());
    QVERIFY(client.connectTransport(false));
    // Waits until the peer holds the accepted socket.
    QTRY_COMPARE(peer.sockets.size(), 1);

    // Unsolicited bytes between two exchanges, e.g. a late answer to an earlier request.
    peer.sockets.at(0)->write(hex("00000000000501030200ff"));
    // All 11 stray bytes sit unread in the client.
    QTRY_COMPARE(client.bytesAvailable(client.target()), qint64(11));

    ModbusBytes reply;
    QVERIFY(offThread([&] {
        return client.sendBytes(hex("000000000006010300000001"), client.target(), &reply, nullptr);
    }));
    // The stray frame with 0x00ff is gone; the reply is the scripted one.
    QCOMPARE(spaced(reply), QByteArray("00 01 00 00 00 05 01 03 02 00 01"));
    // Nothing stray is left after the exchange.
    QCOMPARE(client.bytesAvailable(client.target()), qint64(0));
}

void tst_ModbusTcp::serverCutsFramesByLength_data()
{
    // Columns: the pieces the peer sends, one write each, and the bytes of every answer.
    QTest::addColumn<QList<QByteArray>>("segments");
    QTest::addColumn<QByteArray>("replies");

    QTest::newRow("one request, answered with its transaction identifier")
        << QList<QByteArray>{readRequest(7, 0)} << readReply(7, 0x2a);
    // Cut after the fifth byte, inside the MBAP header.
    QTest::newRow("a request split over two segments")
        << QList<QByteArray>{readRequest(7, 0).left(5), readRequest(7, 0).mid(5)}
        << readReply(7, 0x2a);
    // Two whole requests in one write get two answers, in order.
    QTest::newRow("two requests in one segment")
        << QList<QByteArray>{readRequest(7, 0) + readRequest(8, 1)}
        << readReply(7, 0x2a) + readReply(8, 0x2b);
    // The second request's first three bytes travel with the first request.
    QTest::newRow("a request and the start of the next")
        << QList<QByteArray>{readRequest(7, 0) + readRequest(8, 1).left(3),
                             readRequest(8, 1).mid(3)}
        << readReply(7, 0x2a) + readReply(8, 0x2b);
    // Unit 0xff is answered, from that unit.
    QTest::newRow("unit identifier 0xff")
        << QList<QByteArray>{readRequest(9, 0, 0xff)} << readReply(9, 0x2a, 0xff);
    // Transaction 1 with protocol 5: skipped by its length, and the request behind it is still
    // answered.
    QTest::newRow("a frame with another protocol is not answered")
        << QList<QByteArray>{QByteArray::fromHex("000100050006010300000001") + readRequest(7, 0)}
        << readReply(7, 0x2a);
}

void tst_ModbusTcp::serverCutsFramesByLength()
{
    QFETCH(QList<QByteArray>, segments);
    QFETCH(QByteArray, replies);

    SlaveBench bench;
    // Offsets 0 and 1 of the requests reach these two.
    bench.registers[400001] = 0x2a;
    bench.registers[400002] = 0x2b;
    QTcpSocket peer;
    QByteArray received;
    bench.connectPeer(peer, received);
    // One target once the server has accepted the peer.
    QTRY_COMPARE(bench.server->targetsCount(), 1);

    for (const QByteArray &segment : std::as_const(segments)) {
        peer.write(segment);
        peer.flush();
        // Each segment reaches the server in a read of its own.
        QTest::qWait(50);
    }
    QTRY_COMPARE(spaced(received), spaced(replies));
    // A second look, 50 ms later, shows no further answer came.
    QTest::qWait(50);
    QCOMPARE(spaced(received), spaced(replies));
}

void tst_ModbusTcp::answersInOrderWhileAHandlerWaits()
{
    SlaveBench bench;
    // The values for offsets 0 and 1.
    bench.registers[400001] = 0x2a;
    bench.registers[400002] = 0x2b;
    QTcpSocket peer;
    QByteArray received;
    bench.connectPeer(peer, received);
    QTRY_COMPARE(bench.server->targetsCount(), 1);
    // The second request arrives while the first one's handler runs the event loop.
    bool first = true;
    // Runs in the first request's handler only; the wait runs the event loop there, so the server
    // can read the second request meanwhile.
    bench.onRequest = [&] {
        if (!first)
            return;
        first = false;
        peer.write(readRequest(8, 1));
        peer.flush();
        QTest::qWait(100);
    };

    peer.write(readRequest(7, 0));
    peer.flush();
    // Answers in request order, each handled once.
    QTRY_COMPARE(spaced(received), spaced(readReply(7, 0x2a) + readReply(8, 0x2b)));
    QCOMPARE(bench.handlerCalls, 2);
}

void tst_ModbusTcp::clientWakesWhenThePeerCloses()
{
    QTcpServer closer;
    QVERIFY(closer.listen(QHostAddress::LocalHost, 0));
    // The peer reads a request and closes without answering.
    connect(&closer, &QTcpServer::newConnection, this, [&closer] {
        QTcpSocket *socket = closer.nextPendingConnection();
        connect(socket, &QIODevice::readyRead, socket, [socket] {
            socket->readAll();
            socket->disconnectFromHost();
        });
    });
    ModbusTcpClient client(QHostAddress::LocalHost, closer.serverPort());
    // No reconnection, so the loss stays the only thing that happens.
    client.setAutoReconnect(false);
    // Far longer than the wait allowed below, so only the loss can end it early.
    client.setReadAnswerTimeout(3000);
    QVERIFY(client.connectTransport(false));

    ModbusBytes reply;
    QString error;
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!offThread([&] {
        return client.sendBytes(hex("000000000006010300000001"), nullptr, &reply, &error);
    }));
    // The loss ends the wait; the read time-out does not have to pass.
    QVERIFY(elapsed.elapsed() < 2000);
    QCOMPARE(error,
             QString("error sending/receiving bytes: The remote host closed the connection"));
    // Nothing of an answer came.
    QVERIFY(reply.isEmpty());
}

void tst_ModbusTcp::slowReaderGetsWholeFramesInOrder_data()
{
    // Registers per request; each answer carries 9 + 2 * registers bytes.
    QTest::addColumn<int>("registers");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("sendBuffer");  // the server's, per connection
    QTest::addColumn<int>("startMs");     // before the peer reads at all
    QTest::addColumn<int>("pauseMs");     // between reads of 4 KB; 0: one read of everything
    QTest::addColumn<int>("stallWaitMs"); // 0: the server's own
    QTest::addColumn<bool>("closed");

    // The peer reads 1.5 s after it sent its last request, longer than a write may wait.
    QTest::newRow("125 registers") << 125 << 3000 << 4096 << 1500 << 0 << 0 << false;
    // 3000 answers of 11 bytes: 33000 bytes.
    QTest::newRow("1 register") << 1 << 3000 << 4096 << 1500 << 0 << 0 << false;
    // With a 300 ms stall wait, a 1.5 s silence gets the peer closed.
    QTest::newRow("no reading for longer than the stall wait: closed after whole frames")
        << 125 << 3000 << 4096 << 1500 << 0 << 300 << true;
    // The system's send queue holds far more than the peer's window: while the peer drains it,
    // slowly and without a break, the server's own output stands still for seconds.
    QTest::newRow("steady reader behind a long send queue")
        << 125 << 800 << 96 * 1024 << 0 << 100 << 500 << false;
}

void tst_ModbusTcp::slowReaderGetsWholeFramesInOrder()
{
    QFETCH(int, registers);
    QFETCH(int, requests);
    QFETCH(int, sendBuffer);
    QFETCH(int, startMs);
    QFETCH(int, pauseMs);
    QFETCH(int, stallWaitMs);
    QFETCH(bool, closed);

    SlaveBench bench;
    // Each address holds its own value, a * 7 + 3, so an answer from the wrong offset would not
    // match.
    for (quint32 a = 0; a < 1000; ++a)
        bench.registers[400001 + a] = quint16(a * 7 + 3);
    // 0 keeps the server's own stall wait.
    if (stallWaitMs > 0)
        bench.server->setOutputStallWait(stallWaitMs);
    // A small window on the peer's side, as on the instrument: the answers back up in the
    // server once the system's send buffer is full. The accepted connections take the
    // listener's.
    ::setsockopt(int(bench.server->findChild<TcpDescriptorListener *>()->socketDescriptor()),
                 SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
    QSignalSpy added(bench.server, &Transport::targetAdded);
    QSignalSpy errors(bench.server, &ErrObject::error);
    RawPeer peer;
    peer.setReceiveBuffer(4096);
    // A receive that waits 5 s for nothing ends the reader.
    peer.setReceiveTimeout(5000);
    QVERIFY(peer.connectTo(bench.port()));
    QTRY_COMPARE(added.count(), 1);
    // The peer's target, taken from the signal, for OutputWatch.
    const Target *target = added.at(0).at(0).value<const Target *>();

    QByteArray sent;
    QByteArray expected;
    for (int i = 0; i < requests; ++i) {
        const quint16 tid = quint16(i + 1);
        // Offsets up to 499: with 125 registers the last address read is 400624, inside the 1000
        // set.
        const quint16 offset = quint16(i % 500);
        sent += readBlockRequest(tid, offset, quint16(registers));
        ModbusBytes answer;
        // Length 3 + 2 * registers, e.g. 253 for 125; the whole frame is 6 bytes more, 259.
        answer.appendUInt16(tid).appendUInt16(0).appendUInt16(quint16(3 + 2 * registers));
        answer.append(quint8(1)).append(quint8(3)).append(quint8(2 * registers));
        answer += bench.registerBytes(400001 + offset, registers);
        expected += answer;
    }
    const int frameSize = 9 + 2 * registers;

    std::atomic<bool> done{false};
    QByteArray received;
    // Sends every request with blocking sends, while the server's answers back up.
    std::thread writer([&] { peer.sendAll(sent); });
    std::thread reader([&] {
        // Nothing is read before startMs.
        std::this_thread::sleep_for(std::chrono::milliseconds(startMs));
        while (received.size() < expected.size()) {
            const qsizetype left = expected.size() - received.size();
            // With pauseMs 0 one receive asks for all that is left; otherwise 4 KB at a time.
            const QByteArray some = peer.receive(pauseMs > 0 ? qMin<qsizetype>(4096, left) : left);
            received += some;
            // An empty receive means the time-out passed or the server closed.
            if (some.isEmpty() || pauseMs == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        done = true;
    });
    OutputWatch watch(*bench.server, target);
    // The wait runs this thread's event loop, which serves the server and the watch.
    QTRY_VERIFY_WITH_TIMEOUT(done, 90000);
    reader.join();
    writer.join();

    // Whatever came is whole frames, in order, each with its own transaction and values.
    const qsizetype whole = received.size() / frameSize * frameSize;
    for (qsizetype at = 0; at < whole; at += frameSize)
        QVERIFY2(received.mid(at, frameSize) == expected.mid(at, frameSize),
                 qPrintable(QString("answer %1 of %2: %3")
                                .arg(at / frameSize + 1)
                                .arg(requests)
                                .arg(QString(spaced(received.mid(at, 16))))));
    // Held back from the peer, the answers stayed within the server's bound.
    QVERIFY2(watch.most > 0 && watch.most <= 80 * 1024, qPrintable(QString::number(watch.most)));
    if (!closed) {
        QCOMPARE(received.size(), expected.size());
        QCOMPARE(errors.count(), 0);
        return;
    }
    // Cut short by the close: nothing follows a cut frame.
    QVERIFY(received.size() < expected.size());
    QTRY_COMPARE(bench.server->targetsCount(), 0);
    // The close is reported once, as a write time-out.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(bench.server->errorString(),
             QString("error while waiting for send bytes: Network operation timed out"));
}

void tst_ModbusTcp::unfinishedRequestClosesThePeer_data()
{
    QTest::addColumn<SendScript>("script");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("closed");

    // The server gives a request 400 ms; every script ends in three times that of silence.
    const QByteArray first = readRequest(1, 0);
    // Offset 1, answered with 0x1001.
    const QByteArray second = readRequest(2, 1);
    const QByteArray bothAnswers = readReply(1, 0x1000) + readReply(2, 0x1001);
    QTest::newRow("idle master between requests")
        << SendScript{{first, 1200}, {second, 1200}} << bothAnswers << false;
    // Seven bytes, the header and the unit, and then silence: no answer and a close.
    QTest::newRow("half a request") << SendScript{{first.left(7), 1200}} << QByteArray() << true;
    // The whole first request is answered; the half second one gets the peer closed.
    QTest::newRow("half a request behind a whole one")
        << SendScript{{first + second.left(7), 1200}} << readReply(1, 0x1000) << true;
    // Three pieces of 3, 5 and 4 bytes, 50 ms apart: the request is whole after 100 ms, inside the
    // 400 ms.
    QTest::newRow("one request in pieces within the bound")
        << SendScript{{first.left(3), 50}, {first.mid(3, 5), 50}, {first.mid(8), 1200}}
        << readReply(1, 0x1000) << false;
    // Every read ends inside a frame, for longer than a request may take: each request is
    // whole in time, the stream never is.
    QByteArray stream;
    QByteArray streamAnswers;
    // 60 requests over offsets 0 to 19: 720 bytes.
    for (int i = 0; i < 60; ++i) {
        stream += readRequest(quint16(i + 1), quint16(i % 20));
        streamAnswers += readReply(quint16(i + 1), quint16(0x1000 + i % 20));
    }
    SendScript pieces;
    // 40 pieces of 18 bytes, 25 ms apart: about a second of sending, longer than the 400 ms a
    // request may take, with each single request whole within two pieces.
    for (int at = 0; at < stream.size(); at += 18)
        pieces << SendStep{stream.mid(at, 18), 25};
    // Three times the 400 ms bound of silence after the last piece.
    pieces.last().pauseMs = 1200;
    QTest::newRow("pipelined frames that straddle every read") << pieces << streamAnswers << false;
}

void tst_ModbusTcp::unfinishedRequestClosesThePeer()
{
    QFETCH(SendScript, script);
    QFETCH(QByteArray, answers);
    QFETCH(bool, closed);

    SlaveBench bench;
    // Offset i answers 0x1000 + i.
    for (quint32 a = 0; a < 20; ++a)
        bench.registers[400001 + a] = quint16(0x1000 + a);
    // A request not whole within 400 ms gets its peer closed.
    bench.server->setPartialRequestWait(400);
    QTcpSocket peer;
    QByteArray received;
    bench.connectPeer(peer, received);
    QTRY_COMPARE(bench.server->targetsCount(), 1);

    for (const SendStep &step : std::as_const(script)) {
        peer.write(step.bytes);
        peer.flush();
        QTest::qWait(step.pauseMs);
    }
    QTRY_COMPARE(spaced(received), spaced(answers));
    // A closed peer leaves no target, and its socket sees the close.
    if (closed) {
        QTRY_COMPARE(bench.server->targetsCount(), 0);
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
    } else {
        QCOMPARE(bench.server->targetsCount(), 1);
        QCOMPARE(peer.state(), QAbstractSocket::ConnectedState);
    }
}

void tst_ModbusTcp::halfSentRequestsKeepNoNewPeerOut()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    // Half requests of the crowd run out after 300 ms.
    bench.server->setPartialRequestWait(300);
    auto *listener = bench.server->findChild<TcpDescriptorListener *>();
    QVERIFY(listener);
    // Made before the limit, connected under it: only the server's accepts run short.
    std::vector<std::unique_ptr<RawPeer>> crowd;
    for (int i = 0; i < 30; ++i)
        crowd.push_back(std::make_unique<RawPeer>());
    std::vector<std::unique_ptr<RawPeer>> newcomers;
    for (int i = 0; i < 3; ++i) {
        newcomers.push_back(std::make_unique<RawPeer>());
        // Up to 20 s for each newcomer's answer, queued behind the crowd.
        newcomers.back()->setReceiveTimeout(20000);
    }
    // Started before the limit as well: under it the sanitizers' checks of a new type would
    // find no descriptor to spare.
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    QStringList answers;
    // The thread waits for `go` and then asks with each newcomer in turn, one 11-byte answer each.
    std::thread asking([&] {
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int i = 0; i < int(newcomers.size()); ++i) {
            newcomers.at(i)->sendAll(readRequest(quint16(100 + i), 0));
            answers << QString(spaced(newcomers.at(i)->receive(11)));
        }
        done = true;
    });
    // Should a check below return early, the guard still releases and joins the thread, so no
    // joinable thread is destroyed.
    const auto joinAsking = qScopeGuard([&] {
        go = true;
        asking.join();
    });

    // Eight more descriptors, far fewer than the 30 of the crowd, so the server's accepts start to
    // fail.
    DescriptorLimit limit(8);
    QVERIFY(limit.isSet());
    // Each of the crowd sends 7 bytes of a 12-byte request and then nothing, and stays.
    for (int i = 0; i < int(crowd.size()); ++i) {
        QVERIFY(crowd.at(i)->connectTo(bench.port()));
        QVERIFY(crowd.at(i)->sendAll(readRequest(quint16(i), 0).left(7)));
    }
    // At least one accept has failed for lack of a descriptor.
    QTRY_VERIFY(listener->failedAccepts() > 0);

    // Queued behind the crowd, the newcomers are answered once its requests have run out of
    // time, a few at a time.
    for (const auto &newcomer : newcomers)
        QVERIFY(newcomer->connectTo(bench.port()));
    go = true;
    QTRY_VERIFY_WITH_TIMEOUT(done, 90000);
    for (int i = 0; i < int(newcomers.size()); ++i)
        QCOMPARE(answers.at(i), QString(spaced(readReply(quint16(100 + i), 0x2a))));
}

void tst_ModbusTcp::peerThatNeverReadsHoldsUpNobody()
{
    SlaveBench bench;
    for (quint32 a = 0; a < 200; ++a)
        bench.registers[400001 + a] = quint16(0x1000 + a);
    QSignalSpy added(bench.server, &Transport::targetAdded);
    RawPeer hog;
    // A 4 KB receive buffer fills after a few answers.
    hog.setReceiveBuffer(4096);
    QVERIFY(hog.connectTo(bench.port()));
    QTRY_COMPARE(added.count(), 1);
    // The hog's target, for watching what the server holds back for it.
    const Target *hogTarget = added.at(0).at(0).value<const Target *>();
    RawPeer other;
    other.setReceiveTimeout(3000);
    QVERIFY(other.connectTo(bench.port()));
    QTRY_COMPARE(added.count(), 2);

    // The hog pipelines 125-register reads without end and reads nothing.
    std::atomic<bool> stop{false};
    std::thread hogging([&] {
        QByteArray burst;
        // 100 requests of 12 bytes, 1200 bytes, sent round and round.
        for (int i = 0; i < 100; ++i)
            burst += readBlockRequest(quint16(i), quint16(i), 125);
        qsizetype at = 0;
        while (!stop) {
            const qsizetype sent = hog.sendSome(burst.constData() + at, burst.size() - at);
            if (sent < 0)
                return;
            // Wraps to the start of the burst, so the stream never ends; transaction identifiers
            // repeat.
            at = (at + sent) % burst.size();
            // The system takes nothing while the hog's connection is full: a 1 ms pause instead of
            // a spin.
            if (sent == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Meanwhile the other peer makes a round trip every 25 ms.
    std::atomic<bool> done{false};
    QList<qint64> trips;
    QStringList wrong;
    std::thread asking([&] {
        // 40 round trips, each followed by 25 ms: about a second or more.
        for (int i = 0; i < 40; ++i) {
            const quint16 offset = quint16(i % 200);
            QElapsedTimer trip;
            trip.start();
            other.sendAll(readRequest(quint16(i + 1), offset));
            const QByteArray answer = other.receive(11);
            trips << trip.elapsed();
            // Any answer not exactly the expected 11 bytes is noted with its bytes.
            if (answer != readReply(quint16(i + 1), quint16(0x1000 + offset)))
                wrong << QString("%1: %2").arg(i).arg(QString(spaced(answer)));
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        done = true;
    });
    OutputWatch watch(*bench.server, hogTarget);
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    stop = true;
    asking.join();
    hogging.join();

    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    const qint64 slowest = *std::max_element(trips.cbegin(), trips.cend());
    // Even the slowest trip stays under 200 ms while the hog's answers back up.
    QVERIFY2(slowest < 200, qPrintable(QString("slowest round trip %1 ms").arg(slowest)));
    // The hog's answers backed up to the bound and no further: it was not read meanwhile.
    QVERIFY2(watch.most >= 64 * 1024 && watch.most <= 80 * 1024,
             qPrintable(QString::number(watch.most)));
    // The hog is not dropped for never reading.
    QCOMPARE(bench.server->targetsCount(), 2);
}

void tst_ModbusTcp::listenerOutlivesRunningOutOfDescriptors()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    auto *listener = bench.server->findChild<TcpDescriptorListener *>();
    QVERIFY(listener);
    QSignalSpy errors(bench.server, &ErrObject::error);
    // Made before the limit, connected under it: only the server's accepts run short.
    std::vector<std::unique_ptr<RawPeer>> crowd;
    // 40 sockets, made before the limit, against 8 free descriptors.
    for (int i = 0; i < 40; ++i)
        crowd.push_back(std::make_unique<RawPeer>());
    RawPeer newcomer;
    newcomer.setReceiveTimeout(3000);

    DescriptorLimit limit(8);
    QVERIFY(limit.isSet());
    for (const auto &peer : crowd)
        QVERIFY(peer->connectTo(bench.port()));
    QTRY_VERIFY(listener->failedAccepts() > 0);
    // Accepted peers can't outnumber the free descriptors.
    QVERIFY(bench.server->targetsCount() <= 8);
    const quint64 failedBefore = listener->failedAccepts();
    QTest::qWait(1000);
    // A pause between tries, not a spin: about ten failed accepts a second.
    const quint64 failed = listener->failedAccepts() - failedBefore;
    QVERIFY2(failed <= 20, qPrintable(QString("%1 failed accepts in a second").arg(failed)));
    // Many failed accepts, one error.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(bench.server->errorString(),
             QString("can't accept tcp connection: Too many open files"));

    // The crowd leaves; under the same limit the next peer is answered.
    crowd.clear();
    QTRY_COMPARE_WITH_TIMEOUT(bench.server->targetsCount(), 0, 5000);
    QVERIFY(newcomer.connectTo(bench.port()));
    // The blocking exchange runs through offThread, since the server answers on this thread.
    const QByteArray answer = offThread([&] {
        newcomer.sendAll(readRequest(5, 0));
        return newcomer.receive(11);
    });
    QCOMPARE(spaced(answer), spaced(readReply(5, 0x2a)));
    // Recovering adds no error.
    QCOMPARE(errors.count(), 1);
}

void tst_ModbusTcp::clientFailsAtOnceAfterALossWhileItsOwnerIsBusy()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    // The same port after the server listens again.
    bench.server->setPort(bench.port());
    MasterBench master(bench.port());
    master.client.setReadAnswerTimeout(3000);
    QVERIFY(master.client.connectTransport(false));
    QTRY_COMPARE(bench.server->targetsCount(), 1);

    // Closing the server drops the client's connection.
    QVERIFY(bench.server->disconnectTransport());
    // This thread owns the client and is busy: the loss report waits for it, while a request
    // comes from another thread once the loss has reached the socket's thread.
    bool ok = true;
    QString error;
    qint64 took = 0;
    // The worker waits 200 ms for the loss to reach the socket's thread, then reads.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QElapsedTimer elapsed;
        elapsed.start();
        quint16 value = 0;
        ok = master.master.readUInt16(400001, value);
        took = elapsed.elapsed();
        error = master.master.errorString();
    });
    // While joining, this thread runs no event loop: it is the busy owner.
    worker.join();
    QVERIFY(!ok);
    // Far less than the 3000 ms read time-out.
    QVERIFY2(took < 500, qPrintable(QString("failed after %1 ms").arg(took)));
    QCOMPARE(error, QString("error sending/receiving bytes: The remote host closed the connection"
                            "  (Transporter; )"));

    // Once this thread is free, the loss is reported and the link reconnects as usual.
    QTRY_VERIFY(!master.client.connected());
    QVERIFY(bench.server->connectTransport(false));
    // Reconnects by itself within 3 s of the server listening again.
    QTRY_VERIFY_WITH_TIMEOUT(master.client.connected(), 3000);
    quint16 value = 0;
    QVERIFY(offThread([&] { return master.master.readUInt16(400001, value); }));
    QCOMPARE(value, quint16(0x2a));
}

void tst_ModbusTcp::twoPeersGetTwoTargets()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    bench.registers[400002] = 0x2b;
    QSignalSpy added(bench.server, &Transport::targetAdded);
    QSignalSpy removed(bench.server, &Transport::targetRemoved);
    // Two peers at once: two targets, one per connection.
    QTcpSocket first, second;
    first.connectToHost(QHostAddress::LocalHost, bench.port());
    second.connectToHost(QHostAddress::LocalHost, bench.port());
    QTRY_COMPARE(bench.server->targetsCount(), 2);
    QCOMPARE(added.count(), 2);
    QList<const ModbusTcpTarget *> targets;
    for (const QList<QVariant> &args : std::as_const(added))
        targets << static_cast<const ModbusTcpTarget *>(args.at(0).value<const Target *>());
    // The signals need not come in connect order; the local ports sort them out.
    if (targets.at(0)->port() != first.localPort())
        targets.swapItemsAt(0, 1);
    const QString description = bench.server->toString(false);
    for (int i = 0; i < 2; ++i) {
        QTcpSocket &peer = i == 0 ? first : second;
        QVERIFY(bench.server->hasTarget(targets.at(i)));
        QCOMPARE(targets.at(i)->addressStr(), QString("127.0.0.1"));
        QCOMPARE(targets.at(i)->port(), int(peer.localPort()));
        // Each target appears in the description with the peer's port.
        QVERIFY2(
            description.contains(QString(": address: 127.0.0.1; port: %1; transaction ID: 0; \n")
                                     .arg(peer.localPort())),
            qPrintable(description));
    }
    QVERIFY(description.contains("targets [2]:\n  target 0: "));

    QByteArray firstReceived, secondReceived;
    connect(&first, &QIODevice::readyRead, this, [&] { firstReceived += first.readAll(); });
    connect(&second, &QIODevice::readyRead, this, [&] { secondReceived += second.readAll(); });
    first.write(readRequest(1, 0));
    second.write(readRequest(2, 1));
    QTRY_COMPARE(spaced(firstReceived), spaced(readReply(1, 0x2a)));
    QTRY_COMPARE(spaced(secondReceived), spaced(readReply(2, 0x2b)));

    // Only the first peer's target goes; the server stays connected, without an error.
    first.disconnectFromHost();
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).value<const Target *>(), targets.at(0));
    QCOMPARE(bench.server->targetsCount(), 1);
    QVERIFY(bench.server->connected());
    QCOMPARE(bench.server->errorCount(), quint64(0));
}

void tst_ModbusTcp::refusedPeerAddsNothing()
{
    SlaveBench bench;
    QSignalSpy added(bench.server, &Transport::targetAdded);
    QString offered;
    // Direct, so setting `accept` reaches the server before it decides.
    connect(
        bench.server, &ModbusTcpServer::newClientConnection, this,
        [&](ModbusTcpTarget *target, bool &accept) {
            offered = target->addressStr();
            accept = false;
        },
        Qt::DirectConnection);
    QTcpSocket peer;
    QSignalSpy closed(&peer, &QAbstractSocket::disconnected);
    peer.connectToHost(QHostAddress::LocalHost, bench.port());

    // The refused peer sees the close.
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(offered, QString("127.0.0.1"));
    // No target was added, nor an error counted.
    QCOMPARE(added.count(), 0);
    QCOMPARE(bench.server->targetsCount(), 0);
    QCOMPARE(bench.server->errorCount(), quint64(0));
}

void tst_ModbusTcp::clientReconnectsAfterServerCloses()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    // The same port after the server listens again.
    bench.server->setPort(bench.port());
    MasterBench master(bench.port());
    QVERIFY(master.client.connectTransport(false));
    QTRY_COMPARE(bench.server->targetsCount(), 1);
    QSignalSpy errors(&master.client, &ErrObject::error);

    // The loss is reported once, with this text.
    QVERIFY(bench.server->disconnectTransport());
    QTRY_VERIFY(!master.client.connected());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(master.client.errorString(),
             QString("socket has been disconnected: The remote host closed the connection"));

    QVERIFY(bench.server->connectTransport(false));
    // Reconnects by itself within 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(master.client.connected(), 2000);
    quint16 value = 0;
    QVERIFY(offThread([&] { return master.master.readUInt16(400001, value); }));
    QCOMPARE(value, quint16(0x2a));
    // The reconnection adds no error.
    QCOMPARE(errors.count(), 1);
}

void tst_ModbusTcp::peerLeavesDuringAnswer_data()
{
    // How long the handler keeps the event loop running after the peer left.
    QTest::addColumn<int>("waitInHandlerMs");

    QTest::newRow("the server's thread waits while the answer is made") << 100;
    QTest::newRow("the answer is written to a closed peer") << 0;
}

void tst_ModbusTcp::peerLeavesDuringAnswer()
{
    QFETCH(int, waitInHandlerMs);

    SlaveBench bench;
    QSignalSpy removed(bench.server, &Transport::targetRemoved);
    // On the heap so it can be deleted at the end, after the checks.
    auto *peer = new QTcpSocket;
    peer->connectToHost(QHostAddress::LocalHost, bench.port());
    QTRY_COMPARE(bench.server->targetsCount(), 1);
    // The peer aborts inside the handler, before the answer is made.
    bench.onRequest = [&] {
        peer->abort();
        if (waitInHandlerMs > 0)
            QTest::qWait(waitInHandlerMs);
    };
    // Offset 0, transaction 3.
    peer->write(readRequest(3, 0));
    peer->flush();

    QTRY_COMPARE(removed.count(), 1);
    // The request was received once, before the loss.
    QTRY_COMPARE(bench.requests.size(), 1);
    QCOMPARE(bench.server->targetsCount(), 0);
    QVERIFY(bench.server->connected());
    QCOMPARE(bench.server->errorCount(), quint64(0));
    // Deleted only after the checks.
    delete peer;
    // The released target and socket are freed here, after the answer is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_ModbusTcp::clientMatchesAnswersToRequests_data()
{
    QTest::addColumn<MisbehavingPeer::Mode>("mode");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QList<int>>("values"); // 0xffff: left unchanged
    QTest::addColumn<QStringList>("errors");

    // Each error text carries the translator's suffix.
    const QString timeout = QStringLiteral(
        "error sending/receiving bytes: Network operation timed out  (Transporter; )");
    const QString function =
        QStringLiteral("answer's function code 4 doesn't match the request's 3");
    const QString unit = QStringLiteral("answer came from unit 2, the request was sent to unit 1");
    const QString length = QStringLiteral("error sending/receiving bytes: answer with an invalid "
                                          "MBAP length, connection reset  (Transporter; )");

    QTest::newRow("well-behaved") << MisbehavingPeer::Normal << QList<bool>{true, true}
                                  << QList<int>{0x1100, 0x1101} << QStringList{"", ""};
    // The first read times out at 400 ms; the held answer, identifier 1, comes at 600 ms and does
    // not match the second read, which gets its own 0x1101.
    QTest::newRow("late first answer: the second read gets its own")
        << MisbehavingPeer::LateFirstAnswer << QList<bool>{false, true}
        << QList<int>{0xffff, 0x1101} << QStringList{timeout, ""};
    // Identifiers off by 0x100 never match, so both reads wait out the time-out.
    QTest::newRow("wrong transaction id: dropped until the time-out")
        << MisbehavingPeer::WrongTransaction << QList<bool>{false, false}
        << QList<int>{0xffff, 0xffff} << QStringList{timeout, timeout};
    // The function code is checked against the request's.
    QTest::newRow("wrong function code")
        << MisbehavingPeer::WrongFunction << QList<bool>{false, false} << QList<int>{0xffff, 0xffff}
        << QStringList{function, function};
    // The unit is checked against the request's.
    QTest::newRow("wrong unit") << MisbehavingPeer::WrongUnit << QList<bool>{false, false}
                                << QList<int>{0xffff, 0xffff} << QStringList{unit, unit};
    // Identifier 0x7777 matches nothing and is dropped.
    QTest::newRow("stray answer before the request")
        << MisbehavingPeer::StrayAnswerFirst << QList<bool>{true, true}
        << QList<int>{0x1100, 0x1101} << QStringList{"", ""};
    // A zero length resets the connection; the second read goes out on the new one.
    QTest::newRow("MBAP length 0: failed, then reconnected")
        << MisbehavingPeer::ZeroLengthFirstAnswer << QList<bool>{false, true}
        << QList<int>{0xffff, 0x1101} << QStringList{length, ""};
}

void tst_ModbusTcp::clientMatchesAnswersToRequests()
{
    QFETCH(MisbehavingPeer::Mode, mode);
    QFETCH(QList<bool>, results);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, errors);

    // Shortened from the usual second: the late answer comes half the time-out after it.
    MisbehavingPeer peer(mode, 600);
    MasterBench bench(peer.port());
    // 400 ms, shorter than the peer's 600 ms hold.
    bench.client.setReadAnswerTimeout(400);
    QVERIFY(bench.client.connectTransport(false));
    QTRY_COMPARE(peer.connections, 1);

    QList<bool> gotResults;
    QList<int> gotValues;
    QStringList gotErrors;
    for (quint16 offset = 0; offset < 2; ++offset) {
        // The second read waits for the reconnection.
        if (offset == 1 && mode == MisbehavingPeer::ZeroLengthFirstAnswer) {
            QTRY_COMPARE(peer.connections, 2);
            QTRY_VERIFY(bench.client.connected());
        }
        // Stays 0xffff when the read fails.
        quint16 value = 0xffff;
        QString error;
        gotResults << offThread([&] {
            const bool ok = bench.master.readHoldingRegister(offset, value);
            // Read at once on the calling thread, as the polling client does.
            error = ok ? QString() : bench.master.errorString();
            return ok;
        });
        gotValues << value;
        gotErrors << error;
    }
    QCOMPARE(gotResults, results);
    QCOMPARE(gotValues, values);
    QCOMPARE(gotErrors, errors);
    // In every mode the peer saw exactly two requests, numbered 1 and 2, even across a
    // reconnection.
    QCOMPARE(peer.transactions, QList<int>({1, 2}));
}

void tst_ModbusTcp::serverClosesOnInvalidLength_data()
{
    QTest::addColumn<QByteArray>("bad");
    QTest::addColumn<bool>("closed");

    // Length 0 and 1 are too short to carry a unit and a function.
    QTest::newRow("length 0") << QByteArray("00 05 00 00 00 00") << true;
    QTest::newRow("length 1") << QByteArray("00 05 00 00 00 01 01") << true;
    // Length 255 with only six bytes behind the header.
    QTest::newRow("length 255") << QByteArray("00 05 00 00 00 ff 01 03 00 00 00 01") << true;
    // 300 bytes of 0xff: protocol and length both 0xffff.
    QTest::newRow("garbage") << QByteArray(QByteArray(300, '\xff').toHex()) << true;
    // A valid length with protocol 1: the frame is skipped and the connection stays.
    QTest::newRow("protocol id 1: dropped, connection kept")
        << QByteArray("00 05 00 01 00 06 01 03 00 00 00 01") << false;
}

void tst_ModbusTcp::serverClosesOnInvalidLength()
{
    QFETCH(QByteArray, bad);
    QFETCH(bool, closed);

    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    QTcpSocket peer;
    QTcpSocket bystander;
    QByteArray received;
    bench.connectPeer(peer, received);
    // A second peer, untouched by the bad one.
    bystander.connectToHost(QHostAddress::LocalHost, bench.port());
    QTRY_COMPARE(bench.server->targetsCount(), 2);

    peer.write(QByteArray::fromHex(bad));
    peer.flush();
    // The bad bytes reach the server in a read of their own, ahead of the good request.
    QTest::qWait(50);
    peer.write(readRequest(7, 0));
    peer.flush();
    if (closed) {
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        // Not even the good request behind the bad bytes was answered.
        QCOMPARE(received, QByteArray());
        // Only the bystander's target remains.
        QTRY_COMPARE(bench.server->targetsCount(), 1);
    } else {
        QTRY_COMPARE(spaced(received), spaced(readReply(7, 0x2a)));
        QCOMPARE(bench.server->targetsCount(), 2);
    }
    QVERIFY(bench.server->connected());

    // Other connections, old and new, are served as before.
    QTcpSocket newcomer;
    newcomer.connectToHost(QHostAddress::LocalHost, bench.port());
    QTRY_COMPARE(newcomer.state(), QAbstractSocket::ConnectedState);
    for (QTcpSocket *other : {&bystander, &newcomer}) {
        QByteArray answer;
        // The lambda holds the loop's local `answer`; it is disconnected before the next pass, so
        // it never writes to a dead variable.
        connect(other, &QIODevice::readyRead, this, [&] { answer += other->readAll(); });
        other->write(readRequest(8, 0));
        QTRY_COMPARE(spaced(answer), spaced(readReply(8, 0x2a)));
        disconnect(other, nullptr, this, nullptr);
    }
}

void tst_ModbusTcp::workerReadsEachCallsError()
{
    SlaveBench bench;
    // The first address answers with an exception; the second gets no answer at all.
    bench.exceptions[400001] = DorrikBus::IllegalDataAddress;
    bench.unanswered << 400002;
    MasterBench master(bench.port());
    // 300 ms for the unanswered read to fail.
    master.client.setReadAnswerTimeout(300);
    QVERIFY(master.client.connectTransport(false));

    QStringList texts;
    // Both reads in one offThread call; errorString is read right after each, on the calling
    // thread.
    QList<bool> results = offThread([&] {
        QList<bool> ok;
        quint16 value = 0;
        ok << master.master.readHoldingRegister(0, value);
        texts << master.master.errorString();
        ok << master.master.readHoldingRegister(1, value);
        texts << master.master.errorString();
        return ok;
    });
    QCOMPARE(results, QList<bool>({false, false}));
    QCOMPARE(texts.size(), 2);
    // The first text names the exception code the slave gave.
    QVERIFY2(texts.at(0).startsWith("received exception packet: "), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(0).contains("exception code: " +
                                  DorrikBus::exceptionCodeStr(DorrikBus::IllegalDataAddress)),
             qPrintable(texts.at(0)));
    QCOMPARE(
        texts.at(1),
        QString("error sending/receiving bytes: Network operation timed out  (Transporter; )"));
    // The owner's thread still gets both, in order, by the error signal.
    QTRY_COMPARE(master.master.errorString(), texts.at(1));
}

void tst_ModbusTcp::serverTargetsAddedAndRemoved()
{
    SlaveBench bench;
    bench.registers[400001] = 0x2a;
    ModbusTcpServer &server = *bench.server;
    QList<const Target *> added;
    QList<const Target *> removed;
    connect(&server, &Transport::targetAdded, this, [&](const Target *t) { added << t; });
    connect(&server, &Transport::targetRemoved, this, [&](const Target *t) { removed << t; });
    QTcpSocket peer;
    QByteArray received;
    bench.connectPeer(peer, received);
    QTRY_COMPARE(server.targetsCount(), 1);

    // A target of the server's own for the connected peer's address and port.
    auto *own = new ModbusTcpTarget(QHostAddress(QHostAddress::LocalHost), peer.localPort());
    QVERIFY(server.addTarget(own));
    QCOMPARE(server.targetsCount(), 2);
    QVERIFY(server.hasTarget(own));
    // A target added by hand emits targetAdded like a peer's.
    QCOMPARE(added.count(), 2);
    // The one-line form, with "; " after the count.
    QVERIFY(server.toString(true).contains("targets [2]:; "));
    // Adding the same target twice fails, and the count stays.
    QVERIFY(!server.addTarget(own));
    QCOMPARE(server.errorString(), QString("also have this target"));
    QCOMPARE(server.targetsCount(), 2);

    // Sent to the own target, the bytes reach the peer with that address and port.
    QVERIFY(server.sendBytes(hex("0102"), own));
    QTRY_COMPARE(spaced(received), QByteArray("01 02"));
    received.clear();

    // Port 1 matches no target of the server.
    ModbusTcpTarget stranger(QHostAddress(QHostAddress::LocalHost), 1);
    QVERIFY(!server.removeTarget(&stranger));
    QCOMPARE(server.errorString(), QString("don't have this target"));
    // Removing the own target leaves the peer's connection.
    QVERIFY(server.removeTarget(own));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(server.targetsCount(), 1);
    QVERIFY(!server.hasTarget(own));
    // The peer itself is still served.
    peer.write(readRequest(3, 0));
    QTRY_COMPARE(spaced(received), spaced(readReply(3, 0x2a)));

    // A peer's own target takes its connection along.
    auto *peerTarget =
        const_cast<ModbusTcpTarget *>(dynamic_cast<const ModbusTcpTarget *>(added.at(0)));
    QVERIFY(peerTarget);
    // Removing it closes the peer's connection as well.
    QVERIFY(server.removeTarget(peerTarget));
    QCOMPARE(server.targetsCount(), 0);
    QCOMPARE(removed.count(), 2);
    QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
}

QTEST_MAIN(tst_ModbusTcp)
#include "tst_modbustcp.moc"
