// SDLCriticalSection: a non-recursive BackendCritSec on an SDL semaphore of value 1; the
// semaphore calls read the same on SDL 1.2 and SDL 2. Each backend names its own lock and
// factory after its SDL version on top of this class.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendCritSec.h"

class SDLCriticalSection : public BackendCritSec {
public:
    ~SDLCriticalSection() override;
    SDLCriticalSection(const SDLCriticalSection&) = delete;
    SDLCriticalSection& operator=(const SDLCriticalSection&) = delete;

    // False when there is no semaphore or the wait failed.
    bool lock() override;
    void unlock() override;

protected:
    // Makes a semaphore of value 1.
    SDLCriticalSection();

private:
    SDL_sem* semaphore = nullptr;
};
