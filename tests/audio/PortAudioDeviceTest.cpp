// Tests of PortAudioDevice on a real PortAudio stream: ALSA's default device is pointed at a
// file that records the samples, so open, playback and close run exactly as on a sound card.
#include "audio/PortAudioDevice.h"

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/AlsaFileSink.h"
#include "support/PatternAudioCallback.h"
#include "support/RawSampleFile.h"

// Distinct stereo values (left positive, right negative), exact in float.
static std::vector<float> stereoRamp() {
    // The result is 64 frames, 128 interleaved samples. Left runs from 1/128 to 0.5 and right from
    // -1/256 to -0.25; none is zero, so silence can't pass for the pattern, and the signs tell the
    // channels apart.
    std::vector<float> pattern;
    for (int i = 1; i <= 64; ++i) {
        pattern.push_back(i / 128.0f);
        pattern.push_back(-i / 256.0f);
    }
    return pattern;
}

TEST(PortAudioDeviceHostApiTest, NamesSelectTheirHostApiWithoutRegardToCaseAndNothingElseSelectsOne) {
    struct Case {
        const wchar_t* name;
        std::optional<PaHostApiTypeId> expected;
    };
    // Letter case is ignored, but otherwise the whole name has to match: a trailing blank or an
    // inner one already makes it unknown.
    const Case cases[] = {
        {L"DirectSound", paDirectSound},
        {L"ASIO", paASIO},
        {L"MME", paMME},
        {L"WDM", paWDMKS},
        {L"WASAPI", paWASAPI},
        {L"ALSA", paALSA},
        {L"JACK", paJACK},
        {L"OSS", paOSS},
        {L"CoreAudio", paCoreAudio},
        {L"wasapi", paWASAPI},
        {L"alsa", paALSA},
        {L"Jack", paJACK},
        {L"coreaudio", paCoreAudio},
        {L"ALSA ", std::nullopt},
        {L"", std::nullopt},
        {L"SDL", std::nullopt},
        {L"Core Audio", std::nullopt},
        {L"NoSuchHost", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "host API name \"" << std::wstring(c.name).c_str() << "\"");
        EXPECT_EQ(PortAudioDevice::hostApiForName(c.name), c.expected);
        PortAudioDevice device;
        // ALSA is chosen first so that an unknown name is seen to clear the earlier choice; if it
        // were simply ignored, hostApi() would still answer paALSA.
        device.setHostApi(L"ALSA");
        device.setHostApi(c.name);
        EXPECT_EQ(device.hostApi(), c.expected);
    }
}

// A failed open says why in words for the player, and the libraries' own diagnostics stay
// off standard error.
TEST(PortAudioDeviceWithoutCardTest, AFailedOpenGivesItsReasonAndTheLibrariesSayNothing) {
    // The sink must be in place before a device is opened, because it decides what ALSA's default
    // device leads to.
    AlsaFileSink sink(AlsaFileSink::DefaultDevice::MissingCard);
    // Each reason is searched for as a part of the message, so the rest of the wording may change
    // freely.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"NoSuchHost", "there is no audio API called \"NoSuchHost\""},
        {L"alsa", "alsa"},
        {L"CoreAudio", "PortAudio has no CoreAudio output here"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(name).c_str());
        PortAudioDevice device;
        device.setHostApi(name);
        // The capture encloses only open(), so whatever turns up in it was printed during that
        // call.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(device.open());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(device.failureReason().find(reason), std::string::npos) << device.failureReason();
    }
}

TEST(PortAudioDeviceHostApiTest, StartsClosedWithTwoOutputsAt44100HzOnDirectSound) {
    PortAudioDevice device;
    EXPECT_EQ(device.inputChannels(), 0);
    EXPECT_EQ(device.outputChannels(), 2);
    EXPECT_EQ(device.sampleRate(), 44100.0);
    // DirectSound is the starting choice, which is why tests that want sound on ALSA select it
    // first.
    EXPECT_EQ(device.hostApi(), paDirectSound);
    device.close();  // closing a device that never opened does nothing
}

// Members are destroyed in reverse order: the device goes first and stops its stream, then the
// callback it was calling, then the pattern, and the sink last. Keep this order when adding
// members.
class PortAudioDeviceOnAlsaTest : public ::testing::Test {
protected:
    AlsaFileSink sink;
    std::vector<float> pattern = stereoRamp();
    PatternAudioCallback callback{pattern, 2};
    std::unique_ptr<PortAudioDevice> device = std::make_unique<PortAudioDevice>();

    void SetUp() override {
        // The callback and the host API are set before any test calls open(); a test may still
        // replace the callback, as long as it does so before opening.
        device->setCallback(&callback);
        device->setHostApi(L"ALSA");
    }
};

TEST_F(PortAudioDeviceOnAlsaTest, PlaysTheCallbacksFloatSamplesIntoClearedBlocks) {
    ASSERT_TRUE(device->open());
    // The callback runs while the stream plays, so the test waits for a number of calls instead of
    // assuming that sound has already flowed.
    ASSERT_TRUE(callback.waitForCalls(20));
    // Closed before the checks, so the callback is no longer running and the recording no longer
    // grows while it is read.
    device->close();

    EXPECT_FALSE(callback.sawNullOutput());
    EXPECT_FALSE(callback.sawDirtyOutput()) << "the output block must be silent before the callback";
    EXPECT_GT(callback.smallestFrameCount(), 0);
    EXPECT_EQ(device->sampleRate(), 44100.0);
    std::vector<float> captured = sink.floatSamples();
    // The pattern may begin anywhere in the recording, so it is searched for; the length passed is
    // 4 * 128 = 512 samples. A negative result means that it was not found.
    long long start = RawSampleFile::findRepeatedPattern(captured, pattern, 4 * pattern.size());
    EXPECT_GE(start, 0) << "the capture of " << captured.size() << " samples does not hold the pattern";
    // Samples alternate left and right, so the left ramp has to begin at an even index.
    EXPECT_EQ(start % 2, 0) << "left and right are swapped";
}

TEST_F(PortAudioDeviceOnAlsaTest, PlaysMonoWhenOneOutputChannelIsAsked) {
    std::vector<float> monoPattern;
    // Fifty positive values up to 50/64, about 0.78. If the device doubled each sample for two
    // channels, the recording would not match this sequence.
    for (int i = 1; i <= 50; ++i) monoPattern.push_back(i / 64.0f);
    // This callback is local and is destroyed before the fixture's device, so the stream must be
    // closed before the test ends.
    PatternAudioCallback mono(monoPattern, 1);
    device->setCallback(&mono);
    // Zero inputs and one output; the channel count has to be set before open() to apply to the
    // stream.
    device->setChannels(0, 1);
    ASSERT_TRUE(device->open());
    EXPECT_EQ(device->outputChannels(), 1);
    ASSERT_TRUE(mono.waitForCalls(20));
    device->close();
    EXPECT_FALSE(mono.sawDirtyOutput());
    std::vector<float> captured = sink.floatSamples();
    EXPECT_GE(RawSampleFile::findRepeatedPattern(captured, monoPattern, 4 * monoPattern.size()), 0);
}

TEST_F(PortAudioDeviceOnAlsaTest, SecondOpenFailsAndTheFirstStreamKeepsRunning) {
    ASSERT_TRUE(device->open());
    EXPECT_FALSE(device->open());
    // waitForCalls takes a total, not an increase, so the count after the refused open is the
    // base: five more calls prove that the first stream is still alive.
    int before = callback.calls();
    EXPECT_TRUE(callback.waitForCalls(before + 5));
}

TEST_F(PortAudioDeviceOnAlsaTest, CloseStopsTheStreamAndOpenAfterCloseReopensIt) {
    ASSERT_TRUE(device->open());
    ASSERT_TRUE(callback.waitForCalls(3));
    device->close();
    // Closing twice must be harmless.
    device->close();
    int afterClose = callback.calls();
    // In 100 ms a running stream plays 4410 frames at 44100 Hz, so one that had not stopped would
    // have called again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(callback.calls(), afterClose);

    ASSERT_TRUE(device->open());
    EXPECT_TRUE(callback.waitForCalls(afterClose + 3));
    // The pointer is null from here on, so nothing below may use the device.
    device.reset();  // destroying an open device stops its stream before the callback goes
    int afterDestroy = callback.calls();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(callback.calls(), afterDestroy);
}

TEST_F(PortAudioDeviceOnAlsaTest, HostApisThatAreNotPresentFailCleanlyAndLeaveAlsaUsable) {
    for (const wchar_t* name :
         {L"wasapi", L"WASAPI", L"DirectSound", L"CoreAudio", L"ASIO", L"no such API"}) {
        SCOPED_TRACE(testing::Message() << std::wstring(name).c_str());
        PortAudioDevice absent;
        absent.setCallback(&callback);
        absent.setHostApi(name);
        // Opened twice because a failed attempt must leave the device closed and ready to be tried
        // again, with the same outcome.
        EXPECT_FALSE(absent.open());
        EXPECT_FALSE(absent.open());
        absent.close();
    }
    // Every failed open terminated PortAudio again, so a real open still works afterwards.
    ASSERT_TRUE(device->open());
    EXPECT_TRUE(callback.waitForCalls(3));
}

TEST_F(PortAudioDeviceOnAlsaTest, RunsWithoutACallbackPlayingSilence) {
    device->setCallback(nullptr);
    ASSERT_TRUE(device->open());
    // Without a callback there are no calls to count, so a fixed time has to do: 200 ms are 8820
    // frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    device->close();
    std::vector<float> captured = sink.floatSamples();
    // An empty recording would let the loop below pass without checking anything.
    ASSERT_FALSE(captured.empty());
    for (float v : captured) ASSERT_EQ(v, 0.0f);
}

TEST(PortAudioDeviceWithoutCardTest, OpenFailsCleanlyWhenAlsaHasNoUsableDevice) {
    AlsaFileSink sink(AlsaFileSink::DefaultDevice::MissingCard);
    PatternAudioCallback callback(stereoRamp(), 2);
    PortAudioDevice device;
    device.setCallback(&callback);
    device.setHostApi(L"ALSA");
    EXPECT_FALSE(device.open());
    device.close();
    // The callback must not run even once when no stream could be started.
    EXPECT_EQ(callback.calls(), 0);
}
