// The real program given hostile replay files with --replay: random bytes, another format
// version, absurd counts, a folder, a pipe, a device, a symlink loop, a file far too large, a
// name that is not UTF-8, a replay that does not match its own checks. In every
// case the program starts, says in one line what it could not play, and ends by itself with
// status 1, nothing on standard output and nothing written to config.txt about it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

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
    std::string bytes;  // the file's bytes; a folder when empty (and no `make`)
    const char* said;   // what the one line about it says
    std::string fileName = "hostile.replay";
    std::function<void(const fs::path&)> make = {};  // makes what stands at the path instead
};

// What is refused without reading it is refused at once: well within this, the start of the
// program included.
constexpr double atOnceSeconds = 20;

}  // namespace

TEST(HostileReplays, ReplayWithABadFileSaysWhatItCouldNotPlayAndEndsByItself) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    const HostileReplay cases[] = {
        {"random bytes", randomBytes(65536), "it is not a replay"},
        {"another format version", "TundrelixReplay 7 program 9.0.0\n", "format version 7"},
        {"a claim of a day of updates", header("5184000") + "u 1 00\n", "it ends after 1 of its 5184000"},
        {"junk after the header", header("3") + randomBytes(4096), "line 2 holds"},
        {"a folder", "", "it is a folder, not a file"},
        {"checks that are not the game's", header("3") + "u 3 000000\n",
         "parted from the recording at update"},
        // A name is bytes: one that is not UTF-8 (a Latin-1 letter) is opened as given.
        {"a Latin-1 file name", randomBytes(100), "caf\xE9.replay: it is not a replay", "caf\xE9.replay"},
        // Nothing that is not a regular file is read: a pipe nothing writes to would wait for
        // ever, a device such as /dev/zero never ends.
        {"a pipe nothing writes to", "", "it is not a regular file", "hostile.replay",
         [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"/dev/zero", "", "it is not a regular file", "hostile.replay",
         [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"a loop of symbolic links", "", "it is a loop of symbolic links", "hostile.replay",
         [](const fs::path& file) {
             fs::create_symlink("other.replay", file);
             fs::create_symlink(file.filename(), file.parent_path() / "other.replay");
         }},
        // Larger than a day of play can make: refused before a byte is read (a sparse file, so
        // it costs no disk).
        {"2 GB of zero bytes", "", "it is larger than it can be", "hostile.replay",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary).close();
             fs::resize_file(file, std::uintmax_t(2) << 30);
         }},
    };
    for (const HostileReplay& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner runner("tundrelix-sdl2");
        runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
        const fs::path file = runner.home() / c.fileName;
        if (c.make)
            c.make(file);
        else if (c.bytes.empty())
            fs::create_directories(file);
        else
            std::ofstream(file, std::ios::binary) << c.bytes;
        const double seconds = c.make || c.bytes.empty() ? atOnceSeconds : 60;
        const ProgramRunner::Result result =
            runner.run({"-win", "-w", "640", "-h", "360", "--replay", file.string()}, seconds);
        EXPECT_FALSE(result.timedOut) << "not done within " << seconds << " s";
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

// The largest file a replay may be, full of input that a replay cannot hold, takes seconds to
// read through: a termination signal that comes meanwhile ends the program the normal way,
// with status 0, at once rather than once the file is read.
TEST(HostileReplays, ATerminationSignalIsAnsweredWhileALargeFileIsRead) {
    ASSERT_FALSE(XvfbServer::ensure().empty()) << "no Xvfb";
    ProgramRunner runner("tundrelix-sdl2");
    runner.setEnvironment("SDL_AUDIODRIVER", "dummy");
    const fs::path file = runner.home() / "large.replay";
    {
        std::ofstream out(file, std::ios::binary);
        out << header("5000000");
        std::string update;
        for (int i = 0; i < 128; ++i) update += "k+ 0 - c\nk- 0 - c\n";
        update += "u 1 00\n";
        for (std::uint64_t size = 0; size + update.size() < (std::uint64_t(250) << 20); size += update.size())
            out << update;
    }
    ASSERT_TRUE(runner.startWithWindow({"-win", "-w", "640", "-h", "360", "--replay", file.string()}, 60))
        << runner.wait(5).standardError;
    // The reading begins at the first update after loading, well within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(runner.terminate());
    const ProgramRunner::Result result = runner.wait(30);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_LT(seconds, 3.0) << "the signal waited for the file to be read";
    EXPECT_EQ(result.standardError.find("cannot play"), std::string::npos) << result.standardError;
}
