/*
 * Tests that a MenuContext given a MainMenuState builds a viewer around a QML document from the
 * test folder, and checks that viewer from start to end. It checks what the document's root can
 * read from the context, the window's size, flags and full-screen state, the exit code and last
 * output line of MenuStartup::run, and the order of teardown on exitCurrentState. Each test makes
 * its own context through create(). cleanup wipes the settings after every test.
 */
#include "mainmenustate.h"
#include "menucontext.h"
#include "menustartup.h"
#include "menutesthome.h"
#include "qmlapplicationviewer.h"
#include "vlog.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QUrl document(const char *name)
{
    // DORRIK_MENU_TEST_QML must expand to a string literal, since it is pasted onto "/" at compile
    // time; the name is then appended to that folder.
    return QUrl::fromLocalFile(QStringLiteral(DORRIK_MENU_TEST_QML "/") + QLatin1String(name));
}

// Whatever the code writes to the process's standard output while `work` runs.
template <typename F> QByteArray capturedStdout(F work)
{
    // If the temporary file can't be opened, the marker text is returned in place of output, so a
    // check on the captured text fails rather than the process losing its stdout.
    QTemporaryFile file;
    if (!file.open())
        return "can't capture";
    // Flushing before the swap keeps earlier buffered output on the real stdout; the second flush
    // below moves the work's buffered bytes into the file before the descriptor is restored.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    work();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The write position sits at the end after the work, so it is rewound before reading
    // everything back.
    file.seek(0);
    return file.readAll();
}

} // namespace

// The main menu state and its view: what the document sees, how the view is shown, how it ends.
class tst_MenuStates : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it builds the application object, so the test home is in
    // place before any application setup runs.
    static void initMain()
    {
        useMenuTestHome();
    }

private slots:
    void initTestCase();
    void cleanup();

    void documentSeesTheContext();
    void shown_data();
    void shown();
    void quitEndsTheRun();
    void leavingShowsEmptyAndDeletesTheView();

private:
    // The first argument is a "bin" folder under the menu test home. The argument list always
    // starts with the fixed program name, and any extra arguments follow it.
    std::unique_ptr<MenuContext> create(const QStringList &arguments = {})
    {
        return std::make_unique<MenuContext>(menuTestHome()->filePath(QStringLiteral("bin")),
                                             QStringList{"tavrin"} + arguments);
    }
};

void tst_MenuStates::initTestCase()
{
    // A closed view must not end an event loop of the test harness.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void tst_MenuStates::cleanup()
{
    QSettings().clear();
}

void tst_MenuStates::documentSeesTheContext()
{
    const auto context = create({"-set", "deviceAddress=5"});
    context->setState(new MainMenuState(document("ContextDocument.qml")));
    QmlApplicationViewer *viewer = context->viewer();
    QVERIFY(viewer);
    QQuickItem *root = viewer->rootObject();
    QVERIFY(root);
    QCOMPARE(root->property("publishedContext").value<QObject *>(), context.get());
    QCOMPARE(root->property("publishedLog").value<QObject *>(), context->log());
    // The "-set deviceAddress=5" pair is what the document reads back here as 5.
    QCOMPARE(root->property("unqualifiedAddress").toInt(), 5);

    // The root follows the view's size.
    viewer->resize(700, 520);
    // The resize reaches the root through events, so the width is polled for up to 2000 ms; once
    // it matches, the height has been applied as well.
    QTRY_COMPARE_WITH_TIMEOUT(root->width(), 700.0, 2000);
    QCOMPARE(root->height(), 520.0);
}

void tst_MenuStates::shown_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullscreen");
    QTest::newRow("windowed") << QStringList{} << false;
    QTest::newRow("-set fullscreen") << QStringList{"-set", "fullscreen"} << true;
}

void tst_MenuStates::shown()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullscreen);
    const auto context = create(arguments);
    context->setState(new MainMenuState(document("ContextDocument.qml")));
    QmlApplicationViewer *viewer = context->viewer();
    QVERIFY(viewer);
    // The minimum size is the same in both rows; only the frameless flag and the full-screen state
    // follow "-set fullscreen".
    QCOMPARE(viewer->minimumSize(), QSize(640, 480));
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->flags().testFlag(Qt::FramelessWindowHint), fullscreen);
    QCOMPARE(viewer->windowStates().testFlag(Qt::WindowFullScreen), fullscreen);
}

void tst_MenuStates::quitEndsTheRun()
{
    const auto context = create();
    int code = -1;
    // Quitting on the last closed window is switched on only around run and off again right after,
    // so the later tests keep the setting from initTestCase.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    const QByteArray out = capturedStdout([&] {
        code = MenuStartup::run(*context, {"tavrin", "-v"},
                                new MainMenuState(document("QuitDocument.qml")));
    });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(code, 0);
    // The test's own log shares the output: the program's line is last, a whole line.
    QVERIFY2(out.endsWith("\nMenu stopped\n") && out.count("Menu stopped") == 1, out.constData());
    // The "-v" argument given to run is seen on the context afterwards, and the viewer still
    // exists but is hidden.
    QVERIFY(context->verbose());
    QVERIFY(context->viewer());
    QVERIFY(!context->viewer()->isVisible());
}

void tst_MenuStates::leavingShowsEmptyAndDeletesTheView()
{
    const auto context = create();
    context->setState(new MainMenuState(document("ContextDocument.qml")));
    // QPointer fields turn null when their object is deleted, which is how the view's and the
    // root's deletion are seen below.
    QPointer<QmlApplicationViewer> viewer = context->viewer();
    QVERIFY(viewer);
    QPointer<QQuickItem> document = viewer->rootObject();
    QList<QUrl> shown;
    bool viewAliveWhenDocumentWent = false;
    connect(viewer, &QQuickView::statusChanged, this, [&](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            shown << viewer->source();
    });
    // Records whether the viewer was still alive, and still held by the context, at the moment the
    // old root item was destroyed.
    connect(document, &QObject::destroyed, this,
            [&] { viewAliveWhenDocumentWent = !viewer.isNull() && context->viewer(); });

    context->exitCurrentState();
    // Exactly one document reaches Ready while leaving, the built-in empty page; after that the
    // view itself is deleted and the context holds no viewer.
    QCOMPARE(shown, QList<QUrl>{QUrl(QStringLiteral("qrc:/share/menu/qml/Empty.qml"))});
    QVERIFY(viewAliveWhenDocumentWent);
    QVERIFY(viewer.isNull());
    QCOMPARE(context->viewer(), nullptr);
}

QTEST_MAIN(tst_MenuStates)
#include "tst_menustates.moc"
