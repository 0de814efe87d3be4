// SDL2_0CriticalSection: the factory of the SDL 2 lock.
#include "backend/sdl2/SDL2_0CriticalSection.h"

std::shared_ptr<BackendCritSec> SDL2_0CriticalSection::SDL2_0Creator::create() {
    return std::make_shared<SDL2_0CriticalSection>();
}
