/*
 * Runs the menu's QML interface inside the test process and drives it like a user while a loopback
 * instrument answers its Modbus requests. The constructor points HOME, XDG_CONFIG_HOME and
 * QSettings at a temporary folder, records power commands instead of running them, and fails the
 * current test on any request outside the register map. start() loads the context's view, swaps
 * the client's transport for the instrument's link and waits until the window is exposed. Lookups
 * walk the item tree by object name or shown text. Waits poll the event loop. The free helpers at
 * the end build start-up and request-log checks on these. The destructor detaches the transport
 * before the context goes and restores the environment.
 */
#include "menudriver.h"

#include "mainmenustate.h"
#include "menucontext.h"
#include "menustartup.h"
#include "modbusclient.h"
#include "modbusloopbackclient.h"
#include "modbustransport.h"
#include "powermanager.h"
#include "qmlapplicationviewer.h"
#include "qmlwarningrule.h"
#include "requestlog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSettings>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {

// Depth-first pre-order: the item itself comes first, then each child's subtree.
void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    items.append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, items);
}

// An item counts as shown only if it and every ancestor are visible with opacity above zero.
bool isShown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    }
    return true;
}

} // namespace

MenuDriver::MenuDriver(const QSize &size) : m_size(size)
{
    // The context reads and writes the user's settings and data folder: keep them here.
    m_oldHome = qgetenv("HOME");
    // Kept so the destructor can restore both variables.
    m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toLocal8Bit());
    // QSettings takes its folder from the environment once per process: this menu's settings
    // (a device address a test changed, say) must not reach the next driver's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_home.path() + QStringLiteral("/config"));
    MenuStartup::setApplicationNames();
#ifdef DORRIK_QML_IMPORT_DIR
    qputenv("QML_IMPORT_PATH", DORRIK_QML_IMPORT_DIR);
#endif
    // What the program's start-up does once the application exists.
    static const bool prepared = [] {
        // The static initialiser runs this once per process, however many drivers are built.
        MenuStartup::prepareApplication();
        return true;
    }();
    Q_UNUSED(prepared)
    QmlWarningRule::install();

    // A power manager of the menu never reaches this machine's (tests run as root).
    PowerManager::Platform power;
    // Whatever the power manager writes under its root goes into the temporary home.
    power.root = m_home.filePath(QStringLiteral("power"));
    // Commands are only recorded, as program and arguments joined by spaces, and reported as
    // started.
    power.startDetached = [this](const QString &program, const QStringList &arguments) {
        m_powerCommands << (QStringList{program} + arguments).join(QLatin1Char(' '));
        return true;
    };
    power.pause = [](qint64) {};
    power.quit = [this] { m_powerCommands << QStringLiteral("quit"); };
    PowerManager::setTestPlatform(power);

    // A screen that reads or writes a register the instrument does not have is a fault of the
    // screen: the test that shows it fails.
    m_instrument.setAnswerObserver([this](const InstrumentRequest &request) {
        // Requests that the register map covers pass without a trace.
        if (m_instrument.maps(request))
            return;
        const QString line = RequestLog::describe(request);
        {
            std::lock_guard<std::mutex> lock(m_unmappedMutex);
            m_unmapped << line;
        }
        // The failure is posted to the application object with a queued call, so it runs on that
        // object's thread from the event loop, not inside the observer.
        QMetaObject::invokeMethod(
            qApp,
            [line] {
                const QByteArray text = "request outside the register map: " + line.toUtf8();
                // Outside a test function there is nothing to fail, so the request only becomes a
                // warning.
                if (QTest::currentTestFunction())
                    QTest::qFail(text.constData(), __FILE__, __LINE__);
                else
                    qWarning("%s", text.constData());
            },
            Qt::QueuedConnection);
    });
}

QStringList MenuDriver::unmappedRequests() const
{
    std::lock_guard<std::mutex> lock(m_unmappedMutex);
    // Returns a copy taken under the same lock the observer writes under.
    return m_unmapped;
}

void MenuDriver::setContext(std::unique_ptr<MenuContext> context)
{
    m_context = std::move(context);
}

MenuDriver::~MenuDriver()
{
    // The observer captures this, so it is cleared before anything else is torn down.
    m_instrument.setAnswerObserver({});
    if (m_context) {
        // The client lets go of the instrument's link before the context holding it is destroyed.
        if (ModbusClient *client = qobject_cast<ModbusClient *>(object("modbusClient")))
            client->setTransport(nullptr);
    }
    m_context.reset();
    PowerManager::clearTestPlatform();
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    // If XDG_CONFIG_HOME was unset, the settings folder goes back to HOME + "/.config".
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_oldConfigHome.isEmpty()
                           ? QString::fromLocal8Bit(m_oldHome) + QStringLiteral("/.config")
                           : QString::fromLocal8Bit(m_oldConfigHome));
}

bool MenuDriver::start(bool ownLink)
{
    // A context handed in through setContext or restart is used as it is; otherwise a default one
    // is made here.
    if (!m_context)
        m_context = std::make_unique<MenuContext>();
    // The view opens at this size; the root follows it.
    m_context->setState(new MainMenuState());
    QQuickWindow *view = window();
    // On each failure the reason goes into m_error and start returns false.
    if (!view || !root()) {
        m_error = QStringLiteral("Starter.qml did not load");
        return false;
    }
    view->resize(m_size);

    auto *client = qobject_cast<ModbusClient *>(object(QStringLiteral("modbusClient")));
    if (!client) {
        m_error = QStringLiteral("'modbusClient' not found");
        return false;
    }
    if (ownLink) {
        // The context set up its own link (USB by default, which finds nothing here): replace it.
        if (ModbusTransport *own = client->transport())
            own->disconnectTransport();
        client->setTransport(m_instrument.link());
    }

    if (!QTest::qWaitForWindowExposed(view)) {
        m_error = QStringLiteral("the view was not exposed");
        return false;
    }
    // Gives the first bindings and requests time to run before the caller looks.
    settle();
    return true;
}

void MenuDriver::detachLink()
{
    if (auto *client = qobject_cast<ModbusClient *>(object(QStringLiteral("modbusClient"))))
        client->setTransport(nullptr);
}

void MenuDriver::restoreLink()
{
    auto *client = qobject_cast<ModbusClient *>(object(QStringLiteral("modbusClient")));
    if (!client)
        return;
    // Any other transport is disconnected, the instrument's link is reconnected if it is down, and
    // then it is attached.
    if (ModbusTransport *own = client->transport(); own && own != m_instrument.link())
        own->disconnectTransport();
    if (!m_instrument.linkConnected())
        m_instrument.connectLink();
    client->setTransport(m_instrument.link());
}

bool MenuDriver::restart(const std::function<std::unique_ptr<MenuContext>()> &makeContext,
                         bool ownLink)
{
    if (m_context) {
        // Same order as the destructor: detach the link first, then drop the context.
        if (ModbusClient *client = qobject_cast<ModbusClient *>(object("modbusClient")))
            client->setTransport(nullptr);
    }
    m_context.reset();
    // The old document's deferred deletions run before the new one loads.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A null makeContext leaves m_context empty, so start builds a default context.
    m_context = makeContext ? makeContext() : nullptr;
    return start(ownLink);
}

QQuickWindow *MenuDriver::window() const
{
    return m_context ? m_context->viewer() : nullptr;
}

QQuickItem *MenuDriver::root() const
{
    QmlApplicationViewer *view = m_context ? m_context->viewer() : nullptr;
    return view ? view->rootObject() : nullptr;
}

QObject *MenuDriver::object(const QString &objectName) const
{
    QQuickItem *top = root();
    if (!top)
        return nullptr;
    // The search order is the root itself, then the root's QObject children, then every item of
    // the visual tree with its QObject children; the first match wins.
    if (top->objectName() == objectName)
        return top;
    if (QObject *found = top->findChild<QObject *>(objectName))
        return found;
    // Items of list views hang below their content item, not as QObject children of the root.
    QList<QQuickItem *> items;
    collectItems(top, items);
    for (QQuickItem *item : std::as_const(items)) {
        if (item->objectName() == objectName)
            return item;
        if (QObject *found = item->findChild<QObject *>(objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *MenuDriver::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(object(objectName));
}

QVariant MenuDriver::evaluate(const QString &script) const
{
    // Runs in the root's QML context with the root as scope, so ids and context properties resolve
    // as they would in the root's own QML. Errors are only printed as warnings.
    QQmlExpression expression(qmlContext(root()), root(), script);
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        qWarning().noquote() << script << expression.error().toString();
    return result;
}

QQuickItem *MenuDriver::itemByText(const QString &text) const
{
    QQuickItem *top = root();
    if (!top)
        return nullptr;
    QList<QQuickItem *> items;
    collectItems(top, items);
    for (QQuickItem *item : std::as_const(items)) {
        // Items without a text property give an invalid QVariant and are skipped; the first shown
        // match in pre-order is returned.
        const QVariant value = item->property("text");
        if (value.isValid() && value.toString() == text && isShown(item))
            return item;
    }
    return nullptr;
}

void MenuDriver::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window(), key, modifiers);
    settle(10);
}

void MenuDriver::click(QQuickItem *item)
{
    if (!item)
        return;
    // The centre in scene coordinates: a 100×40 item at scene (20,10) is clicked at (70,30).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle(10);
}

bool MenuDriver::waitForLayout()
{
    QQuickWindow *view = window();
    // Fails at once when there is no view or it is not exposed, since polishing can only finish on
    // a shown window.
    return view && view->isExposed() && QQuickTest::qWaitForPolish(view);
}

bool MenuDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with a zero timeout. Otherwise events are processed for up to 10 ms and the loop sleeps 5 ms
    // between tries.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
    return true;
}

bool MenuDriver::waitFor(const std::function<bool()> &condition, int timeoutMs, const QString &what,
                         const std::function<QString()> &seen)
{
    if (waitFor(condition, timeoutMs))
        return true;
    // For example: "waited 5000 ms in vain for X; saw Y", where the seen part is added only if a
    // callback was given.
    QString text = QStringLiteral("waited %1 ms in vain for %2").arg(timeoutMs).arg(what);
    if (seen)
        text += QStringLiteral("; saw ") + seen();
    qWarning().noquote() << text;
    return false;
}

void MenuDriver::settle(int ms)
{
    QTest::qWait(ms);
}

QImage MenuDriver::grab() const
{
    QQuickWindow *view = window();
    return view ? view->grabWindow() : QImage();
}

bool evalTrue(const MenuDriver &menu, const QString &script)
{
    // A failed evaluation gives an invalid QVariant, which counts as false.
    return menu.evaluate(script).toBool();
}

bool waitForLog(MenuDriver &menu, const QStringList &patterns, int timeoutMs)
{
    using namespace RequestLog;
    // Passes once the described request log contains the patterns in the given order; on timeout
    // the whole log is printed.
    const bool found = MenuDriver::waitFor(
        [&] { return inOrder(described(menu.requests()), patterns); }, timeoutMs);
    if (!found)
        qWarning().noquote() << "log:" << described(menu.requests()).join(QStringLiteral(", "));
    return found;
}

bool clearWhenQuiet(MenuDriver &menu,
                    const std::function<bool(const QList<InstrumentRequest> &)> &heard,
                    int timeoutMs)
{
    return MenuDriver::waitFor(
        [&] {
            // Each round clears the log and listens for 300 ms. The wait ends only after one full
            // window in which heard finds none of the awaited requests.
            menu.instrument().clearRequests();
            MenuDriver::settle(300);
            return !heard(menu.requests());
        },
        timeoutMs, QStringLiteral("300 ms without the requests awaited"),
        [&] { return RequestLog::described(menu.requests()).join(QStringLiteral(", ")); });
}

bool startMenu(MenuDriver &menu)
{
    // start's error is printed, since the caller only gets false back.
    if (!menu.start()) {
        qWarning().noquote() << menu.error();
        return false;
    }
    // Start-up counts as done once the live block has been read and the site record read is the
    // current site's, within 5 s. Otherwise the three values are reported.
    return MenuDriver::waitFor(
        [&] {
            return evalTrue(menu, QStringLiteral("deviceModbus.mainReadGroup.wasRead && "
                                                 "sitesManager.readSiteIndex === "
                                                 "deviceModbus.siteIndex"));
        },
        5000, QStringLiteral("the live block and the current site's record read"),
        [&] {
            return menu
                .evaluate(QStringLiteral(
                    "'live block read ' + deviceModbus.mainReadGroup.wasRead + ', site read ' + "
                    "sitesManager.readSiteIndex + ', current site ' + deviceModbus.siteIndex"))
                .toString();
        });
}
