/*
 * Tests a Modbus client against a simulated instrument: each test slot gets a fresh client whose
 * transport is the instrument's link, and the client is torn down before the instrument. Items are
 * attached by hand. Tasks then go either the queued way, with results reported by the client's
 * executed signal, or synchronously. The instrument's settings (exceptions, delays, dropped
 * answers, a dropped link) drive the error, retry and refusal paths. Two helpers cover threading:
 * Watchdog ends the whole program if a call freezes, and LinkInThisThread puts a link's master end
 * in the test thread, so synchronous calls can be checked for deadlocks.
 */
#include "modbusarchrecord.h"
#include "modbusclient.h"
#include "modbusclientexecutor.h"
#include "modbuser.h"
#include "modbusfile.h"
#include "modbusloopbackclient.h"
#include "modbusloopbackserver.h"
#include "modbustaskaddressed.h"
#include "modbustaskserver.h"
#include "modbustftpclient.h"
#include "modbustftpserver.h"
#include "modbustranslator.h"
#include "registermap.h"
#include "simulatedinstrument.h"
#include "testitem.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using TaskPtr = std::unique_ptr<ModbusTask>;
using GroupSet = QHash<QString, bool>;

namespace {

// The item joins the client as a register item does.
void attach(ModbusItemBase &item, ModbusClient &client)
{
    // Besides setting and registering the client, this links the item's abortExecutingInternal
    // signal to the client's abortExecuting slot, so an abort raised by the item reaches the
    // client.
    item.setClient(&client);
    client.registerItem(&item);
    QObject::connect(&item, &ModbusItemBase::abortExecutingInternal, &client,
                     &ModbusClient::abortExecuting);
}

// Fails the whole test program when a call does not return in time: a frozen call would
// otherwise hold it until the ctest time-out.
class Watchdog
{
public:
    // The thread starts in the member initialiser and sleeps on m_changed for at most ms
    // milliseconds. Only the destructor, by setting m_disarmed, ends that wait in time; otherwise
    // qFatal stops the process. Use it as a scoped guard around the call being timed.
    Watchdog(int ms, const char *what)
        : m_thread([this, ms, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // With a predicate, wait_for rechecks m_disarmed after every wake-up, including
              // spurious ones. It returns false only when the full time has passed with the flag
              // still unset.
              if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                      [this] { return m_disarmed; }))
                  qFatal("%s did not return within %d ms", what, ms);
          })
    {}
    // The flag is set under the mutex before notifying, so the waiting thread cannot check it and
    // then miss the notification. The join keeps the object alive until the thread has finished
    // using its members.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_disarmed = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_disarmed = false;
    // Declared after the mutex, condition variable and flag because members are built in
    // declaration order, and the thread starts using those three as soon as it is constructed.
    std::thread m_thread;
};

// A link whose master end lives in the test's own thread, as a program's link does in the GUI
// thread. Loopback: both ends and the slave here. TFTP: the server on a thread of its own that
// waits `delay` ms before each answer.
class LinkInThisThread
{
public:
    // The slave map holds ten registers from 400001, with the first two set to cafe0001. The
    // readSync and writeSync cases check against those values.
    LinkInThisThread(bool tftp, int delay)
    {
        registers.addRegisters(400001, 10);
        registers.setRegisters(400001, ModbusBytes::fromHex("cafe0001"));
        // Loopback: server, client and slave all stay in the constructing thread, and `delay` is
        // not used at all.
        if (!tftp) {
            m_slave = new Modbuser;
            auto *server = new ModbusLoopbackServer;
            m_slave->translator().addTransport(*server, true, true);
            registers.serve(*m_slave);
            auto *loopback = new ModbusLoopbackClient(*server);
            server->connectTransport(false);
            loopback->connectTransport(false);
            m_link.reset(loopback);
            return;
        }
        // The thread is started first because the blocking invokeMethod below needs a running
        // event loop in the server's thread; otherwise it would never return.
        m_slaveThread.start();
        m_slave = new Modbuser;
        auto *server = new ModbusTFtpServer;
        server->setAddress(QHostAddress::LocalHost);
        server->setPort(0);
        m_slave->translator().addTransport(*server, true, true);
        // A direct connection runs this in the slave's thread for every register read, so each
        // answer waits `delay` ms there, like a slow device.
        QObject::connect(
            m_slave, &Modbuser::onReadRegisters, m_slave,
            [delay](quint32, quint16, ModbusBytes &, ModbusTranslateOptions &, bool &) {
                QThread::msleep(delay);
            },
            Qt::DirectConnection);
        registers.serve(*m_slave);
        m_slave->moveToThread(&m_slaveThread);
        quint16 port = 0;
        // Runs connectTransport in the server's thread and blocks until it returns, so `port` is
        // filled before the client is built. Port 0 asks for any free port; if the connect fails,
        // `port` stays 0.
        QMetaObject::invokeMethod(
            server,
            [&] {
                if (server->connectTransport(false))
                    port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        auto *client = new ModbusTFtpClient(ModbusIpTarget(QHostAddress::LocalHost, port));
        client->connectTransport(false);
        m_link.reset(client);
    }
    // The master end goes first, so nothing talks to the slave while it is destroyed.
    ~LinkInThisThread()
    {
        m_link.reset();
        // A running thread means the TFTP branch: the slave lives there and is deleted in its own
        // thread before the thread is stopped. Loopback leaves it in this thread, where it is
        // deleted directly.
        if (!m_slaveThread.isRunning()) {
            delete m_slave;
            return;
        }
        Modbuser *slave = m_slave;
        QMetaObject::invokeMethod(
            slave, [slave] { delete slave; }, Qt::BlockingQueuedConnection);
        m_slaveThread.quit();
        m_slaveThread.wait();
    }

    // Hands out the raw pointer while ownership stays here; whoever uses it must be gone before
    // this object is.
    ModbusTransport *link() const { return m_link.get(); }

    // Public so a test can check what a write left in the slave's registers.
    RegisterMap registers;

private:
    QThread m_slaveThread;
    Modbuser *m_slave = nullptr;
    std::unique_ptr<ModbusTransport> m_link;
};

} // namespace

// The client as its items and the program see it, against the simulated instrument.
class tst_ModbusClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedSettings();
    void connectedFollowsTheTransport();
    void groupReadsOnlyWhileConnected();
    void synchronousTask();
    void synchronousTaskOnStoppedClient_data();
    void synchronousTaskOnStoppedClient();
    void forcedSynchronousTaskIsBoundedByRetries();
    void forcedQueuedTaskIsBoundedByRetries_data();
    void forcedQueuedTaskIsBoundedByRetries();
    void forcedQueuedTaskWaitsForTheLink();
    void writeRefusedOnlyWhenNothingCanHaveBeenDone_data();
    void writeRefusedOnlyWhenNothingCanHaveBeenDone();
    void forcedItemsTakeTheirResults_data();
    void forcedItemsTakeTheirResults();
    void synchronousCallsOverALinkOfThisThread_data();
    void synchronousCallsOverALinkOfThisThread();
    void resumeRunsTheQueueAtOnce();
    void oneResultPerEventLoopPass_data();
    void oneResultPerEventLoopPass();
    void intervalResultWhileIntervalReadingIsOff();
    void resultOfADestroyedItemIsDropped();
    void executingFlag();
    void abortExecutingAllDropsTheQueue();
    void itemsList();
    void destroyingTheClientDetachesItems();
    void destroyingTheClientDuringALongExchange();
    void stress();

private:
    std::unique_ptr<SimulatedInstrument> m_instrument;
    std::unique_ptr<ModbusClient> m_client;
};

// QtTest calls this before each test function and before each data row, so no state from one case
// carries into the next.
void tst_ModbusClient::init()
{
    m_instrument = std::make_unique<SimulatedInstrument>();
    m_client = std::make_unique<ModbusClient>();
    m_client->setTransport(m_instrument->link());
}

void tst_ModbusClient::cleanup()
{
    // The client goes first, so its transport pointer never outlives the instrument's link.
    m_client.reset();
    m_instrument.reset();
}

// Addresses 256 and -1 and zero retries are rejected silently: the defaults 1 and 1 stay and no
// change signal is emitted. The executor takes up the retries only after a delay, hence the QTRY.
void tst_ModbusClient::refusedSettings()
{
    QSignalSpy address(m_client.get(), &ModbusClient::deviceAddressChanged);
    QSignalSpy retries(m_client.get(), &ModbusClient::retriesChanged);
    m_client->setDeviceAddress(256);
    m_client->setDeviceAddress(-1);
    m_client->setRetries(0);
    QCOMPARE(m_client->deviceAddress(), 1);
    QCOMPARE(m_client->retries(), 1);
    QCOMPARE(address.size(), 0);
    QCOMPARE(retries.size(), 0);
    m_client->setDeviceAddress(255);
    m_client->setRetries(3);
    QCOMPARE(m_client->deviceAddress(), 255);
    QCOMPARE(address.size(), 1);
    QCOMPARE(retries.size(), 1);
    QTRY_COMPARE(m_client->executor()->retries(), 3);
    QCOMPARE(m_client->toString(true), QStringLiteral("ModbusClient; "));
}

// Three changes are expected: the link dropping, the link returning, and setTransport(nullptr),
// which drops the connection at once without a QTRY.
void tst_ModbusClient::connectedFollowsTheTransport()
{
    QSignalSpy changed(m_client.get(), &ModbusClient::connectedChanged);
    QVERIFY(m_client->connected());
    m_instrument->disconnectLink();
    QTRY_VERIFY(!m_client->connected());
    m_instrument->connectLink();
    QTRY_VERIFY(m_client->connected());
    m_client->setTransport(nullptr);
    QVERIFY(!m_client->connected());
    QCOMPARE(changed.size(), 3);
    QCOMPARE(m_client->transport(), nullptr);
}

// readAll turns a list of names into a set with each name mapped to true, and an empty group name
// gives an empty set. Once disconnected, neither call emits anything.
void tst_ModbusClient::groupReadsOnlyWhileConnected()
{
    QSignalSpy all(m_client.get(), &ModbusClient::readingAll);
    QSignalSpy groups(m_client.get(), &ModbusClient::readingGroups);
    m_client->readAll(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    m_client->readGroups(QString());
    QCOMPARE(all.size(), 1);
    const GroupSet expected{{QStringLiteral("a"), true}, {QStringLiteral("b"), true}};
    QCOMPARE(all.at(0).at(0).value<GroupSet>(), expected);
    QCOMPARE(groups.size(), 1);
    QVERIFY(groups.at(0).at(0).value<GroupSet>().isEmpty());

    m_instrument->disconnectLink();
    QTRY_VERIFY(!m_client->connected());
    m_client->readAll();
    m_client->readGroups(QStringLiteral("a"));
    QCOMPARE(all.size(), 1);
    QCOMPARE(groups.size(), 1);
}

// executeTaskSync returns only after the result has been applied: executed has fired once and the
// item holds the instrument's value.
void tst_ModbusClient::synchronousTask()
{
    m_instrument->setRegisters(400007, ModbusBytes::fromHex("beef"));
    TestItem item(400007);
    attach(item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    QVERIFY(m_client->executeTaskSync(item.createModbusTask(DorrikBus::ReadTask, 0)));
    QCOMPARE(executed.size(), 1);
    QCOMPARE(item.formatValue(), QStringLiteral("beef"));
    QCOMPARE(item.readCount(), quint64(1));
}

void tst_ModbusClient::synchronousTaskOnStoppedClient_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused") << true;
    QTest::newRow("disabled") << false;
}

// A paused client and a disabled one refuse alike, and nothing reaches the instrument. The silent
// call only marks the task; the second call also reports to the item, so exactly one error is seen
// over both calls.
void tst_ModbusClient::synchronousTaskOnStoppedClient()
{
    QFETCH(bool, paused);
    if (paused)
        m_client->setPaused(true);
    else
        m_client->setEnabled(false);
    TestItem item(400001);
    attach(item, *m_client);
    QSignalSpy errors(&item, &ErrObject::error);

    TaskPtr task(item.createModbusTask(DorrikBus::ReadTask, 0));
    m_client->executeTaskSyncSilent(task.get());
    QCOMPARE(task->state(), DorrikBus::ErrorState);
    QCOMPARE(task->errorString(), QStringLiteral("modbus client is disabled or paused"));

    QVERIFY(!m_client->executeTaskSync(item.createModbusTask(DorrikBus::ReadTask, 0)));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("modbus client is disabled or paused"));
    QCOMPARE(m_instrument->requestCount(), 0);
}

// With 2 retries and a permanent exception, a forced task makes 2 passes of 2 attempts each, so 4
// requests.
void tst_ModbusClient::forcedSynchronousTaskIsBoundedByRetries()
{
    m_client->setRetries(2);
    m_instrument->setException(400001, DorrikBus::SlaveDeviceFailure);
    TestItem item(400001);
    TaskPtr task(item.createModbusTask(DorrikBus::ReadTask, 0));
    task->setForce(true);
    m_client->executeTaskSyncSilent(task.get());
    QCOMPARE(task->state(), DorrikBus::ErrorState);
    // Two passes of two attempts each, then it gives up.
    QCOMPARE(m_instrument->requestCount(), 4);

    // Here only the first 3 requests fail. Pass one fails twice; pass two fails on request 3 and
    // succeeds on request 4, so the count is still 4 but the state is good. reset() is needed to
    // run the same task again.
    m_instrument->setException(400001, DorrikBus::SlaveDeviceFailure, 3);
    m_instrument->clearRequests();
    task->reset();
    m_client->executeTaskSyncSilent(task.get());
    QCOMPARE(task->state(), DorrikBus::GoodState);
    QCOMPARE(m_instrument->requestCount(), 4);
}

void tst_ModbusClient::forcedQueuedTaskIsBoundedByRetries_data()
{
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("exceptions");
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("taken");

    // Each run makes `retries` attempts; a failed forced run is repeated, up to `retries` runs.
    QTest::newRow("good at the second run") << 2 << 3 << 4 << true;
    // An exception count of -1 means every request fails. With one retry, one failing request
    // already exhausts the single run, so the item is not read.
    QTest::newRow("always failing: two runs, then the item hears of it") << 2 << -1 << 4 << false;
    QTest::newRow("one retry: one run") << 1 << 1 << 1 << false;
}

void tst_ModbusClient::forcedQueuedTaskIsBoundedByRetries()
{
    QFETCH(int, retries);
    QFETCH(int, exceptions);
    QFETCH(int, requests);
    QFETCH(bool, taken);

    m_client->setRetries(retries);
    QTRY_COMPARE(m_client->executor()->retries(), retries);
    m_instrument->setException(400001, DorrikBus::SlaveDeviceBusy, exceptions);
    TestItem item(400001);
    item.setForce(true);
    attach(item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    QSignalSpy errors(&item, &ErrObject::error);
    m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));

    // The extra 50 ms gives any further run time to show up in the request count before it is
    // compared.
    QTRY_COMPARE(executed.size(), 1);
    QTest::qWait(50);
    QCOMPARE(m_instrument->requestCount(), requests);
    QCOMPARE(item.wasRead(), taken);
    QCOMPARE(errors.size(), taken ? 0 : 1);
    QCOMPARE(m_client->queuedTasksCount(), quint64(0));
}

// While the link is down, a forced read keeps being re-run without sending anything. Runs are
// counted from executingItemsChanged with a non-empty list; that signal is emitted by the
// executor, hence the direct connection and the atomic counter.
void tst_ModbusClient::forcedQueuedTaskWaitsForTheLink()
{
    m_client->setRetries(2);
    m_instrument->disconnectLink();
    QTRY_VERIFY(!m_client->connected());
    TestItem item(400001);
    item.setForce(true);
    attach(item, *m_client);
    std::atomic<int> runs{0};
    QObject counter;
    connect(
        m_client->executor(), &ModbusClientExecutor::executingItemsChanged, &counter,
        [&runs](const QList<ItemPointer> &items) {
            if (!items.isEmpty())
                ++runs;
        },
        Qt::DirectConnection);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    QVERIFY(item.read());

    QTest::qWait(500);
    // 500 ms with 2 retries allows between 1 and 3 runs; executed must not fire for any of them.
    QVERIFY2(runs >= 1 && runs <= 3, qPrintable(QString::number(runs)));
    QCOMPARE(executed.size(), 0);

    m_instrument->connectLink();
    QTRY_VERIFY(item.wasRead());
    QCOMPARE(executed.size(), 1);
    // Once the link is back, the read completes with a single request, which shows the earlier
    // runs sent nothing.
    QCOMPARE(m_instrument->requestCount(), 1);
}

void tst_ModbusClient::writeRefusedOnlyWhenNothingCanHaveBeenDone_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("registers");
    QTest::addColumn<int>("retries");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("unanswered");      // the first requests that get no answer (-1: all)
    QTest::addColumn<quint32>("exceptionAt"); // writes covering it get an exception (0: none)
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("refused");

    // One register, one exception: nothing was written, so the write is refused.
    QTest::newRow("one request, exception")
        << 400001u << 1 << 1 << false << false << 0 << 400001u << 1 << true;
    // Unanswered, the write may have reached the device, so it is not called refused.
    QTest::newRow("one request, unanswered")
        << 400001u << 1 << 1 << false << false << -1 << 0u << 1 << false;
    // Address 300001 is an input register; the write fails before sending, with 0 requests.
    QTest::newRow("input register, refused before sending")
        << 300001u << 1 << 1 << false << false << 0 << 0u << 0 << true;
    // The first request times out and the retry gets an exception, giving 2 requests. Because the
    // first may have been carried out, the write is not refused.
    QTest::newRow("retry after a time-out gets an exception")
        << 400001u << 1 << 2 << false << false << 1 << 400001u << 2 << false;
    QTest::newRow("forced, every run gets an exception")
        << 400001u << 1 << 2 << true << false << 0 << 400001u << 4 << true;
    // The re-run's exception says nothing of the first run, which may have been carried out.
    QTest::newRow("forced, first run unanswered, re-run gets an exception")
        << 400001u << 1 << 2 << true << false << 2 << 400001u << 4 << false;
    QTest::newRow("forced and synchronous, first run unanswered, re-run gets an exception")
        << 400001u << 1 << 2 << true << true << 2 << 400001u << 4 << false;
    // 123 registers go as blocks of 122 and 1.
    QTest::newRow("two blocks, exception to the first")
        << 400001u << 123 << 1 << false << false << 0 << 400001u << 1 << true;
    // The exception at 400123 hits only the 1-register second block, after the 122-register first
    // block was written, so 2 requests and no refusal.
    QTest::newRow("two blocks, first written, exception to the second")
        << 400001u << 123 << 1 << false << false << 0 << 400123u << 2 << false;
}

// A writer is told "refused" only where nothing of its write can have been carried out.
void tst_ModbusClient::writeRefusedOnlyWhenNothingCanHaveBeenDone()
{
    QFETCH(quint32, address);
    QFETCH(int, registers);
    QFETCH(int, retries);
    QFETCH(bool, forced);
    QFETCH(bool, sync);
    QFETCH(int, unanswered);
    QFETCH(quint32, exceptionAt);
    QFETCH(int, requests);
    QFETCH(bool, refused);

    m_client->setRetries(retries);
    QTRY_COMPARE(m_client->executor()->retries(), retries);
    m_instrument->setDropAnswers(unanswered);
    if (exceptionAt != 0)
        m_instrument->setWriteException(exceptionAt, DorrikBus::SlaveDeviceBusy);
    TestItem item(address, registers);
    item.setForce(forced);
    attach(item, *m_client);
    QSignalSpy failed(&item, &ModbusItemBase::writeFailed);
    QSignalSpy errors(&item, &ErrObject::error);
    ModbusBytes data;
    // Register i gets 0xA000 + i, e.g. 0xA000, 0xA001, … for the block test.
    for (int i = 0; i < registers; ++i)
        data.appendReg(quint16(0xA000 + i));

    // A synchronous write reports failure directly; a queued one only reports acceptance, and its
    // failure arrives through the signals.
    if (sync)
        QVERIFY(!item.writeSync(data));
    else
        QVERIFY(item.write(data));
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(errors.size(), 1);
    // Each failure arrives once on writeFailed and once as an error, with the same message. The
    // second argument of writeFailed is the refused flag.
    QCOMPARE(failed.at(0).at(0).toString(), errors.at(0).at(0).toString());
    QCOMPARE(failed.at(0).at(1).toBool(), refused);
    QCOMPARE(m_instrument->requestCount(), requests);
}

void tst_ModbusClient::forcedItemsTakeTheirResults_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("flipped");

    QTest::newRow("file") << false << false << false;
    QTest::newRow("file, forced") << false << true << false;
    QTest::newRow("archive record") << true << false << false;
    QTest::newRow("archive record, forced") << true << true << false;
    // A good answer made for the other force mark is refused: the read tells so.
    QTest::newRow("file, force changed during the read") << false << true << true;
    QTest::newRow("archive record, force changed during the read") << true << false << true;
}

void tst_ModbusClient::forcedItemsTakeTheirResults()
{
    QFETCH(bool, archive);
    QFETCH(bool, force);
    QFETCH(bool, flipped);

    // The same 8 bytes serve as archive record 7 and as file 3, and the file item's length is set
    // to that size.
    const ModbusBytes answer = ModbusBytes::fromHex("0000000701020304");
    std::unique_ptr<ModbusItemBase> item;
    if (archive) {
        m_instrument->archives().addArchive(1, DorrikBus::IndexArch);
        m_instrument->archives().addRecord(1, 7, answer);
        auto *record = new ModbusArchRecord;
        record->setArchIndex(1);
        record->setArchType(DorrikBus::IndexArch);
        record->setFunc(DorrikBus::Func65);
        record->setLabel(7u);
        item.reset(record);
    } else {
        m_instrument->setFile(3, answer);
        auto *file = new ModbusFile;
        file->setFile(3);
        file->setLength(int(answer.size()));
        item.reset(file);
    }
    // Only setClient is used; readSync is enough to take the result here.
    item->setClient(m_client.get());
    item->setForce(force);
    if (flipped) {
        // Fires in the wait of the synchronous read, while the instrument holds its answer.
        m_instrument->setDelay(200);
        // The timer has the item as context, so it cannot fire after the item is gone. It inverts
        // the force mark the read was started with.
        QTimer::singleShot(0, item.get(), [&item, force] { item->setForce(!force); });
    }

    // When the mark was flipped, the good answer is rejected: the read fails, nothing counts as
    // read and the bytes stay different.
    QCOMPARE(item->readSync(), !flipped);
    QCOMPARE(item->wasRead(), !flipped);
    QCOMPARE(item->bytes() == answer, !flipped);
}

void tst_ModbusClient::synchronousCallsOverALinkOfThisThread_data()
{
    QTest::addColumn<bool>("tftp");
    QTest::addColumn<QString>("call");

    // Six rows: both link kinds, each with readSync, writeSync and setTransport.
    for (bool tftp : {false, true}) {
        const char *link = tftp ? "TFTP" : "loopback";
        for (const char *call : {"readSync", "writeSync", "setTransport"})
            QTest::addRow("%s, %s", link, call) << tftp << QString::fromLatin1(call);
    }
}

// The link's side of each exchange runs in this thread by a queued call: a synchronous call
// from here must let it run while it waits.
void tst_ModbusClient::synchronousCallsOverALinkOfThisThread()
{
    QFETCH(bool, tftp);
    QFETCH(QString, call);

    // In the TFTP case every register read waits 100 ms in the slave thread. Loopback ignores the
    // delay.
    LinkInThisThread link(tftp, 100);
    // Declared after the link, so it is destroyed first, while the link it uses still exists.
    ModbusClient client;
    {
        // setTransport itself may wait for the link's thread, so it is guarded too.
        Watchdog watchdog(20000, "setTransport with no exchange under way");
        client.setTransport(link.link());
    }
    QVERIFY(client.connected());
    TestItem item(400001, 2);
    attach(item, client);

    if (call == QLatin1String("readSync")) {
        Watchdog watchdog(20000, "readSync");
        QVERIFY2(item.readSync(), qPrintable(item.errorString()));
        QCOMPARE(item.formatValue(), QStringLiteral("cafe0001"));
    } else if (call == QLatin1String("writeSync")) {
        Watchdog watchdog(20000, "writeSync");
        QVERIFY2(item.writeSync(ModbusBytes::fromHex("12345678")), qPrintable(item.errorString()));
        QCOMPARE(link.registers.registers(400001, 2), ModbusBytes::fromHex("12345678"));
    } else {
        // The executor is in the exchange of a queued read, waiting for this thread.
        std::atomic<bool> started{false};
        QObject watcher;
        connect(
            client.executor(), &ModbusClientExecutor::executingItemsChanged, &watcher,
            [&started](const QList<ItemPointer> &items) {
                if (!items.isEmpty())
                    started = true;
            },
            Qt::DirectConnection);
        QVERIFY(item.read());
        QElapsedTimer waited;
        waited.start();
        while (!started && waited.elapsed() < 10000)
            QThread::msleep(1);
        QVERIFY(started);
        // The short sleep lets the executor get into the exchange after announcing the item.
        QThread::msleep(20);
        {
            Watchdog watchdog(20000, "setTransport during an exchange");
            client.setTransport(nullptr);
        }
        // setTransport(nullptr) must return while that exchange is under way, and the queued read
        // must still end with the slave's value.
        QVERIFY(!client.connected());
        QTRY_VERIFY(item.wasRead());
        QCOMPARE(item.formatValue(), QStringLiteral("cafe0001"));
    }
}

// Paused, the queued task is not handed out and nothing is sent.
void tst_ModbusClient::resumeRunsTheQueueAtOnce()
{
    TestItem item(400001);
    attach(item, *m_client);
    m_client->setPaused(true);
    m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));
    // Nothing to hand out: the executor goes to sleep for its idle time.
    QTRY_COMPARE(m_client->executor()->timerInterval(), ModbusClientExecutor::IdleInterval);
    QCOMPARE(m_instrument->requestCount(), 0);

    m_client->setPaused(false);
    // Resuming must run the queue within half the idle interval, so it cannot be waiting out the
    // idle timer.
    QTRY_VERIFY_WITH_TIMEOUT(item.wasRead(), ModbusClientExecutor::IdleInterval / 2);
}

void tst_ModbusClient::oneResultPerEventLoopPass_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("one per pass") << true;
    QTest::newRow("all at once") << false;
}

// The three results are collected while the GUI thread does not process events; its pending
// meta-call events for the client are then dropped, and one notice is emitted by hand.
void tst_ModbusClient::oneResultPerEventLoopPass()
{
    QFETCH(bool, single);
    m_client->setSingleResultProcessing(single);
    TestItem a(400001);
    TestItem b(400002);
    TestItem c(400003);
    for (TestItem *item : {&a, &b, &c})
        attach(*item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    for (TestItem *item : {&a, &b, &c})
        m_client->executeTask(item->createModbusTask(DorrikBus::ReadTask, 0));
    // All three results wait in the task server before the GUI thread looks.
    QElapsedTimer waited;
    waited.start();
    while (m_client->taskServer()->resultTasksCount() < 3 && waited.elapsed() < 5000)
        QThread::msleep(1);
    QCOMPARE(m_client->taskServer()->resultTasksCount(), 3);
    // One notice of them, as when they are taken together.
    QCoreApplication::removePostedEvents(m_client.get(), QEvent::MetaCall);
    // The emit is handled at once in this thread: with all-at-once processing, it delivers all
    // three results right here.
    emit m_client->taskServer()->resultTasksCountChanged();

    if (!single) {
        QCOMPARE(executed.size(), 3);
        return;
    }
    // With single processing, each pass takes one result and posts the next. After the emit
    // executed is 1, each sendPostedEvents adds one, and the last send finds nothing left. The
    // third result is c's, so the order is kept.
    for (int pass = 1; pass <= 3; ++pass) {
        QCOMPARE(executed.size(), pass);
        QCoreApplication::sendPostedEvents(m_client.get(), 1000);
    }
    QCOMPARE(executed.size(), 3);
    QCOMPARE(executed.at(2).at(0).value<ModbusItemBase *>(), &c);
}

// An interval task's error still reaches its item when interval reading is off, but executed is
// not emitted for it.
void tst_ModbusClient::intervalResultWhileIntervalReadingIsOff()
{
    m_client->setIntervalReadingEnabled(false);
    m_instrument->setException(400001, DorrikBus::IllegalDataAddress);
    TestItem item(400001);
    attach(item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    QSignalSpy errors(&item, &ErrObject::error);
    // A task with an interval that went the queued way: its result comes while interval
    // reading is off.
    m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 5000));
    QTRY_COMPARE(errors.size(), 1);
    QTest::qWait(20);
    QCOMPARE(executed.size(), 0);
}

// The item is destroyed while its 100 ms answer is pending. The executor still counts the task as
// executed, but no executed signal is emitted for the dead item.
void tst_ModbusClient::resultOfADestroyedItemIsDropped()
{
    auto item = std::make_unique<TestItem>(400001);
    attach(*item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    m_instrument->setDelay(100);
    m_client->executeTask(item->createModbusTask(DorrikBus::ReadTask, 0));
    QTRY_COMPARE(m_instrument->requestCount(), 1);
    item.reset();
    QTRY_COMPARE(m_client->executedTasksCount(), quint64(1));
    QTest::qWait(20);
    QCOMPARE(executed.size(), 0);
}

// A 200-register read with a 100 ms delay keeps the flag set long enough to be seen; it must rise
// and fall exactly once.
void tst_ModbusClient::executingFlag()
{
    TestItem item(400001, 200);
    attach(item, *m_client);
    QSignalSpy executing(&item, &ModbusItemBase::executingChanged);
    m_instrument->setDelay(100);
    m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));
    QTRY_VERIFY(item.executing());
    QTRY_VERIFY(!item.executing());
    QCOMPARE(executing.size(), 2);
    QVERIFY(item.wasRead());
}

// Three queued 300-register reads, each needing several requests. abortExecutingAll empties the
// queue at once; the running read ends as aborted after its first request.
void tst_ModbusClient::abortExecutingAllDropsTheQueue()
{
    TestItem item(400001, 300);
    attach(item, *m_client);
    QSignalSpy executed(m_client.get(), &ModbusClient::executed);
    m_instrument->setDelay(100);
    for (int i = 0; i < 3; ++i)
        m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));
    QTRY_COMPARE(m_instrument->requestCount(), 1);
    m_client->abortExecutingAll();
    QCOMPARE(m_client->queuedTasksCount(), quint64(0));

    // The running one stops after its first block.
    QTRY_COMPARE(executed.size(), 1);
    // Waiting longer than the 100 ms delay shows that no further block request follows.
    QTest::qWait(150);
    QCOMPARE(executed.size(), 1);
    QCOMPARE(m_instrument->requestCount(), 1);
    QCOMPARE(item.errorString(), QStringLiteral("aborted"));
}

void tst_ModbusClient::itemsList()
{
    QQmlListProperty<ModbusItemBase> items = m_client->items();
    QSignalSpy changed(m_client.get(), &ModbusClient::itemsChanged);
    QPointer<TestItem> first = new TestItem(400001);
    QPointer<TestItem> second = new TestItem(400002);
    // Appending makes the client both parent and client of the item. Indexes past either end give
    // nullptr.
    items.append(&items, first);
    items.append(&items, second);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(items.count(&items), 2);
    QCOMPARE(items.at(&items, 1), second.data());
    QCOMPARE(items.at(&items, 2), nullptr);
    QCOMPARE(items.at(&items, -1), nullptr);
    QCOMPARE(first->parent(), m_client.get());
    QCOMPARE(first->client(), m_client.get());

    // Replacing or removing the last keeps the others alive.
    QPointer<TestItem> third = new TestItem(400003);
    // Replacing and removeLast only take items out of the list and keep them alive; they are
    // deleted here so they do not outlast the test.
    items.replace(&items, 1, third);
    QVERIFY(second);
    QCOMPARE(items.at(&items, 1), third.data());
    items.removeLast(&items);
    QCOMPARE(items.count(&items), 1);
    QVERIFY(third);
    delete second;
    delete third;

    // Clearing deletes what was not put back, once control is back in the event loop.
    items.clear(&items);
    QCOMPARE(items.count(&items), 0);
    QTRY_VERIFY(!first);
}

// The stack item only loses its client. The appended one sees its client set on append and cleared
// before it dies with the client, so 2 changes.
void tst_ModbusClient::destroyingTheClientDetachesItems()
{
    TestItem outside(400001);
    attach(outside, *m_client);
    QQmlListProperty<ModbusItemBase> items = m_client->items();
    auto *inside = new TestItem(400002);
    QSignalSpy insideClient(inside, &ModbusItemBase::clientChanged);
    items.append(&items, inside);
    m_client.reset();
    QCOMPARE(outside.client(), nullptr);
    // The child let go of the client before it was deleted with it.
    QCOMPARE(insideClient.size(), 2);
}

void tst_ModbusClient::destroyingTheClientDuringALongExchange()
{
    TestItem item(400001);
    attach(item, *m_client);
    // The 20 s delay keeps the read unanswered while the client is destroyed.
    m_instrument->setDelay(20000);
    m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));
    QTRY_COMPARE(m_instrument->requestCount(), 1);
    QPointer<QThread> thread = m_client->executor()->thread();
    QPointer<ModbusClientExecutor> executor = m_client->executor();

    QElapsedTimer elapsed;
    elapsed.start();
    m_client.reset();
    // Destruction waits at least StopTimeout for the executor, then returns within 5.5 s rather
    // than the 20 s the exchange would take.
    QVERIFY2(elapsed.elapsed() < 5500, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(elapsed.elapsed() >= ModbusClient::StopTimeout);
    QCOMPARE(item.client(), nullptr);

    // Once the instrument answers, the left thread ends and cleans up after itself.
    m_instrument->setDelay(0);
    QTRY_VERIFY(!thread);
    QVERIFY(!executor);
}

void tst_ModbusClient::stress()
{
    // A fixed seed makes every run draw the same sequence.
    QRandomGenerator random(20240301);
    std::vector<std::unique_ptr<TestItem>> items;
    for (int i = 0; i < 40; ++i) {
        // Items start 3 registers apart and span 1 to 3 registers, so none overlap; for example,
        // item 0 ends at 400003 at most and item 1 starts at 400004. Interval reads run every 5 to
        // 54 ms.
        items.emplace_back(new TestItem(400001 + quint32(i) * 3, 1 + int(random.bounded(3))));
        attach(*items.back(), *m_client);
        m_client->startExecutingIntervalTask(
            items.back()->createModbusTask(DorrikBus::ReadTask, 5 + int(random.bounded(50))));
    }
    // The 400-register item spans 400200–400599, clear of the others (the last ends by 400120), so
    // a read of it takes several requests.
    auto *long_ = new TestItem(400200, 400);
    items.emplace_back(long_);
    attach(*long_, *m_client);

    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 1500) {
        TestItem &item = *items.at(random.bounded(int(items.size())));
        // bounded(9) gives 0–8: six cases at 1/9 each and queued reads at 3/9.
        switch (random.bounded(9)) {
        case 0:
            m_client->setPaused(!m_client->paused());
            break;
        case 1:
            m_client->abortExecutingAll();
            break;
        case 2:
            m_client->setRetries(1 + int(random.bounded(3)));
            break;
        case 3:
            item.abortExecuting();
            break;
        case 4:
            m_client->setIntervalReadingEnabled(!m_client->intervalReadingEnabled());
            break;
        case 5:
            m_instrument->setException(item.address(), DorrikBus::SlaveDeviceBusy, 1);
            break;
        default:
            m_client->executeTask(item.createModbusTask(DorrikBus::ReadTask, 0));
            break;
        }
        // A 0–2 ms wait keeps the event loop turning between actions.
        QTest::qWait(int(random.bounded(3)));
    }
    m_client->setPaused(false);
    m_client->setIntervalReadingEnabled(true);
    // Resumed, the client runs its queue at once, not after its idle time.
    QTRY_COMPARE_WITH_TIMEOUT(m_client->queuedTasksCount(), quint64(0), 5000);

    QVERIFY(m_client->goodTasksCount() > 0);
    // Executed may exceed good plus error, since aborted or dropped tasks count as executed
    // without either outcome.
    QVERIFY(m_client->executedTasksCount() >=
            m_client->goodTasksCount() + m_client->errorTasksCount());
    QVERIFY(m_instrument->requestCount() > 100);
    // Destroyed with interval reading still running.
    m_client.reset();
    for (const auto &item : items)
        QCOMPARE(item->client(), nullptr);
}

// A core application without GUI; the moc include is needed because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(tst_ModbusClient)
#include "tst_modbusclient.moc"
