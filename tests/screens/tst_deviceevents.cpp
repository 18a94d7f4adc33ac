// The instrument's events and the power hand-shake, in the whole menu against the simulated
// instrument: what a key and a system event do, when the display may go to sleep, and what the
// sleep and shutdown registers get around a sleep and a power-off, on a test platform (no real
// suspend or shutdown) and a link that records its locks.
#include "eventer.h"
#include "lockrecordinglink.h"
#include "menucontext.h"
#include "menudriver.h"
#include "messagecapture.h"
#include "modbusbytes.h"
#include "modbusclient.h"
#include "powermanager.h"
#include "requestlog.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using namespace RequestLog;

// Power-status register of the simulated instrument, set before the menu starts. sleepEnabled
// checks menuProps.hasAdapter against a status of 2 or more, so the default 4 is read as running
// on the adapter and 1 as running on battery.
constexpr quint32 PowerStatusRegister = 300746;

// Every log line the sleep path may print. messages.of keeps only captured lines found in this
// list, in the order they were logged, so a test compares the sleep sequence alone and ignores all
// other logging.
const QStringList sleepLines = {
    QStringLiteral("writing sleep register..."),
    QStringLiteral("can't write '1' to sleep register. Sleeping cancelled."),
    QStringLiteral("locking transport..."),
    QStringLiteral("test link locked"),
    QStringLiteral("transport has been locked"),
    QStringLiteral("fade out backlight brightness"),
    QStringLiteral("going to sleep..."),
    QStringLiteral("waked up"),
    QStringLiteral("fade in backlight brightness"),
    QStringLiteral("unlocking transport..."),
    QStringLiteral("test link unlocked"),
    QStringLiteral("transport has been unlocked"),
    QStringLiteral("can't write '0' to sleep register."),
};

// The same filter for the system-event and shutdown path; systemEvents and shutdownHandshake
// compare only these lines.
const QStringList shutdownLines = {
    QStringLiteral("Shutdown event received"),
    QStringLiteral("going to shut down"),
    QStringLiteral("BatteryLow event received"),
    QStringLiteral("writing shutdown register..."),
    QStringLiteral("can't write '1' to shutdown register, shutting down cancelled"),
    QStringLiteral("shutdown register has been successfully written"),
    QStringLiteral("transports disconnected"),
};

// What the test platform records for a completed power-off, in this order; compared with
// powerCommands(), which stays empty when the power-off stops early.
const QStringList shutdownCommands = {QStringLiteral("quit"), QStringLiteral("shutdown -h now")};

// The menu on the instrument itself (640x480) or on the desktop, with the power manager made in
// the same setting, and a backlight of 255 steps on the instrument.
std::unique_ptr<MenuDriver> startMenu(bool embedded, int powerStatus = 4)
{
    // 640x480 is the instrument's screen; the desktop case gets a different size.
    auto menu = std::make_unique<MenuDriver>(embedded ? QSize(640, 480) : QSize(800, 600));
    // A backlight tree under the driver's home path, with a max_brightness of 255. brightnessRow
    // later expects the saved brightness to be 255 times the fraction.
    const QString backlight =
        menu->homePath() + QStringLiteral("/power/sys/class/backlight/pca9632-bl");
    QDir().mkpath(backlight);
    QDir().mkpath(menu->homePath() + QStringLiteral("/power/sys/power"));
    QFile maximum(backlight + QStringLiteral("/max_brightness"));
    if (maximum.open(QIODevice::WriteOnly))
        maximum.write("255\n");
    // The status is written before start(), so the first read of the live block already sees the
    // adapter or battery state.
    menu->instrument().setRegisters(PowerStatusRegister,
                                    ModbusBytes::fromUInt16(quint16(powerStatus)));
    // Both overrides cover only start(). They go back to -1 before the started result is checked,
    // so they are reset on failure too.
    MenuContext::overrideEmbedded(embedded ? 1 : 0);
    PowerManager::overrideEmbedded(embedded ? 1 : 0);
    const bool started = menu->start();
    MenuContext::overrideEmbedded(-1);
    PowerManager::overrideEmbedded(-1);
    if (!started) {
        qWarning().noquote() << menu->error();
        return nullptr;
    }
    // Waits up to 5 s for the first read of the live block. A menu that never read is returned as
    // null, so the caller's QVERIFY(menu) fails instead of later register checks failing for an
    // unreached instrument.
    const bool read = MenuDriver::waitFor(
        [&] {
            return menu->evaluate(QStringLiteral("deviceModbus.mainReadGroup.wasRead")).toBool();
        },
        5000);
    if (!read)
        qWarning("the live block was not read");
    return read ? std::move(menu) : nullptr;
}

// Found by object name. qobject_cast gives null if it is missing or of another type, and callers
// QVERIFY the result.
PowerManager *powerManagerOf(const MenuDriver &menu)
{
    return qobject_cast<PowerManager *>(menu.object(QStringLiteral("powerManager")));
}

// Unlike the power manager, the eventer is reached by evaluating the menu expression
// deviceEventer, then cast.
Eventer *eventerOf(const MenuDriver &menu)
{
    return qobject_cast<Eventer *>(
        menu.evaluate(QStringLiteral("deviceEventer")).value<QObject *>());
}

// The client's link replaced by one that records its locks; owned by the client.
LockRecordingLink *installLockLink(MenuDriver &menu)
{
    // Returns null when no ModbusClient goes by that name; the tests then fail on
    // QVERIFY(recording).
    auto *client = qobject_cast<ModbusClient *>(menu.object(QStringLiteral("modbusClient")));
    if (!client)
        return nullptr;
    auto *link = new LockRecordingLink(menu.instrument(), client);
    // The new link is connected before the old transport is disconnected and swapped out. The
    // wait's result is ignored here, and the tests check recording->connected() themselves.
    link->connectTransport(false);
    if (ModbusTransport *old = client->transport())
        old->disconnectTransport();
    client->setTransport(link);
    MenuDriver::waitFor([&] { return client->connected(); }, 3000);
    return link;
}

// Keeps the described request lines that write that address, for example "W 400012 0001". The
// trailing space stops 400012 from also matching a longer address that starts with the same
// digits.
QStringList writesOf(const MenuDriver &menu, const QString &address)
{
    QStringList writes;
    for (const QString &line : described(menu.requests())) {
        if (line.startsWith(QStringLiteral("W ") + address + QLatin1Char(' ')))
            writes << line;
    }
    return writes;
}

// The popup a shown text belongs to: the nearest ancestor with that property.
QQuickItem *popupOf(QQuickItem *item, const char *property)
{
    // Starts at the item itself, so the item counts when it carries the property itself. Returns
    // null if no item up to the root has it.
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->property(property).isValid())
            return i;
    }
    return nullptr;
}

// Waits for the question `caption` and answers it by keys.
bool answer(MenuDriver &menu, const QString &caption, bool yes)
{
    // Each wait allows 3 s: first for the caption to show, then for a button of its dialog to take
    // focus, then for the caption to disappear. Any timeout returns false with a warning.
    if (!MenuDriver::waitFor([&] { return menu.itemByText(caption) != nullptr; }, 3000)) {
        qWarning().noquote() << "no question" << caption;
        return false;
    }
    // The dialog is the nearest ancestor of the caption text that exposes a yesButton property.
    QQuickItem *dialog = popupOf(menu.itemByText(caption), "yesButton");
    auto *yesButton = dialog ? dialog->property("yesButton").value<QQuickItem *>() : nullptr;
    auto *noButton = dialog ? dialog->property("noButton").value<QQuickItem *>() : nullptr;
    if (!yesButton ||
        !MenuDriver::waitFor(
            [&] { return yesButton->hasActiveFocus() || noButton->hasActiveFocus(); }, 3000)) {
        qWarning().noquote() << "no focus in" << caption;
        return false;
    }
    // Left is sent for yes and Right for no, then Return. Waiting for focus first makes sure these
    // keys reach the dialog's buttons.
    menu.keyClick(yes ? Qt::Key_Left : Qt::Key_Right);
    menu.keyClick(Qt::Key_Return);
    // Success means the caption no longer shows, not that a given button was taken.
    return MenuDriver::waitFor([&] { return menu.itemByText(caption) == nullptr; }, 3000,
                               QStringLiteral("the question closed: ") + caption);
}

// Shows the frame of the instrument's tree with that objectName.
bool gotoFrame(MenuDriver &menu, const QString &frame)
{
    // Fails at once without a navigationManager. Otherwise it retries for up to 3 s until
    // deviceFrames is an object whose class name starts with DeviceFrames and that holds a child
    // with this objectName.
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *target = nullptr;
    if (!navigation ||
        !MenuDriver::waitFor(
            [&] {
                QObject *frames = navigation->property("deviceFrames").value<QObject *>();
                if (!frames ||
                    !QByteArray(frames->metaObject()->className()).startsWith("DeviceFrames"))
                    return false;
                target = frames->findChild<QObject *>(frame);
                return target != nullptr;
            },
            3000, QStringLiteral("the instrument's frames with ") + frame))
        return false;
    // The found frame goes to the navigation's gotoFrame as a QVariant, with true as the second
    // argument.
    QMetaObject::invokeMethod(navigation, "gotoFrame", Q_ARG(QVariant, QVariant::fromValue(target)),
                              Q_ARG(QVariant, true));
    const bool shown = MenuDriver::waitFor(
        [&] { return navigation->property("currentFrame").value<QObject *>() == target; }, 3000,
        QStringLiteral("the frame ") + frame);
    // Half a second more after currentFrame matches, so the frame's items are in place before the
    // caller looks them up.
    MenuDriver::settle(500);
    return shown;
}

} // namespace

// Each slot starts its own menu through startMenu, so no instrument, menu or power state carries
// over from one test to the next.
class tst_DeviceEvents : public QObject
{
    Q_OBJECT

private slots:
    void keyEventRestartsSleepTimer();
    void systemEvents_data();
    void systemEvents();
    void sleepEnabled_data();
    void sleepEnabled();
    void sleepIntervalFollowsSetting();
    void sleepHandshake_data();
    void sleepHandshake();
    void wakeWrittenOnceTheInstrumentAnswers();
    void shutdownHandshake_data();
    void shutdownHandshake();
    void shutdownRow();
    void brightnessRow();
};

void tst_DeviceEvents::keyEventRestartsSleepTimer()
{
    // The default power status of 4 puts the instrument on the adapter, where sleep is expected to
    // be on.
    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    // The keypad's own key presses would restart the timer through the window as well.
    menu->evaluate(QStringLiteral("deviceKeypad.retranslate = false"));
    PowerManager *power = powerManagerOf(*menu);
    QVERIFY(power && power->sleepEnabled());
    const int interval = power->sleepInterval();
    QTest::qWait(400);
    // After 400 ms the countdown must have gone down by at least 300 ms, which shows it is running
    // before the key arrives.
    QVERIFY(power->remainingSleepTime() <= interval - 300);
    emit eventerOf(*menu)->keypadEvent(0x05);
    // Within 100 ms of the full interval means the keypad event restarted the countdown.
    QVERIFY(power->remainingSleepTime() > interval - 100);
}

void tst_DeviceEvents::systemEvents_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<int>("code");
    // The answer to the battery question; -1: no question comes.
    QTest::addColumn<int>("yes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("shutsDown");

    const QString shutdownEvent = QStringLiteral("Shutdown event received");
    const QString batteryLow = QStringLiteral("BatteryLow event received");
    const QStringList shutdown = {QStringLiteral("writing shutdown register..."),
                                  QStringLiteral("shutdown register has been successfully written"),
                                  QStringLiteral("transports disconnected")};

    // Code 2 logs a shutdown event and code 3 a low battery; code 7 logs nothing. On the desktop
    // only the event line follows, and nothing is shut down or asked.
    QTest::newRow("instrument, shutdown key")
        << true << 2 << -1
        << (QStringList{shutdownEvent, QStringLiteral("going to shut down")} + shutdown) << true;
    // On a low battery a question comes first: yes goes on to the shutdown register, no stops
    // after the event line.
    QTest::newRow("instrument, battery low, yes")
        << true << 3 << 1 << (QStringList{batteryLow} + shutdown) << true;
    QTest::newRow("instrument, battery low, no")
        << true << 3 << 0 << QStringList{batteryLow} << false;
    QTest::newRow("instrument, other code") << true << 7 << -1 << QStringList() << false;
    QTest::newRow("desktop, shutdown key")
        << false << 2 << -1 << QStringList{shutdownEvent} << false;
    QTest::newRow("desktop, battery low") << false << 3 << -1 << QStringList{batteryLow} << false;
}

void tst_DeviceEvents::systemEvents()
{
    QFETCH(bool, embedded);
    QFETCH(int, code);
    QFETCH(int, yes);
    QFETCH(QStringList, lines);
    QFETCH(bool, shutsDown);

    std::unique_ptr<MenuDriver> menu = startMenu(embedded);
    QVERIFY(menu);
    // Capture begins before the event is emitted, so its first log line is kept.
    MessageCapture messages;
    emit eventerOf(*menu)->systemEvent(code);
    const QString question = QStringLiteral("Battery is low, shutdown the device?");
    // A yes of 1 answers yes and 0 answers no; rows with -1 expect no question and send no keys.
    if (yes >= 0)
        QVERIFY(answer(*menu, question, yes == 1));
    MenuDriver::settle(100);
    // After the settle the question must be gone. For rows without an answer, this also checks
    // that no question stayed open.
    QVERIFY(!menu->itemByText(question));
    QCOMPARE(messages.of(shutdownLines), lines);
    QCOMPARE(menu->powerCommands(), shutsDown ? shutdownCommands : QStringList());
    // A shutdown writes 1 to 400012 exactly once; in every other row nothing is written there.
    QCOMPARE(writesOf(*menu, QStringLiteral("400012")),
             shutsDown ? QStringList{QStringLiteral("W 400012 0001")} : QStringList());
}

void tst_DeviceEvents::sleepEnabled_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<int>("powerStatus");
    QTest::addColumn<int>("batteryIndex");
    QTest::addColumn<int>("adapterIndex");
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");

    // On the adapter the adapter index counts and the battery index is ignored. Index 1 gives
    // 60000 ms, 2 gives 180000, and 0 turns sleep off with a 30000 interval.
    QTest::newRow("instrument on adapter, 1 min") << true << 4 << 0 << 1 << false << true << 60000;
    QTest::newRow("instrument on adapter, never") << true << 4 << 1 << 0 << false << false << 30000;
    QTest::newRow("instrument on battery, 3 min") << true << 1 << 2 << 0 << false << true << 180000;
    // On battery (status 1) the battery index decides, here 0, so sleep is off; the adapter index
    // 3 has no effect.
    QTest::newRow("instrument on battery, never") << true << 1 << 0 << 3 << false << false << 30000;
    // An active configuration exchange turns sleep off, but the interval still follows the adapter
    // index: 1 gives 60000. On the desktop sleep is always off.
    QTest::newRow("instrument, configuration exchange")
        << true << 4 << 1 << 1 << true << false << 60000;
    QTest::newRow("desktop") << false << 4 << 1 << 1 << false << false << 60000;
}

void tst_DeviceEvents::sleepEnabled()
{
    QFETCH(bool, embedded);
    QFETCH(int, powerStatus);
    QFETCH(int, batteryIndex);
    QFETCH(int, adapterIndex);
    QFETCH(bool, exporting);
    QFETCH(bool, enabled);
    QFETCH(int, interval);

    std::unique_ptr<MenuDriver> menu = startMenu(embedded, powerStatus);
    QVERIFY(menu);
    // The test waits until hasAdapter matches the status before changing the indexes, so the power
    // manager chooses between them with the right power source.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            return menu->evaluate(QStringLiteral("menuProps.hasAdapter")).toBool() ==
                   (powerStatus >= 2);
        },
        3000));
    menu->evaluate(QStringLiteral("menuSettings.batterySleepIntervalIndex = %1").arg(batteryIndex));
    menu->evaluate(QStringLiteral("menuSettings.adapterSleepIntervalIndex = %1").arg(adapterIndex));
    menu->evaluate(QStringLiteral("exportManager.active = %1").arg(exporting ? "true" : "false"));
    PowerManager *power = powerManagerOf(*menu);
    QVERIFY(power);
    QCOMPARE(power->sleepEnabled(), enabled);
    QCOMPARE(power->sleepInterval(), interval);
    // Reset only when every comparison above passed, since a failing QCOMPARE returns from the
    // function.
    menu->evaluate(QStringLiteral("exportManager.active = false"));
}

// A changed display-off choice restarts the inactivity timer with the new interval.
void tst_DeviceEvents::sleepIntervalFollowsSetting()
{
    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    menu->evaluate(QStringLiteral("menuSettings.adapterSleepIntervalIndex = 1"));
    PowerManager *power = powerManagerOf(*menu);
    QVERIFY(power && power->sleepEnabled());
    // Adapter index 1 gives one minute.
    QCOMPARE(power->sleepInterval(), 60000);
    QVERIFY(power->remainingSleepTime() <= 60000);
    menu->evaluate(QStringLiteral("menuSettings.adapterSleepIntervalIndex = 4"));
    // Index 4 gives 30 minutes.
    QCOMPARE(power->sleepInterval(), 1800000);
    // A remaining time within 1 s of the new 1800000 ms shows the countdown started again at the
    // change.
    QVERIFY(power->remainingSleepTime() > 1800000 - 1000);
}

void tst_DeviceEvents::sleepHandshake_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("lockCalls");

    const QStringList locked = {QStringLiteral("locking transport..."),
                                QStringLiteral("test link locked"),
                                QStringLiteral("transport has been locked"),
                                QStringLiteral("fade out backlight brightness"),
                                QStringLiteral("going to sleep..."),
                                QStringLiteral("waked up"),
                                QStringLiteral("fade in backlight brightness"),
                                QStringLiteral("unlocking transport..."),
                                QStringLiteral("test link unlocked"),
                                QStringLiteral("transport has been unlocked")};
    // One lock and one unlock of the recording link, in that order, around the sleep.
    const QStringList both = {QStringLiteral("lock"), QStringLiteral("unlock")};

    // 1 before the lock and 0 after the unlock: the locked link is closed, so a write on the
    // wrong side of it would fail.
    QTest::newRow("connected")
        << "connected" << (QStringList{QStringLiteral("writing sleep register...")} + locked)
        << QStringList{QStringLiteral("W 400013 0001"), QStringLiteral("W 400013 0000")} << both;
    // The instrument raises an exception on 400013, so writing 1 fails and the sleep stops before
    // any lock. There is no lock call and no change of the sleeping state.
    QTest::newRow("sleep register refused")
        << "refuses"
        << QStringList{QStringLiteral("writing sleep register..."),
                       QStringLiteral("can't write '1' to sleep register. Sleeping cancelled.")}
        << QStringList{QStringLiteral("W 400013 0001")} << QStringList();
    // With the link down, no write reaches the request log. The lock, fade and wake still run, and
    // only writing the 0 is reported as failed.
    QTest::newRow("not connected: no 1, the sleep goes on, 0 fails")
        << "down" << (locked + QStringList{QStringLiteral("can't write '0' to sleep register.")})
        << QStringList() << both;
}

void tst_DeviceEvents::sleepHandshake()
{
    QFETCH(QString, link);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, lockCalls);

    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    // The recording link replaces the client's transport, so the lock and unlock calls made by
    // sleep() land in its calls().
    LockRecordingLink *recording = installLockLink(*menu);
    QVERIFY(recording && recording->connected());
    if (link == QLatin1String("refuses"))
        menu->instrument().setException(400013, DorrikBus::IllegalDataAddress);
    if (link == QLatin1String("down")) {
        recording->disconnectTransport();
        // Waits until the menu side also sees the link as down, so sleep() starts from a
        // disconnected client.
        QVERIFY(MenuDriver::waitFor(
            [&] { return !menu->evaluate(QStringLiteral("deviceModbus.connected")).toBool(); },
            3000));
    }
    PowerManager *power = powerManagerOf(*menu);
    QSignalSpy sleeping(power, &PowerManager::sleepingChanged);
    MessageCapture messages;
    // The log, the writes and the lock calls are compared right after this call returns, so the
    // whole sequence, wake included, has run by then on the test platform.
    power->sleep();
    QCOMPARE(messages.of(sleepLines), lines);
    QCOMPARE(writesOf(*menu, QStringLiteral("400013")), writes);
    QCOMPARE(recording->calls(), lockCalls);
    // A cancelled sleep never began.
    QCOMPARE(sleeping.count(), lockCalls.isEmpty() ? 0 : 2);
    // The sleep leaves the link connected as it found it; only the down row ends disconnected.
    QCOMPARE(recording->connected(), link != QLatin1String("down"));
}

// The wake after a sleep goes unanswered: the instrument would count itself asleep for good, so
// the wake is written again once it answers, and then no more.
void tst_DeviceEvents::wakeWrittenOnceTheInstrumentAnswers()
{
    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    LockRecordingLink *recording = installLockLink(*menu);
    QVERIFY(recording && recording->connected());
    TavrinInstrument &instrument = menu->instrument();
    // From the unlock on, the instrument drops its answers, so the wake write of 0 after the sleep
    // gets no reply.
    recording->setAfterUnlock([&] { instrument.setDropAnswers(-1); });
    MessageCapture messages;
    powerManagerOf(*menu)->sleep();
    QVERIFY(messages.of(sleepLines).contains(QStringLiteral("can't write '0' to sleep register.")));
    QCOMPARE(writesOf(*menu, QStringLiteral("400013")),
             (QStringList{QStringLiteral("W 400013 0001"), QStringLiteral("W 400013 0000")}));
    // The register still holds 1, so the unanswered 0 never took effect.
    QCOMPARE(instrument.registers(400013, 1).toUInt16(0), quint16(1));
    // Silent a while longer: nothing taken, nothing sent in vain.
    MenuDriver::settle(1000);
    QCOMPARE(instrument.registers(400013, 1).toUInt16(0), quint16(1));
    QCOMPARE(writesOf(*menu, QStringLiteral("400013")).size(), 2);

    // Once answers resume, the register must get back to 0 within 5 s. That can only happen
    // through the wake being written again.
    instrument.setDropAnswers(0);
    QVERIFY(MenuDriver::waitFor([&] { return instrument.registers(400013, 1).toUInt16(0) == 0; },
                                5000));
    // Counted after the successful wake; 1.5 s later the count must be unchanged, and wakePending
    // must be false.
    const int wakes = int(writesOf(*menu, QStringLiteral("400013")).size());
    MenuDriver::settle(1500);
    QCOMPARE(writesOf(*menu, QStringLiteral("400013")).size(), wakes);
    QVERIFY(!menu->evaluate(QStringLiteral("powerManager.wakePending")).toBool());
}

void tst_DeviceEvents::shutdownHandshake_data()
{
    QTest::addColumn<QString>("instrument");
    // The instrument takes the shutdown write. With refuses it raises an exception on 400012, and
    // with silent it drops every answer.
    QTest::newRow("written") << "answers";
    QTest::newRow("refused: no disconnection, no command, the operator told") << "refuses";
    QTest::newRow("unanswered: no disconnection, no command, the operator told") << "silent";
}

void tst_DeviceEvents::shutdownHandshake()
{
    QFETCH(QString, instrument);
    // Refusing and not answering share the same expected outcome.
    const bool refused = instrument != QLatin1String("answers");

    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    LockRecordingLink *recording = installLockLink(*menu);
    QVERIFY(recording);
    if (instrument == QLatin1String("refuses"))
        menu->instrument().setException(400012, DorrikBus::IllegalDataAddress);
    else if (instrument == QLatin1String("silent"))
        menu->instrument().setDropAnswers(-1);
    MessageCapture messages;
    powerManagerOf(*menu)->shutdown();
    const QString shuttingDown = QStringLiteral("Shutting down...");
    const QString notTaken =
        QStringLiteral("The device did not take the shutdown command. It stays on.");
    // In both failing rows the log shows the cancel and a notice is shown, without the "Shutting
    // down..." text. The link stays connected and no power commands run.
    if (refused) {
        QCOMPARE(
            messages.of(shutdownLines),
            (QStringList{
                QStringLiteral("writing shutdown register..."),
                QStringLiteral("can't write '1' to shutdown register, shutting down cancelled")}));
        QVERIFY(MenuDriver::waitFor([&] { return menu->itemByText(notTaken) != nullptr; }, 3000));
        QVERIFY(!menu->itemByText(shuttingDown));
        QVERIFY(recording->connected());
        QCOMPARE(menu->powerCommands(), QStringList());
        // Answers are turned back on at the end of the failing rows.
        menu->instrument().setDropAnswers(0);
    } else {
        QCOMPARE(messages.of(shutdownLines),
                 (QStringList{QStringLiteral("writing shutdown register..."),
                              QStringLiteral("shutdown register has been successfully written"),
                              QStringLiteral("transports disconnected")}));
        // A shutdown that went through writes 1 to 400012 once, then disconnects the link and runs
        // both power commands.
        QCOMPARE(writesOf(*menu, QStringLiteral("400012")),
                 QStringList{QStringLiteral("W 400012 0001")});
        QVERIFY(
            MenuDriver::waitFor([&] { return menu->itemByText(shuttingDown) != nullptr; }, 3000));
        QVERIFY(!recording->connected());
        QCOMPARE(menu->powerCommands(), shutdownCommands);
        QVERIFY(!menu->itemByText(notTaken));
    }
}

// The system settings' row on the instrument asks, then shuts down.
void tst_DeviceEvents::shutdownRow()
{
    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    // systemSettingsFrame is looked up among the instrument's frames by objectName.
    QVERIFY(gotoFrame(*menu, QStringLiteral("systemSettingsFrame")));
    QQuickItem *row = nullptr;
    QVERIFY(MenuDriver::waitFor(
        [&] { return (row = menu->itemByText(QStringLiteral("Shut down the device"))) != nullptr; },
        3000));
    // The row lies below the frame's fold: clicked as Return on it clicks it.
    QQuickItem *menuRow = popupOf(row, "togglable");
    QVERIFY(menuRow);
    // Emitting clicked on the row stands in for choosing it with keys.
    QMetaObject::invokeMethod(menuRow, "clicked");
    QVERIFY(answer(*menu, QStringLiteral("Do you want to shut down the device?"), true));
    // Answering yes must lead to the full shutdown: both power commands and one write of 1 to
    // 400012.
    QVERIFY(MenuDriver::waitFor([&] { return menu->powerCommands() == shutdownCommands; }, 3000));
    QCOMPARE(writesOf(*menu, QStringLiteral("400012")),
             QStringList{QStringLiteral("W 400012 0001")});
}

// The brightness row spans the panel's range and stores what the user set.
void tst_DeviceEvents::brightnessRow()
{
    std::unique_ptr<MenuDriver> menu = startMenu(true);
    QVERIFY(menu);
    PowerManager *power = powerManagerOf(*menu);
    // Needs the backlight tree that startMenu makes for the instrument.
    QVERIFY(power && power->backlightPresent());
    QVERIFY(gotoFrame(*menu, QStringLiteral("powerSavingOptionsFrame")));
    QQuickItem *row = menu->item(QStringLiteral("brightnessRow"));
    QVERIFY(row);
    QVERIFY(MenuDriver::waitFor([&] { return row->isVisible(); }, 3000));
    MenuDriver::settle(400);
    // The row's slider range must match the power manager's minimum and maximum brightness.
    QCOMPARE(row->property("minValue").toReal(), power->minBacklightBrightness());
    QCOMPARE(row->property("maxValue").toReal(), power->maxBacklightBrightness());

    auto *bar = row->property("bar").value<QQuickItem *>();
    QVERIFY(bar);
    const QString saved = menu->homePath() + QStringLiteral("/power/Settings/pca9632/brightness");
    const auto pressAt = [&](qreal fraction) {
        // The click goes at the given fraction of the bar's width, halfway down, mapped to scene
        // coordinates and sent to the window.
        const QPointF point = bar->mapToScene(QPointF(bar->width() * fraction, bar->height() / 2));
        QTest::mouseClick(menu->window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        // Two clicks in a row would make a double click.
        MenuDriver::settle(600);
    };
    const auto savedValue = [&] {
        QFile file(saved);
        // A missing file reads as an empty string, and its toInt() of 0 would then fail the
        // comparisons below.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    // Near the right end the brightness must reach the maximum, to within 0.01.
    pressAt(0.999);
    QVERIFY(qAbs(power->backlightBrightness() - power->maxBacklightBrightness()) < 0.01);
    // The saved value is 255 times the brightness fraction, truncated; a brightness of 0.5, for
    // example, would be stored as 127.
    QCOMPARE(savedValue().toInt(), int(255 * power->backlightBrightness()));
    // Near the left end the brightness must not go below the minimum and must stay within 0.05
    // above it.
    pressAt(0.02);
    QVERIFY(power->backlightBrightness() >= power->minBacklightBrightness());
    QVERIFY(power->backlightBrightness() < power->minBacklightBrightness() + 0.05);
    QCOMPARE(savedValue().toInt(), int(255 * power->backlightBrightness()));
}

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_DeviceEvents)
#include "tst_deviceevents.moc"
