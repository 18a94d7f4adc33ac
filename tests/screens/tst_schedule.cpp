// The schedule frame against the simulated instrument: the completed job's report and its reset,
// the scheduler's start and stop questions and what they write, the rows of each mode, the
// interval entries leading to their own entry, and the entries' times as the instrument's wall
// clock in any time zone (run under TZ=UTC and TZ=Europe/Berlin).
#include "menudriver.h"
#include "modbusbytes.h"
#include "requestlog.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

using namespace RequestLog;

// Read by the menu as deviceProps.scheduleState; the test rows use 0 for off, 1 for active and 2
// for a completed job.
constexpr quint32 ScheduleState = 300753;
// Read as deviceProps.scheduleMode: 0 shows the periodic rows, 1 the twenty interval entries.
constexpr quint32 ScheduleMode = 403561;
constexpr quint32 FirstEntry = 403571;
// Entry i starts at FirstEntry + 6 * i, e.g. entry 19 at 403571 + 114 = 403685.
constexpr int EntryRegisters = 6;

QString currentFrame(const MenuDriver &menu)
{
    // The ternary is evaluated in QML, so an empty string means no frame is current.
    return menu
        .evaluate(QStringLiteral("navigationManager.currentFrame ? "
                                 "navigationManager.currentFrame.objectName : ''"))
        .toString();
}

bool showFrame(MenuDriver &menu, const QString &frame)
{
    QObject *navigation = menu.object(QStringLiteral("navigationManager"));
    QObject *target = menu.object(frame);
    if (!navigation || !target) {
        qWarning().noquote() << "no navigation manager or no frame" << frame;
        return false;
    }
    // After the navigation call it waits up to 3 s; on timeout the message reports which frame is
    // current instead.
    QMetaObject::invokeMethod(navigation, "gotoFrame", Q_ARG(QVariant, QVariant::fromValue(target)),
                              Q_ARG(QVariant, true));
    return MenuDriver::waitFor([&] { return currentFrame(menu) == frame; }, 3000,
                               QStringLiteral("the frame ") + frame,
                               [&] { return QStringLiteral("frame ") + currentFrame(menu); });
}

// Entered afresh from the applications, as a user comes to it.
bool showSchedule(MenuDriver &menu)
{
    // Closes any message box an earlier test left open, so the frame change is not blocked by a
    // popup.
    QMetaObject::invokeMethod(menu.object(QStringLiteral("screenManager")), "closeAllPopups");
    return showFrame(menu, QStringLiteral("applicationsFrame")) &&
           showFrame(menu, QStringLiteral("scheduleSettingsFrame"));
}

// Another client's change of a register, once the menu has read it.
bool putAndRead(MenuDriver &menu, quint32 address, quint16 value, const QString &item)
{
    // Written straight into the instrument, then awaited for up to 3 s until the QML item reports
    // the same integer value.
    menu.instrument().setRegisters(address, ModbusBytes::fromUInt16(value));
    return MenuDriver::waitFor(
        [&] { return menu.evaluate(item + QStringLiteral(".value")).toInt() == value; }, 3000,
        QStringLiteral("%1 read as %2").arg(item).arg(value),
        [&] { return menu.evaluate(item + QStringLiteral(".value")).toString(); });
}

QQuickItem *popupOf(QQuickItem *item, const char *property)
{
    // Walks up the parent chain to the first item that defines `property`; returns nullptr when no
    // ancestor does.
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->property(property).isValid())
            return i;
    }
    return nullptr;
}

// The entry rows of the interval mode, in order.
QList<QQuickItem *> entryRows(MenuDriver &menu)
{
    QList<QQuickItem *> entries;
    QObject *frame = menu.object(QStringLiteral("scheduleSettingsFrame"));
    QQmlListReference rows(frame, "rows");
    // Keeps the frame's own row order, and keeps only rows that define intervalIndex.
    for (qsizetype i = 0; i < rows.count(); ++i) {
        if (rows.at(i)->property("intervalIndex").isValid())
            entries.append(qobject_cast<QQuickItem *>(rows.at(i)));
    }
    return entries;
}

QString textOf(QQuickItem *row, const char *alias)
{
    // A missing alias or an alias holding no item gives an empty string.
    auto *item = row->property(alias).value<QQuickItem *>();
    return item ? item->property("text").toString() : QString();
}

} // namespace

// Every test shares one running menu held in m_menu, so a test either restores the registers it
// changes or sets the mode it needs before it checks anything.
class tst_Schedule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void completedJobReported();
    void startStopQuestions_data();
    void startStopQuestions();
    void rowsOfTheMode_data();
    void rowsOfTheMode();
    void entriesPolledOnlyWhileShown();
    void entryRowLeadsToItsEntry_data();
    void entryRowLeadsToItsEntry();
    void entryColumns_data();
    void entryColumns();

private:
    std::unique_ptr<MenuDriver> m_menu;
};

void tst_Schedule::initTestCase()
{
    m_menu = std::make_unique<MenuDriver>();
    QVERIFY2(m_menu->start(), qPrintable(m_menu->error()));
    // Starts no test before the main read group has been read once.
    QVERIFY(MenuDriver::waitFor(
        [&] { return evalTrue(*m_menu, QStringLiteral("deviceModbus.mainReadGroup.wasRead")); },
        5000));
}

void tst_Schedule::cleanupTestCase()
{
    m_menu.reset();
}

void tst_Schedule::completedJobReported()
{
    MenuDriver &menu = *m_menu;
    // Sets the state to completed before the frame is shown; requests are cleared afterwards, so
    // only what the frame itself sends is counted.
    QVERIFY(putAndRead(menu, ScheduleState, 2, QStringLiteral("deviceProps.scheduleState")));
    menu.instrument().clearRequests();
    QVERIFY(showSchedule(menu));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.itemByText(QStringLiteral("Scheduled job completed")) != nullptr; },
        3000));
    // A finished job can be started again.
    QCOMPARE(menu.item(QStringLiteral("scheduleStartButton"))->property("caption").toString(),
             QStringLiteral("Start"));
    // Showing the report writes nothing to 403691.
    QCOMPARE(countOf(described(menu.requests()), QStringLiteral("W 403691 .*")), 0);

    QQuickItem *ok = menu.item(QStringLiteral("messageBoxOkButton"));
    QVERIFY(ok);
    QVERIFY(MenuDriver::waitFor([&] { return ok->hasActiveFocus(); }, 3000));
    // Confirming the report writes 1 to 403691, exactly once.
    menu.keyClick(Qt::Key_Return);
    QVERIFY(waitForLog(menu, {QStringLiteral("W 403691 0001")}));
    QVERIFY(MenuDriver::waitFor(
        [&] { return menu.itemByText(QStringLiteral("Scheduled job completed")) == nullptr; },
        3000));
    // The instrument turns "Done" into "Off"; the report does not come again.
    QVERIFY(MenuDriver::waitFor(
        [&] { return evalTrue(menu, QStringLiteral("deviceProps.scheduleState.value === 0")); },
        3000));
    // Gives the menu time to show the report again; it must not, and the reset write stays at one.
    MenuDriver::settle(300);
    QVERIFY(menu.itemByText(QStringLiteral("Scheduled job completed")) == nullptr);
    QCOMPARE(countOf(described(menu.requests()), QStringLiteral("W 403691 .*")), 1);
}

void tst_Schedule::startStopQuestions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("defaultAnswer");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("written"); // empty: nothing
    QTest::addColumn<QString>("caption"); // of the button afterwards

    // Starting asks with No as the default and writes 1 to 403560; stopping an active scheduler
    // asks with Yes as the default and writes 0.
    QTest::newRow("off, yes: started")
        << 0 << "Run the scheduler?" << false << true << "W 403560 0001"
        << "Stop";
    QTest::newRow("off, no") << 0 << "Run the scheduler?" << false << false << QString() << "Start";
    QTest::newRow("done, yes: started")
        << 2 << "Run the scheduler?" << false << true << "W 403560 0001"
        << "Stop";
    QTest::newRow("active, yes: stopped")
        << 1 << "Stop the scheduler?" << true << true << "W 403560 0000"
        << "Start";
    QTest::newRow("active, no") << 1 << "Stop the scheduler?" << true << false << QString()
                                << "Stop";
}

void tst_Schedule::startStopQuestions()
{
    QFETCH(int, state);
    QFETCH(QString, question);
    QFETCH(bool, defaultAnswer);
    QFETCH(bool, yes);
    QFETCH(QString, written);
    QFETCH(QString, caption);
    MenuDriver &menu = *m_menu;
    // Set the way another client leaves it, while the frame is not shown.
    QVERIFY(showFrame(menu, QStringLiteral("applicationsFrame")));
    // 403560 is set to 1 only for the active state, so the command register matches the state read
    // from 300753.
    menu.instrument().setRegisters(403560, ModbusBytes::fromUInt16(state == 1 ? 1 : 0));
    QVERIFY(putAndRead(menu, ScheduleState, quint16(state),
                       QStringLiteral("deviceProps.scheduleState")));
    QVERIFY(showFrame(menu, QStringLiteral("scheduleSettingsFrame")));
    // A completed state first shows the job report, which must be dismissed before the button can
    // be reached.
    if (state == 2) {
        // The report of the finished job comes first.
        QQuickItem *ok = nullptr;
        QVERIFY(MenuDriver::waitFor(
            [&] {
                ok = menu.item(QStringLiteral("messageBoxOkButton"));
                return ok && ok->hasActiveFocus();
            },
            3000));
        menu.keyClick(Qt::Key_Return);
        QVERIFY(MenuDriver::waitFor(
            [&] { return menu.itemByText(QStringLiteral("Scheduled job completed")) == nullptr; },
            3000));
    }
    QQuickItem *button = menu.item(QStringLiteral("scheduleStartButton"));
    QCOMPARE(button->property("caption").toString(),
             state == 1 ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // Cleared after the report is dismissed, so only the answer's writes are counted.
    menu.instrument().clearRequests();
    menu.click(button);

    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText(question) != nullptr; }, 3000));
    QQuickItem *dialog = popupOf(menu.itemByText(question), "defaultAnswer");
    QVERIFY(dialog);
    QCOMPARE(dialog->property("defaultAnswer").toBool(), defaultAnswer);
    auto *yesButton = dialog->property("yesButton").value<QQuickItem *>();
    auto *noButton = dialog->property("noButton").value<QQuickItem *>();
    QVERIFY(MenuDriver::waitFor(
        [&] { return yesButton->hasActiveFocus() || noButton->hasActiveFocus(); }, 3000));
    // The default answer has the focus: Return alone gives it.
    QCOMPARE(yesButton->hasActiveFocus(), defaultAnswer);
    // Focus starts on the default answer; Left moves it to Yes and Right to No.
    if (yes != defaultAnswer)
        menu.keyClick(yes ? Qt::Key_Left : Qt::Key_Right);
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return menu.itemByText(question) == nullptr; }, 3000));

    if (written.isEmpty()) {
        // Waits long enough for a write to arrive before asserting that none was sent.
        MenuDriver::settle(400);
        QCOMPARE(countOf(described(menu.requests()), QStringLiteral("W 403560 .*")), 0);
    } else {
        // The state is read again after the command.
        QVERIFY(waitForLog(menu, {written, QStringLiteral("R 3007.. \\d+")}));
    }
    QTRY_COMPARE_WITH_TIMEOUT(button->property("caption").toString(), caption, 3000);
    // Keys act on the frame again.
    QQuickItem *frame = menu.item(QStringLiteral("scheduleSettingsFrame"));
    QVERIFY(MenuDriver::waitFor(
        [&] {
            QQuickItem *focus = menu.window()->activeFocusItem();
            return focus && frame->isAncestorOf(focus);
        },
        3000));
    // Puts both registers back to off, so the next data row starts from a known state.
    menu.instrument().setRegisters(403560, ModbusBytes::fromUInt16(0));
    QVERIFY(putAndRead(menu, ScheduleState, 0, QStringLiteral("deviceProps.scheduleState")));
}

void tst_Schedule::rowsOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("periodic") << 0;
    QTest::newRow("interval") << 1;
}

void tst_Schedule::rowsOfTheMode()
{
    QFETCH(int, mode);
    MenuDriver &menu = *m_menu;
    QVERIFY(showSchedule(menu));
    QVERIFY(
        putAndRead(menu, ScheduleMode, quint16(mode), QStringLiteral("deviceProps.scheduleMode")));
    QObject *frame = menu.object(QStringLiteral("scheduleSettingsFrame"));
    QQmlListReference rows(frame, "rows");
    QStringList periodic;
    int entries = 0;
    // Starts at 1, so row 0 is never counted; hidden rows are skipped, and the header gap is
    // counted as neither kind of row.
    for (qsizetype i = 1; i < rows.count(); ++i) {
        QObject *row = rows.at(i);
        if (row->property("hidden").toBool())
            continue;
        if (row->property("intervalIndex").isValid())
            ++entries;
        else if (row->objectName() != QLatin1String("scheduleHeaderGap"))
            periodic << row->property("caption").toString();
    }
    // The gap takes no height in periodic mode and 40 in interval mode.
    const QQuickItem *gap = menu.item(QStringLiteral("scheduleHeaderGap"));
    if (mode == 0) {
        QCOMPARE(periodic,
                 (QStringList{"Start time", "Period", "Duration", "End time", "Logging interval"}));
        QCOMPARE(entries, 0);
        QCOMPARE(gap->height(), 0.0);
    } else {
        QCOMPARE(periodic, QStringList());
        // Twenty interval entries, and intervalIndex counts 0..19 in row order.
        QCOMPARE(entries, 20);
        QCOMPARE(gap->height(), 40.0);
        const QList<QQuickItem *> list = entryRows(menu);
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list[i]->property("intervalIndex").toInt(), i);
        // The column headers, above the first entry only.
        for (const char *header : {"#", "Start time", "End time", "Logging interval", "Enabled"})
            QVERIFY2(menu.itemByText(QLatin1String(header)) != nullptr, header);
        // Only the first entry row shows the column headers.
        QVERIFY(list[0]->property("showHeaders").toBool());
        QVERIFY(!list[1]->property("showHeaders").toBool());
    }
    // The mode's own row edits it with the wider editor.
    QCOMPARE(menu.item(QStringLiteral("scheduleModeItem"))
                 ->property("editorProperties")
                 .toMap()
                 .value(QStringLiteral("widthCoeff"))
                 .toDouble(),
             1.6);
}

// The twenty blocks are read for the interval rows only, and only while they are shown.
void tst_Schedule::entriesPolledOnlyWhileShown()
{
    MenuDriver &menu = *m_menu;
    QVERIFY(showSchedule(menu));
    // In periodic mode, after the mode change has settled, 1.5 s passes without one read of the
    // first entry block.
    QVERIFY(putAndRead(menu, ScheduleMode, 0, QStringLiteral("deviceProps.scheduleMode")));
    MenuDriver::settle(300);
    menu.instrument().clearRequests();
    MenuDriver::settle(1500);
    QCOMPARE(readsOf(menu.requests(), FirstEntry), 0);

    QVERIFY(putAndRead(menu, ScheduleMode, 1, QStringLiteral("deviceProps.scheduleMode")));
    // At least two reads each of the first and the last block within 4 s show that the entries are
    // polled repeatedly.
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(menu.requests(), FirstEntry) >= 2, 4000);
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(menu.requests(), FirstEntry + 19 * EntryRegisters) >= 2, 4000);

    // Leaving the frame must stop the entry polling too.
    QVERIFY(showFrame(menu, QStringLiteral("applicationsFrame")));
    MenuDriver::settle(300);
    menu.instrument().clearRequests();
    MenuDriver::settle(1500);
    QCOMPARE(readsOf(menu.requests(), FirstEntry), 0);
}

void tst_Schedule::entryRowLeadsToItsEntry_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("eighth") << 7;
    QTest::newRow("last") << 19;
}

// By keys: the mode row, Down to the entry, Return; the entry frame polls that entry's block.
void tst_Schedule::entryRowLeadsToItsEntry()
{
    QFETCH(int, index);
    MenuDriver &menu = *m_menu;
    QVERIFY(showSchedule(menu));
    QVERIFY(putAndRead(menu, ScheduleMode, 1, QStringLiteral("deviceProps.scheduleMode")));
    // PageUp goes to the top row; index + 1 Down presses then reach entry `index`, e.g. 8 presses
    // for index 7.
    menu.keyClick(Qt::Key_PageUp);
    for (int i = 0; i <= index; ++i)
        menu.keyClick(Qt::Key_Down);
    QVERIFY(entryRows(menu)[index]->hasActiveFocus());
    menu.instrument().clearRequests();
    menu.keyClick(Qt::Key_Return);
    QVERIFY(MenuDriver::waitFor([&] { return currentFrame(menu) == "intervalScheduleSettings"; },
                                3000));
    // The caption numbers entries from one, e.g. index 7 gives "Interval 8".
    QCOMPARE(menu.evaluate(QStringLiteral("navigationManager.currentFrame.caption")).toString(),
             QStringLiteral("Interval %1").arg(index + 1));
    // Entry 7 gives "R 403613 6": one read of its whole six-register block.
    const QString block =
        QStringLiteral("R %1 %2").arg(FirstEntry + EntryRegisters * index).arg(EntryRegisters);
    QVERIFY(waitForLog(menu, {block}));
    menu.keyClick(Qt::Key_Escape);
    QVERIFY(
        MenuDriver::waitFor([&] { return currentFrame(menu) == "scheduleSettingsFrame"; }, 3000));
}

void tst_Schedule::entryColumns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("intervalText");
    QTest::addColumn<QString>("enabledText");

    // Wall clock as the instrument keeps it; 29.03.2026 02:30 does not exist in Berlin.
    const auto label = [](int y, int mo, int d, int h, int mi, int s) {
        // Built in UTC, so the values passed to ModbusBytes::fromDateTime carry no local-zone
        // shift, and the expected texts are the same under every TZ.
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // The rows pair state 1 with "yes" and 0 with "no", and interval code 6 with "1 min" and 0
    // with "1 s".
    QTest::newRow("enabled, 1 min")
        << 0 << label(2026, 12, 1, 8, 5, 9) << label(2026, 12, 24, 17, 30, 0) << 1 << 6
        << "01.12.2026\n08:05:09"
        << "24.12.2026\n17:30:00"
        << "1 min"
        << "yes";
    QTest::newRow("disabled, 1 s, across the spring change")
        << 19 << label(2026, 3, 29, 2, 30, 0) << label(2026, 3, 29, 3, 0, 0) << 0 << 0
        << "29.03.2026\n02:30:00"
        << "29.03.2026\n03:00:00"
        << "1 s"
        << "no";
}

void tst_Schedule::entryColumns()
{
    QFETCH(int, index);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, state);
    QFETCH(int, interval);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QString, intervalText);
    QFETCH(QString, enabledText);
    MenuDriver &menu = *m_menu;
    const quint32 first = FirstEntry + quint32(EntryRegisters * index);
    // Block layout in register order: state, start, end, then the logging interval code.
    menu.instrument().setRegisters(
        first, ModbusBytes::fromUInt16(quint16(state)) + ModbusBytes::fromDateTime(start) +
                   ModbusBytes::fromDateTime(end) + ModbusBytes::fromUInt16(quint16(interval)));
    // The mode is set to interval after the registers are filled, so the first poll of the entries
    // already reads the new values.
    QVERIFY(showSchedule(menu));
    QVERIFY(putAndRead(menu, ScheduleMode, 1, QStringLiteral("deviceProps.scheduleMode")));
    QQuickItem *row = entryRows(menu)[index];
    QCOMPARE(textOf(row, "numberText"), QString::number(index + 1));
    // Waits for the poll to fill the row; the other columns come from the same block read, so they
    // are compared without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(row, "startText"), startText, 3000);
    QCOMPARE(textOf(row, "endText"), endText);
    QCOMPARE(textOf(row, "loggingText"), intervalText);
    QCOMPARE(textOf(row, "enabledText"), enabledText);
    auto *enabled = row->property("enabledText").value<QQuickItem *>();
    // The enabled text is bold only for an enabled entry (state 1).
    QCOMPARE(enabled->property("font").value<QFont>().bold(), state == 1);
}

QTEST_MAIN(tst_Schedule)
#include "tst_schedule.moc"
