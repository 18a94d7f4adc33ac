#ifndef MODBUSTCPSERVER_H
#define MODBUSTCPSERVER_H

#include "dorrikbus_global.h"
#include "modbusbytes.h"
#include "modbustcptarget.h"
#include "modbustransport.h"

#include "tcpdescriptorlistener.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>

class QSocketNotifier;
class QTimer;

// The slave side of Modbus TCP: listens on a port, keeps one ModbusTcpTarget per connected peer,
// cuts every whole MBAP frame out of what a peer sends, hands it on as a request and writes the
// answer back to that peer with the request's transaction identifier.
//
// No thread of its own: the listener, the connections and the targets live in the server's
// thread, where every slot and every answer runs. Each connection is read and written through
// its descriptor, in that thread: one read and one write a request. Targets and notifiers of
// peers that go away are released with deleteLater once no received block is being handled, so
// that a pointer held by a running answer stays valid until it returns; the server looks a peer
// up again after everything that may have waited.
//
// Nothing waits for a peer. An answer the system does not take at once stays in the peer's
// output, whole frames in order, and goes out when the peer reads; a peer with too much output
// is not read until it drains, and one whose output and whose system send queue both stand
// still for outputStallWait() is closed. A request that stays unfinished for
// partialRequestWait() closes its peer, so that peers that send half a request cannot hold
// descriptors; a peer that sends nothing between requests stays. A turn answers a bounded
// number of requests, so that one busy peer cannot hold up the others.
class DORRIKBUS_EXPORT ModbusTcpServer : public ModbusTransport
{
    Q_OBJECT

public:
    explicit ModbusTcpServer(QObject *parent = nullptr);
    ModbusTcpServer(int port, QObject *parent = nullptr);
    ~ModbusTcpServer() override;

    // Both take effect at the next connect.
    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress &address) { m_address = address; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // The port actually listened on (the one the system chose for port 0); 0 when closed.
    quint16 serverPort() const { return m_listener.serverPort(); }

    bool sendBytes(const ModbusBytes &bytes, const Target *target, ModbusBytes *answer = nullptr,
                   QString *error = nullptr) override;
    bool waitForIncomingConnection() const override;
    bool hasTarget(const Target *target) override;
    int targetsCount() const override;
    qint64 bytesAvailable(const Target *target) override;
    // Answer bytes to this target's peer that the system has not taken yet; 0 for a target
    // the server does not hold.
    qint64 bytesToWrite(const Target *target);
    ModbusParser *createParser(QObject *parent) override;
    ModbusDeparser *createDeparser(QObject *parent) override;
    QString toString(bool oneLine = false) const override;

    // A target of the server's own, besides those of the connected peers; the server owns it
    // from then on. Answers to it go to the connected peer with its address and port. False,
    // with "also have this target", for a target the server holds already.
    bool addTarget(ModbusTcpTarget *target);
    // How long a peer's unwritten output, and the system's send queue to it, may stand still
    // before the peer is closed.
    int outputStallWait() const { return m_outputStallWait; }
    void setOutputStallWait(int ms) { m_outputStallWait = ms; }
    // How long a request may stand unfinished, from its first bytes read, before the peer is
    // closed.
    int partialRequestWait() const { return m_partialRequestWait; }
    void setPartialRequestWait(int ms) { m_partialRequestWait = ms; }

    // Removes and deletes a target; a connected peer's target takes its connection with it.
    // False, with "don't have this target", for a target the server does not hold.
    bool removeTarget(ModbusTcpTarget *target);

public slots:
    void onNewConnection();
    // A peer's read notifier fired: reads what it sent and answers every whole frame.
    void onReadyRead();
    // Closes the connection of the sending read notifier and removes its peer.
    void onSocketDisconnected();

signals:
    // Receivers may refuse the peer by setting accept to false; connect directly.
    void newClientConnection(ModbusTcpTarget *target, bool &accept);

protected:
    bool connectTransportInternal() override;
    bool disconnectTransportInternal() override;

private:
    struct Peer
    {
        qintptr descriptor = -1;
        // Tells a peer apart in a queued call, where its target may be gone and its address
        // reused.
        quint64 id = 0;
        // Children of the server, so that they follow the server to another thread. The write
        // notifier and the stall timer are made when the output first backs up.
        QSocketNotifier *notifier = nullptr;
        ModbusTcpTarget *target = nullptr;
        QSocketNotifier *writeNotifier = nullptr;
        QTimer *stallTimer = nullptr;
        // Bytes received that do not yet make a whole frame, or frames left for a later turn.
        ModbusBytes pending;
        // Answers the system has not taken yet: only whole frames enter, in order.
        QByteArray output;
        // When the output or the system's send queue last moved, on m_clock.
        qint64 outputMovedAt = 0;
        // The system's send queue at the last look, in bytes; -1 when it could not be read.
        int sendQueue = -1;
        // Since when `pending` has held an unfinished request while the peer is read, on
        // m_clock; -1 when it does not.
        qint64 partialSince = -1;
        // A receiver that waits runs the event loop, where the notifier would report the bytes
        // of the next request before this one is answered: it is off until the answer is out.
        bool receiving = false;
        // A turn for the frames left in `pending` is on its way.
        bool turnPosted = false;
        // The peer closed its side with answers still to go; nothing more is read.
        bool inputEnded = false;
    };
    enum class Received { Nothing, Data, Closed };

    int peerIndex(const QSocketNotifier *notifier) const;
    int peerIndex(const Target *target) const;
    int peerIndexById(quint64 id) const;
    int addedIndex(const Target *target) const;
    int socketIndexOf(const Target *target);
    void serveTurn(quint64 id, bool read);
    Received receive(const ModbusTcpTarget *target);
    Received answerPending(const ModbusTcpTarget *target);
    void answerFrame(const ModbusTcpTarget *target, const ModbusBytes &frame);
    bool queueOutput(const ModbusTcpTarget *target, const ModbusBytes &bytes, QString *error);
    bool flushOutput(const ModbusTcpTarget *target);
    void onWritable();
    void onOutputStall(quint64 id);
    void closeLatePartials();
    void updateFlow(Peer &peer);
    void closeIfDone(const Peer &peer);
    void closePeer(const ModbusTcpTarget *target);
    void releaseParked();

    int m_port = 502;
    QHostAddress m_address{QHostAddress::AnyIPv4};
    // A child, so that it follows the server to another thread.
    mutable TcpDescriptorListener m_listener{this};
    // In order of acceptance; each peer's target is owned by the server.
    QList<Peer> m_peers;
    int m_incomingConnectionWait = 1000;
    // Only shown: nothing waits for a write, so a connection closes at once.
    int m_disconnectWait = 1000;
    int m_readAnswerWait = 1000;
    // Only shown: a peer's output is bounded by outputStallWait instead.
    int m_writeWait = 1000;
    // Long enough for a master that pipelines its requests and reads the answers seconds
    // later; a peer that is gone without a word frees its descriptor after it.
    int m_outputStallWait = 30000;
    // About a slow master's byte time-out: whole requests are a few hundred bytes at most.
    int m_partialRequestWait = 1000;
    // Runs while some peer holds an unfinished request, until the earliest one is due.
    QTimer *m_partialTimer;
    QElapsedTimer m_clock;
    quint64 m_nextPeerId = 0;
    // Added with addTarget, owned by the server.
    QList<ModbusTcpTarget *> m_addedTargets;
    // The latest whole frame received from any peer.
    ModbusBytes m_lastReceived;
    // How many received blocks are being handled. A receiver that waits runs the event loop,
    // which would free what deleteLater released there while the handling still holds it; the
    // peers that leave meanwhile are parked and released when the outermost handling ends.
    int m_handling = 0;
    QList<Peer> m_parked;
};

#endif
