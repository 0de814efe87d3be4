// BackendCritSec: the process-wide lock factory registration.
#include "frame/BackendCritSec.h"

namespace {
BackendCritSec::Creator* registeredCritSecCreator = nullptr;
}

// The last call wins, and the factory must stay alive for as long as others fetch it.
void setCritSecCreator(BackendCritSec::Creator* creator) {
    registeredCritSecCreator = creator;
}

BackendCritSec::Creator* critSecCreator() {
    return registeredCritSecCreator;
}
