// SaveCallLog: a library preloaded into a program (LD_PRELOAD) that writes down, in order, the
// calls that decide whether a save outlives a power cut: every fsync and fdatasync with the
// file or folder it was given and the file's size at that moment, and every rename.
//
// TUNDRELIX_SAVE_CALL_LOG names the log file; one line per call:
//   "fsync FILE SIZE"  a regular file made durable, SIZE bytes long when it was
//   "fsync FOLDER/"    a folder made durable (its entries: a rename in it)
//   "rename FROM TO"
// Paths are as the system resolves them (/proc/self/fd), or as the program gave them for a
// rename. Without the variable the library changes nothing. The calls themselves go through
// unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Appends one line to the log, in one write so that lines never mix.
void logLine(const char* line) {
    const char* path = getenv("TUNDRELIX_SAVE_CALL_LOG");
    if (!path || !*path) return;
    const int fd =
        real<int (*)(const char*, int, ...)>("open")(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const ssize_t ignored = write(fd, line, strlen(line));
    (void)ignored;
    close(fd);
}

void logSync(int fd) {
    char link[64];
    char path[PATH_MAX] = "?";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) path[length] = '\0';
    struct stat info {};
    char line[PATH_MAX + 64];
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        snprintf(line, sizeof line, "fsync %s/\n", path);
    else
        snprintf(line, sizeof line, "fsync %s %lld\n", path, static_cast<long long>(info.st_size));
    logLine(line);
}

void logRename(const char* from, const char* to) {
    char line[2 * PATH_MAX + 16];
    snprintf(line, sizeof line, "rename %s %s\n", from ? from : "?", to ? to : "?");
    logLine(line);
}

}  // namespace

extern "C" {

int fsync(int fd) {
    logSync(fd);
    return real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    logSync(fd);
    return real<int (*)(int)>("fdatasync")(fd);
}

int rename(const char* from, const char* to) {
    logRename(from, to);
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    logRename(from, to);
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    logRename(from, to);
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromFolder, from,
                                                                                    toFolder, to, flags);
}

}  // extern "C"
