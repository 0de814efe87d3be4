// Tests that a frame of steady play in the heaviest arena allocates nothing and leaves the
// arena as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "game/GamePlayState.h"
#include "game/TundrelixSounder.h"
#include "support/HeavyArena.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

// Counting replacement of the global operator new for this test program: only the thread
// that asks for counting is counted. The pairs are malloc and free throughout, which the
// compiler cannot see once they are inlined into one another.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static thread_local bool countingAllocations = false;
static thread_local int allocationCount = 0;

void* operator new(std::size_t size) {
    if (countingAllocations) ++allocationCount;
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

TEST(SteadyPlayTest, FramesOfTheHeaviestArenaAllocateNothingAndKeepItWhole) {
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = makeHeavyArena(&app, sounder);
    auto drawer = std::make_shared<NullDrawer>();
    // The first frames fill the kept scratch lists and texts.
    for (int i = 0; i < 5; ++i) {
        state->update();
        state->draw(drawer);
    }
    allocationCount = 0;
    countingAllocations = true;
    for (int i = 0; i < 200; ++i) {
        state->update();
        state->draw(drawer);
    }
    countingAllocations = false;
    EXPECT_EQ(allocationCount, 0);
    EXPECT_FALSE(state->player->hit);
    EXPECT_EQ(state->enemies.size(), 96u);
    EXPECT_EQ(state->mines.size(), 64u);
    EXPECT_EQ(state->debris.size(), 1500u);
    EXPECT_EQ(state->playerBullets.size(), 400u);
    EXPECT_EQ(state->enemyBullets.size(), 60u);
    EXPECT_EQ(state->collidables.size(), 1u + 96 + 64 + 400 + 60);
    // Everything on screen was drawn: 96 x 5 + 64 x 6 + 1500 debris + 4 player shards, and more.
    EXPECT_GT(drawer->sprites, 200L * (96 * 5 + 64 * 6 + 1500 + 4));
}
