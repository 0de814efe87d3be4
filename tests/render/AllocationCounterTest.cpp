// Tests of the allocation counter the drawing tests rely on: it sees the allocations of
// marked threads, and only theirs, so "allocates nothing" checks can fail.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/AllocationCounter.h"

// Keeps the compiler from folding a new/delete pair away.
static void allocateSome(int times) {
    for (int i = 0; i < times; ++i) {
        auto* volatile block = new std::vector<int>(8);
        delete block;
    }
}

TEST(AllocationCounter, CountsEachAllocationOfItsThreadWhileItLives) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    AllocationCounter counter;
    allocateSome(3);
    // Each round makes the vector object and its element buffer.
    EXPECT_EQ(counter.count(), 6);
    int* volatile array = new int[4];
    delete[] array;
    EXPECT_EQ(counter.count(), 7);
}

TEST(AllocationCounter, IgnoresUnmarkedThreadsAndAddsThoseAMarkedThreadMakes) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    AllocationCounter counter;
    std::thread unmarked([] { allocateSome(5); });
    unmarked.join();
    // What starting a thread costs this (marked) thread; the worker's ten are not in it.
    int startingAThread = counter.count();
    EXPECT_LT(startingAThread, 10);
    std::thread marked([] {
        AllocationCounter own;
        allocateSome(2);
    });
    marked.join();
    EXPECT_EQ(counter.count(), 2 * startingAThread + 4);
}
