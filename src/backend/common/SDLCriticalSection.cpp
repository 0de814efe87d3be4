// SDLCriticalSection: a lock made of an SDL semaphore of value 1.
#include "backend/common/SDLCriticalSection.h"

SDLCriticalSection::SDLCriticalSection() : semaphore(SDL_CreateSemaphore(1)) {}

SDLCriticalSection::~SDLCriticalSection() {
    if (semaphore) SDL_DestroySemaphore(semaphore);
}

bool SDLCriticalSection::lock() {
    return semaphore && SDL_SemWait(semaphore) == 0;
}

void SDLCriticalSection::unlock() {
    if (semaphore) SDL_SemPost(semaphore);
}
