/*
 * Implements a Modbus data item that holds its value as a current list of byte elements plus a
 * time-ordered trend of earlier lists, and shows either the list or the trend as rows through an
 * internal item model. Reads and writes pass through internalRead and internalWrite, which guard
 * against re-entry and deletion, announce a cancellable signal, and then build a task that the
 * client runs queued or synchronously; taskCompleted brings the result back into the bytes. An
 * item with a source copies a slice of the source's bytes, pushes its own edits back into the
 * source, and leaves all bus traffic to the source. Every change of the current bytes goes through
 * currentBytesChanged, which refreshes the value, updates the source and may start a live write.
 * Children added through the QML list property become such dependents, placed end to end in the
 * owner's bytes.
 */
#include "modbusitembase.h"

#include "internalitemmodel.h"
#include "modbusclient.h"
#include "modbustask.h"

#include <QMetaType>

#include <algorithm>
#include <limits>

namespace {

// Shared empty instance, so accessors that return a reference still have one to return when an
// index is out of range.
const ModbusBytes &emptyBytes()
{
    static const ModbusBytes empty;
    return empty;
}

const ModbusBytesArray &emptyBytesArray()
{
    static const ModbusBytesArray empty;
    return empty;
}

} // namespace

// The two starting roles are the label role and role 0, which data() turns into the typed value.
// Both times start at the epoch instead of being invalid. The top list starts with one zeroed
// element of bytesPerElement bytes, so bytes() has an element before any read.
ModbusItemBase::ModbusItemBase(int bytesPerElement, QObject *parent)
    : ErrObject(parent), m_roles{RoleItem(LabelRole, QByteArrayLiteral("label"), tr("Label")),
                                 RoleItem(0, QByteArrayLiteral("value"), tr("Value"))},
      m_lastReadTime(QDateTime::fromMSecsSinceEpoch(0)),
      m_lastWriteTime(QDateTime::fromMSecsSinceEpoch(0)), m_requestItemBytesCount(bytesPerElement),
      m_topBytesArray(QList<ModbusBytes>{ModbusBytes::fromSize(bytesPerElement, 0)})
{
    // The model is owned here: the destructor deletes it and clears the pointer.
    m_model = new InternalItemModel(*this);
    m_model->setRoles(m_roles);
}

ModbusItemBase::~ModbusItemBase()
{
    // Must come first: setClient(nullptr) recomputes the connected state, and setConnected checks
    // this flag so that it does not start a read on a half-destroyed item.
    m_destroying = true;
    // Disconnects from the client, stops interval reading and unregisters the item while the
    // object is still whole.
    setClient(nullptr);
    delete m_model;
    m_model = nullptr;
}

// Reading and writing ----------------------------------------------------------------------------

bool ModbusItemBase::read()
{
    return internalRead(false);
}

bool ModbusItemBase::readSync()
{
    return internalRead(true);
}

bool ModbusItemBase::write()
{
    return write(getModbusBytes());
}

bool ModbusItemBase::writeSync()
{
    return writeSync(getModbusBytes());
}

bool ModbusItemBase::write(const ModbusBytes &bytes)
{
    // The flat bytes are cut by the element size and the current count before the list overload
    // sends them.
    return write(bytes.splitBySize(requestItemModbusBytesCount(), m_count));
}

bool ModbusItemBase::write(const ModbusBytesArray &elements)
{
    return internalWrite(&elements, false);
}

bool ModbusItemBase::writeSync(const ModbusBytes &bytes)
{
    return writeSync(bytes.splitBySize(requestItemModbusBytesCount(), m_count));
}

bool ModbusItemBase::writeSync(const ModbusBytesArray &elements)
{
    return internalWrite(&elements, true);
}

bool ModbusItemBase::internalRead(bool sync)
{
    // A read asked for before the component is complete is remembered, and componentComplete
    // replays it; the caller gets false for now.
    if (initializing()) {
        m_pendingRead = true;
        return false;
    }
    // A handler of beforeRead (or of a signal it causes) may ask again.
    if (m_reading)
        return false;
    // Set before any signal goes out, so a handler that calls read() again gets false.
    m_reading = true;
    // A handler may also delete the item.
    const QPointer<ModbusItemBase> self(this);
    // The value counts as stale from the moment of asking until a read task completes with good
    // results.
    setActualValue(false);
    bool result = false;
    if (m_source) {
        // An item with a source never talks to the bus itself: reading it means reading the
        // source, whose new bytes then come down through the source signals.
        result = m_source->internalRead(sync);
    } else if (checkClient()) {
        bool cancel = false;
        // Handlers of beforeRead can stop the request through cancelRequest() or the flag they
        // receive.
        emitCancellable(&ModbusItemBase::beforeRead, cancel);
        // The order matters: cancel is checked first, then whether the item still exists, and only
        // then is a member touched.
        result = !cancel && self && internalReading(sync);
    }
    // After the item is deleted, even resetting the flag would write to freed memory.
    if (self)
        m_reading = false;
    return result;
}

bool ModbusItemBase::internalReading(bool sync)
{
    if (!m_client)
        return false;
    // The second argument is 0 here, while startReading passes m_interval for the repeating task.
    ModbusTask *task = createModbusTask(DorrikBus::ReadTask, 0);
    if (!task)
        return false;
    // Lets a subclass adjust the task before the client sees it.
    taskCreated(task);
    if (!sync) {
        // In queued mode true only means the task was handed to the client; the outcome arrives
        // later, not in this return value.
        m_client->executeTask(task);
        return true;
    }
    // In synchronous mode the caller gets the client's own result.
    return m_client->executeTaskSync(task);
}

bool ModbusItemBase::internalWrite(const ModbusBytesArray *elements, bool sync)
{
    // Unlike a read, a write asked for while the component is built is not remembered.
    if (initializing() || m_writing)
        return false;
    m_writing = true;
    const QPointer<ModbusItemBase> self(this);
    bool result = false;
    // A read-only item reports an error and returns false without any signal.
    if (m_readOnly) {
        setErrorString(tr("can't write: object is readonly"));
    } else if (m_source) {
        // The item's bytes are in the source's already: the source writes its whole value.
        result = m_source->internalWrite(nullptr, sync);
    } else if (checkClient()) {
        bool cancel = false;
        emitCancellable(&ModbusItemBase::beforeWrite, cancel);
        result = !cancel && self && internalWriting(elements, sync);
    }
    if (self)
        m_writing = false;
    return result;
}

bool ModbusItemBase::internalWriting(const ModbusBytesArray *elements, bool sync)
{
    if (!m_client)
        return false;
    ModbusTask *task = createModbusTask(DorrikBus::WriteTask, 0);
    if (!task)
        return false;
    // A null list leaves the task with whatever bytes createModbusTask gave it; otherwise the
    // getModbusBytes hook may change the list first, and the base version returns it unchanged.
    if (elements)
        task->setBytes(getModbusBytes(*elements));
    taskCreated(task);
    if (!sync) {
        m_client->executeTask(task);
        return true;
    }
    return m_client->executeTaskSync(task);
}

// Empty hook for subclasses.
void ModbusItemBase::taskCreated(ModbusTask *) const {}

bool ModbusItemBase::checkClient()
{
    if (m_client)
        return true;
    // Leaves an error for callers: a read or write without a client fails with this text.
    setErrorString(tr("you should assign 'client' - property"));
    return false;
}

bool ModbusItemBase::taskCompleted(ModbusTask *task)
{
    // An item with a source takes its bytes from the source only.
    if (!m_client || m_source)
        return false;
    // A failed task only sets the error string; writeFailed is emitted for write tasks alone,
    // along with whether the device refused.
    if (task->state() != DorrikBus::GoodState) {
        setErrorString(task->errorString());
        if (task->type() == DorrikBus::WriteTask)
            emit writeFailed(task->errorString(), task->refused());
        return false;
    }
    // Results that no longer fit the item's settings are dropped without an error.
    if (!checkValidResultTask(task))
        return false;
    switch (task->type()) {
    case DorrikBus::ReadTask:
        // The steps run in this order: stamp, bytes, time, counters and afterRead, and only then
        // does actualValue become true, so handlers of afterRead still see it false.
        m_lastReadStamp = task->stamp();
        applyResultTask(*task);
        setLastReadTime(task->lastProcessTime());
        onAfterReadTask(*task);
        setActualValue(true);
        return true;
    case DorrikBus::WriteTask:
        // The written bytes are the item's already; whether the device took them as they are
        // is for a read to tell, so actualValue stays.
        setLastWriteTime(task->lastProcessTime());
        onAfterWriteTask(*task);
        return true;
    }
    return true;
}

bool ModbusItemBase::checkValidResultTask(ModbusTask *task)
{
    // A task built with another force setting than the current one is stale.
    if (task->force() != m_force)
        return false;
    // Count checking can be switched off; when it is on, a task read with a different count is
    // ignored, e.g. a task for 4 elements after count changed to 2.
    if (!m_checkReadTaskCount)
        return true;
    // Returns whether the completed task still matches the item's settings.
    return task->count() == m_count;
}

void ModbusItemBase::applyResultTask(const ModbusTask &task)
{
    // ReadChange marks these bytes as coming from the device, so currentBytesChanged never answers
    // them with a live write.
    setTopBytesArray(task.firstBytes(), ReadChange);
    // The trend records a sample only while it has room for at least one.
    if (m_maxTrendSize > 0)
        insertTopBytesToTrend(QDateTime::currentDateTime());
    emit bytesWasRead(QDateTime::currentDateTime());
}

void ModbusItemBase::onAfterReadTask(const ModbusTask &)
{
    // Updates the counters and the read countdown, then announces the read.
    setWasRead(true);
    ++m_readCount;
    emit readCountChanged();
    // The reading counter is a countdown of reads: with 3 the third completed read brings it to 0
    // and switches interval reading off.
    if (m_readingCounter > 0) {
        setReadingCounter(m_readingCounter - 1);
        if (m_readingCounter < 1)
            setIntervalReading(false);
    }
    emit afterRead();
}

void ModbusItemBase::onAfterWriteTask(const ModbusTask &)
{
    setWasWrite(true);
    ++m_writeCount;
    emit writeCountChanged();
    emit afterWrite();
    // Reads back at once after a good write, so the value shown is what the device now holds.
    if (m_readAfterWrite)
        read();
}

void ModbusItemBase::needValueRead()
{
    // Marks the value stale whenever the request changes; a read follows at once only for live
    // items that have no source and are connected.
    setActualValue(false);
    if (!m_source && m_liveRead && m_connected)
        read();
}

void ModbusItemBase::componentComplete()
{
    // The base part must finish first, so the deferred read no longer sees the item as
    // initializing.
    MyDeclarativeParserStatus::componentComplete();
    if (m_pendingRead) {
        m_pendingRead = false;
        read();
    }
}

void ModbusItemBase::abortExecuting()
{
    // Sent to the client's abortExecuting through the connection made in registerClient, with the
    // item as argument.
    emit abortExecutingInternal(this);
}

// Interval reading -------------------------------------------------------------------------------

void ModbusItemBase::setIntervalReading(bool value)
{
    // The effective state read through intervalReading() is compared before and after, so when
    // flipping the flag leaves it unchanged nothing is restarted or announced.
    if (m_intervalReading == value)
        return;
    const bool before = intervalReading();
    m_intervalReading = value;
    if (before == intervalReading())
        return;
    reinitIntervalReading();
    emit intervalReadingChanged();
}

void ModbusItemBase::setIntervalReadingCounter(quint32 value)
{
    // Also a count of requests from dependents; intervalReading() reflects it, so crossing between
    // zero and nonzero can start or stop interval reading.
    if (m_intervalReadingCounter == value)
        return;
    const bool before = intervalReading();
    m_intervalReadingCounter = value;
    const bool changed = before != intervalReading();
    // An item with a source runs no interval task, so only the counter and the signals change.
    if (changed && !m_source)
        reinitIntervalReading();
    emit intervalReadingCounterChanged();
    // The property reads the counter too: bindings on it must hear of the change.
    if (changed)
        emit intervalReadingChanged();
}

void ModbusItemBase::beginReading()
{
    // Walks this item, its source, that source's source and so on, so a dependent that needs
    // interval reading makes the item that owns the bus traffic read; a counter at its maximum
    // stops the walk without wrapping.
    for (ModbusItemBase *item = this; item; item = item->m_source) {
        if (item->m_intervalReadingCounter == std::numeric_limits<quint32>::max())
            break;
        item->setIntervalReadingCounter(item->m_intervalReadingCounter + 1);
    }
}

void ModbusItemBase::endReading()
{
    // Mirrors beginReading down the same chain; a counter already at zero stops the walk, so extra
    // calls cannot go below zero.
    for (ModbusItemBase *item = this; item; item = item->m_source) {
        if (item->m_intervalReadingCounter == 0)
            break;
        item->setIntervalReadingCounter(item->m_intervalReadingCounter - 1);
    }
}

void ModbusItemBase::reinitIntervalReading()
{
    // Any setting that shapes the task (interval, address, count, optimizing, source) comes here:
    // the old interval task is always stopped, and a new one is started only if reading is still
    // on and there is no source.
    if (!m_client)
        return;
    stopReading();
    if (intervalReading() && !m_source)
        startReading();
}

void ModbusItemBase::startReading()
{
    if (!checkClient())
        return;
    // The client keeps this task and repeats it every m_interval; stopReading removes it again by
    // item.
    ModbusTask *task = createModbusTask(DorrikBus::ReadTask, m_interval);
    if (!task)
        return;
    taskCreated(task);
    m_client->startExecutingIntervalTask(task);
}

void ModbusItemBase::stopReading()
{
    // The client finds the interval task by the item, not by the task pointer.
    if (checkClient())
        m_client->stopExecutingIntervalTask(this);
}

// Client -----------------------------------------------------------------------------------------

void ModbusItemBase::setClient(ModbusClient *client)
{
    // Leaving the old client goes in a fixed order: drop its signals, stop the interval task while
    // still registered, then unregister.
    if (m_client == client)
        return;
    if (ModbusClient *old = m_client) {
        unRegisterClient(old);
        if (intervalReading())
            stopReading();
        old->unRegisterItem(this);
    }
    m_client = client;
    // Connected state is recomputed right after the pointer changes and again once the new client
    // is fully registered.
    updateConnected();
    if (client) {
        registerClient(client);
        client->registerItem(this);
        // Starts the interval task on the new client if reading is on.
        reinitIntervalReading();
    }
    updateConnected();
    emit clientChanged();
}

void ModbusItemBase::registerClient(ModbusClient *client)
{
    // Every connection uses this item as context, so the wildcard disconnects in unRegisterClient
    // remove them all.
    connect(client, &QObject::destroyed, this, &ModbusItemBase::onClientDestroyed);
    connect(client, &ModbusClient::connectedChanged, this,
            &ModbusItemBase::onClientConnectedChanged);
    connect(client, &ModbusClient::deviceAddressChanged, this,
            &ModbusItemBase::onClientDeviceAddressChanged);
    connect(client, &ModbusClient::readingAll, this, &ModbusItemBase::onClientReadingAll);
    connect(client, &ModbusClient::readingGroups, this, &ModbusItemBase::onClientReadingGroups);
    connect(client, &ModbusClient::collectItems, this, &ModbusItemBase::onClientCollectItems);
    // countItems is overloaded, so the overload with a reference result is picked explicitly.
    connect(client, qOverload<int &, QStringList>(&ModbusClient::countItems), this,
            &ModbusItemBase::onClientCountItems);
    connect(this, &ModbusItemBase::abortExecutingInternal, client, &ModbusClient::abortExecuting);
    // An item that follows the client takes its address at once instead of waiting for the next
    // change.
    if (m_useClientDeviceAddress)
        setDeviceAddressInternal(client->deviceAddress());
}

void ModbusItemBase::unRegisterClient(ModbusClient *client)
{
    // Both directions are dropped, which includes the abort request sent to the client.
    disconnect(client, nullptr, this, nullptr);
    disconnect(this, nullptr, client, nullptr);
}

void ModbusItemBase::onClientDestroyed()
{
    // The client is already torn down to its QObject part: forget it without calling into it.
    if (!m_client || sender() != static_cast<QObject *>(m_client))
        return;
    // No stopReading or unRegisterItem here: either would call into the dying client.
    m_client = nullptr;
    updateConnected();
    emit clientChanged();
}

void ModbusItemBase::onClientConnectedChanged()
{
    updateConnected();
}

void ModbusItemBase::updateConnected()
{
    // Connected only while a client exists and reports itself connected.
    setConnected(m_client && m_client->connected());
}

void ModbusItemBase::setConnected(bool value)
{
    if (m_connected == value)
        return;
    m_connected = value;
    emit connectedChanged();
    // On both transitions; not while the item goes away.
    if ((m_readOnConnect || m_liveRead) && !m_destroying)
        read();
}

void ModbusItemBase::onClientDeviceAddressChanged()
{
    // Ignored once the item has its own address.
    if (m_useClientDeviceAddress && m_client)
        setDeviceAddressInternal(m_client->deviceAddress());
}

void ModbusItemBase::setDeviceAddress(int value)
{
    // An address outside the range changes nothing at all, not even whether the item follows
    // the client.
    if (value < 0 || value > 255)
        return;
    // An explicit address stops the item from following the client's address.
    setUseClientDeviceAddress(false);
    setDeviceAddressInternal(value);
}

void ModbusItemBase::setDeviceAddressInternal(int value)
{
    // Only 0 to 255 fits the byte it is stored in; anything else or the same value changes
    // nothing.
    if (value == m_deviceAddress || value < 0 || value > 255)
        return;
    m_deviceAddress = quint8(value);
    emit deviceAddressChanged();
    // The interval task is rebuilt for the new device and the value marked stale, with a read at
    // once for live items.
    reinitIntervalReading();
    needValueRead();
}

void ModbusItemBase::setUseClientDeviceAddress(bool value)
{
    if (m_useClientDeviceAddress == value)
        return;
    m_useClientDeviceAddress = value;
    // Turning on follow mode copies the client's address immediately.
    if (value && m_client)
        setDeviceAddressInternal(m_client->deviceAddress());
    emit useClientDeviceAddressChanged();
}

void ModbusItemBase::onClientReadingAll(QHash<QString, bool> exceptGroups)
{
    // Only connected items take part.
    if (!m_connected)
        return;
    // The hash names groups to skip, its bool values are not looked at: {"slow": true} reads every
    // connected item except those in group slow, and an empty hash reads them all.
    if (exceptGroups.isEmpty() || !exceptGroups.contains(m_group))
        read();
}

void ModbusItemBase::onClientReadingGroups(QHash<QString, bool> groups)
{
    if (!m_connected)
        return;
    // An empty hash reads only items without a group; otherwise an item reads when its group is a
    // key, e.g. {"fast": true} reads only group fast.
    if (groups.isEmpty() ? m_group.isEmpty() : groups.contains(m_group))
        read();
}

bool ModbusItemBase::containedIn(const QStringList &groups) const
{
    // An empty list selects the items without a group; otherwise the group must be in the list, so
    // ["a"] matches group a only.
    if (m_group.isEmpty() && groups.isEmpty())
        return true;
    return groups.contains(m_group);
}

void ModbusItemBase::onClientCollectItems(QList<ModbusItemBase *> &list, const QStringList &groups)
{
    // The result comes back through the reference, so the client sees it only when the slot runs
    // during its emit.
    if (containedIn(groups))
        list.append(this);
}

void ModbusItemBase::onClientCountItems(int &result, const QStringList &groups)
{
    // Counts by the same rule as collecting, so a count and a collected list agree for the same
    // groups.
    if (containedIn(groups))
        ++result;
}

// Plain setters ----------------------------------------------------------------------------------

void ModbusItemBase::setInterval(int value)
{
    if (m_interval == value)
        return;
    // Restarts the interval task with the new period.
    m_interval = value;
    emit intervalChanged();
    reinitIntervalReading();
}

void ModbusItemBase::setLastReadTime(const QDateTime &time)
{
    if (m_lastReadTime == time)
        return;
    m_lastReadTime = time;
    emit lastReadTimeChanged();
}

void ModbusItemBase::setLastWriteTime(const QDateTime &time)
{
    if (m_lastWriteTime == time)
        return;
    m_lastWriteTime = time;
    emit lastWriteTimeChanged();
}

void ModbusItemBase::setExecuting(bool value)
{
    if (m_executing == value)
        return;
    m_executing = value;
    emit executingChanged();
}

void ModbusItemBase::setReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    emit readOnlyChanged();
}

void ModbusItemBase::setWasRead(bool value)
{
    if (m_wasRead == value)
        return;
    m_wasRead = value;
    emit wasReadChanged();
}

void ModbusItemBase::setWasWrite(bool value)
{
    if (m_wasWrite == value)
        return;
    m_wasWrite = value;
    emit wasWriteChanged();
}

void ModbusItemBase::setReadAfterWrite(bool value)
{
    if (m_readAfterWrite == value)
        return;
    m_readAfterWrite = value;
    emit readAfterWriteChanged();
}

void ModbusItemBase::setReadingCounter(int value)
{
    if (m_readingCounter == value)
        return;
    m_readingCounter = value;
    emit readingCounterChanged();
}

void ModbusItemBase::setForce(bool value)
{
    if (m_force == value)
        return;
    m_force = value;
    emit forceChanged();
}

void ModbusItemBase::setReadOnConnect(bool value)
{
    if (m_readOnConnect == value)
        return;
    m_readOnConnect = value;
    emit readOnConnectChanged();
}

void ModbusItemBase::setUseOptimizing(bool value)
{
    if (m_useOptimizing == value)
        return;
    m_useOptimizing = value;
    emit useOptimizingChanged();
    // The interval task is created anew so it is built with the new setting.
    reinitIntervalReading();
}

void ModbusItemBase::setLiveRead(bool value)
{
    if (m_liveRead == value)
        return;
    m_liveRead = value;
    emit liveReadChanged();
}

void ModbusItemBase::setLiveWrite(bool value)
{
    if (m_liveWrite == value)
        return;
    m_liveWrite = value;
    emit liveWriteChanged();
}

void ModbusItemBase::setCount(int value)
{
    // Counts below 1 are ignored.
    if (value == m_count || value < 1)
        return;
    m_count = value;
    // Re-slices from the source and rebuilds the interval task before the value is marked stale.
    requestSizeChanged();
    emit countChanged();
    needValueRead();
}

void ModbusItemBase::setRequestItemBytesCount(int value)
{
    if (value == m_requestItemBytesCount)
        return;
    // Only the slicing and the interval task follow; the value is not marked stale here.
    m_requestItemBytesCount = value;
    requestSizeChanged();
}

void ModbusItemBase::requestSizeChanged()
{
    // A dependent's slice length comes from the request size, so it must be cut again from the
    // source.
    receiveBytesFromSource();
    reinitIntervalReading();
}

void ModbusItemBase::setActualValue(bool value)
{
    if (m_actualValue == value)
        return;
    m_actualValue = value;
    emit actualValueChanged();
}

void ModbusItemBase::setGroup(const QString &group)
{
    if (m_group == group)
        return;
    m_group = group;
    emit groupChanged(m_group);
}

// Bytes, arrays and trend ------------------------------------------------------------------------

const ModbusBytesArray *ModbusItemBase::trendBytesArray(int trendIndex) const
{
    // Index -1 selects the top list, 0 to size-1 a trend sample; anything else gives null.
    if (trendIndex == -1)
        return &m_topBytesArray;
    if (trendIndex < -1 || trendIndex >= m_trend.size())
        return nullptr;
    return &m_trend.at(trendIndex).bytes;
}

const ModbusBytes *ModbusItemBase::specifiedBytes(int trendIndex, int arrayIndex) const
{
    // Null when either index falls outside its range.
    const ModbusBytesArray *array = trendBytesArray(trendIndex);
    if (!array || arrayIndex < 0 || arrayIndex >= array->size())
        return nullptr;
    return &array->at(arrayIndex);
}

const ModbusBytesArray &ModbusItemBase::bytesArray() const
{
    // The list that the trend index selects, or an empty one when that index is invalid.
    const ModbusBytesArray *array = trendBytesArray(m_trendIndex);
    return array ? *array : emptyBytesArray();
}

const ModbusBytes &ModbusItemBase::bytes() const
{
    // After clearArray, or with the array index past the end, this returns the shared empty bytes.
    const ModbusBytes *b = specifiedBytes(m_trendIndex, m_arrayIndex);
    return b ? *b : emptyBytes();
}

const ModbusBytes &ModbusItemBase::topBytes() const
{
    // Always the latest list, whatever sample the trend index shows, so variantValue stays the
    // newest value while the trend is browsed.
    const ModbusBytes *b = specifiedBytes(-1, m_arrayIndex);
    return b ? *b : emptyBytes();
}

const ModbusBytes *ModbusItemBase::arrayBytes(int index) const
{
    const ModbusBytesArray &array = bytesArray();
    // Element of the current list, by row of the array model.
    return index >= 0 && index < array.size() ? &array.at(index) : nullptr;
}

const ModbusBytes *ModbusItemBase::trendBytes(int trendIndex) const
{
    // For -1 this returns the address of topBytes(), which may be the shared empty bytes rather
    // than null.
    if (trendIndex == -1)
        return &topBytes();
    if (trendIndex < 0 || trendIndex >= m_trend.size())
        return nullptr;
    return specifiedBytes(trendIndex, m_arrayIndex);
}

const TrendBytesItem *ModbusItemBase::trendItem(int index) const
{
    return index >= 0 && index < m_trend.size() ? &m_trend.at(index) : nullptr;
}

QVariant ModbusItemBase::variantValue() const
{
    // Built from the newest element, not from a browsed trend sample.
    return getTypedValue(topBytes());
}

QVariant ModbusItemBase::trendValue(int trendIndex) const
{
    const ModbusBytes *b = trendBytes(trendIndex);
    return b ? getTypedValue(*b) : QVariant();
}

ModbusBytesArray ModbusItemBase::getModbusBytes() const
{
    // What write() sends by default: the current list, which is a trend sample while the trend
    // index is at least 0.
    return bytesArray();
}

ModbusBytesArray ModbusItemBase::getModbusBytes(const ModbusBytesArray &elements) const
{
    // Hook for subclasses that reshape the list before it goes into a write task.
    return elements;
}

QString ModbusItemBase::bytesHex() const
{
    return QString::fromLatin1(bytes().toHex());
}

int ModbusItemBase::modelRowsCount() const
{
    // Array model rows are the elements of the current list; trend model rows are the samples.
    switch (m_modelType) {
    case ArrayModel:
        return arraySize();
    case TrendModel:
        return trendSize();
    }
    return 0;
}

QVariant ModbusItemBase::data(int row, int role) const
{
    switch (m_modelType) {
    case ArrayModel: {
        const ModbusBytes *b = arrayBytes(row);
        return b ? data(*b, role) : QVariant();
    }
    case TrendModel: {
        const TrendBytesItem *sample = trendItem(row);
        if (!sample)
            return QVariant();
        // In the trend model the label role gives the sample's time, any other role the element at
        // the current array index of that sample.
        if (role == LabelRole)
            return sample->time;
        if (m_arrayIndex < 0 || m_arrayIndex >= sample->bytes.size())
            return QVariant();
        return data(sample->bytes.at(m_arrayIndex), role);
    }
    }
    return QVariant();
}

QVariant ModbusItemBase::data(const ModbusBytes &bytes, int role) const
{
    // Only role 0 has a value; every other role, the label role in the array model among them,
    // gives an empty variant.
    return role == 0 ? getTypedValue(bytes) : QVariant();
}

void ModbusItemBase::setBytes(const ModbusBytes &bytes, BytesChangeType changeType)
{
    // Writing equal bytes is a no-op, so it cannot start a live write or an update of the source.
    if (!specifiedBytes(m_trendIndex, m_arrayIndex) || this->bytes() == bytes)
        return;
    setBytesInternal(bytes, changeType, m_trendIndex, m_arrayIndex);
}

bool ModbusItemBase::setSpecifiedBytesInternal(const ModbusBytes &bytes, int trendIndex,
                                               int arrayIndex)
{
    ModbusBytesArray *array = nullptr;
    if (trendIndex == -1)
        array = &m_topBytesArray;
    else if (trendIndex >= 0 && trendIndex < m_trend.size())
        array = &m_trend[trendIndex].bytes;
    // Writes into the top list or a trend sample without any signal; false when either index is
    // out of range.
    if (!array || arrayIndex < 0 || arrayIndex >= array->size())
        return false;
    (*array)[arrayIndex] = bytes;
    return true;
}

void ModbusItemBase::setBytesInternal(const ModbusBytes &bytes, BytesChangeType changeType,
                                      int trendIndex, int arrayIndex)
{
    if (!setSpecifiedBytesInternal(bytes, trendIndex, arrayIndex))
        return;
    // A trend row changes only when the element written is the one the trend model displays.
    if (trendIndex >= 0 && arrayIndex == m_arrayIndex)
        doItemsChanged(TrendModel, trendIndex, trendIndex);
    // The array row changes only for the current list, and change handling runs only for the
    // current element itself.
    if (trendIndex == m_trendIndex) {
        doItemsChanged(ArrayModel, arrayIndex, arrayIndex);
        if (arrayIndex == m_arrayIndex)
            currentBytesChanged(changeType);
    }
}

void ModbusItemBase::setBytesArray(const ModbusBytesArray &array, BytesChangeType changeType)
{
    // Nothing happens when the current list is invalid or already equal to the new one.
    if (!trendBytesArray(m_trendIndex) || bytesArray() == array)
        return;
    setBytesArrayInternal(array, changeType, m_trendIndex);
}

void ModbusItemBase::appendBytesArray(const ModbusBytesArray &records, BytesChangeType changeType)
{
    if (records.isEmpty() || !trendBytesArray(m_trendIndex))
        return;
    ModbusBytesArray &stored = m_trendIndex == -1 ? m_topBytesArray : m_trend[m_trendIndex].bytes;
    // New rows run from first to first plus the number of records minus 1: with 3 stored and 2
    // new, rows 3 and 4.
    const int first = int(stored.size());
    // Inside a reset of the list the views are told of everything at its end.
    const bool announce = m_arrayResetDepth == 0;
    // During a reset the views learn of everything at its end, so separate insert signals would
    // count the rows twice.
    if (announce)
        doItemsAboutToBeInserted(ArrayModel, first, first + int(records.size()) - 1);
    stored.append(records);
    if (announce)
        doItemsInserted(ArrayModel);
    // The list is another one, whether or not the current element was among the new ones.
    currentBytesChanged(changeType);
    if (m_trendIndex >= 0)
        doItemsChanged(TrendModel, m_trendIndex, m_trendIndex);
    emit arraySizeChanged();
}

void ModbusItemBase::setTopBytesArray(const ModbusBytesArray &array, BytesChangeType changeType)
{
    // Always the top list, also while a trend sample is current; then no array model reset is
    // needed.
    setBytesArrayInternal(array, changeType, -1);
}

void ModbusItemBase::clearArray()
{
    // Empties the current list; bytes() then returns the shared empty bytes.
    setBytesArray(ModbusBytesArray(), ExternalChange);
}

void ModbusItemBase::setBytesArrayInternal(const ModbusBytesArray &array,
                                           BytesChangeType changeType, int trendIndex)
{
    const ModbusBytesArray *stored = trendBytesArray(trendIndex);
    if (!stored)
        return;
    const bool current = trendIndex == m_trendIndex;
    const qsizetype oldSize = stored->size();
    // Copies are taken before the overwrite, because stored points at the list that is about to be
    // replaced.
    const ModbusBytesArray oldList = *stored;
    const ModbusBytes oldBytes = bytes();
    if (current)
        doArrayModelAboutToBeReset();
    if (trendIndex == -1)
        m_topBytesArray = array;
    else
        m_trend[trendIndex].bytes = array;
    // Any element counts, not only the current one: children showing another element and a
    // live write of the whole list depend on it.
    if (bytes() != oldBytes || (current && array != oldList))
        currentBytesChanged(changeType);
    if (current)
        doArrayModelReset();
    if (trendIndex >= 0)
        doItemsChanged(TrendModel, trendIndex, trendIndex);
    // Only the shown list has a size that the property reports.
    if (current && array.size() != oldSize)
        emit arraySizeChanged();
}

void ModbusItemBase::currentBytesChanged(BytesChangeType changeType)
{
    // Order: subclass hook, value refresh, source update, bytesChanged, and last a possible live
    // write.
    bytesWasChanged();
    // ValueChange means the value side has already changed, so it is not derived from the bytes
    // again.
    if (changeType != ValueChange) {
        updateValueFromBytes();
        emit binaryValueChanged();
        // Bytes from the source go no further up, or they would come straight back.
        if (changeType == SourceChange) {
            emit bytesChanged(changeType);
            return;
        }
    }
    // The change goes into the source as DependentChange, which the source treats as its own edit.
    if (m_source && !m_readOnly)
        modifySourceBytes();
    emit bytesChanged(changeType);
    // Bytes from the device or from the source are never written back by a live write.
    if (changeType != ReadChange && changeType != SourceChange && m_liveWrite && !readOnly())
        write();
}

// Empty hook for subclasses, called first on every change of the current bytes.
void ModbusItemBase::bytesWasChanged() {}

void ModbusItemBase::setArrayIndex(int index)
{
    if (m_arrayIndex == index)
        return;
    // Pointers are compared first, then the bytes they point at.
    const ModbusBytes *before = specifiedBytes(m_trendIndex, m_arrayIndex);
    m_arrayIndex = index;
    const ModbusBytes *after = specifiedBytes(m_trendIndex, m_arrayIndex);
    // Change handling runs only when the element appears, disappears or has other bytes: moving
    // from index 0 to 1 with equal bytes only emits arrayIndexChanged.
    if (before != after && !(before && after && *before == *after))
        currentBytesChanged(ArrayIndexChange);
    emit arrayIndexChanged();
}

void ModbusItemBase::setTrendIndex(int index)
{
    // Only -1 to size-1 is accepted; other values are ignored.
    if (index == m_trendIndex || index < -1 || index >= m_trend.size())
        return;
    // The array model always shows another list here, so it is reset whether or not the contents
    // differ.
    doArrayModelAboutToBeReset();
    const ModbusBytesArray before = bytesArray();
    m_trendIndex = index;
    // Lists are compared by value, so equal samples cause no change handling.
    if (bytesArray() != before)
        currentBytesChanged(TrendChange);
    doArrayModelReset();
    emit trendIndexChanged();
}

void ModbusItemBase::insertTopBytesToTrend(const QDateTime &time)
{
    // Stores a copy of the current top list as a sample at the given time.
    insertBytesToTrend(time, m_topBytesArray);
}

void ModbusItemBase::insertBytesToTrend(const QDateTime &time, const ModbusBytesArray &array)
{
    const int oldArraySize = arraySize();
    const int existing = m_trend.indexOf(time);
    // A sample with the same time replaces the stored one instead of adding another.
    if (existing >= 0) {
        const bool current = existing == m_trendIndex;
        if (current)
            doArrayModelAboutToBeReset();
        m_trend[existing].bytes = array;
        if (current)
            doArrayModelReset();
        doItemsChanged(TrendModel, existing, existing);
        if (current) {
            currentBytesChanged(TrendChange);
            if (arraySize() != oldArraySize)
                emit arraySizeChanged();
        }
        return;
    }

    const ModbusBytesArray oldCurrent = bytesArray();
    const int n = m_trend.size();
    bool resetting = false;
    bool dropped = false;
    bool changed = false;
    // A full trend loses one sample before the new one goes in, so its size stays the same.
    if (m_maxTrendSize <= n && n >= 1) {
        doArrayModelAboutToBeReset();
        resetting = true;
        // A newer sample pushes out the oldest; an older one the newest.
        const int drop = m_trend.last().time < time ? 0 : n - 1;
        doItemsAboutToBeRemoved(TrendModel, drop, drop);
        m_trend.removeAt(drop);
        doItemsRemoved(TrendModel);
        dropped = true;
        // The current index stays the same number, so after removing a sample in front of it, it
        // now points at another one.
        changed = m_trendIndex > 0;
    }

    int position = int(m_trend.size());
    // The trend is kept in ascending time order: with times 10, 20, 30 and a new 25, the scan
    // stops after 20, so it goes in at position 2.
    while (position > 0 && !(m_trend.at(position - 1).time < time))
        --position;
    // A sample put in front of the current one moves it: the array model shows another list.
    if (!resetting && m_trendIndex >= 0 && position <= m_trendIndex) {
        doArrayModelAboutToBeReset();
        resetting = true;
    }
    doItemsAboutToBeInserted(TrendModel, position, position);
    m_trend.insert(position, TrendBytesItem(time, array));
    doItemsInserted(TrendModel);
    if (resetting)
        doArrayModelReset();
    // When a sample was dropped, the size is as before.
    if (!dropped)
        emit trendSizeChanged();
    // The current list is checked by value because the index itself never moves here.
    if (m_trendIndex >= 0 && bytesArray() != oldCurrent)
        changed = true;
    if (changed)
        currentBytesChanged(TrendChange);
    if (arraySize() != oldArraySize)
        emit arraySizeChanged();
}

void ModbusItemBase::setMaxTrendSize(int size)
{
    // Negative sizes are ignored; shrinking drops samples at once.
    if (size == m_maxTrendSize || size < 0)
        return;
    m_maxTrendSize = size;
    if (m_trend.size() > size)
        resizeTrendBytes(size);
    emit maxTrendSizeChanged();
}

void ModbusItemBase::clearTrend()
{
    // Empties the trend by the same path as shrinking it.
    if (!m_trend.isEmpty())
        resizeTrendBytes(0);
}

void ModbusItemBase::resizeTrendBytes(int size)
{
    const int oldSize = int(m_trend.size());
    // Only shrinking is done here: sizes at or above the current one change nothing.
    if (size < 0 || size >= oldSize)
        return;
    const int oldArraySize = arraySize();
    const bool onTrend = m_trendIndex >= 0;
    // The current list is a sample that moves or goes: the array model shows another one.
    if (onTrend)
        doArrayModelAboutToBeReset();
    if (size == 0) {
        doAboutToBeReset(TrendModel);
        m_trend.clear();
        doReset(TrendModel);
    } else {
        // The oldest samples go from the front: with 5 samples and size 2, rows 0 to 2 are
        // removed.
        doItemsAboutToBeRemoved(TrendModel, 0, oldSize - size - 1);
        m_trend.remove(0, oldSize - size);
        doItemsRemoved(TrendModel);
    }
    bool indexChanged = false;
    if (onTrend && m_trendIndex >= size) {
        // The index is clamped to the last kept sample; with size 0 it becomes -1, and the item
        // shows its top list again.
        m_trendIndex = size - 1;
        indexChanged = true;
    }
    if (onTrend)
        doArrayModelReset();
    emit trendSizeChanged();
    if (indexChanged)
        emit trendIndexChanged();
    if (onTrend) {
        // While on the trend the shown list is taken as changed without comparing.
        currentBytesChanged(TrendChange);
        if (arraySize() != oldArraySize)
            emit arraySizeChanged();
    }
}

void ModbusItemBase::removeTrendItems(int first, int last)
{
    // Empty or out-of-range ranges are ignored.
    if (first < 0 || last < first || last >= m_trend.size())
        return;
    const int oldArraySize = arraySize();
    // A current sample at or after the removed range ends up under a different index or gone.
    const bool moved = m_trendIndex >= first;
    if (moved)
        doArrayModelAboutToBeReset();
    doItemsAboutToBeRemoved(TrendModel, first, last);
    // Each removal shifts the rest down, so index first is removed last minus first plus 1 times.
    for (int i = first; i <= last; ++i)
        m_trend.removeAt(first);
    doItemsRemoved(TrendModel);
    bool indexChanged = false;
    if (m_trendIndex >= m_trend.size()) {
        // Clamped to the last sample, or -1 when none is left.
        m_trendIndex = int(m_trend.size()) - 1;
        indexChanged = true;
    }
    if (moved)
        doArrayModelReset();
    emit trendSizeChanged();
    if (indexChanged)
        emit trendIndexChanged();
    if (moved) {
        currentBytesChanged(TrendChange);
        if (arraySize() != oldArraySize)
            emit arraySizeChanged();
    }
}

void ModbusItemBase::setModelType(ModelType type)
{
    // Same type changes nothing.
    if (m_modelType == type)
        return;
    // The rows are others now; views must not keep the old ones.
    if (m_model)
        m_model->doAboutToBeReset();
    m_modelType = type;
    if (m_model)
        m_model->doReset();
    emit modelTypeChanged();
}

void ModbusItemBase::setRoles(const RoleItems &roles, const RoleItems &named)
{
    // Stored and passed to the model, which then uses the new role names.
    m_roles = roles;
    m_namedRoles = named;
    if (m_model)
        m_model->setRoles(roles, named);
}

void ModbusItemBase::doArrayModelAboutToBeReset()
{
    // Nested brackets reach the model once: two begins and two ends send only the first begin and
    // the last end.
    if (m_arrayResetDepth++ == 0)
        doAboutToBeReset(ArrayModel);
}

void ModbusItemBase::doArrayModelReset()
{
    // A reset without a begin is ignored instead of taking the depth below zero.
    if (m_arrayResetDepth > 0 && --m_arrayResetDepth == 0)
        doReset(ArrayModel);
}

void ModbusItemBase::doItemsAboutToBeInserted(ModelType type, int first, int last)
{
    // Row signals go to the model only for the kind of rows it currently shows; the others are
    // dropped.
    if (m_model && type == m_modelType)
        m_model->doItemsAboutToBeInserted(first, last);
}

void ModbusItemBase::doItemsInserted(ModelType type)
{
    if (m_model && type == m_modelType)
        m_model->doItemsInserted();
}

void ModbusItemBase::doItemsAboutToBeRemoved(ModelType type, int first, int last)
{
    if (m_model && type == m_modelType)
        m_model->doItemsAboutToBeRemoved(first, last);
}

void ModbusItemBase::doItemsRemoved(ModelType type)
{
    if (m_model && type == m_modelType)
        m_model->doItemsRemoved();
}

void ModbusItemBase::doAboutToBeReset(ModelType type)
{
    if (m_model && type == m_modelType)
        m_model->doAboutToBeReset();
}

void ModbusItemBase::doReset(ModelType type)
{
    if (m_model && type == m_modelType)
        m_model->doReset();
}

void ModbusItemBase::doItemsAboutToBeMoved(ModelType type, int first, int last, int to)
{
    if (m_model && type == m_modelType)
        m_model->doItemsAboutToBeMoved(first, last, to);
}

void ModbusItemBase::doItemsMoved(ModelType type)
{
    if (m_model && type == m_modelType)
        m_model->doItemsMoved();
}

void ModbusItemBase::doItemsChanged(ModelType type, int first, int last)
{
    if (m_model && type == m_modelType)
        m_model->doItemsChanged(first, last);
}

QVariant ModbusItemBase::getModelValue(int row, int column) const
{
    // Columns index the role list, so column 1 with the two starting roles is the value role.
    if (column < 0 || column >= m_roles.size())
        return QVariant();
    return data(row, m_roles.at(column).role);
}

QVariant ModbusItemBase::getModelValue(int row, const QString &roleName) const
{
    // Unknown role names give an empty value.
    const int index = m_roles.indexOf(roleName);
    return index < 0 ? QVariant() : data(row, m_roles.at(index).role);
}

QString ModbusItemBase::getModelHeader(const QString &roleName) const
{
    const int index = m_roles.indexOf(roleName);
    // The title given with the role, or empty for an unknown name.
    return index < 0 ? QString() : m_roles.at(index).title;
}

QString ModbusItemBase::getRoleNames() const
{
    if (!m_model)
        return QString();
    // The table is a hash: in role order, so that the text is the same on every run.
    const QHash<int, QByteArray> names = m_model->roleNames();
    QList<int> roles = names.keys();
    std::sort(roles.begin(), roles.end());
    QString text;
    // Each name is followed by a space, including the last.
    for (int role : std::as_const(roles))
        text += QString::fromLatin1(names.value(role)) + QLatin1Char(' ');
    return text;
}

// Binary text ------------------------------------------------------------------------------------

QString ModbusItemBase::binaryValue() const
{
    // Uses the length stored in the property.
    return getBinaryValue(m_binaryBaseLength);
}

void ModbusItemBase::cancelRequest()
{
    // Has an effect only while a beforeRead or beforeWrite handler runs; at other times the
    // pointer is the outer one or null.
    if (m_requestCancel)
        *m_requestCancel = true;
}

void ModbusItemBase::emitCancellable(void (ModbusItemBase::*announce)(bool &), bool &cancel)
{
    // A handler may start another request of this item, which announces its own; and it may
    // delete the item, after which nothing here is touched.
    const QPointer<ModbusItemBase> self(this);
    // The flags form a stack: a nested request stores its outer flag and restores it when its own
    // announcement ends.
    bool *outer = m_requestCancel;
    m_requestCancel = &cancel;
    (this->*announce)(cancel);
    if (self)
        m_requestCancel = outer;
}

QString ModbusItemBase::getBinaryValue(int baseLength) const
{
    const QVariant value = variantValue();
    QString text;
    // Qt 6 would "convert" any text to a number in principle: only numeric values count as
    // numbers here, whatever else gives the bits of the bytes.
    switch (value.typeId()) {
    // Signed values may give a leading minus, e.g. -5 becomes -101.
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        text = QString::number(value.toLongLong(), 2);
        break;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        text = QString::number(value.toULongLong(), 2);
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        // Floating values give decimal text with 2 significant digits, e.g. 3.14159 becomes 3.1,
        // not bits.
        text = QString::number(value.toDouble(), 'g', 2);
        break;
    default:
        text = bytes().toBinary();
        break;
    }
    // A negative length returns the text as it is.
    if (baseLength < 0)
        return text;
    // Leading zeros go only when the text is longer than the length, and then all of them, before
    // padding again: with length 8, 0000000101 becomes 101 and then 00000101.
    if (text.size() > baseLength) {
        qsizetype zeros = 0;
        while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
            ++zeros;
        text.remove(0, zeros);
    }
    // Short text is padded in front: 1 with length 4 becomes 0001; longer text without leading
    // zeros stays longer.
    if (text.size() < baseLength)
        text.prepend(QString(baseLength - text.size(), QLatin1Char('0')));
    return text;
}

void ModbusItemBase::setBinaryBaseLength(int length)
{
    if (m_binaryBaseLength == length)
        return;
    m_binaryBaseLength = length;
    // The text depends on the length, so bindings on the value hear of the change too.
    emit binaryBaseLengthChanged(length);
    emit binaryValueChanged();
}

// Sources ----------------------------------------------------------------------------------------

void ModbusItemBase::setSource(ModbusItemBase *source)
{
    // Same source changes nothing.
    if (m_source == source)
        return;
    if (m_source)
        unRegisterSource(m_source);
    m_source = source;
    if (source) {
        // A new source's bytes are copied at once; once detached, a live item reads its own value
        // from the bus.
        registerSource(source);
        receiveBytesFromSource();
    } else if (m_liveRead) {
        read();
    }
    // With a source the interval task stops; without one it may start again.
    reinitIntervalReading();
    emit sourceChanged();
}

void ModbusItemBase::registerSource(ModbusItemBase *source)
{
    // Every connection has this item as receiver, so the wildcard disconnect in unRegisterSource
    // removes them all.
    connect(source, &ModbusItemBase::bytesChanged, this, &ModbusItemBase::onSourceBytesChanged);
    connect(source, &ModbusItemBase::bytesWasRead, this, &ModbusItemBase::onSourceBytesWasRead);
    connect(source, &QObject::destroyed, this, &ModbusItemBase::onSourceDestroyed);
    // Dependents announce their source's reads and writes as their own.
    connect(source, &ModbusItemBase::afterRead, this, &ModbusItemBase::afterRead);
    connect(source, &ModbusItemBase::afterWrite, this, &ModbusItemBase::afterWrite);
}

void ModbusItemBase::unRegisterSource(ModbusItemBase *source)
{
    disconnect(source, nullptr, this, nullptr);
}

void ModbusItemBase::onSourceDestroyed()
{
    // Ignores the signal from anything but the current source.
    if (sender() == static_cast<QObject *>(m_source))
        setSource(nullptr);
}

void ModbusItemBase::onSourceBytesChanged(BytesChangeType)
{
    // Only a dependent following the source's top list updates here; one bound to a trend sample
    // waits for bytesWasRead, after the sample exists.
    if (m_sourceTrendIndex == -1)
        receiveBytesFromSource();
}

void ModbusItemBase::onSourceBytesWasRead(const QDateTime &label)
{
    // Own top list has already followed the source, since applyResultTask emits bytesChanged
    // before bytesWasRead, so the trend sample gets the source's time.
    if (m_maxTrendSize > 0)
        insertTopBytesToTrend(label);
    if (m_sourceTrendIndex >= 0)
        receiveBytesFromSource();
    // Passes the time on so the item's own dependents can record samples too.
    emit bytesWasRead(label);
}

void ModbusItemBase::receiveBytesFromSource()
{
    if (!m_source)
        return;
    ModbusBytesArray array;
    // A source array index of -1 takes every element; 0 or more takes that single element, and an
    // index past the end gives an empty list.
    const ModbusBytesArray *sourceArray = m_source->trendBytesArray(m_sourceTrendIndex);
    if (sourceArray && m_sourceArrayIndex >= -1) {
        if (m_sourceArrayIndex == -1) {
            for (const ModbusBytes &element : *sourceArray)
                array.append(getBytesFromSourceBytes(element));
        } else if (m_sourceArrayIndex < sourceArray->size()) {
            array.append(getBytesFromSourceBytes(sourceArray->at(m_sourceArrayIndex)));
        }
    } else {
        // Without a valid source list, one zeroed element of the request size stands in.
        array.append(ModbusBytes::fromSize(requestBytesCount(), 0));
    }
    newBytesFromSource(array);
}

void ModbusItemBase::newBytesFromSource(const ModbusBytesArray &array)
{
    // SourceChange keeps these bytes from being pushed back into the source.
    setTopBytesArray(array, SourceChange);
}

ModbusBytes ModbusItemBase::getBytesFromSourceBytes(const ModbusBytes &sourceBytes) const
{
    ModbusBytes slice =
        ModbusBytes::fromOther(sourceBytes, m_sourceByteIndex, requestItemModbusBytesCount());
    // A slice that runs past the end of the source bytes is padded up to the element size.
    if (slice.size() < m_requestItemBytesCount)
        slice.resize(m_requestItemBytesCount, true);
    return slice;
}

void ModbusItemBase::modifySourceBytes()
{
    if (!m_source)
        return;
    // The item's bytes are laid over the source's current element at the byte index, and the
    // element is written back as the source's own edit.
    ModbusBytes sourceBytes = m_source->bytes();
    sourceBytes.setBytes(bytes(), m_sourceByteIndex, -1);
    m_source->setBytes(sourceBytes, DependentChange);
}

void ModbusItemBase::setSourceByteIndex(int index)
{
    // Marked even when the value is equal, so adoptChild no longer places the child itself.
    m_sourceByteIndexAssigned = true;
    if (m_sourceByteIndex == index)
        return;
    m_sourceByteIndex = index;
    // Cuts the slice again at the new offset.
    receiveBytesFromSource();
    emit sourceByteIndexChanged();
}

void ModbusItemBase::setSourceTrendIndex(int index)
{
    if (m_sourceTrendIndex == index)
        return;
    m_sourceTrendIndex = index;
    // Switches between following the source's top list and one of its trend samples.
    receiveBytesFromSource();
    emit sourceTrendIndexChanged();
}

void ModbusItemBase::setSourceArrayIndex(int index)
{
    // Negative indices are ignored.
    if (index < 0 || m_sourceArrayIndex == index)
        return;
    m_sourceArrayIndex = index;
    receiveBytesFromSource();
    emit sourceArrayIndexChanged();
}

// Child items ------------------------------------------------------------------------------------

QQmlListProperty<ModbusItemBase> ModbusItemBase::items()
{
    // All six callbacks: with fewer, Qt implements replace and removeLast by clear() and
    // appending again, and clear() deletes the children.
    return QQmlListProperty<ModbusItemBase>(
        this, nullptr, &ModbusItemBase::appendItem, &ModbusItemBase::itemCount,
        &ModbusItemBase::itemAt, &ModbusItemBase::clearItems, &ModbusItemBase::replaceItem,
        &ModbusItemBase::removeLastItem);
}

void ModbusItemBase::appendItem(QQmlListProperty<ModbusItemBase> *list, ModbusItemBase *item)
{
    // Null entries are ignored.
    auto *owner = static_cast<ModbusItemBase *>(list->object);
    if (!item)
        return;
    // The owner becomes the QObject parent, so the child is deleted with it.
    item->setParent(owner);
    owner->m_items.append(item);
    // Removes the pointer from the list when the child is deleted elsewhere.
    connect(item, &QObject::destroyed, owner, [owner, item] { owner->m_items.removeAll(item); });
    emit owner->itemsChanged();
    owner->adoptChild(owner->m_items.size() - 1);
}

void ModbusItemBase::adoptChild(qsizetype index)
{
    // A child that already has a source keeps it.
    ModbusItemBase *child = m_items.at(index);
    if (!child->source())
        child->setSource(this);
    if (!child->m_sourceByteIndexAssigned) {
        // Children without an index lie one after the other in the owner's bytes.
        int byteIndex = 0;
        if (index > 0) {
            const ModbusItemBase *previous = m_items.at(index - 1);
            // Example: a first child of 2 bytes sits at 0, a second of 2 bytes at 2, a third at 4.
            byteIndex = previous->sourceByteIndex() + previous->requestItemModbusBytesCount();
        }
        child->setSourceByteIndex(byteIndex);
        // Only children placed here take the owner's read-only state.
        child->setReadOnly(readOnly());
    }
}

qsizetype ModbusItemBase::itemCount(QQmlListProperty<ModbusItemBase> *list)
{
    return static_cast<ModbusItemBase *>(list->object)->m_items.size();
}

ModbusItemBase *ModbusItemBase::itemAt(QQmlListProperty<ModbusItemBase> *list, qsizetype index)
{
    const auto &items = static_cast<ModbusItemBase *>(list->object)->m_items;
    // Out-of-range indices give null.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

void ModbusItemBase::clearItems(QQmlListProperty<ModbusItemBase> *list)
{
    auto *owner = static_cast<ModbusItemBase *>(list->object);
    // Guarded pointers, so children deleted before the queued call are skipped.
    QList<QPointer<ModbusItemBase>> items;
    for (ModbusItemBase *item : std::as_const(owner->m_items))
        items.append(item);
    owner->m_items.clear();
    emit owner->itemsChanged();
    // Qt 6.4 assigns a whole list from QML by clear() and appending the new entries, often the
    // same children: deleting them here would hand it dangling pointers. They go once control is
    // back in the event loop, unless they were put back or moved to another owner.
    QMetaObject::invokeMethod(
        owner,
        [owner, items] {
            for (const QPointer<ModbusItemBase> &item : items) {
                // Deleted only if still parented to this owner and not back in its list.
                if (item && item->parent() == owner && !owner->m_items.contains(item.data()))
                    delete item.data();
            }
        },
        Qt::QueuedConnection);
}

void ModbusItemBase::replaceItem(QQmlListProperty<ModbusItemBase> *list, qsizetype index,
                                 ModbusItemBase *item)
{
    auto *owner = static_cast<ModbusItemBase *>(list->object);
    // Null items and out-of-range indices are ignored.
    if (!item || index < 0 || index >= owner->m_items.size())
        return;
    item->setParent(owner);
    // The child formerly at this index stays parented to the owner and keeps its source; it is not
    // deleted.
    owner->m_items[index] = item;
    connect(item, &QObject::destroyed, owner, [owner, item] { owner->m_items.removeAll(item); });
    emit owner->itemsChanged();
    owner->adoptChild(index);
}

void ModbusItemBase::removeLastItem(QQmlListProperty<ModbusItemBase> *list)
{
    auto *owner = static_cast<ModbusItemBase *>(list->object);
    if (owner->m_items.isEmpty())
        return;
    // Removed from the list only: the child is neither deleted nor detached from its source.
    owner->m_items.removeLast();
    emit owner->itemsChanged();
}

// Free conversions -------------------------------------------------------------------------------

QList<ModbusItemBase *> itemsFromVariantList(const QVariantList &list)
{
    // Entries that are not items are skipped silently, so the result may be shorter than the
    // input.
    QList<ModbusItemBase *> items;
    for (const QVariant &value : list) {
        if (auto *item = qobject_cast<ModbusItemBase *>(value.value<QObject *>()))
            items.append(item);
    }
    return items;
}

QVariantList variantListFromObjects(const QList<ModbusItemBase *> &objects)
{
    // Each item is wrapped as a QObject pointer, null ones included.
    QVariantList list;
    list.reserve(objects.size());
    for (ModbusItemBase *object : objects)
        list.append(QVariant::fromValue<QObject *>(object));
    return list;
}
