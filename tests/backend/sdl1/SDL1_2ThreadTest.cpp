// Tests of the SDL 1.2 threads and critical sections through their factories.
#include "backend/common/ThreadCases.h"
#include "backend/sdl1/SDL1_2CriticalSection.h"
#include "backend/sdl1/SDL1_2Thread.h"

namespace {
struct SDL1_2Threads {
    using ThreadCreator = SDL1_2Thread::SDL1_2Creator;
    using CritSecCreator = SDL1_2CriticalSection::SDL1_2Creator;
};
}  // namespace

namespace thread_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(SDL1_2, BackendThreads, SDL1_2Threads);
}
