// Tests of the arena as the one way in and out for entities: spawning into the typed list and
// the pair test's list, the removal of the dead in its order, the other ways out, and the
// player's replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "frame/GameRandom.h"
#include "frame/ThreeFloats.h"
#include "game/play/Arena.h"
#include "game/play/CollisionPass.h"

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override { gameRandom().seed(4242); }

    // Spawns a T and checks it is last in `list` and, when it collides, last in the pair
    // test's list.
    template <class T, class... Arguments>
    void expectSpawnedInto(const std::vector<std::shared_ptr<T>>& list, bool collides,
                           Arguments... arguments) {
        const std::size_t listed = list.size();
        const std::size_t colliding = arena.collidables().size();
        const std::shared_ptr<T> entity = arena.spawn<T>(arguments...);
        ASSERT_EQ(list.size(), listed + 1);
        EXPECT_EQ(list.back(), entity);
        ASSERT_EQ(arena.collidables().size(), colliding + (collides ? 1 : 0));
        if constexpr (std::is_base_of_v<Collidable, T>) {
            EXPECT_EQ(arena.collidables().back().lock(), entity);
        }
    }

    Arena arena;
};

TEST_F(ArenaTest, SpawnPutsEachEntityInItsOwnListAndEveryCollidableInThePairTestsList) {
    ASSERT_EQ(arena.collidables().size(), 1u);
    EXPECT_EQ(arena.collidables()[0].lock(), arena.player());
    const TwoFloats at(300.0f, 200.0f);
    const TwoFloats down(0.0f, 1.0f);
    {
        SCOPED_TRACE("enemy");
        expectSpawnedInto(arena.enemies(), true, at);
    }
    {
        SCOPED_TRACE("mine");
        expectSpawnedInto(arena.mines(), true, at);
    }
    {
        SCOPED_TRACE("player bullet");
        expectSpawnedInto(arena.playerBullets(), true, at, down);
    }
    {
        SCOPED_TRACE("enemy bullet");
        expectSpawnedInto(arena.enemyBullets(), true, at, down);
    }
    {
        SCOPED_TRACE("pickup");
        expectSpawnedInto(arena.pickups(), true, at);
    }
    {
        SCOPED_TRACE("debris shard");
        expectSpawnedInto(arena.debris(), false, std::wstring(L"EnemyTri0"), ThreeFloats(1, 1, 1), at);
    }
}

// What spawn adds meets what is there: a bullet spawned onto a spawned enemy takes a shard
// off it in the next pass.
TEST_F(ArenaTest, SpawnedEntitiesMeetInThePairTest) {
    const auto enemy = arena.spawn<Enemy>(TwoFloats(300.0f, 300.0f));
    enemy->fadeIn = 1.0f;
    enemy->absorb(std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
    const auto bullet = arena.spawn<PlayerBullet>(enemy->position, TwoFloats(0.0f, 1.0f));
    arena.player()->position = TwoFloats(900.0f, 600.0f);
    CollisionPass().run(arena.collidables());
    EXPECT_TRUE(bullet->dead);
    EXPECT_EQ(enemy->shards.size(), Enemy::baseShardCount);
}

// The dead are handed over from the last in the list to the first, then go; the living keep
// their order, and the pair test's list loses exactly the entries of those that went.
TEST_F(ArenaTest, TheDeadGoFromTheLastToTheFirstAndTheirPairTestEntriesAfterThem) {
    std::vector<std::shared_ptr<Mine>> mines;
    for (int i = 0; i < 5; ++i) mines.push_back(arena.spawn<Mine>(TwoFloats(100.0f * i, 100.0f)));
    auto collected = arena.spawn<Pickup>(TwoFloats(50.0f, 50.0f));
    const auto waiting = arena.spawn<Pickup>(TwoFloats(60.0f, 50.0f));
    collected->collected = true;
    mines[0]->dead = true;
    mines[2]->dead = true;
    mines[3]->dead = true;

    std::vector<const Mine*> farewells;
    arena.removeDead<Mine>([&](Mine& mine) { farewells.push_back(&mine); });
    EXPECT_EQ(farewells, (std::vector<const Mine*>{mines[3].get(), mines[2].get(), mines[0].get()}));
    EXPECT_EQ(arena.mines(), (std::vector<std::shared_ptr<Mine>>{mines[1], mines[4]}));
    arena.removeDead<Pickup>();
    EXPECT_EQ(arena.pickups(), (std::vector<std::shared_ptr<Pickup>>{waiting}));

    const std::weak_ptr<Collidable> goneMine = mines[0];
    const std::weak_ptr<Collidable> gonePickup = collected;
    mines.clear();
    collected.reset();
    EXPECT_TRUE(goneMine.expired());
    EXPECT_TRUE(gonePickup.expired());
    arena.forgetGoneCollidables();
    std::vector<std::shared_ptr<Collidable>> left;
    for (const auto& entry : arena.collidables()) left.push_back(entry.lock());
    EXPECT_EQ(left, (std::vector<std::shared_ptr<Collidable>>{arena.player(), arena.mines()[0],
                                                              arena.mines()[1], waiting}));
}

TEST_F(ArenaTest, AReplacedPlayerTakesTheOldOnesPlaceInThePairTestsList) {
    arena.spawn<Enemy>(TwoFloats(100.0f, 100.0f));
    const std::weak_ptr<Player> old = arena.player();
    const auto replacement = std::make_shared<Player>();
    arena.replacePlayer(replacement);
    EXPECT_EQ(arena.player(), replacement);
    EXPECT_TRUE(old.expired());
    ASSERT_EQ(arena.collidables().size(), 2u);
    EXPECT_EQ(arena.collidables()[0].lock(), replacement);
    EXPECT_EQ(arena.collidables()[1].lock(), arena.enemies()[0]);
}

// Every other way out: what goes leaves its typed list and, once its entry has expired, the
// pair test's list; what stays keeps its order in both. A way out that kept a removed entity
// alive (a cut that moved the original into the clipboard instead of a copy) would leave it
// colliding, unseen, in the pair test.
TEST_F(ArenaTest, EveryWayOutLeavesThePairTestWithExactlyWhatStays) {
    struct Case {
        const char* name;
        void (*remove)(Arena&, std::vector<std::shared_ptr<Enemy>>& cut);
        std::vector<int> enemiesLeft;  // indices of the six enemies spawned
        bool minesLeft;
    };
    const std::vector<Case> cases = {
        {"by a rule",
         [](Arena& a, std::vector<std::shared_ptr<Enemy>>&) {
             a.removeIf<Enemy>([](Enemy& e) { return e.position.x >= 300.0f; });
         },
         {0, 1, 2},
         true},
        {"every fourth",
         [](Arena& a, std::vector<std::shared_ptr<Enemy>>& cut) { a.cutEveryFourth<Enemy>(cut); },
         {0, 2, 3, 4},
         true},
        {"all of a kind",
         [](Arena& a, std::vector<std::shared_ptr<Enemy>>&) { a.removeAll<Mine>(); },
         {0, 1, 2, 3, 4, 5},
         false},
        {"enemies and mines",
         [](Arena& a, std::vector<std::shared_ptr<Enemy>>&) { a.clearEnemiesAndMines(); },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        std::vector<std::shared_ptr<Enemy>> enemies;
        for (int i = 0; i < 6; ++i) enemies.push_back(arena.spawn<Enemy>(TwoFloats(100.0f * i, 100.0f)));
        std::vector<std::shared_ptr<Mine>> mines;
        for (int i = 0; i < 2; ++i) mines.push_back(arena.spawn<Mine>(TwoFloats(100.0f * i, 400.0f)));
        const auto bullet = arena.spawn<PlayerBullet>(TwoFloats(50.0f, 50.0f), TwoFloats(0.0f, 1.0f));

        std::vector<std::shared_ptr<Enemy>> cut;
        c.remove(arena, cut);
        std::vector<std::shared_ptr<Enemy>> enemiesLeft;
        for (int i : c.enemiesLeft) enemiesLeft.push_back(enemies[static_cast<std::size_t>(i)]);
        EXPECT_EQ(arena.enemies(), enemiesLeft);
        EXPECT_EQ(arena.mines().size(), c.minesLeft ? 2u : 0u);
        // Cut copies are new entities, moved out with the ones they copy.
        for (std::size_t i = 0; i < cut.size(); ++i) {
            EXPECT_EQ(std::count(enemies.begin(), enemies.end(), cut[i]), 0);
        }

        enemies.clear();
        mines.clear();
        arena.forgetGoneCollidables();
        std::vector<std::shared_ptr<Collidable>> left;
        for (const auto& entry : arena.collidables()) left.push_back(entry.lock());
        std::vector<std::shared_ptr<Collidable>> staying{arena.player()};
        staying.insert(staying.end(), arena.enemies().begin(), arena.enemies().end());
        staying.insert(staying.end(), arena.mines().begin(), arena.mines().end());
        staying.push_back(bullet);
        EXPECT_EQ(left, staying);
    }
}

// The rule is asked of each entity once, from the first to the last, so that a rule may move
// what it asks about (a bullet flying off) or count (keep the first n).
TEST_F(ArenaTest, ARemovalRuleIsAskedOfEachEntityOnceFromTheFirstToTheLast) {
    std::vector<std::shared_ptr<PlayerBullet>> bullets;
    for (int i = 0; i < 5; ++i)
        bullets.push_back(arena.spawn<PlayerBullet>(TwoFloats(10.0f * i, 0.0f), TwoFloats(0.0f, 1.0f)));
    std::vector<const PlayerBullet*> asked;
    arena.removeIf<PlayerBullet>([&](PlayerBullet& bullet) {
        asked.push_back(&bullet);
        return asked.size() > 3;
    });
    std::vector<const PlayerBullet*> inOrder;
    for (const auto& b : bullets) inOrder.push_back(b.get());
    EXPECT_EQ(asked, inOrder);
    EXPECT_EQ(arena.playerBullets(),
              (std::vector<std::shared_ptr<PlayerBullet>>{bullets[0], bullets[1], bullets[2]}));
}
