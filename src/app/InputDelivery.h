// InputDelivery: the player's input handed to the current state, for both SDL backends.
//
// Keys, mouse buttons, motion and wheel, a gamepad's buttons, stick and direction pad and the
// raw joystick axes reach the current state of the registry, read afresh for every call, so
// that the calls after a state change go to the new state. Key and joystick calls take their
// actions from the action list, which the backend fills from its key manager first; an empty
// list gives one call with the action "". Pointer positions become game units through the
// drawer's letterbox. The kind of device the player used last and the stick's deflection are
// kept, the state is told when either changes, and a new state is told both at once.
#pragma once

#include <string>
#include <vector>

#include "frame/InputDevice.h"
#include "frame/Modifier.h"
#include "frame/TwoFloats.h"

class Drawer;
class KeyManager;
class StateRegistry;

class InputDelivery {
public:
    explicit InputDelivery(StateRegistry& states);

    // The drawer whose letterbox converts pointer positions (none: pixels are game units)
    // and the key manager a pad button's actions come from; neither is owned.
    void setDrawer(Drawer* drawer) { letterboxOf = drawer; }
    void setKeyManager(KeyManager* keyManager) { keys = keyManager; }
    // Forgets the drawer, the key manager and the actions: the members they belong to go.
    void release();

    // The actions of the next key or joystick call, filled by the backend.
    std::vector<std::wstring>& actionList() { return actions; }
    void keyPressed(const std::wstring& keyName, Modifier modifier);
    void keyReleased(const std::wstring& keyName, Modifier modifier);
    void joystickAxis(float value, int joystick, int axis);
    void mouseMoved(float pixelX, float pixelY);
    void mousePressed(int button, float pixelX, float pixelY);
    void mouseReleased(int button, float pixelX, float pixelY);
    void mouseWheel(int direction);
    // A gamepad's input, by the pad's index. A button (numbered as in frame/PadButton.h)
    // reaches the state like a key, under its input name and the actions bound to it. The
    // stick (axis 0 across, 1 down, each in [-1, 1]) and the direction pad (which wins while
    // any of its directions is held) reach it as one deflection (stickMoved). A pad pulled
    // out lets go of its stick and buttons' steering.
    void padButton(int pad, int button, bool down);
    void padAxis(int pad, int axis, float value);
    void padDirections(int pad, bool up, bool down, bool left, bool right);
    void padRemoved(int pad);

    // The pointer has just been moved to this window pixel. The motion the move itself
    // causes, on or next to that pixel, is not the player's and is not delivered.
    void pointerWarpedTo(const TwoFloats& pixel);
    // Game units of a window position, through the drawer's letterbox: the game area's
    // viewport in the window maps onto 0 to the game-area size, and a position beyond it (a
    // letterbox bar, outside the window) is clamped to the area's nearest edge.
    TwoFloats toGameUnits(float pixelX, float pixelY) const;
    // The inverse: the window position of a game-area position.
    TwoFloats toWindowPixels(const TwoFloats& position) const;

    // What a new state is told at once: a gamepad in use, a stick held.
    void tellNewState();
    // The kind of device the player used last, and the deflection of the stick that moved
    // last, as the current state has been told them.
    InputDevice device() const { return lastDevice; }
    TwoFloats deflection() const { return deflectionShown; }

private:
    // One call on the current state per action in the action list, or one with the action
    // "" when the list is empty; a switch asked for in one call is made before the next.
    template <class Call>
    void deliverToEachAction(const Call& call);
    // Tells the current state when the player has moved on to another kind of device.
    void useDevice(InputDevice device);
    // The deflection of one pad, delivered when it differs from the one shown.
    void deliverDeflectionOf(int pad);

    // What one gamepad's stick and direction pad read.
    struct PadReading {
        TwoFloats stick;
        bool up = false, down = false, left = false, right = false;
        TwoFloats deflection() const;
    };
    PadReading& readingOf(int pad);

    StateRegistry& states;
    Drawer* letterboxOf = nullptr;
    KeyManager* keys = nullptr;
    std::vector<std::wstring> actions;
    InputDevice lastDevice = InputDevice::keyboardAndMouse;
    std::vector<PadReading> pads;  // by the pad's index
    TwoFloats deflectionShown;
    // The window pixel the pointer was last warped to, until the next motion.
    bool warpPending = false;
    TwoFloats warpedTo;
};
