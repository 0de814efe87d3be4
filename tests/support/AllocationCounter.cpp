// AllocationCounter: a counting replacement of the global operator new, for the test
// programs that check code paths allocate nothing.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counters alive on this thread (they may nest); the thread is counted while it is above 0.
static thread_local int markedDepth = 0;
static std::atomic<int> allocations{0};

#if TUNDRELIX_COUNT_ALLOCATIONS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (markedDepth > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (markedDepth > 0) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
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
#pragma GCC diagnostic pop
#endif

AllocationCounter::AllocationCounter() : start(allocations.load()) {
    ++markedDepth;
}

AllocationCounter::~AllocationCounter() {
    --markedDepth;
}

int AllocationCounter::count() const {
    return allocations.load() - start;
}

int AllocationCounter::total() {
    return allocations.load();
}

void AllocationCounter::reset() {
    allocations.store(0);
}
