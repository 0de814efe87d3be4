// SDL1_2Application: the application on SDL 1.2 (the program tundrelix-sdl1).
//
// Everything both backends share lives in ApplicationFrame; this class holds only the SDL
// 1.2 calls: SDL_Init, the video mode with its OpenGL attributes, joysticks, the SDL audio
// device, the event table (the wheel arrives as mouse buttons 4 and 5), the buffer swap,
// the pointer warp and the shutdown.
#pragma once

#include <SDL.h>

#include <vector>

#include "backend/sdl1/SDL1_2KeyManager.h"
#include "frame/ApplicationFrame.h"

class SDL1_2Application : public ApplicationFrame {
public:
    // Loads keyconfig.txt from the save folder.
    SDL1_2Application();
    // Closes audio and SDL, then releases everything (writing keyconfig.txt on a first run
    // and highScores.txt).
    ~SDL1_2Application() override;

    std::uint32_t ticks() override;

    // Translates one SDL event into calls on the current state (public for tests).
    void handleEvent(const SDL_Event& event);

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
    SDL1_2KeyManager* sdlKeys = nullptr;  // owned by the frame
    std::vector<SDL_Joystick*> joysticks;
};
