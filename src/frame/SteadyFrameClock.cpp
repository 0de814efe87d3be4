// SteadyFrameClock: std::chrono::steady_clock and a sleep on it.
#include "frame/SteadyFrameClock.h"

#include <thread>

// Both methods count from the steady clock's own epoch, so a time from now() plus an interval can
// go straight to sleepUntil().
FrameClock::Duration SteadyFrameClock::now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyFrameClock::sleepUntil(Duration time) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(time)));
}
