// SDL2_0Application: the application on SDL 2 (the program tundrelix-sdl2).
//
// What both backends share lives in ApplicationFrame and SDLApplication; this class holds
// only what SDL 2 does its own way: the display's size from the desktop mode, the centred
// window with its icon and OpenGL context, every mouse button as a button, the wheel event,
// the buffer swap on the window, the display's refresh rate and the swap interval, the pointer warp inside
// it, closing the context and the window, and the SDL audio device.
#pragma once

#include <SDL.h>

#include "backend/common/SDLApplication.h"
#include "backend/sdl2/SDL2_0KeyManager.h"

class SDL2_0Application : public SDLApplication {
public:
    // Loads keyconfig.txt from the save folder.
    SDL2_0Application();
    // Closes audio, the context, the window and SDL, then releases everything (writing
    // keyconfig.txt on a first run and highScores.txt).
    ~SDL2_0Application() override;

    SDL_Window* sdlWindow() const { return window; }

protected:
    void displaySize(int& width, int& height) override;
    std::string openWindow(int width, int height, bool windowed, bool vsync) override;
    std::shared_ptr<AudioDevice> createPlatformAudioDevice() override;
    void mouseButtonPressed(const SDL_MouseButtonEvent& event) override;
    // The wheel event: up (a positive vertical amount) gives direction 0, anything else 1.
    void otherEvent(const SDL_Event& event) override;
    void swapBuffers() override;
    // The refresh rate of the current mode of the window's display (0 when SDL does not know).
    int displayRefreshRate() override;
    bool setSwapInterval(int interval) override;
    void warpMouse(float pixelX, float pixelY) override;
    void closeWindow() override;

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
