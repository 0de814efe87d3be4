// Tests of the pitch table: picking an entry, reading pitch files, choosing a file from a
// folder, and the scales shipped beside the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "audio/PitchTable.h"
#include "frame/GameRandom.h"
#include "frame/Paths.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own scratch folder, a table filled with known values and a freshly seeded
// generator, so the tests may run in any order and leave nothing behind.
class PitchTableFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tundrelix-pitches-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and folder may be set only after the call has put the real name there.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A fixed seed makes the draws from gameRandom() repeat from run to run.
        gameRandom().seed(4242);
        // Entry i starts at 1000 + i. The numbers the tests load into this table all end up far
        // below that, so an entry that was written can't be mistaken for one that was left alone.
        for (int i = 0; i < PitchTable::entryCount; ++i) table.setEntry(i, 1000.0f + i);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes a file into the scratch folder and returns its path.
    std::wstring write(const std::string& name, const std::string& text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before its path is handed out. Writing to a name again replaces the old text.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).wstring();
    }
    // Compares exactly, which is sound because whole numbers of this size have no rounding in a
    // float. Pass 0 to check the whole table.
    void expectUnchangedFrom(int first) {
        for (int i = first; i < PitchTable::entryCount; ++i) EXPECT_EQ(table.entry(i), 1000.0f + i) << i;
    }

    fs::path folder;
    PitchTable table;
};

}  // namespace

TEST(PitchTableAt, SpreadsZeroToOneOverTheEightEntries) {
    PitchTable table;
    // Entry i holds 100 * (i + 1), so a returned value names its entry: 300 means entry 2.
    for (int i = 0; i < PitchTable::entryCount; ++i) table.setEntry(i, 100.0f * (i + 1));
    struct Case {
        float x;
        int entry;
    };
    // Each entry covers an eighth of the range with its upper end included, which fits ceil(8 * x)
    // - 1 held at 0: 0.125 gives 1 - 1 = 0, 0.126 gives 8 * 0.126 = 1.008, rounded up to 2, so
    // entry 1.
    const Case cases[] = {{0, 0}, {0.125f, 0}, {0.126f, 1}, {0.25f, 1}, {0.5f, 3}, {0.99f, 7}, {1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(table.at(c.x), table.entry(c.entry));
    }
}

TEST(PitchTableAt, ValuesOutsideZeroToOneStillPickAnEntry) {
    PitchTable table;
    for (int i = 0; i < PitchTable::entryCount; ++i) table.setEntry(i, 100.0f * (i + 1));
    // Values below the range give the first entry and values above it the last.
    EXPECT_EQ(table.at(-0.5f), 100);
    EXPECT_EQ(table.at(3), 800);
    // NaN compares false with every bound, so a clamp built from comparisons needs care to catch
    // it; it must end at the first entry.
    EXPECT_EQ(table.at(std::nan("")), 100);
    // Beyond what an int holds: the conversion must not be reached (the sanitizer build checks).
    EXPECT_EQ(table.at(3e9f), 800);
    EXPECT_EQ(table.at(-std::numeric_limits<float>::infinity()), 100);
    EXPECT_EQ(table.at(std::numeric_limits<float>::infinity()), 800);
}

TEST_F(PitchTableFiles, ThreeLinesSetTheFirstThreeEntriesToAQuarterOfTheirNumbers) {
    table.loadFile(write("three.txt", "880\n990\n1100\n"));
    // The file holds four times the stored frequency: 880 / 4 = 220 and 990 / 4 = 247.5.
    EXPECT_EQ(table.entry(0), 220);
    EXPECT_EQ(table.entry(1), 247.5f);
    EXPECT_EQ(table.entry(2), 275);
    expectUnchangedFrom(3);
}

TEST_F(PitchTableFiles, OnlyTheFirstEightOfTenLinesAreStored) {
    std::string text;
    // The lines run 400, 440, up to 760. The ninth and tenth, 720 and 760, have no entry to go to
    // and must not be written past the end of the table.
    for (int i = 0; i < 10; ++i) text += std::to_string(400 + 40 * i) + "\n";
    table.loadFile(write("ten.txt", text));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table.entry(i), (400.0f + 40 * i) * 0.25f) << i;
}

TEST_F(PitchTableFiles, ReadingStopsAfterTheEighthLine) {
    // A pipe whose writer sends a byte-order mark and eight lines and then holds it open: a
    // reader that went on to the end of the file would wait for more until the writer gives
    // up. The writer gives up only after a long wait, so the test cannot hang.
    const fs::path pipe = folder / "endless.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Both flags are atomic because the writer thread and the test thread share them: loaded lets
    // the writer stop waiting, gaveUp reports that it waited in vain.
    std::atomic<bool> loaded{false}, gaveUp{false};
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int fd = -1;
        // Non-blocking open fails until the reader has opened its end.
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::yield();
        }
        if (fd < 0) return;
        std::string text = "\xEF\xBB\xBF";
        for (int i = 0; i < 8; ++i) text += std::to_string(800 + 80 * i) + "\n";
        // The mark and the eight lines are 40 bytes, far less than a pipe holds, so one
        // non-blocking write takes them whole.
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        while (!loaded && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        // Becomes true only when the deadline passed while the reader was still busy.
        gaveUp = !loaded;
        ::close(fd);
    });
    // Opening a pipe for reading blocks until some writer opens it too, which is why the writer
    // has to run on its own thread.
    table.loadFile(pipe.wstring());
    loaded = true;
    // The join comes before the checks, so gaveUp is final when it is read and no thread outlives
    // the variables it refers to.
    writer.join();
    EXPECT_FALSE(gaveUp) << "the reader waited for a ninth line";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table.entry(i), (800.0f + 80 * i) * 0.25f) << i;
}

TEST_F(PitchTableFiles, AByteOrderMarkAndCarriageReturnsAreNotPartOfTheNumbers) {
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows; written in one piece, the 880 would become part of the last escape.
    table.loadFile(write("marked.txt",
                         "\xEF\xBB\xBF"
                         "880\r\n1000.5\r\n"));
    EXPECT_EQ(table.entry(0), 220);
    EXPECT_EQ(table.entry(1), 250.125f);
}

TEST_F(PitchTableFiles, LinesThatAreNotAnAudiblePitchLeaveTheirEntryAsItWas) {
    // stored matters only when used is true; the zeros in the other rows are never compared.
    struct Case {
        const char* line;
        bool used;
        float stored;
    };
    const Case cases[] = {
        {"  880 Hz", true, 220},  // leading blanks skipped, trailing text ignored
        {"\t1e3", true, 250},
        {"+440", true, 110},
        {"440.", true, 110},
        {"nan", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"1e39", false, 0},
        {"-440", false, 0},
        {"0", false, 0},
        {"1e-30", false, 0},
        {"880000", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"Hz 880", false, 0},
        // The audible range holds for the frequency, a quarter of the number: 20 to 20000 Hz.
        {"79.9", false, 0},
        {"80", true, 20},
        {"40", false, 0},
        {"30000", true, 7500},
        {"80000", true, 20000},
        {"80004", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new table for each case keeps one case's result from standing in for the next. The
        // starting values 5 and 6 lie below the audible 20 Hz, so no accepted line could produce
        // them.
        PitchTable fresh;
        fresh.setEntry(0, 5);
        fresh.setEntry(1, 6);
        // The second line shows that a rejected line still uses up its place: 1200 / 4 = 300 must
        // arrive in entry 1, not slide up into entry 0.
        fresh.loadFile(write("case.txt", std::string(c.line) + "\n1200\n"));
        EXPECT_EQ(fresh.entry(0), c.used ? c.stored : 5.0f);
        EXPECT_EQ(fresh.entry(1), 300) << "the next line still goes to the next entry";
    }
}

TEST_F(PitchTableFiles, AFolderWithOneScaleLoadsIt) {
    // With a single candidate the random choice has only one outcome, so exact values can be
    // checked.
    write("scale.txt", "880\n990\n");
    table.loadFrom(folder.wstring());
    EXPECT_EQ(table.entry(0), 220);
    EXPECT_EQ(table.entry(1), 247.5f);
    expectUnchangedFrom(2);
}

TEST_F(PitchTableFiles, EntriesThatAreNotTxtFilesLeaveTheTableUnchanged) {
    // The extension is matched with regard to case: only a lower-case .txt counts.
    const std::string names[] = {"scale.TXT", "scale.Txt", "scale.text", "scale"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        write(name, "880\n990\n");
        table.loadFrom(folder.wstring());
        expectUnchangedFrom(0);
        // Removed again so that each name is tried as the only entry of the folder.
        fs::remove(folder / name);
    }
    // A folder can carry the extension too; it must not be taken for a pitch file.
    fs::create_directory(folder / "sub.txt");
    table.loadFrom(folder.wstring());
    expectUnchangedFrom(0);
}

TEST_F(PitchTableFiles, AnEmptyOrMissingFolderLeavesTheTableUnchanged) {
    table.loadFrom(folder.wstring());
    expectUnchangedFrom(0);
    // A folder that can't be listed counts as one without scales; an exception leaving loadFrom
    // would fail the test.
    table.loadFrom((folder / "missing").wstring());
    expectUnchangedFrom(0);
    table.loadFrom(L"");
    expectUnchangedFrom(0);
}

TEST_F(PitchTableFiles, TheFileIsChosenAtRandomAmongTheEntries) {
    write("a.txt", "400\n");
    write("b.txt", "800\n");
    write("c.txt", "1200\n");
    std::vector<float> seen;
    // If the three files are equally likely, the chance that 60 loads miss a given one is
    // (2/3)^60, well under one in a billion.
    for (int i = 0; i < 60; ++i) {
        table.loadFrom(folder.wstring());
        if (std::find(seen.begin(), seen.end(), table.entry(0)) == seen.end()) seen.push_back(table.entry(0));
    }
    // The order of first appearance depends on the draws, so the values are sorted before they are
    // compared with 400, 800 and 1200 divided by four.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<float>{100, 200, 300}));
}

TEST(PitchTableShippedScales, EveryScaleBesideTheProgramHoldsEightRisingAudiblePitches) {
    const fs::path pitches = fs::path(exeFolder()) / "pitches";
    // The test reads the real folder next to the executable, so the scales must have been put
    // there before it runs.
    ASSERT_TRUE(fs::is_directory(pitches)) << pitches;
    int scales = 0;
    for (const auto& file : fs::directory_iterator(pitches)) {
        SCOPED_TRACE(file.path().string());
        ++scales;
        EXPECT_EQ(file.path().extension(), ".txt");
        PitchTable table;
        table.loadFile(file.path().wstring());
        // The lines are counted separately because loadFile stops after the eighth and would never
        // show a surplus one.
        std::ifstream in(file.path());
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        EXPECT_EQ(lines, 8);
        for (int i = 0; i < PitchTable::entryCount; ++i) {
            // The register every instrument sounds well in: 160 to 560 Hz before the
            // instruments' octave and doubling rules.
            EXPECT_GE(table.entry(i), 160) << i;
            EXPECT_LE(table.entry(i), 560) << i;
            if (i > 0) {
                // Strictly rising: two equal neighbours fail as well.
                EXPECT_GT(table.entry(i), table.entry(i - 1)) << i;
            }
        }
    }
    EXPECT_GE(scales, 6);
    EXPECT_LE(scales, 10);
}

TEST(PitchTableShippedScales, LoadFillsTheWholeTableFromTheFolderBesideTheProgram) {
    PitchTable table;
    table.load();
    // load() doesn't say which scale it picked, so the check asks only for something that holds
    // for each of them.
    for (int i = 0; i < PitchTable::entryCount; ++i) EXPECT_GT(table.entry(i), 0) << i;
}
