// Tests that the audio thread never allocates: every block the game's sounder mixes, under
// any load and with notes starting between blocks, is made without a call of operator new;
// and a real PortAudio stream (ALSA writing to a file) calls the sounder without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "audio/AudioDeviceCallback.h"
#include "audio/PortAudioDevice.h"
#include "game/shared/TundrelixSounder.h"
#include "support/AllocationCounter.h"
#include "support/AlsaFileSink.h"
#include "support/GameSoundScript.h"

namespace {

std::unique_ptr<TundrelixSounder> sounderWithPitches() {
    auto sounder = std::make_unique<TundrelixSounder>();
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 220.0f * (1 + 0.125f * i));
    return sounder;
}

// What a device calls: the sounder's render, with the audio thread's allocations counted.
class CountedSounderCallback : public AudioDeviceCallback {
public:
    explicit CountedSounderCallback(TundrelixSounder& sounder) : sounder(sounder) {}
    void processAudio(const float* input, float* output, int frameCount) override {
        AllocationCounter counting;
        sounder.render(input, output, frameCount);
        blocks.fetch_add(1);
    }
    TundrelixSounder& sounder;
    std::atomic<int> blocks{0};
};

TEST(AudioCallbackAllocationTest, MixingBlocksOfEverySizeUnderEveryLoadAllocatesNothing) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    struct Load {
        const char* what;
        int voicesPerInstrument;
    };
    const Load loads[] = {{"silence", 0}, {"a few voices", 4}, {"every voice", 32}};
    // Block sizes devices ask for, including odd ones and one longer than a mixing slice.
    const int blockSizes[] = {1, 64, 441, 512, 4096, TundrelixSounder::maxBlockFrames + 100};
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        auto sounder = sounderWithPitches();
        for (int k = 0; k < TundrelixSounder::instrumentCount; ++k)
            for (int v = 0; v < load.voicesPerInstrument; ++v)
                sounder->synths[k].startNote(220.0f + 10.0f * v);
        std::vector<float> block(2 * (TundrelixSounder::maxBlockFrames + 100));
        AllocationCounter::reset();
        {
            AllocationCounter counting;
            for (int size : blockSizes) {
                sounder->render(block.data(), block.data(), size);
                sounder->render(nullptr, block.data(), size);
            }
        }
        EXPECT_EQ(AllocationCounter::total(), 0);
    }
}

TEST(AudioCallbackAllocationTest, AGameOfNotesStartedBetweenBlocksAllocatesNothingOnEitherSide) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    // The game thread's triggers and the audio thread's blocks, interleaved as in play:
    // voices start, steal and finish throughout.
    auto sounder = sounderWithPitches();
    GameSoundScript script(99);
    std::vector<float> block(2 * GameSoundScript::samplesPerFrame);
    // First notes of every instrument before counting, so that nothing is made on first use.
    for (int i = 0; i < 60; ++i) {
        script.frame(*sounder);
        sounder->render(nullptr, block.data(), GameSoundScript::samplesPerFrame);
    }
    AllocationCounter::reset();
    float peak = 0.0f;
    {
        AllocationCounter counting;
        for (int i = 0; i < 1200; ++i) {
            script.frame(*sounder);
            sounder->render(nullptr, block.data(), GameSoundScript::samplesPerFrame);
            for (float s : block) peak = std::max(peak, std::abs(s));
        }
    }
    EXPECT_EQ(AllocationCounter::total(), 0);
    // The blocks carried the game's notes, so the mixing did real work.
    EXPECT_GT(peak, 0.01f);
}

TEST(AudioCallbackAllocationTest, ARealStreamCallsTheSounderWithoutAllocatingOnTheAudioThread) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    AlsaFileSink sink;
    auto sounder = sounderWithPitches();
    for (int k = 0; k < TundrelixSounder::instrumentCount; ++k)
        for (int v = 0; v < 8; ++v) sounder->synths[k].startNote(330.0f + 20.0f * v);
    CountedSounderCallback callback(*sounder);
    PortAudioDevice device;
    device.setCallback(&callback);
    device.setHostApi(L"ALSA");
    ASSERT_TRUE(device.open());
    AllocationCounter::reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (callback.blocks.load() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.close();
    EXPECT_GE(callback.blocks.load(), 20);
    EXPECT_EQ(AllocationCounter::total(), 0);
}

}  // namespace
