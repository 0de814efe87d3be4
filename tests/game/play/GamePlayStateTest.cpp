// Tests of the play state: the start of a game, firing, spawning, scoring and game over,
// input, the abilities' key chords, and the drawing order of the arena and its display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/entities/ShardColour.h"
#include "game/play/AnimatedBackground.h"
#include "game/play/PlayStateFixture.h"
#include "game/shared/VectorMath.h"

using GamePlayStateTest = PlayStateFixture;

TEST_F(GamePlayStateTest, AGameOpensWithSixteenEnemiesAndEightMinesOnARingAroundTheCentre) {
    EXPECT_EQ(state->name(), L"GamePlayState");
    ASSERT_EQ(state->arena.enemies().size(), 16u);
    ASSERT_EQ(state->arena.mines().size(), 8u);
    // The list holds the player at 0, the enemies at 1 to 16 and the mines at 17 to 24. Pairs are
    // told in list order, so this order also decides who hears of a contact first.
    ASSERT_EQ(state->arena.collidables().size(), 25u);
    EXPECT_EQ(state->arena.collidables()[0].lock(), state->arena.player());
    EXPECT_EQ(state->arena.collidables()[1].lock(), state->arena.enemies()[0]);
    EXPECT_EQ(state->arena.collidables()[17].lock(), state->arena.mines()[0]);
    // The ring keeps at least 256 between the player's start and everything else; the checks allow
    // 0.1 for float rounding.
    const TwoFloats centre(640.0f, 360.0f);
    for (const auto& enemy : state->arena.enemies())
        EXPECT_GE(distanceBetween(enemy->position, centre), 255.9f);
    for (const auto& mine : state->arena.mines()) EXPECT_GE(distanceBetween(mine->position, centre), 255.9f);

    ASSERT_EQ(state->director.openingSnapshot.enemies.size(), 16u);
    ASSERT_EQ(state->director.openingSnapshot.mines.size(), 8u);
    EXPECT_TRUE(state->director.openingSnapshot.shards.empty());
    EXPECT_EQ(state->director.openingSnapshot.anchor, centre);
    for (std::size_t i = 0; i < 16; ++i) {
        // The snapshot must hold objects of its own. The arena's enemies move and die, while an
        // undo needs the opening positions unchanged.
        EXPECT_NE(state->director.openingSnapshot.enemies[i], state->arena.enemies()[i]);
        EXPECT_EQ(state->director.openingSnapshot.enemies[i]->position, state->arena.enemies()[i]->position);
    }
    ASSERT_EQ(app.mousePositions.size(), 1u);
    EXPECT_EQ(app.mousePositions[0], centre);
    EXPECT_EQ(state->arena.player()->position, centre);
    // These count down in frames: the first shot falls in frame 8 and the first pickup in frame
    // 360.
    EXPECT_EQ(state->fireTimer, 8);
    EXPECT_EQ(state->pickupTimer, 360);
    EXPECT_EQ(state->ability, Ability::none);
}

TEST_F(GamePlayStateTest, TheFirstEnemyIsMadeFromTheDrawsThatFollowThePlayersHueAndTheBackgroundsStart) {
    // The background's start usually takes 18 draws (two targets of two, two scales of one,
    // two colours of six), but more when its second colour comes out equal to the first and
    // is drawn again; such a seed is among the cases.
    constexpr std::uint32_t usualBackgroundDraws = 2 + 2 + 1 + 1 + 6 + 6;
    // Zero stands for not found, which is why the search starts above it and the assertion below
    // checks for it.
    std::uint32_t redrawingSeed = 0;
    for (std::uint32_t seed = 100; seed < 5000 && redrawingSeed == 0; ++seed) {
        gameRandom().seed(seed);
        AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
        background.start();
        if (gameRandom().counter() > seed + usualBackgroundDraws) redrawingSeed = seed;
    }
    ASSERT_NE(redrawingSeed, 0u);

    // The seed is set so that the redrawing background falls on the play state's start.
    for (std::uint32_t seed : {seedCounter, 1u, 987654u, redrawingSeed - 21}) {
        // The player takes 21 draws before the background starts. Seeding with 21 less than the
        // found seed makes the counter reach exactly that seed when the background begins.
        SCOPED_TRACE(seed);
        // The draws of the player and of the background's start, each made on its own.
        gameRandom().seed(seed);
        { Player player; }
        // One hue, then five draws for each of the four shards (spin, drift, fade).
        ASSERT_EQ(gameRandom().counter(), seed + 1 + 4 * 5);
        {
            AnimatedBackground background(ThreeFloats(0.0f, 0.0f, 0.0f));
            background.start();
        }
        // The counter now stands on the last draw used before the first enemy, so that enemy's own
        // draws are n + 1 to n + 5.
        const std::uint32_t n = gameRandom().counter();
        if (seed == redrawingSeed - 21) {
            ASSERT_GT(n, seed + 21 + usualBackgroundDraws);
        } else {
            ASSERT_EQ(n, seed + 21 + usualBackgroundDraws);
        }

        // The same seed again, this time for a whole play state. The numbers fit only if it makes
        // the player first, then starts the background, then makes the enemies; another order or
        // one extra draw changes the opening.
        gameRandom().seed(seed);
        state = std::make_shared<GamePlayState>(&app, sounder);
        const Enemy& first = *state->arena.enemies()[0];
        // The five draws are used in a fixed order: angle, horizontal radius, vertical radius,
        // speed and hue. Draws of 0.5 would give radii of 448 and 308 and a speed of 1.0.
        const float a = GameRandom::drawFor(n + 1) * 6.2831855f;
        const float rx = GameRandom::drawFor(n + 2) * (640.0f - 256.0f) + 256.0f;
        const float ry = GameRandom::drawFor(n + 3) * (360.0f - 256.0f) + 256.0f;
        EXPECT_FLOAT_EQ(first.position.x, std::sin(a) * rx + 640.0f);
        EXPECT_FLOAT_EQ(first.position.y, std::cos(a) * ry + 360.0f);
        EXPECT_FLOAT_EQ(first.speed, GameRandom::drawFor(n + 4) * 0.3f + 0.85f);
        EXPECT_EQ(first.shards[0]->colour, ShardColour::fromHue(GameRandom::drawFor(n + 5)));
    }
}

TEST_F(GamePlayStateTest, TheOpeningRingFollowsTheGameAreaButThePlayerStartsAt640By360) {
    app.size = TwoFloats(1280.0f, 800.0f);
    // A second state is built next to the fixture's own, because the size of the game area has to
    // be set before the opening is laid out.
    auto tall = std::make_shared<GamePlayState>(&app, sounder);
    EXPECT_EQ(tall->director.openingSnapshot.anchor, TwoFloats(640.0f, 400.0f));
    EXPECT_EQ(app.mousePositions.back(), TwoFloats(640.0f, 400.0f));
    // The ring, the anchor and the mouse use the middle of the area, here (640, 400), while the
    // player's start is fixed. In this area the player therefore begins 40 above the anchor.
    EXPECT_EQ(tall->arena.player()->position, TwoFloats(640.0f, 360.0f));
    for (const auto& enemy : tall->arena.enemies()) {
        EXPECT_GE(distanceBetween(enemy->position, TwoFloats(640.0f, 400.0f)), 255.9f);
    }
}

TEST_F(GamePlayStateTest, AStartingGameResetsTheScoreCounters) {
    data->score.add(L"Enemy Killed", 12, true);
    // No update follows, so it is the constructor that clears the points.
    auto fresh = std::make_shared<GamePlayState>(&app, sounder);
    EXPECT_EQ(data->score.total(), 0);
}

TEST_F(GamePlayStateTest, ThePlayerFiresAlongItsHeadingOnFrameEightAndEveryEightFramesAfter) {
    quietArena();
    // Keeps the edit director from acting during the frames counted here, which could bring
    // enemies into the quiet arena.
    state->director.editTimer = 1000000;
    for (int frame = 1; frame <= 7; ++frame) state->update();
    EXPECT_TRUE(state->arena.playerBullets().empty());
    EXPECT_EQ(notesOn(0), 0);
    state->update();
    ASSERT_EQ(state->arena.playerBullets().size(), 1u);
    EXPECT_EQ(notesOn(0), 1);
    const auto bullet = state->arena.playerBullets()[0];
    EXPECT_EQ(bullet->direction, TwoFloats(0.0f, -1.0f));            // straight up before any move
    // The bullet starts at the player and moves 12 in the same update, so firing comes before the
    // bullets are moved.
    EXPECT_EQ(bullet->position, TwoFloats(640.0f, 360.0f - 12.0f));  // fired, then flown once
    // A bullet that is missing from this list could never hit anything, as the pair test sees only
    // what is listed.
    EXPECT_EQ(state->arena.collidables().back().lock(), bullet);

    // The target has the player's own height, so the new heading is exactly (1, 0) and can be
    // compared without a tolerance.
    state->mouseMoved(TwoFloats(740.0f, 360.0f));
    for (int frame = 9; frame <= 16; ++frame) state->update();
    ASSERT_EQ(state->arena.playerBullets().size(), 2u);
    EXPECT_EQ(state->arena.playerBullets()[1]->direction, TwoFloats(1.0f, 0.0f));
}

TEST_F(GamePlayStateTest, TheFiringSoundValueMapsTheShotsAngleOntoZeroToOne) {
    struct Case {
        float angle;
        float value;
    };
    // The value is the angle over a full turn, plus 0.5: a quarter turn gives 0.25 + 0.5 = 0.75.
    // Both ends of the range, minus and plus half a turn, are reached.
    for (const Case& c :
         std::vector<Case>{{0.0f, 0.5f}, {3.1415927f, 1.0f}, {-3.1415927f, 0.0f}, {1.5707964f, 0.75f}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(GamePlayState::angleSoundValue(c.angle), c.value, 1e-6f);
    }
}

TEST_F(GamePlayStateTest, APickupAppearsOnFrame360InsideTheArenaAndTheNextWithin360To720Frames) {
    quietArena();
    state->pickupTimer = 360;
    // Runs 359 updates, one short of the timer, so that the 360th can be looked at on its own.
    for (int frame = 1; frame < 360; ++frame) state->update();
    EXPECT_TRUE(state->arena.pickups().empty());
    // The first update draws nothing else before the pickup: the director is idle and no
    // enemy fires, so the next draws are the pickup's x, y and kind, then the next timer.
    const std::uint32_t before = gameRandom().counter();
    state->update();
    ASSERT_EQ(state->arena.pickups().size(), 1u);
    const auto pickup = state->arena.pickups()[0];
    // A margin of 64 is kept on each side, so x lies from 64 to 1216 and y from 64 to 656.
    EXPECT_FLOAT_EQ(pickup->position.x, GameRandom::drawFor(before + 1) * (1280.0f - 128.0f) + 64.0f);
    EXPECT_FLOAT_EQ(pickup->position.y, GameRandom::drawFor(before + 2) * (720.0f - 128.0f) + 64.0f);
    // Draw 3 chooses the kind and is skipped here. The fourth sets the next wait: a draw of 0.5
    // gives 180 + 360 = 540 frames.
    EXPECT_EQ(state->pickupTimer, static_cast<int>(GameRandom::drawFor(before + 4) * 360.0) + 360);
    EXPECT_GE(state->pickupTimer, 360);
    EXPECT_LE(state->pickupTimer, 720);
}

TEST_F(GamePlayStateTest, OnlyThePlayerCollectsAPickupWhichThenGrantsItsAbility) {
    quietArena();
    // The kind is random when a pickup is made, so the test sets it afterwards.
    auto far = state->arena.spawn<Pickup>(TwoFloats(100.0f, 100.0f));
    far->kind = Ability::undo;
    addEnemy(TwoFloats(100.0f, 100.0f))->speed = 0.0f;  // an enemy sitting on it does not take it
    state->update();
    EXPECT_EQ(state->arena.pickups().size(), 1u);
    EXPECT_EQ(state->ability, Ability::none);

    auto near = state->arena.spawn<Pickup>(state->arena.player()->position);
    near->kind = Ability::selectAll;
    // Set by hand to show that collecting a pickup drops a selection still waiting from an earlier
    // ability; otherwise Delete would work without a new Ctrl+A.
    state->allSelected = true;
    state->update();
    ASSERT_EQ(state->arena.pickups().size(), 1u);
    // Only the pickup under the player is used up; the one across the arena stays.
    EXPECT_EQ(state->arena.pickups()[0], far);
    EXPECT_EQ(state->ability, Ability::selectAll);
    EXPECT_FALSE(state->allSelected);
    EXPECT_EQ(notesOn(4), 1);
}

// A frame number (1 from the start of the game) and what a kill in it is worth.
struct KillValueCase {
    int frame;
    int points;
};

TEST_F(GamePlayStateTest, AKillIsWorthOnePointUntilAboutFrame1000ThenTwoThenThreeFromAboutFrame2000) {
    quietArena();
    // Among the tested frames the value goes up between 999 and 1000 and again between 2000 and
    // 2001, so frame 2000 still pays 2. The seven kills add up to 14.
    const std::vector<KillValueCase> cases = {{1, 1},    {999, 1},  {1000, 2}, {1500, 2},
                                              {2000, 2}, {2001, 3}, {2500, 3}};
    std::size_t next = 0;
    int total = 0;
    for (int frame = 1; next < cases.size(); ++frame) {
        // Enemy bullets are cleared in each frame, because a hit on the player ends the game and
        // with it the scoring.
        state->arena.removeAll<EnemyBullet>();
        if (frame == cases[next].frame) {
            // The victim is added and marked dead before the update, so its kill is counted in
            // this very frame.
            auto victim = addEnemy(TwoFloats(100.0f, 100.0f));
            victim->dead = true;
            state->update();
            total += cases[next].points;
            EXPECT_EQ(data->score.total(), total) << "kill in frame " << frame;
            // The kill restarts the shake, which has taken its first step.
            EXPECT_FLOAT_EQ(state->shake, 0.95f);
            ++next;
        } else {
            state->update();
        }
        ASSERT_FALSE(state->arena.player()->hit);
    }
}

TEST_F(GamePlayStateTest, AKilledEnemyLeavesDebrisBlobsAndANoteAndIsGone) {
    quietArena();
    auto victim = addEnemy(TwoFloats(100.0f, 100.0f));
    victim->dead = true;
    // The enemy is destroyed in the update, so its shard pointers are saved first for comparison
    // with the debris.
    const std::vector<std::shared_ptr<Shard>> body = victim->shards;
    // Lets go of the test's own pointer. While it was held, the enemy's entry in the collision
    // list could not expire and the last check would prove nothing.
    victim.reset();
    state->update();
    EXPECT_TRUE(state->arena.enemies().empty());
    ASSERT_EQ(state->arena.debris().size(), 5u);
    // The debris is the enemy's own shards handed over in their order, not new ones made to look
    // alike.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(state->arena.debris()[i], body[i]);
    // The shards fly outward from where the enemy was.
    EXPECT_NE(state->arena.debris()[0]->velocity, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(state->blobs.blobs.size(), 8u);
    EXPECT_EQ(notesOn(1), 1);
    // The dead are taken out of the collision list in the same update that removes them from the
    // arena.
    for (const auto& entry : state->arena.collidables()) EXPECT_FALSE(entry.expired());
}

TEST_F(GamePlayStateTest, ADeadMineLeavesDebrisBlobsAndANoteButNoScoreOrShake) {
    quietArena();
    addMine(TwoFloats(100.0f, 100.0f))->dead = true;
    state->update();
    EXPECT_TRUE(state->arena.mines().empty());
    // A mine breaks into six shards, an enemy into five.
    EXPECT_EQ(state->arena.debris().size(), 6u);
    EXPECT_EQ(state->blobs.blobs.size(), 8u);
    EXPECT_EQ(notesOn(3), 1);
    EXPECT_EQ(data->score.total(), 0);
    // Only a killed enemy starts the shake; a lost mine leaves it at zero.
    EXPECT_EQ(state->shake, 0.0f);
}

// The frequency a voice of `instrument` plays for a note of `hz` (instruments may shift
// their notes by octaves).
static float voiceFrequencyFor(int instrument, float hz) {
    // A new sounder has all voices free, so the note goes to voice 0. Comparing with it takes in
    // the instrument's octave shift without naming it here.
    TundrelixSounder reference;
    reference.synths[instrument].startNote(hz);
    return reference.synths[instrument].voices[0].state().frequency;
}

// The note of a destroyed enemy or mine is chosen by where it was seen from the player: the
// angle atan2(dx, dy) of (dx, dy) = its position less the player's, 0 straight below and a
// quarter turn to the right, mapped from (-pi, pi] onto the pitch table's [0, 1].
TEST_F(GamePlayStateTest, TheNoteOfADestroyedEnemyOrMineFollowsItsDirectionFromThePlayer) {
    struct Case {
        const char* where;
        TwoFloats offset;  // from the player
        int entry;         // of the pitch table
    };
    // The entries agree with the value times 7, cut to a whole number: 0.75 * 7 = 5.25 gives 5,
    // and 0.375 * 7 = 2.625 gives 2.
    const Case cases[] = {
        {"below", {0.0f, 100.0f}, 3},           // angle 0: 0.5 of the table
        {"right", {100.0f, 0.0f}, 5},           // a quarter turn: 0.75
        {"left", {-100.0f, 0.0f}, 1},           // minus a quarter turn: 0.25
        {"above right", {100.0f, -100.0f}, 6},  // three eighths of a turn: 0.875
        {"below left", {-100.0f, 100.0f}, 2},   // minus an eighth: 0.375
    };
    constexpr int enemyDestroyedInstrument = 1;
    constexpr int mineDestroyedInstrument = 3;
    quietArena();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A fresh sounder for each case: without a device its voices never fall idle.
        sounder = std::make_shared<TundrelixSounder>();
        // Entry i holds 100 * (i + 1) hertz, so a frequency tells which entry was used: 600 means
        // entry 5.
        for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 100.0f * (i + 1));
        state->sounder = sounder;
        // Taken anew for each case, because the player may have moved in the update before.
        const TwoFloats at = state->arena.player()->position + c.offset;
        auto enemy = addEnemy(at);
        // A still enemy cannot drift away from the chosen direction before its note is picked.
        enemy->speed = 0.0f;
        enemy->dead = true;
        addMine(at)->dead = true;
        state->update();
        ASSERT_EQ(notesOn(enemyDestroyedInstrument), 1);
        ASSERT_EQ(notesOn(mineDestroyedInstrument), 1);
        const float hz = 100.0f * (c.entry + 1);
        EXPECT_EQ(sounder->synths[enemyDestroyedInstrument].voices[0].state().frequency,
                  voiceFrequencyFor(enemyDestroyedInstrument, hz));
        EXPECT_EQ(sounder->synths[mineDestroyedInstrument].voices[0].state().frequency,
                  voiceFrequencyFor(mineDestroyedInstrument, hz));
    }
}

// Dead enemies and mines are dealt with from the last in the list to the first: the notes
// go to the instrument's voices in that order, the debris is appended in that order, and
// the living keep their places.
TEST_F(GamePlayStateTest, TheDeadAreHandledFromTheLastToTheFirstAndTheLivingKeepTheirOrder) {
    constexpr int enemyDestroyedInstrument = 1;
    constexpr int mineDestroyedInstrument = 3;
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 100.0f * (i + 1));
    quietArena();
    // Copied, so that all places are laid out from one and the same point.
    const TwoFloats player = state->arena.player()->position;
    // Left (entry 1), below (3), right (5) of the player, with a living one between each.
    const TwoFloats places[] = {player + TwoFloats(-100.0f, 0.0f), player + TwoFloats(0.0f, 150.0f),
                                player + TwoFloats(100.0f, 0.0f)};
    // Entries 1, 3 and 5 of the table set above, in the order of the places.
    const float notes[] = {200.0f, 400.0f, 600.0f};
    // Dead and living alternate in the arena's lists, so a removal that skips or swaps neighbours
    // would show up. These vectors also keep the dead alive for the comparisons after the update.
    std::vector<std::shared_ptr<Enemy>> dead, living;
    std::vector<std::shared_ptr<Mine>> deadMines, livingMines;
    for (const TwoFloats& at : places) {
        dead.push_back(addEnemy(at));
        dead.back()->speed = 0.0f;
        dead.back()->dead = true;
        living.push_back(addEnemy(at + TwoFloats(0.0f, 300.0f)));
        living.back()->speed = 0.0f;
        deadMines.push_back(addMine(at));
        deadMines.back()->dead = true;
        livingMines.push_back(addMine(at + TwoFloats(300.0f, 300.0f)));
    }
    // Enemies come before mines, and each group runs from last to first. Inside one object the
    // shards keep their own order.
    std::vector<std::shared_ptr<Shard>> expectedDebris;
    // The test takes the old value and then lowers the index, so the body sees 2, 1, 0 for three
    // objects and the unsigned index never wraps inside it.
    for (std::size_t i = dead.size(); i-- > 0;)
        expectedDebris.insert(expectedDebris.end(), dead[i]->shards.begin(), dead[i]->shards.end());
    for (std::size_t i = deadMines.size(); i-- > 0;)
        expectedDebris.insert(expectedDebris.end(), deadMines[i]->shards.begin(), deadMines[i]->shards.end());

    state->update();
    // A hit would end the game and add the player's own shards to the debris, which would spoil
    // the list compared below.
    ASSERT_FALSE(state->arena.player()->hit);
    ASSERT_EQ(notesOn(enemyDestroyedInstrument), 3);
    ASSERT_EQ(notesOn(mineDestroyedInstrument), 3);
    // Voices are taken in the order in which the notes are played, so voice 0 has the last
    // object's 600 hertz note and voice 2 the first one's 200.
    for (int voice = 0; voice < 3; ++voice) {
        SCOPED_TRACE(voice);
        EXPECT_EQ(sounder->synths[enemyDestroyedInstrument].voices[voice].state().frequency,
                  voiceFrequencyFor(enemyDestroyedInstrument, notes[2 - voice]));
        EXPECT_EQ(sounder->synths[mineDestroyedInstrument].voices[voice].state().frequency,
                  voiceFrequencyFor(mineDestroyedInstrument, notes[2 - voice]));
    }
    EXPECT_EQ(state->arena.debris(), expectedDebris);
    EXPECT_EQ(state->arena.enemies(), living);
    EXPECT_EQ(state->arena.mines(), livingMines);
}

// Debris stays while it fades and leaves in the update after its opacity reached zero, at
// any fading speed (0.005 to 0.02 of the fade per frame), during play and after game over.
TEST_F(GamePlayStateTest, FadedDebrisIsRemovedInTheUpdateAfterItReachesZero) {
    quietArena();
    // These fade out after about 50, 91 and 200 frames. The game ends in frame 100, so the first
    // two go during play and only the slowest lives through the end of the game.
    const float steps[] = {0.02f, 0.011f, 0.005f};
    std::vector<std::shared_ptr<Shard>> fading;
    for (float step : steps) {
        fading.push_back(state->arena.spawn<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
        fading.back()->alphaTween.step = step;
    }
    auto faded = state->arena.spawn<Shard>(L"EnemyTri1", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    // Already at zero before any update, so the very first one must remove it.
    faded->alpha = 0.0f;

    // Here -1 means that it has not happened yet. Only the first frame of each event is recorded,
    // so later frames cannot overwrite it.
    std::vector<int> zeroAt(fading.size(), -1), goneAt(fading.size(), -1);
    for (int frame = 1; frame <= 400; ++frame) {
        // Game over half-way: debris goes on fading and leaving.
        if (frame == 100) state->arena.player()->hit = true;
        state->update();
        if (frame == 1) {
            EXPECT_EQ(std::find(state->arena.debris().begin(), state->arena.debris().end(), faded),
                      state->arena.debris().end())
                << "a shard at zero opacity stayed";
        }
        for (std::size_t i = 0; i < fading.size(); ++i) {
            const bool listed = std::find(state->arena.debris().begin(), state->arena.debris().end(),
                                          fading[i]) != state->arena.debris().end();
            if (listed && zeroAt[i] < 0 && fading[i]->alpha <= 0.0f) zeroAt[i] = frame;
            if (!listed && goneAt[i] < 0) goneAt[i] = frame;
            if (listed && goneAt[i] >= 0) ADD_FAILURE() << "shard " << i << " came back";
        }
    }
    for (std::size_t i = 0; i < fading.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        ASSERT_GT(zeroAt[i], 0) << "never faded out";
        // Within an update the removal sees the opacity left by the update before. A shard that
        // reaches zero is thus still listed at the end of that update and gone after the next.
        EXPECT_EQ(goneAt[i], zeroAt[i] + 1);
        // 1 / step frames of fade, and one more where the float sum of steps falls short.
        EXPECT_LE(zeroAt[i], static_cast<int>(1.0f / steps[i]) + 1);
    }
    EXPECT_TRUE(state->arena.debris().empty());
}

TEST_F(GamePlayStateTest, DeathsInTheFrameOfThePlayersHitAndAfterItGiveNoPoints) {
    quietArena();
    // A best above anything scored here shows that a game with fewer points leaves it alone.
    data->highScore = 10;
    addEnemy(TwoFloats(100.0f, 100.0f))->dead = true;
    // Scores one point first, so that a kill counted wrongly later would show as 2.
    state->update();
    ASSERT_EQ(data->score.total(), 1);

    // An enemy bullet on the player and an enemy dying in the same frame.
    auto bullet = state->arena.spawn<EnemyBullet>(state->arena.player()->position, TwoFloats(0.0f, 0.0f));
    // Both events fall into one update, the hit and the kill. The hit takes precedence and the
    // kill pays nothing.
    addEnemy(TwoFloats(100.0f, 100.0f))->dead = true;
    state->update();
    ASSERT_TRUE(state->arena.player()->hit);
    EXPECT_EQ(data->score.total(), 1);
    // The final total is stored when the player is hit, and kills after that must not change it.
    EXPECT_EQ(data->lastScore, 1);
    EXPECT_EQ(data->highScore, 10);
    EXPECT_TRUE(state->arena.enemies().empty());  // still removed, with its effects
    EXPECT_EQ(state->popup.word, L"GameOver");
    // The player's shards became debris (with the enemy's).
    for (const auto& shard : state->arena.player()->shards) {
        EXPECT_NE(std::find(state->arena.debris().begin(), state->arena.debris().end(), shard),
                  state->arena.debris().end());
    }

    addEnemy(TwoFloats(200.0f, 100.0f))->dead = true;
    state->update();
    EXPECT_EQ(data->score.total(), 1);
    EXPECT_EQ(data->lastScore, 1);
    EXPECT_TRUE(state->arena.enemies().empty());
}

TEST_F(GamePlayStateTest, GameOverFreezesTheArenaButDebrisBlobsAndMineFadesGoOn) {
    quietArena();
    auto enemy = addEnemy(TwoFloats(300.0f, 300.0f));
    // This mine has to be still fading in, or the check below that its fade went on could not
    // hold.
    auto mine = state->arena.spawn<Mine>(TwoFloats(1000.0f, 600.0f));
    // With a direction of (0, 0) the bullet stays on the player, so the hit is certain in the next
    // update.
    auto bullet = state->arena.spawn<EnemyBullet>(state->arena.player()->position, TwoFloats(0.0f, 0.0f));
    state->update();
    ASSERT_TRUE(state->arena.player()->hit);
    const TwoFloats enemyAt = enemy->position;
    // Fifty frames cover six firing periods of eight, so an unchanged count shows that the player
    // no longer fires.
    const std::size_t bullets = state->arena.playerBullets().size();
    // No enemy or mine has died, so this first piece of debris is one of the player's shards.
    const TwoFloats shardAt = state->arena.debris()[0]->position;
    const float mineFade = mine->fadeIn;
    for (int i = 0; i < 50; ++i) frame();
    EXPECT_EQ(enemy->position, enemyAt);
    EXPECT_EQ(state->arena.playerBullets().size(), bullets);
    EXPECT_NE(state->arena.debris()[0]->position, shardAt);
    EXPECT_GT(mine->fadeIn, mineFade);
    EXPECT_TRUE(state->arena.pickups().empty());
}

TEST_F(GamePlayStateTest, EachDrawingShowsTheMinesFadeAndThePickupsRingFromBeforeTheLastUpdate) {
    // The rules advance both after the frame that shows them: the opening mines are drawn
    // invisible on the first frame and a pickup's ring unturned on its first, while the
    // pair test of each update already sees the mines' advanced fade.
    state->pickupTimer = 1;
    // Holds the mine itself, so that its fade can be read after each frame next to what was drawn.
    const std::shared_ptr<Mine> mine = state->arena.mines().front();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The counts below are for one frame, so the calls of the frame before have to go.
        drawer->clearCalls();
        frame();
        // The fade grows by 0.01 in each update. After frame 3 the mine is at 0.03 while that
        // frame drew it at 0.02.
        EXPECT_NEAR(mine->fadeIn, 0.01f * static_cast<float>(n), 1e-6f);
        int mineShards = 0, rings = 0;
        for (const DrawerCall& call : drawer->callsOf("drawSpriteRotated")) {
            // Finding the text at position 0 is a test for a prefix, so all of the mine's numbered
            // shard pictures count.
            if (call.name.rfind(L"MineTri", 0) == 0) {
                ++mineShards;
                EXPECT_NEAR(call.alpha, 0.01f * static_cast<float>(n - 1), 1e-6f);
            }
            if (call.name == L"PickupRing") {
                ++rings;
                EXPECT_NEAR(call.angle, 0.01f * static_cast<float>(n - 1), 1e-6f);
            }
        }
        EXPECT_EQ(mineShards, 6 * static_cast<int>(state->arena.mines().size()));
        EXPECT_GT(mineShards, 0);
        // The next pickup is at least 360 frames away, so one ring is drawn in each of the three
        // frames.
        EXPECT_EQ(rings, 1);
    }
    // Tangible from the update in which the fade reaches 1, as before it was drawn so.
    while (mine->fadeIn < 1.0f) {
        // While it fades in a mine takes no part in collisions, so nobody is hit by something
        // barely visible.
        EXPECT_TRUE(mine->ignoresCollisions());
        frame();
    }
    EXPECT_FALSE(mine->ignoresCollisions());
    // The drawn value is one update behind, so the mine can be hit one frame before it is shown in
    // full.
    EXPECT_LT(mine->drawnFadeIn, 1.0f);
    frame();
    EXPECT_EQ(mine->drawnFadeIn, 1.0f);
}

TEST_F(GamePlayStateTest, NewHighScoreIsShownOnlyForAScoreAboveTheBestHeldBeforeTheGame) {
    struct Case {
        const char* what;
        int highBefore;
        int fileBest;  // the best in highScores.txt at game over; -1 for no file
        int kills;
        int highAfter;
        bool newHighScore;
    };
    // The line needs a score above both the best held before the game and the one found in the
    // file. With 2 held and 4 in the file 5 points earn it, but with 5 in the file they only tie.
    const std::vector<Case> cases = {
        {"a first game of 0", 0, -1, 0, 0, false},
        {"a first game of 5", 0, -1, 5, 5, true},
        {"a tie", 3, -1, 3, 3, false},
        {"a beat", 2, -1, 3, 3, true},
        {"below the best", 7, -1, 3, 7, false},
        {"a beat of ours, but another program saved more meanwhile", 2, 9, 3, 9, false},
        {"a beat of ours and of what another program saved", 2, 4, 5, 5, true},
        {"a beat of ours, a tie with what another program saved meanwhile", 2, 5, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save at game over merges with the file.
        const std::filesystem::path file = std::filesystem::path(app.scratchFolder()) / "highScores.txt";
        // The game over of the case before may have written this file, and its best would leak
        // into the next case.
        std::filesystem::remove(file);
        // The stream is a temporary, closed at the end of the statement, so the numbers are on
        // disk before the game reads them.
        if (c.fileBest >= 0) std::ofstream(file) << c.fileBest << "\n0\n";
        gameRandom().seed(seedCounter);
        data->highScore = c.highBefore;
        // A value no case can score, so a matching lastScore below must have been written by this
        // game over.
        data->lastScore = 99;
        // Built after the old best is set, since the new score is judged against the best from
        // before the game.
        state = std::make_shared<GamePlayState>(&app, sounder);
        quietArena();
        // All victims die in the first frame, where a kill is worth one point, so the score equals
        // the number of kills.
        for (int k = 0; k < c.kills; ++k) addEnemy(TwoFloats(100.0f + 70.0f * k, 100.0f))->dead = true;
        // This update pays out the points. It must come before the bullet, because kills in the
        // frame of the hit count for nothing.
        state->update();
        auto bullet = state->arena.spawn<EnemyBullet>(state->arena.player()->position, TwoFloats(0.0f, 0.0f));
        state->update();
        ASSERT_TRUE(state->arena.player()->hit);
        EXPECT_EQ(data->lastScore, c.kills);
        EXPECT_EQ(data->highScore, c.highAfter);
        // The line stays what the end of the game decided, frame after frame.
        for (int i = 0; i < 3; ++i) {
            drawer->clearCalls();
            state->update();
            state->draw(drawer);
            const std::vector<std::wstring> texts = drawer->drawnTexts();
            const bool shown = std::find(texts.begin(), texts.end(), L"New High Score!") != texts.end();
            EXPECT_EQ(shown, c.newHighScore);
            // The restart line is drawn last in both cases, whether or not the high score line
            // stands before it.
            EXPECT_EQ(texts.back(), L"Click to Restart/[Escape] to Title");
            EXPECT_NE(std::find(texts.begin(), texts.end(), L"Score: " + std::to_wstring(c.kills)),
                      texts.end());
        }
    }
}

TEST_F(GamePlayStateTest, EscapeReturnsToTheTitleDuringPlayAndAfterGameOver) {
    state->keyPressed(L"Escape", L"Escape", Modifier::none);
    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"TitleScreen");

    // The same key is tried again on the same state, now after the end of the game.
    state->arena.player()->hit = true;
    state->keyPressed(L"Escape", L"Escape", Modifier::none);
    EXPECT_EQ(app.stateChanges.size(), 2u);
    EXPECT_EQ(app.stateChanges[1].first, L"TitleScreen");
}

TEST_F(GamePlayStateTest, AClickRestartsOnlyAfterGameOverAndMovingTheMouseSteersEvenThen) {
    state->mousePressed(1, TwoFloats(10.0f, 10.0f));
    // A stray click during play must not throw the running game away.
    EXPECT_TRUE(app.stateChanges.empty());
    state->mouseMoved(TwoFloats(10.0f, 20.0f));
    EXPECT_EQ(state->arena.player()->target, TwoFloats(10.0f, 20.0f));

    state->arena.player()->hit = true;
    state->mouseMoved(TwoFloats(30.0f, 40.0f));
    EXPECT_EQ(state->arena.player()->target, TwoFloats(30.0f, 40.0f));
    // Button 3 this time, so the restart is not tied to one mouse button.
    state->mousePressed(3, TwoFloats(10.0f, 10.0f));
    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"GamePlayState");
}

TEST_F(GamePlayStateTest, AClickAfterGameOverReallyMakesAFreshGame) {
    // The app is given a pointer to the creator. Being static, it outlives the test body and so
    // also the fixture's app.
    static GameStateCreator<GamePlayState> creator;
    app.registerState(L"GamePlayState", &creator, false);
    app.changeState(L"GamePlayState", L"");
    // This raw pointer is good only as long as the app holds the state. After the click below it
    // must not be used again.
    auto* first = dynamic_cast<GamePlayState*>(app.currentState().get());
    ASSERT_NE(first, nullptr);
    // Only watches the old game. An owning pointer would keep it alive and the check for its end
    // would fail.
    const std::weak_ptr<GameState> firstState = app.currentState();
    first->arena.player()->hit = true;
    // The click asks for the change from inside the state's own handler. By the time deliver
    // returns, the old state is gone and the new one is current.
    app.deliver([](GameState& over) { over.mousePressed(1, TwoFloats(0.0f, 0.0f)); });
    EXPECT_TRUE(firstState.expired());  // the old game is gone
    auto* second = dynamic_cast<GamePlayState*>(app.currentState().get());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->arena.player()->hit);
    EXPECT_EQ(second->arena.enemies().size(), 16u);
}

// ---- Ability chords ---------------------------------------------------------------------

TEST_F(GamePlayStateTest, CtrlCCopiesTheBulletsInFlightAndCtrlVAddsCopiesWhereTheyWere) {
    quietArena();
    state->ability = Ability::clipboard;
    // Ctrl+V before any Ctrl+C pastes the (empty) clipboard of the start of the game.
    state->keyPressed(L"", L"v", Modifier::ctrl);
    EXPECT_TRUE(state->arena.playerBullets().empty());

    // The player fires in frames 8 and 16, so two bullets are in flight.
    for (int i = 0; i < 16; ++i) state->update();
    ASSERT_EQ(state->arena.playerBullets().size(), 2u);
    // A copy of the position, as the bullet itself flies on.
    const TwoFloats copiedAt = state->arena.playerBullets()[0]->position;
    state->keyPressed(L"", L"c", Modifier::ctrl);
    ASSERT_EQ(state->bulletClipboard.size(), 2u);
    EXPECT_EQ(state->clipboardTimer, 120);

    // Moves the originals away from where they were copied, so a paste at the old place can be
    // told from one at the present place.
    state->update();
    state->keyPressed(L"", L"v", Modifier::ctrl);
    state->keyPressed(L"", L"v", Modifier::ctrl);
    // Two fired and twice two pasted. Pasting does not use up the clipboard: indexes 2 and 3 are
    // the first paste, 4 and 5 the second.
    ASSERT_EQ(state->arena.playerBullets().size(), 6u);
    EXPECT_EQ(state->arena.playerBullets()[2]->position, copiedAt);
    EXPECT_EQ(state->arena.playerBullets()[4]->position, copiedAt);
    // Pasted bullets have to enter the collision list too, or they would fly through enemies.
    EXPECT_EQ(state->arena.collidables().back().lock(), state->arena.playerBullets().back());
}

TEST_F(GamePlayStateTest, ASecondCtrlCReplacesTheClipboardButKeepsTheTimerRunning) {
    quietArena();
    state->ability = Ability::clipboard;
    for (int i = 0; i < 8; ++i) state->update();
    state->keyPressed(L"", L"c", Modifier::ctrl);
    ASSERT_EQ(state->bulletClipboard.size(), 1u);
    for (int i = 0; i < 8; ++i) state->update();
    // Eight updates after the first copy have taken 8 from the 120.
    EXPECT_EQ(state->clipboardTimer, 112);
    state->keyPressed(L"", L"c", Modifier::ctrl);
    EXPECT_EQ(state->bulletClipboard.size(), 2u);
    // Were the timer restarted here, repeated copying would keep the ability for ever.
    EXPECT_EQ(state->clipboardTimer, 112);
}

TEST_F(GamePlayStateTest, TheClipboardLastsA120FramesFromItsFirstCtrlCAndNotBefore) {
    quietArena();
    state->ability = Ability::clipboard;
    // Far longer than the 120 frames, to show that the ability does not run out before it is first
    // used. A timer of 0 means not started.
    for (int i = 0; i < 500; ++i) state->update();
    EXPECT_EQ(state->ability, Ability::clipboard);
    EXPECT_EQ(state->clipboardTimer, 0);
    state->keyPressed(L"", L"c", Modifier::ctrl);
    // One update short of the end; the next one takes the ability away.
    for (int i = 0; i < 119; ++i) state->update();
    EXPECT_EQ(state->ability, Ability::clipboard);
    state->update();
    EXPECT_EQ(state->ability, Ability::none);
    // The copies stay, and a later clipboard ability pastes them before its own Ctrl+C.
    const std::size_t copied = state->bulletClipboard.size();
    ASSERT_GT(copied, 0u);
    // The copies lie still in the clipboard, so their position does not change however many frames
    // pass.
    const TwoFloats copiedAt = state->bulletClipboard.back()->position;
    state->ability = Ability::clipboard;
    const std::size_t before = state->arena.playerBullets().size();
    state->keyPressed(L"", L"v", Modifier::ctrl);
    ASSERT_EQ(state->arena.playerBullets().size(), before + copied);
    EXPECT_EQ(state->arena.playerBullets().back()->position, copiedAt);
}

TEST_F(GamePlayStateTest, ANewClipboardPickupWaitsForItsOwnFirstCtrlC) {
    quietArena();
    state->ability = Ability::clipboard;
    state->keyPressed(L"", L"c", Modifier::ctrl);
    // Leaves 70 frames on the running timer, so the 0 expected after the pickup can only come from
    // a reset.
    for (int i = 0; i < 50; ++i) state->update();
    auto pickup = state->arena.spawn<Pickup>(state->arena.player()->position);
    pickup->kind = Ability::clipboard;
    state->update();
    EXPECT_EQ(state->ability, Ability::clipboard);
    EXPECT_EQ(state->clipboardTimer, 0);
    // More than the 70 frames left and more than a full 120, so either timer would have ended the
    // ability by now.
    for (int i = 0; i < 300; ++i) state->update();
    EXPECT_EQ(state->ability, Ability::clipboard);
}

// One key press and whether it should take effect.
struct ChordCase {
    Ability ability;
    const wchar_t* key;
    Modifier modifier;
    bool acts;
};

TEST_F(GamePlayStateTest, ChordsActOnlyWithCtrlAloneAndOnlyForTheAbilityHeld) {
    const std::vector<ChordCase> cases = {
        {Ability::clipboard, L"c", Modifier::ctrl, true},
        {Ability::clipboard, L"c", Modifier::none, false},
        {Ability::clipboard, L"c", Modifier::shift, false},  // Shift and Ctrl give Shift
        {Ability::clipboard, L"c", Modifier::alt, false},
        {Ability::clipboard, L"c", Modifier::meta, false},
        {Ability::clipboard, L"C", Modifier::ctrl, false},
        {Ability::undo, L"c", Modifier::ctrl, false},
        {Ability::selectAll, L"c", Modifier::ctrl, false},
        {Ability::none, L"c", Modifier::ctrl, false},
        {Ability::undo, L"z", Modifier::ctrl, true},
        {Ability::undo, L"z", Modifier::none, false},
        {Ability::undo, L"z", Modifier::shift, false},
        {Ability::clipboard, L"z", Modifier::ctrl, false},
        {Ability::none, L"z", Modifier::ctrl, false},
        {Ability::selectAll, L"a", Modifier::ctrl, true},
        {Ability::selectAll, L"a", Modifier::none, false},
        {Ability::selectAll, L"a", Modifier::alt, false},
        {Ability::undo, L"a", Modifier::ctrl, false},
        {Ability::selectAll, L"Delete", Modifier::none, false},  // before Ctrl+A
        {Ability::selectAll, L"Backspace", Modifier::ctrl, false},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ability " << c.ability << " key " << std::string(c.key, c.key + std::wcslen(c.key))
                     << " modifier " << static_cast<int>(c.modifier));
        // The same seed gives each case the same opening, so the result depends on the key,
        // modifier and ability alone.
        gameRandom().seed(seedCounter);
        state = std::make_shared<GamePlayState>(&app, sounder);
        // A bullet must be in flight for a wrongly accepted Ctrl+C to leave something in the
        // clipboard.
        for (int i = 0; i < 8; ++i) state->update();  // one bullet in flight
        ASSERT_EQ(state->arena.playerBullets().size(), 1u);
        state->ability = c.ability;
        // Owning the enemy keeps its address in use, so an enemy made by the undo can never
        // compare equal to it by chance.
        const auto firstEnemy = state->arena.enemies()[0];
        state->keyPressed(L"", c.key, c.modifier);
        bool acted = false;
        // Each ability leaves its own trace: a started timer, a replaced first enemy, or a marked
        // one. With no ability held, any one of these traces would count as acting.
        if (c.ability == Ability::clipboard) acted = state->clipboardTimer == 120;
        if (c.ability == Ability::undo)
            acted = state->ability == Ability::none && state->arena.enemies()[0] != firstEnemy;
        if (c.ability == Ability::selectAll) acted = state->allSelected && firstEnemy->selected;
        if (c.ability == Ability::none) {
            acted =
                state->clipboardTimer != 0 || state->allSelected || state->arena.enemies()[0] != firstEnemy;
        }
        EXPECT_EQ(acted, c.acts);
        if (!c.acts) {
            // A chord that does not act must not use up the ability either.
            EXPECT_EQ(state->ability, c.ability);
            EXPECT_TRUE(state->bulletClipboard.empty());
        }
    }
}

TEST_F(GamePlayStateTest, CtrlZReplacesEnemiesAndMinesByTheOpeningArrangementAroundThePlayer) {
    state->ability = Ability::undo;
    // Set so that the clearing by the undo can be seen.
    state->director.pasteNext = true;
    state->arena.player()->position = TwoFloats(700.0f, 400.0f);
    addEnemy(TwoFloats(50.0f, 50.0f));
    state->keyPressed(L"", L"z", Modifier::ctrl);
    EXPECT_EQ(state->ability, Ability::none);
    EXPECT_FALSE(state->director.pasteNext);
    EXPECT_EQ(state->popup.word, L"Undo");
    EXPECT_EQ(notesOn(2), 1);
    // The player stands at (700, 400) and the anchor is (640, 360); all that comes back is moved
    // by the difference.
    const TwoFloats offset(60.0f, 40.0f);
    ASSERT_LE(state->arena.enemies().size(), 16u);
    ASSERT_LE(state->arena.mines().size(), 8u);
    // Walks through the arena's list while the loop goes over the snapshot, stepping only for
    // originals outside the clearance. This checks the order as well as the positions, and the
    // last comparison rules out extra enemies.
    std::size_t next = 0;
    for (const auto& original : state->director.openingSnapshot.enemies) {
        if (distanceBetween(original->position + offset, state->arena.player()->position) <= 128.0f) continue;
        ASSERT_LT(next, state->arena.enemies().size());
        EXPECT_EQ(state->arena.enemies()[next]->position, original->position + offset);
        EXPECT_EQ(state->arena.enemies()[next]->fadeIn, 0.0f);
        ++next;
    }
    EXPECT_EQ(next, state->arena.enemies().size());
    // The removed ones leave expired entries that the next update clears.
    state->update();
    for (const auto& entry : state->arena.collidables()) EXPECT_FALSE(entry.expired());
}

TEST_F(GamePlayStateTest, SelectAllThenDeleteDestroysWhatWasSelectedAndSparesNewcomers) {
    // Both keys must do the same, so each gets a game of its own from the same seed with the
    // points cleared.
    for (const wchar_t* deleteKey : {L"Delete", L"Backspace"}) {
        SCOPED_TRACE(std::string(deleteKey, deleteKey + std::wcslen(deleteKey)));
        gameRandom().seed(seedCounter);
        data->score.resetAll();
        state = std::make_shared<GamePlayState>(&app, sounder);
        quietArena();
        for (int i = 0; i < 3; ++i) addEnemy(TwoFloats(100.0f + 100.0f * i, 100.0f));
        addMine(TwoFloats(100.0f, 600.0f));
        state->ability = Ability::selectAll;
        state->keyPressed(L"", L"a", Modifier::ctrl);
        ASSERT_TRUE(state->allSelected);
        // Any key but Delete or Backspace leaves the selection waiting.
        state->keyPressed(L"", L"a", Modifier::ctrl);
        state->keyPressed(L"", L"x", Modifier::none);
        EXPECT_EQ(state->ability, Ability::selectAll);
        // Added after Ctrl+A, so it does not carry the mark. Delete goes by the mark on each
        // object and not by what is in the arena at that moment.
        auto newcomer = addEnemy(TwoFloats(900.0f, 100.0f));
        state->keyPressed(L"", deleteKey, Modifier::shift);  // with any modifier
        EXPECT_EQ(state->ability, Ability::none);
        // The key only marks them dead; the removal, points and effects come in the next update,
        // the same way as for a shot.
        EXPECT_TRUE(state->arena.enemies()[0]->dead);
        EXPECT_TRUE(state->arena.mines()[0]->dead);
        EXPECT_FALSE(newcomer->dead);
        state->update();
        ASSERT_EQ(state->arena.enemies().size(), 1u);
        EXPECT_EQ(state->arena.enemies()[0], newcomer);
        EXPECT_TRUE(state->arena.mines().empty());
        // Three enemies at one point each in the first frame; the mine adds nothing.
        EXPECT_EQ(data->score.total(), 3);  // deleted enemies score like shot ones
        EXPECT_EQ(state->arena.debris().size(), 3u * 5u + 6u);
    }
}

TEST_F(GamePlayStateTest, ChordsDoNothingAfterGameOver) {
    state->ability = Ability::undo;
    // The hit is set by hand, without an update, so the refusal rests on this flag alone.
    state->arena.player()->hit = true;
    const auto firstEnemy = state->arena.enemies()[0];
    state->keyPressed(L"", L"z", Modifier::ctrl);
    EXPECT_EQ(state->ability, Ability::undo);
    EXPECT_EQ(state->arena.enemies()[0], firstEnemy);
}

// ---- Drawing ----------------------------------------------------------------------------

// Index of the first recorded call whose name is `name`, or -1.
static int firstIndexOf(const RecordingDrawer& drawer, const std::wstring& name) {
    // Sprites are found by name and texts by their wording, so the two kinds can be compared in
    // one order of drawing.
    const auto& calls = drawer.calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == name || calls[i].text == name) return static_cast<int>(i);
    }
    return -1;
}

TEST_F(GamePlayStateTest, TheArenaIsDrawnInLayersUnderThePanelPopupHintAndScore) {
    quietArena();
    state->arena.spawn<Shard>(L"MineTri5", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    addMine(TwoFloats(200.0f, 200.0f));
    state->arena.spawn<PlayerBullet>(TwoFloats(300, 300), TwoFloats(0, -1));
    addEnemy(TwoFloats(400.0f, 400.0f));
    state->arena.spawn<EnemyBullet>(TwoFloats(500, 300), TwoFloats(0, -1));
    state->arena.spawn<Pickup>(TwoFloats(600.0f, 100.0f));
    state->arena.pickups().back()->kind = Ability::clipboard;  // its icon is not the panel's
    state->blobs.burst(TwoFloats(100.0f, 100.0f));
    state->ability = Ability::undo;
    state->popup.show(L"Copy");
    // The translation is recorded only while the shake lasts. The step below gives it its first
    // sway, which has an offset of 0 but is still drawn as a translation.
    state->shake = 1.0f;
    state->stepEffects();
    // Drops what was recorded earlier, so that the indexes belong to this one drawing.
    drawer->clearCalls();
    state->draw(drawer);

    const std::vector<std::wstring> layers = {
        L"BackgroundTriangles2", L"MineTri5",   L"MineTri0",   L"PlayerBullet", L"EnemyTri0",
        L"EnemyBullet",          L"PickupRing", L"PlayerTri0", L"Blob",         L"PickupBack",
        L"PickupUndo",           L"Copy",       L"Ctrl-Z",     L"Score: 0"};
    // Each layer must first appear later than the one before. Starting at -1 lets the first layer
    // be at index 0.
    int previous = -1;
    for (const std::wstring& layer : layers) {
        SCOPED_TRACE(std::string(layer.begin(), layer.end()));
        const int index = firstIndexOf(*drawer, layer);
        ASSERT_GE(index, 0);
        EXPECT_GT(index, previous);
        previous = index;
    }
    // The shake's translation comes after the background and before the debris.
    const auto ops = drawer->operations();
    // This index can be set against those of firstIndexOf, as both count the same recorded calls.
    // Had there been no translation, it would be the number of calls and fail the second check.
    const auto shakeAt = std::find(ops.begin(), ops.end(), "translate") - ops.begin();
    EXPECT_GT(shakeAt, firstIndexOf(*drawer, L"BackgroundTriangles2"));
    EXPECT_LT(shakeAt, firstIndexOf(*drawer, L"MineTri5"));
    EXPECT_EQ(ops[0], "fillRect");
    // The hint is centred under the panel in "Font1"; the score is in "Font0" at (32, 64).
    const auto hint = drawer->calls()[firstIndexOf(*drawer, L"Ctrl-Z")];
    EXPECT_EQ(hint.operation, "drawCachedText");
    EXPECT_EQ(hint.name, L"Font1");
    EXPECT_EQ(hint.pos, TwoFloats(1280.0f - 192.0f, 140.0f));
    EXPECT_EQ(hint.maxWidth, 256.0f);
    EXPECT_EQ(hint.alignment, TextAlignment::Centre);
    // The hint must be drawn with the stored layout of its own ability; sharing one between
    // abilities would mix their texts.
    EXPECT_EQ(hint.layout, &state->hintTextLayouts[abilityIndex(Ability::undo)]);
    const auto score = drawer->calls()[firstIndexOf(*drawer, L"Score: 0")];
    EXPECT_EQ(score.operation, "drawText");
    EXPECT_EQ(score.name, L"Font0");
    EXPECT_EQ(score.pos, TwoFloats(32.0f, 64.0f));
    EXPECT_EQ(score.maxWidth, 512.0f);
    EXPECT_EQ(score.alignment, TextAlignment::Left);
    // No game-over lines while playing.
    EXPECT_EQ(firstIndexOf(*drawer, L"Click to Restart/[Escape] to Title"), -1);
}

TEST_F(GamePlayStateTest, TheAbilityPanelShowsTheIconOfTheAbilityAndFadesTheClipboardWithItsTimer) {
    struct Case {
        Ability ability;
        int timer;
        const wchar_t* icon;
        TwoFloats at;
        ThreeFloats colour;
        float alpha;
    };
    // A timer of 60 is half of 120, so the icon has half its opacity and half its green and blue,
    // turning red as it fades. A timer of 0 means the countdown has not begun and shows the icon
    // in full.
    const std::vector<Case> cases = {
        {Ability::none, 0, nullptr, {}, {}, 0.0f},
        {Ability::clipboard, 0, L"PickupClipboard", {1197.0f, 39.0f}, {1, 1, 1}, 1.0f},
        {Ability::clipboard, 60, L"PickupClipboard", {1197.0f, 39.0f}, {1, 0.5f, 0.5f}, 0.5f},
        {Ability::undo, 0, L"PickupUndo", {1194.5f, 45.0f}, {1, 1, 1}, 1.0f},
        {Ability::selectAll, 0, L"PickupSelectAll", {1196.0f, 42.5f}, {1, 1, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ability);
        state->ability = c.ability;
        state->clipboardTimer = c.timer;
        drawer->clearCalls();
        state->draw(drawer);
        const auto sprites = drawer->callsOf("drawSprite");
        const auto panel = std::find_if(sprites.begin(), sprites.end(),
                                        [](const DrawerCall& call) { return call.name == L"PickupBack"; });
        ASSERT_NE(panel, sprites.end());
        EXPECT_EQ(panel->pos, TwoFloats(1152.0f, 0.0f));
        // The icon is expected right after the panel, so it is drawn on top of it with no other
        // sprite between.
        const auto icon = panel + 1;
        if (!c.icon) {
            // With no ability the panel stays empty: what follows it, if there is anything, is the
            // pop-up word or a blob.
            EXPECT_TRUE(icon == sprites.end() || icon->name == L"Copy" || icon->name == L"Blob");
            continue;
        }
        ASSERT_NE(icon, sprites.end());
        EXPECT_EQ(icon->name, c.icon);
        EXPECT_EQ(icon->pos, c.at);
        EXPECT_EQ(icon->scale, TwoFloats(1.0f, 1.0f));
        EXPECT_EQ(icon->colour, c.colour);
        EXPECT_EQ(icon->alpha, c.alpha);
    }
}

TEST_F(GamePlayStateTest, TheShakeSwaysSidewaysAndDiesOutOverTwentyFrames) {
    state->shake = 1.0f;
    std::vector<float> offsets;
    for (int i = 0; i < 25; ++i) {
        // The sway moves on here and not in draw, so its speed does not depend on how often the
        // screen is drawn.
        state->stepEffects();
        drawer->clearCalls();
        state->draw(drawer);
        // Drawing again without a step shows the same sway.
        state->draw(drawer);
        const auto moves = drawer->callsOf("translate");
        // Once the shake is at zero no translation is made at all, which marks the end of the
        // sway.
        if (moves.empty()) break;
        EXPECT_EQ(moves[0].pos.y, 0.0f);
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[1].pos, moves[0].pos);
        offsets.push_back(moves[0].pos.x);
    }
    ASSERT_GE(offsets.size(), 20u);
    // Each step takes 0.05, so twenty use up the shake; a remainder from adding floats may allow
    // one more.
    ASSERT_LE(offsets.size(), 21u);
    EXPECT_EQ(offsets[0], 0.0f);  // phase 0
    // The second step stands at a tenth of a turn with 0.9 of the strength left. Out of at most 8
    // pixels this gives about 0.588 * 8 * 0.9 = 4.23.
    EXPECT_NEAR(offsets[1], std::sin(0.1f * 6.2831855f) * 8.0f * 0.9f, 1e-4f);
    EXPECT_NEAR(offsets.back(), 0.0f, 0.5f);
}
