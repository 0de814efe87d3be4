// TerminationSignals: the handler that sets the request flag, installed and put back.
#include "app/TerminationSignals.h"

#include <iterator>

namespace {

// An entry's index is also its slot in previous, so catchSignals and restore must walk the same
// order.
const int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The signal's number once one has arrived, else 0.
volatile std::sig_atomic_t terminationRequested = 0;

// Runs in signal context, where little is allowed, so it only stores the number; a later signal
// overwrites an earlier one.
void requestTermination(int signal) {
    terminationRequested = signal;
}

}  // namespace

void TerminationSignals::catchSignals() {
    static_assert(std::size(terminationSignals) == signalCount);
    // Cleared before the handlers go in, so a signal arriving during installation still counts.
    terminationRequested = 0;
    struct sigaction action {};
    action.sa_handler = requestTermination;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < signalCount; ++i) sigaction(terminationSignals[i], &action, &previous[i]);
    installed = true;
}

bool TerminationSignals::requested() {
    return terminationRequested != 0;
}

bool TerminationSignals::restore() {
    // Until catchSignals has run, previous holds no saved handlers to put back.
    if (!installed) return false;
    for (int i = 0; i < signalCount; ++i) sigaction(terminationSignals[i], &previous[i], nullptr);
    installed = false;
    return true;
}

int TerminationSignals::takeRequest() {
    // Copied before the reset: after Ctrl+C the first call returns SIGINT, the next 0.
    const int signal = terminationRequested;
    terminationRequested = 0;
    return signal;
}
