// SDL2_0Thread: starting named SDL 2 threads.
#include "backend/sdl2/SDL2_0Thread.h"

// Hands SDL the name with the function; a failed creation leaves `thread` null, returns false and
// lets a later call retry.
bool SDL2_0Thread::start(Function function, const std::string& name, void* userData) {
    if (!thread) thread = SDL_CreateThread(function, name.c_str(), userData);
    return thread != nullptr;
}

std::shared_ptr<BackendThread> SDL2_0Thread::SDL2_0Creator::create() {
    return std::make_shared<SDL2_0Thread>();
}
