// X11WindowManager: whether a window manager runs on an X display.
//
// Full screen on SDL 2 is a request to the window manager; on a bare X server nobody
// carries it out, so the application places and sizes the window itself there.
#pragma once

class X11WindowManager {
public:
    // True when the display's root window names a running window manager (the
    // _NET_SUPPORTING_WM_CHECK property of the desktop standards). `display` is Xlib's
    // Display*; nullptr gives true (nothing is known, so the usual way is taken).
    static bool running(void* display);
};
