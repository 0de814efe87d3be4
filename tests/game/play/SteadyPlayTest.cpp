// Tests that steady play allocates nothing per frame: a frame of the heaviest arena, and
// thousands of frames of real play (shots, homing and firing enemies, kills, the director's
// copies, cuts, pastes and undos, pickups and the player's abilities) after a warm-up; and that
// the pools behind it reuse and cap what they keep.
#include <gtest/gtest.h>

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/BlockPool.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardListPool.h"
#include "game/play/GamePlayState.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "support/AllocationCounter.h"
#include "support/HeavyArena.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUNDRELIX_SANITIZED)
// Sanitizer builds keep their own allocator and the pools pass every request to it.
#define SKIP_WITHOUT_POOLS() GTEST_SKIP() << "no pooling or allocation counting in sanitizer builds"
#else
#define SKIP_WITHOUT_POOLS() (void)0
#endif

TEST(SteadyPlayTest, FramesOfTheHeaviestArenaAllocateNothingAndKeepItWhole) {
    SKIP_WITHOUT_POOLS();
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = makeHeavyArena(&app, sounder);
    auto drawer = std::make_shared<NullDrawer>();
    // The first frames fill the kept scratch lists and texts.
    for (int i = 0; i < 5; ++i) {
        state->update();
        state->draw(drawer);
    }
    int allocations = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 200; ++i) {
            state->update();
            state->draw(drawer);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(state->arena.player()->hit);
    EXPECT_EQ(state->arena.enemies().size(), 96u);
    EXPECT_EQ(state->arena.mines().size(), 64u);
    EXPECT_EQ(state->arena.debris().size(), 1500u);
    EXPECT_EQ(state->arena.playerBullets().size(), 400u);
    EXPECT_EQ(state->arena.enemyBullets().size(), 60u);
    EXPECT_EQ(state->arena.collidables().size(), 1u + 96 + 64 + 400 + 60);
    // Everything on screen was drawn: 96 x 5 + 64 x 6 + 1500 debris + 4 player shards, and more.
    EXPECT_GT(drawer->sprites, 200L * (96 * 5 + 64 * 6 + 1500 + 4));
}

namespace {

// The real player in every way but one: nothing hurts it, so one game lasts as long as the
// test needs. Enemies, mines and bullets that touch it still take their own damage, and
// pickups it flies through are still collected (the pickup decides that itself).
class UntouchablePlayer : public Player {
public:
    void collide(const std::wstring&, const TwoFloats*) override {}
};

// A fresh game whose player is untouchable.
std::shared_ptr<GamePlayState> untouchableGame(TestApplication& app,
                                               const std::shared_ptr<TundrelixSounder>& sounder) {
    auto state = std::make_shared<GamePlayState>(&app, sounder);
    state->arena.replacePlayer(std::make_shared<UntouchablePlayer>());
    return state;
}

// What happened during a stretch of play, as seen from outside the state after each update.
struct PlayRecord {
    int shots = 0;
    int enemyShots = 0;
    int kills = 0;
    int pickupsCollected = 0;
    int abilityUses = 0;
    std::map<std::wstring, int> edits;  // pop-up word shown -> times
    std::size_t mostEnemies = 0, mostDebris = 0, mostPlayerBullets = 0, mostCollidables = 0;
};

// A script that plays like a person: steers along a wide figure through the arena, turns
// towards a pickup whenever one is there, and uses every ability it collects.
class PlayingScript {
public:
    PlayingScript(GamePlayState& state, std::shared_ptr<NullDrawer> drawer) : state(state), drawer(drawer) {
        // The key texts exist before the counting starts, as the key manager's names do.
        keys = {L"c", L"v", L"z", L"a", L"Delete"};
    }

    void frame(int f, PlayRecord& record) {
        const TwoFloats area = state.gameSize();
        TwoFloats target(area.x * 0.5f + area.x * 0.4f * std::sin(static_cast<float>(f) * 0.013f),
                         area.y * 0.5f + area.y * 0.4f * std::sin(static_cast<float>(f) * 0.021f));
        if (!state.arena.pickups().empty()) target = state.arena.pickups().front()->position;
        state.mouseMoved(target);
        useAbility(f, record);

        const int scoreBefore = state.gameData->score.total();
        const std::size_t pickupsBefore = state.arena.pickups().size();
        const EnemyBullet* lastEnemyBullet =
            state.arena.enemyBullets().empty() ? nullptr : state.arena.enemyBullets().back().get();
        state.update();
        if (state.fireTimer == GamePlayState::fireInterval) ++record.shots;
        if (!state.arena.enemyBullets().empty() && state.arena.enemyBullets().back().get() != lastEnemyBullet)
            ++record.enemyShots;
        if (state.gameData->score.total() > scoreBefore) ++record.kills;
        if (state.arena.pickups().size() < pickupsBefore) ++record.pickupsCollected;
        // A word shown in this update has taken exactly one step of its growth.
        if (state.popup.active && state.popup.scaleTween.progress == state.popup.scaleTween.step)
            ++record.edits[state.popup.word];
        record.mostEnemies = std::max(record.mostEnemies, state.arena.enemies().size());
        record.mostDebris = std::max(record.mostDebris, state.arena.debris().size());
        record.mostPlayerBullets = std::max(record.mostPlayerBullets, state.arena.playerBullets().size());
        record.mostCollidables = std::max(record.mostCollidables, state.arena.collidables().size());
        state.draw(drawer);
    }

private:
    void useAbility(int f, PlayRecord& record) {
        const Modifier ctrl = Modifier::ctrl;
        switch (state.ability) {
            case Ability::clipboard:
                // Copy the bullets in flight, then paste them a few times while the clipboard lasts.
                if (f % 40 == 0) {
                    state.keyPressed(L"", keys[0], ctrl);
                    ++record.abilityUses;
                } else if (f % 40 == 10 || f % 40 == 20) {
                    state.keyPressed(L"", keys[1], ctrl);
                    ++record.abilityUses;
                }
                break;
            case Ability::undo:
                state.keyPressed(L"", keys[2], ctrl);
                ++record.abilityUses;
                break;
            case Ability::selectAll:
                state.keyPressed(L"", state.allSelected ? keys[4] : keys[3],
                                 state.allSelected ? Modifier::none : ctrl);
                ++record.abilityUses;
                break;
            default:
                break;
        }
    }

    GamePlayState& state;
    std::shared_ptr<NullDrawer> drawer;
    std::vector<std::wstring> keys;
};

}  // namespace

TEST(SteadyPlayTest, ThousandsOfFramesOfRealPlayAllocateNothingAfterAWarmUp) {
    SKIP_WITHOUT_POOLS();
    constexpr int warmUpFrames = 6000;
    constexpr int countedFrames = 6000;
    gameRandom().seed(77);
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    app.sounder = sounder;
    auto state = untouchableGame(app, sounder);
    ASSERT_TRUE(state->gameData);
    auto drawer = std::make_shared<NullDrawer>();
    PlayingScript script(*state, drawer);

    // The warm-up plays, then takes the arena to its fullest once, as a long game would: the
    // director's paste doubles the enemies and mines until the arena holds about twice the
    // crowd at which the director undoes, the clipboard fills the player's bullets to their cap,
    // and one select-all and delete destroys the lot, leaving the most debris and blobs. The
    // pools and the kept list capacities then hold what real play needs.
    PlayRecord warmUp;
    int f = 0;
    for (; f < warmUpFrames / 4; ++f) script.frame(f, warmUp);
    while (state->arena.enemies().size() < 2 * (EditDirector::crowdedEnemies - 1)) {
        state->director.copyArena();
        state->director.pasteClipboard();
    }
    state->ability = Ability::clipboard;
    while (state->arena.playerBullets().size() < GamePlayState::maxPlayerBullets) {
        state->keyPressed(L"", L"c", Modifier::ctrl);
        state->keyPressed(L"", L"v", Modifier::ctrl);
    }
    state->keyPressed(L"", L"c", Modifier::ctrl);
    for (const int end = f + 120; f < end; ++f) script.frame(f, warmUp);
    state->ability = Ability::selectAll;
    state->allSelected = false;
    state->keyPressed(L"", L"a", Modifier::ctrl);
    state->keyPressed(L"", L"Delete", Modifier::none);
    for (; f < warmUpFrames; ++f) script.frame(f, warmUp);

    PlayRecord counted;
    for (const wchar_t* word : {L"Copy", L"Cut", L"Paste", L"Undo"}) counted.edits[word] = 0;
    int allocations = 0;
    {
        AllocationCounter counter;
        for (; f < warmUpFrames + countedFrames; ++f) script.frame(f, counted);
        allocations = counter.count();
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(state->arena.player()->hit);
    // The counted stretch was real play: every kind of event happened in it, many times.
    EXPECT_GT(counted.shots, countedFrames / GamePlayState::fireInterval - 2);
    EXPECT_GT(counted.enemyShots, 10);
    EXPECT_GT(counted.kills, 20);
    EXPECT_GT(counted.pickupsCollected, 3);
    EXPECT_GT(counted.abilityUses, 3);
    for (const wchar_t* word : {L"Copy", L"Cut", L"Paste", L"Undo"}) {
        SCOPED_TRACE(testing::Message() << "edit word " << std::wstring(word).size());
        EXPECT_GT(counted.edits[word], 0);
    }
    EXPECT_GT(counted.mostEnemies, 32u);
    EXPECT_GT(counted.mostDebris, 100u);
    std::printf(
        "counted stretch: %d shots, %d enemy shots, %d kills, %d pickups, "
        "%d ability uses, %d copies, %d cuts, %d pastes, %d undos; at most %zu enemies, %zu debris, "
        "%zu player bullets, %zu collidables\n",
        counted.shots, counted.enemyShots, counted.kills, counted.pickupsCollected, counted.abilityUses,
        counted.edits[L"Copy"], counted.edits[L"Cut"], counted.edits[L"Paste"], counted.edits[L"Undo"],
        counted.mostEnemies, counted.mostDebris, counted.mostPlayerBullets, counted.mostCollidables);
}

TEST(SteadyPlayTest, GameAfterGameTheHeapInUseStaysWhereTheFirstGamesLeftIt) {
    SKIP_WITHOUT_POOLS();
    constexpr int games = 8;
    constexpr int framesPerGame = 2500;
    gameRandom().seed(91);
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    app.sounder = sounder;
    auto drawer = std::make_shared<NullDrawer>();
    std::vector<std::size_t> heapInUse;
    for (int game = 0; game < games; ++game) {
        {
            auto state = untouchableGame(app, sounder);
            PlayingScript script(*state, drawer);
            PlayRecord record;
            for (int f = 0; f < framesPerGame; ++f) script.frame(f, record);
            EXPECT_GT(record.kills, 0);
        }
        // What the pools keep (and what the heap itself holds) once the game is gone.
        heapInUse.push_back(mallinfo2().uordblks);
    }
    // The pools cap what they keep and the arena's bounds cap what a game needs, so later
    // games take what earlier ones left instead of adding to it.
    const std::size_t settled = std::max(heapInUse[0], heapInUse[1]);
    const std::size_t slackBytes = 64 * 1024;  // far less than one game's own lists
    for (int game = 2; game < games; ++game) {
        SCOPED_TRACE(testing::Message() << "after game " << game + 1);
        EXPECT_LT(heapInUse[game], settled + slackBytes);
    }
    std::printf("heap in use after each game (bytes):");
    for (std::size_t bytes : heapInUse) std::printf(" %zu", bytes);
    std::printf("\n");
}
