// ./run's end when the simulated instrument ended before the menu: ./run ends with the menu's
// status and signals nothing, even when the simulator's PID already belongs to another process.
//
// This program stands in for tavrin ("--run-probe": it kills the simulator, waits until ./run's
// shell has reaped it and, for the reuse, starts a process on the simulator's PID) and, for the
// reuse, is the first process of a PID namespace of its own ("--namespace-init"), where a PID can
// be chosen: it runs ./run and, after ./run ended, tells whether that process was signalled.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const VictimFile = "TAVRIN_PROBE_VICTIM_FILE";

QByteArray readProcFile(pid_t pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

pid_t simulatorOf(pid_t shell)
{
    const QString simProgram = QFileInfo(QStringLiteral(TAVRIN_SIM_PROGRAM)).canonicalFilePath();
    const QByteArray children =
        readProcFile(shell, QStringLiteral("task/%1/children").arg(shell).toLatin1().constData());
    for (const QByteArray &child : children.split(' ')) {
        const pid_t pid = pid_t(child.trimmed().toInt());
        if (pid > 0 &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == simProgram)
            return pid;
    }
    return 0;
}

bool waitUntil(const std::function<bool()> &condition)
{
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return true;
        ::usleep(50000);
    }
    return false;
}

// As the menu under ./run: the simulator ends first; with a victim file, a new process takes its
// PID (written to the file).
int runProbe()
{
    const pid_t shell = ::getppid();
    pid_t sim = 0;
    if (!waitUntil([&] { return (sim = simulatorOf(shell)) > 0; })) {
        std::fprintf(stderr, "probe: no simulator under %d\n", int(shell));
        return 3;
    }
    ::kill(sim, SIGKILL);
    // Gone from /proc: the shell has reaped it, so the PID is free.
    if (!waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(sim)); })) {
        std::fprintf(stderr, "probe: simulator %d not reaped\n", int(sim));
        return 3;
    }
    const QByteArray victimFile = qgetenv(VictimFile);
    if (victimFile.isEmpty())
        return 0;
    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (!lastPid.open(QIODevice::WriteOnly) || lastPid.write(QByteArray::number(sim - 1)) < 0) {
        std::fprintf(stderr, "probe: cannot choose the next PID\n");
        return 3;
    }
    lastPid.close();
    const pid_t victim = ::fork();
    if (victim == 0) {
        ::execlp("sleep", "sleep", "600", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    QFile file(QString::fromLocal8Bit(victimFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(victim)) < 0)
        return 3;
    std::printf("simulator %d, new process %d\n", int(sim), int(victim));
    return 0;
}

// The first process of the namespace: runs ./run with its arguments and, once it has ended,
// tells whether the process on the simulator's old PID is untouched: not ended (the probe's end
// left it to this process, which does not reap it) and no signal pending.
int namespaceInit(char *argv[])
{
    // The serial port's lock files name PIDs of this namespace, which stand for other processes
    // outside it: a simulator killed here would leave a lock there that looks held. Its own
    // lock folder keeps them apart.
    if (::mount("tmpfs", "/run/lock", "tmpfs", 0, nullptr) != 0) {
        std::perror("namespace: /run/lock");
        return 3;
    }
    const pid_t run = ::fork();
    if (run == 0) {
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(run, &status, 0);
    QFile file(QString::fromLocal8Bit(qgetenv(VictimFile)));
    const pid_t victim = file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().toInt()) : 0;
    if (victim > 0) {
        const QByteArray state = readProcFile(victim, "status");
        const bool alive = QRegularExpression(QStringLiteral("^State:\\s+[RS]"),
                                              QRegularExpression::MultilineOption)
                               .match(QString::fromLatin1(state))
                               .hasMatch();
        const bool pending = QRegularExpression(QStringLiteral("^(Shd|Sig)Pnd:\\s*0*[1-9a-f]"),
                                                QRegularExpression::MultilineOption)
                                 .match(QString::fromLatin1(state))
                                 .hasMatch();
        std::printf("new process %s\n", alive && !pending ? "untouched" : "signalled");
        ::kill(victim, SIGKILL);
    }
    std::fflush(stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

class tst_RunExit : public QObject
{
    Q_OBJECT

private slots:
    void simulatorGoneFirst_data();
    void simulatorGoneFirst();
};

void tst_RunExit::simulatorGoneFirst_data()
{
    QTest::addColumn<bool>("reused");
    QTest::newRow("simulator gone") << false;
    QTest::newRow("simulator's PID reused") << true;
}

void tst_RunExit::simulatorGoneFirst()
{
    QFETCH(bool, reused);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVRIN_RUN_BUILD"), QStringLiteral(DORRIK_BUILD_DIR));
    environment.insert(QStringLiteral("TAVRIN_RUN_PROGRAM"),
                       QCoreApplication::applicationFilePath());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("none"));

    QString program = QStringLiteral(DORRIK_RUN_SCRIPT);
    QStringList arguments{QStringLiteral("--run-probe")};
    if (reused) {
        // A PID namespace of its own, where the probe can choose the next PID.
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("no unshare");
        QProcess check;
        check.start(unshare,
                    {"--user", "--map-root-user", "--pid", "--fork", "--mount", "--mount-proc",
                     "sh", "-c", "echo 300 > /proc/sys/kernel/ns_last_pid"});
        if (!check.waitForFinished(30000) || check.exitCode() != 0)
            QSKIP("no PID namespace for an unprivileged user here");
        environment.insert(QLatin1String(VictimFile), home.filePath("victim"));
        arguments = QStringList{"--user",
                                "--map-root-user",
                                "--pid",
                                "--fork",
                                "--mount",
                                "--mount-proc",
                                QCoreApplication::applicationFilePath(),
                                "--namespace-init",
                                program} +
                    arguments;
        program = unshare;
    }

    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(program, arguments);
    QVERIFY(run.waitForStarted());
    const bool finished = run.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(finished, qPrintable(errors.right(2000)));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    // The menu's status, whatever became of the simulator.
    QVERIFY2(run.exitCode() == 0,
             qPrintable(QStringLiteral("status %1: ").arg(run.exitCode()) + output +
                        errors.right(2000)));
    QVERIFY2(output.contains(QStringLiteral("simulated instrument on /dev/")), qPrintable(output));
    if (reused) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("simulator (\\d+), new process (\\d+)"))
                .match(output);
        QVERIFY2(match.hasMatch(), qPrintable(output + errors.right(2000)));
        QCOMPARE(match.captured(2), match.captured(1));
        QVERIFY2(output.contains(QStringLiteral("new process untouched")), qPrintable(output));
    }
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--run-probe") == 0)
            return runProbe();
        if (std::strcmp(argv[i], "--namespace-init") == 0)
            return namespaceInit(argv + i + 1);
    }
    QCoreApplication app(argc, argv);
    tst_RunExit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runexit.moc"
