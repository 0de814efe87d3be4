// Tests that pasting bullets with the clipboard ability stops at the cap of bullets in
// flight: alternating Ctrl+C and Ctrl+V doubles the bullets with every pair of presses, and
// without the cap a few seconds of it stall the game.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "game/play/PlayStateFixture.h"

using BulletPasteCapTest = PlayStateFixture;

TEST_F(BulletPasteCapTest, AlternatingCopyAndPasteNeverPutsMoreThanTheCapInFlight) {
    quietArena();
    state->ability = Ability::clipboard;
    for (int i = 0; i < 5; ++i)
        state->arena.spawn<PlayerBullet>(TwoFloats(100.0f + i, 100.0f), TwoFloats(0.0f, 1.0f));
    for (int round = 0; round < 12; ++round) {
        state->keyPressed(L"", L"c", Modifier::ctrl);
        state->keyPressed(L"", L"v", Modifier::ctrl);
        ASSERT_LE(state->arena.playerBullets().size(), GamePlayState::maxPlayerBullets) << "round " << round;
    }
    // Twelve doublings of five would be 20480 bullets; the cap is reached exactly.
    EXPECT_EQ(state->arena.playerBullets().size(), GamePlayState::maxPlayerBullets);
    EXPECT_LE(state->bulletClipboard.size(), GamePlayState::maxPlayerBullets);
    // Under the cap a paste still adds every copied bullet.
    std::size_t kept = 0;
    state->arena.removeIf<PlayerBullet>([&](PlayerBullet&) { return ++kept > 10; });
    state->bulletClipboard.resize(7);
    state->keyPressed(L"", L"v", Modifier::ctrl);
    EXPECT_EQ(state->arena.playerBullets().size(), 17u);
}
