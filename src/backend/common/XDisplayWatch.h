// XDisplayWatch: one line of the game's own when the X server goes away mid-game.
//
// When the connection to the X server breaks (the server ended, the session closed), Xlib's
// fatal-error handler prints its own line and ends the process with status 1. The watch
// goes in front of the handlers installed before it (Xlib's and SDL's): it says in one line
// on standard error that the display was lost, then hands on to them, so that the end is as
// before. Finished games' scores are saved when each game ends, so nothing saved is lost.
#pragma once

class XDisplayWatch {
public:
    // Installs the watch once; later calls do nothing. Call after SDL has opened the window,
    // so that SDL's own handler is among those handed on to.
    static void start();
};
