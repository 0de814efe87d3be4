// InputDevice: which kind of device the player used last, so that screens name its controls.
//
// The application decides it from the input it delivers (a gamepad's buttons and a stick
// pushed beyond its dead zone count as the gamepad; keys, mouse buttons, the wheel and the
// pointer moved by the player as keyboard and mouse) and tells the current state when it
// changes and every new state when it is made.
#pragma once

enum class InputDevice { keyboardAndMouse = 0, gamepad = 1 };
