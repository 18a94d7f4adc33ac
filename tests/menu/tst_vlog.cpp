/*
 * Checks the VLog model. Each appended message becomes a row and, with file logging on, a stamped
 * line in a file, subject to a row limit, a file-size limit with rotation into numbered previous
 * files, and folding of repeats within a time window. Several tests let the log take over Qt's
 * message handler inside DefaultHandlerScope, because QtTest installs its own handler, and check
 * refusals, messages raised while appending, and messages from many threads. The fatal test runs
 * this executable again as a child with TST_VLOG_FATAL_CHILD set, so main runs fatalChild instead
 * of the tests. fileLines and rowTexts read back what the file and the model hold, and init gives
 * each test a fresh directory.
 */
#include "vlog.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Holds the log file path for the child run; being set at all makes main run fatalChild.
const char *const FatalChildVariable = "TST_VLOG_FATAL_CHILD";
// With the clock fixed here, every stamp starts 2024.01.02 03:04:05.006, so expected file lines
// can be written out in full.
const QDateTime Fixed(QDate(2024, 1, 2), QTime(3, 4, 5, 6));

// Returns the lines without their newlines; the split leaves an empty last element after the final
// newline, which is dropped. A file that cannot be opened gives an empty list, so a missing file
// compares as no lines.
QStringList fileLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives the display texts of all rows from top to bottom; the model is flat, so only column 0
// under the root is read.
QStringList rowTexts(const VLog &log)
{
    QStringList texts;
    for (int row = 0; row < log.rowCount(); ++row)
        texts.append(log.index(row, 0).data().toString());
    return texts;
}

// Keeps the handler that outerHandler replaced, so the test can put it back.
QtMessageHandler g_outerHandler = nullptr;
QStringList g_outerMessages;

// Records every message instead of printing it, so the test can see what the log sends to a
// handler that was installed before it.
void outerHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_outerMessages.append(message);
}

// QtTest handles messages itself, and a log refuses to handle them over another handler: while
// this lives, Qt's default handler is the installed one.
class DefaultHandlerScope
{
public:
    // Installing null brings back Qt's default handler and returns the one it replaced, QtTest's,
    // which the destructor reinstalls.
    DefaultHandlerScope() : m_testHandler(qInstallMessageHandler(nullptr)) {}
    ~DefaultHandlerScope() { qInstallMessageHandler(m_testHandler); }

private:
    QtMessageHandler m_testHandler;
};

// The child run: a worker thread raises a fatal message while the log handles messages.
int fatalChild(int argc, char **argv)
{
    // The child needs its own application object; the parent expects this process to crash at the
    // fatal message, not to return.
    QCoreApplication app(argc, argv);
    VLog log;
    log.setDebugForward(false);
    log.setFileName(qEnvironmentVariable(FatalChildVariable));
    log.setLogToFile(true);
    log.setHandleAppMessages(true);
    qWarning("before the fatal message");
    // The fatal message comes from a thread other than the one that owns the log, and the parent
    // checks that it still reaches the file.
    std::thread worker([] { qFatal("worker gave up"); });
    worker.join();
    return 0;
}

} // namespace

// The log: rows, file lines, limits, the message handler and its threads.
class tst_VLog : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void lines_data();
    void lines();
    void rolesAndColumns();
    void keepsTheNewestRows();
    void fileRestartsAboveItsLimit();
    void rotationKeepsPreviousFiles_data();
    void rotationKeepsPreviousFiles();
    void messageRaisedWhileAppendingIsDropped();
    void fixedTimeFreezesStamps();
    void refusesWhenAnotherHandlerIsInstalled();
    void refusedLogLeavesTheHandlerAlone();
    void messagesOfEightThreads();
    void fatalOnAWorkerThreadReachesTheFile();
    void processOutput();
    void repeatsFoldIntoOneLine_data();
    void repeatsFoldIntoOneLine();
    void openCountReachesTheFileAtTheEnd();

private:
    // The log folder does not exist in a fresh temporary directory, so these tests rely on the log
    // creating it when it writes.
    QString logFile() const { return m_dir->filePath(QStringLiteral("log/log.txt")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test function and data row, so every test writes into an empty directory, and
// the previous one goes with its QTemporaryDir.
void tst_VLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A file line is the stamp's 23 characters, one character that differs by type (0 plain, 1 debug,
// 2 warning, 4 fatal in these rows), four spaces and then the text, which makes 28 characters
// before the text.
void tst_VLog::lines_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("line");

    QTest::newRow("warning") << QString() << int(VLog::Warning) << "disk full"
                             << "disk full"
                             << "2024.01.02 03:04:05.0062    disk full";
    QTest::newRow("plain") << QString() << int(VLog::Plain) << "started"
                           << "started"
                           << "2024.01.02 03:04:05.0060    started";
    QTest::newRow("fatal") << QString() << int(VLog::Fatal) << "x"
                           << "x"
                           << "2024.01.02 03:04:05.0064    x";
    // The row is prefix, space and text with the ends trimmed: "[usb]" + " " + "  link up  " keeps
    // three inner spaces and loses the trailing two, which the file line keeps.
    QTest::newRow("prefix: row trimmed, file line not")
        << "[usb]" << int(VLog::Debug) << "  link up  "
        << "[usb]   link up"
        << "2024.01.02 03:04:05.0061    [usb]   link up  ";
}

void tst_VLog::lines()
{
    QFETCH(QString, prefix);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, row);
    QFETCH(QString, line);

    VLog log;
    log.setDebugForward(false);
    log.setCurrentTime(Fixed);
    log.setPrefix(prefix);
    log.setFileName(logFile());
    log.setLogToFile(true);
    log.append(text, VLog::MessageType(type));

    QCOMPARE(rowTexts(log), QStringList{row});
    // The status role gives back the type that was passed to append.
    QCOMPARE(log.index(0, 0).data(VLog::StatusRole).toInt(), type);
    QCOMPARE(fileLines(logFile()), QStringList{line});
}

// The model is a flat list with one column: an item has no children, and the tooltip role, a row
// past the end and column 1 all give invalid values.
void tst_VLog::rolesAndColumns()
{
    VLog log;
    log.setDebugForward(false);
    log.append(QStringLiteral("one"), VLog::Critical);
    QCOMPARE(log.roleNames().value(Qt::DisplayRole), "message");
    // Role number 32 is the one named status.
    QCOMPARE(log.roleNames().value(32), "status");
    QCOMPARE(log.columnCount(), 1);
    QCOMPARE(log.columnCount(log.index(0, 0)), 0);
    QCOMPARE(log.rowCount(log.index(0, 0)), 0);
    QVERIFY(!log.index(0, 0).data(Qt::ToolTipRole).isValid());
    QVERIFY(!log.index(1, 0).data().isValid());
    QVERIFY(!log.data(log.index(0, 0).siblingAtColumn(1)).isValid());
}

void tst_VLog::keepsTheNewestRows()
{
    VLog log;
    log.setDebugForward(false);
    log.setMaxLogSize(3);
    // The tester checks each signal the model sends against its rows as they change.
    QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 1; i <= 3; ++i)
        log.append(QString::number(i));
    // The spy starts after the first three appends, so it sees only the removal that the fourth
    // one causes.
    QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
    log.append(QStringLiteral("4"));
    QCOMPARE(rowTexts(log), (QStringList{"2", "3", "4"}));
    QCOMPARE(removed.count(), 1);
    // The rowsRemoved arguments are parent, first and last, so only row 0, the oldest, goes.
    QCOMPARE(removed[0][1].toInt(), 0);
    QCOMPARE(removed[0][2].toInt(), 0);

    log.clear();
    QCOMPARE(log.rowCount(), 0);
}

// The size is checked before a line is written. A file already above the limit is restarted, so
// the third line starts an empty file while the model keeps all three rows.
void tst_VLog::fileRestartsAboveItsLimit()
{
    VLog log;
    log.setDebugForward(false);
    log.setCurrentTime(Fixed);
    log.setFileName(logFile());
    log.setLogToFile(true);
    log.setMaxFileSize(60);
    log.append(QStringLiteral("first"));
    log.append(QStringLiteral("second"));
    QCOMPARE(fileLines(logFile()).size(), 2); // 62 bytes: above the limit now
    log.append(QStringLiteral("third"));
    QCOMPARE(fileLines(logFile()), QStringList{"2024.01.02 03:04:05.0060    third"});
    QCOMPARE(log.rowCount(), 3);
}

// Each line is 31 bytes (28 before the text, "m0", newline), so a file holds two lines and the
// next append rotates. m2 moves m0 and m1 to .1, m4 shifts them to .2 and m2, m3 to .1, and m6
// shifts once more. With two previous files m0 and m1 fall off, leaving m6, m4, m2.
void tst_VLog::rotationKeepsPreviousFiles_data()
{
    QTest::addColumn<int>("previousFiles");
    QTest::addColumn<QStringList>("kept"); // the first message of each file, newest first
    QTest::newRow("none: the full file is deleted") << 0 << QStringList{"m6"};
    QTest::newRow("one previous file") << 1 << QStringList{"m6", "m4"};
    QTest::newRow("two previous files") << 2 << QStringList{"m6", "m4", "m2"};
}

void tst_VLog::rotationKeepsPreviousFiles()
{
    QFETCH(int, previousFiles);
    QFETCH(QStringList, kept);
    VLog log;
    log.setDebugForward(false);
    log.setCurrentTime(Fixed);
    log.setFileName(logFile());
    log.setLogToFile(true);
    log.setPreviousFiles(previousFiles);
    log.setMaxFileSize(60); // two lines of 31 bytes are above it
    for (int i = 0; i <= 6; ++i)
        log.append(QStringLiteral("m%1").arg(i));

    QStringList firsts;
    // Looks one name past the largest count, so an extra previous file would show up in the list.
    for (int n = 0; n <= 3; ++n) {
        const QString name = n == 0 ? logFile() : logFile() + "." + QString::number(n);
        if (QFileInfo::exists(name))
            firsts << fileLines(name).value(0).mid(28);
    }
    QCOMPARE(firsts, kept);
    // Each previous file is whole: the newest lines before the rotation are all there.
    if (previousFiles > 0)
        QCOMPARE(fileLines(logFile() + ".1").size(), 2);
}

// Only "hello" may become a row, which shows that each message raised during its append is
// dropped. A warning from outside still reaches the log as usual.
void tst_VLog::messageRaisedWhileAppendingIsDropped()
{
    DefaultHandlerScope scope;
    VLog log;
    // The forwarded copy, the file's failure and a view's warning all come back through the
    // handler while the log appends.
    log.setHandleAppMessages(true);
    QVERIFY(log.handleAppMessages());
    QVERIFY(log.debugForward());
    log.setFileName(m_dir->path()); // a folder: the line cannot be written
    log.setLogToFile(true);
    connect(&log, &QAbstractItemModel::rowsInserted, this,
            [] { qWarning("raised by a view of the log"); });

    log.append(QStringLiteral("hello"));
    QCOMPARE(rowTexts(log), QStringList{"hello"});

    // A message from elsewhere is recorded once, and not forwarded again.
    qWarning("outside");
    QCOMPARE(rowTexts(log), (QStringList{"hello", "outside"}));
    QCOMPARE(log.index(1, 0).data(VLog::StatusRole).toInt(), int(VLog::Warning));
    log.setHandleAppMessages(false);
}

// The waits let the real clock move on, so any stamp not taken from the fixed time would differ in
// its milliseconds.
void tst_VLog::fixedTimeFreezesStamps()
{
    VLog log;
    log.setDebugForward(false);
    log.setFileName(logFile());
    log.setLogToFile(true);
    // The spy starts before the first set, so a count of one shows that the second, equal set
    // sends nothing.
    QSignalSpy changed(&log, &VLog::currentTimeChanged);
    log.setCurrentTime(Fixed);
    log.setCurrentTime(Fixed); // unchanged: no signal, still fixed
    QCOMPARE(changed.count(), 1);
    QTest::qWait(3);
    log.append(QStringLiteral("a"));
    QTest::qWait(3);
    log.append(QStringLiteral("b"));
    QCOMPARE(log.currentTime(), Fixed);
    for (const QString &line : fileLines(logFile()))
        QVERIFY2(line.startsWith(QLatin1String("2024.01.02 03:04:05.006")), qPrintable(line));

    // Set to the very value it showed: later stamps stay at it.
    VLog other;
    other.setDebugForward(false);
    other.setFileName(m_dir->filePath(QStringLiteral("other.txt")));
    other.setLogToFile(true);
    // Read before any set, currentTime gives the clock's reading; setting that very value still
    // fixes the time, as the later stamp shows.
    const QDateTime shown = other.currentTime();
    other.setCurrentTime(shown);
    QTest::qWait(3);
    other.append(QStringLiteral("later"));
    QCOMPARE(other.currentTime(), shown);
    QVERIFY(fileLines(other.fileName())
                .value(0)
                .startsWith(shown.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"))));
}

// With another handler installed first, the log refuses: it sends no handleAppMessagesChanged, its
// refusal goes to the outer handler, and a later warning does not become a row.
void tst_VLog::refusesWhenAnotherHandlerIsInstalled()
{
    g_outerMessages.clear();
    g_outerHandler = qInstallMessageHandler(outerHandler);
    {
        VLog log;
        log.setDebugForward(false);
        QSignalSpy changed(&log, &VLog::handleAppMessagesChanged);
        log.setHandleAppMessages(true);
        QCOMPARE(changed.count(), 0);
        qWarning("after the refusal");
        QCOMPARE(log.rowCount(), 0);
    }
    // Puts back QtTest's handler, which outerHandler replaced, after the log in the block above
    // has been destroyed.
    qInstallMessageHandler(g_outerHandler);
    QCOMPARE(g_outerMessages,
             (QStringList{"Message handler is also exists. Someone else handles application "
                          "messages.",
                          "after the refusal"}));
}

// The second log's refusal is a warning, and the first log records it because it handles
// application messages. Destroying the refused second log must not remove the first one's handler,
// as "still handled" shows.
void tst_VLog::refusedLogLeavesTheHandlerAlone()
{
    DefaultHandlerScope scope;
    const QString refusal = QStringLiteral(
        "Message handler is also exists. Someone else handles application messages.");
    VLog first;
    first.setDebugForward(false);
    first.setHandleAppMessages(true);
    {
        VLog second;
        second.setHandleAppMessages(true);
        QCOMPARE(rowTexts(first), QStringList{refusal});
    } // switches its handling off on the way out
    qWarning("still handled");
    QCOMPARE(rowTexts(first), (QStringList{refusal, "still handled"}));
}

void tst_VLog::messagesOfEightThreads()
{
    constexpr int Threads = 8;
    constexpr int PerThread = 1000;
    DefaultHandlerScope scope;
    VLog log;
    log.setDebugForward(false);
    log.setFileName(logFile());
    log.setLogToFile(true);
    log.setHandleAppMessages(true);

    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < PerThread; ++i)
                qWarning("thread %d message %d", t, i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Rows can arrive after the threads have ended, so the count is polled for up to 60 s before
    // the order is checked.
    QTRY_COMPARE_WITH_TIMEOUT(log.rowCount(), Threads * PerThread, 60000);
    // Handling stops before the rows are read, so no later message adds a row.
    log.setHandleAppMessages(false);

    // For each thread the numbers must come as 0, 1, 2 … in turn, though threads may interleave.
    // The single-digit capture fits threads 0 to 7, and the final compare shows that all 1000
    // messages of each thread arrived.
    const auto checkOrder = [](const QStringList &texts, const QString &what) {
        QList<int> next(Threads, 0);
        const QRegularExpression pattern(QStringLiteral("thread (\\d) message (\\d+)$"));
        for (const QString &text : texts) {
            const QRegularExpressionMatch match = pattern.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(what + ": " + text));
            const int thread = match.captured(1).toInt();
            QCOMPARE(match.captured(2).toInt(), next[thread]);
            ++next[thread];
        }
        QCOMPARE(next, QList<int>(Threads, PerThread));
    };
    checkOrder(rowTexts(log), QStringLiteral("row"));
    // The file must hold the same 8000 lines, with the same order within each thread.
    const QStringList lines = fileLines(logFile());
    QCOMPARE(lines.size(), Threads * PerThread);
    checkOrder(lines, QStringLiteral("line"));
}

// Runs this executable again with the variable set, so its main runs fatalChild and writes to this
// test's log file.
void tst_VLog::fatalOnAWorkerThreadReachesTheFile()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FatalChildVariable), logFile());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    // qFatal aborts the child, so a crash is the expected exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QStringList lines = fileLines(logFile());
    QCOMPARE(lines.size(), 2);
    // "2" and "4" are the type characters of the warning line and the fatal line, in front of the
    // four spaces.
    QVERIFY2(lines[0].endsWith(QLatin1String("2    before the fatal message")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(QLatin1String("4    worker gave up")), qPrintable(lines[1]));
}

// Standard output lines become Plain rows and standard error lines Fatal rows. The sleep puts the
// two outputs in a known order, since they come through separate channels.
void tst_VLog::processOutput()
{
    VLog log;
    log.setDebugForward(false);
    QProcess process;
    log.attach(&process);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("echo out; sleep 0.1; echo err >&2")});
    QVERIFY(process.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(log.rowCount(), 2, 10000);
    QCOMPARE(rowTexts(log), (QStringList{"out", "err"}));
    QCOMPARE(log.index(0, 0).data(VLog::StatusRole).toInt(), int(VLog::Plain));
    QCOMPARE(log.index(1, 0).data(VLog::StatusRole).toInt(), int(VLog::Fatal));
    // Waits for the process to end before detaching the log from it.
    QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 10000);
    log.detach(&process);
}

void tst_VLog::repeatsFoldIntoOneLine_data()
{
    // Steps: "text" appends a plain message, "w:text" a warning, "p:text" sets the prefix, "~"
    // waits until the window of what came before has closed. Rows: the model's rows and the
    // file's texts once every window has closed.
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");

    // Builds a count line. Under the fixed clock the span and the last time are always the same,
    // and the count is the repeats after the first, with "time" for one.
    const auto more = [](const QString &text, int count) {
        return QStringLiteral("%1 (repeated %2 more %3 within 0.000 s, the last at 03:04:05.006)")
            .arg(text)
            .arg(count)
            .arg(count == 1 ? "time" : "times");
    };
    QStringList burst;
    for (int i = 0; i < 34; ++i)
        burst << QStringLiteral("lost");
    // 34 equal messages give the first one as a row and a single count line for the other 33.
    QTest::newRow("34 at once: the first and one count")
        << 500 << burst << QStringList{"lost", more("lost", 33)};
    QTest::newRow("once: no count line") << 500 << QStringList{"a"} << QStringList{"a"};
    // Count lines come as the windows close, a's before b's, after the first lines of a, b and c.
    QTest::newRow("interleaved: each first line kept, in order")
        << 500 << QStringList{"a", "b", "a", "b", "a", "c"}
        << QStringList{"a", "b", "c", more("a", 2), more("b", 1)};
    QTest::newRow("another type is another message")
        << 500 << QStringList{"a", "w:a", "a"} << QStringList{"a", "a", more("a", 1)};
    // The prefix is not part of what repeats: the second a folds into the first, and its count
    // line carries the prefix current at that time, t2.
    QTest::newRow("the prefix (the clock) changing between repeats")
        << 500 << QStringList{"p:t1", "a", "p:t2", "a"}
        << QStringList{"t1 a", "t2 " + more("a", 1)};
    // With a window of 1000 ms and a wait of 1050 ms, the two a's fold and their count line comes
    // out, so the third a starts anew.
    QTest::newRow("after the window: a line of its own again")
        << 1000 << QStringList{"a", "a", "~", "a"} << QStringList{"a", more("a", 1), "a"};
    // A window of 0 folds nothing.
    QTest::newRow("no window: every line") << 0 << QStringList{"a", "a"} << QStringList{"a", "a"};
}

// Every step runs against the fixed clock, which is why the count lines say within 0.000 s.
void tst_VLog::repeatsFoldIntoOneLine()
{
    QFETCH(int, window);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);

    VLog log;
    log.setDebugForward(false);
    log.setCurrentTime(Fixed);
    log.setFileName(logFile());
    log.setLogToFile(true);
    log.setRepeatWindow(window);
    for (const QString &step : steps) {
        if (step == QLatin1String("~"))
            QTest::qWait(window + 50);
        else if (step.startsWith(QLatin1String("p:")))
            log.setPrefix(step.mid(2));
        else if (step.startsWith(QLatin1String("w:")))
            log.append(step.mid(2), VLog::Warning);
        else
            log.append(step);
    }
    // The count lines come when the windows close, by themselves.
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(log), rows, 20000);
    // Without their 28 leading characters, the file lines must hold the same texts in the same
    // order as the rows.
    QStringList texts;
    for (const QString &line : fileLines(logFile()))
        texts << line.mid(28);
    QCOMPARE(texts, rows);
    // The first line keeps its type and its time; a count line has the type of its message.
    for (int row = 0; row < log.rowCount(); ++row) {
        // Only the w:a row, row 1 in its data row, is a warning; the count line there comes from
        // the plain a's.
        const bool warning = steps.contains(QLatin1String("w:a")) && row == 1;
        QCOMPARE(log.index(row, 0).data(VLog::StatusRole).toInt(),
                 int(warning ? VLog::Warning : VLog::Plain));
    }
}

// A one-minute window is still open when the log is destroyed. Destruction must still write the
// count line to the file, though the model never got that row.
void tst_VLog::openCountReachesTheFileAtTheEnd()
{
    {
        VLog log;
        log.setDebugForward(false);
        log.setCurrentTime(Fixed);
        log.setFileName(logFile());
        log.setLogToFile(true);
        log.setRepeatWindow(60000);
        log.append(QStringLiteral("port gone"));
        log.append(QStringLiteral("port gone"));
        QCOMPARE(log.rowCount(), 1);
    }
    QCOMPARE(fileLines(logFile()),
             (QStringList{"2024.01.02 03:04:05.0060    port gone",
                          "2024.01.02 03:04:05.0060    port gone (repeated 1 more time within "
                          "0.000 s, the last at 03:04:05.006)"}));
}

// The child variable switches this run to fatalChild instead of the test functions.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(FatalChildVariable))
        return fatalChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_VLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vlog.moc"
