// SDL1_2CriticalSection: a lock made of an SDL 1.2 semaphore of value 1.
#include "backend/sdl1/SDL1_2CriticalSection.h"

SDL1_2CriticalSection::SDL1_2CriticalSection() : semaphore(SDL_CreateSemaphore(1)) {}

SDL1_2CriticalSection::~SDL1_2CriticalSection() {
    if (semaphore) SDL_DestroySemaphore(semaphore);
}

bool SDL1_2CriticalSection::lock() {
    return semaphore && SDL_SemWait(semaphore) == 0;
}

void SDL1_2CriticalSection::unlock() {
    if (semaphore) SDL_SemPost(semaphore);
}

std::shared_ptr<BackendCritSec> SDL1_2CriticalSection::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2CriticalSection>();
}
