// BoundedTaskQueue: a queue with a bound on both ends.
#include "board/BoundedTaskQueue.h"

// The threads start in the body because work() uses the mutex, the condition variable and the
// flag, which are declared after workers and exist by then.
BoundedTaskQueue::BoundedTaskQueue(std::size_t threads, std::size_t capacity) : capacity(capacity) {
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

void BoundedTaskQueue::enqueue(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return tasks.size() < capacity || stopping; });
    tasks.push_back(std::move(task));
    lock.unlock();
    // Callers waiting for room and workers waiting for tasks share this condition variable;
    // notify_one could wake the wrong kind.
    changed.notify_all();
}

void BoundedTaskQueue::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A repeated call, such as the destructor's after an explicit shutdown(), has nothing left
        // to join.
        if (stopping && workers.empty()) return;
        stopping = true;
    }
    changed.notify_all();
    for (auto& worker : workers) worker.join();
    workers.clear();
}

void BoundedTaskQueue::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return !tasks.empty() || stopping; });
            if (tasks.empty()) return;  // stopping, and every connection taken was served
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        // The freed place is announced before the task runs, so enqueue() waits for room, not for
        // a task to finish.
        changed.notify_all();
        task();
    }
}
