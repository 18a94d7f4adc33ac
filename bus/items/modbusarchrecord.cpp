/*
 * Reads an instrument's archive records for a label, with function 65 or 67. For function 65 the
 * labels of the wanted records are computed from the item's label and the archive interval. For
 * function 67 a presence item, m_presence, is read first, and its answer supplies the labels of
 * the records that exist. internalReadRecords then builds one record task from the first label and
 * the label count, and applyResultTask stores the answer as the item's bytes. The presence item's
 * label signals are forwarded, so move, setNextLabel and setPrevLabel can step through the
 * neighbours it reports.
 */
#include "modbusarchrecord.h"

#include "modbusclient.h"
#include "modbustaskarchrecord67.h"

ModbusArchRecord::ModbusArchRecord(QObject *parent) : ModbusItemArchLabeledBase(0, parent)
{
    // The presence answer drives the asynchronous record read, and the presence item's label
    // properties appear as the record's own.
    connect(&m_presence, &ModbusItemBase::afterRead, this, &ModbusArchRecord::onPresenceAfterRead);
    connect(&m_presence, &ErrObject::error, this, &ErrObject::error);
    connect(&m_presence, &ModbusArchLabel::prevLabelChanged, this,
            &ModbusArchRecord::prevLabelChanged);
    connect(&m_presence, &ModbusArchLabel::nextLabelChanged, this,
            &ModbusArchRecord::nextLabelChanged);
    connect(&m_presence, &ModbusArchLabel::prevLabelExistsChanged, this,
            &ModbusArchRecord::prevLabelExistsChanged);
    connect(&m_presence, &ModbusArchLabel::nextLabelExistsChanged, this,
            &ModbusArchRecord::nextLabelExistsChanged);
    connect(&m_presence, &ModbusArchLabel::firstLabelChanged, this,
            &ModbusArchRecord::firstLabelChanged);
    connect(&m_presence, &ModbusArchLabel::lastLabelChanged, this,
            &ModbusArchRecord::lastLabelChanged);
    connect(&m_presence, &ModbusArchLabel::usePrevChanged, this, &ModbusArchRecord::usePrevChanged);
    connect(&m_presence, &ModbusArchLabel::useNextChanged, this, &ModbusArchRecord::useNextChanged);
    connect(&m_presence, &ModbusArchLabel::useFirstChanged, this,
            &ModbusArchRecord::useFirstChanged);
    connect(&m_presence, &ModbusArchLabel::useLastChanged, this, &ModbusArchRecord::useLastChanged);
    // A result holds as many records as were found.
    setCheckReadTaskCount(false);
    // Appends an exists column to the base columns.
    RoleItems itemRoles = roles();
    itemRoles.append(RoleItem(ExistsRole, "exists", tr("Exists")));
    setRoles(itemRoles);
}

void ModbusArchRecord::setExists(bool value)
{
    if (value == m_exists)
        return;
    m_exists = value;
    emit existsChanged();
}

void ModbusArchRecord::setRecordSize(int size)
{
    if (size == m_recordSize)
        return;
    m_recordSize = size;
    emit recordSizeChanged();
    setRequestItemBytesCount(size);
}

void ModbusArchRecord::setCheckRecordSize(bool value)
{
    if (value == m_checkRecordSize)
        return;
    m_checkRecordSize = value;
    emit checkRecordSizeChanged();
}

void ModbusArchRecord::setUseCurrentTime(bool value)
{
    if (value == m_useCurrentTime)
        return;
    m_useCurrentTime = value;
    emit useCurrentTimeChanged();
}

void ModbusArchRecord::setUseNearLabel(bool value)
{
    if (value == m_useNearLabel)
        return;
    m_useNearLabel = value;
    emit useNearLabelChanged();
    // A changed fallback rule can change which record a read yields, so the value is read anew.
    needValueRead();
}

void ModbusArchRecord::setNormalizeLabel(bool value)
{
    if (value == m_normalizeLabel)
        return;
    m_normalizeLabel = value;
    emit normalizeLabelChanged(value);
}

bool ModbusArchRecord::internalReading(bool sync)
{
    // A time archive set to use the current time takes the present moment as its label before each
    // read.
    if (m_useCurrentTime && archType() == DorrikBus::TimeArch)
        setTimeLabel(QDateTime::currentDateTime());
    if (func() == DorrikBus::Func67) {
        // Marks the presence read as synchronous. If onPresenceAfterRead runs during it, it then
        // only rebuilds the labels and leaves the record read to the line below.
        m_presenceReadIsSync = sync;
        const bool ok = readPresence(label(), count(), sync);
        m_presenceReadIsSync = false;
        if (!ok)
            return false;
        // Asynchronously the records follow the presence answer (onPresenceAfterRead).
        return sync ? internalReadRecords(true) : true;
    }
    // For a function other than 65 or 67 the label list stays empty, and the read fails either
    // with "No such arch records" or because no task is made.
    reinitLabels();
    return internalReadRecords(sync);
}

bool ModbusArchRecord::readPresence(quint32 label, int count, bool sync)
{
    // The presence item takes the record's client and archive here, not only when one of them
    // changes: a record whose settings never change after it was made (archive 0, the label of
    // the second it was made in) would otherwise ask without a client, and fail every time.
    updateArchPresenceObject();
    m_presence.setLabel(label);
    m_presence.setCount(count);
    if (sync)
        return m_presence.readSync();
    m_presence.read();
    return true;
}

void ModbusArchRecord::onPresenceAfterRead()
{
    reinitLabels();
    if (!m_presenceReadIsSync)
        internalReadRecords(false);
}

void ModbusArchRecord::reinitLabels()
{
    m_labels.clear();
    switch (func()) {
    case DorrikBus::Func65: {
        // The first label is the item's label, moved onto the archive grid when normalizeLabel is
        // set; each further label is one interval after the last. A count of 0 or less still
        // yields this one label.
        quint32 start = label();
        if (m_normalizeLabel)
            DorrikBus::normalizeArchLabel(start, archType(), archInterval());
        m_labels.append(start);
        while (m_labels.size() < count())
            m_labels.append(
                DorrikBus::getNextTimeLabel(m_labels.last(), archInterval(), nullptr, 1));
        break;
    }
    case DorrikBus::Func67:
        // Function 67 takes the labels of the existing records from the presence item's bytes.
        m_labels = m_presence.bytesArray().toModbusBytes().toArchLabels(0, -1);
        break;
    }
}

bool ModbusArchRecord::internalReadRecords(bool sync)
{
    quint32 start = 0;
    // With no label known, useNearLabel falls back to the presence item's next label, then to its
    // previous one; otherwise the read fails.
    if (m_labels.isEmpty()) {
        if (m_presence.nextLabelExists() && m_useNearLabel) {
            start = m_presence.nextLabelInt();
        } else if (m_presence.prevLabelExists() && m_useNearLabel) {
            start = m_presence.prevLabelInt();
        } else {
            setErrorString(tr("No such arch records"));
            return false;
        }
    } else {
        // A first label other than the item's own, as normalizing or a presence answer can
        // produce, is accepted only with useNearLabel. For example, with normalizeLabel on and
        // useNearLabel off, a label off the grid fails here.
        if (m_labels.first() != label() && !m_useNearLabel) {
            setErrorString(tr("specified arch label (%1) doesn't exist").arg(label()));
            return false;
        }
        start = m_labels.first();
    }
    // For function 67 the task is given m_labels, so the list must be rebuilt before this call.
    ModbusTask *task = createModbusTask(DorrikBus::ReadTask, 0);
    // Only a ModbusTaskArchRecord65, or a task derived from it, can be started; any other task, or
    // none, is deleted and the read fails.
    auto *record = dynamic_cast<ModbusTaskArchRecord65 *>(task);
    if (!record) {
        delete task;
        return false;
    }
    if (!checkClient()) {
        delete task;
        return false;
    }
    // With labels, the task asks for one record per label; only with a near label and no list does
    // it ask for count().
    record->setCount(m_labels.isEmpty() ? count() : int(m_labels.size()));
    record->setLabel(start);
    if (!sync) {
        // Asynchronously, true only means the task was handed to the client.
        client()->executeTask(record);
        return true;
    }
    return client()->executeTaskSync(record);
}

ModbusTask *ModbusArchRecord::createModbusTask(DorrikBus::ModbusTaskType type, int interval)
{
    if (type != DorrikBus::ReadTask)
        return nullptr;
    switch (func()) {
    case DorrikBus::Func65:
        return new ModbusTaskArchRecord65(*this, label(), interval);
    case DorrikBus::Func67:
        return new ModbusTaskArchRecord67(*this, label(), m_labels, interval);
    }
    return nullptr;
}

bool ModbusArchRecord::checkValidResultTask(ModbusTask *task)
{
    // The base check runs first, so its own checks still take place; its verdict is returned only
    // if the record checks below pass.
    const bool valid = ModbusItemArchLabeledBase::checkValidResultTask(task);
    const auto *record = dynamic_cast<const ModbusTaskArchRecord65 *>(task);
    if (!record)
        return false;
    // A task that reports a nonzero record size is rejected, with no error string, when that size
    // differs from m_recordSize, even while m_recordSize is still 0.
    if (record->recordSize() != 0 && record->recordSize() != m_recordSize)
        return false;
    const ModbusBytesArray &records = record->firstBytes();
    // With the check on, the first record's length must equal the known size; a 60-byte record
    // against 58, for example, fails with both lengths in the message.
    if (m_checkRecordSize && m_recordSize != 0 && !records.isEmpty() &&
        records.first().size() != m_recordSize) {
        setErrorString(tr("Arch record size check failed: received length: %1, need %2")
                           .arg(records.first().size())
                           .arg(m_recordSize));
        return false;
    }
    return valid;
}

void ModbusArchRecord::applyResultTask(const ModbusTask &task)
{
    // The cast assumes the task type that checkValidResultTask requires.
    const auto &record = static_cast<const ModbusTaskArchRecord65 &>(task);
    const ModbusBytesArray &records = record.firstBytes();
    // Without the size check, or while no size is known, the first record's length becomes the
    // record size.
    if ((!m_checkRecordSize || m_recordSize == 0) && !records.isEmpty() &&
        records.first().size() != 0)
        setRecordSize(int(records.first().size()));
    // A record from another label is stored only with useNearLabel; bytesWasRead is emitted either
    // way.
    if (record.label() == label() || m_useNearLabel)
        setBytesArray(records, ReadChange);
    emit bytesWasRead(QDateTime::currentDateTime());
}

void ModbusArchRecord::bytesWasChanged()
{
    ModbusItemArchLabeledBase::bytesWasChanged();
    // A record of no bytes, or of zero bytes only, counts as absent.
    setExists(!bytes().emptyOrZero());
}

QVariant ModbusArchRecord::data(const ModbusBytes &bytes, int role) const
{
    if (role == ExistsRole)
        return !bytes.emptyOrZero();
    return ModbusItemArchLabeledBase::data(bytes, role);
}

QVariant ModbusArchRecord::getTypedValue(const ModbusBytes &bytes) const
{
    return QVariant(bytes.toHex());
}

void ModbusArchRecord::needValueRead()
{
    // The presence item takes the current settings before the base asks for a read.
    updateArchPresenceObject();
    ModbusItemArchLabeledBase::needValueRead();
}

void ModbusArchRecord::updateArchPresenceObject()
{
    m_presence.setArchType(archType());
    m_presence.setArchIndex(archIndex());
    m_presence.setClient(client());
    m_presence.setFunc(func());
    m_presence.setArchInterval(archInterval());
}

void ModbusArchRecord::onLabelChanged()
{
    ModbusItemArchLabeledBase::onLabelChanged();
}

quint32 ModbusArchRecord::neighbourLabel(bool next, bool *ok) const
{
    *ok = false;
    switch (func()) {
    case DorrikBus::Func65: {
        quint32 start = label();
        // Function 65 always steps from the label moved onto the archive grid, whatever
        // normalizeLabel says; the calendar helpers set ok.
        DorrikBus::normalizeArchLabel(start, archType(), archInterval());
        return next ? DorrikBus::getNextLabel(start, archType(), archInterval(), ok, 1,
                                              DorrikBus::Forward)
                    : DorrikBus::getPrevLabel(start, archType(), archInterval(), ok, 1);
    }
    // Function 67 knows its neighbours only from a presence answer, and ok stays false until one
    // has been read.
    case DorrikBus::Func67:
        *ok = m_presence.wasRead() &&
              (next ? m_presence.nextLabelExists() : m_presence.prevLabelExists());
        return next ? m_presence.nextLabelInt() : m_presence.prevLabelInt();
    }
    // Any other function leaves the label where it is, with ok false.
    return label();
}

bool ModbusArchRecord::move(bool next, bool sync)
{
    if (func() != DorrikBus::Func65 && func() != DorrikBus::Func67)
        return false;
    // Function 67 before any presence answer: read where the item stands.
    if (func() != DorrikBus::Func67 || m_presence.wasRead()) {
        bool ok = false;
        const quint32 target = neighbourLabel(next, &ok);
        if (!ok)
            return false;
        setLabel(target);
    }
    // With live reading the label change has started the read.
    if (liveRead())
        return false;
    // Returns the result of the read; a missing neighbour also gives false.
    return sync ? readSync() : read();
}

bool ModbusArchRecord::readNextInternal(bool sync)
{
    return move(true, sync);
}

bool ModbusArchRecord::readPrevInternal(bool sync)
{
    return move(false, sync);
}

bool ModbusArchRecord::setNextLabel()
{
    bool ok = false;
    const quint32 target = neighbourLabel(true, &ok);
    // For any other function the label is set to itself, and the call reports success.
    if (!ok && (func() == DorrikBus::Func65 || func() == DorrikBus::Func67))
        return false;
    setLabel(target);
    return true;
}

bool ModbusArchRecord::setPrevLabel()
{
    bool ok = false;
    const quint32 target = neighbourLabel(false, &ok);
    if (!ok && (func() == DorrikBus::Func65 || func() == DorrikBus::Func67))
        return false;
    setLabel(target);
    return true;
}
