// The game's sound as a player hears it, recorded from real audio paths: the SDL 1.2 and the
// SDL 2 device through SDL's "disk" driver, and PortAudio ("-a ALSA") through ALSA's "file"
// plugin set up by a private .asoundrc.
//
// The program runs from a copy of the built tree whose "pitches" folder holds only this
// test's scale, eight times the same note, so every note of a game has a known frequency:
// the notes of the edit instrument and of the shots must lie on its harmonics. Before the first game nothing
// may sound; "--mute" records silence throughout; no sample may go past the device's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/AudioAnalysis.h"
#include "support/ProgramRunner.h"
#include "support/RawSampleFile.h"
#include "support/ScreenChecks.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr double sampleRateHz = 44100.0;
constexpr int channels = 2;
// The test's scale: a pitch file's numbers are four times the note in Hz. 725 Hz lies between
// two equal-tempered semitones, like its harmonics, so no shipped scale sounds there.
constexpr double pitchFileNumber = 2900.0;
constexpr double scaleNoteHz = pitchFileNumber / 4.0;
constexpr double frequencyTolerance = 0.015;  // of the harmonic's frequency
// Seconds of sound recorded after the click that starts the game.
constexpr double playSeconds = 2.0;
// The window is small: the sound does not depend on it.
constexpr int windowWidth = 640;
constexpr int windowHeight = 360;
// Recordings larger than this are not kept as artefacts.
constexpr std::size_t artefactLimitBytes = 16u << 20;

enum class Output { SdlDisk, AlsaFile };

struct SoundCase {
    const char* program;
    Output output;
    bool mute;
    const char* label;
};

// The strongest frequency of samples [begin, end) is a harmonic of the test scale's note,
// and far stronger than a frequency between its harmonics.
void expectOnTheScale(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                      const char* what) {
    const double strongest =
        AudioAnalysis::dominantFrequency(samples, begin, end, sampleRateHz, 100, 5000, 5);
    const double harmonic = std::round(strongest / scaleNoteHz);
    EXPECT_GE(harmonic, 1.0) << what << " at " << strongest << " Hz";
    EXPECT_NEAR(strongest, harmonic * scaleNoteHz, harmonic * scaleNoteHz * frequencyTolerance)
        << what << " at " << strongest << " Hz is not on the test's scale";
    const double atNote = AudioAnalysis::power(samples, begin, end, strongest, sampleRateHz);
    const double between =
        AudioAnalysis::power(samples, begin, end, (harmonic + 0.5) * scaleNoteHz, sampleRateHz);
    EXPECT_GT(atNote, 20 * between) << what;
}

class GameSoundEndToEnd : public ::testing::TestWithParam<SoundCase> {
protected:
    void SetUp() override {
        const SoundCase& c = GetParam();
        const fs::path built = ProgramRunner::programPath(c.program);
        ASSERT_TRUE(fs::exists(built)) << built;
        // The program with its folders, the pitches replaced by this test's one scale.
        fs::copy_file(built, tree.file(c.program));
        fs::permissions(tree.file(c.program), fs::perms::owner_all);
        fs::copy(built.parent_path() / "fonts", tree.file("fonts"), fs::copy_options::recursive);
        fs::create_directory(tree.file("pitches"));
        std::ofstream scale(tree.file("pitches") / "test-scale.txt", std::ios::binary);
        scale << "\xEF\xBB\xBF";
        for (int i = 0; i < 8; ++i) scale << pitchFileNumber << "\n";
        scale.close();

        runner = std::make_unique<ProgramRunner>(c.program);
        ASSERT_FALSE(runner->display().empty()) << "no Xvfb";
        runner->setProgramPath(tree.file(c.program));
        if (c.output == Output::SdlDisk) {
            capture = runner->home() / "sdl-disk.raw";
            runner->setEnvironment("SDL_AUDIODRIVER", "disk");
            runner->setEnvironment("SDL_DISKAUDIOFILE", capture.string());
            // SDL 1.2 waits 150 ms after each block by default, longer than a block plays;
            // 23 ms is about one block of 1024 frames.
            runner->setEnvironment("SDL_DISKAUDIODELAY", "23");
        } else {
            capture = runner->home() / "alsa-file.raw";
            std::ofstream config(runner->home() / ".asoundrc");
            config << "pcm.!default {\n    type file\n    slave.pcm { type null }\n    file \""
                   << capture.string() << "\"\n    format \"raw\"\n}\n";
        }
    }

    std::size_t bytesPerSample() const { return GetParam().output == Output::SdlDisk ? 2 : 4; }
    std::size_t capturedBytes() const {
        std::error_code error;
        const auto size = fs::file_size(capture, error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
    // The recording, left channel, scaled to [-1, 1].
    std::vector<float> leftChannel() const {
        if (GetParam().output == Output::SdlDisk)
            return AudioAnalysis::channelOf(RawSampleFile::readInt16(capture), channels, 0);
        return AudioAnalysis::channelOf(RawSampleFile::readFloat32(capture), channels, 0);
    }

    bool waitForBytes(std::size_t bytes, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline && runner->running()) {
            if (capturedBytes() >= bytes) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    TemporaryFolder tree{"tundrelix-sound-tree"};
    std::unique_ptr<ProgramRunner> runner;
    fs::path capture;
};

TEST_P(GameSoundEndToEnd, SilentUntilTheFirstGameThenTheEditNoteAndShotsAtTheScalesPitchWithoutClipping) {
    const SoundCase& c = GetParam();
    std::vector<std::string> arguments = {"-win", "-w", std::to_string(windowWidth), "-h",
                                          std::to_string(windowHeight)};
    if (c.output == Output::AlsaFile) arguments.insert(arguments.end(), {"-a", "ALSA"});
    if (c.mute) arguments.push_back("-m");

    ASSERT_TRUE(runner->startWithWindow(arguments)) << runner->wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
    // Everything written so far was mixed before the game started.
    const std::size_t beforeGameBytes = capturedBytes();
    ASSERT_TRUE(runner->moveMouse(windowWidth / 2, windowHeight / 2));
    ASSERT_TRUE(runner->click(1));
    const auto clicked = std::chrono::steady_clock::now();
    const std::size_t playBytes =
        static_cast<std::size_t>(playSeconds * sampleRateHz) * channels * bytesPerSample();
    ASSERT_TRUE(waitForBytes(beforeGameBytes + playBytes, 30))
        << "only " << capturedBytes() << " bytes recorded";
    // A device that takes sound faster than it plays (ALSA's file plugin over a null device)
    // has recorded that much long before the game has played that long.
    std::this_thread::sleep_until(clicked + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(playSeconds)));

    // To the title (from play, or from the game-over screen of a game already lost), and out
    // once the title shows: a second Escape taken in the same frame as the first, as a
    // loaded machine may, would only leave the game.
    ASSERT_TRUE(runner->key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "Escape did not return to the title";
    ASSERT_TRUE(runner->key("Escape"));
    const ProgramRunner::Result result = runner->wait(30);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");

    // The recording is kept as an artefact for listening to.
    if (const char* binary = std::getenv("TUNDRELIX_BINARY_DIR")) {
        const fs::path artefacts = fs::path(binary) / "artefacts" / "game-sound";
        std::error_code ignored;
        fs::create_directories(artefacts, ignored);
        if (capturedBytes() < artefactLimitBytes)
            fs::copy_file(capture, artefacts / (std::string(c.label) + ".raw"),
                          fs::copy_options::overwrite_existing, ignored);
    }
    const std::vector<float> left = leftChannel();
    const std::size_t gameStart = beforeGameBytes / bytesPerSample() / channels;
    ASSERT_GT(left.size(), gameStart + static_cast<std::size_t>(playSeconds * sampleRateHz) - 1);
    ASSERT_GT(gameStart, 0u) << "nothing was recorded before the game";
    const std::vector<float> beforeGame(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(gameStart));
    EXPECT_EQ(AudioAnalysis::peak(beforeGame), 0.0) << "sound before the first game";

    if (c.mute) {
        EXPECT_EQ(AudioAnalysis::peak(left), 0.0) << "--mute let sound through";
        return;
    }

    // Nothing beyond the device's range: a 16-bit device clamps at full scale, so a sample
    // there was clipped; a float device must stay within [-1, 1].
    if (c.output == Output::SdlDisk) {
        const std::vector<std::int16_t> raw = RawSampleFile::readInt16(capture);
        const auto clipped =
            std::count_if(raw.begin(), raw.end(), [](std::int16_t s) { return s >= 32767 || s <= -32767; });
        EXPECT_EQ(clipped, 0) << "samples at full scale";
    } else {
        EXPECT_LE(AudioAnalysis::peak(AudioAnalysis::channelOf(RawSampleFile::readFloat32(capture), 1, 0)),
                  1.0);
    }

    // The game's first frame copies the arena with the edit note, a long note that swells
    // for 1.3 seconds; from the eighth frame on, a shot every eight frames starts short,
    // sudden notes.
    const std::size_t onset = AudioAnalysis::firstAbove(left, 1e-3, gameStart);
    ASSERT_LT(onset, left.size()) << "the game made no sound";
    auto at = [&](double seconds) { return onset + static_cast<std::size_t>(seconds * sampleRateHz); };
    const double opening = AudioAnalysis::rms(left, onset, at(0.3));
    const double swell = AudioAnalysis::rms(left, at(1.1), at(1.5));
    EXPECT_GT(swell, 0.01) << "the edit note is too quiet";
    EXPECT_GT(swell, 2 * opening) << "no slowly swelling edit note";
    expectOnTheScale(left, at(1.1), at(1.5), "edit note");

    // A device that takes sound faster than it plays (ALSA's file plugin over a null device
    // does) spreads the shots over more sound, so they are looked for to the end.
    const std::vector<std::size_t> rises = AudioAnalysis::onsets(left, onset, left.size(), 882, 1.3, 0.002);
    ASSERT_GE(rises.size(), 3u) << "too few shots heard";
    expectOnTheScale(left, rises.front(), rises.front() + static_cast<std::size_t>(0.1 * sampleRateHz),
                     "first shot");
}

INSTANTIATE_TEST_SUITE_P(
    BothSdlDevicesAndPortAudio, GameSoundEndToEnd,
    ::testing::Values(SoundCase{"tundrelix-sdl1", Output::SdlDisk, false, "Sdl1Disk"},
                      SoundCase{"tundrelix-sdl2", Output::SdlDisk, false, "Sdl2Disk"},
                      SoundCase{"tundrelix-sdl2", Output::AlsaFile, false, "PortAudioAlsa"},
                      SoundCase{"tundrelix-sdl1", Output::SdlDisk, true, "Sdl1DiskMuted"},
                      SoundCase{"tundrelix-sdl2", Output::SdlDisk, true, "Sdl2DiskMuted"},
                      SoundCase{"tundrelix-sdl2", Output::AlsaFile, true, "PortAudioAlsaMuted"}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.label); });

}  // namespace
