// ScreenChecks: recognising the game's screens from a program window's pixels, for
// end-to-end tests that need to know where the game is before they act.
#pragma once

#include <vector>

class ProgramRunner;

class ScreenChecks {
public:
    // The title screen: a dark background (the loading screen before it is light) and the
    // white instruction line drawn across the bottom tenth, which needs the font, without the
    // score at the top left (the game-over screen has the line and the score both).
    static bool looksLikeTitle(const std::vector<unsigned char>& rgb, int width, int height);
    // The game-over screen: the dark background and the restart line across the bottom tenth
    // like the title, and the score at the top left, where the title draws nothing. Play has
    // the score but no line. Any window size the arena fills (the texts scale with it).
    static bool looksLikeGameOver(const std::vector<unsigned char>& rgb, int width, int height);
    // Polls the runner's window until the title screen shows; false after `seconds` or when
    // the program ends, with what it last saw said (LastSight).
    static bool waitForTitle(ProgramRunner& runner, double seconds);
};
