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
        case SDL_KEYUP: {
            const int keyCode = event.key.keysym.sym;
            const int modifierState = event.key.keysym.mod;
            if (event.type == SDL_KEYDOWN && !keysDown.insert(keyCode).second) break;  // a repeat
            if (event.type == SDL_KEYUP) keysDown.erase(keyCode);
            // The switch is the application's own; the state never sees the press.
            if (event.type == SDL_KEYDOWN && isFullScreenSwitch(keyCode, modifierState)) {
                toggleFullScreen();
                break;
            }
            sdlKeys->keyCodeActions(keyCode, modifierState, actionList());
            std::wstring name = sdlKeys->plainKeyName(keyCode);
            const Modifier modifier = sdlKeys->modifierCodeOf(modifierState);
            if (event.type == SDL_KEYDOWN)
                deliverKeyPressed(name, modifier);
            else
                deliverKeyReleased(name, modifier);
            break;
        }
        case SDL_MOUSEMOTION:
            deliverMouseMoved(event.motion.x * pointerScale(), event.motion.y * pointerScale());
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseButtonPressed(event.button);
            break;
        case SDL_MOUSEBUTTONUP:
            deliverMouseReleased(event.button.button, event.button.x * pointerScale(),
                                 event.button.y * pointerScale());
            break;
        case SDL_JOYAXISMOTION: {
            const int index = joystickIndex(event.jaxis.which);
            if (index < 0) break;
            sdlKeys->axisActions(byIndex(event.jaxis, index), actionList());
            deliverJoystickAxis(event.jaxis.value * axisScale, index, event.jaxis.axis);
            // Axes 0 and 1 are a pad's left stick.
            if (joysticksArePads()) deliverPadAxis(index, event.jaxis.axis, event.jaxis.value * axisScale);
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            const int index = joystickIndex(event.jbutton.which);
            if (index < 0) break;
            const bool down = event.type == SDL_JOYBUTTONDOWN;
            if (joysticksArePads()) {
                deliverPadButton(index, event.jbutton.button, down);
                break;
            }
            const SDL_JoyButtonEvent button = byIndex(event.jbutton, index);
            sdlKeys->buttonActions(button, actionList());
            if (down)
                deliverKeyPressed(SDLKeyManager::buttonName(button), Modifier::none);
            else
                deliverKeyReleased(SDLKeyManager::buttonName(button), Modifier::none);
            break;
        }
        case SDL_JOYHATMOTION: {
            const int index = joystickIndex(event.jhat.which);
            if (index < 0) break;
            // A hat position arrives as a release of its named input.
            const SDL_JoyHatEvent hat = byIndex(event.jhat, index);
            sdlKeys->hatActions(hat, actionList());
            deliverKeyReleased(SDLKeyManager::hatName(hat), Modifier::none);
            // Hat 0 is a pad's direction pad.
            if (joysticksArePads() && event.jhat.hat == 0) {
                const int value = event.jhat.value;
                deliverPadDirections(index, value & SDL_HAT_UP, value & SDL_HAT_DOWN, value & SDL_HAT_LEFT,
                                     value & SDL_HAT_RIGHT);
            }
            break;
        }
        default:
            otherEvent(event);
            break;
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
