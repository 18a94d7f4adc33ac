#include "tcpdescriptorlistener.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A burst of peers is taken a few at a time, so that the peers already connected are served
// in between.
constexpr int kAcceptsPerTurn = 32;
// Long enough that a server out of descriptors does not spin, short enough that a freed one is
// used at once by the peers waiting in the queue.
constexpr int kRetryMs = 100;

} // namespace

TcpDescriptorListener::TcpDescriptorListener(QObject *parent) : QTcpServer(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &TcpDescriptorListener::resume);
    // QTcpServer's own accepting still runs inside waitForNewConnection().
    connect(this, &QTcpServer::acceptError, this, [this] {
        ++m_failedAccepts;
        pause(errorString());
    });
}

TcpDescriptorListener::~TcpDescriptorListener()
{
    stopListening();
    for (const qintptr descriptor : std::as_const(m_accepted))
        ::close(int(descriptor));
}

bool TcpDescriptorListener::startListening(const QHostAddress &address, quint16 port)
{
    if (!listen(address, port))
        return false;
    // QTcpServer's notifier stays off; waitForNewConnection() does not need it.
    pauseAccepting();
    m_failing = false;
    m_notifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TcpDescriptorListener::acceptPending);
    return true;
}

void TcpDescriptorListener::stopListening()
{
    m_retry.stop();
    if (m_notifier) {
        // Off before the descriptor closes, so that the event loop never watches another's.
        m_notifier->setEnabled(false);
        delete m_notifier;
        m_notifier = nullptr;
    }
    close();
}

qintptr TcpDescriptorListener::takeDescriptor()
{
    return m_accepted.isEmpty() ? -1 : m_accepted.takeFirst();
}

void TcpDescriptorListener::incomingConnection(qintptr descriptor)
{
    m_accepted.append(descriptor);
}

void TcpDescriptorListener::acceptPending()
{
    if (!m_notifier)
        return;
    const int listener = int(socketDescriptor());
    bool accepted = false;
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        const int descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            m_accepted.append(descriptor);
            m_failing = false;
            accepted = true;
            continue;
        }
        // A peer that left before it was taken costs nothing; take the next one.
        if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        // Out of descriptors or memory: the peer stays queued until one is free.
        ++m_failedAccepts;
        pause(qt_error_string(errno));
        break;
    }
    if (accepted)
        emit newConnection();
}

void TcpDescriptorListener::pause(const QString &reason)
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_retry.start();
    if (m_failing)
        return;
    m_failing = true;
    emit acceptPaused(reason);
}

void TcpDescriptorListener::resume()
{
    if (!m_notifier)
        return;
    m_notifier->setEnabled(true);
    acceptPending();
}
