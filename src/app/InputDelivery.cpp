// InputDelivery: input events to calls on the current state, the device used last, the
// gamepads' deflections and the pointer's conversion to game units.
#include "app/InputDelivery.h"

#include <algorithm>
#include <cmath>

#include "frame/KeyManager.h"
#include "frame/StickDeflection.h"
#include "host/GameState.h"
#include "host/StateRegistry.h"
#include "render/DisplayGeometry.h"
#include "render/Drawer.h"

InputDelivery::InputDelivery(StateRegistry& states) : states(states) {}

void InputDelivery::release() {
    actions.clear();
    keys = nullptr;
    letterboxOf = nullptr;
}

TwoFloats InputDelivery::toGameUnits(float pixelX, float pixelY) const {
    TwoFloats pixel(pixelX, pixelY);
    if (!letterboxOf) return pixel;
    const TwoFloats area = letterboxOf->virtualSize();
    const TwoFloats position =
        DisplayGeometry::letterboxed(letterboxOf->windowSize(), area).toGameUnits(pixel);
    // The pointer over a letterbox bar, or dragged outside the window, is at the game
    // area's nearest edge: nothing the game steers towards leaves the arena.
    return TwoFloats(std::clamp(position.x, 0.0f, area.x), std::clamp(position.y, 0.0f, area.y));
}

TwoFloats InputDelivery::toWindowPixels(const TwoFloats& position) const {
    if (!letterboxOf) return position;
    return DisplayGeometry::letterboxed(letterboxOf->windowSize(), letterboxOf->virtualSize())
        .toWindowPixels(position);
}

void InputDelivery::pointerWarpedTo(const TwoFloats& pixel) {
    // Where the warp's own motion will arrive: on the whole pixel the backend moved to.
    warpPending = true;
    warpedTo = TwoFloats(std::trunc(pixel.x), std::trunc(pixel.y));
}

void InputDelivery::tellNewState() {
    // Every state starts with keyboard and mouse in mind and the stick at rest.
    if (lastDevice != InputDevice::keyboardAndMouse)
        states.deliver([this](GameState& state) { state.inputDeviceChanged(lastDevice); });
    if (deflectionShown != TwoFloats())
        states.deliver([this](GameState& state) { state.stickMoved(deflectionShown); });
}

void InputDelivery::useDevice(InputDevice device) {
    if (device == lastDevice) return;
    lastDevice = device;
    states.deliver([device](GameState& state) { state.inputDeviceChanged(device); });
}

template <class Call>
void InputDelivery::deliverToEachAction(const Call& call) {
    static const std::wstring noAction;
    if (actions.empty()) {
        states.deliver([&](GameState& state) { call(state, noAction); });
        return;
    }
    // By index: the list stays as it is while a state handles an action, but the state may
    // change between two actions.
    for (std::size_t i = 0; i < actions.size(); ++i)
        states.deliver([&](GameState& state) { call(state, actions[i]); });
}

void InputDelivery::keyPressed(const std::wstring& keyName, Modifier modifier) {
    if (!KeyManager::isJoystickName(keyName)) useDevice(InputDevice::keyboardAndMouse);
    deliverToEachAction(
        [&](GameState& state, const std::wstring& action) { state.keyPressed(action, keyName, modifier); });
}

void InputDelivery::keyReleased(const std::wstring& keyName, Modifier modifier) {
    deliverToEachAction(
        [&](GameState& state, const std::wstring& action) { state.keyReleased(action, keyName, modifier); });
}

void InputDelivery::joystickAxis(float value, int joystick, int axis) {
    deliverToEachAction([&](GameState& state, const std::wstring& action) {
        state.joystickAxis(action, value, joystick, axis);
    });
}

void InputDelivery::mouseMoved(float pixelX, float pixelY) {
    // The warp lands on a whole pixel (or point, on a high-density display) of the window.
    constexpr float warpTolerance = 2.5f;
    const bool warpEcho = warpPending && std::abs(pixelX - warpedTo.x) <= warpTolerance &&
                          std::abs(pixelY - warpedTo.y) <= warpTolerance;
    warpPending = false;
    if (warpEcho) return;
    useDevice(InputDevice::keyboardAndMouse);
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mouseMoved(position); });
}

void InputDelivery::mousePressed(int button, float pixelX, float pixelY) {
    useDevice(InputDevice::keyboardAndMouse);
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mousePressed(button, position); });
}

void InputDelivery::mouseReleased(int button, float pixelX, float pixelY) {
    const TwoFloats position = toGameUnits(pixelX, pixelY);
    states.deliver([&](GameState& state) { state.mouseReleased(button, position); });
}

void InputDelivery::mouseWheel(int direction) {
    useDevice(InputDevice::keyboardAndMouse);
    states.deliver([&](GameState& state) { state.mouseWheel(direction); });
}

TwoFloats InputDelivery::PadReading::deflection() const {
    if (up || down || left || right)
        return TwoFloats((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f),
                         (down ? 1.0f : 0.0f) - (up ? 1.0f : 0.0f));
    return stick;
}

InputDelivery::PadReading& InputDelivery::readingOf(int pad) {
    if (pads.size() <= static_cast<std::size_t>(pad)) pads.resize(static_cast<std::size_t>(pad) + 1);
    return pads[static_cast<std::size_t>(pad)];
}

void InputDelivery::padButton(int pad, int button, bool down) {
    const std::wstring name = KeyManager::buttonInputName(pad, button);
    if (down) useDevice(InputDevice::gamepad);
    if (keys) keys->actionsFor(name, actions);
    if (down)
        keyPressed(name, Modifier::none);
    else
        keyReleased(name, Modifier::none);
}

void InputDelivery::padAxis(int pad, int axis, float value) {
    if (pad < 0 || (axis != 0 && axis != 1)) return;
    PadReading& reading = readingOf(pad);
    (axis == 0 ? reading.stick.x : reading.stick.y) = std::clamp(value, -1.0f, 1.0f);
    deliverDeflectionOf(pad);
}

void InputDelivery::padDirections(int pad, bool up, bool down, bool left, bool right) {
    if (pad < 0) return;
    PadReading& reading = readingOf(pad);
    reading.up = up;
    reading.down = down;
    reading.left = left;
    reading.right = right;
    deliverDeflectionOf(pad);
}

void InputDelivery::deliverDeflectionOf(int pad) {
    const TwoFloats deflection = pads[static_cast<std::size_t>(pad)].deflection();
    // A stick drifting within its dead zone is no sign that the player took the pad.
    if (stick_deflection::pushed(deflection)) useDevice(InputDevice::gamepad);
    if (deflection == deflectionShown) return;
    deflectionShown = deflection;
    states.deliver([&](GameState& state) { state.stickMoved(deflection); });
}

void InputDelivery::padRemoved(int pad) {
    if (pad < 0 || static_cast<std::size_t>(pad) >= pads.size()) return;
    pads[static_cast<std::size_t>(pad)] = PadReading();
    // The ship stays where it is; keys and mouse are what is left to play with.
    if (deflectionShown != TwoFloats()) {
        deflectionShown = TwoFloats();
        states.deliver([this](GameState& state) { state.stickMoved(deflectionShown); });
    }
    useDevice(InputDevice::keyboardAndMouse);
}
