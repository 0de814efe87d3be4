// SDL2_0Application: the SDL 2 calls of start-up, the main loop and shutdown that SDL 1.2
// spells differently.
#include "backend/sdl2/SDL2_0Application.h"

#include <algorithm>

#include <SDL_syswm.h>

#include "backend/common/X11WindowManager.h"
#include "backend/sdl2/SDL2_0AudioDevice.h"
#include "frame/AppTitle.h"
#include "frame/PadButton.h"
#include "frame/TextEncoding.h"

SDL2_0Application::SDL2_0Application() : SDLApplication(std::make_unique<SDL2_0KeyManager>()) {}

SDL2_0Application::~SDL2_0Application() {
    teardown();
}

void SDL2_0Application::displaySize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    width = mode.w;
    height = mode.h;
}

std::vector<const char*> SDL2_0Application::screenDrivers() const {
    // SDL 2's own order without the ones that draw into memory only (offscreen, dummy,
    // evdev), which it would fall back to.
    return {"x11", "wayland", "directfb", "KMSDRM", "RPI"};
}

std::string SDL2_0Application::openWindow(int width, int height, bool windowed, bool) {
    SDL_DisplayMode mode;
    const bool desktopKnown = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    requestGLAttributes(desktopKnown && mode.format >= SDL_PIXELFORMAT_RGB24);
    // Drawn at the display's full resolution where it has more pixels than points.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (windowed)
        flags |= SDL_WINDOW_RESIZABLE;
    else if (desktopKnown && width == mode.w && height == mode.h)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;  // covers the desktop at its own resolution
    else
        flags |= SDL_WINDOW_FULLSCREEN;  // a size of its own: the display switches to it
    window = SDL_CreateWindow(toUtf8(appTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
    // Started full screen, the window SDL would return to covers the screen: the first
    // switch to a window gives it a size of its own.
    windowedSizePending = !windowed;
    if (!windowed && desktopKnown) windowedSizeForDisplay(mode.w, mode.h, windowedWidth, windowedHeight);
    if (!window) return sdlError("no window could be opened");
    withIconSurface([this](SDL_Surface* icon) { SDL_SetWindowIcon(window, icon); });
    context = SDL_GL_CreateContext(window);
    if (!context) return sdlError("no OpenGL context could be made");
    // The swap interval is chosen by the frame from the display's refresh rate.
    updatePointerScale();
    return {};
}

void SDL2_0Application::drawableSize(int& width, int& height) {
    if (window) SDL_GL_GetDrawableSize(window, &width, &height);
}

void SDL2_0Application::updatePointerScale() {
    int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
    pixelsPerPoint = pointsWide > 0 && pixelsWide > 0 ? static_cast<float>(pixelsWide) / pointsWide : 1.0f;
}

bool SDL2_0Application::switchFullScreen(bool toFullScreen) {
    if (!window) return false;
    if (!windowManagerRunning()) return placeWithoutWindowManager(toFullScreen);
    // Desktop full screen: no mode switch, so the GL context and its textures stay.
    if (SDL_SetWindowFullscreen(window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!toFullScreen && windowedSizePending && windowedWidth > 0 && windowedHeight > 0) {
        windowedSizePending = false;
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

bool SDL2_0Application::windowManagerRunning() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    return X11WindowManager::running(info.info.x11.display);
}

bool SDL2_0Application::placeWithoutWindowManager(bool toFullScreen) {
    // Nobody carries out a full-screen request: the window itself is moved over the whole
    // display (no window manager gives it a frame) and back to where it was.
    if (toFullScreen) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) != 0) return false;
        if (!windowedSizePending) {
            SDL_GetWindowPosition(window, &windowedX, &windowedY);
            SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        }
        SDL_SetWindowPosition(window, 0, 0);
        SDL_SetWindowSize(window, mode.w, mode.h);
        return true;
    }
    if (windowedWidth < 1 || windowedHeight < 1) return false;
    // A window opened full screen carries SDL's flag, under which SDL keeps its size.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    if (windowedSizePending)
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    else
        SDL_SetWindowPosition(window, windowedX, windowedY);
    windowedSizePending = false;
    return true;
}

std::shared_ptr<AudioDevice> SDL2_0Application::createPlatformAudioDevice() {
    return std::make_shared<SDL2_0AudioDevice>();
}

namespace {

// The game's number (frame/PadButton.h) of each game-controller button that reaches the
// state as a button; the direction pad steers instead, and the rest are not used.
struct ControllerButtonRow {
    SDL_GameControllerButton button;
    PadButton padButton;
};
// clang-format off
constexpr ControllerButtonRow controllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A,             PadButton::south},
    {SDL_CONTROLLER_BUTTON_B,             PadButton::east},
    {SDL_CONTROLLER_BUTTON_X,             PadButton::west},
    {SDL_CONTROLLER_BUTTON_Y,             PadButton::north},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  PadButton::leftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::rightShoulder},
    {SDL_CONTROLLER_BUTTON_BACK,          PadButton::back},
    {SDL_CONTROLLER_BUTTON_START,         PadButton::start},
    {SDL_CONTROLLER_BUTTON_GUIDE,         PadButton::guide},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK,     PadButton::leftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK,    PadButton::rightStick},
};
// clang-format on

// The direction pad's buttons as hat bits.
int directionBit(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return SDL_HAT_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return SDL_HAT_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return SDL_HAT_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return SDL_HAT_RIGHT;
        default:
            return 0;
    }
}

// An axis position is a signed 16-bit value; this scales it to [-1, 1).
constexpr float axisScale = 1.0f / 32768.0f;

}  // namespace

void SDL2_0Application::openJoysticks() {
    SDL_JoystickEventState(SDL_ENABLE);
    // The controller subsystem reads SDL_GAMECONTROLLERCONFIG as it starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) SDL_GameControllerEventState(SDL_ENABLE);
    for (int device = 0; device < SDL_NumJoysticks(); ++device) addJoystick(device);
}

void SDL2_0Application::addJoystick(int device) {
    // SDL announces a pad twice (as a joystick and as a controller), and also announces the
    // joysticks present at start; each is opened once.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
    if (instance < 0 || slotOf(instance) >= 0) return;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(device)) {
        controller = SDL_GameControllerOpen(device);
        joystick = controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
    }
    // A pad whose controller will not open is still a joystick.
    if (!joystick) joystick = SDL_JoystickOpen(device);
    if (!joystick) return;
    // The lowest free index, so a joystick plugged in again gets back its old names.
    auto freeSlot = std::find(joysticks.begin(), joysticks.end(), nullptr);
    const std::size_t index = static_cast<std::size_t>(freeSlot - joysticks.begin());
    if (freeSlot != joysticks.end())
        *freeSlot = joystick;
    else
        joysticks.push_back(joystick);
    controllers.resize(joysticks.size(), nullptr);
    heldDirections.resize(joysticks.size(), 0);
    controllers[index] = controller;
    heldDirections[index] = 0;
}

void SDL2_0Application::removeJoystick(int instance) {
    const int index = slotOf(instance);
    if (index < 0) return;
    const auto slot = static_cast<std::size_t>(index);
    if (controllers[slot]) {
        SDL_GameControllerClose(controllers[slot]);
        inputDelivery().padRemoved(index);
    } else {
        SDL_JoystickClose(joysticks[slot]);
    }
    joysticks[slot] = nullptr;
    controllers[slot] = nullptr;
    heldDirections[slot] = 0;
}

int SDL2_0Application::slotOf(int instance) const {
    // SDL 2 events name a joystick by its instance id, which grows with every plug-in.
    for (std::size_t i = 0; i < joysticks.size(); ++i)
        if (joysticks[i] && SDL_JoystickInstanceID(joysticks[i]) == instance) return static_cast<int>(i);
    return -1;
}

int SDL2_0Application::joystickIndex(int which) {
    const int index = slotOf(which);
    if (index < 0 || controllers[static_cast<std::size_t>(index)]) return -1;
    return index;
}

void SDL2_0Application::controllerButton(const SDL_ControllerButtonEvent& event) {
    const int index = slotOf(event.which);
    if (index < 0 || !controllers[static_cast<std::size_t>(index)]) return;
    const bool down = event.state == SDL_PRESSED;
    if (const int bit = directionBit(event.button)) {
        int& held = heldDirections[static_cast<std::size_t>(index)];
        held = down ? held | bit : held & ~bit;
        inputDelivery().padDirections(index, held & SDL_HAT_UP, held & SDL_HAT_DOWN, held & SDL_HAT_LEFT,
                                      held & SDL_HAT_RIGHT);
        return;
    }
    for (const ControllerButtonRow& row : controllerButtons)
        if (row.button == event.button)
            inputDelivery().padButton(index, static_cast<int>(row.padButton), down);
}

void SDL2_0Application::controllerAxis(const SDL_ControllerAxisEvent& event) {
    const int index = slotOf(event.which);
    if (index < 0 || !controllers[static_cast<std::size_t>(index)]) return;
    // The left stick steers; the right stick and the triggers are not used.
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX) inputDelivery().padAxis(index, 0, event.value * axisScale);
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTY) inputDelivery().padAxis(index, 1, event.value * axisScale);
}

void SDL2_0Application::shutdownPlatform() {
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        if (!controllers[i]) continue;
        SDL_GameControllerClose(controllers[i]);  // closes its joystick too
        controllers[i] = nullptr;
        joysticks[i] = nullptr;
    }
    controllers.clear();
    SDLApplication::shutdownPlatform();
}

void SDL2_0Application::mouseButtonPressed(const SDL_MouseButtonEvent& event) {
    inputDelivery().mousePressed(event.button, event.x * pixelsPerPoint, event.y * pixelsPerPoint);
}

void SDL2_0Application::otherEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEWHEEL:
            inputDelivery().mouseWheel(event.wheel.y > 0 ? 0 : 1);
            break;
        case SDL_JOYDEVICEADDED:
            addJoystick(event.jdevice.which);  // a device index
            break;
        case SDL_CONTROLLERDEVICEADDED:
            addJoystick(event.cdevice.which);  // a device index
            break;
        case SDL_JOYDEVICEREMOVED:
            removeJoystick(event.jdevice.which);  // an instance id
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            removeJoystick(event.cdevice.which);  // an instance id
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            controllerButton(event.cbutton);
            break;
        case SDL_CONTROLLERAXISMOTION:
            controllerAxis(event.caxis);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(event.window);
            break;
        default:
            break;
    }
}

void SDL2_0Application::windowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The event gives points; GL draws into the drawable's pixels.
            int width = 0, height = 0;
            drawableSize(width, height);
            updatePointerScale();
            windowResized(width, height);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            keyboardFocusChanged(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            keyboardFocusChanged(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimisedChanged(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            minimisedChanged(false);
            break;
        default:
            break;
    }
}

void SDL2_0Application::swapBuffers() {
    SDL_GL_SwapWindow(window);
}

int SDL2_0Application::displayRefreshRate() {
    SDL_DisplayMode mode;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool SDL2_0Application::setSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void SDL2_0Application::warpMouse(float pixelX, float pixelY) {
    // Truncated toward zero; kept inside the int range.
    auto toCoordinate = [this](float value) {
        return static_cast<int>(std::clamp(value / pixelsPerPoint, -1.0e9f, 1.0e9f));
    };
    SDL_WarpMouseInWindow(window, toCoordinate(pixelX), toCoordinate(pixelY));
}

void SDL2_0Application::closeWindow() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}
