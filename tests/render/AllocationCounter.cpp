// AllocationCounter: a counting replacement of the global operator new.
#include "render/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Allocations go through malloc and raise a per-thread count while that thread's flag is set,
// which the counter's constructor does after zeroing the count and its destructor undoes.
static thread_local bool countingThread = false;
static thread_local int allocations = 0;

#if TUNDRELIX_COUNT_ALLOCATIONS

void* operator new(std::size_t size) {
    if (countingThread) ++allocations;
    // malloc(0) may return null, which would be mistaken for running out of memory.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    // Forwarding counts an array allocation exactly once.
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

AllocationCounter::AllocationCounter() {
    allocations = 0;
    countingThread = true;
}

AllocationCounter::~AllocationCounter() {
    countingThread = false;
}

int AllocationCounter::count() const {
    return allocations;
}
