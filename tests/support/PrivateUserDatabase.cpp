// PrivateUserDatabase: the copy of the user database, the private mount and the change of user.
#include "support/PrivateUserDatabase.h"

#include <fstream>
#include <sstream>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const systemFile = "/etc/passwd";
}  // namespace

int PrivateUserDatabase::becomeUserWithHome(const std::string& home, const std::filesystem::path& scratch) {
    if (geteuid() != 0) return cannotIsolate;
    if (unshare(CLONE_NEWNS) != 0) return cannotIsolate;
    // Mounts made from now on stay in this child's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return cannotIsolate;
    std::ostringstream copy;
    copy << "tundrelix-test:x:" << user << ":" << user << ":Tundrelix test:" << home << ":/bin/false\n";
    copy << std::ifstream(systemFile).rdbuf();
    std::ofstream(scratch, std::ios::binary) << copy.str();
    if (chmod(scratch.c_str(), 0644) != 0) return cannotBecome;
    if (mount(scratch.c_str(), systemFile, nullptr, MS_BIND, nullptr) != 0) return cannotIsolate;
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) return cannotBecome;
    return 0;
}
