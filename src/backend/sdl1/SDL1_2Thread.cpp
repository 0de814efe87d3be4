// SDL1_2Thread: threads started and joined through SDL 1.2.
#include "backend/sdl1/SDL1_2Thread.h"

SDL1_2Thread::~SDL1_2Thread() {
    join();
}

bool SDL1_2Thread::start(Function function, const std::string&, void* userData) {
    if (!thread) thread = SDL_CreateThread(function, userData);
    return thread != nullptr;
}

void SDL1_2Thread::join() {
    if (!thread) return;
    SDL_WaitThread(thread, nullptr);
    thread = nullptr;
}

std::shared_ptr<BackendThread> SDL1_2Thread::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2Thread>();
}

void SDL1_2Thread::SDL1_2Creator::sleep(int milliseconds) {
    SDL_Delay(milliseconds < 0 ? 0 : milliseconds);
}
