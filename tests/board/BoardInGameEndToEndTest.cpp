// The board from inside the game, on both programs, against a real tundrelix-board on the
// loopback: --board and --name write board.txt; a game over with a new best sends the game
// by itself, and the board holds it with the score the game recorded; the next title shows
// the board's top five and the player's rank under the scores. With the board stopped the
// game plays on, says so once and keeps the game marked; once the board is back, the next
// start sends it (with the name's token, kept from the first answer).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardProcess.h"
#include "board/client/BoardClient.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/TemporaryFolder.h"
#include "support/WindowPicture.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int centreX = windowWidth / 2;
constexpr int centreY = windowHeight / 2;
const std::string bom = "\xEF\xBB\xBF";
const std::string playerName = "Ada";

// The board's two columns under the scores: their first baseline at 500, three lines. One
// short line ("1. Ada 4") is a few hundred white pixels; nothing else there is white.
int boardPixels(const WindowPicture& picture) {
    return picture.whitePixels(80, 472, 1200, 585);
}
bool showsBoard(const WindowPicture& picture) {
    return boardPixels(picture) > 150;
}

bool showsGameOver(const WindowPicture& picture) {
    return picture.whitePixels(280, 630, 1000, 700) > 2000 && picture.whitePixels(20, 20, 200, 80) > 100;
}

int recordedScore(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string word;
    while (in >> word)
        if (word == "score" && in >> word) return std::atoi(word.c_str());
    return -1;
}

void savePicture(WindowPicture& picture, const fs::path& png) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(picture.rgb.data(), picture.width, picture.height, 24,
                                                    picture.width * 3, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (!surface) return;
    IMG_SavePNG(surface, png.string().c_str());
    SDL_FreeSurface(surface);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A best of 0, read from a negative best: any game that scores sets a new best.
void forgetTheBest(const fs::path& folder) {
    std::ofstream(folder / "highScores.txt", std::ios::binary) << bom << "-1\n-1\n";
}

class BoardInGameEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_FALSE(XvfbServer::ensure(windowWidth, windowHeight).empty()) << "no X server";
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        artefacts = fs::path(binary) / "artefacts" / "board-in-game";
        fs::create_directories(artefacts);
    }

    template <class Matches>
    bool waitFor(ProgramRunner& runner, const std::string& what, double seconds, Matches matches,
                 WindowPicture* seen = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        WindowPicture picture;
        while (std::chrono::steady_clock::now() < deadline && runner.running()) {
            if (!runner.windowPixels(picture.rgb, picture.width, picture.height)) continue;
            if (picture.width != windowWidth || picture.height != windowHeight) continue;
            if (matches(picture)) {
                if (seen) *seen = picture;
                return true;
            }
        }
        if (picture.width > 0) savePicture(picture, artefacts / (GetParam() + "-" + what + "-not-seen.png"));
        return false;
    }

    // From the title, plays games (the ship held in the middle, firing by itself) until one
    // ends with a score above 0, at most four; its score, or 0 when none scored. The game
    // over is left on the screen.
    int playToANewBest(ProgramRunner& runner, const fs::path& folder) {
        for (int game = 0; game < 4; ++game) {
            if (game > 0) {
                if (!runner.key("Escape") || !ScreenChecks::waitForTitle(runner, 30)) return 0;
            }
            if (!runner.moveMouse(centreX, centreY) || !runner.click(1)) return 0;
            if (!waitFor(runner, "play", 10, [](const WindowPicture& picture) {
                    return !ScreenChecks::looksLikeTitle(picture.rgb, picture.width, picture.height);
                }))
                return 0;
            if (!waitFor(runner, "game-over", 150, showsGameOver)) return 0;
            const int score = recordedScore(folder / "lastGame.replay");
            if (score > 0) return score;
        }
        return 0;
    }

    fs::path artefacts;
};

}  // namespace

TEST_P(BoardInGameEndToEndTest, ANewBestIsSentRankedAndShownAndAGameTheBoardMissedIsSentAtTheNextStart) {
    const std::string program = GetParam();
    TemporaryFolder data("tundrelix-board-data");
    BoardProcess board;
    ASSERT_TRUE(board.start({"--data", data.path().string()})) << board.output();
    const int port = board.port();
    const std::string url = board.url();

    ProgramRunner runner(program);
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path folder = runner.saveFolder();
    fs::create_directories(folder);
    forgetTheBest(folder);
    const std::vector<std::string> window = {"-win", "-w", std::to_string(windowWidth), "-h",
                                             std::to_string(windowHeight)};
    std::vector<std::string> first = window;
    first.insert(first.end(), {"--board", url, "--name", playerName});
    ASSERT_TRUE(runner.startWithWindow(first)) << runner.wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60)) << "no title screen";

    // 1. A new best: the board ranks the game with the score the game recorded.
    const int score = playToANewBest(runner, folder);
    ASSERT_GT(score, 0) << "no game scored: " << (runner.terminate(), runner.wait(10).standardError);
    ASSERT_EQ(recordedScore(folder / "bestGame.replay"), score);
    const BoardClient client(url, 5);
    std::vector<BoardEntry> ranked;
    std::int64_t total = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ranked.empty() && std::chrono::steady_clock::now() < deadline) {
        std::string error;
        ranked = client.ranking(5, 0, total, error);
        if (ranked.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(ranked.size(), 1u) << "the board holds no game: " << board.output();
    EXPECT_EQ(ranked[0].name, playerName);
    EXPECT_EQ(ranked[0].score, score);

    // 2. The next title shows the board under the scores.
    ASSERT_TRUE(runner.key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 30));
    WindowPicture title;
    EXPECT_TRUE(waitFor(runner, "title-with-board", 15, showsBoard, &title)) << "no board on the title";
    if (title.width > 0) savePicture(title, artefacts / (program + "-title-with-board.png"));
    ASSERT_TRUE(runner.terminate());
    ProgramRunner::Result result = runner.wait(30);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(count(result.standardError, "Tundrelix: the board ranked your game #1 of 1\n"), 1u)
        << result.standardError;
    std::ifstream boardFile(folder / "board.txt", std::ios::binary);
    const std::string kept(std::istreambuf_iterator<char>(boardFile), {});
    EXPECT_EQ(kept.rfind(bom + url + "\t" + playerName + "\t", 0), 0u) << kept;
    EXPECT_GT(kept.size(), bom.size() + url.size() + playerName.size() + 3) << "no token kept: " << kept;
    EXPECT_EQ(fs::status(folder / "board.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // 3. The board stopped: the game plays to its game over, says so once, keeps it marked.
    ASSERT_EQ(board.stop(SIGTERM), 0) << board.output();
    forgetTheBest(folder);
    ASSERT_TRUE(runner.startWithWindow(window)) << runner.wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60)) << "no title screen without the board";
    ASSERT_GT(playToANewBest(runner, folder), 0) << (runner.terminate(), runner.wait(10).standardError);
    ASSERT_TRUE(runner.key("Escape"));
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 30));
    // Nothing of a board that cannot be reached: the fetch has failed within its time-out.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    WindowPicture noBoard;
    ASSERT_TRUE(runner.windowPixels(noBoard.rgb, noBoard.width, noBoard.height));
    savePicture(noBoard, artefacts / (program + "-title-board-stopped.png"));
    EXPECT_LT(boardPixels(noBoard), 20) << "a board is shown that cannot be reached";
    ASSERT_TRUE(runner.terminate());
    result = runner.wait(30);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(count(result.standardError, "did not take your game ("), 1u) << result.standardError;
    EXPECT_EQ(count(result.standardError, "); it is sent again at the next start\n"), 1u)
        << result.standardError;
    EXPECT_EQ(count(result.standardError, "its scores are not shown\n"), 1u) << result.standardError;
    EXPECT_TRUE(fs::exists(folder / "boardPending.txt"));

    // 4. The board back at its address: the next start sends the game, under the name's token.
    // A board of its own: one started again would find its first run's lines already said.
    BoardProcess back;
    ASSERT_TRUE(back.start({"--data", data.path().string(), "--port", std::to_string(port)}))
        << back.output();
    ASSERT_EQ(back.port(), port);
    ASSERT_TRUE(runner.startWithWindow(window)) << runner.wait(5).standardError;
    ASSERT_TRUE(ScreenChecks::waitForTitle(runner, 60));
    const auto sent = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fs::exists(folder / "boardPending.txt") && std::chrono::steady_clock::now() < sent)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(folder / "boardPending.txt")) << back.output();
    ASSERT_TRUE(runner.terminate());
    result = runner.wait(30);
    EXPECT_EQ(count(result.standardError, "Tundrelix: the board ranked your game #1 of 1\n"), 1u)
        << result.standardError << back.output();
    // The board's request lines, all of them once it has ended.
    EXPECT_EQ(back.stop(SIGTERM), 0);
    // One send at this start: ranked now (201), or found already held (200) when the send the
    // game gave up on at its time-out had reached the board all the same.
    EXPECT_EQ(count(back.output(), "POST /api/v1/scores 201 ") + count(back.output(), "POST /api/v1/scores 200 "), 1u)
        << back.output();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, BoardInGameEndToEndTest,
                         ::testing::Values("tundrelix-sdl2", "tundrelix-sdl1"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "tundrelix-sdl2" ? std::string("sdl2")
                                                                   : std::string("sdl1");
                         });
