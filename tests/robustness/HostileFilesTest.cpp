// The real programs started under Xvfb with damaged, huge or random files where they keep
// their settings, bindings and scores, with a file where the save folder belongs, and with
// broken or missing fonts and pitch scales. In every case the game opens its window at the
// size the command line asks for, reaches its title screen, quits on Escape with status 0
// and nothing on standard output, writes a well-formed highScores.txt wherever it can, and
// leaves every file it does not own (and every settings file that already existed) as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "robustness/ProgramCopy.h"
#include "robustness/TitleScreenProbe.h"
#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

const std::string bom = "\xEF\xBB\xBF";

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 dice(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(dice() & 0xFF);
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The byte-order mark, then two lines of a decimal integer each (a minus sign allowed).
bool wellFormedScores(const std::string& text) {
    if (text.compare(0, bom.size(), bom) != 0) return false;
    std::size_t at = bom.size();
    for (int line = 0; line < 2; ++line) {
        if (at < text.size() && text[at] == '-') ++at;
        const std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == digits || at >= text.size() || text[at] != '\n') return false;
        ++at;
    }
    return at == text.size();
}

// Where a case puts its files: the save folder and the folder the program runs from.
struct Places {
    fs::path save;
    fs::path program;
};

struct HostileCase {
    const char* name;
    std::function<void(const Places&)> prepare;
    // The scores file expected after the run: a value, or any well-formed file when empty.
    std::optional<std::string> scores;
    // False when the program is started without arguments, so that config.txt decides.
    bool windowedArguments = true;
    // Whether highScores.txt holds no score that can be read, so that a copy of it is kept
    // as highScores.txt.unreadable.
    bool scoresKeptAside = false;
};

std::string manyBindings() {
    std::string text = bom;
    for (int i = 0; i < 100000; ++i)
        text += "Action" + std::to_string(i) + " Key" + std::to_string(i % 977) + "\n";
    return text;
}

void writePitches(const Places& at, const std::string& text) {
    fs::remove_all(at.program / "pitches");
    writeFile(at.program / "pitches" / "scale.txt", text);
}

const HostileCase cases[] = {
    {"ConfigWithOneThreeMegabyteLine",
     [](const Places& at) {
         writeFile(at.save / "config.txt", "-win 1\n-w 640\n-h 360\n-a " + std::string(3 << 20, 'x') + "\n");
     },
     std::nullopt, false},
    {"ConfigOfRandomBytes",
     [](const Places& at) {
         // Random lines, then a small window (later lines win), so the window can be watched.
         writeFile(at.save / "config.txt", randomBytes(65536, 1) + "\n-win 1\n-w 640\n-h 360\n");
     },
     std::nullopt, false},
    {"KeyconfigOfOneHundredThousandBindings",
     [](const Places& at) { writeFile(at.save / "keyconfig.txt", manyBindings()); }, std::nullopt},
    {"KeyconfigOfRandomBytes",
     [](const Places& at) { writeFile(at.save / "keyconfig.txt", randomBytes(65536, 2)); }, std::nullopt},
    {"HighScoresWithATwentyFiveDigitNumber",
     [](const Places& at) { writeFile(at.save / "highScores.txt", "1234567890123456789012345\n17\n"); },
     bom + "2147483647\n17\n"},
    {"HighScoresWithALoneMinus", [](const Places& at) { writeFile(at.save / "highScores.txt", "-\n-\n"); },
     bom + "0\n0\n", true, true},
    {"HighScoresWithNulBytes",
     [](const Places& at) { writeFile(at.save / "highScores.txt", std::string("\0\0\0\n42\0\n", 8)); },
     bom + "0\n42\n"},
    {"HighScoresOfRandomBytes",
     [](const Places& at) { writeFile(at.save / "highScores.txt", randomBytes(4096, 3)); }, std::nullopt,
     true, true},
    {"AFileWhereTheSaveFolderBelongs", [](const Places& at) { writeFile(at.save, "not a folder\n"); },
     std::nullopt},
    {"ATruncatedFontFile",
     [](const Places& at) {
         const fs::path font = at.program / "fonts" / "LeagueGothic.otf";
         const std::string whole = fileBytes(font);
         writeFile(font, whole.substr(0, whole.size() / 3));
     },
     std::nullopt},
    {"AFontFileOfRandomBytes",
     [](const Places& at) { writeFile(at.program / "fonts" / "LeagueGothic.otf", randomBytes(60000, 4)); },
     std::nullopt},
    {"NoFontsFolder", [](const Places& at) { fs::remove_all(at.program / "fonts"); }, std::nullopt},
    {"PitchesOfNanAndInfinity",
     [](const Places& at) { writePitches(at, "nan\ninf\n-inf\nNaN\nINFINITY\n1e39\n-1e39\n1e-45\n"); },
     std::nullopt},
    {"PitchesOfNegativeNumbers",
     [](const Places& at) { writePitches(at, "-440\n-880\n-1\n-0\n-1e39\n-20\n-20000\n-5\n"); },
     std::nullopt},
    {"PitchesOfRandomBytes", [](const Places& at) { writePitches(at, randomBytes(4096, 5)); }, std::nullopt},
    {"NoPitchesFolder", [](const Places& at) { fs::remove_all(at.program / "pitches"); }, std::nullopt},
    {"EverySaveFileHugeOrBinaryAtOnce",
     [](const Places& at) {
         const std::string hugeLine(3 * 1024 * 1024, 'x');
         std::string binary;
         for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
         writeFile(at.save / "config.txt", "-w " + hugeLine + "\n" + binary);
         writeFile(at.save / "keyconfig.txt", binary + hugeLine);
         writeFile(at.save / "highScores.txt", "99999999999999999999\n" + binary);
     },
     bom + "2147483647\n0\n"},
};

struct Param {
    std::string program;
    const HostileCase* hostile;
};

// Test names carry the case; this keeps ctest's listing readable too.
void PrintTo(const Param& param, std::ostream* out) {
    *out << param.program << " " << param.hostile->name;
}

class HostileFilesTest : public ::testing::TestWithParam<Param> {};

// The files the program leaves in its save folder beyond those it found there.
const std::set<std::string> ownFiles = {"config.txt", "keyconfig.txt", "highScores.txt",
                                        "highScores.txt.unreadable"};

}  // namespace

TEST_P(HostileFilesTest, TheGameShowsItsTitleQuitsCleanlyAndKeepsEveryOtherFile) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    const Param& param = GetParam();
    ProgramCopy copy(param.program);
    ASSERT_TRUE(copy.ready());
    ProgramRunner runner(param.program);
    runner.setEnvironment("SDL_AUDIODRIVER", "disk");
    runner.setEnvironment("SDL_DISKAUDIOFILE", (runner.home() / "audio.raw").string());
    runner.setEnvironment("SDL_DISKAUDIODELAY", "20");
    const Places places{runner.saveFolder(), copy.folder()};
    // A file of the user's own in the save folder, which the game must never touch.
    writeFile(places.save / "notes.txt", "mine\n");
    param.hostile->prepare(places);

    const bool saveIsFolder = fs::is_directory(places.save);
    const auto saveBefore = ProgramCopy::contentsOf(places.save);
    const std::string saveFileBefore = saveIsFolder ? "" : fileBytes(places.save);
    const auto fontsBefore = ProgramCopy::contentsOf(places.program / "fonts");
    const auto pitchesBefore = ProgramCopy::contentsOf(places.program / "pitches");

    const std::vector<std::string> arguments =
        param.hostile->windowedArguments ? std::vector<std::string>{"-win", "-w", "640", "-h", "360"}
                                         : std::vector<std::string>{};
    ASSERT_TRUE(runner.startWithWindow(arguments, 60)) << runner.wait(5).standardError;
    if (param.hostile->windowedArguments) {
        // The command line's size, whatever the files say.
        int width = 0, height = 0;
        EXPECT_TRUE(runner.windowGeometry(width, height));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
    }
    EXPECT_TRUE(TitleScreenProbe::waitForTitle(runner, 60)) << "the title screen never showed";
    const ProgramRunner::Result result = TitleScreenProbe::quitWithEscape(runner);
    EXPECT_TRUE(result.exited) << "signal " << result.signal << (result.timedOut ? ", timed out" : "");
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");

    EXPECT_EQ(ProgramCopy::contentsOf(places.program / "fonts"), fontsBefore);
    EXPECT_EQ(ProgramCopy::contentsOf(places.program / "pitches"), pitchesBefore);
    if (!saveIsFolder) {
        ASSERT_FALSE(fs::is_directory(places.save));
        EXPECT_EQ(fileBytes(places.save), saveFileBefore);
        return;
    }
    const auto saveAfter = ProgramCopy::contentsOf(places.save);
    for (const auto& [name, contents] : saveBefore) {
        if (name == "highScores.txt") continue;
        ASSERT_TRUE(saveAfter.count(name)) << name << " was removed";
        EXPECT_TRUE(saveAfter.at(name) == contents) << name << " was changed";
    }
    for (const auto& [name, contents] : saveAfter)
        EXPECT_TRUE(saveBefore.count(name) || ownFiles.count(name)) << "stray file " << name;
    // An unreadable scores file is kept aside as it was.
    EXPECT_EQ(saveAfter.count("highScores.txt.unreadable") != 0, param.hostile->scoresKeptAside);
    if (saveAfter.count("highScores.txt.unreadable") && saveBefore.count("highScores.txt")) {
        EXPECT_TRUE(saveAfter.at("highScores.txt.unreadable") == saveBefore.at("highScores.txt"));
    }
    ASSERT_TRUE(saveAfter.count("highScores.txt"));
    const std::string scores = saveAfter.at("highScores.txt");
    EXPECT_TRUE(wellFormedScores(scores)) << scores;
    if (param.hostile->scores) {
        EXPECT_EQ(scores, *param.hostile->scores);
    }
}

static std::vector<Param> everyCase() {
    std::vector<Param> params;
    for (const char* program : {"tundrelix-sdl2", "tundrelix-sdl1"})
        for (const HostileCase& hostile : cases) params.push_back({program, &hostile});
    return params;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, HostileFilesTest, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             std::string program = info.param.program == "tundrelix-sdl1" ? "Sdl1" : "Sdl2";
                             return program + "_" + info.param.hostile->name;
                         });
