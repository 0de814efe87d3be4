// SDL2_0Thread: threads started and joined through SDL 2.
#include "backend/sdl2/SDL2_0Thread.h"

SDL2_0Thread::~SDL2_0Thread() {
    join();
}

bool SDL2_0Thread::start(Function function, const std::string& name, void* userData) {
    if (!thread) thread = SDL_CreateThread(function, name.c_str(), userData);
    return thread != nullptr;
}

void SDL2_0Thread::join() {
    if (!thread) return;
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
}

std::shared_ptr<BackendThread> SDL2_0Thread::SDL2_0Creator::create() {
    return std::make_shared<SDL2_0Thread>();
}

void SDL2_0Thread::SDL2_0Creator::sleep(int milliseconds) {
    SDL_Delay(milliseconds < 0 ? 0 : milliseconds);
}
