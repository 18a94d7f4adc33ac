/*
 * Tests VFilesModel on a temporary tree that initTestCase builds once and every test shares. It
 * covers limits on the root, the ".." entry and cdUp, folders listed first, name and time sorting,
 * translated names, bad roles and symbolic links. Each model is set up between classBegin and
 * componentComplete, mostly through listing(), which makes docs the root. The docs folder holds
 * three XML files of different ages, a text file, three PDFs, sub1 with one file and an empty
 * sub2. The docs-private and etc folders sit beside the root, outside it.
 */
#include "vfilesmodel.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Compiled from tests/menu/i18n by the build.
const QString Fixtures = QStringLiteral(DORRIK_TRANSLATION_FIXTURES);

// Reads one role from every row, in row order.
QStringList column(const VFilesModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row).data(role).toString());
    return values;
}

} // namespace

// The folder model on a small tree: what it lists, in which order, and where it stops.
class tst_VFilesModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void confinedToTheRoot_data();
    void confinedToTheRoot();
    void dotDotAndCdUp();
    void foldersBeforeFiles();
    void xmlNewestFirst();
    void newestFirstAcrossTheChangeToWinterTime();
    void translatedNames();
    void unknownRole();
    void linksOutOfTheRootNotListed();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    void makeFile(const QString &relative, int ageSeconds);
    void makeFileAt(const QString &relative, const QDateTime &modified);
    void listing(VFilesModel &model, const QString &directory);

    // The folder lives as long as the test object, so files made in initTestCase and in later
    // tests are all still there for each test.
    QTemporaryDir m_dir;
};

// The age is counted back from the current local time.
void tst_VFilesModel::makeFile(const QString &relative, int ageSeconds)
{
    makeFileAt(relative, QDateTime::currentDateTime().addSecs(-ageSeconds));
}

void tst_VFilesModel::makeFileAt(const QString &relative, const QDateTime &modified)
{
    QFile file(path(relative));
    // Creates any missing parent folders of the file first.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Written out first: a later flush would stamp the file with the present time.
    QVERIFY(file.flush());
    // The modification time is set last; the file is closed by QFile's destructor after this.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void tst_VFilesModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // XML ages of 3000, 10 and 600 seconds give the newest-first order b, c, a.
    makeFile(QStringLiteral("docs/a.xml"), 3000);
    makeFile(QStringLiteral("docs/b.xml"), 10);
    makeFile(QStringLiteral("docs/c.xml"), 600);
    makeFile(QStringLiteral("docs/notes.txt"), 5);
    makeFile(QStringLiteral("docs/manual.pdf"), 100);
    makeFile(QStringLiteral("docs/Руководство.pdf"), 100);
    makeFile(QStringLiteral("docs/Инструкция.pdf"), 100);
    makeFile(QStringLiteral("docs/sub1/inner.xml"), 100);
    // sub2 stays empty and exists only as a folder.
    QVERIFY(QDir().mkpath(path(QStringLiteral("docs/sub2"))));
    // docs-private shares the text "docs" at the start of its name, to catch a root check that
    // only compares prefixes.
    makeFile(QStringLiteral("docs-private/secret.xml"), 100);
    makeFile(QStringLiteral("etc/passwd.xml"), 100);
}

void tst_VFilesModel::listing(VFilesModel &model, const QString &directory)
{
    // Properties set after an earlier classBegin by the caller, such as the sort or showDotDot,
    // are kept, and the listing is built at componentComplete.
    model.classBegin();
    model.setRootDir(path(QStringLiteral("docs")));
    model.setDirectory(directory);
    model.componentComplete();
}

void tst_VFilesModel::confinedToTheRoot_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<int>("rows");
    QTest::newRow("a sibling whose name begins like the root") << "docs-private" << 0;
    QTest::newRow("a path through the root that leaves it") << "docs/../etc" << 0;
    // The 9 rows in docs are sub1, sub2, three XML files, notes.txt and three PDFs.
    QTest::newRow("the root") << "docs" << 9;
    QTest::newRow("below the root") << "docs/sub1" << 1;
    // This path has "..", yet it resolves to sub1 inside the root, so its one file is listed.
    QTest::newRow("below the root, not cleaned") << "docs/sub2/../sub1" << 1;
    QTest::newRow("missing folder") << "docs/none" << 0;
}

void tst_VFilesModel::confinedToTheRoot()
{
    QFETCH(QString, directory);
    QFETCH(int, rows);
    VFilesModel model;
    listing(model, path(directory));
    QCOMPARE(model.rowCount(), rows);
}

void tst_VFilesModel::dotDotAndCdUp()
{
    VFilesModel model;
    model.classBegin();
    model.setShowDotDot(true);
    listing(model, path(QStringLiteral("docs")));
    QVERIFY(model.isRootDir());
    // At the root no ".." row appears even with showDotDot, and cdUp fails without changing the
    // folder.
    QVERIFY(!column(model, VFilesModel::FileNameRole).contains(".."));
    QVERIFY(!model.cdUp());
    QCOMPARE(model.directory(), path(QStringLiteral("docs")));

    QSignalSpy rootChanged(&model, &VFilesModel::isRootDirChanged);
    model.setDirectory(path(QStringLiteral("docs/sub1")));
    QVERIFY(!model.isRootDir());
    // Stepping below the root fires isRootDirChanged exactly once, and the ".." row comes before
    // the folder's file.
    QCOMPARE(rootChanged.count(), 1);
    QCOMPARE(column(model, VFilesModel::FileNameRole), (QStringList{"..", "inner.xml"}));
    QVERIFY(model.index(0).data(VFilesModel::IsDotDotRole).toBool());
    QVERIFY(!model.index(1).data(VFilesModel::IsDotDotRole).toBool());

    QVERIFY(model.cdUp());
    QCOMPARE(model.directory(), path(QStringLiteral("docs")));
    QVERIFY(model.isRootDir());
    // indexOf maps a full path to its row, or -1 when the path is not listed.
    const int row = model.indexOf(path(QStringLiteral("docs/sub1")));
    QVERIFY(row >= 0);
    QCOMPARE(model.index(row).data(VFilesModel::FileNameRole).toString(), "sub1");
    QCOMPARE(model.indexOf(path(QStringLiteral("docs/none"))), -1);
}

void tst_VFilesModel::foldersBeforeFiles()
{
    VFilesModel model;
    listing(model, path(QStringLiteral("docs")));
    const QStringList names = column(model, VFilesModel::FileNameRole);
    QCOMPARE(names.mid(0, 2), (QStringList{"sub1", "sub2"}));
    QVERIFY(model.index(0).data(VFilesModel::IsDirRole).toBool());
    QVERIFY(!model.index(2).data(VFilesModel::IsDirRole).toBool());
    QCOMPARE(model.index(0).data(VFilesModel::PathRole).toString(), path("docs/sub1"));
    QCOMPARE(model.index(0).data(VFilesModel::DirPathRole).toString(), path("docs"));
    QCOMPARE(model.index(0).data(VFilesModel::DirNameRole).toString(), "sub1");

    const int pdf = int(names.indexOf("manual.pdf"));
    QCOMPARE(model.index(pdf).data(VFilesModel::BaseNameRole).toString(), "manual");
    QCOMPARE(model.index(pdf).data(VFilesModel::SuffixRole).toString(), "pdf");

    // A new folder filter waits for the next listing.
    model.setDirFilter({QStringLiteral("sub2")});
    // Setting the folder filter leaves the current rows as they were. After fill, only sub2 passes
    // the filter, so sub1 drops out and the files follow, starting with a.xml.
    QCOMPARE(column(model, VFilesModel::FileNameRole).mid(0, 2), (QStringList{"sub1", "sub2"}));
    model.fill();
    QCOMPARE(column(model, VFilesModel::FileNameRole).mid(0, 2), (QStringList{"sub2", "a.xml"}));
}

void tst_VFilesModel::xmlNewestFirst()
{
    VFilesModel model;
    model.classBegin();
    model.setShowDirs(false);
    model.setFileFilter({QStringLiteral("*.xml")});
    model.setSort(VFilesModel::SortByTime);
    listing(model, path(QStringLiteral("docs")));
    // With folders hidden and only *.xml kept, the time sort lists newest first: b (10 s), c (600
    // s), a (3000 s).
    QCOMPARE(column(model, VFilesModel::FileNameRole), (QStringList{"b.xml", "c.xml", "a.xml"}));

    model.setSort(VFilesModel::SortByName);
    // Unlike the folder filter, a new sort order changes the rows at once, with no fill.
    QCOMPARE(column(model, VFilesModel::FileNameRole), (QStringList{"a.xml", "b.xml", "c.xml"}));
}

// In Berlin the file written later shows the earlier wall clock time (02:10 CET after 02:40
// CEST); it is still the newer.
void tst_VFilesModel::newestFirstAcrossTheChangeToWinterTime()
{
    // Both times are offsets from an instant given in UTC, the earlier file 20 minutes before it
    // and the later file 10 minutes after, so the files are 30 minutes apart whatever the
    // machine's time zone.
    const QDateTime change(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    makeFileAt(QStringLiteral("winter/earlier.xml"), change.addSecs(-20 * 60));
    makeFileAt(QStringLiteral("winter/later.xml"), change.addSecs(10 * 60));
    VFilesModel model;
    model.classBegin();
    // The winter folder is its own root, so the docs files play no part in this order.
    model.setRootDir(path(QStringLiteral("winter")));
    model.setDirectory(path(QStringLiteral("winter")));
    model.setSort(VFilesModel::SortByTime);
    model.componentComplete();
    QCOMPARE(column(model, VFilesModel::FileNameRole), (QStringList{"later.xml", "earlier.xml"}));
}

void tst_VFilesModel::translatedNames()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("files_de"), Fixtures));
    QVERIFY(QCoreApplication::installTranslator(&translator));

    VFilesModel model;
    listing(model, path(QStringLiteral("docs")));
    const QStringList names = column(model, VFilesModel::FileNameRole);
    const auto tr = [&](const QString &name, int role) {
        return model.index(int(names.indexOf(name))).data(role).toString();
    };
    // The translated roles give the catalogue's name where there is one, and the plain name
    // otherwise, as with Инструкция.pdf and notes.txt.
    QCOMPARE(tr("manual.pdf", VFilesModel::FileNameTrRole), "Handbuch.pdf");
    QCOMPARE(tr("manual.pdf", VFilesModel::BaseNameTrRole), "Handbuch");
    QCOMPARE(tr("Руководство.pdf", VFilesModel::FileNameTrRole), "Anleitung.pdf");
    QCOMPARE(tr("Инструкция.pdf", VFilesModel::FileNameTrRole), "Инструкция.pdf");
    QCOMPARE(tr("notes.txt", VFilesModel::FileNameTrRole), "notes.txt");

    model.setTranslateContext(QStringLiteral("Other"));
    // A different translation context finds no entry for manual.pdf, so lookups depend on that
    // context.
    QCOMPARE(tr("manual.pdf", VFilesModel::FileNameTrRole), "manual.pdf");
    // Removed at the end so later tests see the plain names.
    QCoreApplication::removeTranslator(&translator);
}

void tst_VFilesModel::unknownRole()
{
    VFilesModel model;
    listing(model, path(QStringLiteral("docs")));
    QTest::ignoreMessage(QtCriticalMsg, "unknown role");
    // DisplayRole is not one of the model's roles, so it gives an invalid value and a critical
    // message; a row one past the end also gives an invalid value.
    QVERIFY(!model.index(0).data(Qt::DisplayRole).isValid());
    QVERIFY(!model.index(model.rowCount()).data(VFilesModel::FileNameRole).isValid());

    const QString missing = path(QStringLiteral("gone"));
    QTest::ignoreMessage(
        QtCriticalMsg, qPrintable(QStringLiteral("root dir '\"%1\"' doesn't exists").arg(missing)));
    // A root that does not exist is still stored as the root, but the listing comes out empty.
    model.setRootDir(missing);
    QCOMPARE(model.rootDir(), missing);
    QCOMPARE(model.rowCount(), 0);
}

void tst_VFilesModel::linksOutOfTheRootNotListed()
{
    makeFile(QStringLiteral("linked/own.xml"), 100);
    QVERIFY(QFile::link(path(QStringLiteral("linked/own.xml")),
                        path(QStringLiteral("linked/alias.xml"))));
    // One link points to a file inside the linked root, one to a file outside it, and one to a
    // folder outside it; only the real file and its inside link are listed, in name order.
    QVERIFY(QFile::link(path(QStringLiteral("etc/passwd.xml")),
                        path(QStringLiteral("linked/outside.xml"))));
    QVERIFY(QFile::link(path(QStringLiteral("etc")), path(QStringLiteral("linked/etcdir"))));
    VFilesModel model;
    model.classBegin();
    model.setRootDir(path(QStringLiteral("linked")));
    model.setDirectory(path(QStringLiteral("linked")));
    model.componentComplete();
    // The link to a folder outside is no folder entry either.
    QCOMPARE(column(model, VFilesModel::FileNameRole), (QStringList{"alias.xml", "own.xml"}));
}

QTEST_GUILESS_MAIN(tst_VFilesModel)
#include "tst_vfilesmodel.moc"
