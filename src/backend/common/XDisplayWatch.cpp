// XDisplayWatch: Xlib's fatal I/O error handler, with a line of our own in front.
#include "backend/common/XDisplayWatch.h"

#include <X11/Xlib.h>

#include <cstdio>

#include "frame/AppTitle.h"
#include "frame/TextEncoding.h"

namespace {

XIOErrorHandler handedOnTo = nullptr;
bool started = false;

int displayLost(Display* display) {
    std::fprintf(stderr, "%s: the display was lost (the connection to the X server broke); the game ends\n",
                 toUtf8(appTitle).c_str());
    std::fflush(stderr);
    // Xlib's own handler ends the process; one that returns would be followed by Xlib's exit.
    return handedOnTo ? handedOnTo(display) : 0;
}

}  // namespace

void XDisplayWatch::start() {
    if (started) return;
    started = true;
    handedOnTo = XSetIOErrorHandler(displayLost);
}
