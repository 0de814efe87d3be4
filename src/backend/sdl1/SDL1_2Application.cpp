// SDL1_2Application: the SDL 1.2 calls of start-up, the main loop and shutdown that SDL 2
// spells differently.
#include "backend/sdl1/SDL1_2Application.h"

#include <algorithm>
#include <cstdlib>

#include "backend/sdl1/SDL1_2AudioDevice.h"
#include "frame/AppTitle.h"
#include "frame/TextEncoding.h"

namespace {

// Mouse buttons 4 and 5 are the wheel turned up and down in SDL 1.2.
const int wheelUpButton = 4;
const int wheelDownButton = 5;

}  // namespace

SDL1_2Application::SDL1_2Application() : SDLApplication(std::make_unique<SDL1_2KeyManager>()) {}

SDL1_2Application::~SDL1_2Application() {
    teardown();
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
    withIconSurface([](SDL_Surface* icon) { SDL_WM_SetIcon(icon, nullptr); });
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    requestGLAttributes(!(info && info->vfmt && info->vfmt->BitsPerPixel == 16));
    if (vsync) SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    Uint32 flags = SDL_OPENGL;
    if (windowed)
        setenv("SDL_VIDEO_CENTERED", "1", 1);
    else
        flags |= SDL_FULLSCREEN;
    if (!SDL_SetVideoMode(width, height, 0, flags)) return sdlError("no OpenGL window could be opened");
    return {};
}

std::shared_ptr<AudioDevice> SDL1_2Application::createPlatformAudioDevice() {
    return std::make_shared<SDL1_2AudioDevice>();
}

void SDL1_2Application::mouseButtonPressed(const SDL_MouseButtonEvent& event) {
    if (event.button == wheelUpButton)
        deliverMouseWheel(0);
    else if (event.button == wheelDownButton)
        deliverMouseWheel(1);
    else
        deliverMousePressed(event.button, event.x, event.y);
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
