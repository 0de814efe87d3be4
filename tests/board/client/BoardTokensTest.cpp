// board.txt as the game and the board's own "submit" share it: the first line is the game's
// board and name, a token kept later stays on its line, and choosing a line again keeps its
// token.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/client/BoardTokens.h"
#include "frame/TextEncoding.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

const std::string bom = "\xEF\xBB\xBF";

class BoardTokensTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return folder.path() / "board.txt"; }
    BoardTokens tokens() const { return BoardTokens(fromUtf8(file().string())); }
    TemporaryFolder folder;
};

}  // namespace

TEST_F(BoardTokensTest, TheChosenBoardIsTheFirstLineAndKeepsItsTokenThroughLaterWrites) {
    BoardTokens::Choice choice;
    EXPECT_FALSE(tokens().chosen(choice)) << "a board chosen without board.txt";

    // "submit" kept a token for a name on another board first.
    ASSERT_TRUE(tokens().remember("http://other.example", "Bo", "tok-bo"));
    ASSERT_TRUE(tokens().choose("http://127.0.0.1:8080/", "Ada"));
    ASSERT_TRUE(tokens().chosen(choice));
    EXPECT_EQ(choice.url, "http://127.0.0.1:8080");
    EXPECT_EQ(choice.name, "Ada");
    EXPECT_EQ(choice.token, "");

    // The board's answer gives the token; the chosen line stays first.
    ASSERT_TRUE(tokens().remember("http://127.0.0.1:8080", "Ada", "tok-ada"));
    ASSERT_TRUE(tokens().remember("http://third.example", "Cy", "tok-cy"));
    ASSERT_TRUE(tokens().chosen(choice));
    EXPECT_EQ(choice.name, "Ada");
    EXPECT_EQ(choice.token, "tok-ada");

    // Choosing another line puts it first with its own token; choosing Ada again gives hers back.
    ASSERT_TRUE(tokens().choose("http://other.example", "Bo"));
    ASSERT_TRUE(tokens().chosen(choice));
    EXPECT_EQ(choice.name, "Bo");
    EXPECT_EQ(choice.token, "tok-bo");
    ASSERT_TRUE(tokens().choose("http://127.0.0.1:8080", "Ada"));
    ASSERT_TRUE(tokens().chosen(choice));
    EXPECT_EQ(choice.token, "tok-ada");
    EXPECT_EQ(tokens().tokenFor("http://third.example", "Cy"), "tok-cy");
    EXPECT_EQ(fileBytes(file()), bom +
                                     "http://127.0.0.1:8080\tAda\ttok-ada\n"
                                     "http://other.example\tBo\ttok-bo\n"
                                     "http://third.example\tCy\ttok-cy\n");
    EXPECT_EQ(std::filesystem::status(file()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
