// The two games in the whole menu: opened from the Applications frame, minimized into the
// popups list and brought back from it, once by the keys a user has and once by touch.
#include "menudriver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Runs each game's open, minimize, restore and close cycle in one shared menu, once by keys and
// once by mouse clicks. Every row first returns to the main frame, so a row does not depend on
// what the previous one left open.
class tst_MenuApps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void openMinimizeExpand_data();
    void openMinimizeExpand();

private:
    QObject *screenManager() const { return m_menu->object(QStringLiteral("screenManager")); }
    // Null while no popup is shown. The waits below use this both to see a game open and to see it
    // leave the screen when minimized.
    QObject *activePopup() const
    {
        return screenManager()->property("activePopup").value<QObject *>();
    }
    int minimizedCount() const
    {
        // Read through the QML engine rather than a C++ property. Each row closes its game at the
        // end, so the count returns to 0 between rows.
        return m_menu->evaluate(QStringLiteral("screenManager.minimizedPopups.length")).toInt();
    }
    QString currentFrame() const;
    bool backToMain();
    bool focusApplicationsButton();
    // Held past the style's press duration, so that it opens the popups list.
    void holdHomeKey();
    void holdHomeButton();

    std::unique_ptr<MenuDriver> m_menu;
};

// Returns an empty string when there is no current frame. Comparisons then fail and the waits keep
// polling instead of dereferencing null.
QString tst_MenuApps::currentFrame() const
{
    QObject *navigation = m_menu->object(QStringLiteral("navigationManager"));
    QObject *frame = navigation->property("currentFrame").value<QObject *>();
    return frame ? frame->objectName() : QString();
}

void tst_MenuApps::initTestCase()
{
    // One menu at 800x600 serves every row. If the start fails, the whole test stops with the
    // driver's error text. The main frame must then appear within 5 s.
    m_menu = std::make_unique<MenuDriver>(QSize(800, 600));
    QVERIFY2(m_menu->start(), qPrintable(m_menu->error()));
    QVERIFY(
        MenuDriver::waitFor([&] { return currentFrame() == QLatin1String("mainFrame"); }, 5000));
}

void tst_MenuApps::cleanupTestCase()
{
    m_menu.reset();
}

bool tst_MenuApps::backToMain()
{
    // Popups are closed first, then Escape walks back through the frames. At most six Escapes are
    // sent, and they stop as soon as the main frame shows. The last lambda builds the text
    // reported if the 3 s wait runs out.
    QMetaObject::invokeMethod(screenManager(), "closeAllPopups");
    for (int i = 0; i < 6 && currentFrame() != QLatin1String("mainFrame"); ++i)
        m_menu->keyClick(Qt::Key_Escape);
    return MenuDriver::waitFor(
        [&] { return currentFrame() == QLatin1String("mainFrame") && !activePopup(); }, 3000,
        QStringLiteral("the main frame without a popup"),
        [&] {
            return QStringLiteral("frame %1, popup %2")
                .arg(currentFrame())
                .arg(activePopup() ? activePopup()->objectName() : QStringLiteral("none"));
        });
}

// The main frame's buttons lie in two rows of three; applications is the first of the second.
bool tst_MenuApps::focusApplicationsButton()
{
    // Focus is checked before each arrow, so no key is sent when the button already has focus. If
    // not, up to four keys are sent, and a final check decides the result.
    QQuickItem *target = m_menu->item(QStringLiteral("applicationsButton"));
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down}) {
        if (target->hasActiveFocus())
            return true;
        m_menu->keyClick(key);
    }
    if (!target->hasActiveFocus())
        qWarning() << "the arrows did not bring the focus to the applications button";
    return target->hasActiveFocus();
}

void tst_MenuApps::holdHomeKey()
{
    // After the release, a short settle lets the event loop handle it before the caller starts
    // waiting for the popups list.
    QTest::keyPress(m_menu->window(), Qt::Key_Home);
    MenuDriver::settle(700);
    QTest::keyRelease(m_menu->window(), Qt::Key_Home);
    MenuDriver::settle(50);
}

void tst_MenuApps::holdHomeButton()
{
    // Press and release use the same scene point, the button's centre mapped from item to window
    // coordinates, so the release lands on the button. The hold is 900 ms, longer than the key
    // hold.
    QQuickItem *home = m_menu->item(QStringLiteral("homeButton"));
    const QPoint centre =
        home->mapToScene(QPointF(home->width() / 2, home->height() / 2)).toPoint();
    QTest::mousePress(m_menu->window(), Qt::LeftButton, Qt::NoModifier, centre);
    MenuDriver::settle(900);
    QTest::mouseRelease(m_menu->window(), Qt::LeftButton, Qt::NoModifier, centre);
    MenuDriver::settle(50);
}

void tst_MenuApps::openMinimizeExpand_data()
{
    // caption is compared with the popup's caption and used to find the row by text. row is the
    // number of Down presses after PageUp. minimizeButton is empty in key rows, because Home
    // minimizes there.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("minimizeButton");
    QTest::addColumn<bool>("byKeys");

    // Rows of the Applications frame from the first clickable one: schedule, configuration,
    // calculator, sea battle, balls.
    QTest::newRow("sea battle by keys") << "Sea battle" << 3 << "" << true;
    QTest::newRow("sea battle by touch") << "Sea battle" << 3 << "seaBattleMinimizeButton" << false;
    QTest::newRow("balls by keys") << "Balls" << 4 << "" << true;
    QTest::newRow("balls by touch") << "Balls" << 4 << "ballsMinimizeButton" << false;
}

void tst_MenuApps::openMinimizeExpand()
{
    QFETCH(QString, caption);
    QFETCH(int, row);
    QFETCH(QString, minimizeButton);
    QFETCH(bool, byKeys);

    // Key clicks reach focused items only in the active window, so every row activates the window
    // before it starts.
    m_menu->window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_menu->window()));
    QVERIFY(backToMain());

    if (byKeys) {
        QVERIFY(focusApplicationsButton());
        m_menu->keyClick(Qt::Key_Return);
    } else {
        m_menu->click(m_menu->item(QStringLiteral("applicationsButton")));
    }
    QVERIFY(MenuDriver::waitFor(
        [&] { return currentFrame() == QLatin1String("applicationsFrame"); }, 3000));
    MenuDriver::settle(300);

    if (byKeys) {
        // PageUp resets the selection first, so the count of Down presses is absolute. For
        // example, row 3 means three Downs, whatever row the previous run left selected.
        m_menu->keyClick(Qt::Key_PageUp);
        for (int i = 0; i < row; ++i)
            m_menu->keyClick(Qt::Key_Down);
        m_menu->keyClick(Qt::Key_Return);
    } else {
        m_menu->click(m_menu->itemByText(caption));
    }
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() != nullptr; }, 3000));
    // A QPointer becomes null when the game object is destroyed. QVERIFY(game) after minimizing
    // uses this to prove the game survived, and the final wait uses it to prove the game was
    // destroyed.
    QPointer<QObject> game = activePopup();
    QCOMPARE(game->property("caption").toString(), caption);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QQuickItem *>(game.data())->hasActiveFocus(), 3000);

    // Into the popups list.
    if (byKeys)
        m_menu->keyClick(Qt::Key_Home);
    else
        m_menu->click(m_menu->item(minimizeButton));
    // Minimizing takes the game off the screen but keeps the object alive, flagged minimized and
    // counted once.
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == nullptr; }, 3000));
    QVERIFY(game);
    QVERIFY(game->property("minimized").toBool());
    QCOMPARE(minimizedCount(), 1);

    // And back from it. On the desktop a column menu takes Home to its first row, so the held
    // key is given on the main frame, which leaves Home to the window.
    if (byKeys) {
        // Escape goes from the Applications frame back to the main frame before the held Home key
        // is sent.
        m_menu->keyClick(Qt::Key_Escape);
        QVERIFY(MenuDriver::waitFor(
            [&] { return currentFrame() == QLatin1String("mainFrame"); }, 3000));
        holdHomeKey();
    } else
        holdHomeButton();
    // The popups list is recognised by its tag, the path of its QML file, not by its object name.
    QVERIFY(MenuDriver::waitFor(
        [&] {
            QObject *popup = activePopup();
            return popup &&
                   popup->property("tag").toString() == QLatin1String("popups/PopupsList.qml");
        },
        3000));
    MenuDriver::settle(300);
    // Exactly one game is minimized, so Return on the list's selected row or a click on
    // popupsListRow brings back this game.
    if (byKeys)
        m_menu->keyClick(Qt::Key_Return);
    else
        m_menu->click(m_menu->item(QStringLiteral("popupsListRow")));
    // The restored popup must be the same object, compared by pointer, not a new instance with the
    // same caption.
    QVERIFY(MenuDriver::waitFor([&] { return activePopup() == game.data(); }, 3000));
    QVERIFY(!game->property("minimized").toBool());
    QCOMPARE(minimizedCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QQuickItem *>(game.data())->hasActiveFocus(), 3000);

    // Closed for good.
    if (byKeys)
        m_menu->keyClick(Qt::Key_Escape);
    else
        m_menu->click(m_menu->item(caption == QLatin1String("Balls")
                                       ? QStringLiteral("ballsCloseButton")
                                       : QStringLiteral("seaBattleCloseButton")));
    // isNull holds only once the object is destroyed, so closing must delete the game, not just
    // hide or minimize it.
    QVERIFY(MenuDriver::waitFor([&] { return game.isNull(); }, 3000));
    QCOMPARE(minimizedCount(), 0);
}

QTEST_MAIN(tst_MenuApps)
#include "tst_menuapps.moc"
