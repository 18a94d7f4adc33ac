#ifndef VQUITSIGNALS_H
#define VQUITSIGNALS_H

#include <QObject>

#include <csignal>

class QSocketNotifier;

// SIGTERM (what a system shutdown sends) and SIGINT end the program as a quit does: the event
// loop returns with code 0 and the teardown runs (settings saved, the link closed). The handler
// only writes the signal's number to a socket pair; the GUI thread reads it there and quits.
// While the object lives it handles both signals; its destruction gives them back their earlier
// handling. One at a time.
class VQuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit VQuitSignals(QObject *parent = nullptr);
    ~VQuitSignals() override;

    // Whether the socket pair and both handlers are in place.
    bool isValid() const;

signals:
    // In the GUI thread, before the quit.
    void received(int signal);

private:
    static void handle(int signal);
    void readSignals();
    void quit();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[2] = {};
    bool m_installed = false;
};

#endif // VQUITSIGNALS_H
