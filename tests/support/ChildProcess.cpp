// ChildProcess: fork, run, wait, with the child's standard error kept.
#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The usual ids of nobody and nogroup, when the user database does not name them.
constexpr uid_t fallbackNobody = 65534;
constexpr gid_t fallbackNogroup = 65534;
}  // namespace

ChildProcess::Result ChildProcess::run(const std::function<int()>& body) {
    Result result;
    // A pipe, not a file: a file-size limit the child sets must not cut its messages short.
    int errorPipe[2];
    if (pipe(errorPipe) != 0) return result;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(errorPipe[0]);
        dup2(errorPipe[1], STDERR_FILENO);
        close(errorPipe[1]);
        int status = body();
        std::fflush(nullptr);
        _exit(status & 0xFF);
    }
    close(errorPipe[1]);
    // Read until the child's end closes, so that a child with much to say never blocks.
    char buffer[4096];
    ssize_t got;
    while ((got = read(errorPipe[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0) result.standardError.append(buffer, static_cast<std::size_t>(got));
    close(errorPipe[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        result.exited = WIFEXITED(status);
        result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

uid_t ChildProcess::unprivilegedUser() {
    const passwd* entry = getpwnam("nobody");
    return entry ? entry->pw_uid : fallbackNobody;
}

gid_t ChildProcess::unprivilegedGroup() {
    const group* entry = getgrnam("nogroup");
    return entry ? entry->gr_gid : fallbackNogroup;
}

bool ChildProcess::dropRoot() {
    if (geteuid() != 0) return true;
    if (setgroups(0, nullptr) != 0) return false;
    if (setgid(unprivilegedGroup()) != 0) return false;
    if (setuid(unprivilegedUser()) != 0) return false;
    return geteuid() != 0;
}

void ChildProcess::giveToUnprivilegedUser(const std::filesystem::path& path) {
    if (geteuid() != 0) return;
    if (chown(path.c_str(), unprivilegedUser(), unprivilegedGroup()) != 0) return;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        if (lchown(entry.path().c_str(), unprivilegedUser(), unprivilegedGroup()) != 0) return;
}
