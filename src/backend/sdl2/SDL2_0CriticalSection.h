// SDL2_0CriticalSection: the lock of the SDL 2 backend (an SDLCriticalSection), and its factory.
#pragma once

#include <memory>

#include "backend/common/SDLCriticalSection.h"

class SDL2_0CriticalSection : public SDLCriticalSection {
public:
    SDL2_0CriticalSection() = default;

    class SDL2_0Creator : public BackendCritSec::Creator {
    public:
        std::shared_ptr<BackendCritSec> create() override;
    };
};
