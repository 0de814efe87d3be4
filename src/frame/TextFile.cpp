// TextFile: lazily opened UTF-8 text files; writes replace the target only when complete.
#include "frame/TextFile.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"

namespace {

const unsigned char byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
// The mode of a file made new, before the umask takes its bits away.
constexpr mode_t newFileMode = 0644;
// Symlinks followed at most, as the system itself does, so that a loop ends.
constexpr int maxSymlinks = 40;
// How long a write waits for another program's write of the same file to finish, in
// milliseconds, and how often it looks. A writer stopped for longer makes this write fail
// (and be tried again at the next one) rather than freeze the game.
constexpr int lockWaitMilliseconds = 2000;
constexpr int lockPollMilliseconds = 5;

// The path with every symlink along the file itself followed, also a dangling one (the
// write then makes the file it points to); "" after too many links.
std::string followLinks(std::string path) {
    for (int links = 0; links < maxSymlinks; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return path;
        target.resize(static_cast<std::size_t>(length));
        if (target[0] != '/') {
            // A relative link is read from the folder the link is in.
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = std::move(target);
    }
    errno = ELOOP;
    return {};
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Umask:") {
            std::string octal;
            status >> octal;
            return static_cast<mode_t>(std::strtoul(octal.c_str(), nullptr, 8));
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Opens (making it if needed) the temporary file and takes its exclusive lock. A file taken
// over from a writer that finished while this one waited (renamed away or removed) is let go
// and the name opened afresh. -1 with errno on failure.
int openLockedTemporary(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    for (;;) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, newFileMode);
        if (fd < 0) {
            // A symlink in the temporary file's place is not followed: it goes.
            if (errno == ELOOP && unlink(path.c_str()) == 0) continue;
            return -1;
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A file system without locks is written without one.
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                errno = EWOULDBLOCK;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(lockPollMilliseconds));
        }
        struct stat held {};
        struct stat named {};
        if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

// Makes a rename in `folder` last through a power cut; nothing to do when it cannot.
void syncFolder(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

// Says that a save of `path` failed for `why`, unless the last save of that file failed for
// the same reason and was said already; a save that succeeds (why "") forgets it, so the next
// failure is said again. Saves come from more than one thread.
void sayFailedSave(const std::wstring& path, const std::string& why) {
    static std::mutex lock;
    static std::map<std::wstring, std::string> lastSaid;
    std::lock_guard<std::mutex> hold(lock);
    if (why.empty()) {
        lastSaid.erase(path);
        return;
    }
    auto [entry, added] = lastSaid.try_emplace(path, why);
    if (!added && entry->second == why) return;
    entry->second = why;
    Report::say("could not save " + toUtf8(path) + ": " + why);
}

}  // namespace

TextFile::TextFile(std::wstring path) : filePath(std::move(path)) {}

TextFile::~TextFile() {
    close();
}

void TextFile::noteFailure() {
    noteFailure(std::strerror(errno));
}

void TextFile::noteFailure(const std::string& why) {
    if (reason.empty()) reason = why;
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
    writeWanted = true;
    if (failed) {
        noteFailure("it could not be opened before");
        return false;
    }
    failed = true;  // until the temporary file is open
    std::string narrow = toUtf8(filePath);
    if (narrow.empty()) {
        noteFailure("the file name is not valid text");
        return false;
    }
    if (!ensureParentFolder(filePath)) {
        // A file standing where a folder should be fails with "File exists"; say what it is.
        if (errno == EEXIST) errno = ENOTDIR;
        noteFailure();
        return false;
    }
    targetPath = followLinks(narrow);
    if (targetPath.empty()) {
        noteFailure();
        return false;
    }
    temporaryPath = targetPath + temporarySuffix;
    int fd = openLockedTemporary(temporaryPath);
    if (fd < 0) {
        noteFailure();
        return false;
    }
    // Whatever an interrupted write left in the file goes; the new file gets the old one's
    // mode, or the mode of a new file.
    struct stat old {};
    const mode_t fileMode = stat(targetPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                                ? old.st_mode & 07777
                                : newFileMode & ~currentUmask();
    if (ftruncate(fd, 0) != 0 || fchmod(fd, fileMode) != 0 || !(stream = fdopen(fd, "wb"))) {
        noteFailure();
        unlink(temporaryPath.c_str());
        ::close(fd);
        return false;
    }
    failed = false;
    mode = Mode::writing;
    if (std::fwrite(byteOrderMark, 1, 3, stream) != 3) noteFailure();
    return true;
}

bool TextFile::readLine(std::wstring& line) {
    line.clear();
    undecodable = false;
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
    // Valid UTF-8 of at least one byte decodes to at least one character.
    undecodable = !bytes.empty() && line.empty();
    return false;
}

void TextFile::discardWrite() {
    if (mode != Mode::writing) return;
    unlink(temporaryPath.c_str());
    std::fclose(stream);
    stream = nullptr;
    mode = Mode::closed;
    writeWanted = false;
}

bool TextFile::copyBytes(const std::wstring& from, const std::wstring& to, std::string& reason) {
    const std::string source = toUtf8(from), target = toUtf8(to);
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reason = std::strerror(errno);
        return false;
    }
    int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, newFileMode);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                ok = false;
            else
                done += put;
        }
    }
    if (ok && fsync(out) != 0) ok = false;
    if (!ok) reason = std::strerror(errno ? errno : EIO);
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    ::close(in);
    if (ok) syncFolder(target);
    return ok;
}

bool TextFile::beginWrite() {
    if (mode == Mode::reading) close();
    return mode == Mode::writing || openForWriting();
}

void TextFile::writeText(const std::wstring& text, bool flush) {
    if (!beginWrite()) return;
    std::string bytes = toUtf8(text);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) noteFailure();
    if (flush && std::fflush(stream) != 0) noteFailure();
}

bool TextFile::close() {
    if (mode == Mode::reading) {
        std::fclose(stream);
    } else if (mode == Mode::writing) {
        // Only a file that reached the disk whole replaces the old one. The rename comes
        // before the temporary file is closed, while its lock is still held.
        if (std::fflush(stream) != 0 || std::ferror(stream)) noteFailure();
        if (reason.empty() && fsync(fileno(stream)) != 0) noteFailure();
        if (reason.empty()) {
            if (std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0)
                syncFolder(targetPath);
            else
                noteFailure();
        }
        if (!reason.empty()) unlink(temporaryPath.c_str());
        std::fclose(stream);
    }
    stream = nullptr;
    mode = Mode::closed;
    if (!writeWanted) return true;
    writeWanted = false;
    // The one line that says a save was lost, once until the reason changes; the game goes on.
    sayFailedSave(filePath, reason);
    return reason.empty();
}
