// SDL2_0Application: the SDL 2 calls of start-up, the main loop and shutdown that SDL 1.2
// spells differently.
#include "backend/sdl2/SDL2_0Application.h"

#include <algorithm>

#include "backend/sdl2/SDL2_0AudioDevice.h"
#include "frame/AppTitle.h"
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

std::string SDL2_0Application::openWindow(int width, int height, bool windowed, bool) {
    SDL_DisplayMode mode;
    requestGLAttributes(SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.format >= SDL_PIXELFORMAT_RGB24);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!windowed) flags |= SDL_WINDOW_FULLSCREEN;
    window = SDL_CreateWindow(toUtf8(appTitle).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                              height, flags);
    if (!window) return sdlError("no window could be opened");
    withIconSurface([this](SDL_Surface* icon) { SDL_SetWindowIcon(window, icon); });
    context = SDL_GL_CreateContext(window);
    if (!context) return sdlError("no OpenGL context could be made");
    // The swap interval is chosen by the frame from the display's refresh rate.
    return {};
}

std::shared_ptr<AudioDevice> SDL2_0Application::createPlatformAudioDevice() {
    return std::make_shared<SDL2_0AudioDevice>();
}

void SDL2_0Application::mouseButtonPressed(const SDL_MouseButtonEvent& event) {
    deliverMousePressed(event.button, event.x, event.y);
}

void SDL2_0Application::otherEvent(const SDL_Event& event) {
    if (event.type == SDL_MOUSEWHEEL) deliverMouseWheel(event.wheel.y > 0 ? 0 : 1);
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
    auto toCoordinate = [](float value) { return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f)); };
    SDL_WarpMouseInWindow(window, toCoordinate(pixelX), toCoordinate(pixelY));
}

void SDL2_0Application::closeWindow() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}
