// EarlierDisplayHandler: a library preloaded into a Tundrelix program (LD_PRELOAD) that stands
// for whatever installed a lost-connection handler before the game did, and that sees how the
// program ends.
//
// Before the program's own code runs it installs an Xlib fatal I/O error handler that writes
// "the earlier display handler ran" on standard error and hands on to the handler it found
// (Xlib's own). At the end of the process, should the libraries' destructors run (an end by
// exit()), its destructor writes "a library destructor ran at the end". Each line is one write.
#include <X11/Xlib.h>
#include <string.h>
#include <unistd.h>

namespace {

XIOErrorHandler before = nullptr;

void say(const char* line) {
    const ssize_t ignored = write(2, line, strlen(line));
    (void)ignored;
}

int earlierHandler(Display* display) {
    say("the earlier display handler ran\n");
    return before ? before(display) : 0;
}

__attribute__((constructor)) void installEarlierHandler() {
    before = XSetIOErrorHandler(earlierHandler);
}

__attribute__((destructor)) void witnessTheEnd() {
    say("a library destructor ran at the end\n");
}

}  // namespace
