// The thread and lock behaviour both SDL backends share, as type-parameterised tests that
// each backend's suite instantiates with its own thread and critical-section classes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "frame/BackendCritSec.h"
#include "frame/BackendThread.h"

namespace thread_cases {

// The creators live in the fixture, so they outlast the threads and locks that a test body makes
// with them.
template <class Traits>
class BackendThreads : public ::testing::Test {
protected:
    typename Traits::ThreadCreator threads;
    typename Traits::CritSecCreator locks;
};

TYPED_TEST_SUITE_P(BackendThreads);

// Shared between a test and its worker, hence atomic: runs counts entries, open lets the worker go
// on, finished is set as its last step.
struct Gate {
    std::atomic<int> runs{0};
    std::atomic<bool> open{false};
    std::atomic<bool> finished{false};
};

inline int waitAtGate(void* data) {
    auto* gate = static_cast<Gate*>(data);
    ++gate->runs;
    while (!gate->open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives a join that returns too early time to be noticed, while finished is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate->finished = true;
    return 7;
}

TYPED_TEST_P(BackendThreads, StartingARunningThreadStartsNothingNew) {
    Gate gate;
    std::shared_ptr<BackendThread> thread = this->threads.create();
    EXPECT_TRUE(thread->start(waitAtGate, "gate", &gate));
    // The gate is still closed, so the first thread cannot have ended. Starting again reports
    // success but must not enter the function, which leaves runs at 1.
    EXPECT_TRUE(thread->start(waitAtGate, "gate again", &gate));
    gate.open = true;
    thread->join();
    EXPECT_TRUE(gate.finished);
    EXPECT_EQ(gate.runs, 1);
    // Joined and forgotten: the object can run a thread again.
    gate.finished = false;
    // The gate is still open, so this run passes straight through and raises runs to 2.
    EXPECT_TRUE(thread->start(waitAtGate, "second", &gate));
    thread->join();
    EXPECT_EQ(gate.runs, 2);
    thread->join();  // idle: returns at once
}

TYPED_TEST_P(BackendThreads, DestroyingAThreadObjectWaitsForItsThread) {
    // Declared outside the block so that it outlives the thread using it.
    Gate gate;
    {
        std::shared_ptr<BackendThread> thread = this->threads.create();
        ASSERT_TRUE(thread->start(waitAtGate, "gate", &gate));
        // Has to come before the block ends; with the gate closed, a destructor that waits would
        // never return.
        gate.open = true;
    }
    EXPECT_TRUE(gate.finished);
}

TYPED_TEST_P(BackendThreads, SleepPausesTheCallingThread) {
    auto start = std::chrono::steady_clock::now();
    this->threads.sleep(30);
    // One millisecond of slack for rounding. There is no upper limit, as a busy machine may wake
    // the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
}

// The counter is a plain long that only the lock protects. The two atomics observe the lock and
// must stay correct even when it fails.
struct Shared {
    BackendCritSec* lock = nullptr;
    long counter = 0;
    std::atomic<int> overlaps{0};
    std::atomic<int> inside{0};
};

inline int addUnderLock(void* data) {
    auto* shared = static_cast<Shared*>(data);
    for (int i = 0; i < 20000; ++i) {
        // Giving up here leaves the counter short of its expected total, so a failed lock shows in
        // the test.
        if (!shared->lock->lock()) return 1;
        if (++shared->inside > 1) ++shared->overlaps;
        // Read and write are separate steps so that a lost update can show: two threads that both
        // read 5 would both write 6.
        long value = shared->counter;
        shared->counter = value + 1;
        // Lowered before the unlock; afterwards the next thread could enter while this one still
        // counted, and a false overlap would be recorded.
        --shared->inside;
        shared->lock->unlock();
    }
    return 0;
}

TYPED_TEST_P(BackendThreads, ACriticalSectionLetsOneThreadInAtATime) {
    std::shared_ptr<BackendCritSec> lock = this->locks.create();
    Shared shared;
    shared.lock = lock.get();
    // Declared after the lock and the shared data, so the thread objects are destroyed before what
    // their threads use.
    std::shared_ptr<BackendThread> first = this->threads.create(), second = this->threads.create();
    ASSERT_TRUE(first->start(addUnderLock, "first", &shared));
    ASSERT_TRUE(second->start(addUnderLock, "second", &shared));
    // The test's own thread is the third contender: 3 * 20000 = 60000.
    addUnderLock(&shared);
    first->join();
    second->join();
    EXPECT_EQ(shared.counter, 60000);
    EXPECT_EQ(shared.overlaps, 0);
}

inline int lockOnce(void* data) {
    auto* lock = static_cast<BackendCritSec*>(data);
    if (!lock->lock()) return 1;
    lock->unlock();
    return 0;
}

// The scheduler state of one thread of this process ('R' running, 'S' asleep in the kernel,
// ...), or 0 when it cannot be read.
inline char threadState(pid_t thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t name = stat.rfind(')');  // the thread's name may hold anything
    // The state letter follows the last bracket and a space: "41 (a) b) S 1" gives 'S'. A thread
    // that has ended has no file, which leaves the string empty and gives 0.
    return name == std::string::npos || name + 2 >= stat.size() ? 0 : stat[name + 2];
}

TYPED_TEST_P(BackendThreads, AHeldLockBlocksOthersUntilItIsReleased) {
    std::shared_ptr<BackendCritSec> lock = this->locks.create();
    // Taken before the other thread starts, so that thread is certain to find it held.
    ASSERT_TRUE(lock->lock());
    std::shared_ptr<BackendThread> other = this->threads.create();
    // Zero means that the thread has not yet given its id.
    std::atomic<pid_t> waiter{0};
    std::atomic<bool> done{false};
    // The function passed to start captures nothing, so all it needs goes through the data
    // pointer.
    struct Args {
        BackendCritSec* lock;
        std::atomic<pid_t>* waiter;
        std::atomic<bool>* done;
    } args{lock.get(), &waiter, &done};
    ASSERT_TRUE(other->start(
        [](void* data) {
            // The kernel's thread id is published before the lock is requested; it is the number
            // that /proc lists under task.
            auto* a = static_cast<Args*>(data);
            *a->waiter = gettid();
            lockOnce(a->lock);
            *a->done = true;
            return 0;
        },
        "waiter", &args));
    // The waiter has asked for the lock once it sleeps in the kernel after naming itself;
    // a lock that let it through would end it instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends when the waiter got through, when it sleeps, or at the deadline, which keeps a broken
    // lock from hanging the suite. The id is tested first so that no state is read for thread 0.
    while (!done && std::chrono::steady_clock::now() < deadline &&
           (waiter == 0 || threadState(waiter) != 'S')) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(done) << "the held lock let another thread in";
    EXPECT_EQ(threadState(waiter), 'S') << "the waiter never went to sleep on the lock";
    lock->unlock();
    // Waits until the thread has finished writing to this function's locals.
    other->join();
    EXPECT_TRUE(done);
}

TYPED_TEST_P(BackendThreads, RegisteredFactoriesAreTheProcessWideOnes) {
    // Saved and put back at the end, because the creators set here belong to the fixture and would
    // dangle after the test. The checks between are EXPECTs, which do not return early and skip
    // the restoring.
    BackendThread::Creator* oldThreads = threadCreator();
    BackendCritSec::Creator* oldLocks = critSecCreator();
    setThreadCreator(&this->threads);
    setCritSecCreator(&this->locks);
    EXPECT_EQ(threadCreator(), &this->threads);
    EXPECT_EQ(critSecCreator(), &this->locks);
    EXPECT_NE(threadCreator()->create(), nullptr);
    EXPECT_TRUE(critSecCreator()->create()->lock());
    setThreadCreator(oldThreads);
    setCritSecCreator(oldLocks);
}

REGISTER_TYPED_TEST_SUITE_P(BackendThreads, StartingARunningThreadStartsNothingNew,
                            DestroyingAThreadObjectWaitsForItsThread, SleepPausesTheCallingThread,
                            ACriticalSectionLetsOneThreadInAtATime, AHeldLockBlocksOthersUntilItIsReleased,
                            RegisteredFactoriesAreTheProcessWideOnes);

}  // namespace thread_cases
