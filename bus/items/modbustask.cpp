/*
 * Builds and keeps one unit of polling work: a list of data items, each pointing at a register
 * item with its byte count, element count and, for a write, the bytes to send. The constructors
 * take the device address, element count and force and optimizing flags from the first item. They
 * also start the last-run time from that item's last read or write time, so nextProcessTime counts
 * the interval from the item's own history. append adds more items or another task's items to the
 * same list, and the index constructor builds a copy that holds a single data item. reset readies
 * the task for another run, and setBytes spreads an answer over the data items.
 */
#include "modbustask.h"

#include "modbusitembase.h"

#include <QObject>

#include <atomic>

ModbusTask::ModbusTask(ModbusItemBase &item, const ModbusBytesArray &bytes)
    : m_interval(0), m_type(DorrikBus::WriteTask), m_force(item.force()),
      m_useOptimizing(item.useOptimizing()), m_deviceAddress(quint8(item.deviceAddress())),
      m_count(item.count())
{
    // m_type is already WriteTask here, so append stores the item's current bytes; the next line
    // then puts the given bytes in their place.
    append(item);
    m_dataList.setBytes(bytes);
    // Runs after the type is set: a write task takes the item's last write time.
    initLastProcessTime(item);
}

ModbusTask::ModbusTask(ModbusItemBase &item, int interval)
    : m_interval(interval), m_type(DorrikBus::ReadTask), m_force(item.force()),
      m_useOptimizing(item.useOptimizing()), m_deviceAddress(quint8(item.deviceAddress())),
      m_count(item.count())
{
    // For a read, append stores empty bytes, which the answer fills later.
    append(item);
    initLastProcessTime(item);
}

ModbusTask::ModbusTask(ModbusItemBase &item, DorrikBus::ModbusTaskType type, int interval)
    : m_interval(interval), m_type(type), m_force(item.force()),
      m_useOptimizing(item.useOptimizing()), m_deviceAddress(quint8(item.deviceAddress())),
      m_count(item.count())
{
    // append sees the type given here: a WriteTask takes a snapshot of the item's bytes, and any
    // other type starts empty.
    append(item);
    // Only a read is repeated: a write runs once.
    if (m_type != DorrikBus::ReadTask)
        m_interval = 0;
    // The switch covers reads and writes only; any other type keeps a default QDateTime, which is
    // invalid, so nextProcessTime returns invalid too.
    initLastProcessTime(item);
}

// The stamp is copied rather than drawn anew, so the copy keeps the original's place on the abort
// clock.
ModbusTask::ModbusTask(const ModbusTask &other)
    : m_interval(other.m_interval), m_type(other.m_type),
      m_lastProcessTime(other.m_lastProcessTime), m_state(other.m_state),
      m_refused(other.m_refused), m_mayHaveTakenEffect(other.m_mayHaveTakenEffect),
      m_force(other.m_force), m_useOptimizing(other.m_useOptimizing),
      m_deviceAddress(other.m_deviceAddress), m_count(other.m_count),
      m_forcedRuns(other.m_forcedRuns), m_stamp(other.m_stamp), m_dataList(other.m_dataList)
{}

// index is not checked here; the copy keeps the original's m_count even though it holds only one
// data item.
ModbusTask::ModbusTask(ModbusTask &other, int index)
    : m_interval(other.m_interval), m_type(other.m_type),
      m_lastProcessTime(other.m_lastProcessTime), m_state(other.m_state),
      m_refused(other.m_refused), m_mayHaveTakenEffect(other.m_mayHaveTakenEffect),
      m_force(other.m_force), m_useOptimizing(other.m_useOptimizing),
      m_deviceAddress(other.m_deviceAddress), m_count(other.m_count),
      m_forcedRuns(other.m_forcedRuns), m_stamp(other.m_stamp)
{
    m_dataList.append(other.m_dataList.at(index));
}

ModbusTask::~ModbusTask() = default;

quint64 ModbusTask::nextStamp()
{
    // A function-local static atomic: each call from any thread gets a distinct, increasing value,
    // and the first call returns 1.
    static std::atomic<quint64> clock{0};
    return ++clock;
}

void ModbusTask::reset()
{
    m_errorString.clear();
    m_state = DorrikBus::NoneState;
    m_refused = false;
    // Unlike a default QDateTime, epoch zero is valid, so nextProcessTime becomes 1970 plus the
    // interval, long past, and the task counts as due at once.
    m_lastProcessTime = QDateTime::fromMSecsSinceEpoch(0);
    // A re-run of a read must not deliver the old answer; a write keeps what it has to write.
    if (m_type == DorrikBus::ReadTask) {
        // The loop works on references, so the bytes are emptied in the task's own list.
        for (ModbusTaskDataItem &dataItem : m_dataList)
            dataItem.setBytes(ModbusBytesArray());
    }
}

void ModbusTask::append(const ModbusTask &other)
{
    // Only the data items are taken; the other task's address, count, type and flags are ignored.
    m_dataList.append(other.m_dataList);
}

void ModbusTask::append(ModbusItemBase &item)
{
    const ModbusBytesArray bytes =
        m_type == DorrikBus::WriteTask ? item.getModbusBytes() : ModbusBytesArray();
    m_dataList.append(
        ModbusTaskDataItem(&item, item.requestItemModbusBytesCount(), item.count(), bytes));
}

QDateTime ModbusTask::nextProcessTime() const
{
    if (!m_lastProcessTime.isValid())
        return QDateTime();
    // Example: last run at 10:00:00.000 with interval 500 gives 10:00:00.500; interval 0 gives the
    // last run time itself.
    return m_lastProcessTime.addMSecs(m_interval);
}

ModbusItemBase *ModbusTask::firstItem() const
{
    if (m_dataList.isEmpty())
        return nullptr;
    return m_dataList.first().item().data();
}

const ModbusBytesArray &ModbusTask::firstBytes() const
{
    // The static empty array lets an empty task still return a reference that stays valid after
    // the call.
    static const ModbusBytesArray empty;
    if (m_dataList.isEmpty())
        return empty;
    return m_dataList.first().bytes();
}

int ModbusTask::requestBytesCount() const
{
    // Example: items of 2 bytes x 3 and 4 bytes x 1 give 6 + 4 = 10.
    int total = 0;
    for (const ModbusTaskDataItem &dataItem : m_dataList)
        total += dataItem.bytesCount() * dataItem.count();
    return total;
}

void ModbusTask::setBytes(const ModbusBytesArray &bytes)
{
    m_dataList.setBytes(bytes);
}

void ModbusTask::setBytes(const ModbusBytes &bytes, int n)
{
    if (n == -1)
        m_dataList.setBytes(bytes);
    else
        m_dataList.setBytes(bytes.splitByCount(m_count));
}

void ModbusTask::initLastProcessTime(const ModbusItemBase &item)
{
    // There is no default: for a type other than read or write, m_lastProcessTime is left as it
    // was.
    switch (m_type) {
    case DorrikBus::ReadTask:
        m_lastProcessTime = item.lastReadTime();
        break;
    case DorrikBus::WriteTask:
        m_lastProcessTime = item.lastWriteTime();
        break;
    }
}

void ModbusTask::abort()
{
    // lastProcessTime is left alone; the text is translated in the QObject context.
    m_state = DorrikBus::AbortedState;
    m_errorString = QObject::tr("aborted");
}
