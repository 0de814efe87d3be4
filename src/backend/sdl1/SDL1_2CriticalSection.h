// SDL1_2CriticalSection: a non-recursive BackendCritSec on an SDL 1.2 semaphore, and its
// factory.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendCritSec.h"

class SDL1_2CriticalSection : public BackendCritSec {
public:
    // Makes a semaphore of value 1.
    SDL1_2CriticalSection();
    ~SDL1_2CriticalSection() override;
    SDL1_2CriticalSection(const SDL1_2CriticalSection&) = delete;
    SDL1_2CriticalSection& operator=(const SDL1_2CriticalSection&) = delete;

    // False when there is no semaphore or the wait failed.
    bool lock() override;
    void unlock() override;

    class SDL1_2Creator : public BackendCritSec::Creator {
    public:
        std::shared_ptr<BackendCritSec> create() override;
    };

private:
    SDL_sem* semaphore = nullptr;
};
