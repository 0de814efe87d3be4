// Tests of the SDL 2 application: the shared behaviour of both backends, with its own wheel
// event, its joysticks and its full screen.
#include <SDL.h>

#include "backend/common/BackendApplicationCases.h"
#include "backend/sdl2/SDL2_0Application.h"
#include "backend/sdl2/SDL2_0AudioDevice.h"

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
// device-added event, and its input arrives under its instance id.
TEST_F(Sdl2Application, JoysticksPluggedInWhileTheGameRunsAreNamedByTheirIndexNotTheirInstanceId) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    app->keyManager().bind(L"P1Left", L"Joy0Left", false);
    record();
    auto plugIn = [this] {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 1);
        EXPECT_GE(device, 0) << SDL_GetError();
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
                              L"1 keyPressed |Joy0Button1|0",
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
