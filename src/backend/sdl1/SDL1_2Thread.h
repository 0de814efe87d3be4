// SDL1_2Thread: a BackendThread on SDL 1.2 threads, and its factory.
#pragma once

#include <memory>
#include <string>

#include "backend/common/SDLThread.h"

class SDL1_2Thread : public SDLThread {
public:
    SDL1_2Thread() = default;

    // SDL 1.2 threads have no name; `name` is not used.
    bool start(Function function, const std::string& name, void* userData) override;

    class SDL1_2Creator : public SDLThread::SDLCreator {
    public:
        std::shared_ptr<BackendThread> create() override;
    };
};
