// Tests of SDL1_2AudioDevice on SDL's real audio path: the "disk" driver writes whatever the
// device hands SDL into a file, which the tests read back.
#include "backend/sdl1/SDL1_2AudioDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "support/DiskAudioOutput.h"
#include "support/PatternAudioCallback.h"
#include "support/RawSampleFile.h"

// Float samples the callback writes, and what must reach SDL for each: clamped to [-1, 1],
// scaled by 32767 and truncated toward zero.
static const std::vector<float> floatPattern = {1.5f, -2.0f, 0.5f, -0.5f, 0.0f, 1.0f, -1.0f, 0.25f};
static const std::vector<std::int16_t> int16Pattern = {32767, -32767, 16383, -16383, 0, 32767, -32767, 8191};

class SDL1_2AudioDeviceTest : public ::testing::Test {
protected:
    // Starts SDL audio on the disk driver (or on `driver`).
    void startSdl(const std::string& driver = "disk") {
        output.emplace(driver);
        sdlStarted = SDL_Init(SDL_INIT_AUDIO) == 0;
    }
    void TearDown() override {
        device.reset();
        SDL_Quit();
    }

    std::optional<DiskAudioOutput> output;
    bool sdlStarted = false;
    std::unique_ptr<SDL1_2AudioDevice> device = std::make_unique<SDL1_2AudioDevice>();
};

TEST_F(SDL1_2AudioDeviceTest, WritesClampedTruncatedSixteenBitSamplesOfTheCallbacksFloats) {
    struct Case {
        int channels;
    };
    for (Case c : {Case{2}, Case{1}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s)");
        startSdl();
        ASSERT_TRUE(sdlStarted) << SDL_GetError();
        device = std::make_unique<SDL1_2AudioDevice>();
        PatternAudioCallback callback(floatPattern, c.channels);
        device->setCallback(&callback);
        device->setChannels(0, c.channels);
        ASSERT_TRUE(device->open());
        ASSERT_TRUE(callback.waitForCalls(3));
        device->close();

        // Every call gets SDL's 4096-frame block (16384 bytes for two channels), converted
        // in place: the same scratch block is the input and the output.
        EXPECT_EQ(callback.smallestFrameCount(), SDL1_2AudioDevice::framesPerCallback);
        EXPECT_EQ(callback.largestFrameCount(), SDL1_2AudioDevice::framesPerCallback);
        EXPECT_TRUE(callback.inputAlwaysOutput());
        std::vector<std::int16_t> written = output->int16Samples();
        std::size_t blockSamples =
            static_cast<std::size_t>(SDL1_2AudioDevice::framesPerCallback) * c.channels;
        EXPECT_EQ(output->byteCount() % (blockSamples * 2), 0u);
        // SDL plays whole blocks of silence until playback is unpaused; from the first
        // played block to the end of the capture the pattern runs unbroken.
        std::size_t start = 0;
        while (start < written.size() && written[start] == 0) ++start;
        EXPECT_EQ(start % blockSamples, 0u);
        ASSERT_GE(written.size() - start, 2 * blockSamples);
        EXPECT_EQ(RawSampleFile::findRepeatedPattern(written, int16Pattern, written.size() - start),
                  static_cast<long long>(start));
        device.reset();
        SDL_Quit();
        output.reset();
    }
}

TEST_F(SDL1_2AudioDeviceTest, ReportsTheRequestedFormatBecauseSdlConvertsToTheHardwaresOwn) {
    startSdl();
    ASSERT_TRUE(sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    device->setCallback(&callback);
    device->setSampleRate(22050.7);
    device->setHostApi(L"ALSA");
    ASSERT_TRUE(device->open());
    EXPECT_EQ(device->sampleRate(), 22050.0);
    EXPECT_EQ(device->outputChannels(), 2);
    EXPECT_EQ(device->inputChannels(), 2);
    EXPECT_TRUE(callback.waitForCalls(1));
}

TEST_F(SDL1_2AudioDeviceTest, SecondOpenOfTheDeviceOrOfAnotherFailsWhileTheFirstKeepsPlaying) {
    startSdl();
    ASSERT_TRUE(sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    device->setCallback(&callback);
    ASSERT_TRUE(device->open());
    EXPECT_FALSE(device->open());
    int before = callback.calls();
    EXPECT_TRUE(callback.waitForCalls(before + 3));

    // SDL has one output: a second device cannot open it, and failing, closing and
    // destroying that device leaves the first one's buffers and playback alone.
    {
        SDL1_2AudioDevice other;
        other.setCallback(&callback);
        EXPECT_FALSE(other.open());
        other.close();
    }
    before = callback.calls();
    EXPECT_TRUE(callback.waitForCalls(before + 3));
    device->close();
    std::vector<std::int16_t> written = output->int16Samples();
    std::size_t start = 0;
    while (start < written.size() && written[start] == 0) ++start;
    EXPECT_EQ(RawSampleFile::findRepeatedPattern(written, int16Pattern, written.size() - start),
              static_cast<long long>(start));
}

TEST_F(SDL1_2AudioDeviceTest, CloseStopsTheCallbacksAndOpenAfterCloseStartsThemAgain) {
    startSdl();
    ASSERT_TRUE(sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    device->setCallback(&callback);
    device->close();  // closing a closed device does nothing
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(callback.waitForCalls(2));
    device->close();
    device->close();
    int afterClose = callback.calls();
    SDL_Delay(50);
    EXPECT_EQ(callback.calls(), afterClose);

    ASSERT_TRUE(device->open());
    EXPECT_TRUE(callback.waitForCalls(afterClose + 2));
    device.reset();  // destroying an open device stops it before the callback goes
    int afterDestroy = callback.calls();
    SDL_Delay(50);
    EXPECT_EQ(callback.calls(), afterDestroy);
}

TEST_F(SDL1_2AudioDeviceTest, OpenFailsCleanlyWhenSdlHasNoUsableAudioDriver) {
    startSdl("no-such-audio-driver");
    EXPECT_FALSE(device->open());
    EXPECT_FALSE(device->open());
    device->close();
    EXPECT_EQ(device->outputChannels(), 2);
    EXPECT_EQ(device->sampleRate(), 44100.0);
}

TEST_F(SDL1_2AudioDeviceTest, OpenRefusesASpecWithoutChannelsOrWithAnUnusableRate) {
    startSdl();
    ASSERT_TRUE(sdlStarted) << SDL_GetError();
    PatternAudioCallback callback(floatPattern, 2);
    device->setCallback(&callback);
    struct Case {
        int inputs, outputs;
        double rate;
    };
    for (Case c :
         {Case{0, 0, 44100}, Case{0, 2, 0}, Case{0, 2, -44100}, Case{0, 2, 1e12}, Case{0, 300, 44100}}) {
        SCOPED_TRACE(testing::Message()
                     << c.inputs << "/" << c.outputs << " channels at " << c.rate << " Hz");
        device->setChannels(c.inputs, c.outputs);
        device->setSampleRate(c.rate);
        EXPECT_FALSE(device->open());
    }
    device->setChannels(0, 2);
    device->setSampleRate(44100);
    EXPECT_TRUE(device->open());
}
