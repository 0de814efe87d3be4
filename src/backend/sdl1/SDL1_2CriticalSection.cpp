// SDL1_2CriticalSection: the factory of the SDL 1.2 lock.
#include "backend/sdl1/SDL1_2CriticalSection.h"

std::shared_ptr<BackendCritSec> SDL1_2CriticalSection::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2CriticalSection>();
}
