// TextFile: a UTF-8 text file read line by line or written in pieces.
//
// The file is opened lazily: for reading by the first readLine, for writing by the first
// writeText (or by beginWrite). Reading skips a leading byte-order mark; writing starts with
// one. A write goes to one temporary file beside the target, the target's name plus ".new",
// which replaces the target only when the object is closed (or destroyed) after every byte
// reached the disk, so a crash or a full disk never leaves a truncated file behind. The
// temporary name is the same on every write: an interrupted write leaves at most that one
// file, which the next write takes over. While a write is open it holds an exclusive lock on
// the temporary file, so two programs saving the same file take turns; what a writer reads
// of the target between beginWrite and close is what it replaces.
//
// A symlink at the path is written through: the file it leads to is replaced and the link
// stays. The new file keeps the mode of the file it replaces; a file made new gets 0644
// less the umask. A write that fails leaves the old file as it was and prints one line on
// standard error naming the file and the system's reason; a later TextFile tries afresh, and
// says its failure only when the reason differs from the one said last for that file (or a
// save of it succeeded in between), so a save folder that stays unwritable is said once.
#pragma once

#include <cstdio>
#include <string>

class TextFile {
public:
    explicit TextFile(std::wstring path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Longest line handed over, in bytes of UTF-8; the rest of a longer line is skipped.
    static constexpr std::size_t maxLineBytes = 16383;
    // What the temporary file's name adds to the target's.
    static constexpr const char* temporarySuffix = ".new";

    // Reads the next line into `line` (without its line feed, and without one carriage
    // return before it, so CR LF files read like LF files) and returns true when there
    // was no line left to read, false when `line` holds a line. A last line without a line
    // feed is handed over like any other; the end is reported on the call after it. A file
    // that cannot be opened reports the end at once.
    bool readLine(std::wstring& line);
    // True when the line the last readLine handed over was not UTF-8 (it was handed over
    // empty), so that a reader can tell a file in another encoding from an empty line.
    bool lineUndecodable() const { return undecodable; }
    // Copies the bytes of the file at `from` to a file at `to` (made or replaced, 0644 less
    // the umask) and makes them reach the disk; false with the system's reason when that failed.
    static bool copyBytes(const std::wstring& from, const std::wstring& to, std::string& reason);
    // Opens the write now, waiting for another writer of the same file to finish first;
    // false when the temporary file cannot be made (the reason is printed at close).
    bool beginWrite();
    // Writes the text as UTF-8 (no line feed added); flushes to the temporary file when asked.
    void writeText(const std::wstring& text, bool flush = false);
    // Ends a read or a write; a complete write replaces the target file. Returns false when a
    // write failed (the old file then stays as it was and the reason has been printed).
    bool close();

    // Ends a write begun without replacing the target: the temporary file goes, the target
    // stays as it was, and nothing is printed.
    void discardWrite();

    const std::wstring& path() const { return filePath; }
    // True when opening failed; a failed file is never opened again.
    bool openFailed() const { return failed; }

private:
    enum class Mode { closed, reading, writing };
    bool openForReading();
    bool openForWriting();
    // Keeps the reason of the first failure, from errno.
    void noteFailure();
    void noteFailure(const std::string& why);

    std::wstring filePath;
    std::string targetPath;     // where the write lands: the path with its symlinks followed
    std::string temporaryPath;  // targetPath + temporarySuffix
    std::FILE* stream = nullptr;
    Mode mode = Mode::closed;
    bool failed = false;
    bool writeWanted = false;  // a write was asked for; its failure is reported at close
    bool undecodable = false;  // the last line read was not UTF-8
    std::string reason;        // the system's reason for the first failure of a write
};
