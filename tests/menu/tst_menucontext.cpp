/*
 * Builds MenuContext objects on their own, with no document, and checks what construction does
 * with an empty store, stored values and "-set" options, plus the folders it uses, version packing
 * and build flags. init() gives each test a fresh temporary program folder and an empty store;
 * cleanup() clears the store, lifts the build-flag overrides with -1 and removes the folder.
 * create() turns each option into a "-set" pair after the program name, while
 * createWithArguments() passes its arguments as given. ConsoleCapture and fileLines let a test
 * read what construction printed to standard error and wrote to the log file.
 */
#include "menucontext.h"
#include "menutesthome.h"
#include "usbdevicesmodel.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Folder given at build time that holds the compiled translation addTranslation() copies in.
const QString Fixtures = QStringLiteral(DORRIK_TRANSLATION_FIXTURES);

// Every key a first run leaves in the store, in sorted order, so the list compares directly with
// QMap::keys().
const QStringList StoredKeys = {
    "byteTimeout",      "connectionType", "controlRts",  "deviceAddress", "deviceBaudRateIndex",
    "deviceSerialPort", "languageIndex",  "readTimeout", "rtsDelat",      "usbSerialNumber"};

// A full store of values no default has.
const QMap<QString, QVariant> FullStore = {
    {"languageIndex", 0},          {"connectionType", 0},      {"deviceAddress", 17},
    {"deviceSerialPort", "ttyS3"}, {"deviceBaudRateIndex", 6}, {"usbSerialNumber", "SN-9"},
    {"byteTimeout", 33},           {"readTimeout", 777},       {"rtsDelat", 9},
    {"controlRts", false}};

// While this lives the log the context installs is the message handler (QtTest's own would
// make it refuse), and the process's standard error goes to a file.
class ConsoleCapture
{
public:
    // Takes out the current handler and keeps it; installing nullptr restores Qt's default
    // handler, which lets the context install its own.
    ConsoleCapture() : m_testHandler(qInstallMessageHandler(nullptr))
    {
        // If the temporary file cannot be opened, standard error is left as it is.
        if (!m_file.open())
            return;
        // Flushed first, so output buffered before the capture still reaches the real standard
        // error.
        std::fflush(stderr);
        // The original descriptor is kept so restore() can put it back.
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    // Undoes the capture in case lines() was never called; restore() does nothing a second time.
    ~ConsoleCapture()
    {
        restore();
        qInstallMessageHandler(m_testHandler);
    }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    // What was written, once the handler and standard error are back.
    QStringList lines()
    {
        // Standard error is restored and flushed before the file is read, so every line written is
        // in it.
        restore();
        qInstallMessageHandler(m_testHandler);
        QFile file(m_file.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        // -1 means the capture never started or has already been undone.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QtMessageHandler m_testHandler;
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The lines of a UTF-8 text file with blank lines dropped; a file that cannot be opened gives
// none.
QStringList fileLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The readable properties of a plain kind, by name, as texts.
QMap<QString, QString> propertyTexts(const QObject &object)
{
    QMap<QString, QString> texts;
    const QMetaObject *meta = object.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Values that convert to neither a string nor a string list are skipped; lists are joined
        // with '|', so two contexts compare as one map.
        const QVariant value = property.read(&object);
        if (value.canConvert<QString>() || value.canConvert<QStringList>())
            texts.insert(QString::fromLatin1(property.name()),
                         value.canConvert<QString>() ? value.toString()
                                                     : value.toStringList().join(QLatin1Char('|')));
    }
    return texts;
}

} // namespace

// The context's construction: first run, stored keys, "-set" overrides and what they leave in
// the store, directories and build flags.
class tst_MenuContext : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        useMenuTestHome();
    }

private slots:
    void init();
    void cleanup();

    void firstRun_data();
    void firstRun();
    void storedValuesLoaded();
    void storedSpiStartsAsUsb();
    void setOption_data();
    void setOption();
    void setOptionRefused_data();
    void setOptionRefused();
    void setOptionsLeaveTheStore();
    void baudRateIndexRefused_data();
    void baudRateIndexRefused();
    void usbDeviceStoredSerialNumberNot();
    void usbFilters();
    void languageIndexWritten();
    void directories();
    void shippedConfigsMoved();
    void versionPacked_data();
    void versionPacked();
    void buildFlags_data();
    void buildFlags();

private:
    // The first argument stands for the program name; `setOptions` are given without the "-set"
    // before them.
    std::unique_ptr<MenuContext> create(const QStringList &setOptions = {})
    {
        QStringList arguments{QStringLiteral("tavrin")};
        for (const QString &option : setOptions)
            arguments << QStringLiteral("-set") << option;
        return std::make_unique<MenuContext>(programDir(), arguments);
    }
    std::unique_ptr<MenuContext> createWithArguments(const QStringList &arguments)
    {
        return std::make_unique<MenuContext>(programDir(), QStringList{"tavrin"} + arguments);
    }
    QString programDir() const { return m_dir->filePath(QStringLiteral("bin")); }
    // Puts one translation, menu_de.qm, into share/menu/i18n under the program folder, so the
    // language list becomes English and "de".
    void addTranslation()
    {
        const QString i18n = programDir() + QStringLiteral("/share/menu/i18n");
        QVERIFY(QDir().mkpath(i18n));
        QVERIFY(QFile::copy(Fixtures + QStringLiteral("/menu_de.qm"),
                            i18n + QStringLiteral("/menu_de.qm")));
    }
    // Not synced here; another QSettings in the same process sees the values already.
    static void fillStore(const QMap<QString, QVariant> &values)
    {
        QSettings store;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    // Every stored key with its value as text, so a bool reads as "true" or "false".
    static QMap<QString, QString> storeContents()
    {
        QSettings store;
        QMap<QString, QString> contents;
        for (const QString &key : store.allKeys())
            contents.insert(key, store.value(key).toString());
        return contents;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// A new program folder for each test, so translations and shipped configs never carry over.
void tst_MenuContext::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(programDir()));
    QSettings().clear();
}

void tst_MenuContext::cleanup()
{
    QSettings().clear();
    // -1 lifts the override, so later tests see the build's own flags.
    MenuContext::overrideEmbedded(-1);
    MenuContext::overrideIsWindows(-1);
    m_dir.reset();
}

// With one translation present, a first run picks it, index 1, over English.
void tst_MenuContext::firstRun_data()
{
    QTest::addColumn<bool>("translation");
    QTest::addColumn<int>("languageIndex");
    QTest::addColumn<QStringList>("languages");

    QTest::newRow("no translation") << false << 0 << QStringList{"English"};
    QTest::newRow("one translation") << true << 1 << QStringList{"English", "de"};
}

// An empty store gives USB, address 1 and baud index 0, and construction writes every key of
// StoredKeys with its default.
void tst_MenuContext::firstRun()
{
    QFETCH(bool, translation);
    QFETCH(int, languageIndex);
    QFETCH(QStringList, languages);
    if (translation)
        addTranslation();

    const auto context = create();
    QCOMPARE(context->connectionType(), MenuContext::USB);
    QCOMPARE(context->deviceAddress(), 1);
    QCOMPARE(context->deviceBaudRateIndex(), 0);
    QCOMPARE(context->languageIndex(), languageIndex);
    QCOMPARE(context->languages(), languages);

    const QMap<QString, QString> stored = storeContents();
    QCOMPARE(stored.keys(), StoredKeys);
    QCOMPARE(stored.value("connectionType"), QStringLiteral("2"));
    QCOMPARE(stored.value("deviceBaudRateIndex"), QStringLiteral("0"));
    QCOMPARE(stored.value("languageIndex"), QString::number(languageIndex));
    QCOMPARE(stored.value("byteTimeout"), QStringLiteral("60"));
    QCOMPARE(stored.value("readTimeout"), QStringLiteral("500"));
    QCOMPARE(stored.value("rtsDelat"), QStringLiteral("2"));
    QCOMPARE(stored.value("controlRts"), QStringLiteral("true"));
}

void tst_MenuContext::storedValuesLoaded()
{
    fillStore(FullStore);
    const auto context = create();
    // A stored 0 reads as RS485.
    QCOMPARE(context->connectionType(), MenuContext::RS485);
    QCOMPARE(context->deviceAddress(), 17);
    QCOMPARE(context->deviceSerialPort(), QStringLiteral("ttyS3"));
    QCOMPARE(context->deviceBaudRateIndex(), 6);
    QCOMPARE(context->usbDevice(), QStringLiteral("SN-9"));
    // The stored choice is the device the link will open.
    QCOMPARE(context->usbSerialNumber(), QStringLiteral("SN-9"));
    QCOMPARE(context->byteTimeout(), 33);
    QCOMPARE(context->readTimeout(), 777);
    QCOMPARE(context->rtsDelay(), 9);
    QCOMPARE(context->controlRts(), false);
}

// A stored 1, SPI, starts as USB and the store is rewritten to 2.
void tst_MenuContext::storedSpiStartsAsUsb()
{
    fillStore({{"connectionType", 1}});
    const auto context = create();
    QCOMPARE(context->connectionType(), MenuContext::USB);
    QCOMPARE(storeContents().value("connectionType"), QStringLiteral("2"));
}

void tst_MenuContext::setOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    const auto set = [](const QString &option) { return QStringList{"-set", option}; };
    QTest::newRow("name in other letter case")
        << set("deviceaddress=7") << "deviceAddress" << QVariant(7);
    // A bare name sets the property to true.
    QTest::newRow("name alone writes true") << set("fullscreen") << "fullscreen" << QVariant(true);
    // Of two -set options for one name, the later wins.
    QTest::newRow("false written")
        << (set("fullscreen") + set("fullscreen=false")) << "fullscreen" << QVariant(false);
    // The value is the part after the last '='.
    QTest::newRow("last of several =") << set("deviceTime=a=b") << "deviceTime" << QVariant("b");
    QTest::newRow("enum by key") << set("connectionType=RS485") << "connectionType"
                                 << QVariant(int(MenuContext::RS485));
    QTest::newRow("stored bool") << set("controlRts=false") << "controlRts" << QVariant(false);
    // Inherited QObject properties can be set too, and names match without regard to letter case.
    QTest::newRow("inherited objectName")
        << set("objectname=ctx") << "objectName" << QVariant("ctx");
    // A trailing -set with nothing after it is ignored, leaving the default 1.
    QTest::newRow("trailing -set") << QStringList{"-set"} << "deviceAddress" << QVariant(1);
    // The first -set takes the second as its option, so deviceAddress=9 is a plain argument and
    // the address stays 1.
    QTest::newRow("-set consumes one argument")
        << QStringList{"-set", "-set", "deviceAddress=9"} << "deviceAddress" << QVariant(1);
}

void tst_MenuContext::setOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    const auto context = createWithArguments(arguments);
    QVariant value = context->property(property.toLatin1());
    // connectionType reads back as the enum type and is turned into an int to match the expected
    // value.
    if (property == QLatin1String("connectionType"))
        value = QVariant(int(value.value<MenuContext::ConnectionType>()));
    QCOMPARE(value, expected);
}

void tst_MenuContext::setOptionRefused_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("said"); // empty: taken, and nothing said

    // Refused even though index 0 is valid: the language is chosen only in the menu.
    QTest::newRow("language")
        << "languageIndex=0"
        << "-set languageIndex is not taken: the language is chosen in the menu";
    QTest::newRow("unknown name") << "noSuchThing=1"
                                  << "-set noSuchThing is not taken: there is no such setting";
    QTest::newRow("read-only name") << "usbDevice=SN-7"
                                    << "-set usbDevice is not taken: it is read-only";
    QTest::newRow("value that does not convert")
        << "deviceAddress=abc"
        << "-set deviceAddress is not taken: \"abc\" is not a number; 1 used";
    QTest::newRow("taken") << "deviceAddress=7"
                           << "";
}

// A "-set" that is not taken says so once on the console and once in the log file, and changes
// nothing; one that is taken says nothing.
void tst_MenuContext::setOptionRefused()
{
    QFETCH(QString, option);
    QFETCH(QString, said);
    // With a translation the first run's language is index 1, so a taken languageIndex=0 would
    // show as a change.
    addTranslation();
    const QString logFile = menuTestHome()->path() + "/TavrinMenu/log/log.txt";
    QFile::remove(logFile);
    // A context built without the option gives the baseline a refused option must match; the log
    // is removed before and after it, so only the next context's lines are read.
    const QMap<QString, QString> plain = propertyTexts(*create());
    const QMap<QString, QString> storedBefore = storeContents();
    QFile::remove(logFile);

    ConsoleCapture console;
    QMap<QString, QString> properties;
    {
        // Built and destroyed inside the capture, so all it prints is caught.
        const auto context = create({option});
        properties = propertyTexts(*context);
    }
    const QStringList consoleLines = console.lines();
    const QStringList logLines = fileLines(logFile);
    QVERIFY2(!logLines.isEmpty(), qPrintable(logFile)); // the log was written at all

    const auto mentions = [](const QStringList &lines, const QString &text) {
        return int(std::count_if(lines.cbegin(), lines.cend(),
                                 [&](const QString &line) { return line.contains(text); }));
    };
    if (said.isEmpty()) {
        QCOMPARE(mentions(consoleLines, "-set "), 0);
        QCOMPARE(mentions(logLines, "-set "), 0);
        QCOMPARE(properties.value("deviceAddress"), QStringLiteral("7"));
    } else {
        QVERIFY2(mentions(consoleLines, said) == 1, qPrintable(consoleLines.join('\n')));
        QVERIFY2(mentions(logLines, said) == 1, qPrintable(logLines.join('\n')));
        // The refusal is the only line on the console that mentions "-set ".
        QCOMPARE(mentions(consoleLines, "-set "), 1);
        QCOMPARE(properties, plain);
    }
    // Taken or refused, a -set leaves the store as it was.
    QCOMPARE(storeContents(), storedBefore);
}

// Options on the command line apply to this run only: the store keeps FullStore, and only a later
// change through a setter writes.
void tst_MenuContext::setOptionsLeaveTheStore()
{
    fillStore(FullStore);
    const QMap<QString, QString> before = storeContents();
    {
        // deviceBaudRateIndex=9 is in range only because expandBaudRates lengthens the list from 8
        // rates to 11.
        const auto context = create({"deviceAddress=7", "connectionType=USB", "readTimeout=900",
                                     "deviceSerialPort=/dev/pts/5", "controlRts=true",
                                     "expandBaudRates", "deviceBaudRateIndex=9"});
        // The command line is in effect when construction ends.
        QCOMPARE(context->deviceAddress(), 7);
        QCOMPARE(context->connectionType(), MenuContext::USB);
        QCOMPARE(context->readTimeout(), 900);
        QCOMPARE(context->deviceSerialPort(), QStringLiteral("/dev/pts/5"));
        QCOMPARE(context->controlRts(), true);
        QCOMPARE(context->deviceBaudRates().size(), 11);
        QCOMPARE(context->deviceBaudRates().last(), QStringLiteral("921600"));
        QCOMPARE(context->deviceBaudRateIndex(), 9);
        // Stored keys not named on the command line come from the store.
        QCOMPARE(context->byteTimeout(), 33);
        QCOMPARE(context->rtsDelay(), 9);
        QCOMPARE(storeContents(), before);

        // Later changes save as usual.
        context->setDeviceAddress(8);
        QCOMPARE(storeContents().value("deviceAddress"), QStringLiteral("8"));
    }
}

// 8 is one past the last index of the eight rates.
void tst_MenuContext::baudRateIndexRefused_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("below 0") << -1;
    QTest::newRow("number of rates") << 8;
}

// An out-of-range index is refused without a word: no signal, and both the held index and the
// store stay 0.
void tst_MenuContext::baudRateIndexRefused()
{
    QFETCH(int, index);
    const auto context = create();
    QCOMPARE(context->deviceBaudRates().size(), 8);
    QSignalSpy changed(context.get(), &MenuContext::deviceBaudRateIndexChanged);
    context->setDeviceBaudRateIndex(index);
    QCOMPARE(context->deviceBaudRateIndex(), 0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(storeContents().value("deviceBaudRateIndex"), QStringLiteral("0"));

    // The list stays as built: a later expandBaudRates does not lengthen it.
    context->setExpandBaudRates(true);
    QCOMPARE(context->deviceBaudRates().size(), 8);
}

// setUsbSerialNumber with false holds the number without storing it; setUsbDevice stores its
// choice under that same key and signals once.
void tst_MenuContext::usbDeviceStoredSerialNumberNot()
{
    const auto context = create();
    context->setUsbSerialNumber(QStringLiteral("SN-1"), false);
    QCOMPARE(context->usbSerialNumber(), QStringLiteral("SN-1"));
    QCOMPARE(storeContents().value("usbSerialNumber"), QString());

    QSignalSpy changed(context.get(), &MenuContext::usbDeviceChanged);
    context->setUsbDevice(QStringLiteral("SN-2"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(storeContents().value("usbSerialNumber"), QStringLiteral("SN-2"));
}

// The filters are hex texts without a prefix.
void tst_MenuContext::usbFilters()
{
    const auto context = create();
    QCOMPARE(context->usbDevicesModel()->vidFilter(), QStringLiteral("9812"));
    QCOMPARE(context->usbDevicesModel()->pidFilter(), QStringLiteral("4001"));
}

void tst_MenuContext::languageIndexWritten()
{
    addTranslation();
    // A "-set" of the language is refused: the menu alone chooses it.
    const auto context = create({"languageIndex=0"});
    // 1 is the first run's choice of the translation; the -set was refused.
    QCOMPARE(context->languageIndex(), 1);

    QSignalSpy changed(context.get(), &MenuContext::languageIndexChanged);
    // 1 is the current index, while -1 and 2 lie outside the two languages; none of them signals.
    for (int refused : {1, -1, 2})
        context->setLanguageIndex(refused);
    QCOMPARE(changed.size(), 0);

    context->setLanguageIndex(0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(context->languageIndex(), 0);
    QCOMPARE(storeContents().value("languageIndex"), QStringLiteral("0"));
}

// Without share/menu inside the program folder, shareDir falls back to share/menu one level up,
// beside bin; once bin/share/menu exists it is used.
void tst_MenuContext::directories()
{
    {
        const auto context = create();
        // The expected path is cleaned, since the fallback comes from going up a level.
        QCOMPARE(context->shareDir(), QDir::cleanPath(m_dir->filePath("share/menu")));
        QCOMPARE(context->docsDir(), context->shareDir() + "/docs/");
        // The config folder lies in the test home, and construction creates it.
        QCOMPARE(context->modbusConfigsDir(), menuTestHome()->path() + "/TavrinMenu/modbusconfigs/");
        QVERIFY(QFileInfo(context->modbusConfigsDir()).isDir());
    }
    QVERIFY(QDir().mkpath(programDir() + "/share/menu"));
    const auto context = create();
    QCOMPARE(context->shareDir(), programDir() + "/share/menu");
}

// Shipped configs the user lacks are moved into the user's folder; one the user already has is
// left alone, and the shipped copy stays where it is.
void tst_MenuContext::shippedConfigsMoved()
{
    const QString shipped = programDir() + "/share/menu/modbusconfigs/";
    const QString target = menuTestHome()->path() + "/TavrinMenu/modbusconfigs/";
    QVERIFY(QDir().mkpath(shipped));
    QVERIFY(QDir().mkpath(target));
    const auto write = [](const QString &path, const QByteArray &data) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    QVERIFY(write(shipped + "new.xml", "shipped new"));
    QVERIFY(write(shipped + "kept.xml", "shipped kept"));
    QVERIFY(write(target + "kept.xml", "user's own"));

    // Construction does the moving; the context is dropped straight away.
    create();
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    QCOMPARE(read(target + "new.xml"), QByteArray("shipped new"));
    QVERIFY(!QFileInfo::exists(shipped + "new.xml"));
    QCOMPARE(read(target + "kept.xml"), QByteArray("user's own"));
    QCOMPARE(read(shipped + "kept.xml"), QByteArray("shipped kept"));
    // The test home outlives m_dir, so these files would otherwise reach later tests.
    QFile::remove(target + "new.xml");
    QFile::remove(target + "kept.xml");
}

// The first part goes in the top 8 bits, the second in the next 8 and the third in the low bits:
// 1.10.6512 is 16777216 + 655360 + 6512 = 17439088.
void tst_MenuContext::versionPacked_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<quint32>("packed");
    QTest::newRow("menu version") << "1.10.6512" << quint32(17439088);
    // 300 keeps 300 mod 256 = 44.
    QTest::newRow("minor keeps its low 8 bits")
        << "1.300.5" << quint32((1u << 24) | (44u << 16) | 5);
    QTest::newRow("not a number counts 0") << "1.x.7" << quint32((1u << 24) | 7);
    QTest::newRow("missing parts count 0") << "2" << quint32(2u << 24);
}

// Each row also checks the context's own version and its packed value, which should stay the same
// in every row.
void tst_MenuContext::versionPacked()
{
    QFETCH(QString, version);
    QFETCH(quint32, packed);
    const auto context = create();
    QCOMPARE(context->menuVersion(), QStringLiteral("1.10.6512"));
    QCOMPARE(context->menuVersionUInt(), quint32(17439088));
    QCOMPARE(context->convertMenuVersionToUInt(version), packed);
}

// -1 leaves the build's own value; in that row the test expects both flags to be false.
void tst_MenuContext::buildFlags_data()
{
    QTest::addColumn<int>("embedded");
    QTest::addColumn<int>("isWindows");
    QTest::newRow("this build") << -1 << -1;
    QTest::newRow("instrument") << 1 << 0;
    QTest::newRow("windows desktop") << 0 << 1;
}

void tst_MenuContext::buildFlags()
{
    QFETCH(int, embedded);
    QFETCH(int, isWindows);
    MenuContext::overrideEmbedded(embedded);
    MenuContext::overrideIsWindows(isWindows);
    const auto context = create();
    QCOMPARE(context->embedded(), embedded == 1);
    QCOMPARE(context->isWindows(), isWindows == 1);
    QCOMPARE(context->property("embedded").toBool(), embedded == 1);
    // PDF support is on for every combination of flags.
    QCOMPARE(context->contextPdfSupport(), true);
}

QTEST_MAIN(tst_MenuContext)
#include "tst_menucontext.moc"
