// Tests of the command line over config.txt: precedence, the first-run file, the rules for
// options without value, help and the usage text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "frame/CmdLineParams.h"
#include "frame/TextEncoding.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string bom = "\xEF\xBB\xBF";

// Records every value delivered to it, in order.
class RecordingHandler : public CmdLineCallback {
public:
    void handleOption(const std::wstring& name, const std::wstring& value) override {
        calls.emplace_back(name, value);
    }
    std::vector<std::pair<std::wstring, std::wstring>> calls;
};

using Calls = std::vector<std::pair<std::wstring, std::wstring>>;

class CmdLineParamsTest : public ::testing::Test {
protected:
    // The options of the program, in the application's order, all delivered to `handler`.
    Calls parse(const std::vector<std::wstring>& arguments) {
        CmdLineParams params(arguments, configPath().wstring());
        params.setUsageStream(&usage);
        params.addOption(L"width", L"--width", L"-w", true, L"-1", &handler);
        params.addOption(L"height", L"--height", L"-h", true, L"-1", &handler);
        params.addOption(L"window", L"--window", L"-win", false, L"", &handler);
        params.addOption(L"mute", L"--mute", L"-m", false, L"", &handler);
        params.addOption(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", &handler);
        params.addOption(L"help", L"--help", L"-help", false, L"", &handler);
        params.addCommandLineOption(L"replay", L"--replay", L"-r", true, &handler);
        handler.calls.clear();
        params.parse();
        return handler.calls;
    }

    void writeConfig(const std::string& bytes) {
        std::ofstream out(configPath(), std::ios::binary);
        out << bytes;
    }

    fs::path configPath() const { return folder.path() / "Tundrelix" / "config.txt"; }

    TemporaryFolder folder;
    RecordingHandler handler;
    std::ostringstream usage;
};

TEST_F(CmdLineParamsTest, FirstRunWithoutArgumentsWritesTheDefaults) {
    EXPECT_EQ(parse({}), Calls{});
    EXPECT_EQ(fileBytes(configPath()), bom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
}

TEST_F(CmdLineParamsTest, FirstRunRecordsTheCommandLineValues) {
    EXPECT_EQ(parse({L"-win", L"--width", L"640", L"-h", L"360", L"-a", L"ALSA"}),
              (Calls{{L"width", L"640"}, {L"height", L"360"}, {L"window", L""}, {L"audioAPI", L"ALSA"}}));
    EXPECT_EQ(fileBytes(configPath()), bom + "-a ALSA\n-h 360\n-help 0\n-m 0\n-w 640\n-win 1\n");
}

TEST_F(CmdLineParamsTest, CommandLineTakesPrecedenceAndTheFileIsNeverRewritten) {
    fs::create_directories(configPath().parent_path());
    const std::string file = bom + "-a SDL\n-h 720\n-help 0\n-m 1\n-w 1280\n-win 1\n";
    writeConfig(file);
    // Valued options not on the command line still come from the file; options without a
    // value do not, because the command line is not empty.
    EXPECT_EQ(parse({L"-w", L"800"}),
              (Calls{{L"width", L"800"}, {L"height", L"720"}, {L"audioAPI", L"SDL"}}));
    EXPECT_EQ(fileBytes(configPath()), file);
}

TEST_F(CmdLineParamsTest, FlagsFromTheFileApplyOnlyWhenTheCommandLineIsEmpty) {
    fs::create_directories(configPath().parent_path());
    writeConfig("-win 1\n-m 0\n");
    EXPECT_EQ(parse({}), (Calls{{L"window", L""}}));
    EXPECT_EQ(parse({L"-m"}), (Calls{{L"mute", L""}}));  // full screen: "-win" is not read
}

// --replay is for one run: delivered from the command line alone, never written to
// config.txt nor read from it, and no reason to leave the file's on/off settings aside.
TEST_F(CmdLineParamsTest, AOneRunOptionComesFromTheCommandLineOnlyAndNeverGoesIntoConfig) {
    EXPECT_EQ(parse({L"--replay", L"best game.replay"}), (Calls{{L"replay", L"best game.replay"}}));
    EXPECT_EQ(fileBytes(configPath()), bom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
    writeConfig("-r other.replay\n-win 1\n");
    EXPECT_EQ(parse({}), (Calls{{L"window", L""}}));
    EXPECT_EQ(parse({L"-r", L"x.replay"}), (Calls{{L"replay", L"x.replay"}, {L"window", L""}}));
    EXPECT_EQ(parse({L"-r", L"x.replay", L"-m"}), (Calls{{L"replay", L"x.replay"}, {L"mute", L""}}));
    EXPECT_EQ(fileBytes(configPath()), "-r other.replay\n-win 1\n");
}

TEST_F(CmdLineParamsTest, ConfigLinesAreSplitAtTheFirstSpace) {
    fs::create_directories(configPath().parent_path());
    struct Case {
        const char* name;
        std::string file;
        Calls calls;
    };
    const Case cases[] = {
        {"a line without a space is key and value at once", "-win\n", {{L"window", L""}}},
        {"the value runs to the end of the line", "-a JACK server\n", {{L"audioAPI", L"JACK server"}}},
        {"an empty value is no entry", "-w \n-h 5\n", {{L"height", L"5"}}},
        {"unknown keys have no effect", "-zoom 3\n", {}},
        {"a last line without a line feed counts", "-w 10\n-h 20", {{L"width", L"10"}, {L"height", L"20"}}},
        {"the byte-order mark is optional", bom + "-w 7\n", {{L"width", L"7"}}},
        {"a flag set to 0 stays off", "-m 0\n-win 0\n", {}},
        {"a later line wins", "-w 1\n-w 2\n", {{L"width", L"2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig(c.file);
        EXPECT_EQ(parse({}), c.calls);
    }
}

TEST_F(CmdLineParamsTest, AValueThatIsAnotherFlagIsStillThatFlag) {
    EXPECT_EQ(parse({L"-w", L"-h"}), (Calls{{L"width", L"-h"}, {L"height", L""}}));
}

TEST_F(CmdLineParamsTest, AValuedOptionLastOnTheCommandLineGetsAnEmptyValue) {
    EXPECT_EQ(parse({L"-a"}), (Calls{{L"audioAPI", L""}}));
    EXPECT_EQ(fileBytes(configPath()), bom + "-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
}

TEST_F(CmdLineParamsTest, HelpIsNeverWrittenOnOrReadFromTheFile) {
    EXPECT_EQ(parse({L"--help"}), (Calls{{L"help", L""}}));
    EXPECT_NE(usage.str().find("Usage:"), std::string::npos);
    EXPECT_EQ(fileBytes(configPath()), bom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
    // An old file that has help on does not turn it on for a plain start.
    writeConfig("-help 1\n-w 9\n");
    usage.str("");
    EXPECT_EQ(parse({}), (Calls{{L"width", L"9"}}));
    EXPECT_EQ(usage.str(), "");
}

TEST_F(CmdLineParamsTest, UnreadableConfigActsAsIfEmptyAndIsNotReplaced) {
    fs::create_directories(configPath());  // a folder where the file should be
    EXPECT_EQ(parse({L"-w", L"5"}), (Calls{{L"width", L"5"}}));
    EXPECT_TRUE(fs::is_directory(configPath()));
}

TEST_F(CmdLineParamsTest, ASaveFolderThatCannotBeMadeStillDeliversTheCommandLine) {
    { std::ofstream(folder.path() / "Tundrelix") << "a file"; }
    EXPECT_EQ(parse({L"-h", L"200"}), (Calls{{L"height", L"200"}}));
    EXPECT_EQ(fileBytes(folder.path() / "Tundrelix"), "a file");
}

TEST_F(CmdLineParamsTest, HelpPrintsTheUsageTextWithTheProgramsName) {
    CmdLineParams params({L"-help"}, configPath().wstring());
    params.setUsageStream(&usage);
    params.setProgramName(L"tundrelix-sdl2");
    params.addOption(L"width", L"--width", L"-w", true, L"-1", &handler);
    params.addOption(L"height", L"--height", L"-h", true, L"-1", &handler);
    params.addOption(L"window", L"--window", L"-win", false, L"", &handler);
    params.addOption(L"mute", L"--mute", L"-m", false, L"", &handler);
    params.addOption(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", &handler);
    params.addOption(L"help", L"--help", L"-help", false, L"", &handler);
    params.addCommandLineOption(L"replay", L"--replay", L"-r", true, &handler);
    params.parse();
    EXPECT_EQ(
        usage.str(),
        "\nTundrelix\n\nUsage:\ntundrelix-sdl2 -help -w [val] -h [val] -win -m -a [val] -help -r "
        "[val]\n\nFlags:\n"
        "--width [val] | -w [val]:\tSet the width of the window.\n"
        "--height [val] | -h [val]:\tSet the height of the window.\n"
        "--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
        "--mute | -m:\t\tSwitches off the sound output.\n"
        "--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, ASIO, MME, "
        "ALSA, JACK, OSS, CoreAudio.\n"
        "--replay [file] | -r [file]:\tPlays a recorded game and quits at its end.\n"
        "--help | -help:\t\t\t\tDisplay this help.\n"
        "--version | -v:\t\t\t\tPrint the version and exit.\n");
    EXPECT_EQ(handler.calls, (Calls{{L"help", L""}}));
}

TEST_F(CmdLineParamsTest, VersionIsAskedByEitherFlagAnywhereAndByNothingElse) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool asked;
    };
    const Case cases[] = {
        {{L"--version"}, true},
        {{L"-v"}, true},
        {{L"-win", L"-w", L"640", L"-v"}, true},
        {{}, false},
        {{L"-version"}, false},
        {{L"--verbose"}, false},
        {{L"-V"}, false},
        {{L"-w", L"640"}, false},
    };
    for (const Case& c : cases) {
        std::wstring joined;
        for (const std::wstring& argument : c.arguments) joined += argument + L" ";
        EXPECT_EQ(CmdLineParams::versionRequested(c.arguments), c.asked) << toUtf8(joined);
    }
    EXPECT_EQ(CmdLineParams::versionText(L"2.26.5"),
              L"Tundrelix " + CmdLineParams::version() + L" (SDL 2.26.5)\n");
    // The version is the project's, three numbers.
    EXPECT_TRUE(std::regex_match(toUtf8(CmdLineParams::version()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
        << toUtf8(CmdLineParams::version());
}

TEST_F(CmdLineParamsTest, EmptyDefaultsAreStoredAsZero) {
    CmdLineParams params({}, configPath().wstring());
    params.addOption(L"x", L"--x", L"-x", false, L"", &handler);
    ASSERT_EQ(params.options().size(), 2u);
    EXPECT_EQ(params.options()[0].name, L"help");
    EXPECT_EQ(params.options()[0].defaultValue, L"0");
    EXPECT_EQ(params.options()[1].defaultValue, L"0");
}

}  // namespace
