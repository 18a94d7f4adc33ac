/*
 * Writes register items out through an export engine, either at once or only after each item has
 * been read. exportItems filters the batch. When waitForRead is set, it also enters the items into
 * m_pending and listens to their afterRead, error and destroyed signals. With readOnExport,
 * startRead asks each item for a read and stamps it first, so only an answer newer than that
 * request counts. Each answered item is exported, counted into processed and removed; finished is
 * emitted once none remain. A read that fails is retried up to modbusRetries() times, and then the
 * error string is set.
 */
#include "modbusexporter.h"

#include "modbusexportengine.h"
#include "modbustask.h"

ModbusExporter::ModbusExporter(QObject *parent) : ModbusExporterImporter(parent) {}

void ModbusExporter::initEngine()
{
    connect(engine(), &ErrObject::error, this, &ModbusExporter::setErrorString);
}

void ModbusExporter::setWaitForRead(bool wait)
{
    if (m_waitForRead == wait)
        return;
    m_waitForRead = wait;
    emit waitForReadChanged(m_waitForRead);
}

void ModbusExporter::setReadOnExport(bool read)
{
    if (m_readOnExport == read)
        return;
    m_readOnExport = read;
    emit readOnExportChanged(m_readOnExport);
}

void ModbusExporter::exportItems(const QVariantList &items)
{
    exportItems(itemsFromVariantList(items));
}

void ModbusExporter::exportItem(ModbusItemBase *item)
{
    exportItems(QList<ModbusItemBase *>{item});
}

void ModbusExporter::exportItems(const QList<ModbusItemBase *> &items)
{
    // A new batch replaces any unfinished one: its items are disconnected and forgotten.
    clearExportList();
    const QList<ModbusItemBase *> chosen = filterItems(items);
    // The items are entered and connected before any read starts, so an answer that arrives during
    // readList already finds them pending.
    if (m_waitForRead)
        addItemsToRead(chosen);
    // Without readOnExport a waiting batch is completed by reads asked elsewhere, such as polls,
    // because the stamps stay 0. Without waitForRead the reads still start, but the export below
    // uses the values held now.
    if (m_readOnExport)
        readList(chosen);
    // An empty batch finishes at once even while waiting, since no afterRead would ever end it.
    if (!m_waitForRead || chosen.isEmpty()) {
        exportItemsInternal(chosen);
        setProcessed(processed() + int(chosen.size()));
        emit finished();
    }
}

bool ModbusExporter::exportProperty(const QString &name, const QString &value)
{
    // False without an engine.
    return engine() && engine()->exportProperty(name, value);
}

void ModbusExporter::beginGroup(const QString &name)
{
    // An unnamed group would enter the file with no path entry to leave it by.
    if (name.isEmpty())
        return;
    beginGroupInternal(name);
    if (engine())
        engine()->beginExportGroup(name);
}

void ModbusExporter::endGroup()
{
    // At the top level there is no group to leave, so the engine is not asked to end one.
    if (groupPath().isEmpty())
        return;
    endGroupInternal();
    if (engine())
        engine()->endExportGroup();
}

bool ModbusExporter::save()
{
    return engine() && engine()->save();
}

void ModbusExporter::exportItemInternal(ModbusItemBase *item)
{
    if (engine())
        engine()->exportItem(exportData(item, true));
}

void ModbusExporter::exportItemsInternal(const QList<ModbusItemBase *> &items)
{
    for (ModbusItemBase *item : items)
        exportItemInternal(item);
}

void ModbusExporter::exportItemsInternal()
{
    // Exports the pending items in the order they were entered.
    exportItemsInternal(m_pending.items());
}

void ModbusExporter::addItemToRead(ModbusItemBase *item)
{
    // An item already pending keeps its one set of connections and its failure count.
    if (!m_pending.add(item))
        return;
    connect(item, &QObject::destroyed, this, &ModbusExporter::onItemDestroyed);
    connect(item, &ModbusItemBase::afterRead, this, &ModbusExporter::onItemAfterRead);
    connect(item, &ErrObject::error, this, &ModbusExporter::onItemError);
}

void ModbusExporter::addItemsToRead(const QList<ModbusItemBase *> &items)
{
    for (ModbusItemBase *item : items)
        addItemToRead(item);
}

void ModbusExporter::readList(const QList<ModbusItemBase *> &items)
{
    // A read's handlers may delete items further down the list.
    QList<QPointer<ModbusItemBase>> guarded;
    for (ModbusItemBase *item : items)
        guarded.append(item);
    for (const QPointer<ModbusItemBase> &item : guarded)
        if (item)
            startRead(item);
}

void ModbusExporter::clearExportList()
{
    // Only addItemToRead makes these connections, and it runs only in the waiting mode.
    if (m_waitForRead) {
        for (ModbusItemBase *item : m_pending.items())
            disconnect(item, nullptr, this, nullptr);
    }
    m_pending.clear();
}

void ModbusExporter::startRead(ModbusItemBase *item)
{
    // Handlers of the signals that read() emits may delete the item; the guard stops the loop from
    // touching it afterwards.
    const QPointer<ModbusItemBase> guard(item);
    for (;;) {
        // Only an answer to a request made from here on counts: one already on its way (a poll,
        // a read asked before the batch) may hold what the device had before.
        if (quint64 *asked = m_pending.asked(item))
            *asked = ModbusTask::nextStamp();
        // Marks the item so that onItemError ignores an error emitted inside this read() call;
        // that failure is counted below, once, from the return value.
        m_starting = item;
        const bool queued = item->read();
        m_starting = nullptr;
        // A queued read ends the loop, and its answer or error arrives later. A read that failed
        // at once is counted and, while retries remain, asked again.
        if (queued || !guard || !m_pending.contains(item))
            return;
        if (!countFailure(item, item->errorString()))
            return;
    }
}

bool ModbusExporter::countFailure(ModbusItemBase *item, const QString &message)
{
    int *failures = m_pending.failures(item);
    if (!failures)
        return false;
    // With modbusRetries() at 2, the first and second failures retry and the third sets the error,
    // so there are three attempts in all.
    if (++*failures <= modbusRetries())
        return true;
    QString props;
    const QString name = describeItem(item, &props);
    setErrorString(tr("can't read %1 (%2): %3").arg(name, props, message));
    return false;
}

void ModbusExporter::onItemAfterRead()
{
    auto *item = qobject_cast<ModbusItemBase *>(sender());
    const quint64 *asked = item ? m_pending.asked(item) : nullptr;
    // An answer no newer than the stamp taken before the last request may hold the device's old
    // values, so it is ignored; so is a sender that is no longer pending.
    if (!asked || item->lastReadStamp() <= *asked)
        return;
    exportItemInternal(item);
    setProcessed(processed() + 1);
    // Disconnected before removal, so later reads of the item no longer reach this batch.
    disconnect(item, nullptr, this, nullptr);
    m_pending.remove(item);
    if (m_pending.isEmpty())
        emit finished();
}

void ModbusExporter::onItemError(const QString &message)
{
    auto *item = qobject_cast<ModbusItemBase *>(sender());
    // An error raised inside startRead's own read() call is counted there.
    if (!item || item == m_starting || !m_pending.contains(item))
        return;
    if (countFailure(item, message))
        startRead(item);
}

void ModbusExporter::componentComplete()
{
    ModbusExporterImporter::componentComplete();
    // Items declared on the component are exported once it is complete.
    if (!items().isEmpty())
        exportItems(items());
}

void ModbusExporter::onItemDestroyed()
{
    // A batch that waited only for destroyed items is over.
    if (m_pending.dropDestroyed() && m_pending.isEmpty())
        emit finished();
}
