// GameRandom: the counter-hash generator every random draw of the game comes from.
#include "frame/GameRandom.h"

#include <ctime>

// The mask keeps v within 31 bits, and the last two lines map it onto 0 to 1, reversed: v = 0
// gives 1.0, v = 1073741824 gives 0.5.
float GameRandom::drawFor(std::uint32_t n) {
    std::uint32_t x = n ^ (n << 13);
    std::uint32_t v = (x * (x * x * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    float f = static_cast<float>(1.0 - static_cast<double>(v) / 1073741824.0);
    return (f + 1.0f) * 0.5f;
}

float GameRandom::random() {
    seedFromClockOnce();
    ++n;
    return drawFor(n);
}

int GameRandom::randomInt(int k) {
    return static_cast<int>(static_cast<double>(random()) * k);
}

// Draws step the counter first, so seeding with a value from counter() continues the sequence
// exactly there.
void GameRandom::seed(std::uint32_t counter) {
    n = counter;
    seeded = true;
}

std::uint32_t GameRandom::counter() {
    seedFromClockOnce();
    return n;
}

void GameRandom::seedFromClockOnce() {
    if (seeded) return;
    n = static_cast<std::uint32_t>(std::time(nullptr));
    seeded = true;
}

GameRandom& gameRandom() {
    static GameRandom generator;
    return generator;
}
