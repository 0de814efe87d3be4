// BackendCritSec: a platform lock (non-recursive) behind a neutral interface, made by a
// registered factory.
#pragma once

#include <memory>

class BackendCritSec {
public:
    virtual ~BackendCritSec() = default;
    // Takes the lock, waiting for it; true when it was taken.
    virtual bool lock() = 0;
    virtual void unlock() = 0;

    class Creator {
    public:
        virtual ~Creator() = default;
        virtual std::shared_ptr<BackendCritSec> create() = 0;
    };
};

// The process-wide lock factory (not owned; null until the backend registers one).
void setCritSecCreator(BackendCritSec::Creator* creator);
BackendCritSec::Creator* critSecCreator();
