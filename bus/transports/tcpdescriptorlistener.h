#ifndef TCPDESCRIPTORLISTENER_H
#define TCPDESCRIPTORLISTENER_H

#include "dorrikbus_global.h"

#include <QList>
#include <QTcpServer>
#include <QTimer>

class QSocketNotifier;

// A QTcpServer that keeps each accepted connection as its bare descriptor instead of wrapping it
// in a QTcpSocket: the Modbus TCP server reads and writes its peers itself, so that a request
// costs one read and one write, without the socket's size query and buffer copy.
//
// It accepts by itself rather than through QTcpServer's loop: that loop takes running out of
// descriptors for a passing error and tries again at once, spinning at a full core until one is
// free, and any other failure pauses it for good. Here a failed accept pauses accepting for
// retryInterval() and then tries again; the peer stays queued in the system meanwhile.
// newConnection() is emitted as usual; takeDescriptor() gives the accepted ones in order.
class DORRIKBUS_EXPORT TcpDescriptorListener : public QTcpServer
{
    Q_OBJECT

public:
    explicit TcpDescriptorListener(QObject *parent = nullptr);
    // Closes the descriptors nobody took.
    ~TcpDescriptorListener() override;

    // QTcpServer::listen, then accepting of our own. False with QTcpServer's error.
    bool startListening(const QHostAddress &address, quint16 port);
    void stopListening();

    // The oldest accepted descriptor not yet taken, or -1. The caller owns it from then on.
    qintptr takeDescriptor();

    int retryInterval() const { return m_retry.interval(); }
    // How many accepts failed for want of descriptors or memory since the start.
    quint64 failedAccepts() const { return m_failedAccepts; }

signals:
    // Accepting failed and pauses; emitted once for a run of failures, until an accept succeeds.
    void acceptPaused(const QString &reason);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void acceptPending();
    void pause(const QString &reason);
    void resume();

    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
    // Between a failed accept and the next one that succeeds.
    bool m_failing = false;
    quint64 m_failedAccepts = 0;
    QList<qintptr> m_accepted;
};

#endif
