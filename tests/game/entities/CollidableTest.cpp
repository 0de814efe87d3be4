// Tests of what meets what: every pair of the arena's six kinds touching, and what each
// partner makes of the meeting, in one table. The table is played twice: through the pair
// test alone, where the outcome shows on the two objects, and in a frame of the play state,
// where it shows in the arena's lists and the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "frame/GameRandom.h"
#include "frame/ThreeFloats.h"
#include "game/play/CollisionPass.h"
#include "game/play/PlayStateFixture.h"
#include "game/shared/VectorMath.h"

namespace {

enum class Kind { player, playerBullet, enemy, enemyBullet, mine, pickup };

// What one partner makes of a meeting.
enum class Outcome {
    nothing,     // no change at all
    stops,       // a bullet is dead
    hit,         // the player is hit, its shards flying outward, once
    collected,   // a pickup is collected
    destroyed,   // a mine is dead
    wounded,     // an enemy loses a shard while it has more than five and dies at five
    pushedAway,  // an enemy is knocked straight away from its partner
};

struct KindFacts {
    const char* label;
    const std::wstring* name;
    double radius;  // pixels
};
const KindFacts kinds[] = {
    {"player", &Collidable::playerName, 24.0}, {"player bullet", &Collidable::playerBulletName, 20.0},
    {"enemy", &Collidable::enemyName, 24.0},   {"enemy bullet", &Collidable::enemyBulletName, 20.0},
    {"mine", &Collidable::mineName, 20.0},     {"pickup", &Collidable::pickupName, 32.0},
};
const KindFacts& facts(Kind kind) {
    return kinds[static_cast<int>(kind)];
}

struct Meeting {
    Kind first;
    Kind second;
    Outcome firstOutcome;
    Outcome secondOutcome;
};

std::ostream& operator<<(std::ostream& out, const Meeting& m) {
    return out << facts(m.first).label << " meets " << facts(m.second).label;
}

using K = Kind;
using O = Outcome;
// Every pair of kinds once.
const Meeting meetings[] = {
    {K::player, K::player, O::nothing, O::nothing},
    {K::player, K::playerBullet, O::nothing, O::nothing},
    {K::player, K::enemy, O::hit, O::wounded},
    {K::player, K::enemyBullet, O::hit, O::stops},
    {K::player, K::mine, O::hit, O::destroyed},
    {K::player, K::pickup, O::nothing, O::collected},
    {K::playerBullet, K::playerBullet, O::nothing, O::nothing},
    {K::playerBullet, K::enemy, O::stops, O::wounded},
    {K::playerBullet, K::enemyBullet, O::nothing, O::nothing},
    {K::playerBullet, K::mine, O::nothing, O::nothing},
    {K::playerBullet, K::pickup, O::nothing, O::nothing},
    {K::enemy, K::enemy, O::pushedAway, O::pushedAway},
    {K::enemy, K::enemyBullet, O::nothing, O::nothing},
    {K::enemy, K::mine, O::wounded, O::destroyed},
    {K::enemy, K::pickup, O::nothing, O::nothing},
    {K::enemyBullet, K::enemyBullet, O::nothing, O::nothing},
    {K::enemyBullet, K::mine, O::nothing, O::nothing},
    {K::enemyBullet, K::pickup, O::nothing, O::nothing},
    {K::mine, K::mine, O::nothing, O::nothing},
    {K::mine, K::pickup, O::nothing, O::nothing},
    {K::pickup, K::pickup, O::nothing, O::nothing},
};

// Sizes an enemy in a meeting is tried at: a fresh one, and two grown ones.
const std::size_t enemySizes[] = {5, 6, 8};
// The second partner of every meeting stands this far to the right of the first.
const TwoFloats apart(20.0f, 0.0f);

bool involvesEnemy(const Meeting& m) {
    return m.first == Kind::enemy || m.second == Kind::enemy;
}

void growTo(Enemy& enemy, std::size_t count) {
    while (enemy.shards.size() < count)
        enemy.shards.push_back(std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
}

// One partner of a meeting, with what is needed to tell what the meeting did to it.
struct Partner {
    Partner(Kind kind, std::shared_ptr<Collidable> object) : kind(kind), object(std::move(object)) { note(); }

    Kind kind;
    std::shared_ptr<Collidable> object;
    std::size_t shards = 0;               // an enemy's, before the meeting
    std::weak_ptr<Shard> outermostShard;  // an enemy's last shard, before the meeting

    template <class T>
    T& as() const {
        return static_cast<T&>(*object);
    }
    // Takes note of the state the outcome is measured against.
    void note() {
        if (kind != Kind::enemy) return;
        shards = as<Enemy>().shards.size();
        outermostShard = as<Enemy>().shards.back();
    }
};

// A partner of `kind` at `at` (a player stands where players start) that takes part in the
// pair test at once (an enemy of `size` shards); spawned into `arena` when there is one.
Partner makePartner(Kind kind, TwoFloats at, std::size_t size, Arena* arena = nullptr) {
    const TwoFloats still(0.0f, 0.0f);
    switch (kind) {
        case Kind::player:
            return Partner(kind, std::make_shared<Player>());
        case Kind::playerBullet:
            return Partner(kind, arena ? arena->spawn<PlayerBullet>(at, still)
                                       : std::make_shared<PlayerBullet>(at, still));
        case Kind::enemyBullet:
            return Partner(kind, arena ? arena->spawn<EnemyBullet>(at, still)
                                       : std::make_shared<EnemyBullet>(at, still));
        case Kind::enemy: {
            auto enemy = arena ? arena->spawn<Enemy>(at) : std::make_shared<Enemy>(at);
            enemy->fadeIn = 1.0f;
            enemy->speed = 0.0f;  // stays where it is put in a frame of play
            growTo(*enemy, size);
            return Partner(kind, enemy);
        }
        case Kind::mine: {
            auto mine = arena ? arena->spawn<Mine>(at) : std::make_shared<Mine>(at);
            mine->fadeIn = 1.0f;
            return Partner(kind, mine);
        }
        case Kind::pickup:
            break;
    }
    return Partner(kind, arena ? arena->spawn<Pickup>(at) : std::make_shared<Pickup>(at));
}

// Checks what a meeting with `other` did to `self`, as the objects show it.
void expectOutcome(const Partner& self, const Partner& other, Outcome outcome) {
    SCOPED_TRACE(facts(self.kind).label);
    EXPECT_EQ(self.object->name(), *facts(self.kind).name);
    EXPECT_EQ(self.object->radius(), facts(self.kind).radius);
    const bool ends = outcome != Outcome::nothing && outcome != Outcome::pushedAway;
    switch (self.kind) {
        case Kind::player: {
            Player& player = self.as<Player>();
            ASSERT_EQ(player.hit, outcome == Outcome::hit);
            if (!player.hit) break;
            for (const auto& shard : player.shards)
                EXPECT_EQ(shard->velocity, unitVector(shard->position - player.position));
            const TwoFloats before = player.shards[0]->velocity;
            EXPECT_NE(before, TwoFloats(0.0f, 0.0f));
            // A second hit changes nothing.
            player.shards[0]->velocity = TwoFloats(7.0f, 7.0f);
            player.collide(other.object->name(), other.object->centre());
            EXPECT_EQ(player.shards[0]->velocity, TwoFloats(7.0f, 7.0f));
            break;
        }
        case Kind::playerBullet:
            EXPECT_EQ(self.as<PlayerBullet>().dead, ends);
            EXPECT_TRUE(outcome == Outcome::nothing || outcome == Outcome::stops);
            break;
        case Kind::enemyBullet:
            EXPECT_EQ(self.as<EnemyBullet>().dead, ends);
            EXPECT_TRUE(outcome == Outcome::nothing || outcome == Outcome::stops);
            break;
        case Kind::pickup:
            EXPECT_EQ(self.as<Pickup>().collected, ends);
            EXPECT_TRUE(outcome == Outcome::nothing || outcome == Outcome::collected);
            break;
        case Kind::mine:
            EXPECT_EQ(self.as<Mine>().dead, ends);
            EXPECT_TRUE(outcome == Outcome::nothing || outcome == Outcome::destroyed);
            break;
        case Kind::enemy: {
            const Enemy& enemy = self.as<Enemy>();
            const bool fatal = outcome == Outcome::wounded && self.shards <= Enemy::baseShardCount;
            EXPECT_EQ(enemy.dead, fatal);
            if (outcome == Outcome::wounded && !fatal) {
                EXPECT_EQ(enemy.shards.size(), self.shards - 1);
                EXPECT_TRUE(self.outermostShard.expired());  // released, not kept as debris
            } else {
                EXPECT_EQ(enemy.shards.size(), self.shards);
            }
            if (outcome == Outcome::pushedAway) {
                EXPECT_EQ(enemy.knock, 1.0f);
                EXPECT_EQ(enemy.knockDirection, unitVector(enemy.position - *other.object->centre()));
            } else {
                EXPECT_EQ(enemy.knock, 0.0f);
            }
            EXPECT_TRUE(outcome == Outcome::nothing || outcome == Outcome::wounded ||
                        outcome == Outcome::pushedAway);
            break;
        }
    }
}

// Puts the two partners of a meeting through the pair test.
void meet(Partner& first, Partner& second) {
    const std::vector<std::weak_ptr<Collidable>> list = {first.object, second.object};
    CollisionPass().run(list);
}

}  // namespace

class CollidableTest : public PlayStateFixture {};

TEST_F(CollidableTest, WhatMeetsWhatInThePairTestAndWhatEachPartnerMakesOfIt) {
    const TwoFloats at = Player().position;  // where a player starts
    for (const Meeting& m : meetings) {
        for (std::size_t size : enemySizes) {
            SCOPED_TRACE(testing::Message() << m << ", enemies of " << size << " shards");
            Partner first = makePartner(m.first, at, size);
            Partner second = makePartner(m.second, at + apart, size);
            meet(first, second);
            expectOutcome(first, second, m.firstOutcome);
            expectOutcome(second, first, m.secondOutcome);
            if (!involvesEnemy(m)) break;
        }
    }
}

// An enemy goes on losing a shard to every meeting that wounds it, down to five, and the
// meeting after that is fatal, whichever partner wounds it.
TEST_F(CollidableTest, AWoundedEnemyLosesAShardPerMeetingDownToFiveAndDiesAtTheNext) {
    const TwoFloats at = Player().position;
    for (const Meeting& m : meetings) {
        const bool firstWounded = m.firstOutcome == Outcome::wounded;
        if (!firstWounded && m.secondOutcome != Outcome::wounded) continue;
        const Kind hitter = firstWounded ? m.second : m.first;
        for (std::size_t size : enemySizes) {
            SCOPED_TRACE(testing::Message() << m << ", an enemy of " << size << " shards");
            Partner enemy = makePartner(Kind::enemy, at, size);
            for (std::size_t left = size; left > Enemy::baseShardCount; --left) {
                Partner partner = makePartner(hitter, at + apart, size);
                enemy.note();
                meet(enemy, partner);
                ASSERT_FALSE(enemy.as<Enemy>().dead);
                ASSERT_EQ(enemy.as<Enemy>().shards.size(), left - 1);
                EXPECT_TRUE(enemy.outermostShard.expired());
            }
            Partner last = makePartner(hitter, at + apart, size);
            meet(enemy, last);
            EXPECT_TRUE(enemy.as<Enemy>().dead);
            EXPECT_EQ(enemy.as<Enemy>().shards.size(), Enemy::baseShardCount);
        }
    }
}

// The same table in a frame of play: what stops, is destroyed or dies leaves its list in the
// same frame, a kill scores a point unless the player is hit in that frame, a collected
// pickup gives its ability, and everything else stays as it was.
TEST_F(CollidableTest, WhatMeetsWhatInAFrameOfPlayShowsInTheArenaAndTheScore) {
    for (const Meeting& m : meetings) {
        // The arena holds one player.
        if (m.first == Kind::player && m.second == Kind::player) continue;
        for (std::size_t size : enemySizes) {
            SCOPED_TRACE(testing::Message() << m << ", enemies of " << size << " shards");
            gameRandom().seed(seedCounter);
            state = std::make_shared<GamePlayState>(&app, sounder);
            quietArena();
            Arena& arena = state->arena;
            // Meetings with the player happen where it stands; the others well away from it.
            const TwoFloats at =
                m.first == Kind::player ? arena.player()->position : TwoFloats(300.0f, 200.0f);
            Partner first = m.first == Kind::player ? Partner(Kind::player, arena.player())
                                                    : makePartner(m.first, at, size, &arena);
            Partner second = makePartner(m.second, at + apart, size, &arena);
            state->update();

            int kills = 0;
            bool playerHit = false;
            for (const Partner* p : {&first, &second}) {
                const Outcome outcome = p == &first ? m.firstOutcome : m.secondOutcome;
                SCOPED_TRACE(facts(p->kind).label);
                auto listed = [&](const auto& list) {
                    return std::find(list.begin(), list.end(), p->object) != list.end();
                };
                switch (p->kind) {
                    case Kind::player:
                        playerHit = outcome == Outcome::hit;
                        EXPECT_EQ(arena.player()->hit, playerHit);
                        break;
                    case Kind::playerBullet:
                        EXPECT_EQ(listed(arena.playerBullets()), outcome == Outcome::nothing);
                        break;
                    case Kind::enemyBullet:
                        EXPECT_EQ(listed(arena.enemyBullets()), outcome == Outcome::nothing);
                        break;
                    case Kind::mine:
                        EXPECT_EQ(listed(arena.mines()), outcome == Outcome::nothing);
                        break;
                    case Kind::pickup:
                        EXPECT_EQ(listed(arena.pickups()), outcome == Outcome::nothing);
                        if (outcome == Outcome::collected) {
                            EXPECT_EQ(state->ability, p->as<Pickup>().kind);
                        }
                        break;
                    case Kind::enemy: {
                        const bool dies = outcome == Outcome::wounded && size == Enemy::baseShardCount;
                        kills += dies ? 1 : 0;
                        EXPECT_EQ(listed(arena.enemies()), !dies);
                        const std::size_t expected = outcome == Outcome::wounded && !dies ? size - 1 : size;
                        EXPECT_EQ(p->as<Enemy>().shards.size(), expected);
                        EXPECT_EQ(p->as<Enemy>().knock, outcome == Outcome::pushedAway ? 1.0f : 0.0f);
                        break;
                    }
                }
            }
            if (m.first != Kind::player) {
                EXPECT_FALSE(arena.player()->hit);
            }
            EXPECT_EQ(data->score.total(), playerHit ? 0 : kills);
            if (playerHit) {
                EXPECT_EQ(state->popup.word, L"GameOver");
            }
            if (!involvesEnemy(m)) break;
        }
    }
}
