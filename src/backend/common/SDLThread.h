// SDLThread: the part of a BackendThread on SDL threads that reads the same on SDL 1.2 and
// SDL 2 (waiting for the thread, the delay of the factory). Starting one differs: SDL 2
// names its threads, SDL 1.2 does not; each backend's thread class supplies `start`.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendThread.h"

class SDLThread : public BackendThread {
public:
    // Waits for a running thread first.
    ~SDLThread() override;
    SDLThread(const SDLThread&) = delete;
    SDLThread& operator=(const SDLThread&) = delete;

    void join() override;

    // The part of the factory both SDL versions share: sleeping through SDL_Delay.
    class SDLCreator : public BackendThread::Creator {
    public:
        // Negative durations sleep not at all.
        void sleep(int milliseconds) override;
    };

protected:
    SDLThread() = default;

    SDL_Thread* thread = nullptr;  // empty while no thread runs
};
