// The real programs with devices that fail: no SDL audio driver that opens, PortAudio on an
// ALSA whose only card is missing, and no X display. With no sound the game still reaches its
// title and quits cleanly, and stays silent: it does not turn to the other audio road (SDL
// audio for PortAudio, PortAudio for SDL audio), which each case leaves open into a file.
// Without a window it says what failed in one line on standard error and exits with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "robustness/TitleScreenProbe.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

class FailingDevicesTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
        ASSERT_TRUE(fs::exists(ProgramRunner::programPath(GetParam())));
        runner = std::make_unique<ProgramRunner>(GetParam());
    }

    // The file that catches sound sent down the road the case leaves open.
    fs::path soundFile() const { return runner->home() / "sound-that-got-out.raw"; }

    // Starts a small window, waits for the title and quits with Escape; status 0 expected,
    // not one sample in soundFile(), and on standard error only the game's own line that it
    // plays silently, naming `reason` (none of the sound libraries' own diagnostics), and
    // after it the line `setAside` says about config.txt when it is not empty (a first run
    // does not save an audio API that did not open).
    void playsSilentlyToTheTitle(const std::vector<std::string>& extraArguments, const std::string& reason,
                                 const std::string& setAside = "") {
        std::vector<std::string> arguments = {"-win", "-w", "640", "-h", "360"};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        ASSERT_TRUE(runner->startWithWindow(arguments, 60)) << runner->wait(5).standardError;
        EXPECT_TRUE(TitleScreenProbe::waitForTitle(*runner, 60)) << "the title screen never showed";
        ProgramRunner::Result result = TitleScreenProbe::quitWithEscape(*runner);
        if (!setAside.empty()) {
            const std::string line =
                "Tundrelix: " + (runner->saveFolder() / "config.txt").string() + ": " + setAside + "\n";
            const std::size_t at = result.standardError.find(line);
            ASSERT_NE(at, std::string::npos) << result.standardError;
            EXPECT_EQ(at + line.size(), result.standardError.size()) << result.standardError;
            result.standardError.erase(at);
        }
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
            << result.standardError;
        EXPECT_EQ(result.standardError.rfind("Tundrelix: no sound: ", 0), 0u) << result.standardError;
        const std::string tail = "; playing silently\n";
        EXPECT_NE(result.standardError.find(reason), std::string::npos) << result.standardError;
        EXPECT_TRUE(
            result.standardError.size() > tail.size() &&
            result.standardError.compare(result.standardError.size() - tail.size(), tail.size(), tail) == 0)
            << result.standardError;
        EXPECT_TRUE(fs::exists(runner->saveFolder() / "highScores.txt"));
        std::error_code absent;
        const auto soundBytes = fs::file_size(soundFile(), absent);
        EXPECT_TRUE(absent || soundBytes == 0) << soundBytes << " bytes of sound got out";
    }

    // Runs without a window; expects status 1 and one line on standard error, in the
    // program's name, naming `what`.
    void failsWithOneLine(const std::vector<std::string>& arguments, const std::string& what) {
        const ProgramRunner::Result result = runner->run(arguments, 60);
        ASSERT_TRUE(result.exited) << "signal " << result.signal << (result.timedOut ? ", timed out" : "");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
            << result.standardError;
        EXPECT_EQ(result.standardError.rfind("Tundrelix: ", 0), 0u) << result.standardError;
        EXPECT_NE(result.standardError.find(what), std::string::npos) << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
    }

    std::unique_ptr<ProgramRunner> runner;
};

}  // namespace

TEST_P(FailingDevicesTest, WithNoSdlAudioDriverThatOpensTheGameRunsSilently) {
    runner->setEnvironment("SDL_AUDIODRIVER", "no-such-driver");
    // ALSA reads the program's ~/.asoundrc: its default device writes what it is given into
    // the file, so sound sent through PortAudio in place of SDL would land there.
    std::ofstream(runner->home() / ".asoundrc")
        << "pcm.!default {\n    type file\n    slave.pcm { type null }\n"
        << "    file \"" << soundFile().string() << "\"\n"
        << "    format \"raw\"\n}\n";
    // The API's name is matched without regard to case.
    playsSilentlyToTheTitle({"-a", "sdl"}, "SDL audio could not open: ");
    // SDL's ALSA driver on a device that leads nowhere: ALSA's own complaint about it stays
    // off the terminal.
    runner->setEnvironment("SDL_AUDIODRIVER", "alsa");
    std::ofstream(runner->home() / ".asoundrc")
        << "pcm.!default {\n    type plug\n    slave.pcm \"cards.nosuch\"\n}\n";
    playsSilentlyToTheTitle({}, "SDL audio could not open: ");
}

TEST_P(FailingDevicesTest, WithPortAudioOnAnAlsaWithoutItsCardTheGameRunsSilently) {
    // The default device is a card that is not there.
    std::ofstream(runner->home() / ".asoundrc") << "pcm.!default {\n    type hw\n    card 31\n}\n"
                                                << "ctl.!default {\n    type hw\n    card 31\n}\n";
    // SDL audio would write into the file: the game must not turn to it instead.
    runner->setEnvironment("SDL_AUDIODRIVER", "disk");
    runner->setEnvironment("SDL_DISKAUDIOFILE", soundFile().string());
    // The first run's config.txt keeps SDL in place of the API that did not open; the second
    // run has a config.txt already.
    struct Case {
        const char* api;
        const char* reason;
        const char* setAside;
    };
    const Case cases[] = {
        {"alsa", "PortAudio finds no alsa output device",
         "-a alsa is not saved (it did not open); SDL is saved in its place"},
        {"NoSuchHost", "there is no audio API called \"NoSuchHost\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.api);
        playsSilentlyToTheTitle({"-a", c.api}, c.reason, c.setAside);
    }
}

TEST_P(FailingDevicesTest, WithoutAnXDisplayItSaysSoInOneLineAndExitsWithStatusOne) {
    runner->setEnvironment("DISPLAY", ":9999");
    // Without this, SDL could fall back to a video driver that needs no X server.
    runner->setEnvironment("SDL_VIDEODRIVER", "x11");
    failsWithOneLine({"-win", "-w", "640", "-h", "360"}, "SDL");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FailingDevicesTest,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl1" ? std::string("Sdl1")
                                                                   : std::string("Sdl2");
                         });
