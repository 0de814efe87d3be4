// BoundedTaskQueue: the HTTP server's workers: a fixed number of threads and a queue of at
// most `capacity` connections waiting for one. When the queue is full the server stops
// taking new connections until a worker is free (they wait in the system's listen queue),
// so that a flood of clients costs a bounded amount of memory and threads.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class BoundedTaskQueue : public httplib::TaskQueue {
public:
    BoundedTaskQueue(std::size_t threads, std::size_t capacity);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

private:
    void work();

    std::size_t capacity;
    std::vector<std::thread> workers;
    std::deque<std::function<void()>> tasks;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
};
