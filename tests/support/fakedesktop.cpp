#include "fakedesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>

FakeDesktop::FakeDesktop(Launcher launcher, int seconds, int exitCode) : m_oldPath(qgetenv("PATH"))
{
    if (!m_dir.isValid())
        return;
    const QByteArray folder = QFile::encodeName(m_dir.path());
    if (launcher == NoLauncher) {
        qputenv("PATH", folder);
        m_valid = true;
        return;
    }
    // Shell built-ins and absolute paths only: PATH may hold nothing else. The program run in
    // the foreground keeps none of the test's output channels, so it cannot hold ctest's pipe.
    QByteArray script = "#!/bin/sh\n"
                        "echo \"$1\" >> \"${0%/*}/opened\"\n";
    switch (launcher) {
    case Refuses:
        script += "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                  "exit 3\n";
        break;
    case Opens:
        script += "exit 0\n";
        break;
    case Runs:
        script += "echo $$ > \"${0%/*}/launcher\"\n"
                  "/bin/sleep " +
                  QByteArray::number(seconds) +
                  " </dev/null >/dev/null 2>&1 &\n"
                  "echo $! > \"${0%/*}/program\"\n"
                  "wait $!\n"
                  ": > \"${0%/*}/ended\"\n"
                  "exit " +
                  QByteArray::number(exitCode) + "\n";
        break;
    case NoLauncher:
        break;
    }
    QFile file(m_dir.filePath(QStringLiteral("xdg-open")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return;
    file.close();
    if (!file.setPermissions(file.permissions() | QFileDevice::ExeOwner))
        return;
    qputenv("PATH", folder + ':' + m_oldPath);
    m_valid = true;
}

FakeDesktop::~FakeDesktop()
{
    qputenv("PATH", m_oldPath);
    // The foreground program outlives its launcher by design; not the test.
    const qint64 program = pid(QStringLiteral("program"));
    if (alive(program))
        ::kill(pid_t(program), SIGTERM);
}

QStringList FakeDesktop::opened() const
{
    QFile file(m_dir.filePath(QStringLiteral("opened")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qint64 FakeDesktop::pid(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

bool FakeDesktop::alive(qint64 pid)
{
    // A child of this process that ended but was not reaped yet is no longer running.
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int state = line.lastIndexOf(')') + 2;
    return state > 1 && state < line.size() && line.at(state) != 'Z';
}

bool FakeDesktop::launcherEnded() const
{
    return QFileInfo::exists(m_dir.filePath(QStringLiteral("ended")));
}
