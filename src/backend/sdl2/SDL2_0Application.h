// SDL2_0Application: the application on SDL 2 (the program tundrelix-sdl2).
//
// Everything both backends share lives in ApplicationFrame; this class holds only the SDL 2
// calls: SDL_Init, the centred window and its OpenGL context, joysticks, the SDL audio
// device, the event table (the wheel has an event of its own), the buffer swap, the pointer
// warp and the shutdown.
#pragma once

#include <SDL.h>

#include <vector>

#include "backend/sdl2/SDL2_0KeyManager.h"
#include "frame/ApplicationFrame.h"

class SDL2_0Application : public ApplicationFrame {
public:
    // Loads keyconfig.txt from the save folder.
    SDL2_0Application();
    // Closes audio, the context, the window and SDL, then releases everything (writing
    // keyconfig.txt on a first run and highScores.txt).
    ~SDL2_0Application() override;

    std::uint32_t ticks() override;

    // Translates one SDL event into calls on the current state (public for tests).
    void handleEvent(const SDL_Event& event);

    SDL_Window* sdlWindow() const { return window; }

protected:
    std::string startPlatform(bool withAudio) override;
    void displaySize(int& width, int& height) override;
    std::string openWindow(int width, int height, bool windowed, bool vsync) override;
    void openJoysticks() override;
    std::shared_ptr<AudioDevice> createPlatformAudioDevice() override;
    void prepareInputAndImages() override;
    void pollEvents() override;
    void swapBuffers() override;
    void warpMouse(float pixelX, float pixelY) override;
    void shutdownPlatform() override;

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL2_0KeyManager* sdlKeys = nullptr;  // owned by the frame
    std::vector<SDL_Joystick*> joysticks;
};
