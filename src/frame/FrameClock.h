// FrameClock: the time source and the sleep of the main loop.
//
// The pacer reads the time and waits only through this interface, so that its scheduling
// can be driven by a simulated clock: a test then plays any display, any drawing cost, a
// stall or a clock that jumps backwards in no time at all.
#pragma once

#include <chrono>

class FrameClock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~FrameClock() = default;
    // The time since an arbitrary start; a real clock never goes backwards, but the pacer
    // copes with one that does.
    virtual Duration now() = 0;
    // Returns once `now()` has reached `time` (at once when it already has).
    virtual void sleepUntil(Duration time) = 0;
};
