// Tests of the UTF-8 text file: byte-order mark, line rules, hostile content and the
// replacing write.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "frame/Report.h"
#include "frame/TextFile.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/FullTmpfs.h"
#include "support/HeldSaveLock.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

using Names = std::set<std::string>;

// The names of the entries of a folder.
Names entryNames(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Every line readLine hands over, until it reports the end.
std::vector<std::wstring> readAll(const fs::path& path, int limit = 100000) {
    TextFile file(path.wstring());
    std::vector<std::wstring> lines;
    std::wstring line;
    while (!file.readLine(line) && limit-- > 0) lines.push_back(line);
    // The end is reported again on every later call.
    EXPECT_TRUE(file.readLine(line));
    EXPECT_EQ(line, L"");
    return lines;
}

TEST(TextFile, LinesAreReadTheSameWithOrWithoutAByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"two lines", "-w 640\n-h 360\n", {L"-w 640", L"-h 360"}},
        {"last line without a line feed", "first\nlast", {L"first", L"last"}},
        {"one line without a line feed", "only", {L"only"}},
        {"empty lines", "\n\nx\n", {L"", L"", L"x"}},
        {"two bytes only", "ab", {L"ab"}},
        {"UTF-8 text",
         "Gr\xC3\xBC\xC3\x9F"
         "e\n",
         {L"Gr\u00fc\u00dfe"}},
        {"invalid UTF-8 line", "ok\n\xFF\xFE\nok\n", {L"ok", L"", L"ok"}},
        // One carriage return ends a line with the line feed; any other stays text.
        {"CR LF line ends", "Escape q\r\n-a ALSA\r\n", {L"Escape q", L"-a ALSA"}},
        {"CR LF on the last line, no line feed", "a\r\nb\r", {L"a", L"b"}},
        {"only one CR is dropped", "a\r\r\n", {L"a\r"}},
        {"a CR inside a line stays", "a\rb\n", {L"a\rb"}},
        {"a line of only CR is empty", "\r\nx\n", {L"", L"x"}},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder.file("plain.txt"), c.bytes);
        writeBytes(folder.file("marked.txt"), "\xEF\xBB\xBF" + c.bytes);
        EXPECT_EQ(readAll(folder.file("plain.txt")), c.lines);
        EXPECT_EQ(readAll(folder.file("marked.txt")), c.lines);
    }
}

TEST(TextFile, AFileHoldingOnlyTheMarkHasNoLines) {
    TemporaryFolder folder;
    writeBytes(folder.file("mark.txt"), "\xEF\xBB\xBF");
    EXPECT_EQ(readAll(folder.file("mark.txt")), std::vector<std::wstring>{});
    // Only the first three bytes can be a mark; a second one is text.
    writeBytes(folder.file("twice.txt"), "\xEF\xBB\xBF\xEF\xBB\xBF");
    EXPECT_EQ(readAll(folder.file("twice.txt")), std::vector<std::wstring>{L"\uFEFF"});
}

// Only all three bytes EF BB BF make a mark; a file that merely starts with EF BB keeps its
// first bytes as text (a line that is not valid UTF-8 reads as an empty line, as any other).
TEST(TextFile, AStartThatIsNotTheWholeMarkStaysText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring firstLine;
    };
    const Case cases[] = {
        {"EF BB and a continuation byte: a character",
         "\xEF\xBB\xBE"
         "1200\n",
         L"\uFEFE1200"},
        {"EF BB and a digit: not UTF-8",
         "\xEF\xBB"
         "1200\n",
         L""},
        {"EF alone, then text",
         "\xEF"
         "1200\n",
         L""},
    };
    TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder.file("highScores.txt"), c.bytes + "300\n");
        EXPECT_EQ(readAll(folder.file("highScores.txt")), (std::vector<std::wstring>{c.firstLine, L"300"}));
    }
}

TEST(TextFile, OverlongLinesAreCutAndTheNextLineIsStillFound) {
    TemporaryFolder folder;
    std::string huge(5 * 1024 * 1024, 'x');
    writeBytes(folder.file("huge.txt"), huge + "\nnext\n" + huge);
    std::vector<std::wstring> lines = readAll(folder.file("huge.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::wstring(TextFile::maxLineBytes, L'x'));
    EXPECT_EQ(lines[1], L"next");
    EXPECT_EQ(lines[2].size(), TextFile::maxLineBytes);
}

TEST(TextFile, BinaryContentEndsInAFewLinesWithoutTrouble) {
    TemporaryFolder folder;
    std::string binary;
    for (int i = 0; i < 1 << 16; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
    writeBytes(folder.file("binary.bin"), binary);
    std::vector<std::wstring> lines = readAll(folder.file("binary.bin"));
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::count(binary.begin(), binary.end(), '\n') + 1));
}

TEST(TextFile, FilesThatCannotBeReadReportTheEndAtOnce) {
    TemporaryFolder folder;
    fs::create_directory(folder.file("a folder"));
    const fs::path cases[] = {folder.file("missing.txt"), folder.file("a folder")};
    for (const fs::path& path : cases) {
        SCOPED_TRACE(path.string());
        TextFile file(path.wstring());
        std::wstring line = L"stale";
        EXPECT_TRUE(file.readLine(line));
        EXPECT_EQ(line, L"");
        EXPECT_TRUE(file.openFailed());
    }
    TextFile empty(L"");
    std::wstring line;
    EXPECT_TRUE(empty.readLine(line));
}

TEST(TextFile, WritingStartsWithAByteOrderMarkAndAddsNothing) {
    TemporaryFolder folder;
    {
        TextFile file(folder.file("out.txt").wstring());
        file.writeText(L"-a SDL\n");
        file.writeText(L"Gr\u00fc\u00dfe", true);
    }
    EXPECT_EQ(fileBytes(folder.file("out.txt")),
              "\xEF\xBB\xBF-a SDL\nGr\xC3\xBC\xC3\x9F"
              "e");
}

TEST(TextFile, WritingCreatesTheMissingFoldersOfItsPath) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / ".local" / "share" / "Tundrelix" / "highScores.txt";
    {
        TextFile out(file.wstring());
        out.writeText(L"0\n0\n");
    }
    EXPECT_EQ(fileBytes(file),
              "\xEF\xBB\xBF"
              "0\n0\n");
}

TEST(TextFile, OldContentStaysUntilTheNewFileIsCompleteAndNoTemporaryFileRemains) {
    TemporaryFolder folder;
    writeBytes(folder.file("scores.txt"),
               "\xEF\xBB\xBF"
               "5\n3\n");
    {
        TextFile file(folder.file("scores.txt").wstring());
        file.writeText(L"7\n", true);
        // Mid-write, a reader (or a crash) still finds the complete old file, and the new
        // text is in the one temporary file beside it.
        EXPECT_EQ(fileBytes(folder.file("scores.txt")),
                  "\xEF\xBB\xBF"
                  "5\n3\n");
        EXPECT_EQ(entryNames(folder.path()), (Names{"scores.txt", "scores.txt.new"}));
        EXPECT_EQ(fileBytes(folder.file("scores.txt.new")),
                  "\xEF\xBB\xBF"
                  "7\n");
        file.writeText(L"5\n");
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(fileBytes(folder.file("scores.txt")),
              "\xEF\xBB\xBF"
              "7\n5\n");
    EXPECT_EQ(entryNames(folder.path()), Names{"scores.txt"});
}

TEST(TextFile, TheNextWriteTakesOverTheTemporaryFileAnInterruptedWriteLeft) {
    TemporaryFolder folder;
    writeBytes(folder.file("highScores.txt"), "old\n");
    // What a write killed half-way leaves: a longer, partial temporary file.
    writeBytes(folder.file("highScores.txt.new"), "\xEF\xBB\xBF" + std::string(5000, '9'));
    {
        TextFile file(folder.file("highScores.txt").wstring());
        file.writeText(L"12\n4\n");
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(fileBytes(folder.file("highScores.txt")),
              "\xEF\xBB\xBF"
              "12\n4\n");
    EXPECT_EQ(entryNames(folder.path()), Names{"highScores.txt"});
}

// A save must last through a power cut at any moment: every byte written and the temporary
// file synced before the rename, and the folder synced after it so that the rename itself is
// on disk. A real save in a program of its own, its calls logged by a preloaded library.
TEST(TextFile, ASaveSyncsTheWholeTemporaryFileBeforeTheRenameAndTheFolderAfterIt) {
    const char* binary = std::getenv("TUNDRELIX_BINARY_DIR");
    const fs::path hooks = fs::path(binary ? binary : ".") / "test-hooks";
    ASSERT_TRUE(fs::exists(hooks / "tundrelix-save-text-file")) << hooks;
    TemporaryFolder scratch;
    const fs::path folder = fs::canonical(scratch.path()) / "save";
    fs::create_directories(folder);
    const fs::path log = fs::canonical(scratch.path()) / "calls.log";
    writeBytes(folder / "highScores.txt",
               "\xEF\xBB\xBF"
               "5\n5\n");
    const std::string text = "1200\n300\n";
    const ChildProcess::Result result = ChildProcess::run([&] {
        setenv("LD_PRELOAD", (hooks / "tundrelix_save_call_log.so").c_str(), 1);
        setenv("TUNDRELIX_SAVE_CALL_LOG", log.c_str(), 1);
        const std::string program = (hooks / "tundrelix-save-text-file").string();
        const std::string file = (folder / "highScores.txt").string();
        execl(program.c_str(), program.c_str(), file.c_str(), text.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(fileBytes(folder / "highScores.txt"), "\xEF\xBB\xBF" + text);
    const std::string temporary = (folder / "highScores.txt.new").string();
    EXPECT_EQ(fileBytes(log), "fsync " + temporary + " " + std::to_string(3 + text.size()) + "\n" +
                                  "rename " + temporary + " " + (folder / "highScores.txt").string() + "\n" +
                                  "fsync " + folder.string() + "/\n");
}

// Whatever stands at the temporary file's name is replaced, never written through: a symlink
// planted there must not lead the save into another file.
TEST(TextFile, ASymlinkPlantedAtTheTemporaryNameIsNotFollowed) {
    TemporaryFolder folder;
    writeBytes(folder.file("other.txt"), "someone else's file\n");
    writeBytes(folder.file("highScores.txt"), "old\n");
    fs::create_symlink(folder.file("other.txt"), folder.file("highScores.txt.new"));
    {
        TextFile file(folder.file("highScores.txt").wstring());
        file.writeText(L"12\n4\n");
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(fileBytes(folder.file("other.txt")), "someone else's file\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.file("highScores.txt"))));
    EXPECT_EQ(fileBytes(folder.file("highScores.txt")),
              "\xEF\xBB\xBF"
              "12\n4\n");
    EXPECT_EQ(entryNames(folder.path()), (Names{"highScores.txt", "other.txt"}));
}

// Another program's write of the same file holds the temporary file's lock: a save waits for
// it to end instead of writing at once, and then writes its whole file.
TEST(TextFile, ASaveWaitsForAnotherWritersLockAndThenWritesTheWholeFile) {
    TemporaryFolder folder;
    const fs::path path = folder.file("highScores.txt");
    writeBytes(path,
               "\xEF\xBB\xBF"
               "5\n5\n");
    HeldSaveLock other(folder.file("highScores.txt.new"));
    ASSERT_TRUE(other.locked());
    std::atomic<bool> saved{false};
    bool closed = false;
    std::thread saver([&] {
        TextFile file(path.wstring());
        file.writeText(L"1200\n300\n");
        closed = file.close();
        saved = true;
    });
    ASSERT_TRUE(other.waitForAnotherOpener(10000)) << "the save never reached the temporary file";
    // For 200 ms the save stays waiting, and the file stays as it was.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    bool savedWhileLocked = false;
    while (std::chrono::steady_clock::now() < until && !savedWhileLocked) {
        savedWhileLocked = saved;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(savedWhileLocked) << "the save did not wait for the lock";
    EXPECT_EQ(fileBytes(path),
              "\xEF\xBB\xBF"
              "5\n5\n");
    other.release();
    saver.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(fileBytes(path),
              "\xEF\xBB\xBF"
              "1200\n300\n");
    EXPECT_EQ(entryNames(folder.path()), Names{"highScores.txt"});
}

TEST(TextFile, ASymlinkIsWrittenThroughToTheFileItLeadsTo) {
    struct Case {
        const char* name;
        // The links made, as (link, what it points to) in the order made; "@" stands for
        // the test's folder. The path written is always save/scores.txt.
        std::vector<std::pair<std::string, std::string>> links;
        const char* target;  // the file that must receive the text, below the folder
    };
    const Case cases[] = {
        {"an absolute link", {{"save/scores.txt", "@/elsewhere/real.txt"}}, "elsewhere/real.txt"},
        {"a relative link", {{"save/scores.txt", "../elsewhere/real.txt"}}, "elsewhere/real.txt"},
        {"a link to a link",
         {{"elsewhere/middle.txt", "real.txt"}, {"save/scores.txt", "../elsewhere/middle.txt"}},
         "elsewhere/real.txt"},
        {"a dangling link", {{"save/scores.txt", "../elsewhere/not-yet.txt"}}, "elsewhere/not-yet.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        fs::create_directories(folder.file("save"));
        fs::create_directories(folder.file("elsewhere"));
        writeBytes(folder.file("elsewhere/real.txt"), "old\n");
        for (const auto& [link, to] : c.links) {
            const std::string pointsTo = to[0] == '@' ? folder.path().string() + to.substr(1) : to;
            fs::create_symlink(pointsTo, folder.file(link));
        }
        {
            TextFile file(folder.file("save/scores.txt").wstring());
            file.writeText(L"new\n");
            EXPECT_TRUE(file.close());
        }
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(folder.file(link))) << link;
        EXPECT_EQ(fileBytes(folder.file(c.target)), "\xEF\xBB\xBFnew\n");
        EXPECT_EQ(fileBytes(folder.file("save/scores.txt")), "\xEF\xBB\xBFnew\n");
        // The temporary file was made beside the target, and is gone.
        for (const char* sub : {"save", "elsewhere"})
            for (const auto& entry : fs::directory_iterator(folder.file(sub)))
                EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();
    }
}

TEST(TextFile, TheNewFileKeepsTheOldModeAndAFileMadeNewGets0644LessTheUmask) {
    struct Case {
        const char* name;
        int oldMode;            // -1: no old file
        int leftTemporaryMode;  // -1: no temporary file left by an interrupted write
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {"private old file", 0600, -1, 022, 0600},
        {"group-readable old file, strict umask", 0640, -1, 077, 0640},
        {"read-only old file", 0444, -1, 022, 0444},
        {"old file beside a left temporary file", 0600, 0666, 022, 0600},
        {"new file, usual umask", -1, -1, 022, 0644},
        {"new file, strict umask", -1, -1, 077, 0600},
        {"new file, group umask", -1, -1, 027, 0640},
        {"new file, no umask", -1, -1, 0, 0644},
        {"new file beside a left temporary file", -1, 0777, 022, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path path = folder.file("config.txt");
        if (c.oldMode >= 0) {
            writeBytes(path, "old\n");
            ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        if (c.leftTemporaryMode >= 0) {
            writeBytes(folder.file("config.txt.new"), "partial");
            ASSERT_EQ(chmod(folder.file("config.txt.new").c_str(), static_cast<mode_t>(c.leftTemporaryMode)),
                      0);
        }
        const mode_t before = umask(c.umask);
        bool closed = false;
        {
            TextFile file(path.wstring());
            file.writeText(L"-w 640\n");
            closed = file.close();
        }
        umask(before);
        EXPECT_TRUE(closed);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected);
        EXPECT_EQ(fileBytes(path), "\xEF\xBB\xBF-w 640\n");
    }
}

// A write that fails on the way (no room left part-way, a folder it may not write to) leaves
// the old file byte for byte and no temporary file, reports the failure from close, and
// says on one line of standard error which file was not saved and why. Each case writes in
// a child process, so that its limits and its user do not reach the test process.
TEST(TextFile, AFailedWriteLeavesTheOldFileWholeAndSaysWhichFileAndWhyOnOneLine) {
    const std::string old =
        "\xEF\xBB\xBF"
        "1200\n300\n";
    std::wstring text;
    for (int i = 0; i < 200; ++i) text += L"line " + std::to_wstring(i) + L" of the new file\n";
    std::unique_ptr<FullTmpfs> tmpfs;
    struct Case {
        const char* name;
        // In the parent, after the old file is written; "" when ready, else why the case
        // cannot run here.
        std::function<std::string(const fs::path& folder)> prepare;
        std::function<bool()> restrict;  // in the child; false when it cannot
        const char* reason;
    };
    const Case cases[] = {
        {"a file-size limit reached part-way, its signal ignored",
         [](const fs::path&) { return std::string(); },
         [] {
             // Room for the mark and a few lines: the write stops in the middle of the text.
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{100, 100};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         "File too large"},
        {"a folder the user may not write to",
         [](const fs::path& folder) {
             // The folder stays root's, or is made read-only for a user who owns it; the
             // writer is an unprivileged user who may pass through the folders above.
             fs::permissions(folder.parent_path(), fs::perms(0755));
             return chmod(folder.c_str(), 0555) == 0 ? std::string() : std::string("chmod failed");
         },
         [] { return ChildProcess::dropRoot(); }, "Permission denied"},
        {"a full file system",
         [&](const fs::path& folder) {
             tmpfs = std::make_unique<FullTmpfs>(folder, 16);
             if (!tmpfs->mounted()) return tmpfs->reason();
             writeBytes(folder / "highScores.txt", old);
             return tmpfs->fill() ? std::string() : std::string("the tmpfs did not fill");
         },
         [] { return true; }, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder scratch;
        const fs::path folder = scratch.file("Tundrelix");
        const fs::path path = folder / "highScores.txt";
        fs::create_directories(folder);
        writeBytes(path, old);
        const std::string notHere = c.prepare(folder);
        if (!notHere.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << notHere << "\n";
            tmpfs.reset();
            continue;
        }
        const ChildProcess::Result result = ChildProcess::run([&] {
            if (!c.restrict()) return 2;
            TextFile file(path.wstring());
            for (std::size_t at = 0; at < text.size(); at += 500) file.writeText(text.substr(at, 500), true);
            return file.close() ? 0 : 1;
        });
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        ASSERT_NE(result.exitStatus, 2) << "the child could not be restricted";
        EXPECT_EQ(result.exitStatus, 1) << "close reported success";
        EXPECT_EQ(fileBytes(path), old);
        Names expected{"highScores.txt"};
        if (tmpfs) expected.insert("filler");
        EXPECT_EQ(entryNames(folder), expected);
        EXPECT_EQ(result.standardError,
                  "Tundrelix: could not save " + path.string() + ": " + c.reason + "\n");
        chmod(folder.c_str(), 0755);
        tmpfs.reset();
    }
}

TEST(TextFile, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
    TemporaryFolder folder;
    // A folder stands where the file should go: the rename over it must fail.
    fs::create_directory(folder.file("config.txt"));
    std::ofstream(folder.file("config.txt") / "inside") << "kept";
    {
        TextFile file(folder.file("config.txt").wstring());
        file.writeText(L"-w 640\n");
        EXPECT_FALSE(file.close());
    }
    EXPECT_TRUE(fs::is_directory(folder.file("config.txt")));
    EXPECT_EQ(fileBytes(folder.file("config.txt") / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A save of one file that keeps failing for one reason is said once; a new reason is said,
// and so is the first failure after a save that worked.
TEST(TextFile, ASaveThatKeepsFailingIsSaidOnceUntilItsReasonChanges) {
    TemporaryFolder folder;
    const fs::path path = folder.file("config.txt");
    Report::Capture capture;
    const auto save = [&] {
        TextFile file(path.wstring());
        file.writeText(L"-w 640\n");
        return file.close();
    };
    const std::string line = "Tundrelix: could not save " + path.string() + ": ";
    fs::create_directory(path);  // the rename over a folder fails
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(save());
    EXPECT_EQ(capture.take(), line + "Is a directory\n");
    fs::remove(path);
    fs::create_symlink("loop", path);  // a symlink loop: another reason
    fs::create_symlink("config.txt", folder.file("loop"));
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(save());
    EXPECT_EQ(capture.take(), line + "Too many levels of symbolic links\n");
    fs::remove(path);
    fs::create_directory(path);  // back to the first reason: a change, said
    EXPECT_FALSE(save());
    EXPECT_EQ(capture.take(), line + "Is a directory\n");
    fs::remove(path);
    EXPECT_TRUE(save());
    EXPECT_EQ(capture.take(), "");
    fs::remove(path);
    fs::create_directory(path);  // failing again after a save that worked
    EXPECT_FALSE(save());
    EXPECT_EQ(capture.take(), line + "Is a directory\n");
    // Another file's failure is its own.
    const fs::path other = folder.file("keyconfig.txt");
    fs::create_directory(other);
    TextFile file(other.wstring());
    file.writeText(L"Action z\n");
    EXPECT_FALSE(file.close());
    EXPECT_EQ(capture.take(), "Tundrelix: could not save " + other.string() + ": Is a directory\n");
}

TEST(TextFile, WritingIntoAFolderThatCannotBeMadeWritesNothing) {
    TemporaryFolder folder;
    writeBytes(folder.file("Tundrelix"), "a file");
    {
        TextFile file((folder.file("Tundrelix") / "config.txt").wstring());
        file.writeText(L"-w 640\n", true);
        EXPECT_TRUE(file.openFailed());
    }
    EXPECT_EQ(fileBytes(folder.file("Tundrelix")), "a file");
}

TEST(TextFile, AWriteAfterAFailedOpenOfTheSameFileReportsThatNothingWasSaved) {
    TemporaryFolder folder;
    TextFile file(folder.file("missing.txt").wstring());
    std::wstring line;
    EXPECT_TRUE(file.readLine(line));
    file.writeText(L"text\n");
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(fs::exists(folder.file("missing.txt")));
}

TEST(TextFile, ReplacedFileIsReadableByOthers) {
    TemporaryFolder folder;
    {
        TextFile file(folder.file("keyconfig.txt").wstring());
        file.writeText(L"Action z\n");
    }
    struct stat info {};
    ASSERT_EQ(stat(folder.file("keyconfig.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0644, 0644u);
}

}  // namespace
