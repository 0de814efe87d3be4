// RecordedGame: a whole game played by script on the play state the game records, and its
// replay file as the game saves it, for tests that need real recordings of real games (the
// board's): the pointer circles the arena for a while, then flies into the nearest enemy.
// The same seed and length give the same file; others give other games and scores.
#pragma once

#include <cstdint>
#include <string>

class RecordedGame {
public:
    std::string file;  // the replay file's bytes
    int score = 0;
    std::uint32_t updates = 0;

    // Plays from the random counter `seed`, circling for `circlingUpdates` before the attack.
    // A game that never ends (within 30000 updates) gives an empty file.
    static RecordedGame play(std::uint32_t seed, int circlingUpdates);
};
