// XDisplayWatch: Xlib's fatal I/O error handler, with a line of our own in front and an end
// that runs no library destructor.
#include "backend/common/XDisplayWatch.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <utility>

#include "frame/Report.h"

namespace {

XIOErrorHandler handedOnTo = nullptr;
std::function<void()> savesBeforeTheEnd;
bool started = false;

// Status 1, as Xlib's own handler has it; nothing else of the process runs.
void endAtOnce() {
    _exit(1);
}

int displayLost(Display* display) {
    Report::say("the display was lost (the connection to the X server broke); the game ends");
    if (savesBeforeTheEnd) savesBeforeTheEnd();
    // The handlers before ours say their own lines; their exit() runs endAtOnce first of all
    // its handlers. Without the exit handler in place they are not run at all.
    if (handedOnTo && std::atexit(endAtOnce) == 0) handedOnTo(display);
    endAtOnce();
    return 0;
}

}  // namespace

void XDisplayWatch::start(std::function<void()> saves) {
    if (started) return;
    started = true;
    savesBeforeTheEnd = std::move(saves);
    handedOnTo = XSetIOErrorHandler(displayLost);
}

void XDisplayWatch::ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}
