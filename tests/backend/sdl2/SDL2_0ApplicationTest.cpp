// Tests of the SDL 2 application: the shared behaviour of both backends, and its own wheel
// event.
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
    // The window being resized.
    static SDL_Event windowEvent() {
        SDL_Event window{};
        window.type = SDL_WINDOWEVENT;
        window.window.event = SDL_WINDOWEVENT_RESIZED;
        return window;
    }
};

}  // namespace

namespace backend_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Sdl2, BackendApplication, Sdl2Backend);
}

namespace {

using Sdl2Application = BackendApplication<Sdl2Backend>;

SDL_Event wheelEvent(int amount) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = amount;
    return event;
}

TEST_F(Sdl2Application, TheWheelHasItsOwnEventAndEveryButtonIsAButton) {
    start({L"-win", L"-w", L"320", L"-h", L"180"});
    ASSERT_EQ(app->exitStatus(), 0);
    record();
    app->handleEvent(wheelEvent(1));
    app->handleEvent(wheelEvent(-2));
    app->handleEvent(wheelEvent(0));  // a sideways turn counts as down
    app->handleEvent(buttonEvent(true, 4, 4, 4));
    app->handleEvent(buttonEvent(false, 4, 4, 4));
    EXPECT_EQ(eventLog(), (std::vector<std::wstring>{
                              L"1 mouseWheel 0",
                              L"1 mouseWheel 1",
                              L"1 mouseWheel 1",
                              L"1 mousePressed 4 16,16",
                              L"1 mouseReleased 4 16,16",
                          }));
}

}  // namespace
