// SDL1_2Application: the SDL 1.2 calls of start-up, the main loop and shutdown.
#include "backend/sdl1/SDL1_2Application.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "backend/sdl1/SDL1_2AudioDevice.h"
#include "frame/AppTitle.h"
#include "frame/ImageData.h"
#include "frame/TextEncoding.h"

// The window icon: Icon32.png, compiled into the render library by its image-embedding step.
extern const unsigned char icon32Png[];
extern const std::size_t icon32PngSize;

namespace {

// Mouse buttons 4 and 5 are the wheel turned up and down in SDL 1.2.
const int wheelUpButton = 4;
const int wheelDownButton = 5;
// An axis position is a signed 16-bit value; this scales it to [-1, 1).
const float axisScale = 1.0f / 32768.0f;

std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// The built-in icon as a surface over `image`'s RGBA bytes (which must outlive it); null
// when it cannot be decoded.
SDL_Surface* iconSurface(const ImageData& image) {
    if (image.empty()) return nullptr;
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    const Uint32 red = 0xFF000000, green = 0x00FF0000, blue = 0x0000FF00, alpha = 0x000000FF;
#else
    const Uint32 red = 0x000000FF, green = 0x0000FF00, blue = 0x00FF0000, alpha = 0xFF000000;
#endif
    return SDL_CreateRGBSurfaceFrom(image.pixels, image.width, image.height, 32, image.width * 4, red, green,
                                    blue, alpha);
}

}  // namespace

SDL1_2Application::SDL1_2Application() {
    auto keys = std::make_unique<SDL1_2KeyManager>();
    sdlKeys = keys.get();
    setKeyManager(std::move(keys));
}

SDL1_2Application::~SDL1_2Application() {
    teardown();
}

std::uint32_t SDL1_2Application::ticks() {
    return SDL_GetTicks();
}

std::string SDL1_2Application::startPlatform(bool withAudio) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return sdlError("SDL could not start");
    // Audio on its own: on a machine where no audio driver works the game runs silent (the
    // SDL audio device then fails to open) instead of not starting at all.
    if (withAudio) SDL_InitSubSystem(SDL_INIT_AUDIO);
    return {};
}

void SDL1_2Application::displaySize(int& width, int& height) {
    // Before a video mode is set, the video info reports the desktop's mode.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    width = info ? info->current_w : 0;
    height = info ? info->current_h : 0;
}

std::string SDL1_2Application::openWindow(int width, int height, bool windowed, bool vsync) {
    SDL_WM_SetCaption(toUtf8(appTitle).c_str(), nullptr);
    // SDL 1.2 takes the icon only before the video mode is set.
    ImageData icon = decodeImage(icon32Png, icon32PngSize);
    if (SDL_Surface* surface = iconSurface(icon)) {
        SDL_WM_SetIcon(surface, nullptr);
        SDL_FreeSurface(surface);
    }
    delete[] icon.pixels;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && info->vfmt && info->vfmt->BitsPerPixel == 16) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (vsync) SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    Uint32 flags = SDL_OPENGL;
    if (windowed)
        setenv("SDL_VIDEO_CENTERED", "1", 1);
    else
        flags |= SDL_FULLSCREEN;
    if (!SDL_SetVideoMode(width, height, 0, flags)) return sdlError("no OpenGL window could be opened");
    return {};
}

void SDL1_2Application::openJoysticks() {
    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) joysticks.push_back(joystick);
}

std::shared_ptr<AudioDevice> SDL1_2Application::createPlatformAudioDevice() {
    return std::make_shared<SDL1_2AudioDevice>();
}

void SDL1_2Application::prepareInputAndImages() {
    SDL_ShowCursor(SDL_DISABLE);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void SDL1_2Application::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void SDL1_2Application::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            sdlKeys->keyActions(event.key.keysym, actionList());
            std::wstring name = SDL1_2KeyManager::keyName(event.key.keysym.sym);
            int modifier = SDL1_2KeyManager::modifierCode(event.key.keysym.mod);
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
            if (event.button.button == wheelUpButton)
                deliverMouseWheel(0);
            else if (event.button.button == wheelDownButton)
                deliverMouseWheel(1);
            else
                deliverMousePressed(event.button.button, event.button.x, event.button.y);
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
            deliverKeyPressed(SDL1_2KeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYBUTTONUP:
            sdlKeys->buttonActions(event.jbutton, actionList());
            deliverKeyReleased(SDL1_2KeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYHATMOTION:
            // A hat position arrives as a release of its named input.
            sdlKeys->hatActions(event.jhat, actionList());
            deliverKeyReleased(SDL1_2KeyManager::hatName(event.jhat), 0);
            break;
        case SDL_QUIT:
            quit();
            break;
        default:
            break;
    }
}

void SDL1_2Application::swapBuffers() {
    SDL_GL_SwapBuffers();
}

void SDL1_2Application::warpMouse(float pixelX, float pixelY) {
    // Truncated toward zero into the 16-bit range SDL 1.2 takes.
    auto toCoordinate = [](float value) { return static_cast<Uint16>(std::clamp(value, 0.0f, 65535.0f)); };
    SDL_WarpMouse(toCoordinate(pixelX), toCoordinate(pixelY));
}

void SDL1_2Application::shutdownPlatform() {
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    joysticks.clear();
    IMG_Quit();
    SDL_Quit();
}
