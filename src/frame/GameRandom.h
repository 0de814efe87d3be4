// GameRandom: the one process-wide random generator of the game.
//
// A 32-bit counter hashed into a float in [0, 1]. It is seeded from the calendar time on
// first use; all randomness of the game (gameplay, background, pitch choice) comes from it,
// one draw at a time, so the sequence depends only on the seed.
#pragma once

#include <cstdint>

class GameRandom {
public:
    // One draw: a value from 0 to 1 inclusive.
    float random();
    // One draw r, then the integer part of r * k in double precision: 0 to k - 1, and k
    // itself only when r is exactly 1.
    int randomInt(int k);

    // Sets the counter: the replay host replays a recording from the counter the recorded
    // game started with, and puts the program's own counter back when it ends; tests use it
    // for a known sequence.
    void seed(std::uint32_t counter);
    // The counter as it stands (seeding from the clock first if that has not happened).
    std::uint32_t counter();

    // The value a draw gives for a counter that has already been advanced to n.
    static float drawFor(std::uint32_t n);

private:
    void seedFromClockOnce();

    std::uint32_t n = 0;
    bool seeded = false;
};

// The process-wide generator, created on first use.
GameRandom& gameRandom();
