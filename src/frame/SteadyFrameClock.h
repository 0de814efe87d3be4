// SteadyFrameClock: the frame clock of the running game, the process's monotonic clock.
#pragma once

#include "frame/FrameClock.h"

class SteadyFrameClock : public FrameClock {
public:
    Duration now() override;
    void sleepUntil(Duration time) override;
};
