// SDL1_2Thread: a BackendThread on SDL 1.2 threads, and its factory.
#pragma once

#include <SDL.h>
#include <SDL_thread.h>

#include "frame/BackendThread.h"

class SDL1_2Thread : public BackendThread {
public:
    SDL1_2Thread() = default;
    // Waits for a running thread first.
    ~SDL1_2Thread() override;
    SDL1_2Thread(const SDL1_2Thread&) = delete;
    SDL1_2Thread& operator=(const SDL1_2Thread&) = delete;

    // SDL 1.2 threads have no name; `name` is not used.
    bool start(Function function, const std::string& name, void* userData) override;
    void join() override;

    class SDL1_2Creator : public BackendThread::Creator {
    public:
        std::shared_ptr<BackendThread> create() override;
        void sleep(int milliseconds) override;
    };

private:
    SDL_Thread* thread = nullptr;
};
