// SDL2_0Application: the application on SDL 2 (the program tundrelix-sdl2).
//
// What both backends share lives in ApplicationFrame and SDLApplication; this class holds
// only what SDL 2 does its own way: the display's size from the desktop mode, the centred
// window with its icon and OpenGL context (resizable as a window, desktop full screen at the
// display's size), every mouse button as a button, the wheel event, the window's size,
// focus and minimise events, joysticks named by instance id and plugged in or
// out while the game runs (gamepads SDL has a mapping for through its game-controller API,
// the others as plain joysticks), the buffer swap on the window, the display's refresh rate and
// the swap interval, the pointer warp inside it, closing the context and the window, and
// the SDL audio device.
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
    std::vector<const char*> screenDrivers() const override;
    void displaySize(int& width, int& height) override;
    std::string openWindow(int width, int height, bool windowed, bool vsync) override;
    // SDL_GL_GetDrawableSize: on a high-density display more pixels than the window's points.
    void drawableSize(int& width, int& height) override;
    bool switchFullScreen(bool toFullScreen) override;
    std::shared_ptr<AudioDevice> createPlatformAudioDevice() override;
    // Opens every joystick present, each in the lowest free index: as a game controller
    // when SDL has a mapping for it (its own database and SDL_GAMECONTROLLERCONFIG).
    void openJoysticks() override;
    // The index of a plain joystick; -1 for a game controller, whose input arrives through
    // the controller events instead.
    int joystickIndex(int which) override;
    // Closes the game controllers, then the rest as SDLApplication does.
    void shutdownPlatform() override;
    void mouseButtonPressed(const SDL_MouseButtonEvent& event) override;
    // The wheel (up, a positive vertical amount, gives direction 0, anything else 1),
    // joysticks plugged in and out, and the window's events.
    void otherEvent(const SDL_Event& event) override;
    float pointerScale() const override { return pixelsPerPoint; }
    void swapBuffers() override;
    // The refresh rate of the current mode of the window's display (0 when SDL does not know).
    int displayRefreshRate() override;
    bool setSwapInterval(int interval) override;
    void warpMouse(float pixelX, float pixelY) override;
    void closeWindow() override;

private:
    void addJoystick(int device);
    void removeJoystick(int instance);
    // The index of an open joystick or game controller by its instance id, -1 for none.
    int slotOf(int instance) const;
    // A game controller's button or axis, by its instance id.
    void controllerButton(const SDL_ControllerButtonEvent& event);
    void controllerAxis(const SDL_ControllerAxisEvent& event);
    // Size changes, focus and minimising.
    void windowEvent(const SDL_WindowEvent& event);
    void updatePointerScale();

    // Whether a window manager carries out full-screen requests for the window (true off X).
    bool windowManagerRunning();
    // Full screen and back on a bare X server: the window moved and sized by the game.
    bool placeWithoutWindowManager(bool toFullScreen);

    // By index beside `joysticks`: the game controller whose joystick a slot holds, or null
    // for a plain joystick (and for a free slot).
    std::vector<SDL_GameController*> controllers;
    // Which directions of each controller's direction pad are held: bits of SDL_HAT_UP,
    // SDL_HAT_DOWN, SDL_HAT_LEFT and SDL_HAT_RIGHT.
    std::vector<int> heldDirections;
    SDL_Window* window = nullptr;
    // The window to return to from full screen where the game sets it itself: after a
    // full-screen start (a size of its own, centred) and without a window manager.
    bool windowedSizePending = false;
    int windowedX = 0, windowedY = 0;
    int windowedWidth = 0, windowedHeight = 0;
    SDL_GLContext context = nullptr;
    float pixelsPerPoint = 1.0f;  // drawable pixels per window point
};
