#include "modbustcpserver.h"

#include "modbustcpdeparser.h"
#include "modbustcpparser.h"
#include "qtcpsocketinvokable.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kMbapPrefixSize = 6; // transaction, protocol and length fields
// The MBAP length counts the unit and the PDU: at least a function code, at most 253 bytes.
constexpr int kMinLength = 2;
constexpr int kMaxLength = 254;
// One read takes up to this much; whatever is left is reported again by the notifier.
constexpr int kReadChunk = 4096;
// A turn answers at most this many requests of one peer before the others are served.
constexpr int kFramesPerTurn = 16;
// Past this much unwritten output a peer is not read until it drains: the answers to what it
// sends meanwhile would only pile up in memory.
constexpr qsizetype kOutputBound = 64 * 1024;

enum class Cut { Incomplete, Frame, BadLength };

// Cuts the first whole frame, by its MBAP length field, off the front of `pending`. A length
// that no frame can have leaves the stream without a way to find the next frame.
Cut takeFrame(ModbusBytes &pending, ModbusBytes &frame)
{
    if (pending.size() < kMbapPrefixSize)
        return Cut::Incomplete;
    const int length = pending.toUInt16(4);
    if (length < kMinLength || length > kMaxLength)
        return Cut::BadLength;
    const int size = kMbapPrefixSize + length;
    if (pending.size() < size)
        return Cut::Incomplete;
    // Mostly a read holds one whole frame: it is taken over as it is, without a copy.
    if (pending.size() == size) {
        frame = std::move(pending);
        pending.clear();
        return Cut::Frame;
    }
    frame = ModbusBytes(pending.left(size));
    pending.remove(0, size);
    return Cut::Frame;
}

// Whether takeFrame would give a frame (or find a length no frame can have) without more bytes.
bool holdsWholeFrame(const ModbusBytes &pending)
{
    if (pending.size() < kMbapPrefixSize)
        return false;
    const int length = pending.toUInt16(4);
    return length < kMinLength || length > kMaxLength || pending.size() >= kMbapPrefixSize + length;
}

// A dual-stack listener reports IPv4 peers as mapped IPv6 addresses; peers print as IPv4.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 v4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(v4) : address;
}

void peerOf(qintptr descriptor, QHostAddress &address, quint16 &port)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof(peer);
    address.clear();
    port = 0;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return;
    address = plainAddress(QHostAddress(reinterpret_cast<const sockaddr *>(&peer)));
    if (peer.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
    else if (peer.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
}

// Waits up to `ms` for one of `events` on the descriptor; the events that came, 0 on a time-out.
short waitFor(qintptr descriptor, short events, qint64 ms)
{
    pollfd one{int(descriptor), events, 0};
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const qint64 left = ms - elapsed.elapsed();
        if (left <= 0)
            return 0;
        const int ready = ::poll(&one, 1, int(left));
        if (ready > 0)
            return one.revents;
        if (ready == 0 || errno != EINTR)
            return 0;
    }
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Bytes in the system's send queue of a connection, not yet taken by the peer; -1 when unknown.
int sendQueueSize(qintptr descriptor)
{
    int queued = 0;
    return ::ioctl(int(descriptor), SIOCOUTQ, &queued) == 0 ? queued : -1;
}

} // namespace

ModbusTcpServer::ModbusTcpServer(QObject *parent) : ModbusTcpServer(502, parent) {}

ModbusTcpServer::ModbusTcpServer(int port, QObject *parent)
    : ModbusTransport(DorrikBus::ServerBus, parent), m_port(port), m_partialTimer(new QTimer(this))
{
    m_partialTimer->setSingleShot(true);
    connect(m_partialTimer, &QTimer::timeout, this, &ModbusTcpServer::closeLatePartials);
    connect(&m_listener, &QTcpServer::newConnection, this, &ModbusTcpServer::onNewConnection);
    connect(&m_listener, &TcpDescriptorListener::acceptPaused, this, [this](const QString &reason) {
        setErrorString(tr("can't accept tcp connection: %1").arg(reason), nullptr);
    });
    m_clock.start();
}

ModbusTcpServer::~ModbusTcpServer()
{
    leaveRegistries();
    if (connected())
        disconnectTransport();
    // Peers left over (the close did not run): their notifiers die with the server.
    for (const Peer &peer : std::as_const(m_peers)) {
        peer.notifier->setEnabled(false);
        if (peer.writeNotifier)
            peer.writeNotifier->setEnabled(false);
        ::close(int(peer.descriptor));
        delete peer.target;
    }
    m_peers.clear();
    for (const Peer &peer : std::as_const(m_parked))
        delete peer.target;
    m_parked.clear();
    qDeleteAll(m_addedTargets);
    m_addedTargets.clear();
    disconnect(&m_listener, nullptr, this, nullptr);
    m_listener.stopListening();
}

bool ModbusTcpServer::sendBytes(const ModbusBytes &bytes, const Target *target, ModbusBytes *answer,
                                QString *error)
{
    if (!checkCanSendBytes(target, error))
        return false;
    int index = socketIndexOf(target);
    if (index < 0) {
        setErrorString(tr("can't find socket of this target"), error);
        return false;
    }
    // An added target is served by its peer's connection.
    const ModbusTcpTarget *peer = m_peers.at(index).target;
    if (!queueOutput(peer, bytes, error))
        return false;
    emit bytesSent(bytes, target);
    if (!answer)
        return true;

    // What arrives meanwhile goes through the same receiving as any request.
    m_lastReceived.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_lastReceived.isEmpty()) {
        index = peerIndex(peer);
        if (index < 0) {
            setErrorString(tr("can't find socket of this target"), error);
            return false;
        }
        // The question itself may still be in the output, waiting for the peer to read.
        const Peer &one = m_peers.at(index);
        const short wanted = short(POLLIN | (one.output.isEmpty() ? 0 : POLLOUT));
        const short came = waitFor(one.descriptor, wanted, m_readAnswerWait - elapsed.elapsed());
        if (came == 0) {
            setErrorString(tr("answer timeout: %1").arg(QTcpSocketInvokable::timedOutText()),
                           error);
            return false;
        }
        if ((came & POLLOUT) && !flushOutput(peer)) {
            setErrorString(tr("can't find socket of this target"), error);
            return false;
        }
        if ((came & ~POLLOUT) == 0)
            continue;
        ++m_handling;
        const Received received = receive(peer);
        if (--m_handling == 0)
            releaseParked();
        if (received == Received::Closed) {
            setErrorString(tr("can't find socket of this target"), error);
            return false;
        }
    }
    *answer = m_lastReceived;
    return true;
}

bool ModbusTcpServer::waitForIncomingConnection() const
{
    if (!connected())
        return false;
    return m_listener.waitForNewConnection(m_incomingConnectionWait);
}

bool ModbusTcpServer::hasTarget(const Target *target)
{
    // Both lists hold only TCP targets: found by identity, a target needs no type check.
    return target && (peerIndex(target) >= 0 || addedIndex(target) >= 0);
}

int ModbusTcpServer::targetsCount() const
{
    return int(m_peers.size() + m_addedTargets.size());
}

bool ModbusTcpServer::addTarget(ModbusTcpTarget *target)
{
    if (!target) {
        setErrorString(tr("invalid target type"));
        return false;
    }
    if (peerIndex(target) >= 0 || addedIndex(target) >= 0) {
        setErrorString(tr("also have this target"));
        return false;
    }
    m_addedTargets.append(target);
    emit targetAdded(target);
    return true;
}

bool ModbusTcpServer::removeTarget(ModbusTcpTarget *target)
{
    const int added = addedIndex(target);
    if (added >= 0) {
        m_addedTargets.removeAt(added);
        disconnect(target, nullptr, this, nullptr);
        emit targetRemoved(target);
        // An answer being produced for it may still hold it.
        Peer parked;
        parked.target = target;
        m_parked.append(parked);
        if (m_handling == 0)
            releaseParked();
        return true;
    }
    if (peerIndex(target) < 0) {
        setErrorString(tr("don't have this target"));
        return false;
    }
    // Without its target the peer's requests could not be answered: let it go.
    closePeer(target);
    return true;
}

qint64 ModbusTcpServer::bytesAvailable(const Target *target)
{
    if (!connected())
        return 0;
    const int index = socketIndexOf(target);
    if (index < 0) {
        setErrorString(tr("unknown target"));
        return 0;
    }
    int count = 0;
    if (::ioctl(int(m_peers.at(index).descriptor), FIONREAD, &count) != 0)
        return 0;
    return count;
}

qint64 ModbusTcpServer::bytesToWrite(const Target *target)
{
    // Found by identity only, so that a target gone meanwhile is never looked into.
    int index = peerIndex(target);
    if (index < 0 && addedIndex(target) >= 0)
        index = socketIndexOf(target);
    return index < 0 ? 0 : m_peers.at(index).output.size();
}

ModbusParser *ModbusTcpServer::createParser(QObject *parent)
{
    return new ModbusTCPParser(parent);
}

ModbusDeparser *ModbusTcpServer::createDeparser(QObject *parent)
{
    return new ModbusTCPDeparser(parent);
}

QString ModbusTcpServer::toString(bool oneLine) const
{
    QString text = tr("transport: %1 (%2)\n")
                       .arg(QStringLiteral("Modbus TCP server"), DorrikBus::busTypeStr(busType()));
    text += tr("status: ") +
            (connected() ? QStringLiteral("connected") : QStringLiteral("disconnected")) +
            QLatin1Char('\n');
    text += tr("address: %1; port: %2").arg(m_address.toString()).arg(m_port) + QLatin1Char('\n');
    text += tr("timeouts:  (disconnect: %1; read answer: %2; write: %3)\n")
                .arg(m_disconnectWait)
                .arg(m_readAnswerWait)
                .arg(m_writeWait);
    text += tr("targets [%1]:").arg(targetsCount()) + QLatin1Char('\n');
    QList<const ModbusTcpTarget *> targets;
    for (const Peer &peer : m_peers)
        targets << peer.target;
    for (const ModbusTcpTarget *target : m_addedTargets)
        targets << target;
    for (int i = 0; i < targets.size(); ++i)
        text += tr("  target %1: %2").arg(i).arg(targets.at(i)->toString(true)) + QLatin1Char('\n');
    if (oneLine)
        text.replace(QLatin1Char('\n'), QLatin1String("; "));
    return text;
}

void ModbusTcpServer::onNewConnection()
{
    for (qintptr descriptor; (descriptor = m_listener.takeDescriptor()) >= 0;) {
        QHostAddress address;
        quint16 port = 0;
        peerOf(descriptor, address, port);
        auto *target = new ModbusTcpTarget(address, port);
        bool accept = true;
        try {
            emit newClientConnection(target, accept);
        } catch (...) {
            // A failing receiver does not decide for the others.
        }
        if (!accept) {
            ::close(int(descriptor));
            delete target;
            continue;
        }
        auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        Peer peer;
        peer.descriptor = descriptor;
        peer.id = ++m_nextPeerId;
        peer.notifier = notifier;
        peer.target = target;
        m_peers.append(peer);
        connect(notifier, &QSocketNotifier::activated, this, &ModbusTcpServer::onReadyRead);
        emit targetAdded(target);
    }
}

void ModbusTcpServer::onReadyRead()
{
    const int index = peerIndex(qobject_cast<QSocketNotifier *>(sender()));
    if (index >= 0)
        serveTurn(m_peers.at(index).id, true);
}

// One turn of a peer: a read and the answers to what it completes (`read`), or the answers to
// frames an earlier turn left; at most kFramesPerTurn of them.
void ModbusTcpServer::serveTurn(quint64 id, bool read)
{
    const int index = peerIndexById(id);
    if (index < 0)
        return;
    Peer &peer = m_peers[index];
    if (!read)
        peer.turnPosted = false;
    if (peer.receiving) {
        // Reported from an event loop run inside this peer's answer: its turn goes on after it.
        peer.notifier->setEnabled(false);
        return;
    }
    peer.receiving = true;
    const ModbusTcpTarget *target = peer.target;
    ++m_handling;
    if (read)
        receive(target);
    else
        answerPending(target);
    const int after = peerIndex(target);
    if (after >= 0) {
        Peer &still = m_peers[after];
        still.receiving = false;
        updateFlow(still);
        closeIfDone(still);
    }
    if (--m_handling == 0)
        releaseParked();
}

ModbusTcpServer::Received ModbusTcpServer::receive(const ModbusTcpTarget *target)
{
    const int index = peerIndex(target);
    if (index < 0)
        return Received::Closed;
    char chunk[kReadChunk];
    ssize_t count;
    do {
        count = ::recv(int(m_peers.at(index).descriptor), chunk, sizeof(chunk), MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && wouldBlock(errno))
        return Received::Nothing;
    Peer &peer = m_peers[index];
    if (count == 0 && (!peer.output.isEmpty() || holdsWholeFrame(peer.pending))) {
        // The peer has sent its last request and may still read: it gets every answer, and the
        // connection closes once they are out.
        peer.inputEnded = true;
        return answerPending(target);
    }
    if (count <= 0) {
        // The peer closed, or the connection failed: either way it is gone, with no error.
        closePeer(target);
        return Received::Closed;
    }
    peer.pending.append(chunk, int(count));
    return answerPending(target);
}

ModbusTcpServer::Received ModbusTcpServer::answerPending(const ModbusTcpTarget *target)
{
    for (int answered = 0;; ++answered) {
        const int index = peerIndex(target);
        if (index < 0)
            return Received::Closed;
        Peer &peer = m_peers[index];
        // The rest waits for a later turn: the other peers, or this peer's reading, first.
        if (answered == kFramesPerTurn || peer.output.size() > kOutputBound)
            return Received::Data;
        ModbusBytes frame;
        const Cut cut = takeFrame(peer.pending, frame);
        if (cut == Cut::BadLength) {
            // Every later request on this connection would be misread: close it, so that the
            // peer notices and connects afresh.
            closePeer(target);
            return Received::Closed;
        }
        if (cut == Cut::Incomplete)
            return Received::Data;
        // The next request has its own time from its first bytes.
        peer.partialSince = -1;
        m_lastReceived = frame;
        answerFrame(target, frame);
    }
}

void ModbusTcpServer::answerFrame(const ModbusTcpTarget *target, const ModbusBytes &frame)
{
    emit bytesReceived(frame, target);
    // Every receiver may have waited, and the peer gone meanwhile: look it up again each time.
    if (peerIndex(target) < 0)
        return;
    ModbusBytes answer;
    emit requestBytesReceived(frame, target, &answer);
    if (answer.size() < 2 || peerIndex(target) < 0)
        return;
    // Masters match an answer to its request by the transaction identifier.
    answer[0] = frame[0];
    answer[1] = frame[1];
    QString error;
    if (!sendBytes(answer, target, nullptr, &error) && peerIndex(target) >= 0)
        setErrorString(error, nullptr);
}

bool ModbusTcpServer::queueOutput(const ModbusTcpTarget *target, const ModbusBytes &bytes,
                                  QString *error)
{
    Peer &peer = m_peers[peerIndex(target)];
    if (!peer.output.isEmpty()) {
        // Behind what waits already, so that the frames keep their order.
        peer.output.append(bytes);
        updateFlow(peer);
        return true;
    }
    ssize_t count;
    do {
        count = ::send(int(peer.descriptor), bytes.constData(), size_t(bytes.size()),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    if (count == bytes.size())
        return true;
    if (count < 0 && !wouldBlock(errno)) {
        setErrorString(tr("error while sending bytes: %1").arg(qt_error_string(errno)), error);
        // A connection that fails a write is lost, as the peer's close would show next.
        closePeer(target);
        return false;
    }
    // The system's buffer is full: the rest goes when the peer reads, and nothing is written
    // between it and the part that went.
    const qsizetype sent = count > 0 ? qsizetype(count) : 0;
    peer.output.append(bytes.constData() + sent, bytes.size() - sent);
    peer.outputMovedAt = m_clock.elapsed();
    peer.sendQueue = sendQueueSize(peer.descriptor);
    if (!peer.writeNotifier) {
        peer.writeNotifier = new QSocketNotifier(peer.descriptor, QSocketNotifier::Write, this);
        connect(peer.writeNotifier, &QSocketNotifier::activated, this,
                &ModbusTcpServer::onWritable);
        peer.stallTimer = new QTimer(this);
        peer.stallTimer->setSingleShot(true);
        const quint64 id = peer.id;
        connect(peer.stallTimer, &QTimer::timeout, this, [this, id] { onOutputStall(id); });
    } else {
        peer.writeNotifier->setEnabled(true);
    }
    peer.stallTimer->start(m_outputStallWait);
    updateFlow(peer);
    return true;
}

// Writes what the system takes of a peer's output; false when the peer is gone.
bool ModbusTcpServer::flushOutput(const ModbusTcpTarget *target)
{
    const int index = peerIndex(target);
    if (index < 0)
        return false;
    Peer &peer = m_peers[index];
    while (!peer.output.isEmpty()) {
        const ssize_t count = ::send(int(peer.descriptor), peer.output.constData(),
                                     size_t(peer.output.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            peer.output.remove(0, count);
            peer.outputMovedAt = m_clock.elapsed();
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || wouldBlock(errno))
            break;
        // Reset by the peer: a lost peer, which sets no error.
        closePeer(target);
        return false;
    }
    if (peer.output.isEmpty()) {
        peer.writeNotifier->setEnabled(false);
        peer.stallTimer->stop();
    }
    updateFlow(peer);
    if (!peer.receiving)
        closeIfDone(peer);
    return true;
}

void ModbusTcpServer::onWritable()
{
    const int index = peerIndex(qobject_cast<QSocketNotifier *>(sender()));
    if (index >= 0)
        flushOutput(m_peers.at(index).target);
}

void ModbusTcpServer::onOutputStall(quint64 id)
{
    const int index = peerIndexById(id);
    if (index < 0)
        return;
    Peer &peer = m_peers[index];
    if (peer.output.isEmpty())
        return;
    // A send queue far larger than the peer's window drains for many seconds while the peer
    // reads steadily, and all that time the system takes nothing of our output.
    const int queued = sendQueueSize(peer.descriptor);
    if (queued != peer.sendQueue) {
        peer.sendQueue = queued;
        peer.outputMovedAt = m_clock.elapsed();
    }
    const qint64 still = m_clock.elapsed() - peer.outputMovedAt;
    if (still < m_outputStallWait) {
        peer.stallTimer->start(int(m_outputStallWait - still));
        return;
    }
    // The peer has stopped reading. What it got ends at most in one cut frame, which the close
    // shows for what it is: no other frame follows it.
    closePeer(peer.target);
    setErrorString(
        tr("error while waiting for send bytes: %1").arg(QTcpSocketInvokable::timedOutText()),
        nullptr);
}

// Closes the peers whose unfinished request has stood for partialRequestWait(); a peer that is
// being answered or not read meanwhile is not late.
void ModbusTcpServer::closeLatePartials()
{
    const qint64 now = m_clock.elapsed();
    qint64 next = -1;
    QList<const ModbusTcpTarget *> late;
    for (const Peer &peer : std::as_const(m_peers)) {
        if (peer.partialSince < 0 || peer.receiving)
            continue;
        const qint64 left = peer.partialSince + m_partialRequestWait - now;
        if (left <= 0)
            late << peer.target;
        else if (next < 0 || left < next)
            next = left;
    }
    // Quietly, as a lost peer: the peer may connect afresh and send its request whole.
    for (const ModbusTcpTarget *target : std::as_const(late))
        closePeer(target);
    if (next >= 0 && (!m_partialTimer->isActive() || m_partialTimer->remainingTime() > next))
        m_partialTimer->start(int(next));
}

// A peer whose input has ended goes once its last answer is out.
void ModbusTcpServer::closeIfDone(const Peer &peer)
{
    if (peer.inputEnded && peer.output.isEmpty() && !holdsWholeFrame(peer.pending))
        closePeer(peer.target);
}

// Reads a peer while its output is small and no frames of it wait for a turn; posts that turn.
void ModbusTcpServer::updateFlow(Peer &peer)
{
    const bool full = peer.output.size() > kOutputBound;
    const bool backlog = !full && holdsWholeFrame(peer.pending);
    const bool read = !peer.receiving && !full && !backlog && !peer.inputEnded;
    if (peer.notifier->isEnabled() != read)
        peer.notifier->setEnabled(read);
    // A request's time runs while the peer is read: unread bytes in the system are not late.
    if (!read || peer.pending.isEmpty()) {
        peer.partialSince = -1;
    } else {
        if (peer.partialSince < 0)
            peer.partialSince = m_clock.elapsed();
        if (!m_partialTimer->isActive())
            m_partialTimer->start(
                int(qMax<qint64>(0, peer.partialSince + m_partialRequestWait - m_clock.elapsed())));
    }
    if (backlog && !peer.receiving && !peer.turnPosted) {
        peer.turnPosted = true;
        const quint64 id = peer.id;
        QMetaObject::invokeMethod(
            this, [this, id] { serveTurn(id, false); }, Qt::QueuedConnection);
    }
}

void ModbusTcpServer::onSocketDisconnected()
{
    const int index = peerIndex(qobject_cast<QSocketNotifier *>(sender()));
    if (index >= 0)
        closePeer(m_peers.at(index).target);
}

bool ModbusTcpServer::connectTransportInternal()
{
    if (!m_listener.startListening(m_address, quint16(m_port))) {
        setConnectError(
            tr("error listening tcp port %1: %2").arg(m_port).arg(m_listener.errorString()));
        return false;
    }
    return true;
}

bool ModbusTcpServer::disconnectTransportInternal()
{
    m_listener.stopListening();
    // The last peer first.
    while (!m_peers.isEmpty())
        closePeer(m_peers.last().target);
    return true;
}

int ModbusTcpServer::peerIndex(const QSocketNotifier *notifier) const
{
    if (!notifier)
        return -1;
    for (int i = 0; i < m_peers.size(); ++i)
        if (m_peers.at(i).notifier == notifier || m_peers.at(i).writeNotifier == notifier)
            return i;
    return -1;
}

int ModbusTcpServer::peerIndexById(quint64 id) const
{
    for (int i = 0; i < m_peers.size(); ++i)
        if (m_peers.at(i).id == id)
            return i;
    return -1;
}

int ModbusTcpServer::peerIndex(const Target *target) const
{
    for (int i = 0; i < m_peers.size(); ++i)
        if (m_peers.at(i).target == target)
            return i;
    return -1;
}

int ModbusTcpServer::socketIndexOf(const Target *target)
{
    // A peer's own target, the case of every answer, is found by identity first.
    const int index = target ? peerIndex(target) : -1;
    if (index >= 0)
        return index;
    if (!dynamic_cast<const ModbusTcpTarget *>(target)) {
        setErrorString(tr("invalid target type"));
        return -1;
    }
    // A target of the server's own is served by the peer with its address and port.
    const int added = addedIndex(target);
    if (added < 0)
        return -1;
    const ModbusTcpTarget *own = m_addedTargets.at(added);
    for (int i = 0; i < m_peers.size(); ++i) {
        const ModbusTcpTarget *peer = m_peers.at(i).target;
        if (peer->address() == own->address() && peer->port() == own->port())
            return i;
    }
    return -1;
}

int ModbusTcpServer::addedIndex(const Target *target) const
{
    for (int i = 0; i < m_addedTargets.size(); ++i)
        if (m_addedTargets.at(i) == target)
            return i;
    return -1;
}

void ModbusTcpServer::closePeer(const ModbusTcpTarget *target)
{
    const int index = peerIndex(target);
    if (index < 0)
        return;
    const Peer peer = m_peers.takeAt(index);
    // Off before the close, so that the event loop never watches a descriptor of another.
    peer.notifier->setEnabled(false);
    disconnect(peer.notifier, nullptr, this, nullptr);
    if (peer.writeNotifier) {
        peer.writeNotifier->setEnabled(false);
        disconnect(peer.writeNotifier, nullptr, this, nullptr);
        peer.stallTimer->stop();
        disconnect(peer.stallTimer, nullptr, this, nullptr);
    }
    ::close(int(peer.descriptor));
    disconnect(peer.target, nullptr, this, nullptr);
    emit targetRemoved(peer.target);
    m_parked.append(peer);
    if (m_handling == 0)
        releaseParked();
}

void ModbusTcpServer::releaseParked()
{
    // Later, not now: the notifier that reported the loss may still be on the stack.
    for (const Peer &peer : std::as_const(m_parked)) {
        peer.target->deleteLater();
        if (peer.notifier)
            peer.notifier->deleteLater();
        if (peer.writeNotifier) {
            peer.writeNotifier->deleteLater();
            peer.stallTimer->deleteLater();
        }
    }
    m_parked.clear();
}
