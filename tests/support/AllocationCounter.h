// AllocationCounter: counts the calls of operator new that marked threads make.
//
// AllocationCounter.cpp replaces the global operator new (plain, array and nothrow forms)
// with one that counts while the calling thread is marked. A counter marks the thread that
// makes it, for as long as it lives; the count is shared by all threads, so a counter made
// on an audio thread for each block adds to what the test thread reads. Threads never
// marked (GL driver workers, say) are not counted. The replacement is compiled only into
// the test programs that count (see tests/CMakeLists.txt), never into the shared support
// library, where it would replace operator new in every program. Sanitizer builds keep
// their own allocator (theirs and a replacement cannot be mixed) and count nothing:
// available() says so.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUNDRELIX_SANITIZED)
#define TUNDRELIX_COUNT_ALLOCATIONS 0
#else
#define TUNDRELIX_COUNT_ALLOCATIONS 1
#endif

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations counted, on any marked thread, since this counter was made.
    int count() const;
    // Allocations counted on any marked thread since the last reset.
    static int total();
    static void reset();
    // False where allocations cannot be counted (sanitizer builds).
    static bool available() { return TUNDRELIX_COUNT_ALLOCATIONS != 0; }

private:
    int start = 0;
};
