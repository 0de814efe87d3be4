// SDLApplication: the SDL calls of start-up, the event table and shutdown that both SDL
// versions spell alike.
#include "backend/common/SDLApplication.h"

#include <SDL_image.h>

#include <cstdlib>

#include "backend/common/SDLAudioDevice.h"
#include "backend/common/XDisplayWatch.h"

#include "frame/ImageData.h"
#include "frame/StandardErrorSilencer.h"

namespace {

// An axis position is a signed 16-bit value; this scales it to [-1, 1).
const float axisScale = 1.0f / 32768.0f;

// Alt+Enter and F11 switch between a window and full screen; the keys spell alike on both
// SDL versions.
bool isFullScreenSwitch(int keyCode, int modifierState) {
    return keyCode == SDLK_F11 || (keyCode == SDLK_RETURN && (modifierState & KMOD_ALT) != 0);
}

// A copy of a joystick event record that names the joystick by its index.
template <class JoystickEvent>
JoystickEvent byIndex(const JoystickEvent& event, int index) {
    JoystickEvent copy = event;
    copy.which = static_cast<decltype(copy.which)>(index);
    return copy;
}

}  // namespace

SDLApplication::SDLApplication(std::unique_ptr<SDLKeyManager> keyManager) : sdlKeys(keyManager.get()) {
    setKeyManager(std::move(keyManager));
}

std::uint32_t SDLApplication::ticks() {
    return SDL_GetTicks();
}

std::string SDLApplication::sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

std::string SDLApplication::noDisplayMessage() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display to open the window on (DISPLAY is not set)";
    return std::string("no display to open the window on (the display \"") + display +
           "\" cannot be reached)";
}

bool SDLApplication::startVideoOnAScreen() {
    // Without a runtime folder no Wayland compositor can be found, and its library says so
    // on standard error.
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    const bool waylandPossible = runtimeFolder && *runtimeFolder;
    for (const char* driver : screenDrivers()) {
        if (std::string(driver) == "wayland" && !waylandPossible) continue;
        // SDL takes the driver from the variable; it is set only for this one start.
        setenv("SDL_VIDEODRIVER", driver, 1);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        unsetenv("SDL_VIDEODRIVER");
        if (started) return true;
    }
    return false;
}

std::string SDLApplication::startPlatform(bool withAudio) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_JOYSTICK) < 0) return sdlError("SDL could not start");
    // A video driver the user names is used as it is, whatever it shows.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return sdlError("SDL could not start");
    } else if (!startVideoOnAScreen()) {
        return noDisplayMessage();
    }
    // Audio on its own: on a machine where no audio driver works the game runs silent (the
    // SDL audio device then fails to open) instead of not starting at all.
    if (withAudio) {
        // The drivers SDL probes print their own diagnostics; the device says in one line
        // what failed when it cannot open.
        StandardErrorSilencer quiet;
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    return {};
}

void SDLApplication::requestGLAttributes(bool trueColour) {
    if (trueColour) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void SDLApplication::withIconSurface(const std::function<void(SDL_Surface*)>& setIcon) {
    ImageData icon = windowIcon();
    if (!icon.empty()) {
        // A surface over the icon's RGBA bytes, which outlive it.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
        const Uint32 red = 0xFF000000, green = 0x00FF0000, blue = 0x0000FF00, alpha = 0x000000FF;
#else
        const Uint32 red = 0x000000FF, green = 0x0000FF00, blue = 0x00FF0000, alpha = 0xFF000000;
#endif
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(icon.pixels, icon.width, icon.height, 32,
                                                            icon.width * 4, red, green, blue, alpha)) {
            setIcon(surface);
            SDL_FreeSurface(surface);
        }
    }
    delete[] icon.pixels;
}

void SDLApplication::openJoysticks() {
    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) joysticks.push_back(joystick);
}

void SDLApplication::prepareInputAndImages() {
    // The window is open, with SDL's handler for a lost X connection in place: ours goes in
    // front of it, and saves what needs no display before the end.
    XDisplayWatch::start([this] { saveFilesNow(); });
    SDL_ShowCursor(SDL_DISABLE);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void SDLApplication::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // Once a frame, on this thread: an SDL audio callback that keeps falling behind gets
    // longer blocks.
    if (auto* sdlAudio = dynamic_cast<SDLAudioDevice*>(audioDevice().get())) sdlAudio->keepUp();
}

void SDLApplication::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keyEvent(event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            inputDelivery().mouseMoved(event.motion.x * pointerScale(), event.motion.y * pointerScale());
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseButtonPressed(event.button);
            break;
        case SDL_MOUSEBUTTONUP:
            inputDelivery().mouseReleased(event.button.button, event.button.x * pointerScale(),
                                          event.button.y * pointerScale());
            break;
        case SDL_JOYAXISMOTION:
            joystickAxisMoved(event.jaxis);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            joystickButton(event.jbutton, event.type == SDL_JOYBUTTONDOWN);
            break;
        case SDL_JOYHATMOTION:
            joystickHatMoved(event.jhat);
            break;
        default:
            otherEvent(event);
            break;
    }
}

void SDLApplication::keyEvent(const SDL_KeyboardEvent& key, bool down) {
    const int keyCode = key.keysym.sym;
    const int modifierState = key.keysym.mod;
    if (down && !keysDown.insert(keyCode).second) return;  // a repeat
    if (!down) keysDown.erase(keyCode);
    // The switch is the application's own; the state never sees the press.
    if (down && isFullScreenSwitch(keyCode, modifierState)) {
        toggleFullScreen();
        return;
    }
    sdlKeys->keyCodeActions(keyCode, modifierState, inputDelivery().actionList());
    std::wstring name = sdlKeys->plainKeyName(keyCode);
    const Modifier modifier = sdlKeys->modifierCodeOf(modifierState);
    if (down)
        inputDelivery().keyPressed(name, modifier);
    else
        inputDelivery().keyReleased(name, modifier);
}

void SDLApplication::joystickAxisMoved(const SDL_JoyAxisEvent& axis) {
    const int index = joystickIndex(axis.which);
    if (index < 0) return;
    sdlKeys->axisActions(byIndex(axis, index), inputDelivery().actionList());
    inputDelivery().joystickAxis(axis.value * axisScale, index, axis.axis);
    // Axes 0 and 1 are a pad's left stick.
    if (joysticksArePads()) inputDelivery().padAxis(index, axis.axis, axis.value * axisScale);
}

void SDLApplication::joystickButton(const SDL_JoyButtonEvent& event, bool down) {
    const int index = joystickIndex(event.which);
    if (index < 0) return;
    if (joysticksArePads()) {
        inputDelivery().padButton(index, event.button, down);
        return;
    }
    const SDL_JoyButtonEvent button = byIndex(event, index);
    sdlKeys->buttonActions(button, inputDelivery().actionList());
    if (down)
        inputDelivery().keyPressed(SDLKeyManager::buttonName(button), Modifier::none);
    else
        inputDelivery().keyReleased(SDLKeyManager::buttonName(button), Modifier::none);
}

void SDLApplication::joystickHatMoved(const SDL_JoyHatEvent& event) {
    const int index = joystickIndex(event.which);
    if (index < 0) return;
    // A hat position arrives as a release of its named input.
    const SDL_JoyHatEvent hat = byIndex(event, index);
    sdlKeys->hatActions(hat, inputDelivery().actionList());
    inputDelivery().keyReleased(SDLKeyManager::hatName(hat), Modifier::none);
    // Hat 0 is a pad's direction pad.
    if (joysticksArePads() && event.hat == 0) {
        const int value = event.value;
        inputDelivery().padDirections(index, value & SDL_HAT_UP, value & SDL_HAT_DOWN, value & SDL_HAT_LEFT,
                                      value & SDL_HAT_RIGHT);
    }
}

void SDLApplication::otherEvent(const SDL_Event&) {}

void SDLApplication::keyboardFocusChanged(bool focused) {
    if (!focused) keysDown.clear();
    focusChanged(focused);
}

void SDLApplication::shutdownPlatform() {
    for (SDL_Joystick* joystick : joysticks)
        if (joystick) SDL_JoystickClose(joystick);
    joysticks.clear();
    closeWindow();
    IMG_Quit();
    SDL_Quit();
}
