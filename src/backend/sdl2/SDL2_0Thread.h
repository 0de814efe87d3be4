// SDL2_0Thread: a BackendThread on SDL 2 threads, and its factory.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendThread.h"

class SDL2_0Thread : public BackendThread {
public:
    SDL2_0Thread() = default;
    // Waits for a running thread first.
    ~SDL2_0Thread() override;
    SDL2_0Thread(const SDL2_0Thread&) = delete;
    SDL2_0Thread& operator=(const SDL2_0Thread&) = delete;

    // The thread gets `name` as its SDL name.
    bool start(Function function, const std::string& name, void* userData) override;
    void join() override;

    class SDL2_0Creator : public BackendThread::Creator {
    public:
        std::shared_ptr<BackendThread> create() override;
        void sleep(int milliseconds) override;
    };

private:
    SDL_Thread* thread = nullptr;
};
