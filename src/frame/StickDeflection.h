// StickDeflection: how far a gamepad's stick (or its direction pad) is pushed, and the one
// rule for its dead zone.
//
// A deflection is the stick's position with each axis in [-1, 1], x to the right and y
// down the screen, as the application delivers it to the states. A stick at rest seldom
// reads exactly 0: anything within the radial dead zone counts as no push at all, and the
// push beyond it is rescaled to 0 to 1, so that the stick's full range is usable.
#pragma once

#include <algorithm>
#include <cmath>

#include "frame/TwoFloats.h"

namespace stick_deflection {

// The radius (of a full push's 1) within which a stick counts as resting.
inline constexpr float deadZone = 0.2f;

// The push beyond the dead zone, 0 (resting) to 1 (pushed to the edge or beyond).
inline float strength(const TwoFloats& deflection) {
    const float length = std::hypot(deflection.x, deflection.y);
    if (!(length > deadZone)) return 0.0f;  // also for a NaN
    return std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
}

// True when the stick is pushed beyond its dead zone.
inline bool pushed(const TwoFloats& deflection) {
    return strength(deflection) > 0.0f;
}

// True when one axis read alone (a joystick's raw axis event) is pushed beyond the dead
// zone. Within the dead zone both axes are, so a drifting stick is no push on either path.
inline bool axisPushed(float value) {
    return pushed(TwoFloats(value, 0.0f));
}

}  // namespace stick_deflection
