// Tests of the arena as the one way in and out for entities: spawning into the typed list and
// the pair test's list, the removal of the dead in its order, and the player's replacement.
#include <gtest/gtest.h>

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
        const std::size_t colliding = arena.collidables.size();
        const std::shared_ptr<T> entity = arena.spawn<T>(arguments...);
        ASSERT_EQ(list.size(), listed + 1);
        EXPECT_EQ(list.back(), entity);
        ASSERT_EQ(arena.collidables.size(), colliding + (collides ? 1 : 0));
        if constexpr (std::is_base_of_v<Collidable, T>) {
            EXPECT_EQ(arena.collidables.back().lock(), entity);
        }
    }

    Arena arena;
};

TEST_F(ArenaTest, SpawnPutsEachEntityInItsOwnListAndEveryCollidableInThePairTestsList) {
    ASSERT_EQ(arena.collidables.size(), 1u);
    EXPECT_EQ(arena.collidables[0].lock(), arena.player);
    const TwoFloats at(300.0f, 200.0f);
    const TwoFloats down(0.0f, 1.0f);
    {
        SCOPED_TRACE("enemy");
        expectSpawnedInto(arena.enemies, true, at);
    }
    {
        SCOPED_TRACE("mine");
        expectSpawnedInto(arena.mines, true, at);
    }
    {
        SCOPED_TRACE("player bullet");
        expectSpawnedInto(arena.playerBullets, true, at, down);
    }
    {
        SCOPED_TRACE("enemy bullet");
        expectSpawnedInto(arena.enemyBullets, true, at, down);
    }
    {
        SCOPED_TRACE("pickup");
        expectSpawnedInto(arena.pickups, true, at);
    }
    {
        SCOPED_TRACE("debris shard");
        expectSpawnedInto(arena.debris, false, std::wstring(L"EnemyTri0"), ThreeFloats(1, 1, 1), at);
    }
}

// What spawn adds meets what is there: a bullet spawned onto a spawned enemy takes a shard
// off it in the next pass.
TEST_F(ArenaTest, SpawnedEntitiesMeetInThePairTest) {
    const auto enemy = arena.spawn<Enemy>(TwoFloats(300.0f, 300.0f));
    enemy->fadeIn = 1.0f;
    enemy->absorb(std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
    const auto bullet = arena.spawn<PlayerBullet>(enemy->position, TwoFloats(0.0f, 1.0f));
    arena.player->position = TwoFloats(900.0f, 600.0f);
    CollisionPass().run(arena.collidables);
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
    EXPECT_EQ(arena.mines, (std::vector<std::shared_ptr<Mine>>{mines[1], mines[4]}));
    arena.removeDead<Pickup>();
    EXPECT_EQ(arena.pickups, (std::vector<std::shared_ptr<Pickup>>{waiting}));

    const std::weak_ptr<Collidable> goneMine = mines[0];
    const std::weak_ptr<Collidable> gonePickup = collected;
    mines.clear();
    collected.reset();
    EXPECT_TRUE(goneMine.expired());
    EXPECT_TRUE(gonePickup.expired());
    arena.forgetGoneCollidables();
    std::vector<std::shared_ptr<Collidable>> left;
    for (const auto& entry : arena.collidables) left.push_back(entry.lock());
    EXPECT_EQ(left, (std::vector<std::shared_ptr<Collidable>>{arena.player, arena.mines[0], arena.mines[1],
                                                              waiting}));
}

TEST_F(ArenaTest, AReplacedPlayerTakesTheOldOnesPlaceInThePairTestsList) {
    arena.spawn<Enemy>(TwoFloats(100.0f, 100.0f));
    const std::weak_ptr<Player> old = arena.player;
    const auto replacement = std::make_shared<Player>();
    arena.replacePlayer(replacement);
    EXPECT_EQ(arena.player, replacement);
    EXPECT_TRUE(old.expired());
    ASSERT_EQ(arena.collidables.size(), 2u);
    EXPECT_EQ(arena.collidables[0].lock(), replacement);
    EXPECT_EQ(arena.collidables[1].lock(), arena.enemies[0]);
}
