// FramePacer: keeps the main loop at or below a frame rate, whatever the display does.
//
// Each frame is still swapped with vertical sync requested, but where the driver ignores it
// (some drivers, virtual displays) the loop would run at hundreds of frames per second and
// the game, which counts frames, would run that much faster. The pacer waits out the rest of
// each frame period when a frame finishes early.
#pragma once

#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The highest frame rate of the game: 60 frames per second.
    static constexpr int maxFramesPerSecond = 60;

    explicit FramePacer(Clock::duration period = std::chrono::nanoseconds(1000000000 / maxFramesPerSecond));

    // Called once a frame has been shown: sleeps until one period after the previous frame
    // ended. A frame that took longer than a period starts the next one at once, without
    // trying to catch up.
    void waitForNextFrame();

private:
    Clock::duration framePeriod;
    Clock::time_point nextFrame;
    bool started = false;
};
