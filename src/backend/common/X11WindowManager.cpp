// X11WindowManager: the root window's property that a window manager sets.
#include "backend/common/X11WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool X11WindowManager::running(void* handle) {
    Display* display = static_cast<Display*>(handle);
    if (!display) return true;
    // True asks only for an existing atom: if no client has ever interned the name, no window
    // manager can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &items, &remaining, &data);
    // The type is compared too, since on a mismatch Xlib still returns Success, but with no items.
    const bool found = status == Success && type == XA_WINDOW && items == 1 && data != nullptr;
    if (data) XFree(data);
    return found;
}
