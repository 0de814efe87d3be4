// Tests of the SDL 2 application: the shared behaviour of both backends, with its own wheel
// event, its joysticks and gamepads (SDL's virtual ones) plugged in and out, and its full
// screen.
#include <SDL.h>

#include "backend/common/BackendApplicationCases.h"
#include "backend/sdl2/SDL2_0Application.h"
#include "backend/sdl2/SDL2_0AudioDevice.h"
#include "game/play/GamePlayState.h"

namespace {

using namespace backend_cases;

struct Sdl2Backend {
    using App = SDL2_0Application;
    using SdlAudioDevice = SDL2_0AudioDevice;
    static void windowSize(App& app, int& width, int& height) {
        width = height = 0;
        if (app.sdlWindow()) SDL_GetWindowSize(app.sdlWindow(), &width, &height);
    }
    // Resized as a window manager does it: SDL reports the new size as a window event.
    static void resize(App& app, int width, int height) { SDL_SetWindowSize(app.sdlWindow(), width, height); }
    static SDL_Event focusEvent(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        return event;
    }
    static SDL_Event minimiseEvent(bool minimised) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        return event;
    }
    // The window being resized (the size itself arrives as a size change).
    static SDL_Event windowEvent() {
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = SDL_WINDOWEVENT_RESIZED;
        return window;
    }
    static SDL_Event wheelEvent(int amount) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = amount;
        return event;
    }
    // The wheel has an event of its own, and every button is a button.
    static std::vector<MouseCase> mouseCases() {
        return {
            {"wheel up", wheelEvent(1), L"1 mouseWheel 0"},
            {"wheel down two notches", wheelEvent(-2), L"1 mouseWheel 1"},
            {"a sideways turn counts as down", wheelEvent(0), L"1 mouseWheel 1"},
            {"button 4 pressed", buttonEvent(true, 4, 4, 4), L"1 mousePressed 4 16,16"},
            {"button 4 released", buttonEvent(false, 4, 4, 4), L"1 mouseReleased 4 16,16"},
        };
    }
};

}  // namespace

namespace backend_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl2, BackendApplication, Sdl2Backend);
}

namespace {

using Sdl2Application = BackendApplication<Sdl2Backend>;

// SDL 2's virtual joysticks are real joysticks to SDL: plugging one in sends the same
// device-added event, and its input arrives under its instance id. These have no
// game-controller mapping: they stay plain joysticks.
TEST_F(Sdl2Application, JoysticksPluggedInWhileTheGameRunsAreNamedByTheirIndexNotTheirInstanceId) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    app->keyManager().bind(L"P1Left", L"Joy0Left", false);
    record();
    auto plugIn = [this] {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
        EXPECT_GE(device, 0) << SDL_GetError();
        EXPECT_FALSE(SDL_IsGameController(device));
        pumpUntil(1000, 200);  // the device-added event opens it
        return device;
    };
    const int first = plugIn();
    const SDL_JoystickID firstId = SDL_JoystickGetDeviceInstanceID(first);
    plugIn();
    // The first is pulled out: its index is free, and the next joystick takes it.
    ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
    pumpUntil(1000, 200);
    plugIn();
    ASSERT_EQ(SDL_NumJoysticks(), 2);
    // Device 0 is now the second joystick, device 1 the third, whose instance id is two
    // above the first one's.
    SDL_Joystick* second = SDL_JoystickOpen(0);
    SDL_Joystick* third = SDL_JoystickOpen(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(SDL_JoystickInstanceID(third), firstId + 2);
    eventLog().clear();
    SDL_JoystickSetVirtualAxis(third, 0, -32768);
    SDL_JoystickSetVirtualButton(third, 1, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(second, 1, 16384);
    SDL_JoystickSetVirtualHat(second, 0, SDL_HAT_DOWN);
    pumpUntil(6, 2000);
    // SDL reports an axis's resting position before its first move.
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 joystickAxis P1Left|0.000000|0|0",
                              L"1 joystickAxis P1Left|-1.000000|0|0",
                              L"1 keyPressed Delete|Joy0Button1|0",  // bound by default
                              L"1 joystickAxis |0.000000|1|1",
                              L"1 joystickAxis |0.500000|1|1",
                              L"1 keyReleased |Joy1Hat0Down|0",
                          }));
    SDL_JoystickClose(second);
    SDL_JoystickClose(third);
    // Pulled out while the game runs: its input no longer reaches anything, and the game
    // goes on.
    SDL_JoystickDetachVirtual(1);
    SDL_JoystickDetachVirtual(0);
    pumpUntil(1000, 200);
    EXPECT_FALSE(app->quitRequested());
}

// A virtual pad of the game-controller type, with every button and axis SDL names; SDL maps
// it as a game controller (button and axis numbers in SDL's own order).
int attachVirtualPad() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "Test pad";
    return SDL_JoystickAttachVirtualEx(&pad);
}

// The pad's joystick, to set its buttons and axes through, opened once more by the test.
class VirtualPad {
public:
    VirtualPad() : device(attachVirtualPad()), joystick(device >= 0 ? SDL_JoystickOpen(device) : nullptr) {}
    ~VirtualPad() { pullOut(); }
    bool plugged() const { return joystick != nullptr; }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis which, int value) {
        SDL_JoystickSetVirtualAxis(joystick, which, static_cast<Sint16>(value));
    }
    void pullOut() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(device);  // the only joystick of the test
    }
    const int device;

private:
    SDL_Joystick* joystick;
};

TEST_F(Sdl2Application, AGamepadSteersByItsStickAndDirectionPadAndItsButtonsReachTheStateByTheGamesNumbers) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    record();
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(pad.device));
    pumpUntil(1000, 300);  // the device-added events open it, as a game controller
    eventLog().clear();
    struct Row {
        const char* what;
        std::function<void(VirtualPad&)> input;
        std::vector<std::wstring> calls;
    };
    const Row table[] = {
        {"a stick resting off-centre",
         [](VirtualPad& p) { p.axis(SDL_CONTROLLER_AXIS_LEFTX, 4000); },
         {L"1 stickMoved 0.12,0.00"}},
        {"the stick pushed right",
         [](VirtualPad& p) {
             p.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
             p.axis(SDL_CONTROLLER_AXIS_LEFTY, -16384);
         },
         {L"1 device gamepad", L"1 stickMoved 1.00,0.00", L"1 stickMoved 1.00,-0.50"}},
        {"the triggers and the right stick",
         [](VirtualPad& p) {
             p.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
             p.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
         },
         {}},
        // SDL reports a pad's buttons in its own order, down before left.
        {"the direction pad, which wins over the stick",
         [](VirtualPad& p) {
             p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
             p.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
         },
         {L"1 stickMoved 0.00,1.00", L"1 stickMoved -1.00,1.00"}},
        {"the direction pad let go",
         [](VirtualPad& p) {
             p.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
             p.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
         },
         {L"1 stickMoved -1.00,0.00", L"1 stickMoved 1.00,-0.50"}},
        {"A, B, X, Y",
         [](VirtualPad& p) {
             for (auto b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                            SDL_CONTROLLER_BUTTON_Y})
                 p.button(b, true);
         },
         {L"1 keyPressed Confirm|Joy0Button0|0", L"1 keyPressed Delete|Joy0Button1|0",
          L"1 keyPressed Copy|Joy0Button2|0", L"1 keyPressed Paste|Joy0Button3|0",
          L"1 keyPressed Replay|Joy0Button3|0"}},
        {"the shoulders, Back and Start",
         [](VirtualPad& p) {
             for (auto b : {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                            SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START})
                 p.button(b, true);
         },
         {L"1 keyPressed Escape|Joy0Button6|0", L"1 keyPressed Pause|Joy0Button7|0",
          L"1 keyPressed Undo|Joy0Button4|0", L"1 keyPressed SelectAll|Joy0Button5|0"}},
        {"Start let go",
         [](VirtualPad& p) { p.button(SDL_CONTROLLER_BUTTON_START, false); },
         {L"1 keyReleased Pause|Joy0Button7|0"}},
        // SDL lets go of what a pad pulled out still held, then says it is gone.
        {"pulled out while pushed",
         [](VirtualPad& p) { p.pullOut(); },
         {L"1 stickMoved 0.00,-0.50", L"1 stickMoved 0.00,0.00", L"1 keyReleased Confirm|Joy0Button0|0",
          L"1 keyReleased Delete|Joy0Button1|0", L"1 keyReleased Copy|Joy0Button2|0",
          L"1 keyReleased Paste|Joy0Button3|0", L"1 keyReleased Replay|Joy0Button3|0",
          L"1 keyReleased Escape|Joy0Button6|0", L"1 keyReleased Undo|Joy0Button4|0",
          L"1 keyReleased SelectAll|Joy0Button5|0", L"1 device keyboard and mouse"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        eventLog().clear();
        row.input(pad);
        pumpUntil(row.calls.size() + 1, 250);  // also waits for a call too many
        EXPECT_EQ(eventLog(), row.calls);
    }
    EXPECT_FALSE(app->quitRequested());
}

// A game controller's events as SDL sends them, made by the test: so that a pad can go
// without letting go of what it held first, as one pulled out in the middle of a report may.
SDL_Event padAxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = static_cast<Sint16>(value);
    return event;
}

SDL_Event padButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// Removal names the pad's instance, addition its device index.
SDL_Event padDeviceEvent(bool added, int which) {
    SDL_Event event{};
    event.type = added ? SDL_CONTROLLERDEVICEADDED : SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = which;
    return event;
}

// A pad pulled out while its direction pad or stick is held, and plugged in again, steers
// nothing until the player moves it, and then by that move alone: what it held when it went
// is forgotten.
TEST_F(Sdl2Application, APadPulledOutWhileHeldAndPluggedInAgainSteersOnlyOnceItIsMoved) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    record();
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(pad.device));
    pumpUntil(1000, 300);  // the device-added events open it, as a game controller
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(pad.device);
    struct Row {
        const char* what;
        std::vector<SDL_Event> held;
        SDL_Event moved;
        std::wstring movedTo;
        SDL_Event letGo;
    };
    const Row table[] = {
        {"the direction pad held, then the stick moved",
         {padButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_UP, true),
          padButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)},
         padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 16384),
         L"0.50,0.00",
         padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 0)},
        {"the direction pad held, then pressed another way",
         {padButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_UP, true)},
         padButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true),
         L"1.00,0.00",
         padButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)},
        {"the stick held, then moved across",
         {padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 26214), padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTY, -16384)},
         padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, -16384),
         L"-0.50,0.00",
         padAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 0)},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        for (SDL_Event event : row.held) app->handleEvent(event);
        ASSERT_NE(app->stickDeflection(), TwoFloats());
        eventLog().clear();
        SDL_Event event = padDeviceEvent(false, id);
        app->handleEvent(event);
        event = padDeviceEvent(true, pad.device);
        app->handleEvent(event);
        // Back, and not moved: it steers nothing.
        EXPECT_EQ(app->stickDeflection(), TwoFloats());
        EXPECT_EQ(eventLog(), (std::vector<std::wstring>{L"1 stickMoved 0.00,0.00", L"1 device keyboard and mouse"}));
        eventLog().clear();
        event = row.moved;
        app->handleEvent(event);
        EXPECT_EQ(eventLog(), (std::vector<std::wstring>{L"1 device gamepad", L"1 stickMoved " + row.movedTo}));
        event = row.letGo;
        app->handleEvent(event);
        EXPECT_EQ(app->stickDeflection(), TwoFloats());
    }
    EXPECT_FALSE(app->quitRequested());
}

TEST_F(Sdl2Application, AGamepadPlaysTheRealGameStartPausesAndPullingItOutLeavesTheMouse) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    app->changeState(L"TitleScreen", L"");
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    auto pump = [this] {
        SDL_Delay(20);
        SDL_Event event;
        while (SDL_PollEvent(&event)) app->handleEvent(event);
    };
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);  // on the title: a click
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_EQ(app->currentState()->name(), L"GamePlayState");
    auto* play = dynamic_cast<GamePlayState*>(app->currentState().get());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->inputDevice, InputDevice::gamepad);
    // Nothing in the arena to hit the ship, and no edits to refill it.
    play->director.editTimer = 1000000;
    play->arena.clearEnemiesAndMines();
    auto updates = [&](int count) {
        for (int i = 0; i < count; ++i) {
            pump();
            app->currentState()->update();
        }
    };
    const TwoFloats start = play->arena.player()->position;

    // A stick resting within its dead zone moves nothing.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
    updates(20);
    EXPECT_EQ(play->arena.player()->position, start);

    // Pushed right, the ship flies right and fires that way.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    updates(20);
    EXPECT_GT(play->arena.player()->position.x, start.x + 200.0f);
    EXPECT_NEAR(play->arena.player()->position.y, start.y, 0.5f);
    ASSERT_FALSE(play->arena.playerBullets().empty());
    EXPECT_NEAR(play->arena.playerBullets().back()->direction.x, 1.0f, 1e-4f);

    // Start pauses, and again lets the game go on (a pad's state is read between updates).
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    updates(1);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(play->paused);
    const TwoFloats pausedAt = play->arena.player()->position;
    updates(20);
    EXPECT_EQ(play->arena.player()->position, pausedAt);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    updates(2);
    EXPECT_FALSE(play->paused);
    EXPECT_GT(play->arena.player()->position.x, pausedAt.x);

    // Pulled out mid-game: the ship stops where it is, and the mouse steers.
    pad.pullOut();
    updates(3);
    const TwoFloats left = play->arena.player()->position;
    updates(10);
    EXPECT_EQ(play->arena.player()->position, left);
    EXPECT_EQ(play->inputDevice, InputDevice::keyboardAndMouse);
    app->handleEvent(motionEvent(40, 40));  // game units (160, 160)
    updates(120);
    EXPECT_NEAR(play->arena.player()->position.x, 160.0f, 1.0f);
    EXPECT_NEAR(play->arena.player()->position.y, 160.0f, 1.0f);
    EXPECT_EQ(app->currentState().get(), play);  // the same game, still in play
}

TEST_F(Sdl2Application, AtTheDisplaysSizeFullScreenCoversTheDesktopWithoutAModeSwitch) {
    struct Case {
        std::vector<std::wstring> arguments;
        Uint32 fullScreenBits;  // of SDL_WINDOW_FULLSCREEN_DESKTOP
        bool resizable;
    };
    const Case cases[] = {
        {{L"-w", L"-1", L"-h", L"-1"}, SDL_WINDOW_FULLSCREEN_DESKTOP, false},
        {{L"-w", L"1920", L"-h", L"1080"}, SDL_WINDOW_FULLSCREEN_DESKTOP, false},  // the display's size
        {{L"-win", L"-w", L"320", L"-h", L"180"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        start(c.arguments);
        ASSERT_EQ(app->exitStatus(), 0);
        const Uint32 flags = SDL_GetWindowFlags(app->sdlWindow());
        EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, c.fullScreenBits);
        EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, c.resizable);
        EXPECT_EQ(app->fullScreen(), c.fullScreenBits != 0);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(app->sdlWindow(), &width, &height);
        EXPECT_EQ(app->drawer()->windowSize(),
                  TwoFloats(static_cast<float>(width), static_cast<float>(height)));
        app.reset();
        std::error_code ignored;
        fs::remove_all(saveFolder(), ignored);
    }
}

// A window hidden (by the window manager, or on another workspace) is away like a minimised
// one: the game pauses until it is shown again.
TEST_F(Sdl2Application, HidingAndShowingTheWindowPausesAndResumesLikeMinimisingAndRestoring) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    record();
    struct Case {
        const char* name;
        Uint8 away, back;
    };
    const Case cases[] = {
        {"minimised and restored", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden and shown", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eventLog().clear();
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.away;
        app->handleEvent(event);
        EXPECT_TRUE(app->paused());
        event.window.event = c.back;
        app->handleEvent(event);
        EXPECT_FALSE(app->paused());
        EXPECT_EQ(eventLog(), (std::vector<std::wstring>{L"1 paused", L"1 resumed"}));
    }
}

}  // namespace
