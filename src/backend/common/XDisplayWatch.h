// XDisplayWatch: one line of the game's own when the X server goes away mid-game, and an end
// that runs nothing of the libraries.
//
// When the connection to the X server breaks (the server ended, the session closed), Xlib
// calls its fatal-error handler. The watch goes in front of the handlers installed before it
// (Xlib's and, on SDL 1.2, SDL's): it says in one line on standard error that the display
// was lost, makes the saves that need no display, and then runs those handlers, whose own
// lines follow ours. Xlib's ends the process with exit(1), which would run the libraries'
// destructors with the connection dead and the OpenGL context current (a graphics library's
// destructor has aborted on that); the watch registers, just before it hands on, an exit
// handler that exit() runs before any other (the last one registered runs first) and that
// ends the process at once with status 1. A handler that returns is followed by the same end.
//
// The program ignores SIGPIPE (ignoreBrokenPipes): a write to the dead socket then fails,
// Xlib sees the failure and calls the handler, instead of the signal ending the program.
#pragma once

#include <functional>

class XDisplayWatch {
public:
    // Installs the watch once; later calls do nothing. Call after SDL has opened the window,
    // so that SDL's own handler is among those handed on to. `saves` runs once the line is
    // out, on the thread that found the connection broken; it must not touch the display.
    static void start(std::function<void()> saves);
    // SIGPIPE ignored for the whole process; call at the start, before any connection opens.
    static void ignoreBrokenPipes();
};
