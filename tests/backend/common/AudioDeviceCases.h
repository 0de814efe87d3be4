// The SDL audio device's behaviour on SDL's real audio path, as type-parameterised tests that
// each backend's suite instantiates with its own device class: the "disk" driver writes
// whatever the device hands SDL into a file, which the tests read back. Include it after the
// backend's device header.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "audio/AudioDeviceCallback.h"

#include "support/DiskAudioOutput.h"
#include "support/PatternAudioCallback.h"
#include "support/RawSampleFile.h"

namespace audio_cases {

// Float samples the callback writes, and what must reach SDL for each: clamped to [-1, 1],
// scaled by 32767 and truncated toward zero.
inline const std::vector<float> floatPattern = {1.5f, -2.0f, 0.5f, -0.5f, 0.0f, 1.0f, -1.0f, 0.25f};
inline const std::vector<std::int16_t> int16Pattern = {32767, -32767, 16383, -16383, 0, 32767, -32767, 8191};

template <class Device>
class SdlAudioDevice : public ::testing::Test {
protected:
    // Starts SDL audio on the disk driver (or on `driver`).
    void startSdl(const std::string& driver = "disk") {
        output.emplace(driver);
#if SDL_MAJOR_VERSION >= 2
        // SDL 2's audio brings its event subsystem, whose handlers would turn SIGINT and
        // SIGTERM into quit events nobody reads while the test runs: the suite keeps them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#endif
        sdlStarted = SDL_Init(SDL_INIT_AUDIO) == 0;
    }
    void TearDown() override {
        device.reset();
        SDL_Quit();
    }

    std::optional<DiskAudioOutput> output;
    bool sdlStarted = false;
    std::unique_ptr<Device> device = std::make_unique<Device>();
};

TYPED_TEST_SUITE_P(SdlAudioDevice);

TYPED_TEST_P(SdlAudioDevice, WritesClampedTruncatedSixteenBitSamplesOfTheCallbacksFloats) {
    struct Case {
        int channels;
    };
    for (Case c : {Case{2}, Case{1}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s)");
        this->startSdl();
        ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
        this->device = std::make_unique<TypeParam>();
        PatternAudioCallback callback(floatPattern, c.channels);
        this->device->setCallback(&callback);
        this->device->setChannels(0, c.channels);
        ASSERT_TRUE(this->device->open());
        ASSERT_TRUE(callback.waitForCalls(3));

        // Every call gets SDL's 1024-frame block (4096 bytes for two channels), converted
        // in place: the same scratch block is the input and the output. A callback this quick
        // keeps the short blocks.
        EXPECT_EQ(this->device->blockFrames(), 1024);
        this->device->keepUp();
        EXPECT_EQ(this->device->blockFrames(), 1024);
        this->device->close();
        EXPECT_EQ(callback.smallestFrameCount(), TypeParam::framesPerCallback);
        EXPECT_EQ(callback.largestFrameCount(), TypeParam::framesPerCallback);
        EXPECT_TRUE(callback.inputAlwaysOutput());
        std::vector<std::int16_t> written = this->output->int16Samples();
        std::size_t blockSamples = static_cast<std::size_t>(TypeParam::framesPerCallback) * c.channels;
        EXPECT_EQ(this->output->byteCount() % (blockSamples * 2), 0u);
        // SDL plays whole blocks of silence until playback is unpaused; from the first
        // played block to the end of the capture the pattern runs unbroken.
        std::size_t start = 0;
        while (start < written.size() && written[start] == 0) ++start;
        EXPECT_EQ(start % blockSamples, 0u);
        ASSERT_GE(written.size() - start, 2 * blockSamples);
        EXPECT_EQ(RawSampleFile::findRepeatedPattern(written, int16Pattern, written.size() - start),
                  static_cast<long long>(start));
        this->device.reset();
        SDL_Quit();
        this->output.reset();
    }
}

TYPED_TEST_P(SdlAudioDevice, ReportsTheRequestedFormatBecauseSdlConvertsToTheHardwaresOwn) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    this->device->setCallback(&callback);
    this->device->setSampleRate(22050.7);
    this->device->setHostApi(L"ALSA");
    ASSERT_TRUE(this->device->open());
    EXPECT_EQ(this->device->sampleRate(), 22050.0);
    EXPECT_EQ(this->device->outputChannels(), 2);
    EXPECT_EQ(this->device->inputChannels(), 2);
    EXPECT_TRUE(callback.waitForCalls(1));
    this->device->close();  // before the callback goes out of scope
}

TYPED_TEST_P(SdlAudioDevice, SecondOpenOfTheDeviceOrOfAnotherFailsWhileTheFirstKeepsPlaying) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    this->device->setCallback(&callback);
    ASSERT_TRUE(this->device->open());
    EXPECT_FALSE(this->device->open());
    int before = callback.calls();
    EXPECT_TRUE(callback.waitForCalls(before + 3));

    // SDL has one output: a second device cannot open it, and failing, closing and
    // destroying that device leaves the first one's buffers and playback alone.
    {
        TypeParam other;
        other.setCallback(&callback);
        EXPECT_FALSE(other.open());
        other.close();
    }
    before = callback.calls();
    EXPECT_TRUE(callback.waitForCalls(before + 3));
    this->device->close();
    std::vector<std::int16_t> written = this->output->int16Samples();
    std::size_t start = 0;
    while (start < written.size() && written[start] == 0) ++start;
    EXPECT_EQ(RawSampleFile::findRepeatedPattern(written, int16Pattern, written.size() - start),
              static_cast<long long>(start));
}

TYPED_TEST_P(SdlAudioDevice, CloseStopsTheCallbacksAndOpenAfterCloseStartsThemAgain) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    this->device->setCallback(&callback);
    this->device->close();  // closing a closed device does nothing
    ASSERT_TRUE(this->device->open());
    ASSERT_TRUE(callback.waitForCalls(2));
    this->device->close();
    this->device->close();
    int afterClose = callback.calls();
    SDL_Delay(50);
    EXPECT_EQ(callback.calls(), afterClose);

    ASSERT_TRUE(this->device->open());
    EXPECT_TRUE(callback.waitForCalls(afterClose + 2));
    this->device.reset();  // destroying an open device stops it before the callback goes
    int afterDestroy = callback.calls();
    SDL_Delay(50);
    EXPECT_EQ(callback.calls(), afterDestroy);
}

TYPED_TEST_P(SdlAudioDevice, OpenFailsCleanlyWhenSdlHasNoUsableAudioDriver) {
    this->startSdl("no-such-audio-driver");
    EXPECT_FALSE(this->device->open());
    EXPECT_FALSE(this->device->open());
    this->device->close();
    EXPECT_EQ(this->device->outputChannels(), 2);
    EXPECT_EQ(this->device->sampleRate(), 44100.0);
}

TYPED_TEST_P(SdlAudioDevice, OpenRefusesASpecWithoutChannelsOrWithAnUnusableRate) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    this->device->setCallback(&callback);
    struct Case {
        int inputs, outputs;
        double rate;
    };
    for (Case c :
         {Case{0, 0, 44100}, Case{0, 2, 0}, Case{0, 2, -44100}, Case{0, 2, 1e12}, Case{0, 300, 44100}}) {
        SCOPED_TRACE(testing::Message()
                     << c.inputs << "/" << c.outputs << " channels at " << c.rate << " Hz");
        this->device->setChannels(c.inputs, c.outputs);
        this->device->setSampleRate(c.rate);
        EXPECT_FALSE(this->device->open());
    }
    this->device->setChannels(0, 2);
    this->device->setSampleRate(44100);
    EXPECT_TRUE(this->device->open());
    this->device->close();  // before the callback goes out of scope
}

TYPED_TEST_P(SdlAudioDevice, BlocksLargerThanRequestedAreFilledInPiecesWithEverySampleWritten) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    this->device->setCallback(&callback);
    ASSERT_TRUE(this->device->open());
    ASSERT_TRUE(callback.waitForCalls(1));
    const int requested = this->device->blockFrames();
    // SDL may hand the callback more than it was asked for: 1, 2 and 3.5 requested blocks.
    for (double times : {1.0, 2.0, 3.5}) {
        SCOPED_TRACE(testing::Message() << times << " requested blocks");
        const int frames = static_cast<int>(times * requested);
        // Bytes no pattern sample has, so that any sample left unwritten shows.
        std::vector<Uint8> stream(static_cast<std::size_t>(frames) * 2 * 2, 0x5A);
        SDL_LockAudio();  // SDL's own thread stays out of the callback meanwhile
        this->device->fillStream(stream.data(), static_cast<int>(stream.size()));
        SDL_UnlockAudio();
        std::vector<std::int16_t> written(stream.size() / 2);
        for (std::size_t i = 0; i < written.size(); ++i)
            written[i] = static_cast<std::int16_t>(stream[2 * i] | (stream[2 * i + 1] << 8));
        // The pattern runs on unbroken through the whole block, from wherever it stood.
        bool someStart = false;
        for (std::size_t start = 0; start < int16Pattern.size() && !someStart; ++start) {
            bool all = true;
            for (std::size_t i = 0; i < written.size() && all; ++i)
                all = written[i] == int16Pattern[(start + i) % int16Pattern.size()];
            someStart = all;
        }
        EXPECT_TRUE(someStart) << "a sample of the block was not the callback's";
    }
    this->device->close();
    EXPECT_EQ(callback.largestFrameCount(), requested) << "no piece is longer than the scratch buffer";
}

// A callback that takes longer than the longest block lasts, on purpose.
class SlowAudioCallback : public AudioDeviceCallback {
public:
    void processAudio(const float*, float* output, int frameCount) override {
        std::fill(output, output + 2 * frameCount, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(110));  // 4096 frames last 93 ms
        largest.store(std::max(largest.load(), frameCount));
        ++callCount;
    }
    // Waits for `more` calls from now on, with a generous timeout.
    bool waitForMoreCalls(int more) const {
        const int target = callCount.load() + more;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (callCount.load() < target && std::chrono::steady_clock::now() < deadline) SDL_Delay(5);
        return callCount.load() >= target;
    }
    std::atomic<int> callCount{0};
    std::atomic<int> largest{0};
};

TYPED_TEST_P(SdlAudioDevice, ACallbackThatFallsBehindGetsBlocksTwiceAsLongButNeverBeyond4096Frames) {
    this->startSdl();
    ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
    SlowAudioCallback callback;
    this->device->setCallback(&callback);
    ASSERT_TRUE(this->device->open());
    // The main loop's keepUp, once a frame, until the blocks stop growing.
    std::vector<int> sizes = {this->device->blockFrames()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sizes.back() < TypeParam::maxFramesPerCallback && std::chrono::steady_clock::now() < deadline) {
        this->device->keepUp();
        if (this->device->blockFrames() != sizes.back()) sizes.push_back(this->device->blockFrames());
        SDL_Delay(16);
    }
    EXPECT_EQ(sizes, (std::vector<int>{1024, 2048, 4096}));
    // Still too slow at 4096 frames: the blocks stay at 4096.
    ASSERT_TRUE(callback.waitForMoreCalls(4));
    for (int frame = 0; frame < 10; ++frame) this->device->keepUp();
    EXPECT_EQ(this->device->blockFrames(), 4096);
    ASSERT_TRUE(callback.waitForMoreCalls(1));
    this->device->close();
    EXPECT_EQ(callback.largest.load(), 4096);
}

// A callback that is quick, or slower than its block lasts while `slow` is set.
class SwitchedAudioCallback : public AudioDeviceCallback {
public:
    void processAudio(const float*, float* output, int frameCount) override {
        std::fill(output, output + 2 * frameCount, 0.0f);
        // 1024 frames last 23 ms.
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(30 * frameCount / 1024));
    }
    std::atomic<bool> slow{false};
};

// Blocks double only when the callback cannot keep up, not when it was held up once: three
// slow callbacks among the last 64 double them, one does not, nor three spread over more than
// 64; after a doubling the count starts afresh. The callbacks are made by the test, one block
// at a time, with SDL's own callbacks paused.
TYPED_TEST_P(SdlAudioDevice, ThreeSlowCallbacksAmongTheLast64DoubleTheBlocksAndTheCountStartsAfresh) {
    struct Case {
        const char* name;
        int calls;
        std::vector<int> slowCalls;  // which of the calls are slow
        int blockFrames;             // after keepUp
    };
    const Case cases[] = {
        {"one slow callback among fast ones", 64, {20}, 1024},
        {"three slow callbacks within 64", 64, {0, 30, 63}, 2048},
        {"three slow callbacks over 65", 65, {0, 32, 64}, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->startSdl();
        ASSERT_TRUE(this->sdlStarted) << SDL_GetError();
        this->device = std::make_unique<TypeParam>();
        SwitchedAudioCallback callback;
        this->device->setCallback(&callback);
        ASSERT_TRUE(this->device->open());
        // Blocks of 4096 frames (93 ms), done in pieces: far from the limit whether quick or slow.
        std::vector<Uint8> stream(static_cast<std::size_t>(4 * TypeParam::framesPerCallback) * 2 * 2);
        auto callBack = [&](bool slow) {
            SDL_PauseAudio(1);
            SDL_LockAudio();
            callback.slow = slow;
            this->device->fillStream(stream.data(), static_cast<int>(stream.size()));
            callback.slow = false;
            SDL_UnlockAudio();
        };
        for (int call = 0; call < c.calls; ++call)
            callBack(std::find(c.slowCalls.begin(), c.slowCalls.end(), call) != c.slowCalls.end());
        this->device->keepUp();
        EXPECT_EQ(this->device->blockFrames(), c.blockFrames);
        if (c.blockFrames > TypeParam::framesPerCallback) {
            // Reopened with an empty history: one more slow callback is one, not four.
            callBack(true);
            this->device->keepUp();
            EXPECT_EQ(this->device->blockFrames(), c.blockFrames);
        }
        this->device.reset();  // before the callback goes out of scope
        SDL_Quit();
    }
}

REGISTER_TYPED_TEST_SUITE_P(SdlAudioDevice, WritesClampedTruncatedSixteenBitSamplesOfTheCallbacksFloats,
                            BlocksLargerThanRequestedAreFilledInPiecesWithEverySampleWritten,
                            ACallbackThatFallsBehindGetsBlocksTwiceAsLongButNeverBeyond4096Frames,
                            ThreeSlowCallbacksAmongTheLast64DoubleTheBlocksAndTheCountStartsAfresh,
                            ReportsTheRequestedFormatBecauseSdlConvertsToTheHardwaresOwn,
                            SecondOpenOfTheDeviceOrOfAnotherFailsWhileTheFirstKeepsPlaying,
                            CloseStopsTheCallbacksAndOpenAfterCloseStartsThemAgain,
                            OpenFailsCleanlyWhenSdlHasNoUsableAudioDriver,
                            OpenRefusesASpecWithoutChannelsOrWithAnUnusableRate);

}  // namespace audio_cases
