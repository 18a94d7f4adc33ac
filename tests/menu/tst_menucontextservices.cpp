/*
 * Tests MenuContext's services through TestContext, a subclass whose dialog, question,
 * process-start and replace-check overrides return preset fields and record each call, so a test
 * sets fields before the call and reads the records after it. initTestCase moves HOME and
 * XDG_CONFIG_HOME into a temporary folder before any settings are opened. init builds a fresh
 * context for each test, and cleanup drops it and resets the platform override, so no test sees
 * another's state. Data-driven tests pair a _data function that fills columns with a body that
 * fetches them. Tests ending in QCoreApplication::exec expect 0 from a quit the context queued;
 * their timer exits with 7 only if no quit came.
 */
#include "fakedesktop.h"
#include "filesizelimit.h"
#include "menucontext.h"
#include "qmlapplicationviewer.h"
#include "touchscreencalibratestate.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// One recorded startDetached call, kept field by field so a test can compare the program, the
// arguments and the working folder separately.
struct Launch
{
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// The context with its platform dialogs and process start answered by the test.
class TestContext : public MenuContext
{
public:
    // No command line: nothing is set from it.
    explicit TestContext(const QString &programDir) : MenuContext(programDir, QStringList()) {}

    // Returned as the chosen file by every save dialog; an empty answer is what the saveDialog
    // rows use for a cancelled dialog.
    QString saveAnswer;
    QString openAnswer;
    // The same answer is given to every yes/no question asked during a test.
    bool replaceAnswer = false;
    // The question is recorded before the answer is returned, so a test sees it even when the
    // answer is No.
    QStringList questions; // "title|text"
    // Grows by one entry per startDetached call, whether that call reports success or not.
    QList<Launch> launches;
    // Set to false in failedOpenReported, so that a start of the explorer on Windows reports
    // failure.
    bool launchSucceeds = true;
    // Set: the desktop's answer to an open, at once, without its launcher.
    std::optional<bool> desktopAnswer;
    QStringList replaceChecks; // programs asked whether they can take the process's place
    // Returned by canReplaceProcess; failedRestartKeepsRunning sets it false to make restartMenu
    // give up.
    bool replaceable = true;

protected:
    // Title, folder and filter are ignored. executeSaveFileDialog applies its suffix and replace
    // rules to this raw answer, so those rules are what the saveDialog rows check.
    QString showSaveFileDialog(const QString &, const QString &, const QString &) override
    {
        return saveAnswer;
    }
    // executeOpenFileDialog receives this raw answer and still checks it itself, as openDialog
    // shows with a path that does not exist.
    QString showOpenFileDialog(const QString &, const QString &, const QString &) override
    {
        return openAnswer;
    }
    // Stored as "title|text" so that a single string comparison checks both parts of the question.
    bool askYesNo(const QString &title, const QString &text) override
    {
        questions << title + QLatin1Char('|') + text;
        return replaceAnswer;
    }
    // Nothing is started. The call is only recorded, so desktopOpens can compare the explorer's
    // arguments without running it.
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        launches.append({program, arguments, workingDirectory});
        return launchSucceeds;
    }
    // While desktopAnswer is unset, the base class runs and reaches whatever launcher FakeDesktop
    // provides. Once it is set, its value is returned directly and notOpened is not called from
    // here.
    bool openDesktopUrl(const QUrl &url, const std::function<void()> &notOpened) override
    {
        return desktopAnswer ? *desktopAnswer : MenuContext::openDesktopUrl(url, notOpened);
    }
    // Records each program asked about, so the restart tests can count the checks and see which
    // path was checked.
    bool canReplaceProcess(const QString &program) override
    {
        replaceChecks << program;
        return replaceable;
    }
};

// Catches what would go to the desktop's default application.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every file URL handed to Qt's desktop services lands here once setUrlHandler names the open
    // slot; an empty list means Qt was never asked.
    QList<QUrl> urls;
public slots:
    // The slot's name must match the "open" string that desktopOpens passes to setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

// A window that keeps the key presses it receives.
class KeyWindow : public QWindow
{
public:
    // One entry per key press, holding the text that press carried.
    QStringList texts;

protected:
    // Only presses are recorded, so a press and release of the same key give one entry.
    void keyPressEvent(QKeyEvent *event) override { texts << event->text(); }
};

// Parent folders are made first so tests can write nested paths directly. A failed QVERIFY here
// returns from this helper and marks the test failed, but the calling test keeps running.
void writeFile(const QString &fileName, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class tst_MenuContextServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versions_data();
    void versions();
    void compareVersions_data();
    void compareVersions();
    void fileNames();
    void deleteConfigStaysInItsFolder_data();
    void deleteConfigStaysInItsFolder();
    void utf8Size_data();
    void utf8Size();
    void saveDialog_data();
    void saveDialog();
    void openDialog();
    void saveToFile();
    void saveToFileFailsWhenTheWriteFails();
    void deleteOldModbusConfigs_data();
    void deleteOldModbusConfigs();
    void fontFitting();
    void charEvents();
    void screenshots();
    void screenshotsWithoutView();
    void desktopOpens_data();
    void desktopOpens();
    void failedOpenReported_data();
    void failedOpenReported();
    void launcherNotWaitedFor();
    void restart();
    void cancelledRestart();
    void failedRestartKeepsRunning();
    void exitApplication();
    void calibrationRestarts();

private:
    // Shared home for all tests in the class; the folder is removed when the test object is
    // destroyed.
    QTemporaryDir m_home;
    QString m_programDir;
    // Replaced in init before every test. desktopOpens replaces it again after forcing the
    // platform.
    std::unique_ptr<TestContext> m_context;
};

void tst_MenuContextServices::initTestCase()
{
    // Without a valid temporary folder, every path built from it below would be wrong.
    QVERIFY(m_home.isValid());
    // Before any settings store is opened: the user's folders all lie in the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
    // Each context is given this folder as its program folder.
    m_programDir = m_home.filePath(QStringLiteral("program"));
    QDir().mkpath(m_programDir);
}

void tst_MenuContextServices::init()
{
    m_context = std::make_unique<TestContext>(m_programDir);
}

void tst_MenuContextServices::cleanup()
{
    m_context.reset();
    // Reset to -1 after each test; the tests that force the platform pass 1 or 0.
    MenuContext::overrideIsWindows(-1);
}

void tst_MenuContextServices::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("packed");
    QTest::addColumn<QString>("back");

    // Packing traced: 1<<24 = 16777216, 10<<16 = 655360, and 6512 goes into the low 16 bits,
    // giving 16777216 + 655360 + 6512 = 17439088.
    QTest::newRow("menu version") << "1.10.6512" << quint32(17439088) << "1.10.6512";
    // Only the low 8 bits of the middle part are kept: 300 & 255 = 44, so the round trip gives
    // 1.44.5.
    QTest::newRow("middle part above 255 keeps its low 8 bits")
        << "1.300.5" << quint32((1u << 24) | (44u << 16) | 5u) << "1.44.5";
    // A part that is not a number is packed as 0 and comes back as 0.
    QTest::newRow("not a number counts 0") << "2.x.7" << quint32((2u << 24) | 7u) << "2.0.7";
}

void tst_MenuContextServices::versions()
{
    QFETCH(QString, text);
    QFETCH(quint32, packed);
    QFETCH(QString, back);

    // Each row checks both directions, so anything lost while packing shows up in the string that
    // comes back.
    QCOMPARE(m_context->convertMenuVersionToUInt(text), packed);
    QCOMPARE(m_context->convertMenuVersionToString(packed), back);
}

void tst_MenuContextServices::compareVersions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("sign");

    // Parts are compared as numbers, not as text: as text "1.9" would sort after "1.10".
    QTest::newRow("1.9 < 1.10") << "1.9"
                                << "1.10" << -1;
    QTest::newRow("1.10 > 1.9") << "1.10"
                                << "1.9" << 1;
    QTest::newRow("1.10 = 1.10") << "1.10"
                                 << "1.10" << 0;
    // A missing part counts as zero, so "2" equals "2.0".
    QTest::newRow("2 = 2.0") << "2"
                             << "2.0" << 0;
    // 6512 against 999 is compared numerically; as text, "6" before "9" would give the opposite
    // answer.
    QTest::newRow("1.10.6512 > 1.10.999") << "1.10.6512"
                                          << "1.10.999" << 1;
}

void tst_MenuContextServices::compareVersions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, sign);

    const int result = m_context->compareVersions(first, second);
    // The result is reduced to -1, 0 or 1, so only its sign is checked, not its size.
    QCOMPARE((result > 0) - (result < 0), sign);
}

void tst_MenuContextServices::fileNames()
{
    // The base name stops at the first dot, so "archive.tar.gz" gives "archive" and not
    // "archive.tar".
    QCOMPARE(m_context->getFileBaseName(QStringLiteral("/data/2024/archive.tar.gz")),
             QStringLiteral("archive"));
    QCOMPARE(m_context->getFileBaseName(QStringLiteral("relative/config")),
             QStringLiteral("config"));

    // The bare name is appended straight to modbusConfigsDir, so that path must end with a
    // separator.
    const QString config = m_context->modbusConfigsDir() + QStringLiteral("site.xml");
    writeFile(config);
    QVERIFY(m_context->fileExists(config));
    // fileExists is true for a folder as well as for a file.
    QVERIFY(m_context->fileExists(m_context->modbusConfigsDir()));
    QVERIFY(m_context->deleteConfig(QStringLiteral("site.xml")));
    QVERIFY(!m_context->fileExists(config));
    // A second delete of the same name finds nothing and returns false.
    QVERIFY(!m_context->deleteConfig(QStringLiteral("site.xml")));
}

void tst_MenuContextServices::deleteConfigStaysInItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << "../victim.txt";
    QTest::newRow("climbs out through a subfolder") << "sub/../../victim.txt";
    // "ABSOLUTE" is a placeholder that the test body replaces with the victim's full path, which
    // is known only at run time.
    QTest::newRow("absolute path") << "ABSOLUTE";
    // The configurations folder itself must not be deletable through deleteConfig.
    QTest::newRow("the folder itself") << ".";
}

void tst_MenuContextServices::deleteConfigStaysInItsFolder()
{
    QFETCH(QString, name);
    // A file beside the configurations folder, in the user's data folder.
    const QString victim =
        QDir(m_context->modbusConfigsDir() + "..").absoluteFilePath("victim.txt");
    // The victim is written fresh for every row, so each refusal is checked against a file that
    // exists.
    writeFile(victim);
    if (name == QLatin1String("ABSOLUTE"))
        name = victim;
    // Besides silencing it, the ignored warning must appear word for word, with the refused name
    // at its end, or the test fails.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("deleteConfig: refused a name outside the configurations "
                                    "folder: " +
                                    name));
    QVERIFY(!m_context->deleteConfig(name));
    QVERIFY(QFileInfo::exists(victim));
    // Even for ".", the configurations folder has to survive.
    QVERIFY(QFileInfo(m_context->modbusConfigsDir()).isDir());

    const QString elsewhere = m_home.filePath(QStringLiteral("elsewhere.txt"));
    writeFile(elsewhere);
    // removeFile, unlike deleteConfig, takes any path. The second call fails only because the file
    // is already gone.
    QVERIFY(m_context->removeFile(elsewhere));
    QVERIFY(!m_context->removeFile(elsewhere));
}

void tst_MenuContextServices::utf8Size_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("fits");

    QTest::newRow("ascii, exact") << "abcd" << 4 << true;
    QTest::newRow("ascii, one over") << "abcde" << 4 << false;
    // Size is counted in UTF-8 bytes, not letters: each of these three Cyrillic letters is two
    // bytes, 6 in all.
    QTest::newRow("cyrillic counts two bytes a letter") << QString::fromUtf8("абв") << 6 << true;
    QTest::newRow("cyrillic, one byte short") << QString::fromUtf8("абв") << 5 << false;
    // An empty string fits a limit of zero bytes.
    QTest::newRow("empty") << QString() << 0 << true;
}

void tst_MenuContextServices::utf8Size()
{
    QFETCH(QString, value);
    QFETCH(int, maxBytes);
    QFETCH(bool, fits);

    QCOMPARE(m_context->validateModbusUtf8StringSize(value, maxBytes), fits);
}

void tst_MenuContextServices::saveDialog_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the home folder; "" cancels
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("asked");

    QTest::newRow("cancelled") << ""
                               << "csv" << QStringList() << false << "" << false;
    QTest::newRow("suffix added") << "rows"
                                  << "csv" << QStringList() << false << "rows.csv" << false;
    // A chosen name that already ends in the suffix is returned as it is, and
    // executeSaveFileDialog asks nothing even though the file exists.
    QTest::newRow("suffix there already, file exists: no second question")
        << "rows.csv"
        << "csv" << QStringList{"rows.csv"} << false << "rows.csv" << false;
    // Only the exact suffix counts as already present; with any other suffix "csv" is appended, so
    // "rows.txt" becomes "rows.txt.csv".
    QTest::newRow("other suffix: csv added")
        << "rows.txt"
        << "csv" << QStringList() << false << "rows.txt.csv" << false;
    // A replace question comes only when the name was extended and the extended file exists;
    // answering No returns an empty name.
    QTest::newRow("extended name exists, No")
        << "rows"
        << "csv" << QStringList{"rows.csv"} << false << "" << true;
    QTest::newRow("extended name exists, Yes")
        << "rows"
        << "csv" << QStringList{"rows.csv"} << true << "rows.csv" << true;
    // A suffix given with its dot never matches the name's own suffix, so it is appended every
    // time: "rows.csv" becomes "rows.csv.csv".
    QTest::newRow("suffix with its dot: added to every name")
        << "rows.csv"
        << ".csv" << QStringList() << false << "rows.csv.csv" << false;
    QTest::newRow("no default suffix") << "rows"
                                       << "" << QStringList() << false << "rows" << false;
}

void tst_MenuContextServices::saveDialog()
{
    QFETCH(QString, chosen);
    QFETCH(QString, suffix);
    QFETCH(QStringList, existing);
    QFETCH(bool, replace);
    QFETCH(QString, result);
    QFETCH(bool, asked);

    // Each row gets its own folder, so files made for one row cannot trigger a question in
    // another.
    QTemporaryDir folder;
    for (const QString &name : existing)
        writeFile(folder.filePath(name));
    // An empty column becomes a null answer, which is how a cancelled dialog looks here.
    m_context->saveAnswer = chosen.isEmpty() ? QString() : folder.filePath(chosen);
    m_context->replaceAnswer = replace;

    const QString name = m_context->executeSaveFileDialog(QStringLiteral("Save rows"),
                                                          folder.path(), "*.csv", suffix);
    QCOMPARE(name, result.isEmpty() ? QString() : folder.filePath(result));
    // The question names only the file, not its folder, and sets the dialog's title on one line
    // and the text on the next.
    QCOMPARE(m_context->questions,
             asked ? QStringList{"Save rows|rows.csv already exists.\nDo you want to replace it?"}
                   : QStringList());
}

void tst_MenuContextServices::openDialog()
{
    const QString existing = m_home.filePath(QStringLiteral("open/config.xml"));
    writeFile(existing);
    m_context->openAnswer = existing;
    // An answer naming an existing file is returned unchanged. A path to a missing file and an
    // empty answer both come back null.
    QCOMPARE(m_context->executeOpenFileDialog("Open", m_home.path(), "*.xml"), existing);
    m_context->openAnswer = m_home.filePath(QStringLiteral("open/gone.xml"));
    QCOMPARE(m_context->executeOpenFileDialog("Open", m_home.path(), "*.xml"), QString());
    m_context->openAnswer.clear();
    QCOMPARE(m_context->executeOpenFileDialog("Open", m_home.path(), "*.xml"), QString());
}

void tst_MenuContextServices::saveToFile()
{
    const QString fileName = m_home.filePath(QStringLiteral("notes/signals.txt"));
    // The folder is made here because saveToFile does not make folders, as the last check shows.
    QDir().mkpath(QFileInfo(fileName).absolutePath());

    QVERIFY(m_context->saveToFile(fileName, QStringLiteral("first line\n")));
    // Without the append flag, a second save replaces the content instead of adding to it.
    QVERIFY(m_context->saveToFile(fileName, QStringLiteral("replaced\n")));
    QCOMPARE(readFile(fileName), QByteArray("replaced\n"));
    QVERIFY(m_context->saveToFile(fileName, QStringLiteral("appended\n"), true));
    QCOMPARE(readFile(fileName), QByteArray("replaced\nappended\n"));

    // A path inside folders that do not exist gives false; nothing is created.
    QVERIFY(!m_context->saveToFile(m_home.filePath(QStringLiteral("no/such/folder/x.txt")),
                                   QStringLiteral("lost")));
}

void tst_MenuContextServices::saveToFileFailsWhenTheWriteFails()
{
    const QString fileName = m_home.filePath(QStringLiteral("limited.txt"));
    const QString data(4000, QLatin1Char('a'));
    {
        // While limit exists, both the 4000-character write and the one-character append must
        // report failure instead of a partial success.
        FileSizeLimit limit(1024);
        QVERIFY(!m_context->saveToFile(fileName, data));
        // Appending past the limit fails just the same.
        QVERIFY(!m_context->saveToFile(fileName, QStringLiteral("b"), true));
    }
    // With the limit gone at the closing brace, the same data writes in full, all 4000 bytes.
    QVERIFY(m_context->saveToFile(fileName, data));
    QCOMPARE(QFileInfo(fileName).size(), 4000);
}

void tst_MenuContextServices::deleteOldModbusConfigs_data()
{
    QTest::addColumn<QList<QDateTime>>("modified"); // of config-0.xml, config-1.xml, ...
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("kept");
    // Ages of 0 to 4 hours give config-0.xml as the newest file; keeping 2 leaves config-0 and
    // config-1.
    const QDateTime now = QDateTime::currentDateTime();
    QList<QDateTime> hourly;
    for (int age = 0; age < 5; ++age)
        hourly.append(now.addSecs(-3600 * age));
    QTest::newRow("an hour apart, two kept")
        << hourly << 2 << QStringList{"config-0.xml", "config-1.xml"};
    // In Berlin the newer file shows the earlier wall clock time: 02:10 CET after 02:40 CEST.
    const QDateTime change(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    QTest::newRow("either side of the change to winter time, one kept")
        << QList<QDateTime>{change.addSecs(10 * 60), change.addSecs(-20 * 60)} << 1
        << QStringList{"config-0.xml"};
}

void tst_MenuContextServices::deleteOldModbusConfigs()
{
    QFETCH(QList<QDateTime>, modified);
    QFETCH(int, keep);
    QFETCH(QStringList, kept);
    const QDir folder(m_context->modbusConfigsDir());
    for (int i = 0; i < modified.size(); ++i) {
        const QString name = folder.filePath(QStringLiteral("config-%1.xml").arg(i));
        writeFile(name);
        // The time is set through a second handle that writes nothing, after writeFile's handle
        // has closed, so no later write moves the time again.
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified.at(i), QFileDevice::FileModificationTime));
    }
    // The sorted listing taken before any deletion is what the -1 case has to leave untouched.
    const QStringList all = folder.entryList(QDir::Files, QDir::Name);

    // -1, as the program keeps it: nothing is deleted however many files there are.
    QCOMPARE(m_context->maxModbusConfigs(), -1);
    m_context->deleteOldModbusConfigs();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), all);

    m_context->setMaxModbusConfigs(keep);
    m_context->deleteOldModbusConfigs();
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name), kept);
    // Unlike -1, a limit of 0 keeps nothing, so every configuration file is deleted.
    m_context->setMaxModbusConfigs(0);
    m_context->deleteOldModbusConfigs();
    QVERIFY(folder.entryList(QDir::Files).isEmpty());
}

void tst_MenuContextServices::fontFitting()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    const QString text = QStringLiteral("Flow rate\nm3/h");

    // The box is 120 wide and 60 high. The result is the largest whole pixel size that fits: its
    // integer part fits and one pixel more does not.
    const qreal size = m_context->getMaxFontSize(font, text, 120, 60, 0);
    QVERIFY(size > 1 && size < 40);
    QFont fitted = font;
    fitted.setPixelSize(int(size));
    // Flags 0 in QFontMetricsF::size still break lines at the newline, so both lines are measured
    // together against the box.
    QVERIFY(QFontMetricsF(fitted).size(0, text).width() <= 120);
    QVERIFY(QFontMetricsF(fitted).size(0, text).height() <= 60);
    fitted.setPixelSize(int(size) + 1);
    const QSizeF bigger = QFontMetricsF(fitted).size(0, text);
    QVERIFY(bigger.width() > 120 || bigger.height() > 60);

    // This fit is checked against the width of the first line alone, "Flow rate", not against the
    // whole text.
    const qreal byWidth = m_context->getMaxFontSizeByWidth(font, text, 120, 1, 0);
    fitted.setPixelSize(int(byWidth));
    QVERIFY(QFontMetricsF(fitted).horizontalAdvance(QStringLiteral("Flow rate")) <= 120);
    fitted.setPixelSize(int(byWidth) + 1);
    QVERIFY(QFontMetricsF(fitted).horizontalAdvance(QStringLiteral("Flow rate")) > 120);

    // No box: the font's own size; a start size of its own; a font sized in points: -1.
    QCOMPARE(m_context->getMaxFontSize(font, text, 0, 60, 0), 40.0);
    QCOMPARE(m_context->getMaxFontSizeByWidth(font, text, 120, 0, 0), 40.0);
    QCOMPARE(m_context->getMaxFontSize(font, QStringLiteral("a"), 500, 500, 12), 12.0);
    QFont points(QStringLiteral("DejaVu Sans"), 12);
    // QFont::pixelSize reports -1 for a font sized in points, which matches the answer here.
    QCOMPARE(m_context->getMaxFontSize(points, text, 10, 10, 0), -1.0);
}

void tst_MenuContextServices::charEvents()
{
    KeyWindow window;
    window.resize(50, 50);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // sendCharEvent's keys are looked for at the focus object, so the window must hold focus
    // before anything is sent.
    QCOMPARE(QGuiApplication::focusObject(), &window);

    m_context->sendCharEvent(QStringLiteral("ab"));
    m_context->sendCharEvent(QString());
    m_context->sendCharEvent(QStringLiteral("7"));
    // Only the single character "7" arrives; "ab" and the empty string give no key. QTRY waits
    // because the key is delivered through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(window.texts, QStringList{"7"}, 2000);
    // One more pass of the event loop confirms that nothing else arrived after the "7".
    QCoreApplication::processEvents();
    QCOMPARE(window.texts, QStringList{"7"});
}

void tst_MenuContextServices::screenshots()
{
    const QString document = m_home.filePath(QStringLiteral("shot.qml"));
    // A red 120 by 80 scene holding a blue 60 by 40 rectangle in its top-left corner, so one pixel
    // of each colour can be checked.
    writeFile(document, "import QtQuick\nRectangle { width: 120; height: 80; color: \"red\"\n"
                        "Rectangle { width: 60; height: 40; color: \"blue\" } }\n");
    QmlApplicationViewer view;
    view.setSource(QUrl::fromLocalFile(document));
    view.resize(120, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The context grabs its screenshots from this window.
    m_context->setViewer(&view);

    const QDir folder(m_context->userDataDir());
    // Screenshots left by earlier runs are removed so the expected names start at 001.
    for (const QString &name : folder.entryList({"screenshot-*"}, QDir::Files))
        QVERIFY(QFile::remove(folder.filePath(name)));
    for (int i = 0; i < 3; ++i)
        m_context->screenshotToFile();
    QCOMPARE(folder.entryList({"screenshot-*"}, QDir::Files, QDir::Name),
             (QStringList{"screenshot-001.PNG", "screenshot-002.PNG", "screenshot-003.PNG"}));
    const QImage shot(folder.filePath(QStringLiteral("screenshot-002.PNG")));
    // The image has the window's size in device pixels, so it grows with the screen's pixel ratio.
    QCOMPARE(shot.size(), QSize(120, 80) * view.devicePixelRatio());
    QCOMPARE(shot.pixelColor(100, 70), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::blue));

    const QString named = m_home.filePath(QStringLiteral("named.jpg"));
    m_context->screenshotToFile(named, QStringLiteral("JPG"));
    // Here the name and format are given explicitly; the check is only that a readable image
    // exists at that path.
    QVERIFY(!QImage(named).isNull());

    // The clipboard is cleared first, so no image left from before can pass the check.
    QGuiApplication::clipboard()->clear();
    m_context->screenshotToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), shot.size());
    QCOMPARE(copied.pixelColor(10, 10), QColor(Qt::blue));

    // view is local and destroyed on return, so the context must not keep pointing at it.
    m_context->setViewer(nullptr);
}

void tst_MenuContextServices::screenshotsWithoutView()
{
    QVERIFY(!m_context->viewer());
    const QDir folder(m_context->userDataDir());
    const QStringList before = folder.entryList({"screenshot-*"}, QDir::Files);
    // Each call must print this warning and write nothing, which the listing compared below
    // confirms.
    QTest::ignoreMessage(QtWarningMsg, "screenshot: m_viewer doesn't exist");
    m_context->screenshotToFile();
    QTest::ignoreMessage(QtWarningMsg, "screenshot: m_viewer doesn't exist");
    m_context->screenshotToClipboard();
    QCOMPARE(folder.entryList({"screenshot-*"}, QDir::Files), before);
}

void tst_MenuContextServices::desktopOpens_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("launcher");  // xdg-open on PATH
    QTest::addColumn<QString>("call");   // "url", "folder", "file"
    QTest::addColumn<QString>("opened"); // relative to the home folder; "" for none
    QTest::addColumn<bool>("explorer");

    QTest::newRow("openUrl of a file") << false << true << "url"
                                       << "docs/manual.pdf" << false;
    QTest::newRow("file explorer, folder only") << false << true << "folder"
                                                << "docs" << false;
    QTest::newRow("file explorer, a file: its folder") << false << true << "file"
                                                       << "docs" << false;
    QTest::newRow("openUrl of a file, no xdg-open: Qt's desktop services")
        << false << false << "url"
        << "docs/manual.pdf" << false;
    QTest::newRow("file explorer, a file, on Windows") << true << false << "file"
                                                       << "" << true;
}

// What goes to the desktop: the file or folder to xdg-open, through Qt where there is none,
// and on Windows a file to the explorer to select.
void tst_MenuContextServices::desktopOpens()
{
    QFETCH(bool, windows);
    QFETCH(bool, launcher);
    QFETCH(QString, call);
    QFETCH(QString, opened);
    QFETCH(bool, explorer);

    // The launcher column chooses whether FakeDesktop puts a launcher on the PATH or leaves none.
    FakeDesktop desktop(launcher ? FakeDesktop::Opens : FakeDesktop::NoLauncher);
    QVERIFY(desktop.isValid());
    MenuContext::overrideIsWindows(windows ? 1 : 0);
    // The context is rebuilt after the platform is forced, so the forced answer is in place before
    // this context exists.
    m_context = std::make_unique<TestContext>(m_programDir);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const auto unset =
        qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    const QString docs = m_home.filePath(QStringLiteral("docs"));
    if (call == "url")
        QVERIFY(m_context->openUrl(m_home.filePath(QStringLiteral("docs/manual.pdf"))));
    else if (call == "folder")
        m_context->openFileExplorer(docs, QString());
    else
        m_context->openFileExplorer(docs, QStringLiteral("manual.pdf"));

    const QString expected = opened.isEmpty() ? QString() : m_home.filePath(opened);
    // With a launcher, the path goes to it and Qt's handler stays unused. Without one, Qt's
    // handler receives it as a file URL. The Windows row expects neither.
    if (launcher) {
        QTRY_COMPARE_WITH_TIMEOUT(desktop.opened(), QStringList{expected}, 10000);
        QVERIFY(catcher.urls.isEmpty());
    } else {
        QCOMPARE(catcher.urls,
                 expected.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(expected)});
    }
    QCOMPARE(m_context->launches.size(), explorer ? 1 : 0);
    // On Windows the explorer is asked to select the file, given as one native path after
    // "/select,", started in the current folder.
    if (explorer) {
        QCOMPARE(m_context->launches.first().program, QStringLiteral("explorer"));
        QCOMPARE(m_context->launches.first().arguments,
                 (QStringList{"/select,", QDir::toNativeSeparators(docs + "/manual.pdf")}));
        QCOMPARE(m_context->launches.first().workingDirectory, QDir::currentPath());
    }
}

void tst_MenuContextServices::failedOpenReported_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("call");     // "url", "quiet url", "folder", "file"
    QTest::addColumn<QString>("desktop");  // "no launcher", "refuses", "opens", "late refusal"
    QTest::addColumn<QString>("reported"); // relative to the home folder; "" for none
    QTest::addColumn<bool>("handed");      // openUrl's answer: the launcher has it

    const QString pdf = "docs/manual.pdf";
    QTest::newRow("openUrl, the launcher opens it") << false << "url"
                                                    << "opens"
                                                    << "" << true;
    QTest::newRow("openUrl, no launcher") << false << "url"
                                          << "no launcher" << pdf << false;
    // xdg-open starts all the same and says so only as it ends, at once.
    QTest::newRow("openUrl, the launcher finds no program") << false << "url"
                                                            << "refuses" << pdf << true;
    // The documents have the menu's own viewers to fall back on: told to the caller, no message.
    QTest::newRow("openUrl without report, no launcher") << false << "quiet url"
                                                         << "no launcher" << pdf << false;
    QTest::newRow("openUrl without report, the launcher finds no program")
        << false << "quiet url"
        << "refuses" << pdf << true;
    QTest::newRow("openUrl without report, the launcher opens it") << false << "quiet url"
                                                                   << "opens"
                                                                   << "" << true;
    // A viewer closed with an error long after it opened the file did open it.
    QTest::newRow("openUrl, the program fails long after the start") << false << "url"
                                                                     << "late refusal"
                                                                     << "" << true;
    QTest::newRow("file explorer, no launcher for the folder") << false << "folder"
                                                               << "no launcher"
                                                               << "docs" << false;
    QTest::newRow("file explorer, the launcher finds no program for folders") << false << "folder"
                                                                              << "refuses"
                                                                              << "docs" << true;
    QTest::newRow("file explorer, a file, no program for its folder") << false << "file"
                                                                      << "refuses"
                                                                      << "docs" << true;
    QTest::newRow("file explorer on Windows, explorer does not start")
        << true << "file"
        << "no launcher" << pdf << false;
}

// Whatever screen asked, a file or folder that nothing opened is told once, with its path: to
// the operator (openUrlFailed) or, for a caller that shows it its own way, to that caller.
void tst_MenuContextServices::failedOpenReported()
{
    QFETCH(bool, windows);
    QFETCH(QString, call);
    QFETCH(QString, desktop);
    QFETCH(QString, reported);
    QFETCH(bool, handed);

    // Any desktop value other than the three named ones, that is "no launcher", maps to
    // NoLauncher.
    const auto kind = desktop == "refuses"        ? FakeDesktop::Refuses
                      : desktop == "opens"        ? FakeDesktop::Opens
                      : desktop == "late refusal" ? FakeDesktop::Runs
                                                  : FakeDesktop::NoLauncher;
    FakeDesktop fake(kind, 1, 4);
    QVERIFY(fake.isValid());
    MenuContext::overrideIsWindows(windows ? 1 : 0);
    auto context = std::make_unique<TestContext>(m_programDir);
    // With no launcher, the open answer false is returned at once and notOpened is not called.
    if (desktop == "no launcher")
        context->desktopAnswer = false;
    // Every startDetached fails, which is why the Windows row, where the explorer does not start,
    // reports the file.
    context->launchSucceeds = false;
    // Its program ends a second after the start: well past the time a launcher refuses in.
    if (kind == FakeDesktop::Runs)
        context->setLauncherVerdictTime(300);
    // failedOpenReported is fed by openUrlFailed and quiet calls by openUrlNotOpened; spying on
    // both checks that the wrong one stays silent.
    QSignalSpy failed(context.get(), &MenuContext::openUrlFailed);
    QSignalSpy notOpened(context.get(), &MenuContext::openUrlNotOpened);
    const QString docs = m_home.filePath(QStringLiteral("docs"));
    // A folder there is a folder to the desktop too.
    QVERIFY(QDir().mkpath(docs));
    // Every reported row must also print a warning beginning with "open".
    if (!reported.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^open")));
    const QString pdf = QStringLiteral("docs/manual.pdf");
    const QString file = m_home.filePath(pdf);
    if (call == "url")
        QCOMPARE(context->openUrl(file), handed);
    else if (call == "quiet url")
        QCOMPARE(context->openUrl(file, false), handed);
    else if (call == "folder")
        context->openFileExplorer(docs, QString());
    else
        context->openFileExplorer(docs, QStringLiteral("manual.pdf"));

    // Once the launcher has ended and its verdict is taken, it is gone.
    QTRY_VERIFY_WITH_TIMEOUT(context->findChildren<QProcess *>().isEmpty(), 10000);
    if (kind != FakeDesktop::NoLauncher)
        QCOMPARE(fake.opened(), QStringList{m_home.filePath(reported.isEmpty() ? pdf : reported)});
    QSignalSpy &told = call == "quiet url" ? notOpened : failed;
    QCOMPARE(told.size(), reported.isEmpty() ? 0 : 1);
    if (!reported.isEmpty())
        QCOMPARE(QDir::cleanPath(told.first().first().toString()), m_home.filePath(reported));
    // Said once, and only to the one it is for.
    QCOMPARE(failed.size() + notOpened.size(), told.size());
}

// The desktop's launcher that runs its program in the foreground is not waited for: openUrl
// returns while it runs. The menu ending takes the launcher with it, not the program.
void tst_MenuContextServices::launcherNotWaitedFor()
{
    FakeDesktop desktop(FakeDesktop::Runs, 60);
    QVERIFY(desktop.isValid());
    auto context = std::make_unique<TestContext>(m_programDir);
    QSignalSpy failed(context.get(), &MenuContext::openUrlFailed);
    // openUrl returns true while the launcher still runs, then the test waits for its program to
    // start.
    QVERIFY(context->openUrl(m_home.filePath(QStringLiteral("docs/manual.pdf"))));
    QTRY_VERIFY_WITH_TIMEOUT(desktop.programPid() > 0, 10000);
    const qint64 launcher = desktop.launcherPid();
    const qint64 program = desktop.programPid();
    QVERIFY(FakeDesktop::alive(launcher));
    QVERIFY(!desktop.launcherEnded());

    // Destroying the context ends the launcher; its program outlives it, and no failure is
    // reported for it.
    context.reset();
    QVERIFY(!FakeDesktop::alive(launcher));
    QVERIFY(FakeDesktop::alive(program));
    QCOMPARE(failed.size(), 0);
}

// A restart keeps the process: nothing is started beside it; once the loop has ended the
// program replaces its own image with the same command line, argv[0] included and given once.
void tst_MenuContextServices::restart()
{
    QStringList order;
    // The handler records its turn and checks that an event arrives not yet cancelled.
    connect(m_context.get(), &MenuContext::beforeRestartMenu, this, [&](CancelMessageEvent *event) {
        QVERIFY(!event->cancel());
        order << QStringLiteral("beforeRestartMenu");
    });
    // On success nothing is launched beside the process; the one replace check is on the
    // application's own path.
    QVERIFY(m_context->restartMenu());
    QCOMPARE(order, QStringList{"beforeRestartMenu"});
    QVERIFY(m_context->launches.isEmpty());
    QCOMPARE(m_context->replaceChecks, QStringList{QCoreApplication::applicationFilePath()});
    // The command repeats the application path once in front of the full argument list, so argv[0]
    // appears as it came.
    QCOMPARE(m_context->restartCommand(),
             QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments());

    // The quit was queued: the event loop ends as soon as it runs.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    // 0 comes from the quit restartMenu queued; the timer's 7 would mean none was queued.
    QCOMPARE(QCoreApplication::exec(), 0);
}

void tst_MenuContextServices::cancelledRestart()
{
    int asked = 0;
    connect(m_context.get(), &MenuContext::beforeRestartMenu, this, [&](CancelMessageEvent *event) {
        ++asked;
        // Every handler call cancels, so neither form of restart may go ahead.
        event->setCancel(true);
    });
    QVERIFY(!m_context->restartMenu());
    // A cancelled restart stops before the replace check and leaves no command.
    QVERIFY(m_context->replaceChecks.isEmpty());
    QVERIFY(m_context->restartCommand().isEmpty());

    // The deferred form answers true at once, and the restart then is cancelled all the same.
    QVERIFY(m_context->beginRestartMenu());
    // beginRestartMenu returns true before asking; the question comes later from the event loop,
    // which QTRY lets run.
    QCOMPARE(asked, 1);
    QTRY_COMPARE_WITH_TIMEOUT(asked, 2, 2000);
    QVERIFY(m_context->restartCommand().isEmpty());
}

void tst_MenuContextServices::failedRestartKeepsRunning()
{
    m_context->replaceable = false;
    // The warning, with the application path, must appear when the process cannot be replaced.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("can't restart the menu: failed to start " +
                                                  QCoreApplication::applicationFilePath()));
    QVERIFY(!m_context->restartMenu());
    // The one check was made and refused, and no restart command is left.
    QCOMPARE(m_context->replaceChecks.size(), 1);
    QVERIFY(m_context->restartCommand().isEmpty());
    // No quit was queued: the loop runs until something else ends it.
    QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);
}

void tst_MenuContextServices::exitApplication()
{
    // The zero timer makes the call from inside the running loop, since exec only starts on the
    // next line.
    QTimer::singleShot(0, m_context.get(), [this] { m_context->exitApplication(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    // exitApplication's quit gives 0 well before the 5-second fallback could exit with 7.
    QCOMPARE(QCoreApplication::exec(), 0);
}

void tst_MenuContextServices::calibrationRestarts()
{
    // The calibration document is read relative to the engine's base: the working folder.
    QTemporaryDir base;
    // The document lies under share/menu/qml, relative to the temporary base folder.
    writeFile(base.filePath(QStringLiteral("share/menu/qml/TouchScreenCalibrator.qml")),
              "import QtQuick\nRectangle { width: 640; height: 480; color: \"black\"\n"
              "signal calibrationCompleted() }\n");
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(base.path()));

    m_context->setState(new TouchScreenCalibrateState(nullptr));
    // The working folder is changed only while setState loads the document, then restored at once.
    QDir::setCurrent(previous);
    QVERIFY(m_context->viewer());
    QObject *root = m_context->viewer()->rootObject();
    QVERIFY(root);
    QVERIFY(m_context->restartCommand().isEmpty());
    // Emitting calibrationCompleted from the QML root starts the restart, which fills the command
    // with the application path first.
    QVERIFY(QMetaObject::invokeMethod(root, "calibrationCompleted"));
    QCOMPARE(m_context->restartCommand().value(0), QCoreApplication::applicationFilePath());

    // The queued quit of the restart is taken by this loop, not left for a later test.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// The moc output included below provides the meta-objects for this file's two Q_OBJECT classes.
QTEST_MAIN(tst_MenuContextServices)
#include "tst_menucontextservices.moc"
