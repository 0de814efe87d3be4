// TextFile: a UTF-8 text file read line by line or written in pieces.
//
// The file is opened lazily: for reading by the first readLine, for writing by the first
// writeText. Reading skips a leading byte-order mark; writing starts with one. A write goes
// to a temporary file beside the target that replaces the target only when the object is
// closed (or destroyed) after every byte was written, so a crash or a full disk never leaves
// a truncated file behind.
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

    // Reads the next line into `line` (without its line feed, and without one carriage
    // return before it, so CR LF files read like LF files) and returns true when there
    // was no line left to read, false when `line` holds a line. A last line without a line
    // feed is handed over like any other; the end is reported on the call after it. A file
    // that cannot be opened reports the end at once.
    bool readLine(std::wstring& line);
    // Writes the text as UTF-8 (no line feed added); flushes to the temporary file when asked.
    void writeText(const std::wstring& text, bool flush = false);
    // Ends a read or a write; a complete write replaces the target file. Returns false when a
    // write failed (the old file then stays as it was).
    bool close();

    const std::wstring& path() const { return filePath; }
    // True when opening failed; a failed file is never opened again.
    bool openFailed() const { return failed; }

private:
    enum class Mode { closed, reading, writing, done };
    bool openForReading();
    bool openForWriting();

    std::wstring filePath;
    std::string temporaryPath;
    std::FILE* stream = nullptr;
    Mode mode = Mode::closed;
    bool failed = false;
    bool writeError = false;
};
