// TextFile: lazily opened UTF-8 text files; writes replace the target only when complete.
#include "frame/TextFile.h"

#include <cstdlib>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"

namespace {
const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
}

TextFile::TextFile(std::wstring path) : filePath(std::move(path)) {}

TextFile::~TextFile() {
    close();
}

bool TextFile::openForReading() {
    if (failed) return false;
    std::string narrow = toUtf8(filePath);
    if (narrow.empty() || !ensureParentFolder(filePath)) {
        failed = true;
        return false;
    }
    stream = std::fopen(narrow.c_str(), "rb");
    if (!stream) {
        failed = true;
        return false;
    }
    // A folder opens on Linux but cannot be read; treat it as a failed open.
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        stream = nullptr;
        failed = true;
        return false;
    }
    unsigned char start[3];
    std::size_t got = std::fread(start, 1, 3, stream);
    if (got != 3 || start[0] != byteOrderMark[0] || start[1] != byteOrderMark[1] ||
        start[2] != byteOrderMark[2])
        std::rewind(stream);
    mode = Mode::reading;
    return true;
}

bool TextFile::openForWriting() {
    if (failed) return false;
    std::string narrow = toUtf8(filePath);
    if (narrow.empty() || !ensureParentFolder(filePath)) {
        failed = true;
        return false;
    }
    // The text goes to a fresh file beside the target and is renamed over it in close().
    std::string pattern = narrow + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        failed = true;
        return false;
    }
    fchmod(fd, 0644);
    stream = fdopen(fd, "wb");
    if (!stream) {
        ::close(fd);
        unlink(pattern.c_str());
        failed = true;
        return false;
    }
    temporaryPath = pattern;
    mode = Mode::writing;
    writeError = std::fwrite(byteOrderMark, 1, 3, stream) != 3;
    return true;
}

bool TextFile::readLine(std::wstring& line) {
    line.clear();
    if (mode == Mode::writing) return true;
    if (mode != Mode::reading && !openForReading()) return true;
    std::string bytes;
    bool gotAny = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        gotAny = true;
        if (c == '\n') break;
        // The rest of an overlong line is skipped, so one huge line cannot eat memory.
        if (bytes.size() < maxLineBytes) bytes += static_cast<char>(c);
    }
    if (!gotAny) return true;
    // A hand-edited file may end its lines with CR LF; one carriage return before the line
    // feed (or the end) belongs to the line end, not to the text.
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = fromUtf8(bytes);
    return false;
}

void TextFile::writeText(const std::wstring& text, bool flush) {
    if (mode == Mode::reading) close();
    if (mode != Mode::writing && !openForWriting()) return;
    std::string bytes = toUtf8(text);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        writeError = true;
    if (flush && std::fflush(stream) != 0) writeError = true;
}

bool TextFile::close() {
    bool ok = true;
    if (mode == Mode::reading) {
        std::fclose(stream);
    } else if (mode == Mode::writing) {
        // Only a file that reached the disk whole replaces the old one.
        ok = !writeError && std::fflush(stream) == 0 && !std::ferror(stream);
        ok = fsync(fileno(stream)) == 0 && ok;
        ok = std::fclose(stream) == 0 && ok;
        std::string target = toUtf8(filePath);
        if (ok) ok = std::rename(temporaryPath.c_str(), target.c_str()) == 0;
        if (!ok) unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
    stream = nullptr;
    mode = Mode::closed;
    return ok;
}
