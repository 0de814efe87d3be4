// SDL1_2Application: the SDL 1.2 calls of start-up, the main loop and shutdown that SDL 2
// spells differently.
#include "backend/sdl1/SDL1_2Application.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>

#include <algorithm>
#include <cstdlib>

#include "backend/common/X11WindowPlace.h"
#include "backend/sdl1/SDL1_2AudioDevice.h"
#include "frame/AppTitle.h"
#include "frame/TextEncoding.h"

namespace {

// Mouse buttons 4 and 5 are the wheel turned up and down in SDL 1.2.
const int wheelUpButton = 4;
const int wheelDownButton = 5;
// How long after a switch between window and full screen the window manager's reports of the
// window's size are taken as echoes of the switch, in milliseconds.
const Uint32 switchSettleMilliseconds = 1000;

// SDL's X connection and window, when the video driver is X11's.
bool x11Window(SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

SDL1_2Application::SDL1_2Application() : SDLApplication(std::make_unique<SDL1_2KeyManager>()) {}

SDL1_2Application::~SDL1_2Application() {
    teardown();
}

std::vector<const char*> SDL1_2Application::screenDrivers() const {
    // SDL 1.2's own order without the text-terminal drivers (aalib, caca), which take the
    // terminal over as they start, and the dummy one; fbcon starts only where a framebuffer
    // opens.
    return {"x11", "dga", "fbcon", "directfb", "svgalib", "ggi"};
}

void SDL1_2Application::displaySize(int& width, int& height) {
    // Before a video mode is set, the video info reports the desktop's mode; afterwards it
    // reports the window's, so the desktop's is kept from the first call.
    if (desktopWidth == 0 || desktopHeight == 0) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        desktopWidth = info ? info->current_w : 0;
        desktopHeight = info ? info->current_h : 0;
    }
    width = desktopWidth;
    height = desktopHeight;
}

std::string SDL1_2Application::openWindow(int width, int height, bool windowed, bool vsync) {
    SDL_WM_SetCaption(toUtf8(appTitle).c_str(), nullptr);
    // SDL 1.2 takes the icon only before the video mode is set.
    withIconSurface([](SDL_Surface* icon) { SDL_WM_SetIcon(icon, nullptr); });
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    requestGLAttributes(!(info && info->vfmt && info->vfmt->BitsPerPixel == 16));
    if (vsync) SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    // The first window opens in the screen's middle. SDL reads the hint at every video-mode
    // call, so it goes again at once: a resized or switched window stays where it is.
    if (windowed) setenv("SDL_VIDEO_CENTERED", "1", 1);
    // The desktop's size, for switching to full screen, while the video info still has it.
    int desktopW = 0, desktopH = 0;
    displaySize(desktopW, desktopH);
    // A game started full screen switches to a window of a size of its own, not one that
    // covers the screen as full screen did.
    windowOpened = windowed;
    if (windowed) {
        windowedWidth = width;
        windowedHeight = height;
    } else {
        windowedSizeForDisplay(desktopW, desktopH, windowedWidth, windowedHeight);
    }
    const bool opened = SDL_SetVideoMode(width, height, 0, videoFlags(!windowed)) != nullptr;
    unsetenv("SDL_VIDEO_CENTERED");
    if (!opened) return sdlError("no OpenGL window could be opened");
    askForRepeatsAsPresses();
    return {};
}

void SDL1_2Application::askForRepeatsAsPresses() {
    SDL_SysWMinfo info;
    if (!x11Window(info)) return;
    Bool supported = False;
    info.info.x11.lock_func();
    XkbSetDetectableAutoRepeat(info.info.x11.display, True, &supported);
    info.info.x11.unlock_func();
}

void SDL1_2Application::openJoysticks() {
    SDLApplication::openJoysticks();
    if (!fullScreen()) takeTheSizeTheWindowWasGiven();
}

void SDL1_2Application::takeTheSizeTheWindowWasGiven() {
    SDL_SysWMinfo info;
    if (!x11Window(info)) return;
    XWindowAttributes attributes{};
    info.info.x11.lock_func();
    const bool known = XGetWindowAttributes(info.info.x11.display, info.info.x11.wmwindow, &attributes) != 0;
    info.info.x11.unlock_func();
    const SDL_Surface* screen = SDL_GetVideoSurface();
    if (!known || !screen || (attributes.width == screen->w && attributes.height == screen->h)) return;
    // Handled as the resize SDL would have reported, in the loop's first look at the events.
    SDL_Event resize{};
    resize.type = SDL_VIDEORESIZE;
    resize.resize.w = attributes.width;
    resize.resize.h = attributes.height;
    SDL_PushEvent(&resize);
}

Uint32 SDL1_2Application::videoFlags(bool fullScreen) {
    // A window can be resized (by the user or the window manager); full screen keeps its mode.
    return SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : SDL_RESIZABLE);
}

bool SDL1_2Application::setVideoMode(int width, int height, bool fullScreen) {
    // On X11 the same flags but full screen and the same depth keep the window and its GL
    // context: only the window's size and placement change.
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, videoFlags(fullScreen));
    if (!screen) return false;
    windowResized(screen->w, screen->h);
    return true;
}

bool SDL1_2Application::switchFullScreen(bool toFullScreen) {
    switched = true;
    switchedAt = SDL_GetTicks();
    if (!toFullScreen) return switchToWindow();
    // Full screen at the desktop's size, which is the mode the display is already in.
    int width = 0, height = 0;
    displaySize(width, height);
    if (width < 1 || height < 1) return false;
    // Where the window stands, to put it back there.
    SDL_SysWMinfo info;
    if (x11Window(info)) {
        info.info.x11.lock_func();
        placeKnown = X11WindowPlace::frameOrigin(info.info.x11.display, info.info.x11.wmwindow, windowedLeft,
                                                 windowedTop);
        info.info.x11.unlock_func();
    }
    return setVideoMode(width, height, true);
}

bool SDL1_2Application::switchToWindow() {
    SDL_SysWMinfo info;
    const bool x11 = x11Window(info);
    // A window opened full screen is in the window manager's full-screen state, which SDL
    // leaves as it is: the manager is asked to frame it again.
    if (x11) {
        info.info.x11.lock_func();
        X11WindowPlace::leaveManagerFullScreen(info.info.x11.display, info.info.x11.wmwindow);
        info.info.x11.unlock_func();
    }
    // The first window after a full-screen start opens in the screen's middle, as a first
    // window does; a window that was shown before goes back where it stood.
    if (!windowOpened) setenv("SDL_VIDEO_CENTERED", "1", 1);
    const bool done = setVideoMode(windowedWidth, windowedHeight, false);
    unsetenv("SDL_VIDEO_CENTERED");
    if (done && placeKnown && x11) {
        info.info.x11.lock_func();
        X11WindowPlace::moveFrameTo(info.info.x11.display, info.info.x11.wmwindow, windowedLeft, windowedTop);
        info.info.x11.unlock_func();
    }
    windowOpened = windowOpened || done;
    return done;
}

void SDL1_2Application::otherEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_VIDEORESIZE:
            // The window has its new size already; the video surface follows it here.
            if (fullScreen() || event.resize.w < 1 || event.resize.h < 1) break;
            if (switched && SDL_GetTicks() - switchedAt < switchSettleMilliseconds) {
                // Just back from full screen, a window manager still reports the size the
                // window had there: that is no size the player chose, and the window is
                // given its own size again.
                if (event.resize.w != windowedWidth || event.resize.h != windowedHeight)
                    setVideoMode(windowedWidth, windowedHeight, false);
                break;
            }
            windowedWidth = event.resize.w;
            windowedHeight = event.resize.h;
            setVideoMode(windowedWidth, windowedHeight, false);
            break;
        case SDL_ACTIVEEVENT:
            // Pointer focus (the mouse entering and leaving) is not looked at.
            if (event.active.state & SDL_APPINPUTFOCUS) keyboardFocusChanged(event.active.gain != 0);
            if (event.active.state & SDL_APPACTIVE) minimisedChanged(event.active.gain == 0);
            break;
        default:
            break;
    }
}

std::shared_ptr<AudioDevice> SDL1_2Application::createPlatformAudioDevice() {
    return std::make_shared<SDL1_2AudioDevice>();
}

void SDL1_2Application::mouseButtonPressed(const SDL_MouseButtonEvent& event) {
    if (event.button == wheelUpButton)
        inputDelivery().mouseWheel(0);
    else if (event.button == wheelDownButton)
        inputDelivery().mouseWheel(1);
    else
        inputDelivery().mousePressed(event.button, event.x, event.y);
}

void SDL1_2Application::swapBuffers() {
    SDL_GL_SwapBuffers();
}

int SDL1_2Application::displayRefreshRate() {
    // SDL 1.2 cannot tell; the usual desktop refresh is assumed.
    return 60;
}

bool SDL1_2Application::setSwapInterval(int interval) {
    // Swap control is fixed when the video mode is set: one refresh, requested by openWindow
    // when vertical sync is on. Whether the driver took it is its own report.
    int value = 0;
    return interval == 1 && SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &value) == 0 && value == 1;
}

void SDL1_2Application::warpMouse(float pixelX, float pixelY) {
    // Truncated toward zero into the 16-bit range SDL 1.2 takes.
    auto toCoordinate = [](float value) { return static_cast<Uint16>(std::clamp(value, 0.0f, 65535.0f)); };
    SDL_WarpMouse(toCoordinate(pixelX), toCoordinate(pixelY));
}
