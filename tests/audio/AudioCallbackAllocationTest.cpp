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
#include "game/TundrelixSounder.h"
#include "support/AlsaFileSink.h"
#include "support/GameSoundScript.h"

// Counting replacement of the global operator new for this test program: only a thread that
// has asked for counting is counted. Sanitizer builds keep their own allocator (theirs and a
// replacement cannot be mixed); there nothing is counted and the tests say so.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TUNDRELIX_COUNT_ALLOCATIONS 0
#else
#define TUNDRELIX_COUNT_ALLOCATIONS 1
#endif
static thread_local bool countingAllocations = false;
static std::atomic<int> allocationCount{0};

#if TUNDRELIX_COUNT_ALLOCATIONS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (countingAllocations) allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (countingAllocations) allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace {

// Counts the allocations of the calling thread while it lives.
class CountingScope {
public:
    CountingScope() { countingAllocations = true; }
    ~CountingScope() { countingAllocations = false; }
};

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
        CountingScope counting;
        sounder.render(input, output, frameCount);
        blocks.fetch_add(1);
    }
    TundrelixSounder& sounder;
    std::atomic<int> blocks{0};
};

TEST(AudioCallbackAllocationTest, MixingBlocksOfEverySizeUnderEveryLoadAllocatesNothing) {
    if (!TUNDRELIX_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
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
        allocationCount = 0;
        {
            CountingScope counting;
            for (int size : blockSizes) {
                sounder->render(block.data(), block.data(), size);
                sounder->render(nullptr, block.data(), size);
            }
        }
        EXPECT_EQ(allocationCount.load(), 0);
    }
}

TEST(AudioCallbackAllocationTest, AGameOfNotesStartedBetweenBlocksAllocatesNothingOnEitherSide) {
    if (!TUNDRELIX_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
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
    allocationCount = 0;
    float peak = 0.0f;
    {
        CountingScope counting;
        for (int i = 0; i < 1200; ++i) {
            script.frame(*sounder);
            sounder->render(nullptr, block.data(), GameSoundScript::samplesPerFrame);
            for (float s : block) peak = std::max(peak, std::abs(s));
        }
    }
    EXPECT_EQ(allocationCount.load(), 0);
    // The blocks carried the game's notes, so the mixing did real work.
    EXPECT_GT(peak, 0.01f);
}

TEST(AudioCallbackAllocationTest, ARealStreamCallsTheSounderWithoutAllocatingOnTheAudioThread) {
    if (!TUNDRELIX_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    AlsaFileSink sink;
    auto sounder = sounderWithPitches();
    for (int k = 0; k < TundrelixSounder::instrumentCount; ++k)
        for (int v = 0; v < 8; ++v) sounder->synths[k].startNote(330.0f + 20.0f * v);
    CountedSounderCallback callback(*sounder);
    PortAudioDevice device;
    device.setCallback(&callback);
    device.setHostApi(L"ALSA");
    ASSERT_TRUE(device.open());
    allocationCount = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (callback.blocks.load() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.close();
    EXPECT_GE(callback.blocks.load(), 20);
    EXPECT_EQ(allocationCount.load(), 0);
}

}  // namespace
