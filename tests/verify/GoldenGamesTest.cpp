// The golden games (tests/data/replays): recordings made by both programs, played by the
// scripted player of the end-to-end recorder, each held to the score, updates and checksum
// its index names. A change of any rule of the game parts them, and the verifier says at
// which update; that is what they are for. A byte of input changed in one of them parts it
// at the update that byte first decides.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

struct IndexEntry {
    std::string file;
    std::string score, updates, checksum;
};

fs::path goldenFolder() {
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "data" / "replays";
}

std::vector<IndexEntry> readIndex() {
    std::vector<IndexEntry> entries;
    std::ifstream in(goldenFolder() / "index.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        IndexEntry entry;
        words >> entry.file >> entry.score >> entry.updates >> entry.checksum;
        entries.push_back(entry);
    }
    return entries;
}

ProgramRunner::Result verify(const std::vector<std::string>& arguments) {
    ProgramRunner runner("tundrelix-verify", "no-display");
    runner.setEnvironment("DISPLAY", std::nullopt);
    return runner.run(arguments, 120);
}

// The offset of the first byte of the `nth` line (from 1) that starts with `tag`, and the
// number of updates the lines before it hold; npos when there is none.
std::size_t lineOffset(const std::string& file, const std::string& tag, int nth, std::uint32_t& updatesBefore) {
    std::istringstream lines(file);
    std::string line;
    std::size_t offset = 0;
    int seen = 0;
    updatesBefore = 0;
    while (std::getline(lines, line)) {
        if (line.rfind(tag, 0) == 0 && ++seen == nth) return offset;
        if (line.rfind("u ", 0) == 0) updatesBefore += static_cast<std::uint32_t>(std::stoul(line.substr(2)));
        offset += line.size() + 1;
    }
    return std::string::npos;
}

}  // namespace

TEST(GoldenGames, EveryRecordingVerifiesToTheScoreUpdatesAndChecksumOfItsIndex) {
    const std::vector<IndexEntry> entries = readIndex();
    ASSERT_GE(entries.size(), 8u);
    std::set<std::string> indexed;
    std::vector<std::string> arguments;
    for (const IndexEntry& entry : entries) {
        indexed.insert(entry.file);
        arguments.push_back((goldenFolder() / entry.file).string());
    }
    // Every recording of the folder is in the index.
    for (const auto& item : fs::directory_iterator(goldenFolder())) {
        if (item.path().extension() != ".replay") continue;
        EXPECT_TRUE(indexed.count(item.path().filename().string())) << item.path() << " is not in the index";
    }
    const ProgramRunner::Result result = verify(arguments);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    std::istringstream lines(result.standardOutput);
    for (const IndexEntry& entry : entries) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << entry.file << " got no line";
        EXPECT_EQ(line, (goldenFolder() / entry.file).string() + ": verified: score " + entry.score + ", updates " +
                            entry.updates + ", checksum " + entry.checksum);
    }
}

TEST(GoldenGames, OneByteOfInputChangedPartsTheGameAtTheUpdateItFirstDecides) {
    const std::vector<IndexEntry> entries = readIndex();
    ASSERT_GE(entries.size(), 3u);
    TemporaryFolder folder("tundrelix-golden-changed");
    // A check byte of an update line stands for that update alone; a target's coordinate
    // steers the ship from the next update on; so does the key of a chord.
    struct Case {
        std::size_t entry;  // which recording of the index
        std::string tag;    // the kind of line changed
        int nth;            // which of those lines
        int column;         // the byte of the line changed
    };
    const Case cases[] = {
        {0, "u ", 5, 5},  // the check byte of the first update on the fifth update line
        {1, "t ", 2, 5},  // the second target's x, in its fourth hex digit
        {2, "t ", 6, 14},  // the sixth target's y, in its fourth hex digit
    };
    for (const Case& c : cases) {
        const IndexEntry& entry = entries[c.entry];
        SCOPED_TRACE(entry.file + ", " + c.tag + std::to_string(c.nth));
        std::string bytes = fileBytes(goldenFolder() / entry.file);
        std::uint32_t updatesBefore = 0;
        const std::size_t at = lineOffset(bytes, c.tag, c.nth, updatesBefore);
        ASSERT_NE(at, std::string::npos);
        char& changed = bytes[at + static_cast<std::size_t>(c.column)];
        changed = changed == '8' ? '9' : '8';
        const fs::path path = folder.file(entry.file);
        std::ofstream(path, std::ios::binary) << bytes;
        const ProgramRunner::Result result = verify({path.string()});
        EXPECT_EQ(result.exitStatus, 1);
        const std::string parted =
            path.string() + ": parted from the recording at update " + std::to_string(updatesBefore + 1) + " (score ";
        EXPECT_EQ(result.standardOutput.rfind(parted, 0), 0u) << result.standardOutput;
    }
}

TEST(GoldenGames, ALongRunOfVerificationsEndsAtOnceOnSigterm) {
    // Thousands of files in one run keep the program busy for many seconds; SIGTERM ends it
    // within a moment, whatever it was doing.
    const std::vector<IndexEntry> entries = readIndex();
    ASSERT_FALSE(entries.empty());
    std::vector<std::string> arguments;
    for (int i = 0; i < 20000; ++i) arguments.push_back((goldenFolder() / entries[i % entries.size()].file).string());
    ProgramRunner runner("tundrelix-verify", "no-display");
    runner.setEnvironment("DISPLAY", std::nullopt);
    ASSERT_TRUE(runner.start(arguments));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(runner.running()) << "the run ended before the signal";
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(runner.terminate());
    const ProgramRunner::Result result = runner.wait(10);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGTERM);
}
