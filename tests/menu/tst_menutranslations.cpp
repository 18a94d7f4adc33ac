/*
 * Checks Qt Linguist translation sources. faultsOf walks the XML and keeps the latest context name
 * and source text, and at each translation element it adds one line per fault. faultsNamed runs
 * that check on single-message documents built by oneMessage and compares the exact list of
 * faults. shippedFilesFinished runs the same check on every .ts file in the source tree, one data
 * row per file, and prints every fault in one failure message.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The translation sources of the source tree, as scripts/update-translations.sh leaves them.
const QString TsDir = QStringLiteral(DORRIK_MENU_TS_DIR);

// The matches are sorted, so the order may change but the count may not. "%1 of %2" and "%2 из %1"
// both give [%1, %2]. "%1 s" gives [%1] while "%1 %1 с" gives [%1, %1], which differ. Up to two
// digits are taken as one marker, so "%10" is not read as "%1".
QStringList placeholders(const QString &text)
{
    // "%1", "%L1", "%n": what arg() and the numerus forms fill in.
    static const QRegularExpression marker(QStringLiteral("%L?(\\d{1,2}|n)"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString edgeSpaces(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*"));
    static const QRegularExpression trailing(QStringLiteral("\\s*$"));
    // Both anchored patterns can match empty, so each side always yields a string; the '|' keeps a
    // leading space apart from a trailing one. "Connection: " gives "| " but "Связь:" gives "|".
    return leading.match(text).captured() + QLatin1Char('|') + trailing.match(text).captured();
}

QString quoted(const QString &context, const QString &source)
{
    QString shown = source;
    // A source with line breaks is shown with a literal \n, so each fault stays on one line of the
    // report.
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("%1 \"%2\"").arg(context, shown);
}

// Words that once stood for a class name and say something else: the class name stays as it
// is, or gets a word that means what the class is.
QString misleadingWord(const QString &text)
{
    // "Transporter", the registry of the links, is no conveyor belt.
    static const QRegularExpression conveyor(QStringLiteral("транспорт[её]р"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Gives the matched word as it was written, in either case and with е or ё, or an empty string
    // when there is none.
    return conveyor.match(text).captured();
}

// One line per message that the menu would show wrongly: left unfinished or empty, or a
// translation that lost a placeholder, a line break or the spaces a text is glued on with, or
// that names a class by a misleading word.
QStringList faultsOf(const QByteArray &ts)
{
    QStringList faults;
    QXmlStreamReader xml(ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        // Only start elements matter; text, end tags and the XML declaration are passed over here.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        // The container elements are entered rather than skipped, so their children come up on the
        // next reads.
        if (name == QLatin1String("TS") || name == QLatin1String("context") ||
            name == QLatin1String("message"))
            continue;
        // A context's name comes before its messages, so every later fault is labelled with it
        // until the next context.
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The type attribute is read before the text, because readElementText moves the reader
            // past the start element.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Any child elements of the translation add their text instead of raising a read
            // error.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            const QString where = quoted(context, source);
            // Vanished or obsolete entries are reported first, then unfinished, then empty, and
            // each gives one fault only. Only a finished text that is not empty gets the content
            // checks, which can add several faults for one message.
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                faults << where + QStringLiteral(": no longer in the code");
            else if (type == QLatin1String("unfinished"))
                faults << where + QStringLiteral(": unfinished");
            else if (text.isEmpty())
                faults << where + QStringLiteral(": empty");
            else {
                if (placeholders(text) != placeholders(source))
                    faults << where + QStringLiteral(": placeholders differ");
                if (text.count(QLatin1Char('\n')) != source.count(QLatin1Char('\n')))
                    faults << where + QStringLiteral(": line breaks differ");
                if (edgeSpaces(text) != edgeSpaces(source))
                    faults << where + QStringLiteral(": leading or trailing spaces differ");
                if (const QString word = misleadingWord(text); !word.isEmpty())
                    faults << where + QStringLiteral(": says \"%1\"").arg(word);
            }
        } else {
            // Every other element, with all it contains, is skipped whole.
            xml.skipCurrentElement();
        }
    }
    // A parse error is added after any faults found before it; "<TS><context>" yields only the
    // premature-end line.
    if (xml.hasError())
        faults << QStringLiteral("not a translation file: ") + xml.errorString();
    return faults;
}

// The translation argument is the whole element, tags included, so a row can set a type attribute
// or leave the element out.
QByteArray oneMessage(const char *source, const char *translation)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" "
                      "language=\"ru\"><context><name>Frame</name><message><source>") +
           source + "</source>" + translation + "</message></context></TS>";
}

} // namespace

// The translation sources hold a finished translation of every message, with its placeholders,
// line breaks and edge spaces kept; the check itself is shown the faults it must name.
class tst_MenuTranslations : public QObject
{
    Q_OBJECT

private slots:
    void faultsNamed_data();
    void faultsNamed();
    void shippedFilesFinished_data();
    void shippedFilesFinished();
};

void tst_MenuTranslations::faultsNamed_data()
{
    QTest::addColumn<QByteArray>("ts");
    QTest::addColumn<QStringList>("faults");
    // Every expected fault starts with the fixed context "Frame" and an opening quote.
    const QString at = QStringLiteral("Frame \"");
    QTest::newRow("finished") << oneMessage("%1 of %2\nrows",
                                            "<translation>%2 из %1\nстрок</translation>")
                              << QStringList{};
    QTest::newRow("new text after a refresh")
        << oneMessage("Archives", "<translation type=\"unfinished\"></translation>")
        << QStringList{at + "Archives\": unfinished"};
    // Text that is present but marked unfinished is reported as unfinished and gets no content
    // checks.
    QTest::newRow("changed text keeps the old guess unfinished")
        << oneMessage("Archive", "<translation type=\"unfinished\">Архивы</translation>")
        << QStringList{at + "Archive\": unfinished"};
    QTest::newRow("empty") << oneMessage("Site", "<translation></translation>")
                           << QStringList{at + "Site\": empty"};
    QTest::newRow("placeholder lost")
        << oneMessage("%1 already exists", "<translation>Уже существует</translation>")
        << QStringList{at + "%1 already exists\": placeholders differ"};
    QTest::newRow("placeholder doubled") << oneMessage("%1 s", "<translation>%1 %1 с</translation>")
                                         << QStringList{at + "%1 s\": placeholders differ"};
    QTest::newRow("line break lost")
        << oneMessage("Battery\n(without display)",
                      "<translation>Батарея (без дисплея)</translation>")
        << QStringList{at + "Battery\\n(without display)\": line breaks differ"};
    QTest::newRow("glued text lost its space")
        << oneMessage("Connection: ", "<translation>Связь:</translation>")
        << QStringList{at + "Connection: \": leading or trailing spaces differ"};
    QTest::newRow("class name as a conveyor belt")
        << oneMessage("Transporter", "<translation>Транспортёр</translation>")
        << QStringList{at + "Transporter\": says \"Транспортёр\""};
    QTest::newRow("vanished") << oneMessage("Old",
                                            "<translation type=\"vanished\">Старый</translation>")
                              << QStringList{at + "Old\": no longer in the code"};
    // Broken XML gives only the reader's own error text, with no message faults.
    QTest::newRow("broken file") << QByteArray("<TS><context>")
                                 << QStringList{
                                        "not a translation file: Premature end of document."};
}

void tst_MenuTranslations::faultsNamed()
{
    QFETCH(QByteArray, ts);
    QFETCH(QStringList, faults);
    QCOMPARE(faultsOf(ts), faults);
}

void tst_MenuTranslations::shippedFilesFinished_data()
{
    QTest::addColumn<QString>("path");
    const QFileInfoList files =
        QDir(TsDir).entryInfoList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    // An empty folder fails the data function, so a wrong path can't pass by running no rows.
    QVERIFY2(!files.isEmpty(), qPrintable("no translation sources in " + TsDir));
    for (const QFileInfo &file : files)
        QTest::newRow(qPrintable(file.fileName())) << file.absoluteFilePath();
}

void tst_MenuTranslations::shippedFilesFinished()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ts = file.readAll();
    // A file with no message at all would yield no faults, so it is rejected here first.
    QVERIFY2(ts.contains("<message>"), "the file holds no message");
    const QStringList faults = faultsOf(ts);
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 message(s) to translate or mend:\n").arg(faults.size()) +
                        faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_MenuTranslations)
#include "tst_menutranslations.moc"
