// FramePacer: waits out the rest of each frame period.
#include "frame/FramePacer.h"

#include <thread>

FramePacer::FramePacer(Clock::duration period) : framePeriod(period) {}

void FramePacer::waitForNextFrame() {
    Clock::time_point now = Clock::now();
    if (!started) {
        started = true;
        nextFrame = now + framePeriod;
        return;
    }
    if (now < nextFrame) {
        std::this_thread::sleep_until(nextFrame);
        nextFrame += framePeriod;
    } else {
        nextFrame = now + framePeriod;
    }
}
