// TerminationSignals: the signals that end the program through its normal exit (status 0,
// files written), turned into a request the main loop reads.
//
// A request to terminate, Ctrl+C, the terminal closed (SIGHUP, also at logout) and Ctrl+\.
// The platform libraries would turn some of these signals into a quit event themselves, but
// SDL 1.2 loses that event when the signal arrives while the window is being opened; a flag
// the loop reads every frame is never lost. The handlers the program had before are kept and
// put back at teardown, where a request no main loop acted on is handed on to them.
#pragma once

#include <csignal>

class TerminationSignals {
public:
    // Forgets an earlier request and installs the handler, keeping the ones it replaces;
    // SDL leaves a handler that is already installed alone.
    void catchSignals();
    // True once one of the signals has arrived since catchSignals.
    static bool requested();
    // Puts the handlers from before back; true when ours had been installed.
    bool restore();
    // The signal that arrived (0 for none); forgotten afterwards.
    static int takeRequest();

private:
    static constexpr int signalCount = 4;
    struct sigaction previous[signalCount] {};
    bool installed = false;
};
