// Tests of enemies and mines: construction and copies, fade-in, homing, knock, firing
// reloads, absorption, visibility and the mine's fade advancing with drawing (what hits them
// is in the table of CollidableTest).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/Enemy.h"
#include "game/entities/Mine.h"
#include "game/entities/ShardColour.h"
#include "game/shared/VectorMath.h"
#include "support/RecordingDrawer.h"

// Checks the exact positions, colours, timers and draw counts of Enemy and Mine objects by calling
// their methods directly, with one update standing for one frame. gameRandom() is a generator
// shared by the whole program, so it is reseeded before each test. A draw made at counter n equals
// GameRandom::drawFor(n + 1), which lets a test work out random results in advance, provided the
// order of draws stays the same. Drawing goes to a RecordingDrawer, and its recorded calls are
// then compared with what was expected.
class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override { gameRandom().seed(777); }
    // An enemy that has finished fading in.
    static std::shared_ptr<Enemy> visibleEnemy(TwoFloats at) {
        auto enemy = std::make_shared<Enemy>(at);
        enemy->fadeIn = 1.0f;
        return enemy;
    }
    // Appends shards directly instead of through absorb, so speed and fireTimer keep their values
    // and only the shard count changes. Each new shard still takes five draws from the shared
    // generator.
    static void growTo(Enemy& enemy, std::size_t count) {
        while (enemy.shards.size() < count) {
            enemy.shards.push_back(
                std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
        }
    }
};

TEST_F(EnemyTest, AnEnemyDrawsItsSpeedThenOneHueForItsFiveShards) {
    // The seed is 777, so the first draw is number 778 and sets the speed, and the second sets the
    // hue. Swapping these two draws in the constructor would break both expectations.
    const float speedDraw = GameRandom::drawFor(778);
    const float hue = GameRandom::drawFor(779);
    Enemy enemy(TwoFloats(300.0f, 200.0f));
    EXPECT_FLOAT_EQ(enemy.speed, speedDraw * 0.3f + 0.85f);
    ASSERT_EQ(enemy.shards.size(), 5u);
    EXPECT_EQ(enemy.shards[0]->colour, ShardColour::fromHue(hue));
    EXPECT_EQ(enemy.shards[1]->colour, ShardColour::fromHue(ShardColour::nextHue(hue, 1.0f / 6.0f)));
    // Each shard is its own triangle of the atlas, placed at its offset from the top-left
    // corner of the enemy's 64 x 64 box (which starts 32 pixels up and left of the centre).
    const struct {
        const wchar_t* region;
        TwoFloats offset;
    } placed[] = {{L"EnemyTri0", {9.0f, 9.0f}},
                  {L"EnemyTri1", {28.0f, 10.0f}},
                  {L"EnemyTri2", {24.0f, 18.0f}},
                  {L"EnemyTri3", {13.0f, 23.0f}},
                  {L"EnemyTri4", {18.0f, 22.0f}}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(enemy.shards[i]->regionName, placed[i].region);
        EXPECT_EQ(enemy.shards[i]->offset, placed[i].offset);
        // The box corner is (300 - 32, 200 - 32) = (268, 168), so shard 0 lands at (277, 177).
        // Positions must be right straight after construction, before any update.
        EXPECT_EQ(enemy.shards[i]->position, TwoFloats(268.0f, 168.0f) + placed[i].offset);
    }
    EXPECT_EQ(enemy.fireTimer, 60);
    // Two draws for the enemy and five for each of its five shards bring the counter to 804. An
    // extra draw anywhere in construction shifts every later random value, and this catches it.
    EXPECT_EQ(gameRandom().counter(), 777u + 2 + 5 * 5);
}

TEST_F(EnemyTest, ACopyStartsInvisibleWithAFreshTimerAndItsOwnShardsInPlace) {
    auto source = visibleEnemy(TwoFloats(300.0f, 200.0f));
    growTo(*source, 7);
    source->fireTimer = 3;
    source->knock = 0.5f;
    source->selected = true;
    Enemy copy(*source);
    EXPECT_EQ(copy.position, source->position);
    EXPECT_EQ(copy.speed, source->speed);
    EXPECT_EQ(copy.fadeIn, 0.0f);
    EXPECT_EQ(copy.fireTimer, 60);
    EXPECT_EQ(copy.knock, 0.0f);
    EXPECT_FALSE(copy.selected);
    ASSERT_EQ(copy.shards.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        // The shards must be new objects: if a copy shared them with its source, moving one enemy
        // would drag the other's triangles along.
        EXPECT_NE(copy.shards[i], source->shards[i]);
        EXPECT_EQ(copy.shards[i]->position, source->shards[i]->position);
    }
}

TEST_F(EnemyTest, AFadingEnemyNeitherMovesNorCollidesForAHundredFrames) {
    Enemy enemy(TwoFloats(300.0f, 200.0f));
    for (int frame = 1; frame <= 100; ++frame) {
        ASSERT_TRUE(enemy.ignoresCollisions()) << frame;
        enemy.update(TwoFloats(640.0f, 360.0f));
        ASSERT_EQ(enemy.position, TwoFloats(300.0f, 200.0f)) << frame;
    }
    // A hundred steps of 0.01 add up to a hair below 1 in single precision: one more frame
    // tops the fade up to exactly 1.
    if (enemy.fadeIn < 1.0f) enemy.update(TwoFloats(640.0f, 360.0f));
    EXPECT_EQ(enemy.fadeIn, 1.0f);
    // The update that completes the fade does not also move the enemy; homing starts with the one
    // after it.
    EXPECT_EQ(enemy.position, TwoFloats(300.0f, 200.0f));
    EXPECT_FALSE(enemy.ignoresCollisions());
    enemy.update(TwoFloats(640.0f, 360.0f));
    EXPECT_NE(enemy.position, TwoFloats(300.0f, 200.0f));
}

TEST_F(EnemyTest, AFadingEnemyIsDrawnWithItsFadeAsOpacity) {
    RecordingDrawer drawer;
    Enemy enemy(TwoFloats(300.0f, 200.0f));
    // Thirty steps of 0.01 give a fade of 0.3, and the shards' own alpha is still 1, so the
    // combined opacity is 0.3. The comparison allows for rounding in the repeated float addition.
    for (int i = 0; i < 30; ++i) enemy.update(TwoFloats(0, 0));
    enemy.draw(drawer);
    const auto calls = drawer.callsOf("drawSpriteRotated");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_NEAR(calls[0].alpha, 0.3f, 1e-5f);
}

TEST_F(EnemyTest, AnEnemyHomesInAtTwiceItsSpeedAndItsShardsFollow) {
    auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
    enemy->speed = 1.0f;
    enemy->update(TwoFloats(300.0f, 500.0f));
    // The target is straight below, so a speed of 1 gives a step of 2 pixels in y. The box corner
    // moves to (268, 170) and the shards are placed from it within the same update.
    EXPECT_EQ(enemy->position, TwoFloats(300.0f, 202.0f));
    EXPECT_EQ(enemy->shards[0]->position, TwoFloats(268.0f + 9.0f, 170.0f + 9.0f));
}

TEST_F(EnemyTest, TouchingEnemiesArePushedApartAndIgnoreBumpsUntilThePushHasFaded) {
    auto a = visibleEnemy(TwoFloats(300.0f, 200.0f));
    auto b = visibleEnemy(TwoFloats(320.0f, 200.0f));
    // collide receives the other body's position and pushes away from it: 300 - 320 is negative,
    // so a goes left and b goes right.
    a->collide(Collidable::enemyName, &b->position);
    b->collide(Collidable::enemyName, &a->position);
    EXPECT_EQ(a->knockDirection, TwoFloats(-1.0f, 0.0f));
    EXPECT_EQ(b->knockDirection, TwoFloats(1.0f, 0.0f));
    EXPECT_EQ(a->knock, 1.0f);

    // Full push on the first frame: the player's pull is not felt yet.
    a->speed = 1.0f;
    a->update(TwoFloats(300.0f, 800.0f));
    // At knock 1 the whole 2-pixel step follows the push, so y stays at 200 although the target is
    // far below. The knock is lowered to 0.95 only after it has been used for this step.
    EXPECT_EQ(a->position, TwoFloats(298.0f, 200.0f));
    EXPECT_FLOAT_EQ(a->knock, 0.95f);

    // A bump while still pushed changes nothing.
    TwoFloats above(a->position.x, a->position.y - 50.0f);
    a->collide(Collidable::enemyName, &above);
    EXPECT_EQ(a->knockDirection, TwoFloats(-1.0f, 0.0f));

    // Starts at 1 for the update already made above. Steps of 0.05 need about 20 frames to use up
    // a knock of 1, and the bounds leave one frame either way for float rounding.
    int frames = 1;
    while (a->knock > 0.0f) {
        a->update(TwoFloats(300.0f, 800.0f));
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 21);
    // Worked out again because a has moved since; the same x is needed for the new push to point
    // exactly straight down.
    above = TwoFloats(a->position.x, a->position.y - 50.0f);
    a->collide(Collidable::enemyName, &above);
    EXPECT_EQ(a->knockDirection, TwoFloats(0.0f, 1.0f));
}

TEST_F(EnemyTest, AFiveShardEnemyNeverFiresWhateverItsTimer) {
    auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
    // A timer of 1 would run out on the very next update if it were counting. It must still be 1
    // after 200 frames, so with five shards the countdown itself stands still, not just the shot.
    enemy->fireTimer = 1;
    for (int i = 0; i < 200; ++i) ASSERT_FALSE(enemy->update(TwoFloats(0, 0)));
    EXPECT_EQ(enemy->fireTimer, 1);
}

TEST_F(EnemyTest, GrownEnemiesFireWhenTheTimerRunsOutAndReloadFasterTheBiggerTheyAre) {
    struct Case {
        std::size_t shards;
        int lowest;
        int highest;
    };
    // Here k is 10 minus the shards beyond five, with that excess capped at 9. The fixed part uses
    // integer division: for k 5 it is 30 * 2 = 60, and the random part adds up to 150, giving 60
    // to 210.
    const std::vector<Case> cases = {
        {6, 120, 390},  // k 9: 30 * 4 + [0, 270]
        {7, 120, 360},  // k 8
        {10, 60, 210},  // k 5
        {14, 0, 30},    // k 1
        {20, 0, 30},    // b is at most 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shards);
        // The generator is not reseeded between trials, so each one reloads from a different draw.
        for (int trial = 0; trial < 20; ++trial) {
            auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
            growTo(*enemy, c.shards);
            enemy->fireTimer = 2;
            EXPECT_FALSE(enemy->update(TwoFloats(0, 0)));
            // Read just before the firing update, so the reload must come from the first draw made
            // in that update. A draw added ahead of it there would break the match.
            const std::uint32_t before = gameRandom().counter();
            EXPECT_TRUE(enemy->update(TwoFloats(0, 0)));
            const int k = 10 - std::min<int>(static_cast<int>(c.shards) - 5, 9);
            EXPECT_EQ(enemy->fireTimer,
                      30 * (k / 2) + static_cast<int>(GameRandom::drawFor(before + 1) * 30.0f * k));
            EXPECT_GE(enemy->fireTimer, c.lowest);
            // The upper bound is inclusive because a draw can be exactly 1.
            EXPECT_LE(enemy->fireTimer, c.highest);
        }
    }
}

TEST_F(EnemyTest, AZeroReloadFiresAgainOnTheNextFrameInsteadOfNeverAgain) {
    auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
    growTo(*enemy, 14);
    // With 14 shards k is 1, so the fixed part is 0 and a draw below 1/30 truncates to 0. A
    // countdown that fired only on reaching exactly zero would pass to -1 and never fire.
    enemy->fireTimer = 0;  // what a reload of the largest enemies can come out as
    EXPECT_TRUE(enemy->update(TwoFloats(0, 0)));
}

TEST_F(EnemyTest, AbsorbingAShardKeepsItWhereItIsSlowsTheEnemyAndStartsItsFiring) {
    auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
    enemy->speed = 1.0f;
    enemy->fireTimer = 2;
    auto loose = std::make_shared<Shard>(L"MineTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    loose->position = TwoFloats(280.0f, 175.0f);
    for (int i = 0; i < 40; ++i) loose->update();
    // Read after the updates, since those may have moved the shard. Absorbing must turn this
    // position into an offset from the box corner, or the shard would jump when the enemy next
    // places it.
    const TwoFloats where = loose->position;
    enemy->absorb(loose);
    ASSERT_EQ(enemy->shards.size(), 6u);
    EXPECT_EQ(enemy->shards.back(), loose);
    EXPECT_EQ(loose->offset, where - TwoFloats(268.0f, 168.0f));
    EXPECT_EQ(loose->alpha, 1.0f);
    EXPECT_EQ(enemy->speed, 0.75f);
    // The sixth shard is what sets the timer counting.
    EXPECT_FALSE(enemy->update(TwoFloats(300.0f, 200.0f)));  // the timer goes from 2 to 1
    EXPECT_TRUE(enemy->update(TwoFloats(300.0f, 200.0f)));
}

TEST_F(EnemyTest, EnemiesAndMinesAreDrawnOnlyWithinSixtyFourPixelsOfTheScreen) {
    struct Case {
        TwoFloats at;
        bool drawn;
    };
    // The limits apply to the centre and are exclusive: on a 1280 x 720 screen, 1343 is drawn but
    // 1344 = 1280 + 64 is not, and likewise 783 and 784 vertically.
    const std::vector<Case> cases = {
        {{640.0f, 360.0f}, true}, {{-63.0f, 10.0f}, true},   {{-64.0f, 10.0f}, false},
        {{1343.0f, 10.0f}, true}, {{1344.0f, 10.0f}, false}, {{10.0f, 783.0f}, true},
        {{10.0f, 784.0f}, false}, {{10.0f, -64.0f}, false},  {{5000.0f, 5000.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        RecordingDrawer drawer;
        auto enemy = visibleEnemy(c.at);
        Mine mine(c.at);
        mine.fadeIn = 1.0f;
        enemy->draw(drawer);
        mine.draw(drawer);
        // Eleven calls are the enemy's five shards plus the mine's six.
        EXPECT_EQ(drawer.count("drawSpriteRotated"), c.drawn ? 11 : 0);
    }
}

TEST_F(EnemyTest, AnEnemyFarOffScreenStillMovesTowardsThePlayer) {
    auto enemy = visibleEnemy(TwoFloats(5000.0f, 360.0f));
    enemy->update(TwoFloats(640.0f, 360.0f));
    EXPECT_LT(enemy->position.x, 5000.0f);
}

TEST_F(EnemyTest, ShardsKeptAsDebrisFlyOutwardWhenTheEnemyGoes) {
    std::vector<std::shared_ptr<Shard>> kept;
    TwoFloats centre(300.0f, 200.0f);
    {
        auto enemy = visibleEnemy(centre);
        // Copying the pointers keeps the shards alive past the enemy, whose destruction at the end
        // of this scope sends them flying.
        kept = enemy->shards;
    }
    for (const auto& shard : kept) EXPECT_EQ(shard->velocity, unitVector(shard->position - centre));
}

TEST_F(EnemyTest, MinesDrawTheirHueInSixthsThenSevenths) {
    // A mine has no speed draw before its hue, so the hue is the first draw after the seed.
    const float hue = GameRandom::drawFor(778);
    Mine mine(TwoFloats(100.0f, 100.0f));
    ASSERT_EQ(mine.shards.size(), 6u);
    float h = hue;
    const float steps[] = {1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f, 0.14285715f, 0.14285715f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(mine.shards[i]->colour, ShardColour::fromHue(h)) << i;
        if (i < 5) h = ShardColour::nextHue(h, steps[i]);
    }
    EXPECT_EQ(mine.shards[0]->position, TwoFloats(68.0f + 20.0f, 68.0f + 35.0f));
    EXPECT_EQ(gameRandom().counter(), 777u + 1 + 6 * 5);
}

TEST_F(EnemyTest, AMinesFadeAdvancesWithEachUpdateEvenOffScreenAndNotWithDrawing) {
    RecordingDrawer drawer;
    Mine mine(TwoFloats(-500.0f, 100.0f));
    Mine copy(mine);
    for (int i = 0; i < 99; ++i) {
        mine.update();
        mine.draw(drawer);
        // The copy is drawn but never updated, so any fade it gained could only come from drawing.
        copy.draw(drawer);
    }
    EXPECT_TRUE(mine.ignoresCollisions());
    mine.update();
    if (mine.fadeIn < 1.0f) mine.update();  // the float sum of 0.01 steps needs one more
    EXPECT_EQ(mine.fadeIn, 1.0f);
    EXPECT_FALSE(mine.ignoresCollisions());
    EXPECT_TRUE(copy.ignoresCollisions());
    EXPECT_EQ(copy.fadeIn, 0.0f);
    EXPECT_EQ(drawer.count("drawSpriteRotated"), 0);
}

TEST_F(EnemyTest, ASelectedClusterIsDrawnInTheBlueTintAndItsCopiesInTheirOwnColours) {
    auto enemy = visibleEnemy(TwoFloats(300.0f, 200.0f));
    Mine mine(TwoFloats(100.0f, 100.0f));
    mine.fadeIn = 1.0f;
    std::vector<ThreeFloats> own;
    for (const auto& shard : enemy->shards) own.push_back(shard->colour);
    for (const auto& shard : mine.shards) own.push_back(shard->colour);
    enemy->select();
    mine.select();
    EXPECT_TRUE(enemy->selected);
    EXPECT_TRUE(mine.selected);
    // The shards keep their colours; the tint is the drawing's.
    std::size_t k = 0;
    for (const auto& shard : enemy->shards) EXPECT_EQ(shard->colour, own[k++]);
    for (const auto& shard : mine.shards) EXPECT_EQ(shard->colour, own[k++]);

    RecordingDrawer drawer;
    enemy->draw(drawer);
    mine.draw(drawer);
    // Copied after the originals were selected, to show that neither the flag nor the tint carries
    // over.
    Enemy enemyCopy(*enemy);
    Mine mineCopy(mine);
    EXPECT_FALSE(enemyCopy.selected);
    EXPECT_FALSE(mineCopy.selected);
    enemyCopy.fadeIn = 1.0f;
    mineCopy.fadeIn = 1.0f;
    enemyCopy.draw(drawer);
    mineCopy.draw(drawer);
    const auto calls = drawer.callsOf("drawSpriteRotated");
    // The colours were collected enemy first, then mine, matching the order of drawing. The first
    // 11 calls are therefore the tinted originals and the next 11 the copies, so calls 0 and 11
    // show the same shard.
    ASSERT_EQ(calls.size(), 2 * own.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].colour, Shard::selectionTint(own[i]));
        EXPECT_EQ(calls[own.size() + i].colour, own[i]);
    }
}
