/*
 * Sets up and runs a Qt QML menu application: it names the application, loads the window icon and
 * bundled fonts, and registers the C++ types QML imports under "VPlots", the sea battle module and
 * "Menu". It parses the command line, prints versions on request, then starts the event loop from
 * a first menu state handed to the MenuContext. After the loop ends, replaceProcess can swap the
 * running process for another program with execv. Before the swap, every descriptor above stderr
 * is marked close-on-exec.
 */
#include "menustartup.h"

#include "dorrikbus.h"
#include "htmlfile.h"
#include "mainmenustate.h"
#include "menucontext.h"
#include "powermanager.h"
#include "screenmanager.h"
#include "seabattletypes.h"
#include "stringpairmodel.h"
#include "touchscreencalibratestate.h"
#include "touchscreenhelper.h"
#include "vfilesmodel.h"
#include "vplots.h"
#include "vpoppler.h"
#include "vsettings.h"
#include "wheelarea.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

void MenuStartup::setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Dorrik"));
    QCoreApplication::setApplicationName(QStringLiteral("TavrinMenu"));
}

// Registration happens here because QML can only resolve these modules' imports once the types are
// registered, so this must run before any QML that uses them is loaded.
void MenuStartup::prepareApplication()
{
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));
    QFontDatabase::addApplicationFont(QStringLiteral(":/share/menu/fonts/DejaVuSans.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/share/menu/fonts/DejaVuSans-Bold.ttf"));
    registerTypes();
}

void MenuStartup::registerTypes()
{
    registerVPlotsTypes("VPlots");
    registerSeaBattleTypes();
    registerMenuTypes();
}

void MenuStartup::registerMenuTypes()
{
    const char *uri = "Menu";
    qmlRegisterType<TouchScreenHelper>(uri, 1, 0, "TouchScreenHelper");
    qmlRegisterType<PowerManager>(uri, 1, 0, "PowerManager");
    qmlRegisterType<ScreenManager>(uri, 1, 0, "ScreenManager");
    qmlRegisterType<VSettings>(uri, 1, 0, "VSettings");
    qmlRegisterType<WheelArea>(uri, 1, 0, "WheelArea");
    qmlRegisterType<VFilesModel>(uri, 1, 0, "VFilesModel");
    // MenuContext is uncreatable: QML can refer to the type, but declaring one fails with the
    // given message.
    qmlRegisterUncreatableType<MenuContext>(uri, 1, 0, "MenuContext",
                                            QStringLiteral("Element is not creatable."));
    qmlRegisterType<StringPairModel>(uri, 1, 0, "StringPairModel");
    qmlRegisterType<HtmlFile>(uri, 1, 0, "HtmlFile");
    qmlRegisterType<VPoppler>(uri, 1, 0, "VPoppler");
}

// Returns every argument except each "-set" and the one word after it, program name included:
// ["menu", "-set", "x=1", "-v"] gives ["menu", "-v"]. A trailing "-set" just ends the loop.
QStringList MenuStartup::options(const QStringList &arguments)
{
    // "-set -ver" sets a property named "-ver"; it asks for no versions.
    QStringList options;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-set"))
            ++i;
        else
            options << arguments.at(i);
    }
    return options;
}

bool MenuStartup::versionRequested(const QStringList &arguments)
{
    const QStringList given = options(arguments);
    // Either spelling counts, but only outside a "-set" pair.
    return given.contains(QLatin1String("-ver")) || given.contains(QLatin1String("-version"));
}

void MenuStartup::printVersions()
{
    // Printed through qWarning, so the lines go wherever warnings go (stderr by default), not to
    // stdout.
    qWarning() << "     Menu version:" << QStringLiteral("1.10.6512");
    qWarning() << "DorrikBus version:" << DorrikBus::version().toLatin1();
}

int MenuStartup::run(MenuContext &context, const QStringList &arguments)
{
    // The touch screen never needs calibrating in this configuration: the main menu comes first.
    MenuState *first = new MainMenuState();
    // The unused MainMenuState is deleted before the calibration state takes its place, so only
    // one state reaches the other overload.
    if (context.needsTouchScreenCalibration()) {
        delete first;
        first = new TouchScreenCalibrateState(nullptr);
    }
    return run(context, arguments, first);
}

int MenuStartup::run(MenuContext &context, const QStringList &arguments, MenuState *firstState)
{
    // "-v" is looked for after "-set" pairs are stripped, so "-set -v" leaves verbose off.
    if (options(arguments).contains(QLatin1String("-v")))
        context.setVerbose(true);
    // The first state is set before exec so it is active when the loop starts delivering events.
    context.setState(firstState);
    const int code = QCoreApplication::exec();
    // Work posted before the quit (a deferred settings save) still reaches the store.
    QCoreApplication::sendPostedEvents();
    // Written and flushed after the loop, so the line appears even when stdout is a pipe and the
    // process is replaced right after.
    std::fputs("Menu stopped\n", stdout);
    std::fflush(stdout);
    return code;
}

// /proc/self/cmdline holds the arguments as NUL-terminated strings: "menu\0-v\0" loses its last
// NUL and splits into ["menu", "-v"], each decoded as local 8-bit. If the file can't be read or
// holds nothing, Qt's own argument list is used instead.
QStringList MenuStartup::processCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::arguments();
    QByteArray bytes = file.readAll();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return QCoreApplication::arguments();
    QStringList arguments;
    for (const QByteArray &argument : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    return arguments;
}

namespace {

// Every descriptor above the standard three closes on exec: whatever opened it (the serial port,
// the log, a library's pipe) and however.
void closeOnExecAbove2()
{
    // One call marks descriptors 3 and up in bulk. If it fails (a nonzero return, as on kernels
    // without it), the loop below marks each open descriptor listed in /proc/self/fd.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    // The directory stream's own descriptor is skipped, since closedir releases it anyway. Entries
    // "." and ".." parse to 0 and fall under the fd > 2 test.
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != own)
            ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    ::closedir(dir);
}

} // namespace

// command[0] is the program path and the rest become argv, argv[0] included: ["/usr/bin/menu",
// "menu", "-v"] runs execv("/usr/bin/menu", {"menu", "-v", NULL}). With fewer than two entries,
// code comes back untouched; after a failed exec, an error is printed and 1 is returned.
int MenuStartup::replaceProcess(const QStringList &command, int code)
{
    if (command.size() < 2)
        return code;
    const QByteArray program = QFile::encodeName(command.first());
    std::vector<QByteArray> arguments;
    for (qsizetype i = 1; i < command.size(); ++i)
        arguments.push_back(command.at(i).toLocal8Bit());
    // The char pointers point into the QByteArrays held in arguments, which stay alive and
    // unresized until execv.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // exec discards unflushed stdio buffers, so pending output is written first.
    std::fflush(stdout);
    std::fflush(stderr);
    closeOnExecAbove2();
    ::execv(program.constData(), argv.data());
    std::fprintf(stderr, "can't restart the menu: %s: %s\n", program.constData(),
                 std::strerror(errno));
    return 1;
}
