// The real program given hostile replay files with --replay: random bytes, another format
// version, absurd counts, a folder, a replay that does not match its own checks. In every
// case the program starts, says in one line what it could not play, and ends by itself with
// status 1, nothing on standard output and nothing written to config.txt about it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/FileBytes.h"
#include "support/ProgramRunner.h"
#include "support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// A header as the game writes it, for `updates` updates.
std::string header(const std::string& updates) {
    return "TundrelixReplay 1 program 1.0.0 random 5 area 44a00000 44340000 pitches 43800000 43800000 "
           "43800000 43800000 43800000 43800000 43800000 43800000 score 0 updates " +
           updates + " checksum 00000000\n";
}

std::string randomBytes(std::size_t count) {
    std::mt19937 dice(30);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(dice() & 0xFF);
    return bytes;
}

struct HostileReplay {
    const char* name;
    std::string bytes;  // the file's bytes; a folder when empty
    const char* said;   // what the one line about it says
    std::string fileName = "hostile.replay";
};

}  // namespace

TEST(HostileReplays, ReplayWithABadFileSaysWhatItCouldNotPlayAndEndsByItself) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    const HostileReplay cases[] = {
        {"random bytes", randomBytes(65536), "it is not a replay"},
        {"another format version", "TundrelixReplay 7 program 9.0.0\n", "format version 7"},
        {"a claim of a day of updates", header("5184000") + "u 1 00\n", "it ends after 1 of its 5184000"},
        {"junk after the header", header("3") + randomBytes(4096), "line 2 holds"},
        {"a folder", "", "there is no such file"},
        {"checks that are not the game's", header("3") + "u 3 000000\n",
         "parted from the recording at update"},
        // A name is bytes: one that is not UTF-8 (a Latin-1 letter) is opened as given.
        {"a Latin-1 file name", randomBytes(100), "caf\xE9.replay: it is not a replay", "caf\xE9.replay"},
    };
    for (const HostileReplay& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner runner("tundrelix-sdl2");
        runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
        const fs::path file = runner.home() / c.fileName;
        if (c.bytes.empty())
            fs::create_directories(file);
        else
            std::ofstream(file, std::ios::binary) << c.bytes;
        const ProgramRunner::Result result =
            runner.run({"-win", "-w", "640", "-h", "360", "--replay", file.string()}, 60);
        EXPECT_FALSE(result.timedOut);
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 1) << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
        int lines = 0;
        std::istringstream errors(result.standardError);
        for (std::string line; std::getline(errors, line);) {
            if (line.find("replay") == std::string::npos) continue;
            ++lines;
            EXPECT_NE(line.find(c.said), std::string::npos) << line;
        }
        EXPECT_EQ(lines, 1) << result.standardError;
        EXPECT_EQ(fileBytes(runner.saveFolder() / "config.txt").find("-r"), std::string::npos);
    }
}
