// BackendThread: a platform thread behind a neutral interface, made by a registered factory.
//
// Each SDL backend supplies an implementation and registers its Creator at program entry;
// game code that needs a thread makes one through threadCreator().
#pragma once

#include <memory>
#include <string>

class BackendThread {
public:
    using Function = int (*)(void*);

    virtual ~BackendThread() = default;
    // Starts `function(userData)` on a new thread unless one is already running; returns
    // whether a thread is running afterwards.
    virtual bool start(Function function, const std::string& name, void* userData) = 0;
    // Waits for the thread to finish and forgets it; does nothing when none runs.
    virtual void join() = 0;

    class Creator {
    public:
        virtual ~Creator() = default;
        virtual std::shared_ptr<BackendThread> create() = 0;
        // Pauses the calling thread.
        virtual void sleep(int milliseconds) = 0;
    };
};

// The process-wide thread factory (not owned; null until the backend registers one).
void setThreadCreator(BackendThread::Creator* creator);
BackendThread::Creator* threadCreator();
