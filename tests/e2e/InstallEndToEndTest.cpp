// The installed game: `cmake --install` into a fresh prefix gives the desktop layout, and the
// programs started through their links in prefix/bin find their fonts and pitches beside the
// real files in prefix/lib/tundrelix. Also the window icon both programs hand to X.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/ScreenChecks.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG file's header; 0 when it is no PNG.
void pngSize(const fs::path& path, int& width, int& height) {
    const std::string bytes = fileBytes(path);
    width = height = 0;
    // The fixed offsets below need 24 bytes: the 8-byte signature, 8 bytes of length and type for
    // the first chunk (IHDR), then the width at 16 and the height at 20. Both results are zeroed
    // before this test, so a short or foreign file comes back as 0 by 0 and matches no expected
    // icon size.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;
    // PNG numbers are stored highest byte first: 00 00 01 00 gives 256. The casts to unsigned char
    // matter where char is signed, since a byte from 0x80 up would otherwise become negative and
    // spoil the higher bits.
    auto big = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    width = static_cast<int>(big(16));
    height = static_cast<int>(big(20));
}

// The value of `key` in a desktop entry's main group, "" when absent.
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        // The match must start at the line's first character and include the equals sign, so
        // looking for "Exec" passes over a line such as "TryExec=...". The first matching line
        // wins.
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// The installation is made once for the suite, and its tests read the same tree, so a test must
// leave the prefix as it found it.
class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix = new TemporaryFolder("tundrelix-prefix");
        const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
        ASSERT_NE(binary, nullptr);
        // This runner serves only to call cmake; the program it is named after is not started
        // here. cmake --install copies what is already built, so the build tree has to be complete
        // beforehand.
        ProgramRunner tools("tundrelix-sdl2");
        std::string output;
        installStatus =
            tools.runTool({"cmake", "--install", binary, "--prefix", prefix->path().string()}, &output, 120);
        installOutput = output;
    }
    static void TearDownTestSuite() {
        delete prefix;
        prefix = nullptr;
    }
    // A failed installation stops each test here, before its body, and shows cmake's own output
    // instead of a row of missing files.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while prefix points to a folder.
    static const fs::path& root() { return prefix->path(); }

    static TemporaryFolder* prefix;
    static int installStatus;
    static std::string installOutput;
};

TemporaryFolder* InstalledGame::prefix = nullptr;
// Starts as a failure, so that a set-up which stops before cmake has run is not taken for a good
// installation.
int InstalledGame::installStatus = -1;
std::string InstalledGame::installOutput;

TEST_F(InstalledGame, PutsProgramsFoldersLinksDesktopEntryIconsAndDocumentsInTheirPlaces) {
    for (const char* program : {"tundrelix-sdl1", "tundrelix-sdl2", "tundrelix-verify"}) {
        SCOPED_TRACE(program);
        const fs::path real = root() / "lib" / "tundrelix" / program;
        ASSERT_TRUE(fs::is_regular_file(real));
        EXPECT_NE(fs::status(real).permissions() & fs::perms::owner_exec, fs::perms::none);
        const fs::path link = root() / "bin" / program;
        ASSERT_TRUE(fs::is_symlink(link));
        // Relative, so that the tree works wherever it is unpacked.
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << fs::read_symlink(link);
        // equivalent follows the link and compares the identity of the files, not their contents:
        // a link to a second copy of the program would fail.
        EXPECT_TRUE(fs::equivalent(link, real));
    }
    EXPECT_TRUE(fs::exists(root() / "lib" / "tundrelix" / "fonts" / "LeagueGothic.otf"));
    // The loop below would pass without checking anything in an empty folder, so the folder must
    // be shown to have entries first.
    EXPECT_FALSE(fs::is_empty(root() / "lib" / "tundrelix" / "pitches"));
    for (const auto& entry : fs::directory_iterator(root() / "lib" / "tundrelix" / "pitches"))
        EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();

    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const fs::path icon = root() / "share" / "icons" / "hicolor" /
                              (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "tundrelix.png";
        int width = 0, height = 0;
        pngSize(icon, width, height);
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
    }

    const fs::path doc = root() / "share" / "doc" / "tundrelix";
    // file_size throws for a missing file, so these three lines check that each document exists as
    // well as that it has content.
    EXPECT_GT(fs::file_size(doc / "README.md"), 0u);
    EXPECT_GT(fs::file_size(doc / "LeagueGothic-licence.txt"), 0u);
    EXPECT_GT(fs::file_size(doc / "LICENSE"), 0u);
}

TEST_F(InstalledGame, ManualPagesOfBothProgramsRenderWithoutAWarning) {
    ProgramRunner tools("tundrelix-sdl2");
    for (const char* program : {"tundrelix-sdl1", "tundrelix-sdl2"}) {
        SCOPED_TRACE(program);
        const fs::path page = root() / "share" / "man" / "man6" / (std::string(program) + ".6.gz");
        ASSERT_TRUE(fs::is_regular_file(page));
        // Rendered as man(1) would, with every groff warning on; the warnings are the output.
        std::string warnings;
        // The argument after the script becomes $0, which keeps the path out of the script text
        // and whole even with spaces in it. With -z groff prints no formatted page, so what 2>&1
        // brings in is all that groff leaves in the output.
        EXPECT_EQ(tools.runTool({"sh", "-c", "zcat \"$0\" | groff -man -ww -Tutf8 -z 2>&1", page.string()},
                                &warnings),
                  0);
        EXPECT_EQ(warnings, "");
        std::string text;
        // The options after -P go to groff's terminal driver and turn off colour escapes, bold,
        // underlining and overstriking. Without them control characters could stand between the
        // letters of a heading, and the plain searches below would miss it.
        ASSERT_EQ(
            tools.runTool({"sh", "-c", "zcat \"$0\" | groff -man -Tutf8 -P -cbou 2>/dev/null", page.string()},
                          &text),
            0);
        // The page names its program and tells what the readers look for.
        EXPECT_NE(text.find(program), std::string::npos);
        // The searches want each word unbroken in the rendered text; one split over two lines by
        // the formatter would not be found.
        for (const char* heading : {"OPTIONS", "KEYS", "FILES", "ENVIRONMENT", "EXIT STATUS"})
            EXPECT_NE(text.find(heading), std::string::npos) << heading;
        for (const char* word :
             {"--version", "highScores.txt", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_DATA_HOME"})
            EXPECT_NE(text.find(word), std::string::npos) << word;
    }
}

TEST_F(InstalledGame, TheVerifierRunsThroughItsLinkWithoutADisplayAndItsPageRendersWithoutAWarning) {
    ProgramRunner runner("tundrelix-verify", "no-display");
    runner.setProgramPath(root() / "bin" / "tundrelix-verify");
    runner.setEnvironment("DISPLAY", std::nullopt);
    const ProgramRunner::Result version = runner.run({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // Only the start is compared, so the test does not depend on the version number that follows.
    EXPECT_EQ(version.standardOutput.rfind("Tundrelix ", 0), 0u) << version.standardOutput;
    // Nothing puts no.replay into the prefix. The whole output is compared, with the path as it
    // was given and the closing newline, so one more line on standard output fails the test.
    const ProgramRunner::Result refused = runner.run({(root() / "no.replay").string()});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.standardOutput, (root() / "no.replay").string() + ": refused: there is no such file\n");

    const fs::path page = root() / "share" / "man" / "man6" / "tundrelix-verify.6.gz";
    ASSERT_TRUE(fs::is_regular_file(page));
    std::string warnings;
    EXPECT_EQ(runner.runTool({"sh", "-c", "zcat \"$0\" | groff -man -ww -Tutf8 -z 2>&1", page.string()}, &warnings),
              0);
    EXPECT_EQ(warnings, "");
    std::string text;
    ASSERT_EQ(runner.runTool({"sh", "-c", "zcat \"$0\" | groff -man -Tutf8 -P -cbou 2>/dev/null", page.string()},
                             &text),
              0);
    for (const char* word : {"--json", "--max-updates", "parted_at", "EXIT STATUS", "verified: score"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

TEST_F(InstalledGame, AppStreamMetadataIsValidAndNamesTheDesktopEntry) {
    const fs::path metainfo = root() / "share" / "metainfo" / "org.tundrelix.Tundrelix.metainfo.xml";
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    ProgramRunner tools("tundrelix-sdl2");
    std::string report;
    // --no-net keeps the validator from looking up the links in the metadata, so the result does
    // not hang on a network.
    EXPECT_EQ(tools.runTool({"appstreamcli", "validate", "--no-net", metainfo.string()}, &report), 0)
        << report;
    const std::string xml = fileBytes(metainfo);
    // The id in this element has to be the desktop entry's file name, which is why the file of
    // that name is looked for next.
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">org.tundrelix.Tundrelix.desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(root() / "share" / "applications" / "org.tundrelix.Tundrelix.desktop"));
}

TEST_F(InstalledGame, DesktopEntryIsValidAndStartsTheSdl2ProgramAsAGame) {
    const fs::path desktop = root() / "share" / "applications" / "org.tundrelix.Tundrelix.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    ProgramRunner tools("tundrelix-sdl2");
    std::string complaints;
    EXPECT_EQ(tools.runTool({"desktop-file-validate", desktop.string()}, &complaints), 0) << complaints;
    // The validator can print warnings or hints and still end with status 0, so its silence is
    // checked separately.
    EXPECT_EQ(complaints, "");
    const std::string entry = fileBytes(desktop);
    EXPECT_EQ(desktopValue(entry, "Type"), "Application");
    // Both are bare names: the program is looked up in PATH and the icon in the icon theme, where
    // the hicolor folders hold tundrelix.png. Neither ties the entry to one prefix.
    EXPECT_EQ(desktopValue(entry, "Exec"), "tundrelix-sdl2");
    EXPECT_EQ(desktopValue(entry, "Icon"), "tundrelix");
    // Categories are separated by semicolons. The one put in front lets a first entry match too:
    // "Game;ArcadeGame;" becomes ";Game;ArcadeGame;", while "ArcadeGame;" alone still does not
    // match.
    EXPECT_NE((";" + desktopValue(entry, "Categories")).find(";Game;"), std::string::npos);
}

TEST_F(InstalledGame, ProgramsStartedThroughTheirLinksPrintHelpAndFindTheirFont) {
    for (const char* program : {"tundrelix-sdl1", "tundrelix-sdl2"}) {
        SCOPED_TRACE(program);
        ProgramRunner runner(program);
        runner.setProgramPath(root() / "bin" / program);
        runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
        const ProgramRunner::Result help = runner.run({"--help"});
        ASSERT_TRUE(help.exited);
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.standardOutput.rfind(std::string("\nTundrelix\n\nUsage:\n") + program + " -help", 0),
                  0u)
            << help.standardOutput;

        // The title's text is drawn only when the font is found, beside the real program.
        ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "640", "-h", "360"}));
        EXPECT_TRUE(ScreenChecks::waitForTitle(runner, 30)) << "no title text: the font was not found";
        // The ending is part of the test: asked to terminate, the program must still exit by
        // itself with status 0.
        ASSERT_TRUE(runner.terminate());
        const ProgramRunner::Result result = runner.wait(30);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }
}

// The X property of a window, printed by xprop as 32-bit numbers.
std::vector<unsigned long> windowProperty(ProgramRunner& runner, const std::string& name) {
    std::string out;
    std::vector<unsigned long> values;
    // -notype drops the type from the line and 32c prints unsigned decimals, as in "_NET_WM_ICON =
    // 32, 32, 0". A property the window lacks is reported without an equals sign, so it gives an
    // empty list, as a failing xprop does. The window must still be open.
    if (runner.runTool({"xprop", "-id", runner.windowId(), "-notype", "32c", name}, &out) != 0) return values;
    const std::size_t equals = out.find('=');
    if (equals == std::string::npos) return values;
    std::istringstream numbers(out.substr(equals + 1));
    std::string item;
    while (std::getline(numbers, item, ',')) values.push_back(std::stoul(item));
    return values;
}

TEST(WindowIcon, Sdl2WindowCarriesTheBuiltInIconPixelForPixel) {
    ProgramRunner runner("tundrelix-sdl2");
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "200"}));
    // Read before the program is told to end, since the property goes with its window.
    const std::vector<unsigned long> icon = windowProperty(runner, "_NET_WM_ICON");
    runner.terminate();
    EXPECT_EQ(runner.wait(30).exitStatus, 0);
    ASSERT_GE(icon.size(), 2u) << "no _NET_WM_ICON";
    ASSERT_EQ(icon[0], 32u);
    ASSERT_EQ(icon[1], 32u);
    // The property holds width, height and then one number for each pixel, row by row: 2 + 1024 =
    // 1026 numbers. An exact count also rules out a second icon after the first.
    ASSERT_EQ(icon.size(), 2u + 32 * 32);

    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string png = (fs::path(source) / "src" / "render" / "images" / "Icon32.png").string();
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << png;
    // The property's pixels are ARGB with alpha in the top byte. Converting to the same layout
    // lets each pixel be compared as one number, whatever format the PNG was loaded in.
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(expected, nullptr);
    int different = 0;
    for (int y = 0; y < 32; ++y) {
        // pitch counts bytes and may include padding at the end of a row, so the row's start is
        // worked out on a byte pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) +
                                                          static_cast<std::size_t>(y) * expected->pitch);
        for (int x = 0; x < 32; ++x) {
            // The 2 skips width and height: the pixel at x = 3, y = 1 is number 2 + 32 + 3 = 37.
            // The mask keeps the 32 bits of a pixel where unsigned long is wider.
            const unsigned long shown = icon[2 + y * 32 + x] & 0xFFFFFFFFul;
            // Fully transparent pixels may carry any colour.
            if ((row[x] >> 24) == 0 && (shown >> 24) == 0) continue;
            if (shown != row[x]) ++different;
        }
    }
    SDL_FreeSurface(expected);
    EXPECT_EQ(different, 0);
}

TEST(WindowIcon, Sdl1WindowNamesAnIconPicture) {
    ProgramRunner runner("tundrelix-sdl1");
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "320", "-h", "200"}));
    std::string hints;
    // SDL 1.2 puts its window inside a frame window of its own, which carries the hints.
    std::string ids;
    // The anchors ask for windows named exactly Tundrelix. There may be several, one id to a line,
    // and it is enough that one of them names an icon.
    runner.runTool({"xdotool", "search", "--name", "^Tundrelix$"}, &ids);
    std::istringstream lines(ids);
    std::string id;
    bool iconNamed = false;
    while (std::getline(lines, id)) {
        // xprop prints this phrase only when the hints contain an icon pixmap, so finding it shows
        // that one was set; the picture itself is not compared.
        if (runner.runTool({"xprop", "-id", id, "WM_HINTS"}, &hints) == 0 &&
            hints.find("bitmap id # to use for icon") != std::string::npos)
            iconNamed = true;
    }
    runner.terminate();
    EXPECT_EQ(runner.wait(30).exitStatus, 0);
    EXPECT_TRUE(iconNamed) << hints;
}

}  // namespace
