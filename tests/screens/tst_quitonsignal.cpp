// tavrin under ./run, ended by SIGTERM (what a system shutdown sends) or SIGINT: the menu quits as
// it does from its own exit, prints "Menu stopped" and ends with status 0, and ./run then stops
// the simulated instrument.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>

// Sends a signal to the menu process started by ./run and checks that the menu, ./run and the
// simulator all end in order, once for each row of menuEndsInOrder_data.
class tst_QuitOnSignal : public QObject
{
    Q_OBJECT

private slots:
    void menuEndsInOrder_data();
    void menuEndsInOrder();
};

namespace {

// The children of a process, by the programs they run.
QHash<QString, qint64> childPrograms(qint64 pid)
{
    // Maps each child's canonical executable path to its PID; two children running the same
    // program keep only the PID inserted last.
    QHash<QString, qint64> found;
    // Reads the children of the process's main thread, whose task ID equals the PID, as a
    // space-separated PID list; a missing process gives an empty hash.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const QStringList pids = QString::fromLatin1(file.readAll()).split(' ', Qt::SkipEmptyParts);
    for (const QString &child : pids) {
        // A child that has already exited has no resolvable exe link, so its path comes back empty
        // and is skipped.
        const QString program =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).canonicalFilePath();
        if (!program.isEmpty())
            found.insert(program, child.toLongLong());
    }
    return found;
}

// Whether a process holds a descriptor on `path`.
bool holds(qint64 pid, const QString &path)
{
    QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // A pseudo-terminal's descriptor points at a character device, which QDir::Files alone leaves
    // out; QDir::System adds device files.
    const QStringList entries = fds.entryList(QDir::Files | QDir::System);
    for (const QString &fd : entries) {
        // Exact string comparison, so `path` must be the absolute path the descriptor link names.
        if (QFile::symLinkTarget(fds.filePath(fd)) == path)
            return true;
    }
    return false;
}

bool gone(qint64 pid)
{
    // Signal 0 only checks that the PID exists; ESRCH means no such process, while EPERM or a
    // zombie that has not been reaped still counts as present.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

void tst_QuitOnSignal::menuEndsInOrder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
}

void tst_QuitOnSignal::menuEndsInOrder()
{
    QFETCH(int, signal);
    QFETCH(QString, name);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVRIN_RUN_BUILD"), QStringLiteral(DORRIK_BUILD_DIR));
    // Drops any value inherited from the calling environment before ./run reads its settings.
    environment.remove(QStringLiteral("TAVRIN_RUN_PROGRAM"));
    // Straight to the program, without a virtual display.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("none"));

    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(DORRIK_RUN_SCRIPT));
    QVERIFY(run.waitForStarted());

    // The menu runs once it holds the instrument's pseudo-terminal open.
    const QString menuProgram = QFileInfo(QStringLiteral(TAVRIN_PROGRAM)).canonicalFilePath();
    const QString simProgram = QFileInfo(QStringLiteral(TAVRIN_SIM_PROGRAM)).canonicalFilePath();
    QByteArray output;
    QString port;
    qint64 menu = 0, sim = 0;
    // Polled repeatedly: each call appends new output, re-reads the port from the text and
    // re-scans ./run's children, and succeeds only when the port is known, both programs are
    // running and the menu holds the port open.
    const auto ready = [&] {
        output += run.readAllStandardOutput();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("simulated instrument on (\\S+)"))
                .match(QString::fromLocal8Bit(output));
        port = match.captured(1);
        const QHash<QString, qint64> running = childPrograms(run.processId());
        menu = running.value(menuProgram);
        sim = running.value(simProgram);
        return !port.isEmpty() && menu > 0 && sim > 0 && holds(menu, port);
    };
    // Up to 60 s; on failure it shows the last 2000 bytes of ./run's output.
    QTRY_VERIFY2_WITH_TIMEOUT(ready(), output.right(2000).constData(), 60000);

    // The signal goes to the menu alone, not to ./run, so ./run must notice the menu's end and
    // stop the simulator itself.
    QVERIFY(::kill(pid_t(menu), signal) == 0);
    QVERIFY2(run.waitForFinished(30000), output.constData());
    output += run.readAllStandardOutput();
    const QByteArray errors = run.readAllStandardError();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == 0, qPrintable(QString::fromLocal8Bit(output + errors.right(2000))));
    QVERIFY2(output.contains("Menu stopped"), output.constData());
    // The menu's stderr must name the signal it received, e.g. "quit on SIGTERM".
    QVERIFY2(errors.contains("quit on " + name.toLatin1()), errors.right(2000).constData());
    // ./run's own end stopped the instrument.
    QVERIFY(gone(menu));
    QVERIFY(gone(sim));
}

QTEST_GUILESS_MAIN(tst_QuitOnSignal)
#include "tst_quitonsignal.moc"
