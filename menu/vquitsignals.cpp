#include "vquitsignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int Signals[2] = {SIGTERM, SIGINT};

// The handler's end of the pair: set before the handlers go in, cleared after they are out.
int handlerFd = -1;

} // namespace

VQuitSignals::VQuitSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning("can't catch SIGTERM and SIGINT: %s", std::strerror(errno));
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    handlerFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &VQuitSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = &VQuitSignals::handle;
    sigemptyset(&action.sa_mask);
    // Calls that a signal interrupts elsewhere (the serial port's reads) go on.
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (int i = 0; i < 2; ++i)
        m_installed = ::sigaction(Signals[i], &action, &m_previous[i]) == 0 && m_installed;
}

VQuitSignals::~VQuitSignals()
{
    if (m_fds[0] < 0)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(Signals[i], &m_previous[i], nullptr);
    handlerFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

bool VQuitSignals::isValid() const
{
    return m_installed;
}

void VQuitSignals::handle(int signal)
{
    // Async-signal-safe only: one byte down the pair, errno as it was.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t sent = ::send(handlerFd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = saved;
}

void VQuitSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t got = 0;
    int last = 0;
    while ((got = ::read(m_fds[0], bytes, sizeof bytes)) > 0)
        last = bytes[got - 1];
    if (last == 0)
        return;
    qWarning("quit on %s", last == SIGTERM ? "SIGTERM" : last == SIGINT ? "SIGINT" : "a signal");
    emit received(last);
    quit();
}

void VQuitSignals::quit()
{
    // A quit before the event loop runs would be lost: ask again once it does.
    if (QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(50, this, &VQuitSignals::quit);
        return;
    }
    QCoreApplication::quit();
}
