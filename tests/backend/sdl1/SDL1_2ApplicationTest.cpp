// Tests of the SDL 1.2 application: the shared behaviour of both backends, with its wheel,
// which arrives as mouse buttons 4 and 5, and its joysticks.
#include <SDL.h>

#include "backend/common/BackendApplicationCases.h"
#include "backend/sdl1/SDL1_2Application.h"
#include "backend/sdl1/SDL1_2AudioDevice.h"

namespace {

using namespace backend_cases;

struct Sdl1Backend {
    using App = SDL1_2Application;
    using SdlAudioDevice = SDL1_2AudioDevice;
    static void windowSize(App&, int& width, int& height) {
        SDL_Surface* screen = SDL_GetVideoSurface();
        width = screen ? screen->w : 0;
        height = screen ? screen->h : 0;
    }
    // Resized as a window manager does it: SDL 1.2 reports the new size as a resize event.
    static void resize(App&, int width, int height) {
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = width;
        event.resize.h = height;
        SDL_PushEvent(&event);
    }
    static SDL_Event activeEvent(int state, bool gained) {
        SDL_Event event{};
        event.type = SDL_ACTIVEEVENT;
        event.active.state = static_cast<Uint8>(state);
        event.active.gain = gained ? 1 : 0;
        return event;
    }
    static SDL_Event focusEvent(bool gained) { return activeEvent(SDL_APPINPUTFOCUS, gained); }
    static SDL_Event minimiseEvent(bool minimised) { return activeEvent(SDL_APPACTIVE, !minimised); }
    // The pointer leaving the window: only the input focus pauses.
    static SDL_Event windowEvent() { return activeEvent(SDL_APPMOUSEFOCUS, false); }
    // The wheel turns on the press of buttons 4 (up) and 5 (down); their release is a
    // button's release.
    static std::vector<MouseCase> mouseCases() {
        return {
            {"wheel up: button 4 pressed", buttonEvent(true, 4, 8, 8), L"1 mouseWheel 0"},
            {"button 4 released", buttonEvent(false, 4, 8, 8), L"1 mouseReleased 4 32,32"},
            {"wheel down: button 5 pressed", buttonEvent(true, 5, 8, 8), L"1 mouseWheel 1"},
            {"button 5 released", buttonEvent(false, 5, 8, 8), L"1 mouseReleased 5 32,32"},
            {"the middle button", buttonEvent(true, 2, 8, 8), L"1 mousePressed 2 32,32"},
        };
    }
};

}  // namespace

namespace backend_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl1, BackendApplication, Sdl1Backend);
}

namespace {

using Sdl1Application = BackendApplication<Sdl1Backend>;

TEST_F(Sdl1Application, JoystickInputIsNamedByTheJoysticksIndexAndPlaysAsAGamepad) {
    // No joystick can be plugged in here; the events are the ones SDL 1.2 sends, whose
    // `which` is the joystick's index. Every joystick is a pad: axes 0 and 1 its stick, hat
    // 0 its direction pad, its buttons by number (button 0 is A: "Confirm" by default).
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    app->keyManager().bind(L"P1Left", L"Joy0Left", false);
    app->keyManager().bind(L"Action", L"Joy0Button0", false);
    record();
    struct Row {
        SDL_Event event;
        std::vector<std::wstring> calls;
    };
    const Row table[] = {
        {axisEvent(0, 0, 3000), {L"1 joystickAxis |0.091553|0|0", L"1 stickMoved 0.09,0.00"}},  // a rest
        {axisEvent(0, 0, -32768),
         {L"1 joystickAxis P1Left|-1.000000|0|0", L"1 device gamepad", L"1 stickMoved -1.00,0.00"}},
        {axisEvent(1, 0, 16384),
         {L"1 joystickAxis |0.500000|1|0", L"1 stickMoved 0.50,0.00"}},  // "Joy1Right"
        {axisEvent(0, 3, 16384), {L"1 joystickAxis |0.500000|0|3"}},     // not the stick
        {joyButtonEvent(true, 0, 0),
         {L"1 keyPressed Confirm|Joy0Button0|0", L"1 keyPressed Action|Joy0Button0|0"}},
        {joyButtonEvent(false, 0, 0),
         {L"1 keyReleased Confirm|Joy0Button0|0", L"1 keyReleased Action|Joy0Button0|0"}},
        {joyButtonEvent(true, 0, 7), {L"1 keyPressed Pause|Joy0Button7|0"}},                // Start
        {hatEvent(0, 1, SDL_HAT_UP | SDL_HAT_LEFT), {L"1 keyReleased |Joy0Hat1UpLeft|0"}},  // not the pad's
        {hatEvent(0, 0, SDL_HAT_UP | SDL_HAT_RIGHT),
         {L"1 keyReleased |Joy0Hat0UpRight|0", L"1 stickMoved 1.00,-1.00"}},  // the direction pad wins
        {hatEvent(0, 0, SDL_HAT_CENTERED), {L"1 keyReleased |Joy0Hat0|0", L"1 stickMoved -1.00,0.00"}},
        {keyEvent(true, 'c', KMOD_LCTRL), {L"1 device keyboard and mouse", L"1 keyPressed |c|1"}},
    };
    for (const Row& row : table) {
        eventLog().clear();
        app->handleEvent(row.event);
        EXPECT_EQ(eventLog(), row.calls) << "row " << (&row - table);
    }
}

}  // namespace
