// Tests of the UTF-8 text file: byte-order mark, line rules, hostile content and the
// replacing write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "frame/TextFile.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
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
        // Mid-write, a reader (or a crash) still finds the complete old file.
        EXPECT_EQ(fileBytes(folder.file("scores.txt")),
                  "\xEF\xBB\xBF"
                  "5\n3\n");
        file.writeText(L"5\n");
        EXPECT_TRUE(file.close());
    }
    EXPECT_EQ(fileBytes(folder.file("scores.txt")),
              "\xEF\xBB\xBF"
              "7\n5\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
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
