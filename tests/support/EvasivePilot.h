// EvasivePilot: where a scripted player points the mouse to keep its ship alive for a while.
//
// Of 16 directions (and standing still), the one whose path over the next 20 updates keeps
// clearest of the enemies, mines, enemy bullets and the edges of a 1280 x 720 arena, drawn a
// little towards the first pickup. A script that wants its game to end steers into an enemy
// instead.
#pragma once

#include "frame/TwoFloats.h"

class GamePlayState;

class EvasivePilot {
public:
    static TwoFloats pointer(const GamePlayState& game);
};
