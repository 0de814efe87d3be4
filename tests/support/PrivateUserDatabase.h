// PrivateUserDatabase: a user database entry of a test's own making, for a forked child of
// a test run as root: the child gets a mount namespace of its own in which the system's
// user database file is covered by a copy with one more user, whose home folder the test
// chooses (a relative one, an empty one), and then becomes that user. Nothing outside the
// child sees the copy; the system's file is never written.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

class PrivateUserDatabase {
public:
    // The id of the user the copy adds (a number no account of the machine uses).
    static constexpr uid_t user = 54323;

    // What a child's exit status says when the private database could not be set up.
    static constexpr int cannotIsolate = 90;   // no mount namespace here: the test skips
    static constexpr int cannotBecome = 91;    // the rest failed

    // In the child: writes the copy to `scratch` (a file in a folder the test owns), covers
    // the system's file with it and becomes the added user, whose home folder is `home`.
    // 0 on success, else one of the codes above.
    static int becomeUserWithHome(const std::string& home, const std::filesystem::path& scratch);
};
