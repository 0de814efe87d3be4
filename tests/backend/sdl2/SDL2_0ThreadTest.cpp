// Tests of the SDL 2 threads and critical sections through their factories.
#include "backend/common/ThreadCases.h"
#include "backend/sdl2/SDL2_0CriticalSection.h"
#include "backend/sdl2/SDL2_0Thread.h"

namespace {
struct SDL2_0Threads {
    using ThreadCreator = SDL2_0Thread::SDL2_0Creator;
    using CritSecCreator = SDL2_0CriticalSection::SDL2_0Creator;
};
}  // namespace

namespace thread_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(SDL2_0, BackendThreads, SDL2_0Threads);
}
