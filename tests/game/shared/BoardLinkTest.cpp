// The game's link to the board without a board to reach: what board.txt may hold, what the
// command line's --board and --name write, and a board that is not there: the game stays
// marked as unsent, the title gets nothing, and each is said once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board/client/BoardTokens.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "game/shared/BoardLink.h"
#include "game/shared/TundrelixGlobalData.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A loopback port nothing listens on: one the system just gave out and took back.
int closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    return ntohs(address.sin_port);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool waitIdle(const BoardLink& link) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (link.busy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !link.busy();
}

class BoardLinkTest : public ::testing::Test {
protected:
    std::wstring path(const std::string& name) const { return fromUtf8((folder.path() / name).string()); }
    TemporaryFolder folder;
};

}  // namespace

TEST_F(BoardLinkTest, OnlyAWebAddressAndAPrintableNameOfOneToTwentyCharactersAreKept) {
    struct Case {
        std::wstring url;
        std::wstring name;
        bool kept;
    };
    const Case cases[] = {
        {L"http://127.0.0.1:8080", L"Ada", true},
        {L"https://board.example/tundrelix/", L"  Zo\u00eb  ", true},
        {L"http://b", std::wstring(20, L'x'), true},
        {L"http://b", L"   " + std::wstring(20, L'x') + L"  ", true},
        {L"http://b", std::wstring(21, L'x'), false},
        {L"http://b", L"", false},
        {L"http://b", L"    ", false},
        // A tab or a line feed would split board.txt's line.
        {L"http://b", L"A\tda", false},
        {L"http://b", L"Ada\nhttp://c\tEve\tx", false},
        {L"http://b", L"A\u007fda", false},
        {L"http://b", L"\u202eadA", false},
        {L"http://b", L"A\u200bda", false},
        {L"http://b", std::wstring(L"A") + wchar_t(0xDC80), false},  // a byte that is not UTF-8
        {L"ftp://b", L"Ada", false},
        {L"127.0.0.1:8080", L"Ada", false},
        {L"http://b c", L"Ada", false},
        {L"http://b\tc", L"Ada", false},
        {L"http://b\nc", L"Ada", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.url) + " / " + toUtf8(c.name));
        EXPECT_EQ(BoardLink::choiceRefusal(c.url, c.name).empty(), c.kept)
            << BoardLink::choiceRefusal(c.url, c.name);
    }
}

TEST_F(BoardLinkTest, TheCommandLineWritesBoardTxtOnlyWithWhatWillDoAndEitherOptionAloneKeepsTheOther) {
    const std::wstring file = path("board.txt");
    Report::Capture said;
    BoardLink::choose(file, L"http://b", L"A\tda");
    EXPECT_FALSE(fs::exists(folder.path() / "board.txt"));
    EXPECT_EQ(count(said.take(), "board.txt is left as it was\n"), 1u);
    // A name alone, with no board yet, is refused.
    BoardLink::choose(file, L"", L"Ada");
    EXPECT_FALSE(fs::exists(folder.path() / "board.txt"));
    said.take();

    BoardLink::choose(file, L"http://127.0.0.1:1", L" Ada ");
    BoardLink::choose(file, L"", L"Bo");
    BoardTokens::Choice choice;
    ASSERT_TRUE(BoardTokens(file).chosen(choice));
    EXPECT_EQ(choice.url, "http://127.0.0.1:1");
    EXPECT_EQ(choice.name, "Bo");
    BoardLink::choose(file, L"http://127.0.0.1:2", L"");
    ASSERT_TRUE(BoardTokens(file).chosen(choice));
    EXPECT_EQ(choice.url, "http://127.0.0.1:2");
    EXPECT_EQ(choice.name, "Bo");
    // A refused value leaves the file as it was.
    const std::string before = fileBytes(folder.path() / "board.txt");
    BoardLink::choose(file, L"", L"\u202eoB");
    EXPECT_EQ(fileBytes(folder.path() / "board.txt"), before);
}

TEST_F(BoardLinkTest, ABoardThatIsNotThereLeavesTheGameMarkedShowsNothingAndSaysEachOnce) {
    const std::wstring file = path("board.txt");
    ASSERT_TRUE(BoardTokens(file).choose("http://127.0.0.1:" + std::to_string(closedPort()), "Ada"));
    std::ofstream(folder.path() / "bestGame.replay", std::ios::binary) << "a best game\n";
    Report::Capture said;
    {
        BoardLink link(file, path("bestGame.replay"), path("boardPending.txt"));
        link.sendBest();
        ASSERT_TRUE(waitIdle(link));
        EXPECT_TRUE(fs::exists(folder.path() / "boardPending.txt"));
        const std::string lines = said.take();
        EXPECT_EQ(count(lines, "\n"), 1u) << lines;
        EXPECT_EQ(count(lines, "did not take your game ("), 1u) << lines;
        EXPECT_EQ(count(lines, "); it is sent again at the next start\n"), 1u) << lines;

        for (int i = 0; i < 3; ++i) {
            link.fetch();
            ASSERT_TRUE(waitIdle(link));
        }
        const BoardLink::Standing standing = link.standing();
        EXPECT_GE(standing.fetches, 1u);
        EXPECT_TRUE(standing.top.empty());
        EXPECT_FALSE(standing.own);
        const std::string fetchLines = said.take();
        EXPECT_EQ(count(fetchLines, "\n"), 1u) << fetchLines;
        EXPECT_EQ(count(fetchLines, "its scores are not shown\n"), 1u) << fetchLines;
    }
    // The next start tries the marked game again by itself.
    BoardLink again(file, path("bestGame.replay"), path("boardPending.txt"));
    ASSERT_TRUE(waitIdle(again));
    EXPECT_EQ(count(said.take(), "did not take your game ("), 1u);
    EXPECT_TRUE(fs::exists(folder.path() / "boardPending.txt"));
}

TEST_F(BoardLinkTest, TheGameUsesABoardOnlyWhenBoardTxtsFirstLineWillDo) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string file;  // board.txt's bytes; "-" for no file
        bool used;
        bool said;  // a line says why the board is not used
    };
    // A file with no line of three fields names no board: nothing is used and nothing said.
    const Case cases[] = {
        {"-", false, false},
        {bom, false, false},
        {bom + "no tabs at all\n", false, false},
        {bom + "http://127.0.0.1:1\tAda\t\n", true, false},
        {bom + "http://127.0.0.1:1\tAda\ttok\n", true, false},
        {bom + "ftp://127.0.0.1:1\tAda\t\n", false, true},
        {bom + "http://127.0.0.1:1\t\t\n", false, true},
        {bom + "http://127.0.0.1:1\tAda\ttok\rX-Other:1\n", false, true},
        {bom + "http://127.0.0.1:1\t" + std::string(21, 'x') + "\t\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(folder.path() / "board.txt");
        if (c.file != "-") std::ofstream(folder.path() / "board.txt", std::ios::binary) << c.file;
        Report::Capture said;
        TundrelixGlobalData data(path("highScores.txt"));
        data.startBoard(L"", L"", L"bestGame.replay");
        EXPECT_EQ(data.board != nullptr, c.used);
        const std::string lines = said.take();
        EXPECT_EQ(count(lines, "; no board is used\n"), c.said ? 1u : 0u) << lines;
    }
}
