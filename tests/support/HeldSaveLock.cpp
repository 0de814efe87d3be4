// HeldSaveLock: a temporary file locked by the test, and the save that waits for it.
#include "support/HeldSaveLock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Plays a competing writer by holding an exclusive flock on a temporary file. A flock belongs to
// one opening of the file, so another open in the same process still has to wait. fd doubles as
// the state: -1 means no lock is held, and the other methods then do nothing or return false.
HeldSaveLock::HeldSaveLock(std::filesystem::path temporaryFile) : path(std::move(temporaryFile)) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
        close(fd);
        fd = -1;
    }
}

HeldSaveLock::~HeldSaveLock() {
    release();
}

bool HeldSaveLock::waitForAnotherOpener(int milliseconds) const {
    struct stat held {};
    if (fd < 0 || fstat(fd, &held) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        DIR* folder = opendir("/proc/self/fd");
        if (!folder) return false;
        bool found = false;
        // Looks for another descriptor with the same device and inode, skipping our own and the
        // one reading this folder. A descriptor closed meanwhile by another thread just fails
        // fstat.
        while (const dirent* entry = readdir(folder)) {
            const int other = std::atoi(entry->d_name);
            if (entry->d_name[0] == '.' || other == fd || other == dirfd(folder)) continue;
            struct stat info {};
            if (fstat(other, &info) == 0 && info.st_dev == held.st_dev && info.st_ino == held.st_ino)
                found = true;
        }
        closedir(folder);
        if (found) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool HeldSaveLock::finishWrite(const std::string& bytes, const std::filesystem::path& target) {
    if (fd < 0) return false;
    // Opening did not truncate, so old content is cleared first. The rename happens before the
    // release, so a waiter gets the lock only once the file is at its target.
    const bool written = ftruncate(fd, 0) == 0 &&
                         write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         fsync(fd) == 0 && std::rename(path.c_str(), target.c_str()) == 0;
    release();
    return written;
}

void HeldSaveLock::release() {
    if (fd < 0) return;
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}
