// ApplicationFrame: the part of the application both SDL backends share, and the one class
// that knows the concrete subsystems: it makes the drawer, the audio device and the sounder
// through the game's hooks and starts the game's loading screen.
//
// Start-up as a row of named steps, the state registry and changeState, the window's focus
// and full-screen switch, the audio callback, the teardown order and the main loop with its
// fixed-step schedule are written here once; the input reaches the current state through an
// InputDelivery, and the termination signals are caught by TerminationSignals. A backend
// derives from it and supplies the few platform operations below: starting SDL, opening the
// window and its OpenGL context, joysticks, its SDL audio device, polling events, swapping
// buffers, warping the mouse, ticks and shutting SDL down.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/InputDelivery.h"
#include "app/TerminationSignals.h"
#include "audio/AudioDeviceCallback.h"
#include "frame/CmdLineCallback.h"
#include "frame/FramePacer.h"
#include "frame/ImageData.h"
#include "frame/InputDevice.h"
#include "frame/SteadyFrameClock.h"
#include "frame/TwoFloats.h"
#include "host/AppSettings.h"
#include "host/Application.h"
#include "host/StateRegistry.h"

class AudioDevice;
class Drawer;
class GameState;
class KeyManager;
class Sounder;

class ApplicationFrame : public Application, public CmdLineCallback, public AudioDeviceCallback {
public:
    ~ApplicationFrame() override;

    // The application's options, delivered to `handler`: width and height (-1 or at least
    // the minimum window size), window, mute, audioAPI and help. The program entry prints
    // the usage text from them without making an application.
    static void addOptions(CmdLineParams& params, CmdLineCallback* handler);
    // The smallest window the game's screens are laid out for, in pixels.
    static constexpr int minimumWindowWidth = 320;
    static constexpr int minimumWindowHeight = 180;

    void init(CmdLineParams& params) override;
    bool endAsked() override { return TerminationSignals::requested(); }
    // Forwards to the sounder's render; with mute on the output is silence.
    void processAudio(const float* input, float* output, int frameCount) override;
    void run() override;
    void quit() override;
    void quitWithStatus(int exitStatus) override;
    void setMousePosition(const TwoFloats& position) override;
    void changeState(std::wstring name, std::wstring parameter) override;
    void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState) override;
    AppSettings& settings() override { return appSettings; }
    LoadList& loadList() override { return *gameLoadList; }
    std::shared_ptr<GlobalData> globalData() override { return gameGlobalData; }
    TwoFloats& gameSize() override { return gameAreaSize; }
    // The application's options: width, height, window, mute, audioAPI, help.
    void handleOption(const std::wstring& name, const std::wstring& value) override;

    // The frame's test options: switches that exist only so that tests can drive the
    // application in ways the program never does; the program leaves them as they are.
    struct TestOptions {
        // Paces the main loop from this clock instead of the steady clock (null: the steady
        // clock).
        FrameClock* frameClock = nullptr;
    };
    // Takes the options (before `run`, after `init`); the pacing is chosen again for the open
    // window.
    void setTestOptions(const TestOptions& options);

    // What start-up found, for the program entry and for tests. The exit status is 1 after a
    // start that failed or what a state quit with (quitWithStatus), 0 otherwise.
    int exitStatus() const { return status; }
    int width() const { return options.width; }
    int height() const { return options.height; }
    bool windowed() const { return options.windowed; }
    bool muted() const { return options.mute; }
    const std::wstring& audioApiName() const { return options.audioApi; }
    bool helpRequested() const { return options.help; }
    bool quitRequested() const { return quitFlag; }
    const std::wstring& startStateName() const { return states.startStateName(); }
    std::shared_ptr<GameState> currentState() const { return states.current(); }
    std::shared_ptr<Drawer> drawer() const { return gameDrawer; }
    std::shared_ptr<Sounder> sounder() const { return gameSounder; }
    std::shared_ptr<AudioDevice> audioDevice() const { return device; }
    KeyManager& keyManager() { return *keys; }

    // Game units of a window position, through the drawer's letterbox: the game area's
    // viewport in the window maps onto 0 to the game-area size, and a position beyond it (a
    // letterbox bar, outside the window) is clamped to the area's nearest edge (the position
    // as it is while no drawer exists).
    TwoFloats toGameUnits(float pixelX, float pixelY) const { return input.toGameUnits(pixelX, pixelY); }
    // The inverse: the window position of a game-area position.
    TwoFloats toWindowPixels(const TwoFloats& position) const { return input.toWindowPixels(position); }
    // True while the window has lost input focus or is minimised; the current state has
    // been told (GameState::setPaused).
    bool paused() const { return !hasFocus || minimised; }
    // True while the game shows full screen (it switches with Alt+Enter and F11).
    bool fullScreen() const { return fullScreenNow; }
    // The kind of device the player used last (the current state has been told).
    InputDevice inputDevice() const { return input.device(); }
    // The deflection of the stick that moved last, as the current state has been told it.
    TwoFloats stickDeflection() const { return input.deflection(); }

protected:
    ApplicationFrame();

    // Hands over the backend's key manager; the backend calls it in its constructor, which
    // reads keyconfig.txt.
    void setKeyManager(std::unique_ptr<KeyManager> keyManager);

    // Starts the platform library, with its audio part when asked; "" on success, otherwise
    // what failed with the library's own error text.
    virtual std::string startPlatform(bool withAudio) = 0;
    // The primary display's size in pixels.
    virtual void displaySize(int& width, int& height) = 0;
    // Sets the caption and the OpenGL attributes and opens the window (full screen unless
    // windowed) with its context; "" on success, otherwise what failed.
    virtual std::string openWindow(int width, int height, bool windowed, bool vsync) = 0;
    // The size in pixels GL draws into, once the window is open; unchanged by default (the
    // window's own size).
    virtual void drawableSize(int& /*width*/, int& /*height*/) {}
    // Enables joystick events and opens every joystick.
    virtual void openJoysticks() = 0;
    // The SDL audio device of this backend.
    virtual std::shared_ptr<AudioDevice> createPlatformAudioDevice() = 0;
    // Hides the mouse cursor and starts the image decoders.
    virtual void prepareInputAndImages() = 0;
    // Drains the event queue, translating each event through the deliver... operations.
    virtual void pollEvents() = 0;
    virtual void swapBuffers() = 0;
    // The refresh rate of the window's display in hertz, 0 when it is not known.
    virtual int displayRefreshRate() = 0;
    // Asks for vertical sync every `interval` refreshes; whether the display accepted it.
    virtual bool setSwapInterval(int interval) = 0;
    // Moves the pointer to a window position in pixels.
    virtual void warpMouse(float pixelX, float pixelY) = 0;
    // Closes the joysticks and the window and shuts the platform library down.
    virtual void shutdownPlatform() = 0;
    // Switches the open window between a window and full screen, keeping the GL context and
    // everything in it; true when the switch happened. The new size arrives as a resize.
    virtual bool switchFullScreen(bool toFullScreen) = 0;

    // Window events the backend translates. The drawable now has this size in pixels: the
    // drawer letterboxes the unchanged game area into it, and pointer positions convert
    // through the new letterbox.
    void windowResized(int drawableWidth, int drawableHeight);
    // The window gained or lost input focus; was minimised or shown again. The current state
    // is paused while either is lost.
    void focusChanged(bool focused);
    void minimisedChanged(bool isMinimised);
    // Alt+Enter or F11: from a window to full screen and back. Nothing is written to
    // config.txt; the next start opens as configured.
    void toggleFullScreen();

    // The window a game started full screen gets when it switches to a window: 80 % of the
    // display's size each way (at least the minimum window size), so that it is plainly a
    // window and clears a panel.
    static void windowedSizeForDisplay(int displayWidth, int displayHeight, int& width, int& height);

    // The built-in window icon (Icon32.png) decoded by the registered image decoder; empty
    // when it cannot be decoded. The caller owns the pixels.
    static ImageData windowIcon();

    // The backend's destructor calls this: closes the audio device, shuts the platform down
    // and then releases the members in reverse order of their making.
    void teardown();
    // The saves the teardown makes (keyconfig.txt on a first run, the global data's files),
    // made now without releasing anything or touching the display: for an end that cannot
    // run the teardown, the display gone.
    void saveFilesNow();

    // Where the backend hands over the player's input (keys, mouse, wheel, gamepads), for
    // the current state.
    InputDelivery& inputDelivery() { return input; }

private:
    // The start-up steps init takes in this order. Each that can fail says why, sets the
    // exit status 1 and quits; init then stops.
    // The options from the command line and config.txt; false when only the usage is wanted.
    bool readOptions(CmdLineParams& params);
    // The key bindings, the game's set-up hook and load list, the save folder's check and
    // the global data (which reads the scores).
    void setUpGame();
    // SDL (with its audio part for the SDL audio device).
    bool startPlatformLibrary(bool withAudio);
    // A size of -1 becomes the display's; a window larger than the display is made to fit.
    void fitWindowToDisplay();
    // The window with its pacing, then the drawer letterboxing the game area into it.
    bool openWindowAndDrawer();
    // The audio device the options name and the sounder, then the device opened; whether
    // it opened.
    bool openAudio(bool sdlAudio);
    // Writes a first config.txt with what worked in place of what did not: the size the
    // window got, and the default audio API when the one given did not open.
    void saveFirstConfig(CmdLineParams& params, bool audioOpened);
    // The loading screen as the first state, in the game's loading colours.
    void startLoadingScreen();

    void releaseMembers();
    // Chooses the pacing from the display's refresh rate once the window is open.
    void choosePacing();
    // Delivers the pending events and runs one update of the current state.
    void runUpdate();
    // Draws the current state and swaps.
    void drawAndSwap();
    void fail(const std::string& what);
    // Tells the current state whether it is paused, when that differs from what it was told.
    void notifyPaused();

    static constexpr const wchar_t* defaultAudioApi = L"SDL";
    // What the options asked for. The window's size becomes the one it opens with.
    struct Options {
        int width = -1;       // pixels; -1: the primary display's width
        int height = -1;      // pixels; -1: the primary display's height
        int askedWidth = -1;  // the size the options asked for, before it was cut to the display
        int askedHeight = -1;
        bool windowed = false;
        bool mute = false;
        std::wstring audioApi = defaultAudioApi;
        bool help = false;
        // Whether the width and height came from config.txt, which a message about them names.
        bool widthFromConfig = false;
        bool heightFromConfig = false;
        std::wstring configFilePath;
    };

    // Members in the order they are made; teardown releases them in reverse.
    AppSettings appSettings;
    std::unique_ptr<LoadList> gameLoadList;
    std::shared_ptr<GlobalData> gameGlobalData;
    TwoFloats gameAreaSize;
    std::shared_ptr<AudioDevice> device;
    std::shared_ptr<Drawer> gameDrawer;
    std::shared_ptr<Sounder> gameSounder;
    std::unique_ptr<KeyManager> keys;
    StateRegistry states{*this};
    InputDelivery input{states};
    bool quitFlag = false;
    Options options;
    bool vsync = true;
    bool hasFocus = true;  // until the window reports otherwise
    bool minimised = false;
    bool statePaused = false;  // what the current state was last told
    bool fullScreenNow = false;

    int status = 0;
    bool platformStarted = false;
    bool tornDown = false;
    bool loopRan = false;  // run was called: the loop acts on a termination signal itself
    TerminationSignals signals;
    std::atomic<int> audioOutputChannels{2};
    SteadyFrameClock steadyClock;
    FramePacer pacer{steadyClock};
};
