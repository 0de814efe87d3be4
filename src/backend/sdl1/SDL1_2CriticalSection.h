// SDL1_2CriticalSection: the lock of the SDL 1.2 backend (an SDLCriticalSection), and its factory.
#pragma once

#include <memory>

#include "backend/common/SDLCriticalSection.h"

class SDL1_2CriticalSection : public SDLCriticalSection {
public:
    SDL1_2CriticalSection() = default;

    class SDL1_2Creator : public BackendCritSec::Creator {
    public:
        std::shared_ptr<BackendCritSec> create() override;
    };
};
