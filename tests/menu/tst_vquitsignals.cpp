#include "vquitsignals.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

// SIGTERM and SIGINT end the event loop as a quit does, also when one comes before the loop runs;
// afterwards the signals have their earlier handling back.
class tst_VQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void quitsTheLoop_data();
    void quitsTheLoop();
    void earlierHandlingBack();
};

namespace {

volatile sig_atomic_t earlierHandlerRan = 0;

void earlierHandler(int)
{
    earlierHandlerRan = 1;
}

} // namespace

void tst_VQuitSignals::quitsTheLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("beforeTheLoop");
    QTest::newRow("SIGTERM while the loop runs") << int(SIGTERM) << false;
    QTest::newRow("SIGINT while the loop runs") << int(SIGINT) << false;
    QTest::newRow("SIGTERM before the loop runs") << int(SIGTERM) << true;
    QTest::newRow("SIGINT before the loop runs") << int(SIGINT) << true;
}

void tst_VQuitSignals::quitsTheLoop()
{
    QFETCH(int, signal);
    QFETCH(bool, beforeTheLoop);
    VQuitSignals quitSignals;
    QVERIFY(quitSignals.isValid());
    QSignalSpy received(&quitSignals, &VQuitSignals::received);
    if (beforeTheLoop) {
        QVERIFY(::raise(signal) == 0);
        // Start-up work that takes events before the loop runs sees the signal first.
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 1);
    } else {
        QTimer::singleShot(50, [signal] { ::raise(signal); });
    }
    // A lost signal would leave the loop to this guard.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    guard.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toInt(), signal);
}

void tst_VQuitSignals::earlierHandlingBack()
{
    struct sigaction earlier = {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved[2] = {};
    QVERIFY(::sigaction(SIGTERM, &earlier, &saved[0]) == 0);
    earlier.sa_handler = SIG_IGN;
    QVERIFY(::sigaction(SIGINT, &earlier, &saved[1]) == 0);
    {
        VQuitSignals quitSignals;
        QVERIFY(quitSignals.isValid());
    }
    struct sigaction now = {};
    QVERIFY(::sigaction(SIGINT, nullptr, &now) == 0);
    QVERIFY(now.sa_handler == SIG_IGN);
    earlierHandlerRan = 0;
    QVERIFY(::raise(SIGTERM) == 0);
    QCOMPARE(int(earlierHandlerRan), 1);
    ::sigaction(SIGTERM, &saved[0], nullptr);
    ::sigaction(SIGINT, &saved[1], nullptr);
}

QTEST_GUILESS_MAIN(tst_VQuitSignals)
#include "tst_vquitsignals.moc"
