// ChildProcess: runs a piece of a test in a forked child, for what must not touch the test
// process itself: a file-size limit, another user's rights, a signal's default action.
//
// The child runs the function with its standard error going to a pipe the parent reads and ends with the
// function's result as its exit status; the parent waits for it. Nothing the child does
// (limits, user, signal dispositions) reaches the test process.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

class ChildProcess {
public:
    struct Result {
        bool exited = false;  // ended by returning or _exit
        int exitStatus = -1;  // valid when exited
        int signal = 0;       // the signal that ended it, 0 when it exited
        std::string standardError;
    };

    // Forks, runs `body` in the child (its result, 0 to 255, is the exit status) and waits.
    static Result run(const std::function<int()>& body);

    // The unprivileged user a root test runs its child as ("nobody"), for a folder the child
    // must not be able to write to.
    static uid_t unprivilegedUser();
    static gid_t unprivilegedGroup();
    // In the child: gives up root for the unprivileged user; a child that is not root keeps
    // its user. False when root could not be given up.
    static bool dropRoot();
    // Hands `path` (and everything below it) to the unprivileged user when the test runs as
    // root, so that a child after dropRoot can write there; nothing to do otherwise.
    static void giveToUnprivilegedUser(const std::filesystem::path& path);
};
