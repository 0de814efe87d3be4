// BackendThread: the process-wide thread factory registration.
#include "frame/BackendThread.h"

namespace {
BackendThread::Creator* registeredThreadCreator = nullptr;
}

// Replaces whatever was registered before. The plain pointer has no lock, so register before other
// threads read it.
void setThreadCreator(BackendThread::Creator* creator) {
    registeredThreadCreator = creator;
}

BackendThread::Creator* threadCreator() {
    return registeredThreadCreator;
}
