// KillAtSave: a library preloaded into a Tundrelix program (LD_PRELOAD) that kills the
// program with SIGKILL at one exact moment of saving a file, so that a test can look at what
// a crash at that moment leaves on disk.
//
// TUNDRELIX_KILL_AT_SAVE_NAME names the saved file ("highScores.txt"); every file whose
// name starts with it counts (the file itself, and a temporary file beside it such as
// "highScores.txt.new" or "highScores.txt.XXXXXX"). TUNDRELIX_KILL_AT_SAVE_POINT says when:
//   "open"   - right after such a file has been opened for writing (or made by mkstemp),
//              before a byte is written to it;
//   "rename" - right before such a file is renamed, or another file renamed onto it.
// Without the two variables the library changes nothing. The kill comes from the program
// itself, inside the call, so no write can finish before it.
// No fortified inline wrappers: this file defines open itself.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

enum class Point { none, open, rename };

Point killPoint() {
    const char* point = getenv("TUNDRELIX_KILL_AT_SAVE_POINT");
    if (!point || !getenv("TUNDRELIX_KILL_AT_SAVE_NAME")) return Point::none;
    if (strcmp(point, "open") == 0) return Point::open;
    if (strcmp(point, "rename") == 0) return Point::rename;
    return Point::none;
}

// True when the last part of `path` starts with the saved file's name.
bool isSavedFile(const char* path) {
    const char* name = getenv("TUNDRELIX_KILL_AT_SAVE_NAME");
    if (!path || !name || !*name) return false;
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    return strncmp(base, name, strlen(name)) == 0;
}

bool writes(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool writes(const char* mode) {
    return mode && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

[[noreturn]] void die() {
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// After a successful open of the saved file for writing.
template <class Result>
Result afterOpen(Result result, bool succeeded, const char* path, bool forWriting) {
    if (succeeded && forWriting && killPoint() == Point::open && isSavedFile(path)) die();
    return result;
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

void beforeRename(const char* from, const char* to) {
    if (killPoint() == Point::rename && (isSavedFile(from) || isSavedFile(to))) die();
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int fd = real<int (*)(int, const char*, int, ...)>("openat")(folder, path, flags, mode);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    const int fd = real<int (*)(int, const char*, int, ...)>("openat64")(folder, path, flags, mode);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

// The checked forms a build with source fortification calls instead of open.
int __open_2(const char* path, int flags) {
    const int fd = real<int (*)(const char*, int)>("__open_2")(path, flags);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

int __open64_2(const char* path, int flags) {
    const int fd = real<int (*)(const char*, int)>("__open64_2")(path, flags);
    return afterOpen(fd, fd >= 0, path, writes(flags));
}

int creat(const char* path, mode_t mode) {
    const int fd = real<int (*)(const char*, mode_t)>("creat")(path, mode);
    return afterOpen(fd, fd >= 0, path, true);
}

FILE* fopen(const char* path, const char* mode) {
    FILE* file = real<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
    return afterOpen(file, file != nullptr, path, writes(mode));
}

FILE* fopen64(const char* path, const char* mode) {
    FILE* file = real<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
    return afterOpen(file, file != nullptr, path, writes(mode));
}

// mkstemp opens its file inside the C library, out of reach of the open above.
int mkstemp(char* pattern) {
    const int fd = real<int (*)(char*)>("mkstemp")(pattern);
    return afterOpen(fd, fd >= 0, pattern, true);
}

int mkostemp(char* pattern, int flags) {
    const int fd = real<int (*)(char*, int)>("mkostemp")(pattern, flags);
    return afterOpen(fd, fd >= 0, pattern, true);
}

int mkstemps(char* pattern, int suffixLength) {
    const int fd = real<int (*)(char*, int)>("mkstemps")(pattern, suffixLength);
    return afterOpen(fd, fd >= 0, pattern, true);
}

int mkostemps(char* pattern, int suffixLength, int flags) {
    const int fd = real<int (*)(char*, int, int)>("mkostemps")(pattern, suffixLength, flags);
    return afterOpen(fd, fd >= 0, pattern, true);
}

int rename(const char* from, const char* to) {
    beforeRename(from, to);
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    beforeRename(from, to);
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    beforeRename(from, to);
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromFolder, from,
                                                                                    toFolder, to, flags);
}

}  // extern "C"
