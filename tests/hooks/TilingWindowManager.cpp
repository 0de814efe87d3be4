// TilingWindowManager: a stand-in for a tiling window manager, for end-to-end tests: every
// top-level window that asks to be mapped is first given the tile's size, then mapped, the way
// a tiling manager lays out each new window before it shows; later size requests of a tiled
// window are answered with the tile's size again.
//
//   tundrelix-tiling-wm WIDTH HEIGHT
//
// It runs on $DISPLAY until the display goes away or it is ended by a signal. Once it
// manages the screen it shows a 1 x 1 window of its own, titled "tiling window manager", that
// it does not manage, so that a test can wait for it.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

bool otherManager = false;

int onError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) otherManager = true;
    return 0;  // a window gone before its request was carried out: nothing to do
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display || width < 1 || height < 1) return 1;
    XSetErrorHandler(onError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (otherManager) {
        std::fprintf(stderr, "another window manager runs\n");
        return 1;
    }
    XSetWindowAttributes unmanaged{};
    unmanaged.override_redirect = True;
    const Window marker = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &unmanaged);
    XStoreName(display, marker, "tiling window manager");
    XMapWindow(display, marker);
    XSync(display, False);
    std::set<Window> tiled;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            const Window window = event.xmaprequest.window;
            XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
            XMapWindow(display, window);
            tiled.insert(window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            if (tiled.count(request.window)) {
                changes.width = width;
                changes.height = height;
            }
            XConfigureWindow(display, request.window,
                             static_cast<unsigned>(request.value_mask) | CWWidth | CWHeight, &changes);
        } else if (event.type == DestroyNotify) {
            tiled.erase(event.xdestroywindow.window);
        }
        XSync(display, False);
    }
}
