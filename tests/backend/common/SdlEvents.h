// SDL events and event records as the backend tests need them, built field by field. The
// field types differ between SDL 1.2 and SDL 2 (enums on one, integers on the other), so
// every value is converted to the field's own type; <SDL.h> is the one of the backend the
// suite is built with.
#pragma once

#include <SDL.h>

#include <type_traits>

namespace sdl_events {

template <class E, class T>
void setField(E& field, T value) {
    field = static_cast<std::remove_reference_t<E>>(value);
}

inline SDL_Event keyEvent(bool down, int sym, int mod) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    setField(event.key.keysym.sym, sym);
    setField(event.key.keysym.mod, mod);
    return event;
}

inline SDL_Event motionEvent(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    setField(event.motion.x, x);
    setField(event.motion.y, y);
    return event;
}

inline SDL_Event buttonEvent(bool down, int button, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    setField(event.button.button, button);
    setField(event.button.x, x);
    setField(event.button.y, y);
    return event;
}

inline SDL_Event axisEvent(int which, int axis, int value) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    setField(event.jaxis.which, which);
    setField(event.jaxis.axis, axis);
    setField(event.jaxis.value, value);
    return event;
}

inline SDL_Event joyButtonEvent(bool down, int which, int button) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    setField(event.jbutton.which, which);
    setField(event.jbutton.button, button);
    return event;
}

inline SDL_Event hatEvent(int which, int hat, int value) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    setField(event.jhat.which, which);
    setField(event.jhat.hat, hat);
    setField(event.jhat.value, value);
    return event;
}

}  // namespace sdl_events
