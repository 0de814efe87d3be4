// GameOverProbe: playing a running program's game to its end as a player who holds still,
// and recognising the game-over screen in the window's pixels.
//
// The window must be 1280 x 720, so that window pixels are game units. A click in the middle
// of the title starts a game with the player under the pointer; the pointer then stays
// there, and sooner or later an enemy's bullet hits the player. The game-over screen is the
// one with the restart line across the bottom (not drawn in play) and the score at the top
// left (not drawn on the title), as ScreenChecks tells it: every game over, whatever its
// score ("New High Score!" shows only for a game that beat the best). Only a picture after
// the title has given way to play counts.
#pragma once

#include <vector>

#include "support/ProgramRunner.h"

class GameOverProbe {
public:
    static constexpr int windowWidth = 1280;
    static constexpr int windowHeight = 720;

    // From the title screen: clicks into the middle and polls the window until the
    // game-over screen shows; false after the timeout or when the program ends first, with
    // what it last saw said (LastSight).
    static bool playUntilGameOver(ProgramRunner& runner, double timeoutSeconds = 120);
    // The picture test on an RGB window image of 1280 x 720.
    static bool looksLikeGameOver(const std::vector<unsigned char>& rgb, int width, int height);
};
