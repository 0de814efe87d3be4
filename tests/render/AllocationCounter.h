// AllocationCounter: counts operator new calls made by the current thread while it exists.
//
// The test program replaces the global operator new to count; only the thread that made
// the counter is counted, so GL driver worker threads do not disturb the count. Sanitizer
// builds keep their own allocator (theirs and a replacement cannot be mixed), and there
// nothing is counted: available() says so.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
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

    int count() const;
    // False where allocations cannot be counted (sanitizer builds).
    static bool available() { return TUNDRELIX_COUNT_ALLOCATIONS != 0; }
};
