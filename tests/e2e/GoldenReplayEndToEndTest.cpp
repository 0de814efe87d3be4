// A golden game shown by each program with --replay, as a player would watch it: it plays to
// its end and the program ends with status 0; in the last second before the program ends the
// game-over screen still moves (two screenshots of it differ), since the play state goes on
// updating after the recording's last update; and the restart line is not drawn over it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "support/ProgramRunner.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct TimedPicture {
    Clock::time_point at;
    WindowPicture picture;
};

int differingPixels(const WindowPicture& a, const WindowPicture& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int differing = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        differing += d > 30 ? 1 : 0;
    }
    return differing;
}

}  // namespace

class GoldenReplayEndToEndTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplayEndToEndTest, TheGameOverScreenStillMovesInTheLastSecondOfAReplay) {
    ASSERT_FALSE(XvfbServer::ensure(1280, 720).empty()) << "no X server";
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path golden = fs::path(source) / "tests" / "data" / "replays" / "sdl1-short.replay";
    ASSERT_TRUE(fs::exists(golden));
    ProgramRunner runner(GetParam());
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "1280", "-h", "720", "--replay", golden.string()}))
        << runner.wait(5).standardError;
    // Pictures until the program ends by itself, the last two seconds' kept.
    std::deque<TimedPicture> kept;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(90);
    while (runner.running() && Clock::now() < deadline) {
        TimedPicture taken{Clock::now(), {}};
        if (!runner.windowPixels(taken.picture.rgb, taken.picture.width, taken.picture.height)) continue;
        kept.push_back(std::move(taken));
        while (!kept.empty() && kept.back().at - kept.front().at > std::chrono::seconds(2)) kept.pop_front();
    }
    const Clock::time_point ended = Clock::now();
    const ProgramRunner::Result result = runner.wait(10);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError.find("parted"), std::string::npos) << result.standardError;
    // Of the pictures taken in the last second, the first and the last are at least a
    // fifth of a second apart and differ.
    std::vector<const TimedPicture*> lastSecond;
    for (const TimedPicture& taken : kept)
        if (ended - taken.at <= std::chrono::seconds(1)) lastSecond.push_back(&taken);
    ASSERT_GE(lastSecond.size(), 2u) << "too few pictures in the last second";
    const TimedPicture& first = *lastSecond.front();
    const TimedPicture& last = *lastSecond.back();
    ASSERT_GE(last.at - first.at, std::chrono::milliseconds(200));
    EXPECT_GT(differingPixels(first.picture, last.picture), 200) << "the game-over screen stood still";
    // The restart line would stand across the bottom; the viewer's own line there is shorter.
    EXPECT_LT(last.picture.whitePixels(310, 640, 440, 690), 30) << "a line reaches the bottom left";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, GoldenReplayEndToEndTest,
                         ::testing::Values("tundrelix-sdl1", "tundrelix-sdl2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl1" ? std::string("Sdl1") : std::string("Sdl2");
                         });
