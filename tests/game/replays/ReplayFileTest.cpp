// The replay file: what is written reads back as the same replay, names of any kind
// included, and every kind of bad file is refused with its own reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "frame/TextEncoding.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A header for `updates` updates; the rest as the writer writes it.
std::string header(const std::string& updates = "2", const std::string& version = "1",
                   const std::string& area = "44a00000 44340000", const std::string& pitch = "43800000",
                   const std::string& score = "7", const std::string& checksum = "0badf00d") {
    // Each pitch brings its own leading space, so the list follows the word "pitches" directly.
    // All eight entries get the same value, and one bad argument makes the whole scale bad.
    std::string pitches;
    for (int i = 0; i < 8; ++i) pitches += " " + pitch;
    // The fields stand in a fixed order with single spaces between them, and the line break
    // belongs to the header, so records can be appended directly. The default count of 2 goes with
    // the many cases below that end in a "u 2" record.
    return "TundrelixReplay " + version + " program 1.0.0 random 99 area " + area + " pitches" + pitches +
           " score " + score + " updates " + updates + " checksum " + checksum + "\n";
}

// The header with another random counter.
std::string withRandom(const std::string& counter) {
    std::string text = header();
    const std::size_t at = text.find(" random 99 ");
    // The 11 replaced characters are " random 99 " with both its spaces, so the new counter has to
    // be put back between spaces too.
    return text.replace(at, 11, " random " + counter + " ");
}

// GoogleTest builds a new fixture object for each test, so no test sees the files that another one
// left in its folder.
class ReplayFileTest : public ::testing::Test {
protected:
    // Each call overwrites the same file, so a path returned earlier names the newest bytes. The
    // stream is a temporary that closes at the end of its statement, which puts the bytes in the
    // file before the path is handed out. Binary mode keeps line ends and zero bytes as given.
    std::wstring write(const std::string& bytes) {
        std::ofstream(folder.file("game.replay"), std::ios::binary) << bytes;
        return fromUtf8(folder.file("game.replay").string());
    }

    TemporaryFolder folder;
};

}  // namespace

TEST_F(ReplayFileTest, AWrittenReplayReadsBackAsTheSameGameWithEveryKindOfInputAndName) {
    Replay replay;
    // A counter this close to the top of 32 bits would not survive a reader that goes through a
    // signed 32-bit number.
    replay.start.randomCounter = 0xfffffff0u;
    replay.start.area = TwoFloats(1280.0f, 853.3333f);
    for (int i = 0; i < PitchTable::entryCount; ++i)
        replay.start.pitches[i] = 110.0f * static_cast<float>(i + 1);
    // The tiny negative value is lost if floats are written with a few fixed decimals. The
    // comparison at the end needs every float back exactly.
    ASSERT_TRUE(replay.addTarget(TwoFloats(640.25f, -3.5e-7f)));
    ASSERT_TRUE(replay.addKey(true, L"", L"c", Modifier::ctrl));
    // The names in these three keys are those a format split at spaces mixes up most easily: an
    // empty one, a bare dash, one with a space, one with a percent sign and a letter outside
    // ASCII, and one that starts with a dash.
    ASSERT_TRUE(replay.addKey(false, L"-", L"Left Ctrl", Modifier::none));
    ASSERT_TRUE(replay.addKey(true, L"50% é", L"-x", Modifier::meta));
    // One "u" record cannot hold 130 updates, since a run of 65 is refused in the table of bad
    // files, so the writer has to split them. The checks wrap at 8 bits: i = 37 gives 259, stored
    // as 3.
    for (int i = 0; i < 130; ++i) ASSERT_TRUE(replay.addUpdate(static_cast<std::uint8_t>(i * 7)));
    ASSERT_TRUE(replay.addButton(true, 3, TwoFloats(1.0f, 2.0f)));
    ASSERT_TRUE(replay.addButton(false, 3, TwoFloats(1.0f, 2.0f)));
    ASSERT_TRUE(replay.addPause(true));
    ASSERT_TRUE(replay.addUpdate(0xff));
    ASSERT_TRUE(replay.addPause(false));
    ASSERT_TRUE(replay.addUpdate(0x00));
    // The end is filled in last because it takes the count from updates(), which by now is 130 + 1
    // + 1 = 132. An update added later would leave the stored count behind.
    replay.end = Replay::End{123456, replay.updates(), 0x89abcdefu};

    const std::wstring path = fromUtf8(folder.file("game.replay").string());
    ASSERT_TRUE(ReplayFile::write(path, replay));
    Replay back;
    std::string error;
    ASSERT_TRUE(ReplayFile::read(path, back, error)) << error;
    EXPECT_TRUE(back == replay);
    EXPECT_EQ(back.updates(), 132u);

    // Written again, the file is the same byte for byte.
    const std::wstring again = fromUtf8(folder.file("again.replay").string());
    ASSERT_TRUE(ReplayFile::write(again, back));
    std::ifstream a(folder.file("game.replay"), std::ios::binary),
        b(folder.file("again.replay"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));

    // One change of a check byte makes another game.
    back.addUpdate(1);
    EXPECT_FALSE(back == replay);
}

TEST_F(ReplayFileTest, AFileWithCarriageReturnsReadsLikeOneWithout) {
    Replay replay;
    std::string error;
    // The header still ends in a bare line feed, so this file mixes both kinds of line end.
    EXPECT_TRUE(ReplayFile::read(write(header() + "t 44200000 43b40000\r\nu 2 abcd\r\n"), replay, error))
        << error;
    // Each update has a check of two hex digits, so "abcd" holds the checks ab and cd of two
    // updates.
    EXPECT_EQ(replay.updates(), 2u);
}

// The bounds of input are per update: each update may have a target and the most events
// before it. Pitches at the ends of hearing are taken, and 0, which a game without a scale
// records.
TEST_F(ReplayFileTest, TheMostInputEachUpdateMayHaveIsRead) {
    std::string events;
    // Even positions press and odd ones release, so the key is never pressed twice in a row.
    for (std::size_t i = 0; i < Replay::maxEventsPerUpdate; ++i) events += i % 2 ? "k- 0 - c\n" : "k+ 0 - c\n";
    // The target comes on top of the full number of events, so this is accepted only if targets
    // are not counted among them.
    const std::string update = "t 44200000 43b40000\n" + events + "u 1 00\n";
    for (const char* pitch : {"41a00000", "469c4000", "00000000"}) {  // 20 Hz, 20000 Hz, none
        SCOPED_TRACE(pitch);
        Replay replay;
        std::string error;
        // The same block comes twice, which shows that both limits start afresh after each update.
        // Counted over the whole file, the second target and the 257th event would be refused.
        EXPECT_TRUE(ReplayFile::read(write(header("2", "1", "44a00000 44340000", pitch) + update + update), replay,
                                     error))
            << error;
        EXPECT_EQ(replay.updates(), 2u);
    }
}

TEST_F(ReplayFileTest, BadFilesAreRefusedEachWithItsReason) {
    const std::string longName(70, 'k');
    std::string manyNames;
    for (int i = 0; i < 300; ++i) manyNames += "k+ 0 - n" + std::to_string(i) + "\n";
    // Presses and releases of one key, one more than may come before one update.
    std::string manyEvents;
    for (std::size_t i = 0; i <= Replay::maxEventsPerUpdate; ++i) manyEvents += i % 2 ? "k- 0 - c\n" : "k+ 0 - c\n";

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // the start of the reason given
    };
    // Floats are written as the eight hex digits of their bits, so a change of one in the last
    // digit gives the neighbouring float. 42c7ffff is just below 42c80000, which is 100, and
    // 461c4001 just above 461c4000, which is 10000. Both accepted neighbours are read in the test
    // of the edges further down.
    const Case cases[] = {
        {"empty", "", "it is empty"},
        {"text", "hello world\n", "it is not a replay"},
        {"binary", std::string("\x00\xff\x01\x80\n\x02", 6), "it is not a replay"},
        {"another version", header("2", "2"),
         "it is a replay of format version 2, and this program plays version 1"},
        {"a version that is no number", header("2", "one"), "it is not a replay"},
        {"a header cut short", "TundrelixReplay 1 program 1.0.0\n",
         "its header line is not that of a replay"},
        {"no area", header("2", "1", "7fc00000 44340000"), "its game area is not a size the game can have"},
        {"a flat area", header("2", "1", "44a00000 00000000"), "its game area"},
        {"a pitch beyond hearing", header("2", "1", "44a00000 44340000", "7149f2ca"), "its pitch scale"},
        {"a pitch just below hearing", header("2", "1", "44a00000 44340000", "419fffff"), "its pitch scale"},
        {"two targets before one update", header() + "t 44200000 43b40000\nt 44200000 43b40000\nu 2 0000\n",
         "line 3 holds a second target before one update"},
        {"too many inputs before one update", header() + manyEvents + "u 2 0000\n",
         "line 258 holds more than 256 inputs before one update"},
        {"a negative score", header("2", "1", "44a00000 44340000", "43800000", "-5"), "its score"},
        {"no updates", header("0"), "its count of updates"},
        {"an area a little too small", header("2", "1", "42c7ffff 44340000"), "its game area"},
        {"an area a little too large", header("2", "1", "44a00000 461c4001"), "its game area"},
        {"a pitch a little too low", header("2", "1", "44a00000 44340000", "419fffff"), "its pitch scale"},
        {"a pitch a little too high", header("2", "1", "44a00000 44340000", "469c4001"), "its pitch scale"},
        {"a score beyond 31 bits", header("2", "1", "44a00000 44340000", "43800000", "2147483648"), "its score"},
        {"a random counter beyond 32 bits", withRandom("4294967296"), "its random counter"},
        {"an absurd count", header("99999999999"), "its count of updates"},
        {"a day and one update", header("5184001"), "its count of updates"},
        {"a checksum too short", header("2", "1", "44a00000 44340000", "43800000", "7", "abc"),
         "its checksum"},
        {"fewer updates than counted", header("3") + "u 2 aabb\n", "it ends after 2 of its 3 updates"},
        {"more updates than counted", header("1") + "u 2 aabb\n",
         "line 2 holds more updates than its header counts"},
        {"a claim of a day of updates", header("5184000") + "u 1 00\n",
         "it ends after 1 of its 5184000 updates"},
        {"a run too long", header() + "u 65 " + std::string(130, '0') + "\n",
         "line 2 holds no replay record"},
        {"checks that do not match the run", header() + "u 2 abc\n", "line 2 holds no replay record"},
        {"checks that are no hex", header() + "u 2 abxy\n", "line 2 holds no replay record"},
        {"an endless target", header() + "t 7f800000 00000000\nu 2 0000\n", "line 2 holds no replay record"},
        {"a target far away", header() + "t 4a000000 00000000\nu 2 0000\n", "line 2 holds no replay record"},
        {"a target a little too far", header() + "t 00000000 c9742401\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"a modifier one beyond Meta", header() + "k+ 5 - c\nu 2 0000\n", "line 2 holds no replay record"},
        {"a button one beyond 255", header() + "b+ 256 00000000 00000000\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"a modifier unknown", header() + "k+ 9 - c\nu 2 0000\n", "line 2 holds no replay record"},
        {"a broken escape", header() + "k+ 1 - %4\nu 2 0000\n", "line 2 holds no replay record"},
        {"an empty escaped name", header() + "k+ 1 - %00\nu 2 0000\n", "line 2 holds no replay record"},
        {"a name too long", header() + "k+ 1 - " + longName + "\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"a name one character too long", header() + "k+ 1 - " + std::string(65, 'k') + "\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"a name of 65 characters of four bytes each",
         header() + "k+ 1 - " + [] {
             std::string name;
             // Each character takes 12 bytes as escapes, 780 in all. The limit counts characters
             // and not bytes: 64 of the same character are accepted in the test of the longest
             // names.
             for (int i = 0; i < 65; ++i) name += "%F0%9F%98%80";
             return name;
         }() + "\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"too many names", header() + manyNames + "u 2 0000\n",
         "line 256 holds more input than a replay holds"},
        {"a button beyond the mouse", header() + "b+ 300 00000000 00000000\nu 2 0000\n",
         "line 2 holds no replay record"},
        {"an unknown record", header() + "p* \nu 2 0000\n", "line 2 holds no replay record"},
        {"an empty line", header() + "\nu 2 0000\n", "line 2 holds no replay record"},
        {"two spaces", header() + "u  2 0000\n", "line 2 holds no replay record"},
        {"input after the end", header() + "u 2 0000\np+\n", "it holds input after its last update"},
        {"bytes in the input", header() + std::string("u 2 00\x00\x00\n", 9),
         "line 2 holds no replay record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay;
        std::string error;
        EXPECT_FALSE(ReplayFile::read(write(c.bytes), replay, error));
        // The reason begins with the text of the table.
        EXPECT_EQ(error.substr(0, std::string(c.reason).size()), c.reason) << error;
    }
}

// What is no regular file of a replay's size is refused before it is read, each with its
// true reason; an unreadable file is tried by an unprivileged user (root reads everything).
TEST_F(ReplayFileTest, WhatIsNoReplaySizedRegularFileIsRefusedWithItsTrueReason) {
    const fs::path root = folder.path();
    struct Case {
        const char* what;
        // The file is made when the loop calls this, not when the table is built, so each case
        // sets up its own path just before it is read.
        std::function<fs::path()> make;
        const char* reason;  // the start of the reason given
    };
    const Case cases[] = {
        {"no file at all", [&] { return root / "missing.replay"; }, "there is no such file"},
        {"a folder under the name of a file", [&] { return root / "missing" / "x.replay"; },
         "there is no such file"},
        {"a folder",
         [&] {
             fs::create_directory(root / "folder.replay");
             return root / "folder.replay";
         },
         "it is a folder, not a file"},
        {"a loop of symbolic links",
         [&] {
             // The first argument is the text stored in the link and is resolved from the link's
             // own folder, so a leads to b and b back to a. The first link may point at nothing
             // until the second exists.
             fs::create_symlink("b.replay", root / "a.replay");
             fs::create_symlink("a.replay", root / "b.replay");
             return root / "a.replay";
         },
         "it is a loop of symbolic links"},
        {"a pipe",
         [&] {
             // Opening a pipe for reading normally waits until someone opens it for writing, and
             // nobody does here. A reader that opened it before looking at its kind would hang
             // until the alarm.
             mkfifo((root / "pipe.replay").c_str(), 0600);
             return root / "pipe.replay";
         },
         "it is not a regular file"},
        {"a device", [] { return fs::path("/dev/zero"); }, "it is not a regular file"},
        {"one byte larger than a replay may be",
         [&] {
             std::ofstream(root / "large.replay").close();
             // resize_file needs an existing file, which is why an empty one is created first.
             // Growing it writes no data, and the added bytes read as zeros.
             fs::resize_file(root / "large.replay", ReplayFile::maxFileBytes + 1);
             return root / "large.replay";
         },
         "it is larger than it can be (268435457 bytes, at most 268435456)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is made in the parent, so the five seconds of the alarm cover the reading
        // alone.
        const fs::path path = c.make();
        // In a child that an alarm ends: a read that waits or never ends fails this case alone.
        const ChildProcess::Result result = ChildProcess::run([&] {
            // Nothing handles SIGALRM here, so its default action ends the child. The parent then
            // sees a signal instead of an exit.
            alarm(5);
            Replay replay;
            std::string error;
            const bool read = ReplayFile::read(fromUtf8(path.string()), replay, error);
            std::cerr << error;
            // rfind from position 0 can match only at the start, so this asks whether the error
            // begins with the reason. The lambda's value becomes the exit status, with 0 for the
            // expected refusal.
            return !read && error.rfind(c.reason, 0) == 0 ? 0 : 1;
        });
        EXPECT_TRUE(result.exited) << "signal " << result.signal << " (" << SIGALRM << ": no answer within 5 s)";
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    }
    // A file of exactly the largest size is read (and refused for what it holds).
    std::ofstream(root / "largest.replay").close();
    // At 268435456 bytes the size is still allowed. The content is all zeros, so the refusal has
    // to come from the missing header and not from the size.
    fs::resize_file(root / "largest.replay", ReplayFile::maxFileBytes);
    Replay replay;
    std::string error;
    EXPECT_FALSE(ReplayFile::read(fromUtf8((root / "largest.replay").string()), replay, error));
    EXPECT_EQ(error, "it is not a replay");

    std::ofstream(root / "locked.replay") << "TundrelixReplay 1\n";
    // Mode 0200 lets the owner write and nobody read.
    ASSERT_EQ(chmod((root / "locked.replay").c_str(), 0200), 0);
    // The unprivileged user must be able to pass through the folder. Otherwise the denial would
    // come from the folder and say nothing about the file.
    fs::permissions(root, fs::perms(0755));
    const ChildProcess::Result result = ChildProcess::run([&] {
        // Each way to fail has its own exit status: 10 if the privileges could not be dropped, 11
        // if the file was read after all, 12 if the reason was another one. The parent tells a
        // broken setup from a wrong answer by them.
        if (!ChildProcess::dropRoot()) return 10;
        Replay locked;
        std::string why;
        if (ReplayFile::read(fromUtf8((root / "locked.replay").string()), locked, why)) return 11;
        return why == "it cannot be read: Permission denied" ? 0 : 12;
    });
    ASSERT_TRUE(result.exited);
    ASSERT_NE(result.exitStatus, 10) << "could not become an unprivileged user";
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
}

TEST_F(ReplayFileTest, LoadingARefusedFileSaysSoInOneLineNamingIt) {
    Replay replay;
    const std::wstring path = write(header("2", "3"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReplayFile::load(path, replay));
    // The whole captured output is compared, so a second line or a missing line break fails as
    // well. Unlike read, load reports the reason itself and hands back only false.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tundrelix: cannot play " + toUtf8(path) +
                  ": it is a replay of format version 3, and this program plays version 1\n");
}

// Names of exactly the longest length kept (64 characters), of one byte, of four bytes in
// UTF-8 and of escapes each, are kept and read back; one character more is not kept.
TEST_F(ReplayFileTest, NamesOfTheLongestLengthAreKeptAndReadBackAndOneMoreIsRefused) {
    struct Case {
        const char* what;
        // Each unit must be a single wchar_t. That holds for the character of four bytes only
        // where wchar_t has 32 bits, and the assertion on the size below stops the test elsewhere.
        std::wstring unit;  // repeated to the length
    };
    const Case cases[] = {
        {"letters", L"k"},
        {"characters of four bytes", L"\U0001F600"},
        {"characters written as escapes", L"%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring longest;
        for (std::size_t i = 0; i < Replay::maxNameLength; ++i) longest += c.unit;
        ASSERT_EQ(longest.size(), 64u);
        Replay replay;
        // The second name differs from the first only in its first character, so two separate
        // names of the full length are stored.
        ASSERT_TRUE(replay.addKey(true, longest, L"x" + longest.substr(1), Modifier::shift));
        ASSERT_TRUE(replay.addUpdate(0x12));
        // Each of the two names is tried at 65 characters with the other one short, so both have
        // to be checked. The events added afterwards show that a refusal does not stop the
        // recording.
        EXPECT_FALSE(replay.addKey(false, longest + c.unit, L"x", Modifier::none));
        EXPECT_FALSE(replay.addKey(false, L"x", longest + c.unit, Modifier::none));
        ASSERT_TRUE(replay.addKey(false, longest, L"x" + longest.substr(1), Modifier::none));
        ASSERT_TRUE(replay.addUpdate(0x34));
        replay.end = Replay::End{0, replay.updates(), 1};

        const std::wstring path = fromUtf8(folder.file("names.replay").string());
        ASSERT_TRUE(ReplayFile::write(path, replay));
        Replay back;
        std::string error;
        ASSERT_TRUE(ReplayFile::read(path, back, error)) << error;
        EXPECT_TRUE(back == replay);
        Replay::Cursor cursor(back);
        Replay::Input input;
        ASSERT_TRUE(cursor.next(input));
        ASSERT_EQ(input.kind, Replay::Kind::keyPressed);
        // Comparing with the original text catches a name that was already cut when it was added,
        // which two equal replays would not reveal.
        EXPECT_EQ(*input.action, longest);
    }
}

// An idle stretch (the game left paused) of as many updates as one run of the stream counts,
// one more, and several runs' worth: every update comes back in order with its own check,
// in memory and from the file.
TEST_F(ReplayFileTest, IdleStretchesAroundTheRunCountersLimitReadBackUpdateForUpdate) {
    // 65535 is the most a 16-bit counter holds. The last value, 196607, fills three such runs and
    // leaves two updates over.
    for (const std::uint32_t idle : {65535u, 65536u, 65537u, 3u * 65535u + 2u}) {
        SCOPED_TRACE(idle);
        Replay replay;
        ASSERT_TRUE(replay.addTarget(TwoFloats(10.0f, 20.0f)));
        // The first term alone would repeat every 256 updates. The second shifts it: update 1
        // gives 31 and update 257 gives 32, so checks read 256 places off are noticed.
        auto checkOf = [](std::uint32_t update) { return static_cast<std::uint8_t>(update * 31u + update / 256u); };
        for (std::uint32_t update = 1; update <= idle; ++update) ASSERT_TRUE(replay.addUpdate(checkOf(update)));
        // The resume after the stretch marks its end, as the target marks its start. An update too
        // many or too few would put another kind of input in its place.
        ASSERT_TRUE(replay.addPause(false));
        ASSERT_TRUE(replay.addUpdate(checkOf(idle + 1)));
        replay.end = Replay::End{0, replay.updates(), 1};
        EXPECT_EQ(replay.updates(), idle + 1);

        const std::wstring path = fromUtf8(folder.file("idle.replay").string());
        ASSERT_TRUE(ReplayFile::write(path, replay));
        Replay back;
        std::string error;
        ASSERT_TRUE(ReplayFile::read(path, back, error)) << error;
        // The recorded replay is walked as well as the one read back, so a fault in the stream
        // itself is told apart from one in the file.
        for (const Replay* walked : {&replay, &back}) {
            Replay::Cursor cursor(*walked);
            Replay::Input input;
            ASSERT_TRUE(cursor.next(input));
            EXPECT_EQ(input.kind, Replay::Kind::target);
            for (std::uint32_t update = 1; update <= idle; ++update) {
                // The cursor hands out one update per call, however many of them the stream counts
                // as one run. Updates are numbered from 1.
                ASSERT_TRUE(cursor.next(input));
                ASSERT_EQ(input.kind, Replay::Kind::update) << update;
                ASSERT_EQ(input.update, update);
                ASSERT_EQ(input.check, checkOf(update)) << update;
            }
            ASSERT_TRUE(cursor.next(input));
            EXPECT_EQ(input.kind, Replay::Kind::resumed);
            ASSERT_TRUE(cursor.next(input));
            EXPECT_EQ(input.update, idle + 1);
            EXPECT_FALSE(cursor.next(input));
        }
        EXPECT_TRUE(back == replay);
    }
}

// A replay keeps a day of updates (README's limit, at 60 a second) and refuses the next one.
TEST_F(ReplayFileTest, AReplayKeepsADayOfUpdatesAndNoMore) {
    constexpr std::uint32_t aDay = 24u * 60u * 60u * 60u;
    Replay replay;
    // One flag takes the place of more than five million assertions. addUpdate stands before the
    // && in the loop, so it still runs for every update after a failure.
    bool allKept = true;
    for (std::uint32_t update = 0; update < aDay; ++update)
        allKept = replay.addUpdate(static_cast<std::uint8_t>(update)) && allKept;
    EXPECT_TRUE(allKept);
    EXPECT_EQ(replay.updates(), aDay);
    // The limit is 5184000 updates, the count that the table of bad files accepts in a header,
    // while 5184001 is refused there. A refused update must leave the count as it was.
    EXPECT_FALSE(replay.addUpdate(0));
    EXPECT_EQ(replay.updates(), aDay);
}

// Values at the very edges of their ranges are read: the smallest and largest game area,
// the lowest and highest pitch, the largest score and random counter, a target and a
// click as far away as allowed, the last modifier and button.
TEST_F(ReplayFileTest, ValuesAtTheEdgesOfTheirRangesAreRead) {
    // Each value has a refused neighbour in the table of bad files: modifier 5, button 256 and
    // c9742401. The first digit, 4 or c, differs only in the sign bit, so both signs are tried at
    // the same distance.
    const std::string input = "t 49742400 c9742400\nk+ 4 - c\nb+ 255 c9742400 49742400\nu 2 0000\n";
    const std::pair<const char*, std::string> files[] = {
        {"the smallest area and the lowest pitch",
         header("2", "1", "42c80000 461c4000", "41a00000", "2147483647") + input},
        {"the largest area and the highest pitch", header("2", "1", "461c4000 42c80000", "469c4000") + input},
        {"the largest random counter", withRandom("4294967295") + input},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        Replay replay;
        std::string error;
        EXPECT_TRUE(ReplayFile::read(write(bytes), replay, error)) << error;
    }
    Replay replay;
    std::string error;
    // The replays of the loop are gone after each round, so the first file is read once more to
    // look at its values.
    ASSERT_TRUE(ReplayFile::read(write(files[0].second), replay, error)) << error;
    EXPECT_EQ(replay.start.area, TwoFloats(100.0f, 10000.0f));
    // The last of the eight pitches is checked, which a reader that stopped early would leave
    // unset.
    EXPECT_EQ(replay.start.pitches[7], 20.0f);
    // 2147483647 is the largest signed 32-bit number. One more is refused in the table as a score
    // beyond 31 bits.
    EXPECT_EQ(replay.end.score, 2147483647);
}
