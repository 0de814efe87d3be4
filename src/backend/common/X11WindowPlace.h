// X11WindowPlace: where a managed window stands on the screen, putting it back there, and
// taking it out of the window manager's full-screen state.
//
// A window manager puts a window it manages in a frame of its own (its title bar and
// borders), so the window's place on the screen is its frame's: that is the place the
// window is moved back to, the point a move request names for a window of the usual
// gravity. SDL 1.2 shows full screen in an override-redirect window of its own and, going
// back, asks for none of the window's old place; a window it opened full screen it marks
// full screen for the window manager, and never takes that mark away, which leaves the
// window without its frame and out of the manager's reach.
#pragma once

class X11WindowPlace {
public:
    // The place on the screen of `window`'s outermost window below the root (the manager's
    // frame, or the window itself when nothing frames it). `display` is Xlib's Display*,
    // `window` an X window id. False when the window is not known.
    static bool frameOrigin(void* display, unsigned long window, int& x, int& y);
    // Asks for `window` to stand with its frame at (x, y).
    static void moveFrameTo(void* display, unsigned long window, int x, int y);
    // When the window manager has `window` in its full-screen state, asks it to take the
    // window out of that state (the desktop standards' _NET_WM_STATE request, which a
    // managed window's own property changes do not make). True when the request was sent.
    static bool leaveManagerFullScreen(void* display, unsigned long window);
};
