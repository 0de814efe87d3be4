// SDL1_2Thread: starting SDL 1.2 threads.
#include "backend/sdl1/SDL1_2Thread.h"

// Creates a thread only while `thread` is null, so a repeated call starts nothing and still
// returns true.
bool SDL1_2Thread::start(Function function, const std::string&, void* userData) {
    if (!thread) thread = SDL_CreateThread(function, userData);
    return thread != nullptr;
}

std::shared_ptr<BackendThread> SDL1_2Thread::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2Thread>();
}
