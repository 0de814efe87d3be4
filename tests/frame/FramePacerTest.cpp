// Tests of the frame-rate cap that keeps the game's speed independent of the display.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame/FramePacer.h"

namespace {

using namespace std::chrono;

TEST(FramePacer, FramesThatFinishEarlyAreHeldToSixtyPerSecond) {
    FramePacer pacer;
    auto start = steady_clock::now();
    pacer.waitForNextFrame();  // the first frame sets the rhythm
    for (int frame = 0; frame < 30; ++frame) pacer.waitForNextFrame();
    auto elapsed = steady_clock::now() - start;
    // Thirty periods of 1/60 s; well under a second more even on a loaded machine.
    EXPECT_GE(elapsed, milliseconds(495));
    EXPECT_LT(elapsed, milliseconds(1500));
}

TEST(FramePacer, SlowFramesAreNotFollowedByABurstOfQuickOnes) {
    FramePacer pacer(milliseconds(10));
    pacer.waitForNextFrame();
    std::this_thread::sleep_for(milliseconds(100));  // one frame ten periods long
    pacer.waitForNextFrame();
    auto start = steady_clock::now();
    for (int frame = 0; frame < 5; ++frame) pacer.waitForNextFrame();
    // Without catch-up, five more frames still take five periods.
    EXPECT_GE(steady_clock::now() - start, milliseconds(48));
}

}  // namespace
