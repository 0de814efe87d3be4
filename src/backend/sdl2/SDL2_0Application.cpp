// SDL2_0Application: the SDL 2 calls of start-up, the main loop and shutdown.
#include "backend/sdl2/SDL2_0Application.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "backend/sdl2/SDL2_0AudioDevice.h"
#include "frame/AppTitle.h"
#include "frame/ImageData.h"
#include "frame/TextEncoding.h"

// The window icon: Icon32.png, compiled into the render library by its image-embedding step.
extern const unsigned char icon32Png[];
extern const std::size_t icon32PngSize;

namespace {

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

SDL2_0Application::SDL2_0Application() {
    auto keys = std::make_unique<SDL2_0KeyManager>();
    sdlKeys = keys.get();
    setKeyManager(std::move(keys));
}

SDL2_0Application::~SDL2_0Application() {
    teardown();
}

std::uint32_t SDL2_0Application::ticks() {
    return SDL_GetTicks();
}

std::string SDL2_0Application::startPlatform(bool withAudio) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return sdlError("SDL could not start");
    // Audio on its own: on a machine where no audio driver works the game runs silent (the
    // SDL audio device then fails to open) instead of not starting at all.
    if (withAudio) SDL_InitSubSystem(SDL_INIT_AUDIO);
    return {};
}

void SDL2_0Application::displaySize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    width = mode.w;
    height = mode.h;
}

std::string SDL2_0Application::openWindow(int width, int height, bool windowed, bool vsync) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.format >= SDL_PIXELFORMAT_RGB24) {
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
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!windowed) flags |= SDL_WINDOW_FULLSCREEN;
    window = SDL_CreateWindow(toUtf8(appTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
    if (!window) return sdlError("no window could be opened");
    ImageData icon = decodeImage(icon32Png, icon32PngSize);
    if (SDL_Surface* surface = iconSurface(icon)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    delete[] icon.pixels;
    context = SDL_GL_CreateContext(window);
    if (!context) return sdlError("no OpenGL context could be made");
    if (vsync) SDL_GL_SetSwapInterval(1);
    return {};
}

void SDL2_0Application::openJoysticks() {
    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) joysticks.push_back(joystick);
}

std::shared_ptr<AudioDevice> SDL2_0Application::createPlatformAudioDevice() {
    return std::make_shared<SDL2_0AudioDevice>();
}

void SDL2_0Application::prepareInputAndImages() {
    SDL_ShowCursor(SDL_DISABLE);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void SDL2_0Application::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void SDL2_0Application::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            sdlKeys->keyActions(event.key.keysym, actionList());
            std::wstring name = SDL2_0KeyManager::keyName(event.key.keysym.sym);
            int modifier = SDL2_0KeyManager::modifierCode(event.key.keysym.mod);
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
            deliverMousePressed(event.button.button, event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            deliverMouseReleased(event.button.button, event.button.x, event.button.y);
            break;
        case SDL_MOUSEWHEEL:
            deliverMouseWheel(event.wheel.y > 0 ? 0 : 1);
            break;
        case SDL_JOYAXISMOTION:
            sdlKeys->axisActions(event.jaxis, actionList());
            deliverJoystickAxis(event.jaxis.value * axisScale, event.jaxis.which, event.jaxis.axis);
            break;
        case SDL_JOYBUTTONDOWN:
            sdlKeys->buttonActions(event.jbutton, actionList());
            deliverKeyPressed(SDL2_0KeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYBUTTONUP:
            sdlKeys->buttonActions(event.jbutton, actionList());
            deliverKeyReleased(SDL2_0KeyManager::buttonName(event.jbutton), 0);
            break;
        case SDL_JOYHATMOTION:
            // A hat position arrives as a release of its named input.
            sdlKeys->hatActions(event.jhat, actionList());
            deliverKeyReleased(SDL2_0KeyManager::hatName(event.jhat), 0);
            break;
        default:
            break;
    }
}

void SDL2_0Application::swapBuffers() {
    SDL_GL_SwapWindow(window);
}

void SDL2_0Application::warpMouse(float pixelX, float pixelY) {
    // Truncated toward zero; kept inside the int range.
    auto toCoordinate = [](float value) { return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f)); };
    SDL_WarpMouseInWindow(window, toCoordinate(pixelX), toCoordinate(pixelY));
}

void SDL2_0Application::shutdownPlatform() {
    for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
    joysticks.clear();
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    IMG_Quit();
    SDL_Quit();
}
