// FullTmpfs: a private tmpfs mount, filled until writes fail.
#include "support/FullTmpfs.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Gives the test process a mount namespace of its own, once; "" on success, else why not.
std::string privateMounts() {
    static const std::string result = [] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        // Mounts made from now on do not spread back to the system's namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return std::string();
    }();
    return result;
}

}  // namespace

FullTmpfs::FullTmpfs(std::filesystem::path folder, int kibibytes) : mountPoint(std::move(folder)) {
    whyNot = privateMounts();
    if (!whyNot.empty()) return;
    const std::string options = "size=" + std::to_string(kibibytes) + "k,mode=0755";
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        whyNot = std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
        return;
    }
    isMounted = true;
}

FullTmpfs::~FullTmpfs() {
    if (isMounted) umount2(mountPoint.c_str(), MNT_DETACH);
}

bool FullTmpfs::fill() {
    if (!isMounted) return false;
    const std::string filler = (mountPoint / "filler").string();
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 0);
    // A write that fits only part of a block writes that part; the next one finds no room.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    if (errno != ENOSPC) {
        close(fd);
        return false;
    }
    close(fd);
    // Full: not one more byte fits.
    const int probe = open((mountPoint / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    bool full = false;
    if (probe >= 0) {
        full = write(probe, "x", 1) < 0 && errno == ENOSPC;
        close(probe);
        unlink((mountPoint / "probe").c_str());
    }
    return full;
}
