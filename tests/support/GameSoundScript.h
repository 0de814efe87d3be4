// GameSoundScript: a repeatable stream of game sound events, as a busy game sends them.
//
// Drives a TundrelixSounder frame by frame at 60 frames per second: the player fires every
// 8 frames, a handful of enemies fire on their own reloads, enemies and mines are destroyed,
// pickups are collected and the arena is edited every two to four seconds. Used to measure
// the mix (levels, clipping) in tests and to render previews to listen to.
#pragma once

#include <cstdint>
#include <vector>

class TundrelixSounder;

class GameSoundScript {
public:
    // Audio samples per game frame at 60 frames per second.
    static constexpr int samplesPerFrame = 735;

    explicit GameSoundScript(std::uint32_t seed) : state(seed) {}

    // Sends the events of one game frame to the sounder.
    void frame(TundrelixSounder& sounder);
    // Plays `frames` game frames and returns the rendered interleaved stereo audio.
    std::vector<float> play(TundrelixSounder& sounder, int frames);

private:
    float random();

    std::uint32_t state;
    int frameNumber = 0;
    int enemyReload[6] = {30, 55, 80, 105, 130, 155};  // frames until each enemy fires
    int nextKill = 90;
    int nextMine = 240;
    int nextPickup = 420;
    int nextEdit = 150;
    float lastNote = 0;
};
