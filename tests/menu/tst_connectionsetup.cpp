/*
 * Drives a MenuContext against two pseudo-terminals, a scripted USB bus and a QML document holding
 * a client, and checks which Modbus transport the client ends up with after each setting change.
 * TestContext records every transport it builds in `created`, so tests count rebuilds by that
 * list's size, and ListedPorts fixes the serial-port list each test sees. A test writes the store
 * and the USB instruments first, then calls start(), which builds the context and sets the main
 * menu state; cleanup() destroys the context before it detaches the enumerator and clears the
 * store. Links that open, retry or are deleted later need the event loop, hence qWait and the
 * QTRY_* checks.
 */
#include "fakeusbbackend.h"
#include "mainmenustate.h"
#include "menucontext.h"
#include "menutesthome.h"
#include "modbusclient.h"
#include "modbuslibusbclient.h"
#include "modbusserialclient.h"
#include "ptypair.h"
#include "qmlapplicationviewer.h"
#include "serialportenumerator.h"
#include "serialportsmodel.h"
#include "simulatedinstrument.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Resolves a QML file name against the test QML folder given at build time, as a local-file URL.
QUrl document(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(DORRIK_MENU_TEST_QML "/") + QLatin1String(name));
}

// Enumerator whose ports are exactly the entries of `names`, in order, each name also serving as
// the system location; an empty list yields no ports.
class ListedPorts : public SerialPortEnumerator
{
public:
    QStringList names;
    QList<Port> ports() const override
    {
        QList<Port> list;
        for (const QString &name : names) {
            Port port;
            port.name = name;
            port.systemLocation = name;
            port.isNull = false;
            list << port;
        }
        return list;
    }
};

// The context with the transports it builds recorded; its USB links run on a scripted bus that
// holds the instrument `usbInstrument` (none when empty).
class TestContext : public MenuContext
{
public:
    using MenuContext::MenuContext;

    // Only ever appended to, so its size is the number of transports built; QPointer entries read
    // as null once a replaced transport has been deleted.
    QList<QPointer<ModbusTransport>> created;
    QByteArray usbInstrument;
    // Further serial numbers put on the scripted bus after `usbInstrument`.
    QByteArrayList moreUsbInstruments;

protected:
    ModbusSerialClient *createSerialTransport(ModbusClient *client) override
    {
        ModbusSerialClient *transport = MenuContext::createSerialTransport(client);
        created << transport;
        return transport;
    }
    // Swaps the real USB backend for a FakeUsbBackend holding the configured instruments; the
    // backend is moved into the transport, which owns it from then on.
    ModbusLibusbClient *createUsbTransport(ModbusClient *client) override
    {
        auto backend = std::make_unique<FakeUsbBackend>();
        // An empty `usbInstrument` adds nothing, so the bus is empty unless moreUsbInstruments
        // fills it.
        if (!usbInstrument.isEmpty())
            backend->addInstrument(usbInstrument);
        for (const QByteArray &serialNumber : moreUsbInstruments)
            backend->addInstrument(serialNumber);
        auto *transport = new ModbusLibusbClient(std::move(backend), client);
        created << transport;
        return transport;
    }
};

} // namespace

// How the context builds, installs, reflects and replaces the UI client's transport.
class tst_ConnectionSetup : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before the application object exists, so the import path and the test
    // home are set before anything reads them.
    static void initMain()
    {
        qputenv("QML_IMPORT_PATH", DORRIK_QML_IMPORT_DIR);
        useMenuTestHome();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void usbToRs485WithoutPorts();
    void storedPort_data();
    void storedPort();
    void baudRateIndexBounded_data();
    void baudRateIndexBounded();
    void unchangedTypeAndNewPort();
    void deviceAddressFollows();
    void usbSerialNumberOfTheOpenedDevice();
    void readTimeout_data();
    void readTimeout();
    void replacedTransportsDeletedAfterTheDelay();
    void spiKeepsTheTransport();
    void withoutClient();
    void liveValueOverSerial();
    void badValues_data();
    void badValues();
    void switchingAgainstASilentPortStaysResponsive();
    void staleLinkChangesNoSetting();
    void chosenUsbDeviceOpened();
    void samePortAgainReconnects();

private:
    // Writes `stored` and syncs it before the context is constructed, so construction reads these
    // values; `arguments` follow the program name on the command line and `doc` names the document
    // the main menu loads.
    void start(const QMap<QString, QVariant> &stored, const QStringList &arguments = {},
               const char *doc = "ClientDocument.qml")
    {
        QSettings store;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            store.setValue(it.key(), it.value());
        store.sync();
        m_context = std::make_unique<TestContext>(menuTestHome()->filePath(QStringLiteral("bin")),
                                                  QStringList{"tavrin"} + arguments);
        // Copied before setState loads the document, so a USB transport built from then on gets
        // these instruments.
        m_context->usbInstrument = m_usbInstrument;
        m_context->moreUsbInstruments = m_moreUsbInstruments;
        m_context->setState(new MainMenuState(document(doc)));
    }
    // Looked up through the context on every call, so it reflects the transport installed at that
    // moment.
    ModbusClient *client() const { return m_context->findClient(); }
    // The stored text of a key as the context left it; a key that is absent reads as a null
    // QString.
    static QString stored(const char *key) { return QSettings().value(key).toString(); }

    // Shared by every test; init() resets its names, and SerialPortsModel reads ports through it
    // until cleanup().
    ListedPorts m_ports;
    PtyPair m_ptyA;
    PtyPair m_ptyB;
    QByteArray m_usbInstrument;
    QByteArrayList m_moreUsbInstruments;
    // Reset in cleanup() before the enumerator is detached and the store cleared.
    std::unique_ptr<TestContext> m_context;
};

void tst_ConnectionSetup::initTestCase()
{
    // Keeps the application running when a window the documents open is closed.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Tests that open real ports need both pseudo-terminals, so the whole run stops if either
    // failed.
    QVERIFY2(m_ptyA.isValid() && m_ptyB.isValid(), qPrintable(m_ptyA.errorString()));
}

void tst_ConnectionSetup::init()
{
    // Each test begins with no listed ports and no USB instruments; tests fill these before
    // start().
    m_ports.names.clear();
    m_usbInstrument.clear();
    m_moreUsbInstruments.clear();
    SerialPortsModel::setEnumerator(&m_ports);
}

void tst_ConnectionSetup::cleanup()
{
    m_context.reset();
    // Detached only after the context is gone, so nothing built by the context still enumerates
    // through m_ports.
    SerialPortsModel::setEnumerator(nullptr);
    QSettings().clear();
}

// With no stored type the context starts on USB; switching to RS485 builds a serial link to the
// stored port, which neither exists nor is listed, and the link keeps that port instead of
// substituting another.
void tst_ConnectionSetup::usbToRs485WithoutPorts()
{
    QTemporaryDir folder;
    // The path stays absent until the test links it to pseudo-terminal A.
    const QString later = folder.filePath("ttyGONE7");
    start({{"deviceSerialPort", later}});
    // One build at start: the USB transport, the default type.
    QCOMPARE(m_context->created.size(), 1);
    QVERIFY(qobject_cast<ModbusLibusbClient *>(client()->transport()));

    m_context->setConnectionType(MenuContext::RS485);
    QCOMPARE(m_context->created.size(), 2);
    auto *serial = qobject_cast<ModbusSerialClient *>(client()->transport());
    QVERIFY(serial);
    QCOMPARE(serial->port(), later);
    QCOMPARE(m_context->deviceSerialPort(), later);
    // RS485 is stored as 0; the first run stored USB as 2.
    QCOMPARE(stored("connectionType"), QStringLiteral("0"));
    QVERIFY(!serial->connected());
    // The link keeps trying to open on its own, reporting the failure once, and opens the port
    // as soon as it is there.
    const quint64 errors = serial->errorCount();
    // 700 ms of retrying must not raise the count taken before it: the failed open is reported
    // once.
    QTest::qWait(700);
    QCOMPARE(serial->errorCount(), errors);
    // The symbolic link turns the stored path into a working port.
    QVERIFY(QFile::link(m_ptyA.portName(), later));
    QTRY_VERIFY_WITH_TIMEOUT(serial->connected(), 5000);
    // The waiting link opened the port itself; no third transport was built.
    QCOMPARE(m_context->created.size(), 2);
}

void tst_ConnectionSetup::storedPort_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    // The list shows the first pseudo-terminal and a port that is not there.
    QTest::newRow("unlisted port that exists is kept") << m_ptyB.portName() << m_ptyB.portName();
    // A stored port that is missing gives way to the first listed name, pseudo-terminal A; an
    // unlisted port that exists is kept as stored.
    QTest::newRow("absent port gives way to the first listed")
        << QStringLiteral("/dev/ttyGONE9") << m_ptyA.portName();
}

// The list is pty A and ttyLISTED1, which does not exist; only the first entry is used as the
// replacement port.
void tst_ConnectionSetup::storedPort()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    m_ports.names = QStringList{m_ptyA.portName(), QStringLiteral("ttyLISTED1")};
    start({{"connectionType", 0}, {"deviceSerialPort", stored}});

    auto *serial = qobject_cast<ModbusSerialClient *>(client()->transport());
    QVERIFY(serial);
    QCOMPARE(serial->port(), opened);
    QTRY_VERIFY_WITH_TIMEOUT(serial->connected(), 5000);
    QCOMPARE(m_context->deviceSerialPort(), opened);
    // The substituted port is written back to the store, not only held.
    QCOMPARE(this->stored("deviceSerialPort"), opened);
    // serialPorts() gives the enumerator's names as they are, the absent one included.
    QCOMPARE(m_context->serialPorts(), m_ports.names);
}

// Columns: stored index, the index held after bounding, and the rate the link is given.
void tst_ConnectionSetup::baudRateIndexBounded_data()
{
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("baudRate");
    // 9 lies past the eight rates and becomes 7, the last one (115200); -1 becomes 0 (1200).
    QTest::newRow("beyond the list") << 9 << 7 << 115200;
    QTest::newRow("below 0") << -1 << 0 << 1200;
    QTest::newRow("in the list") << 3 << 3 << 9600;
}

// A stored index outside the list is moved to the nearer end and written back; the serial link
// also gets the default read timeout 500, RTS delay 2, RTS control on and byte timeout 60.
void tst_ConnectionSetup::baudRateIndexBounded()
{
    QFETCH(int, storedIndex);
    QFETCH(int, index);
    QFETCH(int, baudRate);
    start({{"connectionType", 0},
           {"deviceSerialPort", m_ptyA.portName()},
           {"deviceBaudRateIndex", storedIndex}});
    auto *serial = qobject_cast<ModbusSerialClient *>(client()->transport());
    QVERIFY(serial);
    QCOMPARE(m_context->deviceBaudRateIndex(), index);
    // The bounded index replaces the stored one.
    QCOMPARE(stored("deviceBaudRateIndex"), QString::number(index));
    QCOMPARE(serial->baudRate(), baudRate);
    QCOMPARE(serial->readTimeout(), 500);
    QCOMPARE(serial->rtsDelay(), 2);
    QCOMPARE(serial->controlRts(), true);
    QCOMPARE(serial->byteTimeout(), 60);
}

// Setting the type already in use builds nothing, but a new port always builds a new link, even
// while USB is in use.
void tst_ConnectionSetup::unchangedTypeAndNewPort()
{
    start({});
    QCOMPARE(m_context->created.size(), 1);
    m_context->setConnectionType(MenuContext::USB);
    // USB is already the type from the first run, so the count stays at one.
    QCOMPARE(m_context->created.size(), 1);

    // A new port rebuilds the link even on USB.
    m_context->setDeviceSerialPort(QStringLiteral("ttyOTHER"));
    // The port change alone caused the second build.
    QCOMPARE(m_context->created.size(), 2);
    QVERIFY(qobject_cast<ModbusLibusbClient *>(client()->transport()));
    QCOMPARE(client()->transport(), m_context->created.last().data());
}

// The address goes straight to the client; the transport is not rebuilt, so the count stays at
// one.
void tst_ConnectionSetup::deviceAddressFollows()
{
    start({{"deviceAddress", 12}});
    QCOMPARE(client()->deviceAddress(), 12);
    m_context->setDeviceAddress(3);
    QCOMPARE(client()->deviceAddress(), 3);
    // Still the one transport from start.
    QCOMPARE(m_context->created.size(), 1);
}

// The USB link is built with a non-strict serial number and the ids below; once it opens the only
// device on the bus, the context reports that device's number but does not store it.
void tst_ConnectionSetup::usbSerialNumberOfTheOpenedDevice()
{
    m_usbInstrument = "SN-4711";
    start({});
    auto *usb = qobject_cast<ModbusLibusbClient *>(client()->transport());
    QVERIFY(usb);
    QCOMPARE(usb->strictSerialNumber(), false);
    QCOMPARE(usb->vid(), quint16(0x9812));
    QCOMPARE(usb->pid(), quint16(0x4001));
    // Reported only after the link has opened the device, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_context->usbSerialNumber(), QStringLiteral("SN-4711"), 5000);
    QCOMPARE(m_context->created.size(), 1);
    // Nothing stored, since the opened device's number is not a user choice.
    QCOMPARE(stored("usbSerialNumber"), QString());
}

// On USB the new read timeout is only stored and the link keeps 3000; on RS485 the link takes the
// 900 at once.
void tst_ConnectionSetup::readTimeout_data()
{
    QTest::addColumn<int>("connectionType");
    QTest::addColumn<int>("transportTimeout");
    QTest::newRow("usb: stored only") << int(MenuContext::USB) << 3000;
    QTest::newRow("rs485: given to the link") << int(MenuContext::RS485) << 900;
}

// The transport is taken before the change; the count staying at one shows it was changed in
// place, not replaced.
void tst_ConnectionSetup::readTimeout()
{
    QFETCH(int, connectionType);
    QFETCH(int, transportTimeout);
    start({{"connectionType", connectionType}, {"deviceSerialPort", m_ptyA.portName()}});
    // Kept as a raw pointer; valid because the test expects no replacement.
    ModbusTransport *transport = client()->transport();
    m_context->setReadTimeout(900);
    QCOMPARE(stored("readTimeout"), QStringLiteral("900"));
    QCOMPARE(transport->property("readTimeout").toInt(), transportTimeout);
    QCOMPARE(m_context->created.size(), 1);
}

// A replaced transport lives on for Delay ms counted from its own replacement, then is destroyed;
// the second is replaced about 100 ms after the first, so its deadline is secondReplaced + Delay,
// about 400 ms.
void tst_ConnectionSetup::replacedTransportsDeletedAfterTheDelay()
{
    constexpr int Delay = 300;
    m_usbInstrument = "SN-1";
    start({});
    // Set after start(), so it governs the replacements below, not the first build.
    m_context->setTransportDeleteDelay(Delay);
    QPointer<ModbusTransport> first = client()->transport();
    QTRY_VERIFY_WITH_TIMEOUT(first->connected(), 5000);

    QElapsedTimer clock;
    clock.start();
    qint64 firstGone = -1;
    qint64 secondGone = -1;
    // The lambdas capture locals by reference; the QTRY below waits until both transports are
    // destroyed, so neither lambda runs after the test returns.
    connect(first, &QObject::destroyed, this, [&] { firstGone = clock.elapsed(); });
    m_context->setDeviceSerialPort(QStringLiteral("ttyA"));
    // A replaced link is disconnected at once even though its deletion waits.
    QVERIFY(!first->connected());
    QPointer<ModbusTransport> second = client()->transport();
    QVERIFY(second != first);
    connect(second, &QObject::destroyed, this, [&] { secondGone = clock.elapsed(); });

    QTest::qWait(100);
    const qint64 secondReplaced = clock.elapsed();
    m_context->setDeviceSerialPort(QStringLiteral("ttyB"));
    // About 100 ms in, under Delay, the first transport must still exist.
    QVERIFY(first);

    QTRY_VERIFY_WITH_TIMEOUT(first.isNull() && second.isNull(), 5000);
    QVERIFY2(firstGone >= Delay, qPrintable(QString::number(firstGone)));
    // Each deadline is measured from that transport's replacement: firstGone from about 0,
    // secondGone from secondReplaced.
    QVERIFY2(secondGone >= secondReplaced + Delay, qPrintable(QString::number(secondGone)));
    QVERIFY(client()->transport());
}

// Choosing SPI keeps the connected USB transport installed; nothing is built.
void tst_ConnectionSetup::spiKeepsTheTransport()
{
    m_usbInstrument = "SN-1";
    start({});
    ModbusTransport *transport = client()->transport();
    QTRY_VERIFY_WITH_TIMEOUT(transport->connected(), 5000);
    m_context->setConnectionType(MenuContext::SPI);
    QCOMPARE(client()->transport(), transport);
    QVERIFY(transport->connected());
    QCOMPARE(m_context->created.size(), 1);
}

// With a document that has no client, the context logs a critical message at start and again on
// each type change, yet holds and stores the new type and builds no transport.
void tst_ConnectionSetup::withoutClient()
{
    // Registered before start(), because the message is emitted while the document loads.
    QTest::ignoreMessage(QtCriticalMsg, "'modbusClient' not found");
    start({}, {}, "NoClientDocument.qml");
    QVERIFY(m_context->viewer());
    QTest::ignoreMessage(QtCriticalMsg, "'modbusClient' not found");
    m_context->setConnectionType(MenuContext::RS485);
    QCOMPARE(m_context->connectionType(), MenuContext::RS485);
    // 0 is RS485: the type is stored though no link exists.
    QCOMPARE(stored("connectionType"), QStringLiteral("0"));
    QVERIFY(m_context->created.isEmpty());
}

// A simulated instrument serves one end of a linked pseudo-terminal pair; the -set options point
// the context at RS485 and the other end, and the document's flowRate object must show the served
// float.
void tst_ConnectionSetup::liveValueOverSerial()
{
    PtyLink link;
    QVERIFY2(link.isValid(), qPrintable(link.errorString()));
    SimulatedInstrument instrument;
    instrument.setUnit(1);
    // The float is put as Modbus bytes into registers starting at 300720, which the first request
    // must address.
    instrument.setRegisters(300720, ModbusBytes::fromFloat(12.5f));
    QString error;
    QVERIFY2(instrument.serveSerial(link.portA(), &error), qPrintable(error));

    start({}, {"-set", "connectionType=RS485", "-set", "deviceSerialPort=" + link.portB()});
    QObject *flowRate = m_context->viewer()->rootObject()->property("flowRate").value<QObject *>();
    QVERIFY(flowRate);
    QTRY_COMPARE_WITH_TIMEOUT(flowRate->property("value").toFloat(), 12.5f, 5000);

    const QList<InstrumentRequest> requests = instrument.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().unit, quint8(1));
    QCOMPARE(requests.first().function, DorrikBus::ReadInputRegisters);
    QCOMPARE(requests.first().address, quint32(300720));
    // Two 16-bit registers hold the one 32-bit float.
    QCOMPARE(requests.first().count, 2);
    // The context goes first, while the instrument and the pseudo-terminal pair it talks to still
    // exist; they are destroyed when the function returns.
    m_context.reset();
}

// Each row: stored values, command line, a context property and the text it must hold, a link
// check, the store key and the text the store must keep, and the warning expected. `with` starts
// from RS485 at baud index 4 and adds one key; for the link column, a client or transport property
// name, "link.class" compares the transport's class, and an empty column checks nothing.
void tst_ConnectionSetup::badValues_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("property"); // of the context
    QTest::addColumn<QString>("held");
    QTest::addColumn<QByteArray>("link"); // "client.x" or "link.x"; "link.class" its class
    QTest::addColumn<QString>("linkValue");
    QTest::addColumn<QString>("storeKey");
    QTest::addColumn<QString>("storeKeeps");
    QTest::addColumn<QString>("logLine"); // empty: none

    // Baud index 4 gives 19200, which tells a kept index from the fallback 0.
    const QVariantMap serial{{"connectionType", 0}, {"deviceBaudRateIndex", 4}};
    auto with = [&](const QString &key, const QVariant &value) {
        QVariantMap map = serial;
        map.insert(key, value);
        return map;
    };
    const QStringList none;
    // A stored value that is refused falls back to its default, warns once, and the default
    // replaces it in the store.
    QTest::newRow("stored negative read timeout")
        << with("readTimeout", -1) << none << QByteArray("readTimeout") << "500"
        << QByteArray("link.readTimeout") << "500"
        << "readTimeout"
        << "500"
        << "stored readTimeout: \"-1\" refused, 500 used";
    QTest::newRow("stored zero byte timeout")
        << with("byteTimeout", 0) << none << QByteArray("byteTimeout") << "60"
        << QByteArray("link.byteTimeout") << "60"
        << "byteTimeout"
        << "60"
        << "stored byteTimeout: \"0\" refused, 60 used";
    QTest::newRow("stored read timeout beyond the editor")
        << with("readTimeout", 600000) << none << QByteArray("readTimeout") << "500"
        << QByteArray("link.readTimeout") << "500"
        << "readTimeout"
        << "500"
        << "stored readTimeout: \"600000\" refused, 500 used";
    QTest::newRow("stored non-numeric address")
        << with("deviceAddress", "abc") << none << QByteArray("deviceAddress") << "1"
        << QByteArray("client.deviceAddress") << "1"
        << "deviceAddress"
        << "1"
        << "stored deviceAddress: \"abc\" refused, 1 used";
    QTest::newRow("stored address out of range")
        << with("deviceAddress", 999) << none << QByteArray("deviceAddress") << "1"
        << QByteArray("client.deviceAddress") << "1"
        << "deviceAddress"
        << "1"
        << "stored deviceAddress: \"999\" refused, 1 used";
    // The type falls back to 2, USB, so the installed link is the USB class.
    QTest::newRow("stored non-numeric type")
        << QVariantMap{{"connectionType", "abc"}} << none << QByteArray("connectionType") << "2"
        << QByteArray("link.class") << "ModbusLibusbClient"
        << "connectionType"
        << "2"
        << "stored connectionType: \"abc\" refused, 2 used";
    QTest::newRow("stored unknown type")
        << QVariantMap{{"connectionType", 7}} << none << QByteArray("connectionType") << "2"
        << QByteArray("link.class") << "ModbusLibusbClient"
        << "connectionType"
        << "2"
        << "stored connectionType: \"7\" refused, 2 used";
    QTest::newRow("stored RTS control not a bool")
        << with("controlRts", "maybe") << none << QByteArray("controlRts") << "true"
        << QByteArray("link.controlRts") << "true"
        << "controlRts"
        << "true"
        << "stored controlRts: \"maybe\" refused, true used";
    // The fallback index 0 gives the link 1200.
    QTest::newRow("stored baud index not a number")
        << with("deviceBaudRateIndex", "fast") << none << QByteArray("deviceBaudRateIndex") << "0"
        << QByteArray("link.baudRate") << "1200"
        << "deviceBaudRateIndex"
        << "0"
        << "stored deviceBaudRateIndex: \"fast\" refused, 0 used";

    // `fine` stores a valid read timeout of 700, so a refused -set of it shows the stored value
    // kept; byteTimeout and deviceAddress are not in `fine` and fall back to their defaults.
    const QVariantMap fine = with("readTimeout", 700);
    QTest::newRow("-set negative read timeout")
        << fine << QStringList{"-set", "readTimeout=-5"} << QByteArray("readTimeout") << "700"
        << QByteArray("link.readTimeout") << "700"
        << "readTimeout"
        << "700"
        << "-set readTimeout is not taken: \"-5\" is out of range; 700 used";
    QTest::newRow("-set zero byte timeout")
        << fine << QStringList{"-set", "byteTimeout=0"} << QByteArray("byteTimeout") << "60"
        << QByteArray("link.byteTimeout") << "60"
        << "byteTimeout"
        << "60"
        << "-set byteTimeout is not taken: \"0\" is out of range; 60 used";
    QTest::newRow("-set address out of range")
        << fine << QStringList{"-set", "deviceAddress=999"} << QByteArray("deviceAddress") << "1"
        << QByteArray("client.deviceAddress") << "1"
        << "deviceAddress"
        << "1"
        << "-set deviceAddress is not taken: \"999\" is out of range; 1 used";
    QTest::newRow("-set non-numeric address")
        << fine << QStringList{"-set", "deviceAddress=abc"} << QByteArray("deviceAddress") << "1"
        << QByteArray("client.deviceAddress") << "1"
        << "deviceAddress"
        << "1"
        << "-set deviceAddress is not taken: \"abc\" is not a number; 1 used";
    // A taken -set is in effect but not written: the store keeps the default 1.
    QTest::newRow("-set good address, not stored")
        << fine << QStringList{"-set", "deviceAddress=7"} << QByteArray("deviceAddress") << "7"
        << QByteArray("client.deviceAddress") << "7"
        << "deviceAddress"
        << "1"
        << "";
    // SPI cannot be chosen on the command line and gives way to USB.
    QTest::newRow("-set SPI")
        << QVariantMap{} << QStringList{"-set", "connectionType=SPI"}
        << QByteArray("connectionType") << "2" << QByteArray("link.class") << "ModbusLibusbClient"
        << "connectionType"
        << "2"
        << "-set connectionType is not taken: \"SPI\" is out of range; USB used";
    QTest::newRow("-set unknown type")
        << QVariantMap{} << QStringList{"-set", "connectionType=7"} << QByteArray("connectionType")
        << "2" << QByteArray("link.class") << "ModbusLibusbClient"
        << "connectionType"
        << "2"
        << "-set connectionType is not taken: \"7\" is not one of RS485, SPI, USB; USB used";
    // 99 is refused and the stored 4 is kept, so the link runs at 19200.
    QTest::newRow("-set baud index beyond the list")
        << fine << QStringList{"-set", "deviceBaudRateIndex=99"}
        << QByteArray("deviceBaudRateIndex") << "4" << QByteArray("link.baudRate") << "19200"
        << "deviceBaudRateIndex"
        << "4"
        << "-set deviceBaudRateIndex is not taken: \"99\" is out of range; 4 used";
    QTest::newRow("-set controlRts=off")
        << fine << QStringList{"-set", "controlRts=off"} << QByteArray("controlRts") << "false"
        << QByteArray("link.controlRts") << "false"
        << "controlRts"
        << "true"
        << "";
    // fullscreen is no stored key, so the link and store columns are empty; "no" and "0" read as
    // false and "YES" as true, without regard to letter case.
    QTest::newRow("-set fullscreen=no") << fine << QStringList{"-set", "fullscreen=no"}
                                        << QByteArray("fullscreen") << "false" << QByteArray() << ""
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("-set fullscreen=0") << fine << QStringList{"-set", "fullscreen=0"}
                                       << QByteArray("fullscreen") << "false" << QByteArray() << ""
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("-set fullscreen=YES") << fine << QStringList{"-set", "fullscreen=YES"}
                                         << QByteArray("fullscreen") << "true" << QByteArray() << ""
                                         << ""
                                         << ""
                                         << "";
    // A value that is not a boolean keeps false and warns.
    QTest::newRow("-set fullscreen=maybe")
        << fine << QStringList{"-set", "fullscreen=maybe"} << QByteArray("fullscreen") << "false"
        << QByteArray() << ""
        << ""
        << ""
        << "-set fullscreen is not taken: \"maybe\" is not true or false; false used";
}

// Builds the context from one row and checks the held property, the link or client, and the store,
// in that order.
void tst_ConnectionSetup::badValues()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, property);
    QFETCH(QString, held);
    QFETCH(QByteArray, link);
    QFETCH(QString, linkValue);
    QFETCH(QString, storeKey);
    QFETCH(QString, storeKeeps);
    QFETCH(QString, logLine);

    // Must precede start(), since the warning is emitted during construction; a registered message
    // that never appears fails the test.
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
    // Every row's serial link points at pseudo-terminal A, which exists.
    stored.insert("deviceSerialPort", m_ptyA.portName());
    start(stored, arguments);
    const QVariant value = m_context->property(property);
    // Enum properties such as connectionType are compared as their number, so USB reads as "2".
    const bool isEnum = value.metaType().flags().testFlag(QMetaType::IsEnumeration);
    QCOMPARE(isEnum ? QString::number(value.toInt()) : value.toString(), held);
    if (link == "link.class") {
        QCOMPARE(QString::fromLatin1(client()->transport()->metaObject()->className()), linkValue);
    } else if (link.startsWith("link.")) {
        // mid(5) drops "link.", leaving the transport property name; mid(7) below drops "client.".
        QCOMPARE(client()->transport()->property(link.mid(5)).toString(), linkValue);
    } else if (link.startsWith("client.")) {
        QCOMPARE(client()->property(link.mid(7)).toString(), linkValue);
    }
    // An empty key means the row has nothing to check in the store.
    if (!storeKey.isEmpty())
        QCOMPARE(this->stored(qPrintable(storeKey)), storeKeeps);
}

void tst_ConnectionSetup::switchingAgainstASilentPortStaysResponsive()
{
    // Nothing answers on the other side of the pseudo-terminal. A read time-out of -1 would
    // wait for ever there; it is refused, and the stored 200 holds.
    QTest::ignoreMessage(QtWarningMsg,
                         "-set readTimeout is not taken: \"-1\" is out of range; 200 used");
    // Stores baud index 4 and a 200 ms read timeout, then tries to override the timeout with -1 on
    // the command line.
    start({{"connectionType", 0},
           {"deviceSerialPort", m_ptyA.portName()},
           {"deviceBaudRateIndex", 4},
           {"readTimeout", 200}},
          {"-set", "readTimeout=-1"});
    QCOMPARE(client()->transport()->property("readTimeout").toInt(), 200);
    QTRY_VERIFY_WITH_TIMEOUT(client()->transport()->connected(), 5000);
    QTest::qWait(300); // the client's polls are under way

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    // Ticks every 5 ms and records the longest gap between ticks; a long gap means the event loop
    // was held up while links were switched.
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, this, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start();
    // Three rounds of USB and back to RS485, each round rebuilding the serial link while the
    // client may still be polling the silent port.
    for (int i = 0; i < 3; ++i) {
        m_context->setConnectionType(MenuContext::USB);
        QTest::qWait(150);
        m_context->setConnectionType(MenuContext::RS485);
        QTest::qWait(350);
    }
    ticker.stop();
    QVERIFY(qobject_cast<ModbusSerialClient *>(client()->transport()));
    qInfo("longest pause of the 5 ms timer: %lld ms", static_cast<long long>(longest));
    // 500 ms leaves room for scheduling noise while still catching a stall.
    QVERIFY2(longest < 500, qPrintable(QStringLiteral("stalled %1 ms").arg(longest)));
}

// A replaced link that later manages to open its port must not write that port back as the
// setting.
void tst_ConnectionSetup::staleLinkChangesNoSetting()
{
    // The first port does not exist yet: its link keeps trying to open it.
    QTemporaryDir folder;
    const QString later = folder.filePath("later");
    start({{"connectionType", 0}, {"deviceSerialPort", later}, {"deviceBaudRateIndex", 4}});
    QPointer<ModbusTransport> stale = client()->transport();
    QVERIFY(!stale->connected());

    // The new port replaces the stale link with one on pseudo-terminal B.
    m_context->setDeviceSerialPort(m_ptyB.portName());
    QVERIFY(client()->transport() != stale.data());
    QTRY_VERIFY_WITH_TIMEOUT(client()->transport()->connected(), 5000);

    // Now the stale link's port appears, well within its remaining life.
    QVERIFY(QFile::link(m_ptyA.portName(), later));
    // Gives the stale link a full second in which its port exists.
    QTest::qWait(1000);
    // The stale link still exists, not yet deleted, but has not opened the port.
    QVERIFY(stale);
    QVERIFY(!stale->connected());
    // The setting stays on B both in memory and in the store.
    QCOMPARE(m_context->deviceSerialPort(), m_ptyB.portName());
    QCOMPARE(stored("deviceSerialPort"), m_ptyB.portName());
}

// With two instruments on the bus, the stored serial number decides which one the link opens, and
// the link is given that number.
void tst_ConnectionSetup::chosenUsbDeviceOpened()
{
    m_moreUsbInstruments = {"SN-1", "SN-2"};
    start({{"usbSerialNumber", "SN-2"}});
    QCOMPARE(m_context->usbDevice(), QStringLiteral("SN-2"));
    QTRY_VERIFY_WITH_TIMEOUT(client()->transport()->connected(), 5000);
    QCOMPARE(m_context->usbSerialNumber(), QStringLiteral("SN-2"));
    QCOMPARE(client()->transport()->property("serialNumber").toString(), QStringLiteral("SN-2"));

    // Another choice reaches the link at once and is remembered.
    m_context->setUsbDevice(QStringLiteral("SN-1"));
    // A new choice builds a new link, two in all.
    QCOMPARE(m_context->created.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(client()->transport()->connected(), 5000);
    QCOMPARE(m_context->usbSerialNumber(), QStringLiteral("SN-1"));
    QCOMPARE(stored("usbSerialNumber"), QStringLiteral("SN-1"));
}

// Choosing the same port again builds a new link when the current one is not open, and builds
// nothing when it is.
void tst_ConnectionSetup::samePortAgainReconnects()
{
    QTemporaryDir folder;
    const QString later = folder.filePath("later");
    start({{"connectionType", 0}, {"deviceSerialPort", later}});
    QVERIFY(!client()->transport()->connected());
    QCOMPARE(m_context->created.size(), 1);
    QVERIFY(QFile::link(m_ptyA.portName(), later));
    // The user chooses the same port again: a new link opens it at once.
    m_context->setDeviceSerialPort(later);
    QCOMPARE(m_context->created.size(), 2);
    // Connected without waiting: the new link opens the now existing port as it is installed.
    QVERIFY(client()->transport()->connected());
    // An open link is left alone.
    m_context->setDeviceSerialPort(later);
    QCOMPARE(m_context->created.size(), 2);
}

QTEST_MAIN(tst_ConnectionSetup)
#include "tst_connectionsetup.moc"
