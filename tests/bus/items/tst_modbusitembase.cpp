/*
 * Tests how a register item reads and writes through a client against a simulated instrument.
 * Before each test function and each data row, init builds a fresh instrument and a client that
 * talks over the instrument's link; cleanup tears both down. Each test attaches RegisterItem
 * objects to the client, starts requests, and checks the client's queued, executed and interval
 * task counts, the requests the instrument saw, and the item's signals. Tests that pause the
 * client keep tasks queued so they can be counted; the others wait on the event loop with QTRY
 * macros until queued tasks have run.
 */
#include "modbusclient.h"
#include "modbusloopbackclient.h"
#include "modbustaskaddressed.h"
#include "simulatedinstrument.h"
#include "testitem.h"

#include <QtTest>

#include <memory>

using GroupSet = QHash<QString, bool>;

namespace {

// A register item whose address decides whether it may be written, as the addressed items do.
class RegisterItem : public TestItem
{
public:
    // Defaults to one two-byte element at 400001. In readOnlyByAddress, 400003 gives a writable
    // item and 300003 a read-only one.
    explicit RegisterItem(quint32 address = 400001, int count = 1, int elementSize = 2)
        : TestItem(address, count, elementSize)
    {
        // Set in the constructor so readOnly already holds before any request; readOnlyByAddress
        // checks it straight after construction.
        setReadOnly(DorrikBus::isReadOnly(address));
    }
};

// The names of the item's signals in the order they came.
class SignalLog
{
public:
    // Each connection uses m_context as its context object. The log is declared after the item it
    // watches, so it is destroyed first; destroying m_context drops the connections, and signals
    // the item emits later cannot append to a destroyed list.
    explicit SignalLog(ModbusItemBase &item)
    {
        add(item, &ModbusItemBase::lastReadTimeChanged, "lastReadTimeChanged");
        add(item, &ModbusItemBase::wasReadChanged, "wasReadChanged");
        add(item, &ModbusItemBase::readCountChanged, "readCountChanged");
        add(item, &ModbusItemBase::afterRead, "afterRead");
        add(item, &ModbusItemBase::afterWrite, "afterWrite");
        add(item, &ModbusItemBase::actualValueChanged, "actualValueChanged");
        add(item, &ModbusItemBase::bytesWasRead, "bytesWasRead");
        // bytesChanged carries a change type, so its entry records the type's integer value. A
        // good read logs it as "bytesChanged(4)".
        QObject::connect(&item, &ModbusItemBase::bytesChanged, &m_context,
                         [this](ModbusItemBase::BytesChangeType type) {
                             names << QStringLiteral("bytesChanged(%1)").arg(int(type));
                         });
    }

    // Kept public so tests can compare or search the whole sequence directly.
    QStringList names;

private:
    // Accepts any signal member pointer; the lambda takes no parameters and ignores the signal's
    // arguments. The name pointer is stored in the lambda, so it must outlive the log; every
    // caller passes a string literal.
    template <typename Signal> void add(ModbusItemBase &item, Signal signal, const char *name)
    {
        QObject::connect(&item, signal, &m_context,
                         [this, name] { names << QString::fromLatin1(name); });
    }

    // The receiver that owns every connection made by this log.
    QObject m_context;
};

} // namespace

// Reading and writing of a register item through a client, against the simulated instrument.
class tst_ModbusItemBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestsBeforeCompletion();
    void withoutClient_data();
    void withoutClient();
    void reentryGuards_data();
    void reentryGuards();
    void cancelledRequest_data();
    void cancelledRequest();
    void cancelRequestStopsOnlyTheAnnouncedRequest();
    void abortDropsTheItemsQueuedTasks();
    void readingCounter_data();
    void readingCounter();
    void readAfterWrite_data();
    void readAfterWrite();
    void failedTaskLeavesTheItemUnchanged_data();
    void failedTaskLeavesTheItemUnchanged();
    void signalsOfAGoodRead();
    void writeOutcome_data();
    void writeOutcome();
    void resultsThatDoNotFit_data();
    void resultsThatDoNotFit();
    void readOnlyByAddress_data();
    void readOnlyByAddress();
    void deviceAddress_data();
    void deviceAddress();
    void readOnConnectionChange_data();
    void readOnConnectionChange();
    void groupReads_data();
    void groupReads();
    void countAndCollect_data();
    void countAndCollect();
    void beginAndEndReading();
    void beginReadingFollowsTheSourceChain();
    void dependentItemReadsThroughItsSource();

private:
    // Replaced by init before every test function and data row, so no state carries over between
    // rows.
    std::unique_ptr<SimulatedInstrument> m_instrument;
    std::unique_ptr<ModbusClient> m_client;
};

void tst_ModbusItemBase::init()
{
    m_instrument = std::make_unique<SimulatedInstrument>();
    m_client = std::make_unique<ModbusClient>();
    // From here on, every request the client sends reaches this instrument, which records it for
    // requestCount and requests.
    m_client->setTransport(m_instrument->link());
}

// Releases the client before the instrument whose link it was given.
void tst_ModbusItemBase::cleanup()
{
    m_client.reset();
    m_instrument.reset();
}

// Between classBegin and componentComplete, every request is refused and nothing is queued.
// Completion then starts a single read.
void tst_ModbusItemBase::requestsBeforeCompletion()
{
    m_instrument->setRegisters(400001, ModbusBytes::fromHex("1234"));
    RegisterItem item;
    item.classBegin();
    item.setClient(m_client.get());
    QSignalSpy beforeRead(&item, &ModbusItemBase::beforeRead);
    QSignalSpy beforeWrite(&item, &ModbusItemBase::beforeWrite);
    QSignalSpy errors(&item, &ErrObject::error);

    // Two reads, a write and a synchronous write all return false here, and none emits beforeRead.
    QVERIFY(!item.read());
    QVERIFY(!item.read());
    QVERIFY(!item.write());
    QVERIFY(!item.writeSync(ModbusBytes::fromHex("ffff")));
    QCOMPARE(m_client->queuedTasksCount(), quint64(0));
    QCOMPARE(beforeRead.size(), 0);

    // Completion itself issues the read: beforeRead goes from 0 to 1 during this call, before any
    // event loop runs.
    item.componentComplete();
    QCOMPARE(beforeRead.size(), 1);
    QTRY_COMPARE(item.readCount(), quint64(1));
    QCOMPARE(item.formatValue(), QStringLiteral("1234"));
    // Only the one read went out: the writes were dropped, not remembered.
    QTRY_COMPARE(m_client->executedTasksCount(), quint64(1));
    QCOMPARE(m_client->queuedTasksCount(), quint64(0));
    QCOMPARE(m_instrument->requestCount(), 1);
    QCOMPARE(m_instrument->requests().at(0).function, DorrikBus::ReadHoldingRegisters);
    QCOMPARE(beforeWrite.size(), 0);
    QCOMPARE(errors.size(), 0);
}

// Each row names one kind of request to try on an item that has no client.
void tst_ModbusItemBase::withoutClient_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("read") << "read";
    QTest::newRow("readSync") << "readSync";
    QTest::newRow("write") << "write";
    QTest::newRow("writeSync") << "writeSync";
    QTest::newRow("write bytes") << "write bytes";
}

void tst_ModbusItemBase::withoutClient()
{
    QFETCH(QString, request);
    RegisterItem item;
    QSignalSpy errors(&item, &ErrObject::error);
    // Maps the row name to a call; any name not matched above falls through to a write of explicit
    // bytes.
    const auto run = [&] {
        if (request == QLatin1String("read"))
            return item.read();
        if (request == QLatin1String("readSync"))
            return item.readSync();
        if (request == QLatin1String("write"))
            return item.write();
        if (request == QLatin1String("writeSync"))
            return item.writeSync();
        return item.write(ModbusBytes::fromHex("0102"));
    };
    // Called twice to show that each refusal reports again: two error signals, and errorCount
    // reaches 2.
    QVERIFY(!run());
    QVERIFY(!run());
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(1).at(0).toString(),
             QStringLiteral("you should assign 'client' - property"));
    QCOMPARE(item.errorString(), QStringLiteral("you should assign 'client' - property"));
    QCOMPARE(item.errorCount(), quint64(2));
}

// A request of the same kind made from its own before-signal handler is refused (innerResult
// false); a request of the other kind is accepted.
void tst_ModbusItemBase::reentryGuards_data()
{
    QTest::addColumn<bool>("fromRead");
    QTest::addColumn<bool>("asksRead");
    QTest::addColumn<bool>("innerResult");
    QTest::newRow("read from beforeRead") << true << true << false;
    QTest::newRow("write from beforeWrite") << false << false << false;
    QTest::newRow("write from beforeRead") << true << false << true;
    QTest::newRow("read from beforeWrite") << false << true << true;
}

// The client is paused so accepted requests stay queued and can be counted.
void tst_ModbusItemBase::reentryGuards()
{
    QFETCH(bool, fromRead);
    QFETCH(bool, asksRead);
    QFETCH(bool, innerResult);
    m_client->setPaused(true);
    RegisterItem item;
    item.setClient(m_client.get());

    int inner = 0;
    // Starts opposite to the expected value, so the check fails if the nested call never ran.
    bool result = !innerResult;
    const auto handler = [&](bool &) {
        // Nests a call only on the first emission; the final call repeats the outer request, and
        // the counter keeps that repeat from nesting another.
        if (++inner == 1)
            result = asksRead ? item.read() : item.write();
    };
    if (fromRead)
        connect(&item, &ModbusItemBase::beforeRead, this, handler);
    else
        connect(&item, &ModbusItemBase::beforeWrite, this, handler);

    QVERIFY(fromRead ? item.read() : item.write());
    QCOMPARE(result, innerResult);
    // For example, "write from beforeRead" queues the outer read and the inner write: 2 tasks.
    // "read from beforeRead" queues only the outer read: 1.
    QCOMPARE(m_client->queuedTasksCount(), quint64(innerResult ? 2 : 1));
    // The guard is down again afterwards.
    QVERIFY(fromRead ? item.read() : item.write());
}

// Each kind of request is cancelled both by setting the handler's bool argument and by calling
// cancelRequest from the handler.
void tst_ModbusItemBase::cancelledRequest_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<bool>("sync");
    // A QML handler cannot set the argument: it calls cancelRequest() instead.
    QTest::addColumn<bool>("byCall");
    QTest::newRow("read") << true << false << false;
    QTest::newRow("readSync") << true << true << false;
    QTest::newRow("write") << false << false << false;
    QTest::newRow("writeSync") << false << true << false;
    QTest::newRow("read, cancelRequest()") << true << false << true;
    QTest::newRow("readSync, cancelRequest()") << true << true << true;
    QTest::newRow("write, cancelRequest()") << false << false << true;
    QTest::newRow("writeSync, cancelRequest()") << false << true << true;
}

// Whichever way it is cancelled, the request returns false, queues and sends nothing, and emits no
// error.
void tst_ModbusItemBase::cancelledRequest()
{
    QFETCH(bool, reading);
    QFETCH(bool, sync);
    QFETCH(bool, byCall);
    RegisterItem item;
    item.setClient(m_client.get());
    // Connected to both before-signals, so one handler serves reads and writes.
    const auto cancel = [&](bool &cancelled) {
        if (byCall)
            item.cancelRequest();
        else
            cancelled = true;
    };
    connect(&item, &ModbusItemBase::beforeRead, this, cancel);
    connect(&item, &ModbusItemBase::beforeWrite, this, cancel);
    QSignalSpy errors(&item, &ErrObject::error);

    bool result = true;
    if (reading)
        result = sync ? item.readSync() : item.read();
    else
        result = sync ? item.writeSync() : item.write();
    QVERIFY(!result);
    QCOMPARE(m_client->queuedTasksCount(), quint64(0));
    QCOMPARE(m_client->executedTasksCount(), quint64(0));
    QCOMPARE(m_instrument->requestCount(), 0);
    QCOMPARE(errors.size(), 0);

    // Outside a handler the call stops nothing, neither now nor the next request.
    disconnect(&item, nullptr, this, nullptr);
    item.cancelRequest();
    // Paused so the accepted request stays in the queue, giving a count of exactly 1.
    m_client->setPaused(true);
    QVERIFY(reading ? item.read() : item.write());
    QCOMPARE(m_client->queuedTasksCount(), quint64(1));
}

// A request started inside a handler announces itself: cancelling it leaves the outer one.
void tst_ModbusItemBase::cancelRequestStopsOnlyTheAnnouncedRequest()
{
    // The write's beforeWrite handler starts a read; that read's beforeRead handler calls
    // cancelRequest. Only the inner read is refused, checked by the QVERIFY in the write handler,
    // while the outer write is still queued: one task.
    m_client->setPaused(true);
    RegisterItem item;
    item.setClient(m_client.get());
    bool inner = false;
    connect(&item, &ModbusItemBase::beforeWrite, this, [&](bool &) { QVERIFY(!item.read()); });
    connect(&item, &ModbusItemBase::beforeRead, this, [&](bool &) {
        inner = true;
        item.cancelRequest();
    });
    QVERIFY(item.write());
    QVERIFY(inner);
    QCOMPARE(m_client->queuedTasksCount(), quint64(1));
}

// The first item queues a read and a write, the second a read: 3 tasks. Aborting the first removes
// both of its tasks and leaves the second's read.
void tst_ModbusItemBase::abortDropsTheItemsQueuedTasks()
{
    m_client->setPaused(true);
    RegisterItem first(400001), second(400010);
    first.setClient(m_client.get());
    second.setClient(m_client.get());
    QVERIFY(first.read());
    QVERIFY(first.write());
    QVERIFY(second.read());
    QCOMPARE(m_client->queuedTasksCount(), quint64(3));
    first.abortExecuting();
    QCOMPARE(m_client->queuedTasksCount(), quint64(1));
    // Resuming does not wake the executor by itself.
    m_client->setPaused(false);
    // Needed after unpausing; without it the remaining read is not run and the wait below times
    // out.
    m_client->wakeUpExecutor();
    QTRY_COMPARE(second.readCount(), quint64(1));
    QCOMPARE(first.readCount(), quint64(0));
    QCOMPARE(first.writeCount(), quint64(0));
}

// A positive counter limits interval reading to that many steps; 0 reads without limit.
void tst_ModbusItemBase::readingCounter_data()
{
    QTest::addColumn<int>("counter");
    QTest::newRow("3 reads") << 3;
    QTest::newRow("no limit") << 0;
}

// Reads every 20 ms. Turning interval reading on adds one interval task to the client at once.
void tst_ModbusItemBase::readingCounter()
{
    QFETCH(int, counter);
    RegisterItem item;
    item.setClient(m_client.get());
    item.setInterval(20);
    item.setReadingCounter(counter);
    QSignalSpy counterChanged(&item, &ModbusItemBase::readingCounterChanged);
    QSignalSpy readingChanged(&item, &ModbusItemBase::intervalReadingChanged);
    item.setIntervalReading(true);
    QCOMPARE(m_client->intervalTasksCount(), quint64(1));

    if (counter > 0) {
        // With counter 3, the counter steps 3, 2, 1, 0: three readingCounterChanged signals.
        // Interval reading turns on and then off (two changes), and the interval task is removed.
        QTRY_VERIFY(!item.intervalReading());
        QCOMPARE(item.readingCounter(), 0);
        QCOMPARE(counterChanged.size(), counter);
        // One more result may have been under way when the task stopped.
        QVERIFY(item.readCount() >= quint64(counter));
        QCOMPARE(readingChanged.size(), 2);
        QCOMPARE(m_client->intervalTasksCount(), quint64(0));
    } else {
        // With no limit, waits for at least five reads and checks that reading is still on and the
        // counter never changed.
        QTRY_VERIFY(item.readCount() >= 5);
        QVERIFY(item.intervalReading());
        QCOMPARE(counterChanged.size(), 0);
        QCOMPARE(m_client->intervalTasksCount(), quint64(1));
    }
}

void tst_ModbusItemBase::readAfterWrite_data()
{
    QTest::addColumn<bool>("readAfterWrite");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// Two registers at 400005, so the eight hex digits fill both: 1234 goes to 400005 and 5678 to
// 400006.
void tst_ModbusItemBase::readAfterWrite()
{
    QFETCH(bool, readAfterWrite);
    RegisterItem item(400005, 2);
    item.setClient(m_client.get());
    item.setReadAfterWrite(readAfterWrite);
    item.setFormatValue(QStringLiteral("12345678"));
    SignalLog log(item);
    // Records whether the follow-up read was already queued while afterWrite handlers ran.
    bool queuedAtAfterWrite = false;
    connect(&item, &ModbusItemBase::afterWrite, this,
            [&] { queuedAtAfterWrite = m_client->queuedTasksCount() > 0; });

    QVERIFY(item.write());
    QTRY_COMPARE(item.writeCount(), quint64(1));
    QCOMPARE(m_instrument->registers(400005, 2), ModbusBytes::fromHex("12345678"));
    // The read is queued after afterWrite's handlers have run.
    QVERIFY(!queuedAtAfterWrite);
    if (readAfterWrite) {
        QTRY_COMPARE(item.readCount(), quint64(1));
        // The log begins with afterWrite and has afterRead after it. The instrument saw two
        // requests, the last a holding-register read.
        QCOMPARE(log.names.indexOf(QStringLiteral("afterWrite")), 0);
        QVERIFY(log.names.indexOf(QStringLiteral("afterRead")) > 0);
        QCOMPARE(m_instrument->requests().last().function, DorrikBus::ReadHoldingRegisters);
        QCOMPARE(m_instrument->requestCount(), 2);
    } else {
        // Without the option, the write is the only request and afterWrite the only logged signal.
        QCOMPARE(m_client->queuedTasksCount(), quint64(0));
        QCOMPARE(log.names, QStringList{QStringLiteral("afterWrite")});
        QCOMPARE(m_instrument->requestCount(), 1);
    }
    QVERIFY(item.wasWrite());
}

void tst_ModbusItemBase::failedTaskLeavesTheItemUnchanged_data()
{
    // Queued reads fail when the instrument answers with an exception; synchronous reads fail at
    // once because the client is paused.
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("text");
    QTest::newRow("exception answer, queued") << false << "received exception packet";
    QTest::newRow("paused client, synchronous") << true << "modbus client is disabled or paused";
}

// The instrument holds 9999 at 400001 but answers reads there with an exception. The item starts
// with "abcd", so any change to it would show that a failed task wrote into the item.
void tst_ModbusItemBase::failedTaskLeavesTheItemUnchanged()
{
    QFETCH(bool, sync);
    QFETCH(QString, text);
    m_instrument->setRegisters(400001, ModbusBytes::fromHex("9999"));
    m_instrument->setException(400001, DorrikBus::IllegalDataAddress);
    if (sync)
        m_client->setPaused(true);
    RegisterItem item;
    item.setClient(m_client.get());
    item.setFormatValue(QStringLiteral("abcd"));
    QSignalSpy errors(&item, &ErrObject::error);
    QSignalSpy bytesChanged(&item, &ModbusItemBase::bytesChanged);
    QSignalSpy afterRead(&item, &ModbusItemBase::afterRead);

    if (sync) {
        // readSync reports the failure in its return value and emits the error before it returns.
        QVERIFY(!item.readSync());
        QCOMPARE(errors.size(), 1);
    } else {
        QVERIFY(item.read());
        QTRY_COMPARE(errors.size(), 1);
    }
    QVERIFY2(errors.at(0).at(0).toString().contains(text), qPrintable(item.errorString()));
    QCOMPARE(item.formatValue(), QStringLiteral("abcd"));
    QVERIFY(!item.wasRead());
    QCOMPARE(item.readCount(), quint64(0));
    QVERIFY(!item.actualValue());
    // Stays at the initial epoch-zero time because no read succeeded.
    QCOMPARE(item.lastReadTime(), QDateTime::fromMSecsSinceEpoch(0));
    QCOMPARE(bytesChanged.size(), 0);
    QCOMPARE(afterRead.size(), 0);
}

void tst_ModbusItemBase::writeOutcome_data()
{
    // Columns: whether the request is a write, how the instrument behaves, how many afterWrite
    // signals are expected, and the expected failure kind.
    QTest::addColumn<bool>("write"); // else a read
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("afterWrite");
    QTest::addColumn<QString>("failure"); // "refused", "lost" or none
    QTest::newRow("write taken") << true << "answers" << 1 << "";
    QTest::newRow("write refused") << true << "refuses" << 0 << "refused";
    // The device may have carried it out: not a refusal.
    QTest::newRow("write unanswered") << true << "silent" << 0 << "lost";
    QTest::newRow("write carried out, answer lost") << true << "loses answers" << 0 << "lost";
    // A polled register's failed read is no answer to its writer.
    QTest::newRow("read refused") << false << "refuses" << 0 << "";
    QTest::newRow("read unanswered") << false << "silent" << 0 << "";
}

// A writer learns whether the device took its write, refused it or left it unanswered, apart
// from the item's failed reads.
void tst_ModbusItemBase::writeOutcome()
{
    QFETCH(bool, write);
    QFETCH(QString, device);
    QFETCH(int, afterWrite);
    QFETCH(QString, failure);
    // "refuses" answers with an exception, "silent" drops answers and "loses answers" loses them
    // for 400001, each with -1 as passed here; "answers" changes nothing.
    if (device == QLatin1String("refuses"))
        m_instrument->setException(400001, DorrikBus::SlaveDeviceBusy);
    else if (device == QLatin1String("silent"))
        m_instrument->setDropAnswers(-1);
    else if (device == QLatin1String("loses answers"))
        m_instrument->setLostAnswers(400001, -1);
    RegisterItem item;
    item.setClient(m_client.get());
    QSignalSpy errors(&item, &ErrObject::error);
    QSignalSpy written(&item, &ModbusItemBase::afterWrite);
    QSignalSpy failed(&item, &ModbusItemBase::writeFailed);
    item.setFormatValue(QStringLiteral("1234"));
    QVERIFY(write ? item.write() : item.read());
    // Each request ends with exactly one of afterWrite or an error, so the wait stops at a total
    // of 1.
    QTRY_COMPARE(written.size() + errors.size(), 1);
    QCOMPARE(written.size(), afterWrite);
    // Only failed writes emit writeFailed; failed reads emit error alone.
    QCOMPARE(failed.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty()) {
        // writeFailed carries the same text as the error signal. Its second argument is true only
        // for an exception answer; unanswered and lost rows give false.
        QCOMPARE(failed.at(0).at(0).toString(), errors.at(0).at(0).toString());
        QCOMPARE(failed.at(0).at(1).toBool(), failure == QLatin1String("refused"));
    }
}

// Reads 1234 synchronously and checks the exact order of the item's signals.
void tst_ModbusItemBase::signalsOfAGoodRead()
{
    m_instrument->setRegisters(400001, ModbusBytes::fromHex("1234"));
    RegisterItem item;
    item.setClient(m_client.get());
    SignalLog log(item);
    QVERIFY(item.readSync());
    // The value is in place when afterRead runs, and it counts as the instrument's only after.
    const QStringList expected{
        QStringLiteral("bytesChanged(4)"),     QStringLiteral("bytesWasRead"),
        QStringLiteral("lastReadTimeChanged"), QStringLiteral("wasReadChanged"),
        QStringLiteral("readCountChanged"),    QStringLiteral("afterRead"),
        QStringLiteral("actualValueChanged")};
    QCOMPARE(log.names, expected);
    QCOMPARE(item.formatValue(), QStringLiteral("1234"));
    QVERIFY(item.actualValue());
    QVERIFY(item.lastReadTime() > QDateTime::fromMSecsSinceEpoch(0));

    // The next request makes the value no longer the instrument's until it is answered.
    m_client->setPaused(true);
    QVERIFY(item.read());
    QVERIFY(!item.actualValue());
}

// A hand-built task is refused when its force flag is set, or when its count differs from the
// item's and count checking is on.
void tst_ModbusItemBase::resultsThatDoNotFit_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("checkCount");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("fits") << false << 2 << true << true;
    QTest::newRow("force mark differs") << true << 2 << true << false;
    QTest::newRow("count differs") << false << 3 << true << false;
    QTest::newRow("count differs, not checked") << false << 3 << false << true;
}

// Calls taskCompleted directly with a hand-built task, so the client and instrument play no part.
void tst_ModbusItemBase::resultsThatDoNotFit()
{
    QFETCH(bool, forced);
    QFETCH(int, count);
    QFETCH(bool, checkCount);
    QFETCH(bool, accepted);
    RegisterItem item(400001, 2);
    item.setClient(m_client.get());
    item.setCheckReadTaskCount(checkCount);
    std::unique_ptr<ModbusTask> task(item.createModbusTask(DorrikBus::ReadTask, 0));
    task->setForce(forced);
    task->setCount(count);
    // Two two-byte elements, which fill the item's count of 2 as "01020304" when accepted.
    task->setBytes(ModbusBytesArray(
        QList<ModbusBytes>{ModbusBytes::fromHex("0102"), ModbusBytes::fromHex("0304")}));
    task->setState(DorrikBus::GoodState);
    QSignalSpy errors(&item, &ErrObject::error);
    // A refused task leaves the value at its initial "00000000" and readCount at 0, and emits no
    // error.
    QCOMPARE(item.taskCompleted(task.get()), accepted);
    QCOMPARE(item.formatValue(),
             accepted ? QStringLiteral("01020304") : QStringLiteral("00000000"));
    QCOMPARE(item.readCount(), quint64(accepted ? 1 : 0));
    QCOMPARE(errors.size(), 0);
}

// The address alone decides writability: a holding register is writable, an input register is not.
void tst_ModbusItemBase::readOnlyByAddress_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("holding register") << quint32(400003) << false;
    QTest::newRow("input register") << quint32(300003) << true;
}

// On a read-only item, writeSync fails before beforeWrite, sends nothing and leaves the
// instrument's "0a0b". Reading works the same for both addresses.
void tst_ModbusItemBase::readOnlyByAddress()
{
    QFETCH(quint32, address);
    QFETCH(bool, readOnly);
    m_instrument->setRegisters(address, ModbusBytes::fromHex("0a0b"));
    RegisterItem item(address);
    item.setClient(m_client.get());
    QCOMPARE(item.readOnly(), readOnly);
    QSignalSpy errors(&item, &ErrObject::error);
    QSignalSpy beforeWrite(&item, &ModbusItemBase::beforeWrite);

    item.setFormatValue(QStringLiteral("5555"));
    QCOMPARE(item.writeSync(), !readOnly);
    QCOMPARE(m_instrument->registers(address, 1), ModbusBytes::fromHex(readOnly ? "0a0b" : "5555"));
    QCOMPARE(errors.size(), readOnly ? 1 : 0);
    if (readOnly) {
        QCOMPARE(item.errorString(), QStringLiteral("can't write: object is readonly"));
        QCOMPARE(beforeWrite.size(), 0);
        QCOMPARE(m_instrument->requestCount(), 0);
    }
    // Reading is the same for both.
    QVERIFY(item.readSync());
    QCOMPARE(item.formatValue(), QString::fromLatin1(readOnly ? "0a0b" : "5555"));
}

// 300 and -1 are not taken: the item follows the client and reports 1. 5 and 255 are kept as the
// item's own address.
void tst_ModbusItemBase::deviceAddress_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("followsClient");
    QTest::newRow("300") << 300 << 1 << true;
    QTest::newRow("-1") << -1 << 1 << true;
    QTest::newRow("5") << 5 << 5 << false;
    QTest::newRow("255") << 255 << 255 << false;
}

void tst_ModbusItemBase::deviceAddress()
{
    QFETCH(int, address);
    QFETCH(int, expected);
    QFETCH(bool, followsClient);
    RegisterItem item;
    item.setClient(m_client.get());
    QSignalSpy changed(&item, &ModbusItemBase::deviceAddressChanged);
    item.setDeviceAddress(address);
    QCOMPARE(item.deviceAddress(), expected);
    QCOMPARE(item.useClientDeviceAddress(), followsClient);
    // No change signal in the rows where the address stays at 1.
    QCOMPARE(changed.size(), expected == 1 ? 0 : 1);

    // Items that follow the client take its new address 7; items with their own address keep it,
    // and the unit of the request they send matches.
    m_client->setDeviceAddress(7);
    QCOMPARE(item.deviceAddress(), followsClient ? 7 : expected);
    item.readSync();
    QCOMPARE(m_instrument->requests().last().unit, quint8(followsClient ? 7 : expected));

    // Following the client again takes its address at once.
    item.setUseClientDeviceAddress(true);
    QCOMPARE(item.deviceAddress(), 7);
}

// Either flag makes the item request a read at each connection change, one on disconnect and one
// on reconnect, giving 2; with neither flag there are none.
void tst_ModbusItemBase::readOnConnectionChange_data()
{
    QTest::addColumn<bool>("readOnConnect");
    QTest::addColumn<bool>("liveRead");
    QTest::addColumn<int>("reads");
    QTest::newRow("readOnConnect") << true << false << 2;
    QTest::newRow("liveRead") << false << true << 2;
    QTest::newRow("neither") << false << false << 0;
}

void tst_ModbusItemBase::readOnConnectionChange()
{
    QFETCH(bool, readOnConnect);
    QFETCH(bool, liveRead);
    QFETCH(int, reads);
    RegisterItem item;
    item.setClient(m_client.get());
    QVERIFY(item.connected());
    item.setReadOnConnect(readOnConnect);
    item.setLiveRead(liveRead);
    QSignalSpy beforeRead(&item, &ModbusItemBase::beforeRead);
    QSignalSpy connectedChanged(&item, &ModbusItemBase::connectedChanged);

    // The disconnect alone must already have caused half the reads; both connection changes reach
    // connectedChanged.
    m_instrument->disconnectLink();
    QTRY_VERIFY(!item.connected());
    QCOMPARE(beforeRead.size(), reads / 2);
    m_instrument->connectLink();
    QTRY_VERIFY(item.connected());
    QCOMPARE(beforeRead.size(), reads);
    QCOMPARE(connectedChanged.size(), 2);
    if (reads > 0)
        QTRY_VERIFY(item.readCount() >= 1);
}

// Rows pair a readingAll or readingGroups emission with a group table and list the groups whose
// items start a read.
void tst_ModbusItemBase::groupReads_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<GroupSet>("groups");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("readers");
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), none;
    // readingAll reads every item except those whose group is listed, whatever its value.
    // readingGroups reads only the listed groups, whatever their values, and an empty table reads
    // the item without a group. A disconnected client reads nothing.
    QTest::newRow("all, empty table") << true << GroupSet() << true << QStringList{a, b, none};
    QTest::newRow("all except a, value false")
        << true << GroupSet{{a, false}} << true << QStringList{b, none};
    QTest::newRow("all except the empty group")
        << true << GroupSet{{none, true}} << true << QStringList{a, b};
    QTest::newRow("groups, empty table") << false << GroupSet() << true << QStringList{none};
    QTest::newRow("group b") << false << GroupSet{{b, true}} << true << QStringList{b};
    QTest::newRow("group a, value false")
        << false << GroupSet{{a, false}} << true << QStringList{a};
    QTest::newRow("all, not connected") << true << GroupSet() << false << QStringList();
    QTest::newRow("groups, not connected") << false << GroupSet() << false << QStringList();
}

// Three items in groups a, b and none; each records its group when beforeRead fires, in emission
// order.
void tst_ModbusItemBase::groupReads()
{
    QFETCH(bool, all);
    QFETCH(GroupSet, groups);
    QFETCH(bool, connected);
    QFETCH(QStringList, readers);
    m_client->setPaused(true);
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QString()};
    std::vector<std::unique_ptr<RegisterItem>> items;
    QStringList read;
    for (const QString &group : names) {
        // The address uses the size before the push: 400001, 400002, 400003.
        items.push_back(std::make_unique<RegisterItem>(400001 + quint32(items.size())));
        items.back()->setGroup(group);
        items.back()->setClient(m_client.get());
        connect(items.back().get(), &ModbusItemBase::beforeRead, this,
                [&read, group](bool &) { read << group; });
    }
    if (!connected) {
        // Waits until the item has seen the link drop, so the emission below meets a disconnected
        // item.
        m_instrument->disconnectLink();
        QTRY_VERIFY(!items.front()->connected());
    }
    // Emitted as the client does, to give values other than its own true.
    if (all)
        emit m_client->readingAll(groups);
    else
        emit m_client->readingGroups(groups);
    QCOMPARE(read, readers);
}

// An empty list selects the items without a group, as does an empty name. Names are
// case-sensitive, and results follow attachment order, so {b, a} gives 400001 and then 400002.
void tst_ModbusItemBase::countAndCollect_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QList<quint32>>("addresses");
    QTest::newRow("no groups: the items without one") << QStringList() << QList<quint32>{400003};
    QTest::newRow("a") << QStringList{QStringLiteral("a")} << QList<quint32>{400001};
    QTest::newRow("a and b") << QStringList{QStringLiteral("b"), QStringLiteral("a")}
                             << QList<quint32>{400001, 400002};
    QTest::newRow("case matters") << QStringList{QStringLiteral("A")} << QList<quint32>();
    QTest::newRow("empty name") << QStringList{QString()} << QList<quint32>{400003};
}

void tst_ModbusItemBase::countAndCollect()
{
    QFETCH(QStringList, groups);
    QFETCH(QList<quint32>, addresses);
    // Attached in the order a, b, none, which sets the order the client returns them in.
    RegisterItem a(400001), b(400002), none(400003);
    a.setGroup(QStringLiteral("a"));
    b.setGroup(QStringLiteral("b"));
    for (RegisterItem *item : {&a, &b, &none})
        item->setClient(m_client.get());
    QCOMPARE(m_client->countItems(groups), int(addresses.size()));
    QList<quint32> collected;
    const QList<ModbusItemBase *> items = m_client->getItems(groups);
    for (ModbusItemBase *item : items)
        collected << static_cast<TestItem *>(item)->address();
    QCOMPARE(collected, addresses);
}

// beginReading and endReading count up and down. Interval reading stays on while the counter is
// above zero, with one interval task however high the count.
void tst_ModbusItemBase::beginAndEndReading()
{
    RegisterItem item;
    item.setClient(m_client.get());
    QSignalSpy readingChanged(&item, &ModbusItemBase::intervalReadingChanged);
    QSignalSpy counterChanged(&item, &ModbusItemBase::intervalReadingCounterChanged);

    item.beginReading();
    item.beginReading();
    QCOMPARE(item.intervalReadingCounter(), quint32(2));
    QVERIFY(item.intervalReading());
    QCOMPARE(m_client->intervalTasksCount(), quint64(1));
    item.endReading();
    QVERIFY(item.intervalReading());
    QCOMPARE(m_client->intervalTasksCount(), quint64(1));
    item.endReading();
    QVERIFY(!item.intervalReading());
    QCOMPARE(m_client->intervalTasksCount(), quint64(0));
    // A third endReading at zero leaves the counter at 0 and emits nothing, so counterChanged
    // totals 4: two begins and two ends.
    item.endReading();
    QCOMPARE(item.intervalReadingCounter(), quint32(0));
    QCOMPARE(counterChanged.size(), 4);
    QCOMPARE(readingChanged.size(), 2);

    // The property's own switch and the counter hold interval reading together.
    item.setIntervalReading(true);
    item.beginReading();
    item.setIntervalReading(false);
    QVERIFY(item.intervalReading());
    QCOMPARE(m_client->intervalTasksCount(), quint64(1));
    item.endReading();
    QCOMPARE(m_client->intervalTasksCount(), quint64(0));
}

// leaf takes middle as its source and middle takes root; middle has no client.
void tst_ModbusItemBase::beginReadingFollowsTheSourceChain()
{
    RegisterItem root;
    root.setClient(m_client.get());
    RegisterItem middle, leaf;
    middle.setSource(&root);
    leaf.setSource(&middle);
    leaf.setClient(m_client.get());

    // One beginReading on the leaf raises the counter on every item in the chain, yet only one
    // interval task exists.
    leaf.beginReading();
    for (ModbusItemBase *item :
         {static_cast<ModbusItemBase *>(&root), static_cast<ModbusItemBase *>(&middle),
          static_cast<ModbusItemBase *>(&leaf)})
        QCOMPARE(item->intervalReadingCounter(), quint32(1));
    // Only the root reads the instrument.
    QCOMPARE(m_client->intervalTasksCount(), quint64(1));
    root.setInterval(20);
    QTRY_VERIFY(root.readCount() >= 2);
    // The root's reads do not raise the leaf's own readCount.
    QCOMPARE(leaf.readCount(), quint64(0));
    leaf.endReading();
    QCOMPARE(root.intervalReadingCounter(), quint32(0));
    QCOMPARE(m_client->intervalTasksCount(), quint64(0));
}

// The parent is one four-byte element over two registers. The child at 400099 takes bytes from
// index 2 of the parent's value, so "11223344" gives the child "3344".
void tst_ModbusItemBase::dependentItemReadsThroughItsSource()
{
    m_instrument->setRegisters(400001, ModbusBytes::fromHex("11223344"));
    RegisterItem parent(400001, 1, 4);
    parent.setClient(m_client.get());
    RegisterItem child(400099);
    child.setSource(&parent);
    child.setSourceByteIndex(2);
    QSignalSpy childRead(&child, &ModbusItemBase::afterRead);

    // A read of the child is the parent's: the child has no client of its own.
    QVERIFY(child.read());
    QTRY_COMPARE(parent.readCount(), quint64(1));
    QCOMPARE(child.formatValue(), QStringLiteral("3344"));
    QCOMPARE(childRead.size(), 1);
    QCOMPARE(m_instrument->requests().at(0).address, quint32(400001));

    // Its own results are refused, even with a client.
    child.setClient(m_client.get());
    std::unique_ptr<ModbusTask> task(child.createModbusTask(DorrikBus::ReadTask, 0));
    task->setBytes(ModbusBytesArray(QList<ModbusBytes>{ModbusBytes::fromHex("ffff")}));
    task->setState(DorrikBus::GoodState);
    // A good task created by the child is refused, and its "ffff" never reaches the child's value.
    QVERIFY(!child.taskCompleted(task.get()));
    QCOMPARE(child.formatValue(), QStringLiteral("3344"));

    // Writing the child writes the parent's whole value.
    child.setFormatValue(QStringLiteral("beef"));
    QCOMPARE(parent.formatValue(), QStringLiteral("1122beef"));
    QVERIFY(child.writeSync());
    QCOMPARE(m_instrument->registers(400001, 2), ModbusBytes::fromHex("1122beef"));
    QCOMPARE(parent.writeCount(), quint64(1));
}

QTEST_MAIN(tst_ModbusItemBase)
#include "tst_modbusitembase.moc"
