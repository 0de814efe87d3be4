// SDL2_0CriticalSection: a lock made of an SDL 2 semaphore of value 1.
#include "backend/sdl2/SDL2_0CriticalSection.h"

SDL2_0CriticalSection::SDL2_0CriticalSection() : semaphore(SDL_CreateSemaphore(1)) {}

SDL2_0CriticalSection::~SDL2_0CriticalSection() {
    if (semaphore) SDL_DestroySemaphore(semaphore);
}

bool SDL2_0CriticalSection::lock() {
    return semaphore && SDL_SemWait(semaphore) == 0;
}

void SDL2_0CriticalSection::unlock() {
    if (semaphore) SDL_SemPost(semaphore);
}

std::shared_ptr<BackendCritSec> SDL2_0CriticalSection::SDL2_0Creator::create() {
    return std::make_shared<SDL2_0CriticalSection>();
}
