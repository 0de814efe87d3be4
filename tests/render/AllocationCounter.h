// AllocationCounter: counts operator new calls made by the current thread while it exists.
//
// The test program replaces the global operator new to count; only the thread that made
// the counter is counted, so GL driver worker threads do not disturb the count.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int count() const;
};
