// GameState: one screen of the game (loading, title, play), and the factories that make them.
//
// The application holds exactly one current state, feeds it input, calls `update` and `draw`
// once a frame and replaces it by name through `changeState`. States reach the application
// only through the forwarding operations below.
#pragma once

#include <memory>
#include <string>

#include "audio/Sounder.h"
#include "frame/InputDevice.h"
#include "frame/Modifier.h"
#include "frame/TwoFloats.h"
#include "host/GlobalData.h"
#include "render/Drawer.h"

class Application;
class LoadList;

class GameState {
public:
    // The base keeps only the application; a state that plays sound takes the sounder its
    // creator hands it (GameStateCreator) in its own constructor.
    explicit GameState(Application* application);
    virtual ~GameState();

    // Advances the state by one frame.
    virtual void update() {}
    // Draws the current frame.
    virtual void draw(std::shared_ptr<Drawer> drawer) = 0;
    // A key or joystick button went down or up: the bound action ("" for none), the key's
    // plain name and its modifier (none for joystick buttons).
    virtual void keyPressed(const std::wstring& /*action*/, const std::wstring& /*key*/,
                            Modifier /*modifier*/) {}
    virtual void keyReleased(const std::wstring& /*action*/, const std::wstring& /*key*/,
                             Modifier /*modifier*/) {}
    // A mouse button went down or up at a position in game units.
    virtual void mousePressed(int /*button*/, const TwoFloats& /*position*/) {}
    virtual void mouseReleased(int /*button*/, const TwoFloats& /*position*/) {}
    virtual void mouseMoved(const TwoFloats& /*position*/) {}
    // The wheel turned: 0 up, 1 down.
    virtual void mouseWheel(int /*direction*/) {}
    // A joystick axis moved: value in [-1, 1).
    virtual void joystickAxis(const std::wstring& /*action*/, float /*value*/, int /*joystick*/,
                              int /*axis*/) {}
    // The gamepad's stick or direction pad moved: its deflection, each axis in [-1, 1]
    // (x right, y down; frame/StickDeflection.h has the dead zone). (0, 0) when it is let go
    // or the pad is pulled out. A new state is told the deflection held when it is made.
    virtual void stickMoved(const TwoFloats& /*deflection*/) {}
    // The player used another kind of device than before (a new state is told the current
    // one when it is made), so that the screen can name that device's controls.
    virtual void inputDeviceChanged(InputDevice /*device*/) {}
    // The window lost input focus or was minimised (true), or has both back (false). A state
    // that must not go on while nobody looks stands still; the default ignores it.
    virtual void setPaused(bool /*paused*/) {}
    // The state's own name, e.g. "TitleScreen".
    virtual std::wstring name() = 0;

    void quit();
    // Quits with the program's exit status `status` (Application::quitWithStatus).
    void quitWithStatus(int status);
    void setMousePosition(const TwoFloats& position);
    LoadList& loadList();
    TwoFloats& gameSize();
    std::shared_ptr<GlobalData> globalData();
    // Whether the program has been asked to end (Application::endAsked).
    bool endAsked();
    // Asks the application for a fresh state by name. The switch takes effect when the
    // state's current call returns; until then this state and its members stay.
    void changeState(const std::wstring& name, const std::wstring& parameter);

protected:
    Application* application;
};

// Makes a state by name; the base makes nothing.
class GameStateCreatorBase {
public:
    virtual ~GameStateCreatorBase() = default;
    virtual std::shared_ptr<GameState> create(Application* /*application*/,
                                              std::shared_ptr<Sounder> /*sounder*/) {
        return nullptr;
    }
};

// Makes a fresh T for every call. One process-wide instance per concrete state.
template <class T>
class GameStateCreator : public GameStateCreatorBase {
public:
    std::shared_ptr<GameState> create(Application* application, std::shared_ptr<Sounder> sounder) override {
        return std::make_shared<T>(application, std::move(sounder));
    }
};
