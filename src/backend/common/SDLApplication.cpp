// SDLApplication: the SDL calls of start-up, the event table and shutdown that both SDL
// versions spell alike.
#include "backend/common/SDLApplication.h"

#include <SDL_image.h>

#include "backend/common/SDLAudioDevice.h"

#include "frame/ImageData.h"

namespace {

// An axis position is a signed 16-bit value; this scales it to [-1, 1).
const float axisScale = 1.0f / 32768.0f;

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

std::string SDLApplication::startPlatform(bool withAudio) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return sdlError("SDL could not start");
    // Audio on its own: on a machine where no audio driver works the game runs silent (the
    // SDL audio device then fails to open) instead of not starting at all.
    if (withAudio) SDL_InitSubSystem(SDL_INIT_AUDIO);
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
            sdlKeys->keyCodeActions(keyCode, modifierState, actionList());
            std::wstring name = sdlKeys->plainKeyName(keyCode);
            int modifier = sdlKeys->modifierCodeOf(modifierState);
            if (event.type == SDL_KEYDOWN)
                deliverKeyPressed(name, modifier);
            else
                deliverKeyReleased(name, modifier);
            break;
        }
        case SDL_MOUSEMOTION:
            deliverMouseMoved(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseButtonPressed(event.button);
            break;
        case SDL_MOUSEBUTTONUP:
            deliverMouseReleased(event.button.button, event.button.x, event.button.y);
            break;
        case SDL_JOYAXISMOTION:
            sdlKeys->axisActions(event.jaxis, actionList());
            deliverJoystickAxis(event.jaxis.value * axisScale, event.jaxis.which, event.jaxis.axis);
            break;
        case SDL_JOYBUTTONDOWN:
            sdlKeys->buttonActions(event.jbutton, actionList());
            deliverKeyPressed(SDLKeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYBUTTONUP:
            sdlKeys->buttonActions(event.jbutton, actionList());
            deliverKeyReleased(SDLKeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYHATMOTION:
            // A hat position arrives as a release of its named input.
            sdlKeys->hatActions(event.jhat, actionList());
            deliverKeyReleased(SDLKeyManager::hatName(event.jhat), 0);
            break;
        default:
            otherEvent(event);
            break;
    }
}

void SDLApplication::otherEvent(const SDL_Event&) {}

void SDLApplication::shutdownPlatform() {
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    joysticks.clear();
    closeWindow();
    IMG_Quit();
    SDL_Quit();
}
