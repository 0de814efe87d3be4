// XDisplayWatch: Xlib's fatal I/O error handler, with a line of our own in front.
#include "backend/common/XDisplayWatch.h"

#include <X11/Xlib.h>

#include "frame/Report.h"

namespace {

XIOErrorHandler handedOnTo = nullptr;
bool started = false;

int displayLost(Display* display) {
    Report::say("the display was lost (the connection to the X server broke); the game ends");
    // Xlib's own handler ends the process; one that returns would be followed by Xlib's exit.
    return handedOnTo ? handedOnTo(display) : 0;
}

}  // namespace

void XDisplayWatch::start() {
    if (started) return;
    started = true;
    handedOnTo = XSetIOErrorHandler(displayLost);
}
