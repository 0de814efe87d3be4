// ArenaChecksum: short fingerprints of a play state's arena, by which a replay tells that it
// is still the game it recorded.
//
// `afterUpdate` is one byte, taken after every update: it folds in the random counter, the
// player, the score and the number of everything in the arena, so that a game that goes
// another way differs in it at once (in all but one case of 256 per update, and the
// difference lasts). `arena` is 32 bits over the whole arena, taken once at the end of a
// game. Both read the state only; neither draws a random number or allocates.
#pragma once

#include <cstdint>

class GamePlayState;

class ArenaChecksum {
public:
    static std::uint8_t afterUpdate(const GamePlayState& play);
    static std::uint32_t arena(const GamePlayState& play);
};
