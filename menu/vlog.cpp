/*
 * Keeps the program's log as a one-column list model, installs itself as the process's Qt message
 * handler, captures child processes' output and appends lines to a rotated file. Every append ends
 * in appendRecord on the log's own thread; other threads either post a PostedMessage event that
 * customEvent turns into appendRecord, or, for a fatal message, write to the file directly under
 * fileMutex. appendRecord folds repeats through foldRepeat and closeRepeatWindows, then addRecord
 * inserts the row, writes the file line and trims the model. The thread-local appending flag
 * guards every path against re-entry, including the qWarning calls made while appending.
 */
#include "vlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// The handling log, for the whole process. Threads other than the log's own read it under
// handlerMutex, which the log takes to stop handling before it is destroyed.
QMutex handlerMutex;
// Set last under handlerMutex when installing and cleared first when removing, so a thread that
// sees a log here also sees the matching thread, types and previous handler.
std::atomic<VLog *> handlingLog{nullptr};
std::atomic<QThread *> handlingThread{nullptr};
// Bit 1 stands for debug and info, bit 2 for warning and bit 4 for fatal.
std::atomic<int> handledTypes{7};
std::atomic<QtMessageHandler> previousHandler{nullptr};

// Per thread: a message raised while that thread appends is dropped, not recorded twice.
thread_local bool appending = false;

// One writer of log files at a time: the fatal path writes from any thread.
QMutex fileMutex;

const char *const TimeFormat = "yyyy.MM.dd hh:mm:ss.zzz";

// Qt 6 never reports "no handler": the default one has an address, found by swapping.
QtMessageHandler qtDefaultHandler()
{
    // Installing nullptr restores Qt's default and returns the current handler; reinstalling that
    // one returns the default's address. The constructor calls this first, so it runs before any
    // log installs its own handler.
    static const QtMessageHandler handler = [] {
        const QtMessageHandler current = qInstallMessageHandler(nullptr);
        return qInstallMessageHandler(current);
    }();
    return handler;
}

class PostedMessage : public QEvent
{
public:
    static QEvent::Type eventType()
    {
        // Registered once per process, so every PostedMessage shares one event type.
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }

    PostedMessage(const QString &text, VLog::MessageType messageType, const QDateTime &time,
                  bool viaHandler)
        : QEvent(eventType()), text(text), messageType(messageType), time(time),
          viaHandler(viaHandler)
    {}

    const QString text;
    const VLog::MessageType messageType;
    const QDateTime time;
    const bool viaHandler;
};

} // namespace

VLog::VLog(QObject *parent) : QAbstractTableModel(parent)
{
    qtDefaultHandler();
    m_clock.start();
    m_repeatTimer.setSingleShot(true);
    // The timer fires on the log's thread; if that thread is already inside an append, the windows
    // are left for that append's own closeRepeatWindows call.
    connect(&m_repeatTimer, &QTimer::timeout, this, [this] {
        if (appending)
            return;
        appending = true;
        closeRepeatWindows(false);
        appending = false;
    });
}

// Closes every window, even unexpired ones, so pending counts are written before the handler is
// removed.
VLog::~VLog()
{
    // The counts still open are part of the record.
    if (!appending) {
        appending = true;
        closeRepeatWindows(true);
        appending = false;
    }
    setHandleAppMessages(false);
}

int VLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int VLog::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant VLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() < 0 ||
        size_t(index.row()) >= m_records.size())
        return QVariant();
    const VLogRecord &record = m_records[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return record.text();
    case StatusRole:
        return int(record.type());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> VLog::roleNames() const
{
    return {{Qt::DisplayRole, "message"}, {StatusRole, "status"}};
}

bool VLog::debugForward() const
{
    QMutexLocker lock(&m_mutex);
    return m_debugForward;
}

void VLog::setDebugForward(bool forward)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_debugForward == forward)
            return;
        m_debugForward = forward;
    }
    emit debugForwardChanged();
}

void VLog::setHandleAppMessages(bool handle)
{
    if (m_handleAppMessages == handle)
        return;
    if (handle) {
        const QtMessageHandler before = qInstallMessageHandler(&VLog::handleMessage);
        // Another handler in place, or another log already handling, means the swap is undone and
        // this log records nothing from Qt.
        if (before != qtDefaultHandler() || handlingLog.load()) {
            qInstallMessageHandler(before);
            m_handleAppMessages = true;
            qWarning().noquote() << tr("Message handler is also exists. Someone else handles "
                                       "application messages.");
            return;
        }
        {
            // Holding handlerMutex keeps another thread in handleMessage from seeing only some of
            // these four values.
            QMutexLocker lock(&handlerMutex);
            handledTypes = int(m_messageTypes);
            previousHandler = before;
            handlingThread = thread();
            handlingLog = this;
        }
        m_handleAppMessages = true;
    } else {
        m_handleAppMessages = false;
        // Only the log that installed the handler takes it away again.
        if (handlingLog.load() == this) {
            // Taking the lock waits for other threads still posting or writing through this log,
            // so none of them holds the pointer once it is cleared.
            QMutexLocker lock(&handlerMutex);
            handlingLog = nullptr;
            handlingThread = nullptr;
            qInstallMessageHandler(nullptr);
            previousHandler = nullptr;
        }
    }
    emit handleAppMessagesChanged();
}

void VLog::setMessageTypes(MessageTypes types)
{
    if (m_messageTypes == types)
        return;
    m_messageTypes = types;
    // Only the installing log's types reach the process-wide mask.
    if (handlingLog.load() == this)
        handledTypes = int(types);
    emit messageTypesChanged();
}

bool VLog::logToFile() const
{
    QMutexLocker lock(&m_mutex);
    return m_logToFile;
}

QString VLog::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileName;
}

qint64 VLog::maxFileSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxFileSize;
}

QDateTime VLog::currentTime() const
{
    return stampNow();
}

QString VLog::prefix() const
{
    QMutexLocker lock(&m_mutex);
    return m_prefix;
}

void VLog::setRepeatWindow(int ms)
{
    if (m_repeatWindow == ms)
        return;
    // A new window applies to messages first seen from now on.
    m_repeatWindow = ms;
    emit repeatWindowChanged(ms);
}

void VLog::attach(QProcess *process)
{
    // A null process or one already attached is ignored, so signals are never connected twice.
    if (!process || m_sources.contains(process))
        return;
    m_sources.append(process);
    connect(process, &QObject::destroyed, this, &VLog::onSourceDestroyed);
    connect(process, &QProcess::readyReadStandardOutput, this, &VLog::onProcessReadyRead);
    connect(process, &QProcess::readyReadStandardError, this, &VLog::onProcessReadyReadError);
}

void VLog::detach(QProcess *process)
{
    if (!process)
        return;
    disconnect(process, &QObject::destroyed, this, &VLog::onSourceDestroyed);
    disconnect(process, &QProcess::readyReadStandardOutput, this, &VLog::onProcessReadyRead);
    disconnect(process, &QProcess::readyReadStandardError, this, &VLog::onProcessReadyReadError);
    m_sources.removeAll(process);
}

void VLog::detach()
{
    // Meant as a slot: sender() is null on a direct call, and removeSource then does nothing.
    removeSource(sender());
}

void VLog::clear()
{
    beginResetModel();
    m_records.clear();
    endResetModel();
}

void VLog::setLogToFile(bool toFile)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_logToFile == toFile)
            return;
        m_logToFile = toFile;
    }
    emit logToFileChanged(toFile);
}

void VLog::setFileName(const QString &fileName)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_fileName == fileName)
            return;
        m_fileName = fileName;
    }
    emit fileNameChanged(fileName);
}

void VLog::setMaxFileSize(qint64 size)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_maxFileSize == size)
            return;
        m_maxFileSize = size;
    }
    emit maxFileSizeChanged(quint32(quint64(size) & 0xFFFFFFFFu));
}

int VLog::previousFiles() const
{
    QMutexLocker lock(&m_mutex);
    return m_previousFiles;
}

void VLog::setPreviousFiles(int count)
{
    // Negative counts become 0, which makes rotation delete the full file.
    count = qMax(count, 0);
    {
        QMutexLocker lock(&m_mutex);
        if (m_previousFiles == count)
            return;
        m_previousFiles = count;
    }
    emit previousFilesChanged(count);
}

void VLog::setCurrentTime(const QDateTime &time)
{
    {
        QMutexLocker lock(&m_mutex);
        // Fixed from now on even when the value does not change.
        m_timeFixed = true;
        if (m_currentTime == time)
            return;
        m_currentTime = time;
    }
    emit currentTimeChanged(time);
}

void VLog::setMaxLogSize(qint64 size)
{
    if (m_maxLogSize == size)
        return;
    m_maxLogSize = size;
    emit maxLogSizeChanged(size);
}

void VLog::append(const QString &text, VLog::MessageType type)
{
    // The time is taken here, on the calling thread, so a posted message keeps the moment it was
    // raised.
    if (QThread::currentThread() != thread())
        post(text, type, stampNow(), false);
    else
        appendRecord(text, type, stampNow(), false);
}

void VLog::append(const QString &text)
{
    append(text, Plain);
}

void VLog::setPrefix(const QString &prefix)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_prefix == prefix)
            return;
        m_prefix = prefix;
    }
    emit prefixChanged(prefix);
}

void VLog::onSourceDestroyed()
{
    removeSource(sender());
}

void VLog::onProcessReadyRead()
{
    // Null when the slot is called directly or by a non-process sender.
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process)
        return;
    const QByteArray output = process->readAllStandardOutput();
    if (output.isEmpty())
        return;
    // The text ends at the first zero byte.
    append(QString::fromLocal8Bit(output.constData()), Plain);
}

void VLog::onProcessReadyReadError()
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process)
        return;
    append(QString::fromLocal8Bit(process->readAllStandardError().constData()), Fatal);
}

void VLog::customEvent(QEvent *event)
{
    // Other custom events go to the base class unchanged.
    if (event->type() != PostedMessage::eventType())
        return QAbstractTableModel::customEvent(event);
    const auto *message = static_cast<PostedMessage *>(event);
    appendRecord(message->text, message->messageType, message->time, message->viaHandler);
}

void VLog::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const int mask = handledTypes;
    MessageType recordType = Plain;
    bool record = false;
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        recordType = Debug;
        record = mask & 1;
        break;
    case QtWarningMsg:
        recordType = Warning;
        record = mask & 2;
        break;
    case QtCriticalMsg:
        recordType = Critical;
        // Critical is recorded only when bits 1 and 2 are both set.
        record = (mask & 3) == 3;
        break;
    case QtFatalMsg:
        recordType = Fatal;
        record = mask & 4;
        break;
    }

    // What this thread raises while it appends is never recorded (and must not wait for the
    // locks that the append may hold).
    if (record && !appending) {
        // On the log's thread the record is added at once; any other thread goes through
        // handlerMutex so the log cannot be destroyed in between.
        if (QThread::currentThread() == handlingThread.load()) {
            if (VLog *log = handlingLog.load())
                log->appendRecord(message, recordType, log->stampNow(), true);
        } else {
            QMutexLocker lock(&handlerMutex);
            if (VLog *log = handlingLog.load()) {
                if (type == QtFatalMsg) {
                    // The process ends before the log's thread could take a posted message.
                    appending = true;
                    // appending is set so that a qWarning raised by writeLine on this thread is
                    // not recorded again.
                    log->writeLine(log->lineText(message), Fatal, log->stampNow());
                    appending = false;
                } else {
                    log->post(message, recordType, log->stampNow(), true);
                }
            }
        }
        if (type == QtFatalMsg)
            std::abort();
    }

    // While a log handles messages this is Qt's default handler, so messages still reach the
    // console; after removal it is null and the text goes to stderr.
    if (const QtMessageHandler previous = previousHandler.load()) {
        previous(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void VLog::post(const QString &text, MessageType type, const QDateTime &time, bool viaHandler)
{
    QCoreApplication::postEvent(this, new PostedMessage(text, type, time, viaHandler));
}

void VLog::appendRecord(const QString &text, MessageType type, const QDateTime &time,
                        bool viaHandler)
{
    // Re-entry from this thread, such as the qWarning in addRecord coming back through
    // handleMessage, is dropped.
    if (appending)
        return;
    appending = true;
    // A fatal message may end the process: nothing counted may wait behind it.
    closeRepeatWindows(type == Fatal);
    if (type == Fatal || !foldRepeat(text, type, time))
        addRecord(lineText(text), type, time, !(viaHandler && handlingLog.load() == this));
    appending = false;
}

void VLog::addRecord(const QString &line, MessageType type, const QDateTime &time, bool forward)
{
    const int row = int(m_records.size());
    beginInsertRows(QModelIndex(), row, row);
    // A message that came through our own handler would come back to it.
    if (forward && debugForward())
        qWarning() << line.trimmed();
    m_records.emplace_back(line, time, VLogRecord::MessageType(type));
    endInsertRows();

    writeLine(line, type, time);

    // With maxLogSize 100 and 101 rows, excess is 1 and only row 0 is removed; 0 or less keeps
    // every row.
    if (m_maxLogSize > 0 && qint64(m_records.size()) > m_maxLogSize) {
        const int excess = int(qint64(m_records.size()) - m_maxLogSize);
        beginRemoveRows(QModelIndex(), 0, excess - 1);
        m_records.erase(m_records.begin(), m_records.begin() + excess);
        endRemoveRows();
    }
}

bool VLog::foldRepeat(const QString &text, MessageType type, const QDateTime &time)
{
    if (m_repeatWindow <= 0)
        return false;
    // The prefix (the instrument's clock) changes by itself: the message is what repeats.
    const QString key = QString::number(int(type)) + QLatin1Char(' ') + text;
    const auto found = m_repeats.find(key);
    if (found != m_repeats.end()) {
        ++found->count;
        found->last = time;
        return true;
    }
    // The first occurrence is written normally, so count starts at 0 and counts only the later
    // repeats.
    m_repeats.insert(key, Repeats{text, type, time, time, m_clock.elapsed() + m_repeatWindow, 0});
    m_repeatOrder.push_back(key);
    // A running timer is left alone; closeRepeatWindows re-arms it for the oldest window when it
    // fires.
    if (!m_repeatTimer.isActive())
        m_repeatTimer.start(m_repeatWindow);
    return false;
}

void VLog::closeRepeatWindows(bool all)
{
    const qint64 now = m_clock.elapsed();
    while (!m_repeatOrder.empty()) {
        const auto found = m_repeats.find(m_repeatOrder.front());
        // Keys whose entry is already gone are dropped from the order without effect.
        if (found == m_repeats.end()) {
            m_repeatOrder.pop_front();
            continue;
        }
        // A flood of distinct messages closes the oldest windows early: the counts stay small.
        if (!all && found->closesAt > now && m_repeats.size() <= MaxOpenRepeats) {
            if (!m_repeatTimer.isActive())
                m_repeatTimer.start(int(found->closesAt - now));
            return;
        }
        const Repeats repeats = *found;
        m_repeats.erase(found);
        m_repeatOrder.pop_front();
        if (repeats.count == 0)
            continue;
        // With count 3, first 12:00:00.000 and last 12:00:02.500, this gives "text (repeated 3
        // more times within 2.500 s, the last at 12:00:02.500)".
        const QString summary =
            QStringLiteral("%1 (repeated %2 more %3 within %4 s, the last at %5)")
                .arg(repeats.text.trimmed())
                .arg(repeats.count)
                .arg(repeats.count == 1 ? QLatin1String("time") : QLatin1String("times"))
                .arg(double(repeats.first.msecsTo(repeats.last)) / 1000.0, 0, 'f', 3)
                .arg(repeats.last.toString(QStringLiteral("hh:mm:ss.zzz")));
        // The summary is stamped with the time it is written, not with the time of its first line.
        addRecord(lineText(summary), repeats.type, stampNow(), true);
    }
    // Reached only once every window is closed, so no timer stays armed for an empty table.
    m_repeatTimer.stop();
}

QString VLog::lineText(const QString &text) const
{
    const QString before = prefix();
    return before.isEmpty() ? text : before + QLatin1Char(' ') + text;
}

void VLog::writeLine(const QString &line, MessageType type, const QDateTime &time)
{
    QString fileName;
    qint64 maxFileSize = 0;
    int previousFiles = 0;
    {
        QMutexLocker lock(&m_mutex);
        // The settings are copied under m_mutex and used afterwards, so the file work does not
        // hold that lock.
        if (!m_logToFile || m_fileName.isEmpty())
            return;
        fileName = m_fileName;
        maxFileSize = m_maxFileSize;
        previousFiles = m_previousFiles;
    }

    // Serialises log-thread writes with the fatal path writing from another thread.
    QMutexLocker lock(&fileMutex);
    const QFileInfo info(fileName);
    if (!info.exists()) {
        const QDir folder = info.absoluteDir();
        if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
            qWarning() << "can't create log directory" << folder.absolutePath();
    }
    // The size is checked before the write, so a file can exceed maxFileSize by the one line that
    // crosses it.
    if (maxFileSize > 0 && info.exists() && info.size() > maxFileSize) {
        // The full file becomes the newest previous one, so the lines before a failure survive
        // the next rotation; only the oldest previous file goes.
        const auto previous = [&fileName](int n) {
            return fileName + QLatin1Char('.') + QString::number(n);
        };
        bool moved = previousFiles > 0;
        if (moved) {
            // With previousFiles 2 this removes name.2, renames name.1 to name.2, then the full
            // file to name.1.
            QFile::remove(previous(previousFiles));
            for (int n = previousFiles - 1; n >= 1; --n)
                QFile::rename(previous(n), previous(n + 1));
            moved = QFile::rename(fileName, previous(1));
        }
        // With no previous files, or when the final rename fails, the full file is deleted and
        // writing starts afresh.
        if (!moved && !QFile::remove(fileName))
            qWarning() << "can't remove log file" << fileName;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning() << "can't write log to file" << fileName;
        return;
    }
    // Each line holds the time stamp, then the type's number padded to five characters, then the
    // prefixed text.
    const QString text = time.toString(QLatin1String(TimeFormat)) +
                         QString::number(int(type)).leftJustified(5) + line + QLatin1Char('\n');
    file.write(text.toUtf8());
}

QDateTime VLog::stampNow() const
{
    {
        QMutexLocker lock(&m_mutex);
        // Once setCurrentTime has been called, every stamp is that fixed value, even for fatal
        // messages written from other threads.
        if (m_timeFixed)
            return m_currentTime;
    }
    return QDateTime::currentDateTime();
}

void VLog::removeSource(QObject *source)
{
    if (!source)
        return;
    // Drops every connection from the source to this log, whichever signals they were.
    disconnect(source, nullptr, this, nullptr);
    m_sources.removeAll(source);
}
