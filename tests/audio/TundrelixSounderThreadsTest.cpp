// Stress test of the hand-over between the game thread, which starts notes, and the audio
// thread, which renders them. Meant to be run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "game/shared/TundrelixSounder.h"

TEST(TundrelixSounderThreads, NotesStartedWhileAnotherThreadRendersComeOutCleanly) {
    auto sounder = std::make_shared<TundrelixSounder>();
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 200.0f + 30 * i);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        std::vector<float> block(2 * 512);
        while (!stop.load()) {
            sounder->render(block.data(), block.data(), 512);
            for (float v : block)
                if (!std::isfinite(v) || std::fabs(v) > 8) clean = false;
            ++blocks;
        }
    });

    // The game side: bursts of every kind of note, far more than the voices can hold.
    long notes = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        const float x = float(notes % 97) / 96.0f;
        sounder->playPlayerFired(x);
        sounder->playEnemyFired(1 - x);
        sounder->playEnemyDestroyed(x);
        sounder->playMineDestroyed(x * 0.5f);
        sounder->playPickup(x);
        sounder->playEditEvent(x);
        ++notes;
        if (notes % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(clean.load());
    EXPECT_GT(blocks.load(), 10);

    // No voice is left stuck: once the notes have run out (the longest lasts 2 s) every voice
    // is idle and takes a new note again.
    std::vector<float> block(2 * 4096);
    for (int i = 0; i < 30; ++i) sounder->render(block.data(), block.data(), 4096);
    for (const PolyphonicSynth& synth : sounder->synths)
        for (const SimpleSynth& voice : synth.voices) ASSERT_FALSE(voice.isPlaying());
    sounder->playEnemyFired(0);
    EXPECT_TRUE(sounder->synths[5].voices[0].isPlaying());
}

// The comparison switches (the plain voices, the limiter) may be flipped while the audio
// thread renders: under ThreadSanitizer a switch the audio thread reads without
// synchronisation is a reported race.
TEST(TundrelixSounderThreads, TheComparisonSwitchesMayBeFlippedWhileAnotherThreadRenders) {
    auto sounder = std::make_shared<TundrelixSounder>();
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 300.0f + 20 * i);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<bool> clean{true};
    std::thread audio([&] {
        std::vector<float> block(2 * 256);
        while (!stop.load()) {
            sounder->render(block.data(), block.data(), 256);
            for (float v : block)
                if (!std::isfinite(v) || std::fabs(v) > 8) clean = false;
            ++blocks;
        }
    });

    for (int flip = 0; flip < 400; ++flip) {
        sounder->playEnemyDestroyed(0.5f);
        sounder->setTestOptions({.limiting = flip % 2 == 0});
        for (PolyphonicSynth& synth : sounder->synths)
            synth.setTestOptions({.referenceRendering = flip % 3 == 0});
        const long seen = blocks.load();
        while (blocks.load() == seen) std::this_thread::yield();  // at least one block each way
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(clean.load());
    EXPECT_GE(blocks.load(), 400);
}
