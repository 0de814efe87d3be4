// X11WindowPlace: the window tree walked to the root, the move request, and the
// _NET_WM_STATE property read and its change requested from the window manager.
#include "backend/common/X11WindowPlace.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Whether `window`'s _NET_WM_STATE names `state`.
bool hasState(Display* display, Window window, Atom property, Atom state) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format,
                                          &items, &remaining, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32 && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < items && !found; ++i) found = atoms[i] == state;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool X11WindowPlace::frameOrigin(void* handle, unsigned long window, int& x, int& y) {
    Display* display = static_cast<Display*>(handle);
    if (!display || window == None) return false;
    // Up the tree to the window whose parent is the root; a window manager's frames nest
    // a few deep at most, and the walk is bounded in case a tree answer is odd.
    Window top = window;
    for (int depth = 0; depth < 16; ++depth) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, top, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == None || parent == root) break;
        top = parent;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, top, &attributes)) return false;
    Window child = None;
    return XTranslateCoordinates(display, top, attributes.root, -attributes.border_width,
                                 -attributes.border_width, &x, &y, &child) != 0;
}

void X11WindowPlace::moveFrameTo(void* handle, unsigned long window, int x, int y) {
    Display* display = static_cast<Display*>(handle);
    if (!display || window == None) return;
    XMoveWindow(display, window, x, y);
    XFlush(display);
}

bool X11WindowPlace::leaveManagerFullScreen(void* handle, unsigned long window) {
    Display* display = static_cast<Display*>(handle);
    if (!display || window == None) return false;
    const Atom property = XInternAtom(display, "_NET_WM_STATE", True);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (property == None || fullScreen == None || !hasState(display, window, property, fullScreen))
        return false;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = property;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 0;  // remove
    request.xclient.data.l[1] = static_cast<long>(fullScreen);
    request.xclient.data.l[2] = 0;
    request.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    return true;
}
