// Tests of the SDL 1.2 application: the shared behaviour of both backends, and its wheel,
// which arrives as mouse buttons 4 and 5.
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
    // The window gaining or losing focus.
    static SDL_Event windowEvent() {
        SDL_Event active{};
        active.type = SDL_ACTIVEEVENT;
        return active;
    }
};

}  // namespace

namespace backend_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl1, BackendApplication, Sdl1Backend);
}

namespace {

using Sdl1Application = BackendApplication<Sdl1Backend>;

TEST_F(Sdl1Application, WheelButtonsTurnTheWheelOnPressAndAreReleasedAsButtons) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    record();
    app->handleEvent(buttonEvent(true, 4, 8, 8));
    app->handleEvent(buttonEvent(false, 4, 8, 8));
    app->handleEvent(buttonEvent(true, 5, 8, 8));
    app->handleEvent(buttonEvent(false, 5, 8, 8));
    app->handleEvent(buttonEvent(true, 2, 8, 8));
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 mouseWheel 0",
                              L"1 mouseReleased 4 32,32",
                              L"1 mouseWheel 1",
                              L"1 mouseReleased 5 32,32",
                              L"1 mousePressed 2 32,32",
                          }));
}

}  // namespace
