/*
 * Runs Modbus tasks taken from a ModbusTaskServer on a timer, one task per tick, and hands each
 * finished task back to the server as a result. onTimer takes a queued task first; otherwise it
 * takes an interval task, but only when the transport is connected and interval reading is on;
 * otherwise it rearms the timer for the nearest due time or an idle interval. executeTask retries
 * a task up to m_retries times and picks a register, file, report or archive routine by the task's
 * dynamic type; these routines split transfers into blocks and check for aborts between blocks. An
 * abort cuts off a task only when the abort's stamp is newer than the task's stamp. m_serverMutex
 * guards the server pointer, which detachServer may clear, and m_abortMutex guards the per-item
 * abort list.
 */
#include "modbusclientexecutor.h"

#include "modbustask.h"
#include "modbustaskaddressed.h"
#include "modbustaskarchpresence65.h"
#include "modbustaskarchrecord65.h"
#include "modbustaskfile.h"
#include "modbustaskreport.h"
#include "modbustaskserver.h"
#include "modbustransport.h"
#include "timeprovider.h"

#include <QThread>

#include <algorithm>
#include <limits>

// A change to the task list, the transport list or the connection state sets the interval to 0, so
// the next tick polls at once.
ModbusClientExecutor::ModbusClientExecutor(ModbusTaskServer &server, QObject *parent)
    : ErrObject(parent), m_modbuser(this), m_timer(this), m_server(&server)
{
    // StartInterval applies only until the first tick, which replaces it through setTimerInterval.
    m_timer.setInterval(StartInterval);
    connect(&m_timer, &QTimer::timeout, this, &ModbusClientExecutor::onTimer);
    connect(&m_modbuser, &ErrObject::error, this, &ModbusClientExecutor::setErrorString);
    connect(&server, &ModbusTaskServer::tasksChanged, this, &ModbusClientExecutor::wakeUp);
    connect(&m_modbuser.transporter(), &Transporter::transportsChanged, this,
            &ModbusClientExecutor::wakeUp);
    connect(&m_modbuser.transporter(), &Transporter::connectedChanged, this,
            &ModbusClientExecutor::wakeUp);
    // Started by a posted call, so that it starts in the thread the executor is moved to: a
    // running timer moved across threads leaves Qt's internal restart call behind (a leak when
    // the client dies at once).
    QMetaObject::invokeMethod(
        this, [this] { m_timer.start(); }, Qt::QueuedConnection);
}

ModbusClientExecutor::~ModbusClientExecutor()
{
    // The request API goes after the timer: its links report errors and its registry changes
    // while they are unbound, and nobody is left to hear them.
    disconnect(&m_modbuser.transporter(), nullptr, this, nullptr);
    disconnect(&m_modbuser, nullptr, this, nullptr);
}

// Zero and negative values are ignored, so the archive block limit keeps its current value.
void ModbusClientExecutor::setMaxArchRecords(int value)
{
    if (value > 0)
        m_maxArchRecords = value;
}

// Values of zero or less, and the current value, are ignored, so retriesChanged is emitted only on
// a real change.
void ModbusClientExecutor::setRetries(int value)
{
    if (value == m_retries || value <= 0)
        return;
    m_retries = value;
    emit retriesChanged(true);
}

// The transport is kept only by the request API; onTimer reads it back through clientTransport()
// to decide whether interval tasks may run.
void ModbusClientExecutor::setTransport(ModbusTransport *value)
{
    m_modbuser.setClientTransport(value);
}

// A zero interval makes the timer fire as soon as the event loop is free.
void ModbusClientExecutor::wakeUp()
{
    setTimerInterval(0);
}

void ModbusClientExecutor::setTimerInterval(int ms)
{
    // Also restarts a running timer, so a wake-up is served at the next turn of the loop.
    m_timer.setInterval(ms);
    m_timerInterval = ms;
}

// The stamp is taken before locking, so it is newer than every task stamped before this call. A
// repeated abort for the same item only refreshes that item's stamp and adds no second entry.
// m_abortItem lets checkAbort skip the lock while no item abort is pending.
void ModbusClientExecutor::abortExecuting(ModbusItemBase *item)
{
    const quint64 stamp = ModbusTask::nextStamp();
    std::lock_guard<std::mutex> lock(m_abortMutex);
    for (auto &entry : m_abortList) {
        if (entry.first.data() == item) {
            entry.second = stamp;
            m_abortItem = true;
            return;
        }
    }
    m_abortList.append(qMakePair(ItemPointer(item), stamp));
    m_abortItem = true;
}

// A single stamp covers all tasks: checkAbort aborts every task stamped before it, while tasks
// stamped later run normally.
void ModbusClientExecutor::abortExecutingAll()
{
    m_abortAllStamp = ModbusTask::nextStamp();
}

// Entries whose item has been destroyed read as null and are dropped. Live entries stay, because
// their stamps still cut off older tasks of the same item.
void ModbusClientExecutor::resetAborting()
{
    std::lock_guard<std::mutex> lock(m_abortMutex);
    m_abortList.erase(std::remove_if(m_abortList.begin(), m_abortList.end(),
                                     [](const QPair<ItemPointer, quint64> &entry) {
                                         return entry.first.isNull();
                                     }),
                      m_abortList.end());
    m_abortItem = !m_abortList.isEmpty();
}

// Only the task's first item is matched against the list. Example: a task stamped 10 with an abort
// for its item stamped 12 is aborted; a later task for the same item stamped 15 runs.
bool ModbusClientExecutor::checkAbort(const ModbusTask &task)
{
    if (m_abortAllStamp > task.stamp())
        return true;
    if (!m_abortItem)
        return false;
    ModbusItemBase *item = task.firstItem();
    std::lock_guard<std::mutex> lock(m_abortMutex);
    for (const auto &entry : std::as_const(m_abortList)) {
        if (entry.first.data() == item)
            return entry.second > task.stamp();
    }
    return false;
}

// After this call, the next onTimer stops the timer, and deliver deletes finished tasks instead of
// handing them back.
void ModbusClientExecutor::detachServer()
{
    std::lock_guard<std::mutex> lock(m_serverMutex);
    if (m_server)
        disconnect(m_server, nullptr, this, nullptr);
    m_server = nullptr;
}

// Falls back to the system clock when there is no server or the server has no time provider.
QDateTime ModbusClientExecutor::currentDateTime()
{
    std::lock_guard<std::mutex> lock(m_serverMutex);
    TimeProvider *clock = m_server ? m_server->timeProvider() : nullptr;
    return clock ? clock->currentDateTime() : QDateTime::currentDateTime();
}

void ModbusClientExecutor::onTimer()
{
    ModbusTask *task = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_serverMutex);
        if (!m_server) {
            // wakeUp only changes the interval, so once the server is gone the timer stays
            // stopped.
            m_timer.stop();
            return;
        }
        // Queued tasks first, connected or not: a one-shot request reports its own failure.
        task = m_server->getQueuedTask();
        if (!task) {
            // Without a connected transport only queued tasks are served, and polling slows to
            // IdleInterval.
            const ModbusTransport *transport = m_modbuser.clientTransport();
            if (!transport || !transport->connected()) {
                setTimerInterval(IdleInterval);
                return;
            }
            const bool intervalReading = m_server->intervalReadingEnabled();
            if (intervalReading) {
                // Stamped before it leaves the server: an abort raised while it is taken holds.
                const quint64 stamp = ModbusTask::nextStamp();
                task = m_server->getIntervalTask();
                if (task)
                    task->setStamp(stamp);
            }
            if (!task) {
                QDateTime nearest;
                int next = IdleInterval;
                // The wait until the nearest due task becomes the next interval. A time already
                // past gives 0, and a wait beyond the int range is clamped. Example: a task due
                // 1500 ms from now gives next = 1500.
                if (intervalReading && m_server->getNearestTaskTime(nearest)) {
                    TimeProvider *clock = m_server->timeProvider();
                    const QDateTime now =
                        clock ? clock->currentDateTime() : QDateTime::currentDateTime();
                    const qint64 wait = now.msecsTo(nearest);
                    next = wait > 0 ? int(qMin<qint64>(wait, std::numeric_limits<int>::max())) : 0;
                }
                setTimerInterval(next);
                return;
            }
        }
    }
    // The hook sees the task after it has left the server and before any request goes out.
    if (m_taskTakenHook)
        m_taskTakenHook(task);
    // The lock is released before this point because executeTask takes it again through
    // currentDateTime, and std::mutex is not recursive.
    executeTask(task);
    deliver(task);
    // After a task the next tick comes at once, so queued work is served back to back.
    setTimerInterval(0);
}

// The executor holds the task until here. With no server it is deleted. A task with fewer than two
// data items goes back whole; otherwise each part from split() is handed to addResult and the
// original is deleted.
void ModbusClientExecutor::deliver(ModbusTask *task)
{
    std::lock_guard<std::mutex> lock(m_serverMutex);
    if (!m_server) {
        delete task;
        return;
    }
    if (task->dataList().size() < 2) {
        m_server->addResult(task);
        return;
    }
    const QList<ModbusTask *> parts = task->split();
    delete task;
    for (ModbusTask *part : parts)
        m_server->addResult(part);
}

void ModbusClientExecutor::executeTask(ModbusTask *task)
{
    if (!task)
        return;
    // Stale abort entries are pruned before each task, so the list does not grow with destroyed
    // items.
    resetAborting();
    if (task->dataList().isEmpty()) {
        // Nothing to ask for and nobody to tell: without a state it would pass for never run.
        task->setState(DorrikBus::ErrorState);
        task->setErrorString(tr("task has no data items"));
        return;
    }
    // Listeners get the items being worked on now, and an empty list when the task ends.
    emit executingItemsChanged(task->dataList().getItems());
    m_modbuser.setDeviceAddress(task->deviceAddress());
    // Runs repeat until one succeeds or is aborted, up to m_retries runs. Example: with m_retries
    // 3, the sequence error, error, good makes three runs.
    for (int attempt = 0; attempt < m_retries; ++attempt) {
        if (task->state() == DorrikBus::GoodState || task->state() == DorrikBus::AbortedState)
            break;
        task->setLastProcessTime(currentDateTime());
        // Clearing the refusal flag before each run makes refused() describe only this attempt.
        m_modbuser.clearRefused();
        // ModbusTaskArchPresence65 is tested before ModbusTaskArchPresence, so a task of that kind
        // takes the computed path even if it would also match the later cast.
        if (dynamic_cast<ModbusTaskAddressed *>(task))
            executeTaskAddressed(*task);
        else if (auto *report = dynamic_cast<ModbusTaskReport *>(task))
            executeTaskReport(*report);
        else if (auto *file = dynamic_cast<ModbusTaskFile *>(task))
            executeTaskFile(*file);
        else if (auto *record = dynamic_cast<ModbusTaskArchRecord65 *>(task))
            executeTaskArchRecord(*record);
        else if (auto *computed = dynamic_cast<ModbusTaskArchPresence65 *>(task))
            executeTaskArchPresence65(*computed);
        else if (auto *presence = dynamic_cast<ModbusTaskArchPresence *>(task))
            executeTaskArchPresence67(*presence);
        else
            qFatal("unknown task type");
        // A failed run that the device did not refuse, such as a time-out, may have been carried
        // out. The mark stays set through the later runs.
        if (task->state() == DorrikBus::ErrorState && !m_modbuser.refused())
            task->setMayHaveTakenEffect(true);
    }
    // Refused only when no attempt of any run may have been carried out: one time-out among
    // refusals leaves the outcome unknown.
    task->setRefused(task->state() == DorrikBus::ErrorState && !task->mayHaveTakenEffect());
    emit executingItemsChanged({});
}

void ModbusClientExecutor::executeTaskAddressed(ModbusTask &task)
{
    if (task.dataList().isEmpty())
        return;
    auto &addressed = static_cast<ModbusTaskAddressed &>(task);
    // Any address type other than coils and discrete inputs is handled as registers.
    switch (DorrikBus::getAddressType(addressed.address())) {
    case DorrikBus::Coils:
        executeTaskCoils(addressed);
        break;
    case DorrikBus::DiscreteInputs:
        executeTaskDiscreteInputs(addressed);
        break;
    default:
        executeTaskRegs(addressed);
        break;
    }
}

void ModbusClientExecutor::executeTaskCoils(ModbusTaskAddressed &task)
{
    task.setState(DorrikBus::ErrorState);
    task.setErrorString(tr("Not implemented"));
}

void ModbusClientExecutor::executeTaskDiscreteInputs(ModbusTaskAddressed &task)
{
    task.setState(DorrikBus::ErrorState);
    task.setErrorString(tr("Not implemented"));
}

// On failure the error text is the request API's last error.
void ModbusClientExecutor::finish(ModbusTask &task, bool ok)
{
    if (ok) {
        // A retry that succeeds leaves no text of the attempts before it.
        task.setState(DorrikBus::GoodState);
        task.setErrorString(QString());
        return;
    }
    task.setState(DorrikBus::ErrorState);
    task.setErrorString(m_modbuser.errorString());
}

// Called between blocks: it reports progress, then aborts the task if a newer abort has come. A
// true result tells the caller to return at once without calling finish, so the aborted state is
// kept.
bool ModbusClientExecutor::blockDone(ModbusTask &task)
{
    emit taskPartialExecuted();
    if (!checkAbort(task))
        return false;
    task.abort();
    return true;
}

void ModbusClientExecutor::executeWrite(
    ModbusTask &task, quint32 start, int block,
    const std::function<bool(quint32, const ModbusBytes &)> &write, bool betweenBlocks)
{
    // Every data item's bytes go out, however many there are: the first item alone would
    // leave the others unwritten while the task reports success.
    ModbusBytes rest = task.dataList().getBytes();
    if (rest.regsCount() < 1) {
        task.setState(DorrikBus::ErrorState);
        task.setErrorString(tr("nothing to write"));
        return;
    }
    // Registers are written whole: a lone last byte would be dropped while the write succeeds.
    if (rest.size() % 2 != 0) {
        task.setState(DorrikBus::ErrorState);
        task.setErrorString(
            tr("can't write %1 bytes: not a whole number of registers").arg(rest.size()));
        return;
    }
    quint32 address = start;
    for (;;) {
        // Example: 300 bytes are 150 registers; with a block of 100 this writes 100 registers at
        // start and then 50 at start+100.
        const int n = qMin(rest.regsCount(), block);
        if (!write(address, ModbusBytes::fromOther(rest, 0, 2 * n))) {
            // The blocks before it stay written: the write as a whole was not refused.
            if (address != start)
                task.setMayHaveTakenEffect(true);
            finish(task, false);
            return;
        }
        rest.remove(0, 2 * n);
        address += quint32(n);
        if (rest.regsCount() < 1) {
            finish(task, true);
            return;
        }
        // File writes pass false here, so they send no progress signal and make no abort check
        // between blocks.
        if (betweenBlocks && blockDone(task))
            return;
    }
}

void ModbusClientExecutor::executeRead(ModbusTask &task, quint32 start, int block,
                                       const std::function<bool(quint32, int, ModbusBytes &)> &read)
{
    // The byte count is halved into registers; an odd count rounds down.
    int remaining = task.requestBytesCount() / 2;
    quint32 address = start;
    ModbusBytes answer;
    bool ok = false;
    for (;;) {
        ModbusBytes part;
        ok = read(address, qMin(remaining, block), part);
        // An empty block ends the transfer with what was gathered.
        if (!ok || part.regsCount() < 1)
            break;
        answer.append(part);
        // The next block starts where the answer ended, not where the request asked.
        remaining -= part.regsCount();
        // Example: a request for 100 registers from address 0 that returns 60 makes the next
        // request start at 60 and ask for the remaining 40.
        address += quint32(part.regsCount());
        if (remaining <= 0)
            break;
        // An abort in the middle of a read stores none of the gathered registers.
        if (blockDone(task))
            return;
    }
    // After a failed block, everything gathered so far is discarded.
    if (ok)
        task.setBytes(answer, -1);
    finish(task, ok);
}

void ModbusClientExecutor::executeTaskRegs(ModbusTaskAddressed &task)
{
    const quint32 start = task.address();
    if (task.type() == DorrikBus::WriteTask) {
        executeWrite(
            task, start, MaxBlockRegisters,
            [this](quint32 address, const ModbusBytes &bytes) {
                // A block of exactly one register goes through writeRegister; larger blocks go
                // through writeRegisters.
                if (bytes.regsCount() == 1)
                    return m_modbuser.writeRegister(address, bytes.toUInt16(0));
                return m_modbuser.writeRegisters(address, bytes);
            },
            true);
        return;
    }
    // Any task type other than read or write stops the program.
    if (task.type() != DorrikBus::ReadTask)
        qFatal("executeTaskRegs() -> unknown type of task");

    executeRead(task, start, MaxBlockRegisters,
                [this](quint32 address, int count, ModbusBytes &bytes) {
                    return m_modbuser.readRegisters(address, quint16(count), bytes);
                });
}

void ModbusClientExecutor::executeTaskFile(ModbusTaskFile &task)
{
    // A block size outside 1..MaxBlockRegisters falls back to MaxBlockRegisters.
    int block = task.modbusBlockSize();
    if (block <= 0 || block > MaxBlockRegisters)
        block = MaxBlockRegisters;
    const quint8 file = task.file();
    if (task.type() == DorrikBus::WriteTask) {
        executeWrite(
            task, task.offset(), block,
            [this, file](quint32 record, const ModbusBytes &bytes) {
                // The record number is cut to 16 bits for the request.
                return m_modbuser.writeFile(file, quint16(record), bytes);
            },
            false);
        return;
    }
    if (task.type() != DorrikBus::ReadTask)
        qFatal("executeTaskFile() -> unknown type of task");

    executeRead(task, task.offset(), block,
                [this, file](quint32 record, int count, ModbusBytes &bytes) {
                    return m_modbuser.readFile(file, quint16(record), quint8(count), bytes);
                });
}

void ModbusClientExecutor::executeTaskReport(ModbusTaskReport &task)
{
    ModbusBytes answer;
    // The report is read in a single request; an empty answer stores an empty array.
    const bool ok = m_modbuser.getReport(answer);
    if (ok)
        task.setBytes(answer.isEmpty() ? ModbusBytesArray() : ModbusBytesArray(answer, 0, -1));
    finish(task, ok);
}

void ModbusClientExecutor::executeTaskArchRecord(ModbusTaskArchRecord65 &task)
{
    // A limit of zero or less is treated as one record per request.
    const int max = qMax(1, int(m_maxArchRecords));
    // An answer does not say where one record ends: while the size is not known, one record is
    // asked for, and its length is the size by which the later answers are cut.
    int size = qMax(task.recordSize(), 0);
    ModbusBytesArray records;
    quint32 label = task.label();
    int remaining = task.count();
    while (remaining > 0) {
        // Example: count 10, max 4, size unknown. The first request asks for 1 record, whose
        // length fixes size; the later requests ask for 4, 4 and then 1.
        const int n = size > 0 ? qMin(remaining, max) : 1;
        ModbusBytesArray block;
        const int got =
            m_modbuser.readArchRecords(task.archIndex(), label, task.func(), task.archType(), block,
                                       task.direction(), quint16(n), nullptr, size);
        // An error or an empty answer stops the loop. Records gathered before it are still stored,
        // and the task ends good.
        if (got <= 0)
            break;
        if (size == 0)
            size = int(block.first().size());
        for (int i = 0; i < block.size(); ++i)
            records.append(block.at(i));
        remaining -= got;
        // A short answer (fewer records fit the instrument's frame) is kept, and the reading
        // ends there: its records need not have consecutive labels, so where the next ones
        // start is not known. A reader with the archive's label list goes on from there.
        if (got < n || remaining <= 0)
            break;
        bool ok = false;
        // The label moves forward by n steps, the number of records just asked for.
        const quint32 next = task.getNextLabel(label, &ok, quint32(n));
        if (!ok)
            break;
        label = next;
        if (blockDone(task))
            return;
    }
    // A reading that got no records at all counts as a failure.
    if (records.isEmpty()) {
        finish(task, false);
        return;
    }
    task.setBytes(records);
    finish(task, true);
}

// No request goes out: the labels are computed from the calendar, from the start label to count
// steps later, and clipped by endLabel. The fixed firstLabel and lastLabel bound where previous
// and next labels may exist.
void ModbusClientExecutor::executeTaskArchPresence65(ModbusTaskArchPresence65 &task)
{
    const DorrikBus::ArchType type = task.archType();
    if (type != DorrikBus::IndexArch && type != DorrikBus::TimeArch) {
        // The calendar leaves a label of another type where it is: the run would never end.
        task.setState(DorrikBus::ErrorState);
        task.setErrorString(tr("unknown arch type"));
        return;
    }
    const DorrikBus::ArchInterval interval = task.archInterval();
    const bool forward = task.direction() == DorrikBus::Forward;
    task.firstLabel = 0x2A300;
    task.lastLabel = 0xFFFFFFFF;
    const quint32 start = task.label();

    bool ok = false;
    quint32 end = DorrikBus::getNextLabel(start, type, interval, &ok,
                                          quint32(qMax(task.count(), 0)), task.direction());
    // Example: forward with count 5 sets end five steps after the start, and an earlier nonzero
    // endLabel cuts it there. If the step fails, the run goes to the extreme label in the reading
    // direction.
    if (ok && task.endLabel != 0)
        end = forward ? qMin(end, task.endLabel) : qMax(end, task.endLabel);
    else if (!ok)
        end = forward ? 0xFFFFFFFF : 0;
    // Backward the run goes from the end label up to the start label.
    const quint32 low = forward ? start : end;
    const quint32 high = forward ? end : start;

    // A previous label exists only above firstLabel and only if getPrevLabel succeeds; the next
    // label is handled the same way against lastLabel.
    bool hasPrev = low > task.firstLabel;
    if (hasPrev)
        task.prevLabel = DorrikBus::getPrevLabel(low, type, interval, &hasPrev, 1);
    bool hasNext = high < task.lastLabel;
    if (hasNext)
        task.nextLabel =
            DorrikBus::getNextLabel(high, type, interval, &hasNext, 1, DorrikBus::Forward);
    task.prevLabelExists = hasPrev;
    task.nextLabelExists = hasNext;

    ModbusBytesArray labels;
    // Every label from low to high inclusive is listed, in rising order; the loop stops when a
    // step fails or passes high.
    for (quint32 label = low; label <= high;) {
        labels.append(ModbusBytes::fromUInt32(label));
        label = DorrikBus::getNextLabel(label, type, interval, &ok, 1, DorrikBus::Forward);
        if (!ok)
            break;
    }
    task.setBytes(labels);
    task.setState(DorrikBus::GoodState);
    task.setErrorString(QString());
}

// On failure the labels list is left untouched and false is returned.
bool ModbusClientExecutor::readPresenceBlock(const ModbusTaskArchPresence &task, quint32 start,
                                             int count, QList<quint32> &labels)
{
    ModbusBytesArray block;
    if (!m_modbuser.readArchPresence(task.archIndex(), start, task.archType(), block,
                                     task.direction(), quint16(count)))
        return false;
    labels = block.toModbusBytes().toArchLabels(0, -1);
    // A backward answer may list its labels falling; kept rising, the blocks join end to end.
    std::sort(labels.begin(), labels.end());
    return true;
}

void ModbusClientExecutor::executeTaskArchPresence67(ModbusTaskArchPresence &task)
{
    const bool forward = task.direction() == DorrikBus::Forward;
    // maxRequestLabels caps each request but never goes above MaxRequestLabels; a value of zero or
    // less means the constant itself.
    const int limit = task.maxRequestLabels > 0 ? qMin(task.maxRequestLabels, MaxRequestLabels)
                                                : MaxRequestLabels;
    // One label past the wanted ones is read when count is 1 or when the neighbour in the reading
    // direction is wanted. It supplies the neighbour and is dropped from the list later.
    const bool extra = task.count() == 1 || (forward ? task.readNext() : task.readPrev());
    // Example: count 3 read forward with readNext gives wanted = 4.
    const int wanted = qMax(task.count(), 1) + (extra ? 1 : 0);
    const quint32 end = task.endLabel;

    // The list stays rising; a follow-up request starts at the boundary label, which comes back
    // again and is not listed twice.
    QList<quint32> list;
    quint32 start = task.label();
    int remaining = wanted;
    bool followUp = false;
    for (;;) {
        // A follow-up request asks for one label more, because its first label repeats the
        // boundary.
        qint64 n = qMin(remaining + (followUp ? 1 : 0), limit);
        if (end != 0) {
            // span is the number of label values from start to end inclusive. Example: forward
            // from 100 to end 104 gives span 5, so at most 5 labels are asked for, and never fewer
            // than 1.
            const qint64 span = forward ? qint64(end) + 1 - start : qint64(start) + 1 - end;
            n = qMax<qint64>(1, qMin(n, span));
        }
        QList<quint32> labels;
        if (!readPresenceBlock(task, start, int(n), labels)) {
            finish(task, false);
            return;
        }
        const qsizetype received = labels.size();
        if (followUp && !labels.isEmpty()) {
            if (forward && labels.first() == start)
                labels.removeFirst();
            else if (!forward && labels.last() == start)
                labels.removeLast();
        }
        bool endReached = false;
        if (end != 0) {
            const qsizetype before = labels.size();
            labels.erase(std::remove_if(labels.begin(), labels.end(),
                                        [&](quint32 l) { return forward ? l > end : l < end; }),
                         labels.end());
            // The end counts as reached if any label was cut off or if the outermost kept label
            // equals end.
            endReached = labels.size() != before ||
                         (!labels.isEmpty() && (forward ? labels.last() : labels.first()) == end);
        }
        if (forward)
            list.append(labels);
        else
            list = labels + list;
        remaining -= int(labels.size());
        // The loop stops on a short answer (the archive has no more labels), at the end label,
        // once enough labels are gathered, or when nothing new came back.
        if (received < n || endReached || remaining <= 0 || labels.isEmpty())
            break;
        // The next request starts at the outermost label gathered in the reading direction.
        start = forward ? list.last() : list.first();
        followUp = true;
        if (blockDone(task))
            return;
    }

    bool hasPrev = false;
    bool hasNext = false;
    quint32 prev = task.prevLabel;
    quint32 next = task.nextLabel;
    if (forward) {
        if (task.readNext() && list.size() > 1) {
            hasNext = true;
            // The next label is taken as the second label of the rising list.
            next = list.at(1);
        }
        // The extra label is dropped only when the list reached wanted, so a short archive keeps
        // every label it returned.
        if (extra && list.size() >= wanted)
            list.removeLast();
        // The previous neighbour comes from the device as the nearest label below task.label().
        // Label 0 has none below it, so no request is made for it.
        if (task.readPrev() && task.label() != 0 &&
            !m_modbuser.getNearestLabel(task.archIndex(), task.archType(), task.label() - 1, prev,
                                        DorrikBus::Backward, &hasPrev)) {
            finish(task, false);
            return;
        }
    } else {
        if (task.readPrev() && list.size() > 1) {
            hasPrev = true;
            prev = list.at(list.size() - 2);
        }
        if (extra && list.size() >= wanted)
            list.removeFirst();
        // The next neighbour comes from the device as the nearest label above task.label(); no
        // request is made for the top label value.
        if (task.readNext() && task.label() != 0xFFFFFFFF &&
            !m_modbuser.getNearestLabel(task.archIndex(), task.archType(), task.label() + 1, next,
                                        DorrikBus::Forward, &hasNext)) {
            finish(task, false);
            return;
        }
    }
    // The archive's first and last labels are read only on request, straight into the task's
    // fields; a failure there fails the whole task.
    if (task.readFirst() &&
        !m_modbuser.getFirstLabel(task.archIndex(), task.archType(), task.firstLabel)) {
        finish(task, false);
        return;
    }
    if (task.readLast() &&
        !m_modbuser.getLastLabel(task.archIndex(), task.archType(), task.lastLabel)) {
        finish(task, false);
        return;
    }
    // A neighbour that was not found keeps the task's earlier label value, and its exists flag is
    // false.
    task.prevLabelExists = hasPrev;
    task.prevLabel = prev;
    task.nextLabelExists = hasNext;
    task.nextLabel = next;
    ModbusBytesArray labels;
    for (quint32 label : std::as_const(list))
        labels.append(ModbusBytes::fromUInt32(label));
    // Each label is stored as a 4-byte value, in rising order whatever the reading direction.
    task.setBytes(labels);
    finish(task, true);
}
