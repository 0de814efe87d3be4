// GameSoundScript: the event schedule of a busy game.
#include "support/GameSoundScript.h"

#include <cmath>

#include "game/shared/TundrelixSounder.h"

// Turns one seed into a repeatable stream of sound events and renders it. frame counts every timer
// down by one, sends the events that fall due to the sounder and draws each new delay from the
// generator; play alternates one such frame with one rendered block of 735 stereo samples. All
// random choices share one generator, so an added, removed or reordered draw changes everything
// after it. Timers and generator carry on from one play call to the next.
float GameSoundScript::random() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 are exact in a float, so the result stays below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void GameSoundScript::frame(TundrelixSounder& sounder) {
    ++frameNumber;
    // The player circles slowly, so its heading (the pitch of its shots) drifts.
    if (frameNumber % 8 == 0) {
        // Frame 8 gives 0.032 + 0.024 + 2 = 2.056, and fmod leaves a heading of 0.056.
        const float heading =
            std::fmod(frameNumber * 0.004f + 0.3f * std::sin(frameNumber * 0.01f) + 2, 1.0f);
        sounder.playPlayerFired(heading);
    }
    for (int& reload : enemyReload) {
        if (--reload > 0) continue;
        sounder.playEnemyFired(random());
        reload = 60 + static_cast<int>(random() * 90);
    }
    if (--nextKill <= 0) {
        sounder.playEnemyDestroyed(random());
        nextKill = 20 + static_cast<int>(random() * 70);
    }
    if (--nextMine <= 0) {
        sounder.playMineDestroyed(random());
        nextMine = 150 + static_cast<int>(random() * 200);
    }
    if (--nextPickup <= 0) {
        sounder.playPickup(random());
        nextPickup = 300 + static_cast<int>(random() * 400);
    }
    if (--nextEdit <= 0) {
        // Consecutive edits never repeat the pitch step.
        float v = lastNote;
        do {
            v = random() * 8;
        } while (static_cast<int>(v) == static_cast<int>(lastNote));
        // v lies in [0, 8), so the pitch lies in [0, 1).
        sounder.playEditEvent(v * 0.125f);
        lastNote = v;
        nextEdit = 120 + static_cast<int>(random() * 120);
    }
}

std::vector<float> GameSoundScript::play(TundrelixSounder& sounder, int frames) {
    std::vector<float> out(static_cast<std::size_t>(2 * samplesPerFrame) * frames);
    for (int f = 0; f < frames; ++f) {
        frame(sounder);
        float* block = out.data() + static_cast<std::size_t>(2 * samplesPerFrame) * f;
        sounder.render(block, block, samplesPerFrame);
    }
    return out;
}
