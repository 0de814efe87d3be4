// SDL2_0CriticalSection: a non-recursive BackendCritSec on an SDL 2 semaphore, and its
// factory.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendCritSec.h"

class SDL2_0CriticalSection : public BackendCritSec {
public:
    // Makes a semaphore of value 1.
    SDL2_0CriticalSection();
    ~SDL2_0CriticalSection() override;
    SDL2_0CriticalSection(const SDL2_0CriticalSection&) = delete;
    SDL2_0CriticalSection& operator=(const SDL2_0CriticalSection&) = delete;

    // False when there is no semaphore or the wait failed.
    bool lock() override;
    void unlock() override;

    class SDL2_0Creator : public BackendCritSec::Creator {
    public:
        std::shared_ptr<BackendCritSec> create() override;
    };

private:
    SDL_sem* semaphore = nullptr;
};
