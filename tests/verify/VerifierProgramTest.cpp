// tundrelix-verify as a service runs it: with no display, on recorded games and on files that
// are not, one line per file on standard output in the order given, and the worst verdict as
// its exit status; --json lines read by a JSON parser; --max-updates refusing long recordings.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "game/shared/TundrelixSounder.h"
#include "support/ProgramRunner.h"
#include "support/RecordingDrawer.h"
#include "support/ScriptedRecording.h"
#include "support/TemporaryFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// Binary mode writes the bytes unchanged, and the temporary stream closes at the end of the
// statement, so the file is complete before the verifier is started on it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The line feeds are dropped and a closing one adds no empty entry: "a\nb\n" gives two lines and
// an empty text gives none. The tests rely on this when they hold the number of lines to the
// number of files.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Always eight lower-case digits, padded with zeros: 42 becomes "0000002a". The ninth char of the
// buffer holds the terminating zero.
std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

// The recorded game is shared by the whole suite through a static pointer, while googletest builds
// a new fixture object for each test, so every test gets its own folder and its own copy of the
// recording. Tests may change or add files there, but must leave `recorded` as it is.
class VerifierProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One scripted game for every case, recorded with sound and drawing as the game does.
        TestApplication app;
        // Set before play() is called, because the game is played on this app.
        app.sounder = std::make_shared<TundrelixSounder>();
        // The outcome is moved to the heap because `app` ends with this function while the tests
        // still need the result; TearDownTestSuite deletes it.
        recorded = new ScriptedRecording::Outcome(ScriptedRecording::play(app, std::make_shared<RecordingDrawer>()));
    }
    static void TearDownTestSuite() {
        delete recorded;
        recorded = nullptr;
    }

    // A failed assertion here keeps the test body from running, so every test can count on a
    // non-empty recording and on `good` being written.
    void SetUp() override {
        ASSERT_FALSE(recorded->file.empty()) << "the scripted game never ended";
        good = folder.file("good.replay");
        writeFile(good, recorded->file);
    }

    // The program without a display, as a service starts it.
    ProgramRunner::Result verify(const std::vector<std::string>& arguments) {
        ProgramRunner runner("tundrelix-verify", "no-display");
        runner.setEnvironment("DISPLAY", std::nullopt);
        return runner.run(arguments, 60);
    }

    // Carries no line feed: tests that compare the whole output add one, tests that compare
    // entries of linesOf do not.
    std::string verifiedLine(const fs::path& path) const {
        return path.string() + ": verified: score " + std::to_string(recorded->score) + ", updates " +
               std::to_string(recorded->updates) + ", checksum " + hex8(recorded->checksum);
    }

    // The recording with the x coordinate of its 60th target moved a little, and the update
    // that first steers by it.
    std::string changedRecording(std::uint32_t& firstChanged) const {
        // Walks the recording line by line, keeping the byte offset of the current line and the
        // sum of the updates before it. With fewer than 60 targets it returns an empty string and
        // leaves `firstChanged` as the caller set it.
        const std::string& file = recorded->file;
        std::istringstream lines(file);
        std::string line;
        std::size_t offset = 0;
        int targets = 0;
        std::uint32_t updatesBefore = 0;
        while (std::getline(lines, line)) {
            // stoul stops at the first character that is no digit, so only the count right after
            // "u " is added, whatever follows it on the line.
            if (line.rfind("u ", 0) == 0) updatesBefore += static_cast<std::uint32_t>(std::stoul(line.substr(2)));
            // The target counter moves only on lines that start with "t ", since && skips the
            // increment for all others.
            if (line.rfind("t ", 0) == 0 && ++targets == 60) {
                std::string changed = file;
                // Offset 5 is the fourth character after "t ". Writing '8', or '9' where an '8'
                // stands, always changes the byte and keeps the length of the line.
                changed[offset + 5] = changed[offset + 5] == '8' ? '9' : '8';
                // Updates count from 1: if the lines before the target hold 120 updates, the first
                // one steered by it is 121.
                firstChanged = updatesBefore + 1;
                return changed;
            }
            // The extra one is the line feed that getline took off.
            offset += line.size() + 1;
        }
        return {};
    }

    static ScriptedRecording::Outcome* recorded;
    TemporaryFolder folder{"tundrelix-verify-test"};
    fs::path good;
};

ScriptedRecording::Outcome* VerifierProgramTest::recorded = nullptr;

TEST_F(VerifierProgramTest, ARecordedGameIsVerifiedWithItsScoreUpdatesAndChecksumInOneLine) {
    const ProgramRunner::Result result = verify({good.string()});
    ASSERT_TRUE(result.exited) << result.standardError;
    EXPECT_EQ(result.exitStatus, 0);
    // Comparing the whole output also shows that nothing else was printed.
    EXPECT_EQ(result.standardOutput, verifiedLine(good) + "\n");
    EXPECT_EQ(result.standardError, "");
}

TEST_F(VerifierProgramTest, FilesThatAreNoPlayableReplayAreEachRefusedInOneLineWithStatusTwo) {
    const std::string& file = recorded->file;
    // The fixed seed gives the same bytes on every run.
    std::mt19937 noise(7);
    std::string binary(4096, '\0');
    for (char& c : binary) c = static_cast<char>(noise());
    std::string otherVersion = file;
    // The replaced tag is 18 characters long, its closing space included. Were it absent, find
    // would give npos and replace would throw.
    otherVersion.replace(otherVersion.find("TundrelixReplay 1 "), 18, "TundrelixReplay 2 ");
    struct Case {
        std::string name;
        std::string bytes;  // written as the file, unless the case makes something else
        std::string reason;
    };
    // An empty reason means that the wording is left open and only the start of the line is
    // checked.
    const std::vector<Case> cases = {
        {"truncated", file.substr(0, file.size() / 2), ""},
        {"binary", binary, "it is not a replay"},
        {"otherversion", otherVersion, "it is a replay of format version 2, and this program plays version 1"},
        {"empty", "", "it is empty"},
        {"huge", "", "it is larger than the 256 MiB a replay may be"},
        {"fifo", "", "it is not a regular file"},
        {"folder", "", "it is not a regular file"},
        {"missing", "", "there is no such file"},
        {"zero", "", "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = folder.file(c.name + ".replay");
        if (c.name == "huge") {
            // A sparse file: its size alone refuses it, nothing of it is read.
            writeFile(path, file);
            // One byte over the limit: 256 · 2^20 + 1 = 268435457. The file still begins with the
            // good recording, so its opening bytes are no cause to refuse it.
            fs::resize_file(path, (std::uintmax_t(256) << 20) + 1);
        } else if (c.name == "fifo") {
            // Nobody writes to this pipe, so a plain blocking open for reading would wait forever;
            // the check of `exited` below would show that.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (c.name == "folder") {
            fs::create_directory(path);
        } else if (c.name == "zero") {
            // A device that never reaches an end of file, used in place of a path in the folder.
            path = "/dev/zero";
        } else if (c.name != "missing") {
            writeFile(path, c.bytes);
        }
        const ProgramRunner::Result result = verify({path.string()});
        ASSERT_TRUE(result.exited) << "it did not end by itself";
        EXPECT_EQ(result.exitStatus, 2);
        const std::vector<std::string> lines = linesOf(result.standardOutput);
        ASSERT_EQ(lines.size(), 1u) << result.standardOutput;
        const std::string start = path.string() + ": refused: ";
        ASSERT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
        if (!c.reason.empty()) {
            EXPECT_EQ(lines[0].substr(start.size()), c.reason);
        }
        EXPECT_EQ(result.standardError, "");
    }
}

TEST_F(VerifierProgramTest, EachFileGetsItsLineInTheOrderGivenAndTheWorstVerdictIsTheStatus) {
    std::uint32_t firstChanged = 0;
    const fs::path changed = folder.file("changed.replay");
    writeFile(changed, changedRecording(firstChanged));
    ASSERT_GT(firstChanged, 0u);
    const fs::path missing = folder.file("missing.replay");
    struct Case {
        std::vector<fs::path> files;
        int status;
    };
    // Verified counts 0, parted 1 and refused 2, and the highest wins wherever it stands: the
    // refused file comes last in the third case and first in the fourth.
    const Case cases[] = {
        {{good, good}, 0},
        {{good, changed}, 1},
        {{changed, good, missing}, 2},
        {{missing, changed}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments;
        for (const fs::path& file : c.files) arguments.push_back(file.string());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ProgramRunner::Result result = verify(arguments);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, c.status);
        const std::vector<std::string> lines = linesOf(result.standardOutput);
        ASSERT_EQ(lines.size(), c.files.size()) << result.standardOutput;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (c.files[i] == good) {
                EXPECT_EQ(lines[i], verifiedLine(good));
            }
            if (c.files[i] == missing) {
                EXPECT_EQ(lines[i], missing.string() + ": refused: there is no such file");
            }
            if (c.files[i] == changed) {
                // Compared only up to the score, because the test does not know what the changed
                // game had scored by then.
                const std::string start = changed.string() + ": parted from the recording at update " +
                                          std::to_string(firstChanged) + " (score ";
                EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
            }
        }
    }
}

TEST_F(VerifierProgramTest, JsonLinesCarryEveryVerdictWithItsValuesAndNullsWhereNoneApplies) {
    std::uint32_t firstChanged = 0;
    // The byte 0xff never occurs in valid UTF-8, so JSON cannot carry it as it is. The escape ends
    // at the dot, which is no hex digit.
    const fs::path changed = folder.file("changed \"quoted\"\n\xff.replay");
    writeFile(changed, changedRecording(firstChanged));
    const fs::path missing = folder.file("missing.replay");
    const ProgramRunner::Result result = verify({"--json", good.string(), changed.string(), missing.string()});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 2);
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    // A line feed of the name printed raw would split its object and raise this count.
    ASSERT_EQ(lines.size(), 3u) << result.standardOutput;
    std::vector<nlohmann::json> objects;
    for (const std::string& line : lines) {
        // The last argument turns exceptions off: a malformed line gives a discarded value, which
        // the next check reports together with the line.
        nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(object.is_discarded()) << line;
        ASSERT_TRUE(object.is_object()) << line;
        // Presence is checked before any value is read, because operator[] on a non-const object
        // inserts a null for an absent key, and the is_null checks below would then pass for a key
        // that was never printed.
        for (const char* key : {"file", "verdict", "score", "updates", "checksum", "parted_at", "reason"})
            EXPECT_TRUE(object.contains(key)) << key << " missing in " << line;
        objects.push_back(object);
    }
    EXPECT_EQ(objects[0]["file"], good.string());
    EXPECT_EQ(objects[0]["verdict"], "verified");
    EXPECT_EQ(objects[0]["score"], recorded->score);
    EXPECT_EQ(objects[0]["updates"], recorded->updates);
    EXPECT_EQ(objects[0]["checksum"], hex8(recorded->checksum));
    EXPECT_TRUE(objects[0]["parted_at"].is_null());
    EXPECT_TRUE(objects[0]["reason"].is_null());
    // A name no line can hold as it is: its quote and line feed escaped, the stray byte as U+FFFD.
    EXPECT_EQ(objects[1]["file"], folder.path().string() + "/changed \"quoted\"\n\xef\xbf\xbd.replay");
    EXPECT_EQ(objects[1]["verdict"], "parted");
    EXPECT_EQ(objects[1]["parted_at"], firstChanged);
    // The count of updates ends at the one where the game parted, so both values are the same.
    EXPECT_EQ(objects[1]["updates"], firstChanged);
    EXPECT_TRUE(objects[1]["score"].is_number_integer());
    EXPECT_TRUE(objects[1]["checksum"].is_string());
    EXPECT_TRUE(objects[1]["reason"].is_null());
    EXPECT_EQ(objects[2]["verdict"], "refused");
    EXPECT_EQ(objects[2]["reason"], "there is no such file");
    for (const char* key : {"score", "updates", "checksum", "parted_at"}) EXPECT_TRUE(objects[2][key].is_null()) << key;
}

TEST_F(VerifierProgramTest, ARecordingOverMaxUpdatesIsRefusedAndOneWithinItVerified) {
    const std::uint32_t updates = recorded->updates;
    // The limit is inclusive: a recording of exactly that many updates passes, and a limit one
    // lower refuses it.
    const ProgramRunner::Result within = verify({"--max-updates", std::to_string(updates), good.string()});
    EXPECT_EQ(within.exitStatus, 0);
    EXPECT_EQ(within.standardOutput, verifiedLine(good) + "\n");
    const ProgramRunner::Result over = verify({"--max-updates", std::to_string(updates - 1), good.string()});
    EXPECT_EQ(over.exitStatus, 2);
    EXPECT_EQ(over.standardOutput, good.string() + ": refused: it holds " + std::to_string(updates) +
                                       " updates, more than the " + std::to_string(updates - 1) + " allowed\n");
}

TEST_F(VerifierProgramTest, AFileNameCannotForgeALineOfItsOwn) {
    // The name holds a line feed followed by text shaped like a verdict on `good`. No such file is
    // created, so the one true verdict is a refusal.
    const fs::path forged = folder.file("x\n" + good.string() + ": verified: score 99999999");
    const ProgramRunner::Result result = verify({forged.string()});
    EXPECT_EQ(result.exitStatus, 2);
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    ASSERT_EQ(lines.size(), 1u) << result.standardOutput;
    // The line feed has to appear as the four characters \x0a, which keeps the whole name on one
    // line.
    EXPECT_NE(lines[0].find("\\x0a"), std::string::npos) << lines[0];
}

TEST_F(VerifierProgramTest, ACommandLineWithoutAFileOrWithAnUnknownOptionIsRefusedWithItsUsage) {
    // No file at all, an unknown option, and a limit that is no number. The last two also name a
    // good recording, so the options alone cause the refusal.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--fast", good.string()}, {"--max-updates", "many", good.string()}}) {
        const ProgramRunner::Result result = verify(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        // The usage goes to standard error, so a reader of standard output never meets a line that
        // is no verdict.
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_NE(result.standardError.find("Usage: tundrelix-verify"), std::string::npos);
    }
}
