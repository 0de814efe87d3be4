// PadButton: the game's numbering of a gamepad's buttons, the one both programs name them by.
//
// A button's input name in keyconfig.txt is "Joy" + the pad's index + "Button" + this number
// ("Joy0Button7" is the first pad's Start). SDL 2 reaches it for every pad it has a mapping
// for, whatever the pad's own numbering; SDL 1.2 sees only the pad's own numbers, which for
// the common pads on Linux (the kernel's usual layout) are these.
#pragma once

enum class PadButton : int {
    south = 0,  // A
    east = 1,   // B
    west = 2,   // X
    north = 3,  // Y
    leftShoulder = 4,
    rightShoulder = 5,
    back = 6,
    start = 7,
    guide = 8,
    leftStick = 9,
    rightStick = 10,
};
