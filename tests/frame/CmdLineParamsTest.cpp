// Tests of the command line over config.txt: precedence, the first-run file, the rules for
// options without value, help and the usage text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "frame/CmdLineParams.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The UTF-8 byte-order mark. A config.txt written by the program is expected to start with these
// three bytes, so the tests put them before the expected text. Files the tests write may do
// without them.
const std::string bom = "\xEF\xBB\xBF";

// Records every value delivered to it, in order.
class RecordingHandler : public CmdLineCallback {
public:
    // The name received is the first argument of addOption, such as "width", whichever flag was
    // typed. A flag without a value arrives with an empty string.
    void handleOption(const std::wstring& name, const std::wstring& value) override {
        calls.emplace_back(name, value);
    }
    std::vector<std::pair<std::wstring, std::wstring>> calls;
};

using Calls = std::vector<std::pair<std::wstring, std::wstring>>;

// GoogleTest builds a new fixture for each test, so no file, call or message carries over from one
// test to the next. Inside one test the folder stays, and a second parse meets the config.txt the
// first one left.
class CmdLineParamsTest : public ::testing::Test {
protected:
    // The options of the program, in the application's order, all delivered to `handler`.
    Calls parse(const std::vector<std::wstring>& arguments) {
        // A new object for each call makes every parse a fresh start of the program. Only what is
        // on disk links one call to the next.
        CmdLineParams params(arguments, configPath().wstring());
        params.setUsageStream(&usage);
        // The window sizes are checked as the application checks them.
        params.addOption(L"width", L"--width", L"-w", true, L"-1", &handler, [](std::wstring& value) {
            // The value comes by reference because the check may change it as well as return a
            // message. With "319" the text in `value` becomes "320", and that is what gets
            // delivered and saved. The second argument is the smallest size allowed.
            return CmdLineParams::windowSizeRefusal(value, 320);
        });
        params.addOption(L"height", L"--height", L"-h", true, L"-1", &handler, [](std::wstring& value) {
            return CmdLineParams::windowSizeRefusal(value, 180);
        });
        params.addOption(L"window", L"--window", L"-win", false, L"", &handler);
        params.addOption(L"mute", L"--mute", L"-m", false, L"", &handler);
        params.addOption(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", &handler);
        params.addOption(L"help", L"--help", L"-help", false, L"", &handler);
        // Registered without a default, as there is no line in config.txt for it to fill.
        params.addCommandLineOption(L"replay", L"--replay", L"-r", true, &handler);
        // Cleared before each run, so the result holds this run's deliveries alone. `messages` is
        // not cleared here: it gathers the lines of several runs until a test empties it.
        handler.calls.clear();
        params.parse();
        messages << captured.take();
        return handler.calls;
    }

    // Binary mode keeps line feeds as they are on Windows, which the byte comparisons need.
    // Opening truncates an older file. The stream does not create folders, so the parent folder
    // must exist first, or nothing is written and no error shows.
    void writeConfig(const std::string& bytes) {
        std::ofstream out(configPath(), std::ios::binary);
        out << bytes;
    }

    // The fixture does not create the "Tundrelix" folder. Its absence is what makes a parse a
    // first run, and finding it absent afterwards shows that nothing was saved.
    fs::path configPath() const { return folder.path() / "Tundrelix" / "config.txt"; }

    TemporaryFolder folder;
    RecordingHandler handler;
    std::ostringstream usage;
    std::ostringstream messages;
    Report::Capture captured;  // the lines about bad input, moved into `messages` by parse
};

TEST_F(CmdLineParamsTest, FirstRunWithoutArgumentsWritesTheDefaults) {
    EXPECT_EQ(parse({}), Calls{});
    // The lines are sorted by short flag, not in the order of registration. Flags without a value
    // are stored as 0. The defaults are written but not delivered, which is why the call list
    // above is empty.
    EXPECT_EQ(fileBytes(configPath()), bom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
}

TEST_F(CmdLineParamsTest, FirstRunRecordsTheCommandLineValues) {
    // Deliveries follow the order of registration, not of typing: "-win" is typed first, yet width
    // and height are delivered before it.
    EXPECT_EQ(parse({L"-win", L"--width", L"640", L"-h", L"360", L"-a", L"ALSA"}),
              (Calls{{L"width", L"640"}, {L"height", L"360"}, {L"window", L""}, {L"audioAPI", L"ALSA"}}));
    // Options are saved under the short flag even when the long one was typed, so "--width 640"
    // becomes "-w 640". A flag that was given is stored as 1.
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
    // The 800 of this run replaces neither the 1280 in the file nor anything else there, since the
    // file already existed.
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
    // No config.txt exists yet, so this run also creates one, and the next check shows that it has
    // no "-r" line.
    EXPECT_EQ(parse({L"--replay", L"best game.replay"}), (Calls{{L"replay", L"best game.replay"}}));
    EXPECT_EQ(fileBytes(configPath()), bom + "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n");
    writeConfig("-r other.replay\n-win 1\n");
    EXPECT_EQ(parse({}), (Calls{{L"window", L""}}));
    // The replay option alone leaves "-win 1" in force. In the next run "-m" is an ordinary
    // option, so the same "-win 1" is set aside.
    EXPECT_EQ(parse({L"-r", L"x.replay"}), (Calls{{L"window", L""}, {L"replay", L"x.replay"}}));
    EXPECT_EQ(parse({L"-r", L"x.replay", L"-m"}), (Calls{{L"mute", L""}, {L"replay", L"x.replay"}}));
    EXPECT_EQ(fileBytes(configPath()), "-r other.replay\n-win 1\n");
}

TEST_F(CmdLineParamsTest, ConfigLinesAreSplitAtTheFirstSpace) {
    fs::create_directories(configPath().parent_path());
    struct Case {
        const char* name;
        std::string file;
        Calls calls;
    };
    // Each file is read with an empty command line, because otherwise its flags would not count.
    // "-a JACK server" gives key "-a" and value "JACK server", while "-win" has no space and so
    // turns itself on.
    const Case cases[] = {
        {"a line without a space is key and value at once", "-win\n", {{L"window", L""}}},
        {"the value runs to the end of the line", "-a JACK server\n", {{L"audioAPI", L"JACK server"}}},
        {"an empty value is no entry", "-w \n-h 500\n", {{L"height", L"500"}}},
        {"unknown keys have no effect", "-zoom 3\n", {}},
        {"a last line without a line feed counts",
         "-w 1000\n-h 200",
         {{L"width", L"1000"}, {L"height", L"200"}}},
        {"the byte-order mark is optional", bom + "-w 700\n", {{L"width", L"700"}}},
        {"a flag set to 0 stays off", "-m 0\n-win 0\n", {}},
        {"a later line wins", "-w 401\n-w 402\n", {{L"width", L"402"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig(c.file);
        EXPECT_EQ(parse({}), c.calls);
    }
}

// Bad input on the command line is said in one line each and left out; the rest is taken,
// and a first config.txt records the defaults in place of what was left out.
TEST_F(CmdLineParamsTest, BadCommandLineInputIsReportedAndLeftOut) {
    // What a first run saves when no argument was accepted. The byte-order mark is added at the
    // comparison.
    const std::string defaults = "-a SDL\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n";
    struct Case {
        std::vector<std::wstring> arguments;
        Calls calls;
        std::string messages;  // each line after "Tundrelix: "
        std::string saved;     // the first config.txt
    };
    // A recognised option is not taken as a value: in "-w -h 600" the width lacks its value and
    // the height still gets 600. A dash alone does not decide this, as "-1" and "-2" do reach the
    // size check. 2147483648 is one more than a signed 32-bit integer holds, and 4294967296 would
    // wrap to 0 in 32 bits. Leading zeros do not make a number too large and are kept as typed. Of
    // two widths the last counts.
    const Case cases[] = {
        {{L"--bogus"}, {}, "unknown option \"--bogus\" ignored (--help lists the options)\n", defaults},
        {{L"-w=800", L"-m"},
         {{L"mute", L""}},
         "unknown option \"-w=800\" ignored (--help lists the options)\n",
         "-a SDL\n-h -1\n-help 0\n-m 1\n-w -1\n-win 0\n"},
        {{L"640"}, {}, "unknown option \"640\" ignored (--help lists the options)\n", defaults},
        {{L"-w"}, {}, "-w needs a value after it; ignored\n", defaults},
        {{L"--audio-api"}, {}, "--audio-api needs a value after it; ignored\n", defaults},
        {{L"-w", L"-h", L"600"},
         {{L"height", L"600"}},
         "-w needs a value after it; ignored\n",
         "-a SDL\n-h 600\n-help 0\n-m 0\n-w -1\n-win 0\n"},
        {{L"-w", L"abc"},
         {},
         "-w abc: not a whole number of pixels (or -1 for the display's size); ignored\n",
         defaults},
        {{L"-w", L"8e2"},
         {},
         "-w 8e2: not a whole number of pixels (or -1 for the display's size); ignored\n",
         defaults},
        {{L"-w", L" 800"},
         {},
         "-w  800: not a whole number of pixels (or -1 for the display's size); ignored\n",
         defaults},
        {{L"-w", L"+800"},
         {},
         "-w +800: not a whole number of pixels (or -1 for the display's size); ignored\n",
         defaults},
        {{L"-w", L"-2"},
         {},
         "-w -2: not a whole number of pixels (or -1 for the display's size); ignored\n",
         defaults},
        {{L"-w", L"99999999999"}, {}, "-w 99999999999: too large a number of pixels; ignored\n", defaults},
        {{L"-w", L"4294967296"}, {}, "-w 4294967296: too large a number of pixels; ignored\n", defaults},
        {{L"-h", L"2147483648"}, {}, "-h 2147483648: too large a number of pixels; ignored\n", defaults},
        {{L"-w", L"0000000640"},
         {{L"width", L"0000000640"}},
         "",
         "-a SDL\n-h -1\n-help 0\n-m 0\n-w 0000000640\n-win 0\n"},
        {{L"-w", L"319", L"-h", L"179"},
         {{L"width", L"320"}, {L"height", L"180"}},
         "-w 319: smaller than the smallest usable size, 320 pixels; 320, the nearest allowed, is taken\n"
         "-h 179: smaller than the smallest usable size, 180 pixels; 180, the nearest allowed, is taken\n",
         "-a SDL\n-h 180\n-help 0\n-m 0\n-w 320\n-win 0\n"},
        {{L"-w", L"300", L"-h", L"600"},
         {{L"width", L"320"}, {L"height", L"600"}},
         "-w 300: smaller than the smallest usable size, 320 pixels; 320, the nearest allowed, is taken\n",
         "-a SDL\n-h 600\n-help 0\n-m 0\n-w 320\n-win 0\n"},
        {{L"-w", L"0"},
         {{L"width", L"320"}},
         "-w 0: smaller than the smallest usable size, 320 pixels; 320, the nearest allowed, is taken\n",
         "-a SDL\n-h -1\n-help 0\n-m 0\n-w 320\n-win 0\n"},
        {{L"-w", L"320", L"-h", L"180"},
         {{L"width", L"320"}, {L"height", L"180"}},
         "",
         "-a SDL\n-h 180\n-help 0\n-m 0\n-w 320\n-win 0\n"},
        {{L"-w", L"-1", L"-w", L"99999"},
         {{L"width", L"99999"}},
         "",
         "-a SDL\n-h -1\n-help 0\n-m 0\n-w 99999\n-win 0\n"},
        {{L"-a", L"alsa"}, {{L"audioAPI", L"alsa"}}, "", "-a alsa\n-h -1\n-help 0\n-m 0\n-w -1\n-win 0\n"},
    };
    for (const Case& c : cases) {
        std::wstring joined;
        for (const std::wstring& argument : c.arguments) joined += argument + L" ";
        SCOPED_TRACE(toUtf8(joined));
        // Every case has to be a first run. With the file of the case before still there, it would
        // be read for missing values and not written again, and the `saved` text would not match.
        fs::remove_all(configPath().parent_path());
        // parse appends to this stream, so the lines of the previous case must go first.
        messages.str("");
        EXPECT_EQ(parse(c.arguments), c.calls);
        std::string expected;
        // Puts the program's prefix before each line; the two lines of the "319" and "179" case
        // get one each. `end` lies one past the line feed, which keeps it in the copied piece.
        // Each non-empty text in the table must end with a line feed: npos + 1 is 0, which would
        // send `start` back to the beginning.
        for (std::size_t start = 0; start < c.messages.size();) {
            const std::size_t end = c.messages.find('\n', start) + 1;
            expected += "Tundrelix: " + c.messages.substr(start, end - start);
            start = end;
        }
        EXPECT_EQ(messages.str(), expected);
        EXPECT_EQ(fileBytes(configPath()), bom + c.saved);
    }
}

// A value in config.txt the option refuses is said, naming the file, and not delivered; the
// file stays as it is.
TEST_F(CmdLineParamsTest, ARefusedValueInConfigIsReportedWithTheFileAndLeftOut) {
    fs::create_directories(configPath().parent_path());
    // One value that is refused, one that is raised to the minimum and one that is accepted. The
    // 100 is delivered as 180 but stays 100 in the file, so its message comes again at the next
    // start.
    const std::string file = "-w abc\n-h 100\n-a ALSA\n";
    writeConfig(file);
    EXPECT_EQ(parse({}), (Calls{{L"height", L"180"}, {L"audioAPI", L"ALSA"}}));
    const std::string where = "Tundrelix: " + configPath().string() + ": ";
    EXPECT_EQ(messages.str(),
              where + "-w abc: not a whole number of pixels (or -1 for the display's size); ignored\n" + where +
                  "-h 100: smaller than the smallest usable size, 180 pixels; 180, the nearest allowed, is "
                  "taken\n");
    EXPECT_EQ(fileBytes(configPath()), file);
    // A value from the command line wins without a word about the file's.
    messages.str("");
    // The file is read again here. Its "-w abc" is not needed, as the command line gives a width,
    // but "-h 100" is still used and therefore reported once more.
    EXPECT_EQ(parse({L"-w", L"800"}), (Calls{{L"width", L"800"}, {L"height", L"180"}, {L"audioAPI", L"ALSA"}}));
    EXPECT_NE(messages.str().find("-h 100"), std::string::npos);
    EXPECT_EQ(messages.str().find("-w abc"), std::string::npos);
}

TEST_F(CmdLineParamsTest, OnlyRecognisedOptionsSetTheFilesFlagsAside) {
    fs::create_directories(configPath().parent_path());
    writeConfig("-win 1\n-m 1\n");
    // An unknown option is no option: the file's flags still apply.
    EXPECT_EQ(parse({L"--bogus"}), (Calls{{L"window", L""}, {L"mute", L""}}));
    // A recognised option with a value is enough to set the file's flags aside; it need not be a
    // flag itself.
    EXPECT_EQ(parse({L"-w", L"640"}), (Calls{{L"width", L"640"}}));
}

// Help, anywhere on the line, prints the usage text and nothing else happens: no value is
// delivered, no file read, and no first config.txt written.
TEST_F(CmdLineParamsTest, HelpReadsAndWritesNoFile) {
    // "-win" and "-w 640" stand before "--help" and are still not delivered, so help has to be
    // found before the first delivery.
    EXPECT_EQ(parse({L"-win", L"-w", L"640", L"--help"}), (Calls{{L"help", L""}}));
    EXPECT_NE(usage.str().find("Usage:"), std::string::npos);
    EXPECT_FALSE(fs::exists(configPath().parent_path()));
    EXPECT_EQ(parse({L"-help", L"--bogus"}), (Calls{{L"help", L""}}));
    // Covers both runs above: the unknown "--bogus" is not reported either when help is asked for.
    EXPECT_EQ(messages.str(), "");
    EXPECT_FALSE(fs::exists(configPath().parent_path()));
    // An old file that has help on does not turn it on for a plain start.
    fs::create_directories(configPath().parent_path());
    writeConfig("-help 1\n-w 900\n");
    // Drops the usage text printed by the two help runs, so that the check below speaks for the
    // plain start alone.
    usage.str("");
    EXPECT_EQ(parse({}), (Calls{{L"width", L"900"}}));
    EXPECT_EQ(usage.str(), "");
    EXPECT_TRUE(CmdLineParams::helpRequested({L"-m", L"-help"}));
    EXPECT_TRUE(CmdLineParams::helpRequested({L"--help"}));
    // "-h" is the height, although it begins like "-help". Whole arguments are compared, and
    // "--helpme" is refused for the same reason.
    EXPECT_FALSE(CmdLineParams::helpRequested({L"-h", L"600"}));
    EXPECT_FALSE(CmdLineParams::helpRequested({L"--helpme"}));
}

TEST_F(CmdLineParamsTest, UnreadableConfigActsAsIfEmptyAndIsNotReplaced) {
    // Makes config.txt itself a directory, so it exists but cannot be read as a file. The run must
    // neither fail nor put a default file in its place.
    fs::create_directories(configPath());  // a folder where the file should be
    EXPECT_EQ(parse({L"-w", L"500"}), (Calls{{L"width", L"500"}}));
    EXPECT_TRUE(fs::is_directory(configPath()));
}

TEST_F(CmdLineParamsTest, ASaveFolderThatCannotBeMadeStillDeliversTheCommandLine) {
    { std::ofstream(folder.path() / "Tundrelix") << "a file"; }
    // A plain file occupies the name of the folder, so neither the folder nor config.txt can be
    // created. The value must be delivered all the same, and the file in the way must keep its
    // content.
    EXPECT_EQ(parse({L"-h", L"200"}), (Calls{{L"height", L"200"}}));
    EXPECT_EQ(fileBytes(folder.path() / "Tundrelix"), "a file");
}

TEST_F(CmdLineParamsTest, HelpPrintsTheUsageTextWithTheProgramsName) {
    // Built by hand instead of through parse, because this test needs a program name and two more
    // options.
    CmdLineParams params({L"-help"}, configPath().wstring());
    params.setUsageStream(&usage);
    params.setProgramName(L"tundrelix-sdl2");
    params.addOption(L"width", L"--width", L"-w", true, L"-1", &handler);
    params.addOption(L"height", L"--height", L"-h", true, L"-1", &handler);
    params.addOption(L"window", L"--window", L"-win", false, L"", &handler);
    params.addOption(L"mute", L"--mute", L"-m", false, L"", &handler);
    params.addOption(L"audioAPI", L"--audio-api", L"-a", true, L"SDL", &handler);
    // The constructor already adds a help option of its own, so the usage line below shows "-help"
    // twice: first the built-in one, then this one in its registered place. Help is still
    // delivered only once.
    params.addOption(L"help", L"--help", L"-help", false, L"", &handler);
    params.addCommandLineOption(L"replay", L"--replay", L"-r", true, &handler);
    params.addCommandLineOption(L"board", L"--board", L"-b", true, &handler);
    params.addCommandLineOption(L"name", L"--name", L"-n", true, &handler);
    params.parse();
    // The program name appears only in the usage line; the heading stays the same. "--version" is
    // listed among the flags but not in the usage line, as it is not a registered option.
    EXPECT_EQ(
        usage.str(),
        "\nTundrelix\n\nUsage:\ntundrelix-sdl2 -help -w [val] -h [val] -win -m -a [val] -help -r "
        "[val] -b [val] -n [val]\n\nFlags:\n"
        "--width [val] | -w [val]:\tSet the width of the window.\n"
        "--height [val] | -h [val]:\tSet the height of the window.\n"
        "--window | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
        "--mute | -m:\t\tSwitches off the sound output.\n"
        "--audio-api [name] | -a [name]:\t\tSets the audio API to use.  Can be SDL, DirectSound, ASIO, MME, "
        "ALSA, JACK, OSS, CoreAudio.\n"
        "--replay [file] | -r [file]:\tPlays a recorded game and quits at its end.\n"
        "--board [url] | -b [url]:\tSends each new best game to the board at this address (kept in "
        "board.txt).\n"
        "--name [name] | -n [name]:\tThe name your games are ranked under on the board (kept in board.txt).\n"
        "--help | -help:\t\t\t\tDisplay this help.\n"
        "--version | -v:\t\t\t\tPrint the version and exit.\n");
    EXPECT_EQ(handler.calls, (Calls{{L"help", L""}}));
}

TEST_F(CmdLineParamsTest, VersionIsAskedByEitherFlagAnywhereAndByNothingElse) {
    struct Case {
        std::vector<std::wstring> arguments;
        bool asked;
    };
    // The match is exact and case-sensitive: "-version" with one dash, "-V" and the longer
    // "--verbose" do not count.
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
    // The expected text is built from version() itself, so a new version number needs no change
    // here. The argument is the SDL version to show.
    EXPECT_EQ(CmdLineParams::versionText(L"2.26.5"),
              L"Tundrelix " + CmdLineParams::version() + L" (SDL 2.26.5)\n");
    // The version is the project's, three numbers.
    EXPECT_TRUE(std::regex_match(toUtf8(CmdLineParams::version()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")))
        << toUtf8(CmdLineParams::version());
}

TEST_F(CmdLineParamsTest, EmptyDefaultsAreStoredAsZero) {
    CmdLineParams params({}, configPath().wstring());
    params.addOption(L"x", L"--x", L"-x", false, L"", &handler);
    // An ASSERT, because the lines below index the list and must not run when it is shorter. Index
    // 0 is the help option added by the constructor, and "x" follows at index 1. Both get "0", the
    // form in which config.txt holds a flag that is off.
    ASSERT_EQ(params.options().size(), 2u);
    EXPECT_EQ(params.options()[0].name, L"help");
    EXPECT_EQ(params.options()[0].defaultValue, L"0");
    EXPECT_EQ(params.options()[1].defaultValue, L"0");
}

}  // namespace
