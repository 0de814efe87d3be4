// SDL1_2Application: the application on SDL 1.2 (the program tundrelix-sdl1).
//
// What both backends share lives in ApplicationFrame and SDLApplication; this class holds
// only what SDL 1.2 does its own way: the display's size from the video info, the video mode
// with its caption, icon and OpenGL attributes (a resizable window, or full screen in its
// own mode), resizing and switching it (the window put back where it stood, in the window
// manager's frame), the focus events, joysticks played as gamepads, the wheel (which
// arrives as mouse buttons 4 and 5), the buffer swap with its fixed swap interval, the 16-bit pointer warp
// and the SDL audio device.
#pragma once

#include <SDL.h>

#include "backend/common/SDLApplication.h"
#include "backend/sdl1/SDL1_2KeyManager.h"

class SDL1_2Application : public SDLApplication {
public:
    // Loads keyconfig.txt from the save folder.
    SDL1_2Application();
    // Closes audio and SDL, then releases everything (writing keyconfig.txt on a first run
    // and highScores.txt).
    ~SDL1_2Application() override;

protected:
    std::vector<const char*> screenDrivers() const override;
    void displaySize(int& width, int& height) override;
    std::string openWindow(int width, int height, bool windowed, bool vsync) override;
    std::shared_ptr<AudioDevice> createPlatformAudioDevice() override;
    // Buttons 4 and 5 turn the wheel up and down; every other button is pressed.
    void mouseButtonPressed(const SDL_MouseButtonEvent& event) override;
    // The window's new size and its focus.
    void otherEvent(const SDL_Event& event) override;
    // Also takes the size the window has by then (takeTheSizeTheWindowWasGiven).
    void openJoysticks() override;
    // SDL 1.2 has no game controllers: every joystick is played as a pad, by its own numbers.
    bool joysticksArePads() const override { return true; }
    bool switchFullScreen(bool toFullScreen) override;
    void swapBuffers() override;
    // 60: SDL 1.2 does not report the refresh rate.
    int displayRefreshRate() override;
    // Only the interval 1 that the video mode was opened with, when the driver reports it.
    bool setSwapInterval(int interval) override;
    void warpMouse(float pixelX, float pixelY) override;

private:
    static Uint32 videoFlags(bool fullScreen);
    // Reads the window's real size and, when it is not the video mode's, queues it as the
    // resize SDL would have reported. SDL 1.2 loses a size the window gets right after it
    // appears in two ways: a window manager that sizes a new window as it maps it (a tiling
    // one does) reports that size before the window appears, while SDL waits for that and
    // drops the report; and enabling the joystick events discards every event pending by then,
    // a resize among them, after which SDL never reports that size again.
    void takeTheSizeTheWindowWasGiven();
    // X repeats a held key as a release and a press; SDL 1.2 drops such a pair only when it
    // finds the press already queued behind the release, and lets it through otherwise. The X
    // server is asked to send the repeats as presses alone, which the frame's repeat rule
    // (a press of a key already down) keeps from the state.
    void askForRepeatsAsPresses();
    // Back from full screen to a window of the size it had, framed by the window manager
    // and standing where it stood (the screen's middle when none was shown yet).
    bool switchToWindow();
    // Sets the video mode again and letterboxes the game into it.
    bool setVideoMode(int width, int height, bool fullScreen);

    int desktopWidth = 0, desktopHeight = 0;
    int windowedWidth = 0, windowedHeight = 0;  // the size to return to from full screen
    bool switched = false;                      // whether the window has been switched yet
    bool windowOpened = false;                  // whether the game has shown a window (not full screen)
    Uint32 switchedAt = 0;                      // SDL ticks of the last switch
    int windowedLeft = 0, windowedTop = 0;      // where the window's frame stood before full screen
    bool placeKnown = false;                    // whether that place was read
};
