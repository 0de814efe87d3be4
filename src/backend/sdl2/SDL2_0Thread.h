// SDL2_0Thread: a BackendThread on SDL 2 threads, and its factory.
#pragma once

#include <memory>
#include <string>

#include "backend/common/SDLThread.h"

class SDL2_0Thread : public SDLThread {
public:
    SDL2_0Thread() = default;

    // The thread gets `name` as its SDL name.
    bool start(Function function, const std::string& name, void* userData) override;

    class SDL2_0Creator : public SDLThread::SDLCreator {
    public:
        std::shared_ptr<BackendThread> create() override;
    };
};
