#ifndef FAKEDESKTOP_H
#define FAKEDESKTOP_H

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// A desktop's launcher, xdg-open, as the menu finds it on PATH, for as long as this lives: so
// that what a test opens never reaches this machine's own desktop. The launcher notes each path
// it is given (opened()) and then, by its kind:
//   NoLauncher  none on PATH at all (PATH holds only an empty folder);
//   Refuses     finds no program: "no method available" and exit 3 at once, as xdg-open does;
//   Opens       a program takes the file: exit 0 at once, as a desktop's own opener does;
//   Runs        runs the program (a sleep) in its foreground: the launcher ends only after
//               `seconds`, with `exitCode` (a viewer closed later, well or not).
class FakeDesktop
{
public:
    enum Launcher { NoLauncher, Refuses, Opens, Runs };

    explicit FakeDesktop(Launcher launcher, int seconds = 30, int exitCode = 0);
    ~FakeDesktop();
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    bool isValid() const { return m_valid; }
    // The paths the launcher was given, in order.
    QStringList opened() const;
    // For kind Runs: the launcher's and its program's process ids once it has started (0
    // before), and whether it has ended by itself.
    qint64 launcherPid() const { return pid(QStringLiteral("launcher")); }
    qint64 programPid() const { return pid(QStringLiteral("program")); }
    bool launcherEnded() const;
    static bool alive(qint64 pid);

private:
    qint64 pid(const QString &name) const;

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    bool m_valid = false;
};

#endif
