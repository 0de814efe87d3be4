// TitleScreenProbe: what a player sees of a running program's title screen, and quitting it
// with Escape as a player would.
//
// The title screen is recognised by its picture: the white-outlined title image in its box
// at the top of the game area (x 215 to 1065, y 32 to 263 of 1280 x 720 game units, scaled to
// the window) and, just below it, a band where only the coloured background shows. The
// loading screen (white with coloured cells) and the blue-grey fade do not match.
#pragma once

#include <vector>

#include "support/ProgramRunner.h"

class TitleScreenProbe {
public:
    // Polls the program's window until it shows the title screen; false after the timeout or
    // when the program ends first, with what it last saw said (LastSight).
    static bool waitForTitle(ProgramRunner& runner, double timeoutSeconds);
    // Presses Escape with the pointer over the window until the program ends; its result.
    static ProgramRunner::Result quitWithEscape(ProgramRunner& runner, double timeoutSeconds = 20);

    // The picture test on an RGB window image.
    static bool looksLikeTitle(const std::vector<unsigned char>& rgb, int width, int height);
};
