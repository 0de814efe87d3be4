// The board over real HTTP on the loopback, on SQLite and on a PostgreSQL server the test
// starts: real games (recorded by the game's own recorder) ranked by the scores their
// replays reach, the files given back byte for byte, every refusal the API names, the page
// with every name escaped, durability under SIGKILL amid 200 submissions, and two boards
// sharing one database.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "board/BoardProcess.h"
#include "board/PostgresServer.h"
#include "support/RecordedGame.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Recorded games, made once per test process: game(i) is the same game every time.
const RecordedGame& game(int i) {
    // A std::map leaves its elements where they are as others are added, so the references and
    // pointers the tests keep stay valid. It has no lock: a test that sends from several threads
    // makes its games beforehand.
    static std::map<int, RecordedGame> made;
    auto it = made.find(i);
    // The seed differs for each i, the second argument repeats after 16: game(5) is play(7005,
    // 1385) and game(21) is play(7021, 1385).
    if (it == made.end()) it = made.emplace(i, RecordedGame::play(7000u + static_cast<std::uint32_t>(i), 300 + 217 * (i % 16))).first;
    return it->second;
}

// What came back from one request. A status of 0 means that no HTTP answer arrived, as for the
// posts cut off by SIGKILL; raw holds the body as sent, body the same text read as JSON.
struct Answer {
    int status = 0;
    json body;
    std::string raw;
    std::string retryAfter;
};

// Submits a replay file under a name. With an empty token no Authorization header goes out, which
// is how a new name is claimed and how a taken one is tried without proof of owning it.
Answer post(int port, const std::string& name, const std::string& file, const std::string& token = "",
            bool encodeName = true) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_write_timeout(30, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    std::string query = name;
    if (encodeName) {
        query.clear();
        // Each byte is escaped, letters too ("Ada" becomes %41%64%61), so blanks, markup and
        // broken UTF-8 reach the board as the test wrote them. The loop's unsigned char matters: a
        // negative char would print as more than two digits, and the four bytes here hold just the
        // percent sign, two digits and the terminator.
        for (unsigned char c : name) {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            query += escape;
        }
    }
    Answer a;
    const auto r = client.Post("/api/v1/scores?name=" + query, headers, file, "application/octet-stream");
    if (!r) return a;
    a.status = r->status;
    a.raw = r->body;
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw, so a
    // plain or cut body can still be looked at in raw.
    a.body = json::parse(r->body, nullptr, false);
    a.retryAfter = r->get_header_value("Retry-After");
    return a;
}

Answer get(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    Answer a;
    const auto r = client.Get(path);
    if (!r) return a;
    a.status = r->status;
    a.raw = r->body;
    a.body = json::parse(r->body, nullptr, false);
    return a;
}

// The text of every cell of the page's table, row by row (the page is made by this board,
// so a plain reading of its rows is enough; an unescaped "<" in a name breaks the reading).
std::vector<std::vector<std::string>> tableRows(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    // The lazy .*? ends at the nearest closing tag, so neighbouring cells stay apart. In this
    // regex grammar the dot matches no line feed, so a row has to stand on one line of the page.
    const std::regex row("<tr>(.*?)</tr>"), cell("<td[^>]*>(.*?)</td>");
    for (auto r = std::sregex_iterator(html.begin(), html.end(), row); r != std::sregex_iterator(); ++r) {
        // A named copy, because the cell iterator below keeps pointing into the string it walks.
        const std::string inside = (*r)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_iterator(inside.begin(), inside.end(), cell); c != std::sregex_iterator(); ++c)
            cells.push_back((*c)[1]);
        // A row without td cells, such as one of th headings, is left out, so the number of rows
        // is the number of games.
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

}  // namespace

// Runs each of its tests once per database named in the parameter list. The storage belongs to the
// fixture and the boards to the test body, so a second board finds what the first one kept, and a
// test's boards are gone before their storage is.
class BoardTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (postgres()) {
            database = std::make_unique<PostgresServer>();
            ASSERT_TRUE(database->ok()) << database->failure();
            uri = database->createDatabase("board");
            ASSERT_FALSE(uri.empty()) << database->failure();
        }
    }

    bool postgres() const { return GetParam() == "postgresql"; }
    // Where the board keeps its games, for every board of the test.
    std::vector<std::string> storage() const {
        if (postgres()) return {"--database", uri};
        return {"--data", data.path().string()};
    }
    // A board with this test's storage and the given options, started or the test fails.
    std::unique_ptr<BoardProcess> startBoard(std::vector<std::string> options = {}) {
        auto board = std::make_unique<BoardProcess>();
        const auto where = storage();
        options.insert(options.begin(), where.begin(), where.end());
        // EXPECT, since ASSERT needs a function that returns void. The board comes back even when
        // it did not start, with port() at 0, and the test's own requests then fail.
        EXPECT_TRUE(board->start(options)) << board->output();
        return board;
    }

    TemporaryFolder data{"tundrelix-board"};
    std::unique_ptr<PostgresServer> database;
    std::string uri;
};

INSTANTIATE_TEST_SUITE_P(Databases, BoardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST_P(BoardTest, GamesAreRankedByTheScoresTheirReplaysReachAndComeBackByteForByte) {
    auto board = startBoard();
    std::vector<std::pair<std::string, const RecordedGame*>> sent = {{"Ada", &game(0)}, {"Brin", &game(1)},
                                                                     {"Cole", &game(2)}, {"Dana", &game(3)}};
    std::set<int> scores;
    for (const auto& [name, g] : sent) scores.insert(g->score);
    // Equal scores collapse in the set. Four different ones are needed, or the order below would
    // rest on the tie rule and not on the scores.
    ASSERT_EQ(scores.size(), sent.size()) << "games of equal scores would not show the ranking's order: "
                                           << game(0).score << " " << game(1).score << " " << game(2).score << " "
                                           << game(3).score << " " << game(0).updates << " " << game(3).updates;
    std::map<std::int64_t, const RecordedGame*> byId;
    for (const auto& [name, g] : sent) {
        ASSERT_FALSE(g->file.empty());
        const Answer a = post(board->port(), name, g->file);
        ASSERT_EQ(a.status, 201) << a.raw;
        EXPECT_EQ(a.body["entry"]["name"], name);
        EXPECT_EQ(a.body["entry"]["score"], g->score) << "the score the replay reached";
        EXPECT_EQ(a.body["entry"]["updates"], g->updates);
        EXPECT_EQ(a.body["token"].get<std::string>().size(), 64u) << "a new name gets its token";
        byId[a.body["entry"]["id"].get<std::int64_t>()] = g;
    }
    // The ranking: by score, then by who sent it first.
    std::vector<std::pair<int, std::int64_t>> expected;
    for (const auto& [id, g] : byId) expected.push_back({g->score, id});
    // Higher score first, lower id on a tie: (40, id 1), (90, id 2), (40, id 3) sorts to ids 2, 1,
    // 3.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    const Answer list = get(board->port(), "/api/v1/scores?limit=10");
    ASSERT_EQ(list.status, 200) << list.raw;
    EXPECT_EQ(list.body["total"], 4);
    ASSERT_EQ(list.body["scores"].size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.body["scores"][i]["id"], expected[i].second) << "place " << i + 1;
        EXPECT_EQ(list.body["scores"][i]["rank"], static_cast<int>(i) + 1);
    }
    // Offset 2 skips places 1 and 2. The rank counts in the whole ranking, so this page starts at
    // 3 and not at 1.
    const Answer page2 = get(board->port(), "/api/v1/scores?limit=2&offset=2");
    ASSERT_EQ(page2.body["scores"].size(), 2u);
    EXPECT_EQ(page2.body["scores"][0]["id"], expected[2].second);
    EXPECT_EQ(page2.body["scores"][0]["rank"], 3);
    for (const auto& [id, g] : byId) {
        const Answer one = get(board->port(), "/api/v1/scores/" + std::to_string(id));
        ASSERT_EQ(one.status, 200);
        EXPECT_EQ(one.body["score"], g->score);
        const Answer file = get(board->port(), "/api/v1/scores/" + std::to_string(id) + "/replay");
        ASSERT_EQ(file.status, 200);
        EXPECT_TRUE(file.raw == g->file) << "the replay file comes back byte for byte";
    }
    // The page lists the same ranking with links to the files.
    const Answer html = get(board->port(), "/");
    ASSERT_EQ(html.status, 200);
    const auto rows = tableRows(html.raw);
    ASSERT_EQ(rows.size(), 4u) << html.raw;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Cell 0 is the rank, cell 2 the score and cell 5 the link to the replay; a column added
        // before them in the page shifts these.
        EXPECT_EQ(rows[i][0], std::to_string(i + 1));
        EXPECT_EQ(rows[i][2], std::to_string(byId[expected[i].second]->score));
        EXPECT_NE(rows[i][5].find("/api/v1/scores/" + std::to_string(expected[i].second) + "/replay"), std::string::npos);
    }
    EXPECT_EQ(get(board->port(), "/api/v1/scores/999").status, 404);
    EXPECT_EQ(get(board->port(), "/healthz").status, 200);
}

TEST_P(BoardTest, TheGoldenGamesAreRankedWithTheirVerifiedScores) {
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    ASSERT_TRUE(source);
    const fs::path folder = fs::path(source) / "tests" / "data" / "replays";
    std::ifstream index(folder / "index.txt");
    ASSERT_TRUE(index) << folder;
    // One line of index.txt: file name, score and number of updates, split at blanks. The id is
    // filled in once the board has taken the file.
    struct Golden {
        std::string file;
        int score = 0, updates = 0;
        std::int64_t id = 0;
    };
    std::vector<Golden> golden;
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Golden g;
        words >> g.file >> g.score >> g.updates;
        golden.push_back(g);
    }
    ASSERT_GE(golden.size(), 8u);
    auto board = startBoard();
    for (Golden& g : golden) {
        std::ifstream in(folder / g.file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Names over 20 characters are refused, so the file name is cut. The files must differ
        // within those 20: a second one under the same name would come without its token and get
        // 403.
        const Answer a = post(board->port(), g.file.substr(0, 20), bytes);
        ASSERT_EQ(a.status, 201) << g.file << ": " << a.raw;
        EXPECT_EQ(a.body["entry"]["score"], g.score) << g.file;
        EXPECT_EQ(a.body["entry"]["updates"], g.updates) << g.file;
        g.id = a.body["entry"]["id"];
    }
    // Stable, so games of equal score keep the order of index.txt. That is the order they were
    // sent in, which is how the board settles a tie.
    std::stable_sort(golden.begin(), golden.end(), [](const Golden& a, const Golden& b) { return a.score > b.score; });
    const Answer list = get(board->port(), "/api/v1/scores?limit=100");
    ASSERT_EQ(list.body["scores"].size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(list.body["scores"][i]["id"], golden[i].id) << i;
}

TEST_P(BoardTest, AChangedByteIsRefusedNamingTheUpdateWhereTheGamePartsAndNothingIsKept) {
    auto board = startBoard();
    // One pointer target moved (its x from the 1000s to the 100s) half way through: the game
    // goes another way from the update that first steers by it.
    std::string changed = game(4).file;
    // The stream reads its own copy of the text, so altering a byte of the string leaves the
    // reading alone. offset is where the current line starts in both.
    std::istringstream lines(changed);
    std::string line;
    std::size_t offset = 0;
    std::int64_t updatesBefore = 0, changedAt = -1;
    while (std::getline(lines, line)) {
        // A line "u N" stands for N updates; their sum tells how far the game has come at this
        // line.
        if (line.rfind("u ", 0) == 0) updatesBefore += std::stoll(line.substr(2));
        if (line.rfind("t 44", 0) == 0 && updatesBefore > game(4).updates / 2) {
            // Turns "t 44" into "t 43" without changing the length, so the rest of the file stays
            // as it was. With 700 updates counted before this line, the game has to part at update
            // 701.
            changed[offset + 3] = '3';
            changedAt = updatesBefore + 1;
            break;
        }
        offset += line.size() + 1;
    }
    // Still -1 when no line fitted; the unchanged file would then be sent and accepted.
    ASSERT_GT(changedAt, 0);
    const Answer parted = post(board->port(), "Eve", changed);
    ASSERT_EQ(parted.status, 422) << parted.raw;
    ASSERT_EQ(parted.body["verdict"], "parted") << parted.raw;
    EXPECT_EQ(parted.body["parted_at"], changedAt);
    EXPECT_NE(parted.body["error"].get<std::string>().find("update " + std::to_string(changedAt)), std::string::npos)
        << parted.raw;
    // Not a replay at all, and a cut one: refused with the verifier's reason.
    for (const std::string& bad : {std::string("hello\n"), game(4).file.substr(0, game(4).file.size() / 2)}) {
        const Answer refused = post(board->port(), "Eve", bad);
        EXPECT_EQ(refused.status, 422) << refused.raw;
        EXPECT_EQ(refused.body["verdict"], "refused");
    }
    EXPECT_EQ(get(board->port(), "/api/v1/scores").body["total"], 0) << "a refused game claims no name";
    // The untouched file under the same name, without a token: 201 shows that the refusals
    // recorded neither the name nor a game.
    EXPECT_EQ(post(board->port(), "Eve", game(4).file).status, 201);
}

TEST_P(BoardTest, BadNamesAreRefusedAndEveryNameTakenIsShownEscaped) {
    auto board = startBoard();
    struct Case {
        std::string name;
        int status;
    };
    // The last name takes 33 bytes and is accepted, while 21 plain letters are refused: the limit
    // does not count bytes.
    const Case cases[] = {
        {"", 400},
        {"   ", 400},
        {"abcdefghijklmnopqrstu", 400},            // 21 characters
        {"tab\there", 400},                          // a control character
        {"bell\x07", 400},
        {"evil\xe2\x80\xae" "txt.exe", 400},         // right-to-left override
        {"mark\xe2\x80\x8f", 400},                   // right-to-left mark
        {"zero\xe2\x80\x8bwidth", 400},              // zero-width space
        {"bad\xff utf8", 400},
        {"over\xc0\xaflong", 400},
        {"'; DROP TABLE games;", 201},
        {"<b>bold</b> & \"q\"", 201},
        {"  Trimmed  ", 201},
        {"\xc3\x89l\xc3\xa9onore \xe2\x98\x83\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe5\x90\x8d\xe5\x89\x8d\xf0\x9f\x8e\xae", 201},  // 20 characters
    };
    int next = 5;
    for (const Case& c : cases) {
        const Answer a = post(board->port(), c.name, game(next).file);
        EXPECT_EQ(a.status, c.status) << "name \"" << c.name << "\": " << a.raw;
        // A file the board holds would be answered with 200, so each accepted name uses one up. A
        // refused name leaves the file unsent and the next case tries it again: the four accepted
        // names use games 5 to 8.
        if (c.status == 201) ++next;
        if (c.status == 400) {
            EXPECT_TRUE(a.body.contains("error"));
        }
    }
    httplib::Client client("127.0.0.1", board->port());
    const auto noName = client.Post("/api/v1/scores", game(next).file, "application/octet-stream");
    ASSERT_TRUE(noName);
    EXPECT_EQ(noName->status, 400);

    const Answer list = get(board->port(), "/api/v1/scores");
    std::set<std::string> names;
    for (const auto& e : list.body["scores"]) names.insert(e["name"].get<std::string>());
    // A set, so the ranking's order plays no part. cases[13] is the last case: one added before it
    // moves the index.
    EXPECT_EQ(names, (std::set<std::string>{"'; DROP TABLE games;", "<b>bold</b> & \"q\"", "Trimmed",
                                            std::string(cases[13].name)}));
    const std::string html = get(board->port(), "/").raw;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << "a name's markup reaches the page";
    EXPECT_NE(html.find("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;"), std::string::npos);
    EXPECT_NE(html.find("&#39;; DROP TABLE games;"), std::string::npos);
    EXPECT_EQ(tableRows(html).size(), 4u);
}

TEST_P(BoardTest, ANameBelongsToTheTokenOfItsFirstGameAndTheSameFileCountsOnce) {
    auto board = startBoard();
    const Answer first = post(board->port(), "Finn", game(20).file);
    ASSERT_EQ(first.status, 201) << first.raw;
    const std::string token = first.body["token"];
    EXPECT_EQ(post(board->port(), "Finn", game(21).file).status, 403) << "without the token";
    EXPECT_EQ(post(board->port(), "Finn", game(21).file, std::string(64, 'a')).status, 403) << "with another token";
    const Answer second = post(board->port(), "Finn", game(21).file, token);
    ASSERT_EQ(second.status, 201) << second.raw;
    EXPECT_FALSE(second.body.contains("token")) << "the token is given once";
    // The same file again, under any name: the earlier entry, nothing new.
    for (const std::string name : {"Finn", "Gus"}) {
        // Gus sends no token and still gets Finn's entry, with no game added under the new name.
        const Answer again = post(board->port(), name, game(20).file, name == std::string("Finn") ? token : "");
        EXPECT_EQ(again.status, 200) << again.raw;
        EXPECT_EQ(again.body["entry"]["id"], first.body["entry"]["id"]);
    }
    const Answer list = get(board->port(), "/api/v1/scores");
    EXPECT_EQ(list.body["total"], 1) << "one name, its best game";
    EXPECT_EQ(list.body["scores"][0]["score"], std::max(game(20).score, game(21).score));
    // The database keeps the token's hash only.
    if (!postgres()) {
        // In SQLite's write-ahead mode recent changes can still be in the -wal file while the
        // board runs, so both files are searched. A missing one reads as empty text.
        std::ifstream in(data.path() / "board.sqlite", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ifstream wal(data.path() / "board.sqlite-wal", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(wal)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(token), std::string::npos);
        EXPECT_EQ(log.find(token), std::string::npos);
    }
}

TEST_P(BoardTest, OneAddressSendingTooManyIsToldWhenToComeBack) {
    auto board = startBoard({"--submissions-per-minute", "3"});
    // Refused files count towards the limit too: these three use up the minute's allowance, and
    // the good game after them gets 429.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(post(board->port(), "Hal", "not a replay").status, 422);
    const Answer limited = post(board->port(), "Hal", game(22).file);
    EXPECT_EQ(limited.status, 429) << limited.raw;
    // Three a minute is one every 20 seconds, so the wait is at most 20; 0 would invite the client
    // back at once.
    EXPECT_GE(std::atoi(limited.retryAfter.c_str()), 1);
    EXPECT_LE(std::atoi(limited.retryAfter.c_str()), 20);
    EXPECT_EQ(get(board->port(), "/api/v1/scores").status, 200) << "reading is not limited";
}

TEST_P(BoardTest, AFullVerificationQueueIsToldToComeBackAndTheOthersAreServed) {
    auto board = startBoard({"--verify-workers", "1", "--verify-queue", "0"});
    // Twelve games at once on one verifier with no queue: some must wait their turn outside.
    std::vector<Answer> answers(12);
    std::vector<std::thread> senders;
    // Recorded before the senders start: game() is not made for several threads, and the time
    // taken to play would spread the requests out.
    for (int i = 0; i < 12; ++i) (void)game(30 + i);
    // Each thread writes its own element of a vector that keeps its size, so no lock is needed.
    // The twelve names differ, so none is refused for want of a token.
    for (int i = 0; i < 12; ++i)
        senders.emplace_back([&, i] { answers[i] = post(board->port(), "Ida" + std::to_string(i), game(30 + i).file); });
    for (auto& s : senders) s.join();
    int busy = 0, added = 0;
    for (const Answer& a : answers) {
        if (a.status == 503) {
            ++busy;
            EXPECT_EQ(a.retryAfter, "5");
        } else {
            EXPECT_EQ(a.status, 201) << a.raw;
            ++added;
        }
    }
    EXPECT_GE(busy, 1);
    EXPECT_GE(added, 1);
    EXPECT_EQ(get(board->port(), "/api/v1/scores").body["total"], added);
}

TEST_P(BoardTest, OversizedAndBrokenRequestsNeitherCrashNorStallTheBoardAndEachIsLoggedOnce) {
    auto board = startBoard({"--verify-seconds", "20"});
    EXPECT_EQ(post(board->port(), "Jo", std::string((4 << 20) + 1, 'x')).status, 413);
    // A file sent as a form (as some clients do by default) is refused by the HTTP layer
    // beyond 8 KiB, with the way to send it.
    httplib::Client formClient("127.0.0.1", board->port());
    const auto form = formClient.Post("/api/v1/scores?name=Jo", std::string(9000, 'x'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 413);
    EXPECT_NE(form->body.find("application/octet-stream"), std::string::npos) << form->body;
    // A client that sends half a request and waits: the others are served meanwhile, and the
    // board gives up on it.
    httplib::Client probe("127.0.0.1", board->port());
    int stalled = -1;
    {
        stalled = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(board->port()));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        // Announces 100 bytes and sends 3, which leaves the board waiting for 97 more.
        const std::string half = "POST /api/v1/scores?name=x HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nabc";
        ASSERT_EQ(send(stalled, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
    }
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(get(board->port(), "/healthz").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    // recv gives 0 when the board closes the connection and more when it answers first. After 15
    // seconds with neither it gives -1, which fails the test instead of hanging it.
    timeval wait{15, 0};
    setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[256];
    const ssize_t got = recv(stalled, buffer, sizeof buffer, 0);
    EXPECT_GE(got, 0) << "the board closes (or answers) a stalled request in time";
    close(stalled);
    // Garbage, an unknown page, a wrong method and a path with a line feed in it.
    httplib::Client client("127.0.0.1", board->port());
    EXPECT_EQ(client.Get("/nothing/here")->status, 404);
    EXPECT_EQ(client.Delete("/api/v1/scores")->status, 405);
    EXPECT_EQ(client.Get("/api/v1/scores?limit=-4")->status, 400);
    // Twenty nines do not fit in 64 bits: 400 shows that the limit is neither wrapped nor cut.
    EXPECT_EQ(client.Get("/api/v1/scores?limit=99999999999999999999")->status, 400);
    EXPECT_EQ(client.Get("/api/v1/scores/%0Aforged 200/replay")->status, 404);
    EXPECT_EQ(get(board->port(), "/healthz").status, 200);
    // A request's line is written once its answer has gone, so the lines this test reads are
    // waited for themselves: the last health check's (the second), each ending its line.
    const std::string forged = " GET /api/v1/scores/\\x0aforged\\x20200/replay 404 ";
    ASSERT_TRUE(board->waitForOutput(forged, 5)) << board->output();
    ASSERT_TRUE(board->waitForOutput(" POST /api/v1/scores 413 ", 5)) << board->output();
    const auto healthChecks = [](const std::string& text) {
        int count = 0;
        for (auto at = text.find("/healthz 200 "); at != std::string::npos; at = text.find("/healthz 200 ", at + 1))
            ++count;
        return count;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string log = board->output();
    // The second count may appear before the rest of its line has been read from the pipe; the
    // closing line feed shows that the line is whole. back() has text to look at, since start()
    // waited for the listening line.
    while ((healthChecks(log) < 2 || log.back() != '\n') && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = board->output();
    }
    ASSERT_EQ(healthChecks(log), 2) << log;
    // One line per request: time, address, method, path, status, milliseconds.
    const std::regex line(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ 127\.0\.0\.1 [A-Z]+ \S+ \d{3} \d+ms$)");
    int lines = 0;
    std::istringstream in(log);
    std::string each;
    std::getline(in, each);  // "listening on ..."
    while (std::getline(in, each)) {
        EXPECT_TRUE(std::regex_match(each, line)) << each;
        ++lines;
    }
    EXPECT_GE(lines, 8);
    EXPECT_NE(log.find(forged), std::string::npos) << log;
    EXPECT_NE(log.find(" POST /api/v1/scores 413 "), std::string::npos) << log;
}

TEST_P(BoardTest, KilledAmid200SubmissionsTheBoardKeepsEveryAcknowledgedGameAndNothingHalfWritten) {
    constexpr int count = 200;
    for (int i = 0; i < count; ++i) ASSERT_FALSE(game(100 + i).file.empty());
    // All 200 come from one address at once: the rate limit is turned off, and the queue of 400 is
    // meant to hold them without a 503.
    auto board = startBoard({"--submissions-per-minute", "0", "--verify-queue", "400", "--threads", "420"});
    std::vector<Answer> answers(count);
    // Counted by the senders while this thread reads them. answered ends the wait below when the
    // posts fail, since acknowledged would then not reach 50.
    std::atomic<int> acknowledged{0}, answered{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < count; ++i)
        senders.emplace_back([&, i] {
            answers[i] = post(board->port(), "K" + std::to_string(i), game(100 + i).file);
            if (answers[i].status == 201) ++acknowledged;
            ++answered;
        });
    // Killed once a good part is in, with many still on their way.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (acknowledged < count / 4 && answered < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string log = board->output();
    // SIGKILL cannot be caught, so the board gets no chance to finish or flush anything. The posts
    // still open end with status 0, which lets the senders be joined.
    board->stop(SIGKILL);
    for (auto& s : senders) s.join();
    int kept = 0;
    std::map<int, int> statuses;
    for (const Answer& a : answers) {
        kept += a.status == 201;
        ++statuses[a.status];
    }
    std::string seen;
    // Builds a text such as " 140 x 0 60 x 201": 140 posts without an answer, 60 accepted.
    for (const auto& [status, n] : statuses) seen += " " + std::to_string(n) + " x " + std::to_string(status);
    ASSERT_GE(kept, count / 4) << "answers:" << seen << "\n" << log.substr(0, 3000);
    EXPECT_LT(kept, count) << "the kill came after every game was in: it proves nothing";

    auto again = startBoard();
    for (int i = 0; i < count; ++i) {
        // A game without its 201 may be stored or not, and both are right: the board has promised
        // nothing for it.
        if (answers[i].status != 201) continue;
        const std::string id = std::to_string(answers[i].body["entry"]["id"].get<std::int64_t>());
        const Answer one = get(again->port(), "/api/v1/scores/" + id);
        ASSERT_EQ(one.status, 200) << "acknowledged game " << id << " is lost";
        EXPECT_EQ(one.body["name"], "K" + std::to_string(i));
        EXPECT_EQ(one.body["score"], game(100 + i).score);
    }
    // Whatever else is there is whole: each game's file is one that was sent under its name.
    const Answer list = get(again->port(), "/api/v1/scores?limit=1000");
    ASSERT_EQ(list.status, 200);
    // More than kept is possible: a game can be stored and its answer lost in the kill.
    EXPECT_GE(list.body["total"].get<int>(), kept);
    for (const auto& e : list.body["scores"]) {
        const std::string name = e["name"];
        // The name leads back to the file: "K17" was sent with game(117).
        const int i = std::stoi(name.substr(1));
        const Answer file = get(again->port(), "/api/v1/scores/" + std::to_string(e["id"].get<std::int64_t>()) + "/replay");
        EXPECT_TRUE(file.raw == game(100 + i).file) << name;
    }
    if (!postgres()) {
        again->stop(SIGTERM);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() / "board.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}

TEST_P(BoardTest, TwoBoardsStartedTogetherOnOneDatabaseGiveOneRanking) {
    // Started at the same moment on a fresh database: both migrate it, once.
    auto first = std::make_unique<BoardProcess>();
    auto second = std::make_unique<BoardProcess>();
    // start() returns once the board listens, so the second needs a thread of its own for the two
    // to overlap.
    std::thread other([&] { EXPECT_TRUE(second->start(storage())) << second->output(); });
    EXPECT_TRUE(first->start(storage())) << first->output();
    other.join();
    ASSERT_GT(first->port(), 0);
    ASSERT_GT(second->port(), 0);
    for (const auto* board : {first.get(), second.get()}) {
        const Answer health = get(board->port(), "/healthz");
        EXPECT_EQ(health.status, 200);
        EXPECT_EQ(health.body["schema"], 1);
    }
    // Games sent to either, a name claimed on one and used with its token on the other.
    const Answer claimed = post(first->port(), "Lu", game(50).file);
    ASSERT_EQ(claimed.status, 201) << claimed.raw;
    // Both boards read the claim from the shared database: the second asks for a token it did not
    // give out itself.
    EXPECT_EQ(post(second->port(), "Lu", game(51).file).status, 403);
    EXPECT_EQ(post(second->port(), "Lu", game(51).file, claimed.body["token"]).status, 201);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(post((i % 2 ? first : second)->port(), "M" + std::to_string(i), game(52 + i).file).status, 201);
    EXPECT_EQ(post(second->port(), "Other", game(52).file).status, 200) << "a file sent through the other board";
    const Answer one = get(first->port(), "/api/v1/scores");
    const Answer two = get(second->port(), "/api/v1/scores");
    // Lu's two games take one place, M0 to M5 six, and Other's repeated file none: 7.
    EXPECT_EQ(one.body["total"], 7);
    EXPECT_EQ(one.body, two.body);
}

// The "submit" command, on a board of its own: the name's token is kept in board.txt in the
// save folder and sent with the next game.
TEST(BoardSubmitTest, SubmitPrintsTheRankAndKeepsTheNamesTokenForTheNextGame) {
    TemporaryFolder data("tundrelix-board"), home("tundrelix-home");
    BoardProcess board;
    ASSERT_TRUE(board.start({"--data", data.path().string()})) << board.output();
    ScopedEnvironment environment;
    // The command inherits this through popen and keeps its board.txt under the temporary folder,
    // apart from the save folder of whoever runs the test.
    environment.set("XDG_DATA_HOME", home.path().string());
    auto submit = [&](const RecordedGame& g, const std::string& name, std::string& out) {
        const fs::path file = home.path() / "game.replay";
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the command reads it.
        std::ofstream(file, std::ios::binary) << g.file;
        // Errors are joined to the output because the refusals are looked for there. The name
        // stands in single quotes for the shell and so cannot contain one itself.
        const std::string command = BoardProcess::program("tundrelix-board") + " submit " + board.url() + " " +
                                    file.string() + " --name '" + name + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        out.clear();
        while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
        return pipe ? WEXITSTATUS(pclose(pipe)) : -1;
    };
    std::string out;
    ASSERT_EQ(submit(game(60), "Nia", out), 0) << out;
    EXPECT_EQ(out, "Nia: rank 1, score " + std::to_string(game(60).score) + " (new)\n");
    const fs::path tokens = home.path() / "Tundrelix" / "board.txt";
    ASSERT_TRUE(fs::exists(tokens));
    EXPECT_EQ(fs::status(tokens).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << "the token is for its owner's eyes only";
    ASSERT_EQ(submit(game(61), "Nia", out), 0) << "the kept token is sent: " << out;
    EXPECT_EQ(get(board.port(), "/api/v1/scores").body["total"], 1);
    // Without the file the name is someone else's.
    fs::remove(tokens);
    EXPECT_EQ(submit(game(62), "Nia", out), 1);
    EXPECT_NE(out.find("(403)"), std::string::npos) << out;
    // Refused above, game(62) is still new to the board. Ola's first game also writes board.txt
    // again, now with a token that does not help Nia.
    EXPECT_EQ(submit(game(62), "Ola", out), 0) << out;
    EXPECT_EQ(submit(game(63), "Nia", out), 1) << "the other name's token is no good for this one";
}
