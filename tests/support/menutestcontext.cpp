/*
 * Implements the test context's answers to what reaches outside the program. Both constructors run
 * setUp, which puts a fake USB bus behind the device list. Dialogs, the question, URL opening and
 * program starts are appended to m_calls and answered from the public fields. Screenshots and
 * restart requests are counted, with countsChanged, before being passed to the base class. Each
 * transport the connection set-up builds is kept in m_transports; a USB link built without a test
 * factory gets its own bus, which holds every serial number added so far.
 */
#include "menutestcontext.h"

#include "cancelmessageevent.h"
#include "instrumentusbbackend.h"
#include "modbusclient.h"
#include "modbuslibusbclient.h"
#include "modbusserialclient.h"
#include "powermanager.h"

MenuTestContext::MenuTestContext(QObject *parent) : MenuContext(parent)
{
    setUp();
}

MenuTestContext::MenuTestContext(const QString &programDir, const QStringList &arguments,
                                 QObject *parent)
    : MenuContext(programDir, arguments, parent)
{
    setUp();
}

void MenuTestContext::setUp()
{
    // Starts from the build's flag, so embedded() agrees with the program until setEmbedded is
    // called.
    m_embedded = MenuContext::embedded();
    auto backend = std::make_unique<FakeUsbBackend>();
    // The raw pointer is taken before the move, because the move leaves backend empty once
    // setUsbBackend has it.
    m_usbDevices = backend.get();
    setUsbBackend(std::move(backend));
}

void MenuTestContext::addUsbInstrument(const QByteArray &serialNumber)
{
    m_usbDevices->addInstrument(serialNumber);
    // Remembered so that USB links built later add the same device to their own bus.
    m_usbSerialNumbers << serialNumber;
    fillUsbDevices();
}

void MenuTestContext::setEmbedded(bool on)
{
    // The override is applied on every call, even an unchanged one, so power managers made
    // afterwards follow it; the signal fires only on a real change.
    PowerManager::overrideEmbedded(on ? 1 : 0);
    if (m_embedded != on) {
        m_embedded = on;
        emit embeddedChanged();
    }
}

void MenuTestContext::reset()
{
    setEmbedded(false);
    setVerbose(false);
    setUseNumScreenKeypad(false);
    setUseTextScreenKeypad(false);
    setDiscardDragDistance(false);
    saveFileAnswer.clear();
    openFileAnswer.clear();
    clearCalls();
    // All three counts are zeroed before a single countsChanged is sent.
    m_clipboardShots = m_fileShots = m_restartRequests = 0;
    emit countsChanged();
}

void MenuTestContext::resetConnection()
{
    setConnectionType(RS485);
    setDeviceAddress(1);
    setByteTimeout(60);
    setRtsDelay(2);
    setReadTimeout(500);
    setControlRts(true);
    setDeviceSerialPort(QString(), false);
    setDeviceBaudRateIndex(4, false);
    setSerialPorts({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
    setUsbDevice(QString());
    setUsbDevices({QStringLiteral("TV0001"), QStringLiteral("TV0002")});
}

bool MenuTestContext::announceRestart()
{
    CancelMessageEvent event;
    emit beforeRestartMenu(&event);
    // Handlers connected to beforeRestartMenu may set cancel on this stack event; the result is
    // true only when none did.
    return !event.cancel();
}

bool MenuTestContext::beginRestartMenu()
{
    ++m_restartRequests;
    emit countsChanged();
    // The request is always counted; with restartRuns false it reports success without restarting.
    return restartRuns ? MenuContext::beginRestartMenu() : true;
}

void MenuTestContext::screenshotToClipboard()
{
    ++m_clipboardShots;
    emit countsChanged();
    // Without a viewer the shot is only counted.
    if (viewer())
        MenuContext::screenshotToClipboard();
}

void MenuTestContext::screenshotToFile(const QString &file, const QString &format)
{
    ++m_fileShots;
    emit countsChanged();
    if (viewer())
        MenuContext::screenshotToFile(file, format);
}

bool MenuTestContext::openDesktopUrl(const QUrl &url, const std::function<void()> &notOpened)
{
    // The launcher path is not recorded in calls().
    if (runLauncher)
        return MenuContext::openDesktopUrl(url, notOpened);
    // toLocalFile gives an empty path for a non-file URL.
    m_calls << QStringLiteral("openUrl: ") + url.toLocalFile();
    return openUrlAnswer;
}

QString MenuTestContext::showSaveFileDialog(const QString &caption, const QString &dir,
                                            const QString &filter)
{
    m_calls << QStringLiteral("save dialog: %1 | %2 | %3").arg(caption, dir, filter);
    return saveFileAnswer;
}

QString MenuTestContext::showOpenFileDialog(const QString &caption, const QString &dir,
                                            const QString &filter)
{
    m_calls << QStringLiteral("open dialog: %1 | %2 | %3").arg(caption, dir, filter);
    return openFileAnswer;
}

bool MenuTestContext::askYesNo(const QString &title, const QString &text)
{
    m_calls << QStringLiteral("question: %1 | %2").arg(title, text);
    return yesNoAnswer;
}

bool MenuTestContext::startDetached(const QString &program, const QStringList &arguments,
                                    const QString &)
{
    // For example, program "prog" with arguments {"-a", "b"} logs "start: prog -a b"; the working
    // directory is ignored.
    m_calls << (QStringList{QStringLiteral("start:"), program} + arguments).join(QLatin1Char(' '));
    return startAnswer;
}

bool MenuTestContext::canReplaceProcess(const QString &program)
{
    m_calls << QStringLiteral("replace: ") + program;
    // This shares startAnswer with startDetached.
    return startAnswer;
}

ModbusSerialClient *MenuTestContext::createSerialTransport(ModbusClient *client)
{
    ModbusSerialClient *transport =
        serialFactory ? serialFactory(client) : MenuContext::createSerialTransport(client);
    // Held by QPointer, so a transport deleted later shows as null in transports().
    m_transports << transport;
    return transport;
}

ModbusLibusbClient *MenuTestContext::createUsbTransport(ModbusClient *client)
{
    ModbusLibusbClient *transport = nullptr;
    if (usbFactory) {
        transport = usbFactory(client);
    } else {
        std::unique_ptr<FakeUsbBackend> bus;
        if (m_usbInstrument)
            bus = std::make_unique<InstrumentUsbBackend>(*m_usbInstrument);
        else
            bus = std::make_unique<FakeUsbBackend>();
        // The links' bus holds the devices of the list (so nothing is found without them).
        for (const QByteArray &serialNumber : std::as_const(m_usbSerialNumbers))
            bus->addInstrument(serialNumber);
        // The bus is converted to UsbBackend and its ownership moves into the new client.
        transport = new ModbusLibusbClient(std::unique_ptr<UsbBackend>(std::move(bus)), client);
    }
    m_transports << transport;
    return transport;
}
