/*
 * Tests the Player: how its list models follow the data GameCore sends, how ship placement is
 * checked, and automatic arrangement under fixed seeds. init builds a new GameCore with two
 * Players for every test and puts a QAbstractItemModelTester on each of their seven models, so any
 * inconsistent model signal fails the test. cleanup removes the testers first. RowWatch counts row
 * signals around one update, so a test can demand that a change touches only the rows it must.
 * Fleet is the legal ten-ship layout both players use to reach the battle.
 */
#include "gamecore.h"
#include "player.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

namespace {

using Cells = QList<QPoint>;

struct Snapshot
{
    int inserted = 0;
    int removed = 0;
    int other = 0;
};

// Counts the row notifications of a model.
class RowWatch
{
public:
    // Each spy connects here, so only signals sent after construction are counted.
    explicit RowWatch(QAbstractItemModel *model)
        : m_inserted(model, &QAbstractItemModel::rowsInserted),
          m_removed(model, &QAbstractItemModel::rowsRemoved),
          m_reset(model, &QAbstractItemModel::modelReset),
          m_changed(model, &QAbstractItemModel::dataChanged),
          m_moved(model, &QAbstractItemModel::rowsMoved)
    {}
    int inserted() const { return int(m_inserted.count()); }
    int removed() const { return int(m_removed.count()); }
    // Resets, data changes and moves are added together; the diff tests require this sum to stay
    // 0.
    int others() const { return int(m_reset.count() + m_changed.count() + m_moved.count()); }
    void clear()
    {
        m_inserted.clear();
        m_removed.clear();
        m_reset.clear();
        m_changed.clear();
        m_moved.clear();
    }

private:
    QSignalSpy m_inserted;
    QSignalSpy m_removed;
    QSignalSpy m_reset;
    QSignalSpy m_changed;
    QSignalSpy m_moved;
};

// All seven models of a player, so that watchModels can cover each one.
QList<QAbstractItemModel *> modelsOf(Player &player)
{
    return {player.selfShotsModel(),        player.selfShipsModel(),
            player.opponentShipsModel(),    player.opponentShotsModel(),
            player.selfDamagedPartsModel(), player.opponentDamagedPartsModel(),
            player.arrangementShipsModel()};
}

// Reads column 0's cell roles row by row; used for ShotsModel and for the damaged-parts models,
// which answer to the same roles.
Cells rowsOf(QAbstractItemModel *model)
{
    Cells cells;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        cells.append(QPoint(index.data(ShotsModel::CellXRole).toInt(),
                            index.data(ShotsModel::CellYRole).toInt()));
    }
    return cells;
}

// Checks every unordered pair once; the first touching pair makes the result true.
bool shipsTouch(const ShipList &ships)
{
    for (int i = 0; i < ships.size(); ++i) {
        for (int j = i + 1; j < ships.size(); ++j) {
            if (ships[i].touches(ships[j]))
                return true;
        }
    }
    return false;
}

// A legal fleet in rows 0 to 6.
const ShipList Fleet = {ShipInfo(4, false, 0, 0), ShipInfo(3, false, 0, 2),
                        ShipInfo(3, false, 4, 2), ShipInfo(2, false, 0, 4),
                        ShipInfo(2, false, 3, 4), ShipInfo(2, false, 6, 4),
                        ShipInfo(1, false, 0, 6), ShipInfo(1, false, 2, 6),
                        ShipInfo(1, false, 4, 6), ShipInfo(1, false, 6, 6)};

// placeShip takes x, y, size, vertical, an order that differs from ShipInfo's constructor.
void placeFleet(Player &player)
{
    for (const ShipInfo &ship : Fleet)
        emit player.placeShip(ship.x, ship.y, ship.size, ship.isVertical());
}

} // namespace

// The player's models follow the core's snapshots; a plain player arranges itself on request.
class tst_Player : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shipSizesFollowPlacement();
    void noPlacementDuringTheBattle();
    void shotsModelDiff_data();
    void shotsModelDiff();
    void sinkingShipMovesToTheEnd();
    void modelRolesAndBounds();
    void arrangementTriesBothOrientations_data();
    void arrangementTriesBothOrientations();
    void newGameDuringArrangement();
    void seededArrangementPlacesTheFleet_data();
    void seededArrangementPlacesTheFleet();

private:
    void watchModels(Player &player);

    std::unique_ptr<GameCore> m_core;
    // Both players are registered with the core in init as players 0 and 1.
    std::unique_ptr<Player> m_players[2];
    // Owned here and deleted in cleanup.
    QList<QAbstractItemModelTester *> m_testers;
};

void tst_Player::init()
{
    m_core = std::make_unique<GameCore>();
    for (int i = 0; i < 2; ++i) {
        m_players[i] = std::make_unique<Player>();
        watchModels(*m_players[i]);
        m_core->setPlayer(i, m_players[i].get());
    }
}

void tst_Player::cleanup()
{
    // The testers go first, while the models they watch still exist.
    qDeleteAll(m_testers);
    m_testers.clear();
    m_core.reset();
    for (auto &player : m_players)
        player.reset();
}

void tst_Player::watchModels(Player &player)
{
    for (QAbstractItemModel *model : modelsOf(player)) {
        // QtTest mode turns any model inconsistency into a failure of the running test.
        m_testers.append(new QAbstractItemModelTester(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
}

void tst_Player::shipSizesFollowPlacement()
{
    Player &player = *m_players[0];
    QAbstractItemModel *sizes = player.arrangementShipsModel();
    // The fleet's sizes run from 4 to 1 with counts 1 to 4, largest first, and the current size is
    // that of the first row.
    QCOMPARE(sizes->rowCount(), 4);
    const QList<QPair<int, int>> expected = {{4, 1}, {3, 2}, {2, 3}, {1, 4}};
    for (int row = 0; row < sizes->rowCount(); ++row) {
        const QModelIndex index = sizes->index(row, 0);
        QCOMPARE(index.data(ShipSizesModel::SizeRole).toInt(), expected[row].first);
        QCOMPARE(index.data(ShipSizesModel::ShipsCountRole).toInt(), expected[row].second);
    }
    QCOMPARE(player.arrangementShipSize(), 4);
    QCOMPARE(player.state(), Game::ArrangementState);

    QSignalSpy sizeChanged(&player, &Player::arrangementShipSizeChanged);
    // Placing the only 4 removes its row and makes 3 the current size, with one change signal.
    emit player.placeShip(0, 0, 4, false);
    QCOMPARE(player.arrangementShipSize(), 3);
    QCOMPARE(sizeChanged.count(), 1);
    QCOMPARE(sizes->rowCount(), 3);

    emit player.placeShip(0, 2, 3, false);
    // One of the two 3s is placed: the row stays and its count drops from 2 to 1.
    QCOMPARE(sizes->index(0, 0).data(ShipSizesModel::ShipsCountRole).toInt(), 1);
    QCOMPARE(player.arrangementShipSize(), 3);
}

void tst_Player::noPlacementDuringTheBattle()
{
    Player &player = *m_players[0];
    QVERIFY(player.canPlaceShip(0, 0, 4, false));
    // Lying at x 7, a 4 would need columns 7 to 10, past the 10-wide field.
    QVERIFY(!player.canPlaceShip(7, 0, 4, false));
    emit player.placeShip(0, 0, 4, false);
    // (4,1) touches the corner of the ship on cells (0..3, 0); (5,1) stays clear of it.
    QVERIFY(!player.canPlaceShip(4, 1, 1, false));
    QVERIFY(player.canPlaceShip(5, 1, 1, false));

    m_core->startNewGame();
    placeFleet(player);
    placeFleet(*m_players[1]);
    // After the new game both players place the whole Fleet, and fight() must start the battle.
    QVERIFY(m_core->fight());
    // Every cell in both orientations, even for size 1: nothing may be accepted once the battle is
    // on.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            for (bool vertical : {false, true})
                QVERIFY2(!player.canPlaceShip(x, y, 1, vertical),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
}

void tst_Player::shotsModelDiff_data()
{
    QTest::addColumn<Cells>("before");
    // after may reorder or repeat cells; rows is the model order expected afterwards, and inserted
    // and removed count the row signals.
    QTest::addColumn<Cells>("after");
    QTest::addColumn<Cells>("rows");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("removed");

    const QPoint a(1, 1), b(2, 2), c(3, 3), d(4, 4);
    QTest::newRow("same list again")
        << Cells{a, b, c} << Cells{a, b, c} << Cells{a, b, c} << 0 << 0;
    QTest::newRow("same cells in another order")
        << Cells{a, b, c} << Cells{c, b, a} << Cells{a, b, c} << 0 << 0;
    // b is removed, a and c keep their order, and d is appended: one insertion and one removal.
    QTest::newRow("kept rows keep their places")
        << Cells{a, b, c} << Cells{c, d, a} << Cells{a, c, d} << 1 << 1;
    // a is kept once: two rows and two insertions.
    QTest::newRow("duplicates kept once") << Cells{} << Cells{a, a, b} << Cells{a, b} << 2 << 0;
    QTest::newRow("emptied") << Cells{a, b} << Cells{} << Cells{} << 0 << 2;
}

void tst_Player::shotsModelDiff()
{
    QFETCH(Cells, before);
    QFETCH(Cells, after);
    QFETCH(Cells, rows);
    QFETCH(int, inserted);
    QFETCH(int, removed);

    ShotsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCells(before);
    // Created after the first setCells, so only the second update's signals count.
    RowWatch watch(&model);
    model.setCells(after);
    QCOMPARE(rowsOf(&model), rows);
    QCOMPARE(watch.inserted(), inserted);
    QCOMPARE(watch.removed(), removed);
    QCOMPARE(watch.others(), 0);
}

void tst_Player::sinkingShipMovesToTheEnd()
{
    GameCore &core = *m_core;
    Player &shooter = *m_players[0];
    Player &target = *m_players[1];
    placeFleet(shooter);
    placeFleet(target);
    QVERIFY(core.fight());

    ShipsModel *ships = target.selfShipsModel();
    const auto rowOf = [ships](int x, int y) {
        for (int row = 0; row < ships->rowCount(); ++row) {
            if (ships->ships()[row].x == x && ships->ships()[row].y == y)
                return row;
        }
        return -1;
    };
    emit shooter.shoot(0, 4); // damages the first size-2 ship: its state changed, it moves
    // Ten ships in all, so row 9 is the last.
    QCOMPARE(rowOf(0, 4), 9);
    QCOMPARE(ships->ships()[9].state, Game::DamagedShip);
    emit shooter.shoot(0, 2); // another ship is damaged after it
    QCOMPARE(rowOf(0, 4), 8);
    QCOMPARE(rowOf(0, 2), 9);

    // Started only now, so just the sinking shot's signals are counted.
    RowWatch watch(ships);
    emit shooter.shoot(1, 4);
    QCOMPARE(rowOf(0, 4), 9);
    QCOMPARE(ships->ships()[9].state, Game::DestroyedShip);
    QCOMPARE(ships->rowCount(), 10);
    // The sinking is one removal plus one insertion at the end, not a move or a data change.
    QCOMPARE(watch.removed(), 1);
    QCOMPARE(watch.inserted(), 1);

    // The shooter sees the sunk ship and only the hit part of the one afloat.
    QCOMPARE(shooter.opponentShipsModel()->ships(), ShipList{ships->ships()[9]});
    // The sunk ship's cells (0,4) and (1,4) are not listed as damaged parts, only (0,2) of the 3
    // still afloat.
    QCOMPARE(rowsOf(shooter.opponentDamagedPartsModel()), Cells{QPoint(0, 2)});
    QCOMPARE(rowsOf(target.selfDamagedPartsModel()), Cells{QPoint(0, 2)});
}

void tst_Player::modelRolesAndBounds()
{
    ShipsModel ships;
    // A standing size-3 ship at x 2, y 5.
    ships.setShips({ShipInfo(3, true, 2, 5)});
    const QHash<int, QByteArray> roles = ships.roleNames();
    QCOMPARE(roles.value(33), "size");
    QCOMPARE(roles.value(36), "orientation");
    const QModelIndex row = ships.index(0, 0);
    QCOMPARE(row.data(33).toInt(), 3);
    QCOMPARE(row.data(34).toInt(), 2);
    QCOMPARE(row.data(35).toInt(), 5);
    QCOMPARE(row.data(36).toInt(), 2);
    // Only the model's own roles answer; Qt::DisplayRole gives an invalid value.
    QVERIFY(!row.data(Qt::DisplayRole).isValid());
    // Row 1 is past the single ship, so no data.
    QVERIFY(!ships.index(1, 0).data(33).isValid());
    // A row has no children, as in a flat list.
    QCOMPARE(ships.rowCount(row), 0);

    ShotsModel shots;
    QCOMPARE(shots.roleNames().value(33), "cellX");
    QCOMPARE(shots.roleNames().value(34), "cellY");
    ShipSizesModel sizes;
    QCOMPARE(sizes.roleNames().value(34), "shipsCount");

    // Decreasing a size the model does not hold only logs this message, and the model stays empty.
    QTest::ignoreMessage(QtDebugMsg, "decreaseShipSize: shipSize didn't found");
    sizes.decreaseShipSize(4);
    sizes.increaseShipSize(4);
    sizes.increaseShipSize(4);
    // Two increases and one decrease leave one ship of size 4.
    sizes.decreaseShipSize(4);
    QCOMPARE(sizes.shipSizes().pairs(), (QList<QPair<int, int>>{{4, 1}}));
    // The count reaching zero removes the row.
    sizes.decreaseShipSize(4);
    QCOMPARE(sizes.rowCount(), 0);
}

void tst_Player::arrangementTriesBothOrientations_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVariantList>("placed");
    QTest::newRow("one row: lying at (0,0)") << 4 << 1 << QVariantList{0, 0, 4, false};
    QTest::newRow("one column: standing at (0,0)") << 1 << 4 << QVariantList{0, 0, 4, true};
    // A field 3 wide and 1 high cannot hold a 4 in either orientation.
    QTest::newRow("no room: left to place") << 3 << 1 << QVariantList{};
}

// A ship is placed in whichever orientation the field has room for, whatever was drawn; only a
// ship with no room in either stays in the sizes model.
void tst_Player::arrangementTriesBothOrientations()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVariantList, placed);
    // Sixteen seeds vary what is drawn, and each must give the same outcome.
    for (quint32 seed = 1; seed <= 16; ++seed) {
        Player player;
        player.setRandomGenerator(QRandomGenerator(seed));
        GameData game;
        game.shipSizes.add(4);
        game.fieldWidth = width;
        game.fieldHeight = height;
        PlayerData data;
        data.shipSizes = game.shipSizes;
        data.state = Game::ArrangementState;
        player.onNewGameData(game);
        player.onNewPlayerData(data);

        QSignalSpy placeShip(&player, &Player::placeShip);
        // Returns true even when a ship had no room at all.
        QVERIFY(player.autoArrangeShips());
        if (placed.isEmpty()) {
            QCOMPARE(placeShip.count(), 0);
            QCOMPARE(player.arrangementShipSize(), 4);
            QCOMPARE(player.arrangementShipsModel()->rowCount(), 1);
        } else {
            QCOMPARE(placeShip.count(), 1);
            // The whole argument list is compared: x, y, size, vertical.
            QCOMPARE(placeShip[0], placed);
        }
    }
}

// A new game in the middle of the arrangement gives back the whole fleet in its order, largest
// first, and the computer's arrangement then places every ship, for each seed the clock's
// millisecond gives an unseeded player.
void tst_Player::newGameDuringArrangement()
{
    Player &player = *m_players[0];
    const QList<QPair<int, int>> fleet = {{4, 1}, {3, 2}, {2, 3}, {1, 4}};
    for (quint32 seed = 0; seed < 1000; ++seed) {
        // Three ships placed, so the new game starts in the middle of the arrangement.
        emit player.placeShip(0, 0, 4, false);
        emit player.placeShip(0, 2, 3, false);
        emit player.placeShip(0, 4, 2, false);
        m_core->startNewGame();
        QCOMPARE(player.arrangementShipsModel()->shipSizes().pairs(), fleet);
        QCOMPARE(player.arrangementShipSize(), 4);

        player.setRandomGenerator(QRandomGenerator(seed));
        QVERIFY(player.autoArrangeShips());
        if (player.selfShipsModel()->ships().size() != 10)
            QFAIL(qPrintable(QString("seed %1 left a ship unplaced").arg(seed)));
        QCOMPARE(player.state(), Game::ReadyForFightState);
        // Resets the game for the next seed.
        m_core->startNewGame();
    }
}

void tst_Player::seededArrangementPlacesTheFleet_data()
{
    QTest::addColumn<quint32>("seed");
    // Rows are named "seed 1", "seed 2" and so on.
    for (quint32 seed : {1u, 2u, 3u, 17u, 42u})
        QTest::addRow("seed %u", seed) << seed;
}

void tst_Player::seededArrangementPlacesTheFleet()
{
    QFETCH(quint32, seed);
    Player &player = *m_players[0];
    player.setRandomGenerator(QRandomGenerator(seed));
    QVERIFY(player.autoArrangeShips());

    const ShipList ships = player.selfShipsModel()->ships();
    QCOMPARE(ships.size(), 10);
    QVERIFY(!shipsTouch(ships));
    for (const ShipInfo &ship : ships)
        QVERIFY(ship.fitsField(10, 10));
    // With the fleet placed the current size is 0 and the player is ready for the fight.
    QCOMPARE(player.arrangementShipSize(), 0);
    QCOMPARE(player.state(), Game::ReadyForFightState);
    // Nothing left to place: a second call places nothing.
    QSignalSpy placed(&player, &Player::placeShip);
    // Still true even though nothing is left to place.
    QVERIFY(player.autoArrangeShips());
    QCOMPARE(placed.count(), 0);
}

QTEST_GUILESS_MAIN(tst_Player)
#include "tst_player.moc"
