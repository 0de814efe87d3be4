// End-to-end tests of the application frame: both programs started as a user would, on a
// private X server with a fresh home folder, checked through their output, their window and
// the files they leave in the save folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/XvfbServer.h"

namespace {

namespace fs = std::filesystem;

const std::string bom = "\xEF\xBB\xBF";

std::string usageText(const std::string& program) {
    return "\nTundrelix\n\nUsage:\n" + program +
           " -help -w [val] -h [val] -win -m -a [val] -help -r [val] -b [val] -n [val]\n\nFlags:\n"
           "--width [val] | -w [val]:\tSet the width of the window.\n"
           "--height [val] | -h [val]:\tSet the height of the window.\n"
           "--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
           "--mute | -m:\t\tSwitches off the sound output.\n"
           "--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, ASIO, "
           "MME, "
           "ALSA, JACK, OSS, CoreAudio.\n"
           "--replay [file] | -r [file]:\tPlays a recorded game and quits at its end.\n"
           "--board [url] | -b [url]:\tSends each new best game to the board at this address (kept in "
           "board.txt).\n"
           "--name [name] | -n [name]:\tThe name your games are ranked under on the board (kept in "
           "board.txt).\n"
           "--help | -help:\t\t\t\tDisplay this help.\n"
           "--version | -v:\t\t\t\tPrint the version and exit.\n";
}

const std::string defaultKeyConfig =
    bom +
    "P1Down CursorDown\nP1Left CursorLeft\nP1Right CursorRight\nP1Up CursorUp\n"
    "Escape Escape\nConfirm Joy0Button0\nDelete Joy0Button1\nCopy Joy0Button2\n"
    "Paste Joy0Button3\nReplay Joy0Button3\nUndo Joy0Button4\nSelectAll Joy0Button5\nEscape Joy0Button6\n"
    "Pause Joy0Button7\nAction Space\nPause p\nAction z\n";

// What identifies one write of a file: its inode and modification time.
struct FileStamp {
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

class FrameEndToEnd : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ProgramRunner::programPath(GetParam())))
            << ProgramRunner::programPath(GetParam()) << " is missing";
        runner = std::make_unique<ProgramRunner>(GetParam());
        ASSERT_FALSE(runner->display().empty()) << "no Xvfb";
        // The frame is tested without a sound card; the disk driver swallows the output.
        runner->setEnvironment("SDL_AUDIODRIVER", "disk");
        runner->setEnvironment("SDL_DISKAUDIOFILE", (runner->home() / "audio.raw").string());
        runner->setEnvironment("SDL_DISKAUDIODELAY", "20");
    }

    // Runs the program in a window until SIGTERM; expects a clean exit.
    void runWindowedAndQuit(const std::vector<std::string>& arguments, int expectedWidth,
                            int expectedHeight) {
        ASSERT_TRUE(runner->startWithWindow(arguments)) << runner->wait(5).standardError;
        int width = 0, height = 0, x = -1, y = -1;
        ASSERT_TRUE(runner->windowGeometry(width, height, &x, &y));
        EXPECT_EQ(width, expectedWidth);
        EXPECT_EQ(height, expectedHeight);
        // Centred on the runner's 1920 x 1080 screen.
        EXPECT_EQ(x, (1920 - expectedWidth) / 2);
        EXPECT_EQ(y, (1080 - expectedHeight) / 2);
        EXPECT_EQ(runner->windowName(), "Tundrelix");
        ASSERT_TRUE(runner->terminate());
        ProgramRunner::Result result = runner->wait(30);
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
    }

    std::unique_ptr<ProgramRunner> runner;
};

TEST_P(FrameEndToEnd, HelpPrintsTheUsageTextAndExitsWithoutNeedingADisplay) {
    runner->setEnvironment("DISPLAY", std::nullopt);
    // Help prints and exits before anything is read or written: no save folder is made,
    // and the options beside it are not saved.
    ProgramRunner::Result result = runner->run({"-win", "-w", "640", "--help"});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, usageText(GetParam()));
    EXPECT_EQ(result.standardError, "");
    EXPECT_FALSE(fs::exists(runner->saveFolder()));

    // A later plain start therefore does not print the usage text again.
    runner->setEnvironment("DISPLAY", runner->display());
    ASSERT_TRUE(runner->startWithWindow({"-win", "-w", "320", "-h", "200"}));
    runner->terminate();
    ProgramRunner::Result second = runner->wait(30);
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(second.standardOutput, "");
}

TEST_P(FrameEndToEnd, VersionPrintsOneLineAndExitsWithoutADisplayOrAnyFile) {
    runner->setEnvironment("DISPLAY", std::nullopt);
    // The SDL generation of the program: "tundrelix-sdl1" runs on 1.2, "tundrelix-sdl2" on 2.
    const std::string sdl = GetParam() == "tundrelix-sdl1" ? "1\\.2\\.[0-9]+" : "2\\.[0-9]+\\.[0-9]+";
    for (const char* flag : {"--version", "-v"}) {
        ProgramRunner::Result result = runner->run({"-win", flag});
        ASSERT_TRUE(result.exited) << flag;
        EXPECT_EQ(result.exitStatus, 0) << flag;
        EXPECT_TRUE(std::regex_match(
            result.standardOutput, std::regex("Tundrelix [0-9]+\\.[0-9]+\\.[0-9]+ \\(SDL " + sdl + "\\)\n")))
            << flag << ": " << result.standardOutput;
        EXPECT_EQ(result.standardError, "") << flag;
        // Nothing of the save folder is made or written, config.txt least of all.
        EXPECT_FALSE(fs::exists(runner->saveFolder())) << flag;
    }
}

TEST_P(FrameEndToEnd, FirstWindowedRunSavesItsSettingsAndASecondPlainRunReopensTheSameWindow) {
    runWindowedAndQuit({"-win", "-w", "640", "-h", "360"}, 640, 360);
    const fs::path folder = runner->saveFolder();
    EXPECT_EQ(fileBytes(folder / "config.txt"), bom + "-a SDL\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n");
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"), defaultKeyConfig);
    EXPECT_EQ(fileBytes(folder / "highScores.txt"), bom + "0\n0\n");
    // No temporary file of the replacing writes is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);

    const FileStamp config = stampOf(folder / "config.txt");
    const FileStamp keys = stampOf(folder / "keyconfig.txt");
    runWindowedAndQuit({}, 640, 360);
    EXPECT_EQ(stampOf(folder / "config.txt"), config) << "config.txt was rewritten";
    EXPECT_EQ(stampOf(folder / "keyconfig.txt"), keys) << "keyconfig.txt was rewritten";
    EXPECT_EQ(fileBytes(folder / "config.txt"), bom + "-a SDL\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n");
    EXPECT_EQ(fileBytes(folder / "keyconfig.txt"), defaultKeyConfig);
    EXPECT_EQ(fileBytes(folder / "highScores.txt"), bom + "0\n0\n");
}

TEST_P(FrameEndToEnd, FreshAccountWithoutADataFolderStillGetsItsSaveFolder) {
    // A brand-new home has no ~/.local/share at all.
    ASSERT_FALSE(fs::exists(runner->home() / ".local"));
    runWindowedAndQuit({"-win", "-w", "320", "-h", "240"}, 320, 240);
    EXPECT_TRUE(fs::exists(runner->saveFolder() / "config.txt"));
    EXPECT_TRUE(fs::exists(runner->saveFolder() / "highScores.txt"));
}

TEST_P(FrameEndToEnd, KeyconfigBindingsDecideWhichKeyIsEscapeAndTheFileIsKeptAsItWas) {
    // "Escape" quits the title screen and leaves a game; here the action is bound to "q"
    // alone, so the file's binding replaces the default one. The file is hand-edited, with
    // CR LF line ends, which bind as if they were plain line feeds.
    fs::create_directories(runner->saveFolder());
    const std::string keys = bom + "Escape q\r\n";
    { std::ofstream(runner->saveFolder() / "keyconfig.txt", std::ios::binary) << keys; }
    ASSERT_TRUE(runner->startWithWindow({"-win", "-w", "640", "-h", "360"}));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "the title screen never showed";
    ASSERT_TRUE(runner->moveMouse(320, 180));  // the click below lands in the window

    // The Escape key is bound to nothing now. The click after it starts a game, which shows
    // that the press was read (events are taken in order) and did not quit.
    ASSERT_TRUE(runner->key("Escape"));
    ASSERT_TRUE(runner->click(1));
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool title = true;
    while (title && runner->running() && std::chrono::steady_clock::now() < deadline) {
        title = !runner->windowPixels(rgb, width, height) || ScreenChecks::looksLikeTitle(rgb, width, height);
    }
    ASSERT_TRUE(runner->running()) << "the Escape key still quits";
    ASSERT_FALSE(title) << "the click after Escape started no game";

    // "q" is Escape now: back to the title, and from there out.
    ASSERT_TRUE(runner->key("q"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(*runner, 30)) << "q did not leave the game";
    ASSERT_TRUE(runner->key("q"));
    ProgramRunner::Result result = runner->wait(15);
    EXPECT_FALSE(result.timedOut) << "q did not quit";
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(fileBytes(runner->saveFolder() / "keyconfig.txt"), keys);
}

// The X server ends while the game runs: the program ends with status 1, as Xlib has it,
// after one line of its own that says the display was lost. The handlers that were there
// before its own still run, their lines after it: one installed before the program started
// (tests/hooks/EarlierDisplayHandler.cpp), and Xlib's, which names the display. No library
// destructor runs at that end (the graphics library's has aborted on the dead connection).
TEST_P(FrameEndToEnd, AnXServerThatGoesAwaySaysTheDisplayWasLost) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    auto server = std::make_unique<XvfbServer>(1280, 720);
    ASSERT_FALSE(server->display().empty()) << "no Xvfb of its own";
    const std::string display = server->display();
    ProgramRunner own(GetParam(), display);
    own.setEnvironment("SDL_AUDIODRIVER", "dummy");
    own.setEnvironment("LD_PRELOAD",
                       (fs::path(binary) / "test-hooks" / "tundrelix_earlier_display_handler.so").string());
    ASSERT_TRUE(own.startWithWindow({"-win", "-w", "640", "-h", "360"})) << own.wait(5).standardError;
    // The game runs once its title shows: the window appears a moment before the program
    // takes over the lost-connection handler, a moment a loaded machine can stretch.
    ASSERT_TRUE(ScreenChecks::waitForTitle(own, 60)) << "the title screen never showed; standard error:\n"
                                                     << own.wait(5).standardError;
    server.reset();
    const ProgramRunner::Result result = own.wait(30);
    const std::string& err = result.standardError;
    ASSERT_TRUE(result.exited) << "signal " << result.signal << (result.timedOut ? ", timed out" : "")
                               << "; standard error:\n"
                               << err;
    EXPECT_EQ(result.exitStatus, 1) << err;
    const std::string ours =
        "Tundrelix: the display was lost (the connection to the X server broke); the game ends\n";
    ASSERT_EQ(err.rfind(ours, 0), 0u) << err;
    const std::string after = err.substr(ours.size());
    EXPECT_EQ(after.rfind("the earlier display handler ran\n", 0), 0u) << err;
    EXPECT_NE(after.find(display), std::string::npos) << "Xlib's line names the display\n" << err;
    EXPECT_EQ(err.find("a library destructor ran at the end"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FrameEndToEnd, ::testing::Values("tundrelix-sdl1", "tundrelix-sdl2"),
                         [](const auto& info) { return info.param == "tundrelix-sdl1" ? "Sdl1" : "Sdl2"; });

}  // namespace
