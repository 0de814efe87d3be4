// FullTmpfs: a small tmpfs mounted over a test's folder and filled to the last byte, for
// writes that fail part-way with "No space left on device".
//
// The mount is made in a mount namespace of the test process's own (made on first use), so
// it is seen by the test and the programs it starts, by nobody else, and goes when the test
// process ends even if the test does not. Mounting needs the right to make mount namespaces
// (root, or CAP_SYS_ADMIN); without it mounted() is false and reason() says why, for the
// test's skip message.
#pragma once

#include <filesystem>
#include <string>

class FullTmpfs {
public:
    // Mounts a tmpfs of `kibibytes` over `folder` (which must exist); what is in the folder
    // is hidden while the mount stands.
    FullTmpfs(std::filesystem::path folder, int kibibytes = 64);
    // Unmounts.
    ~FullTmpfs();
    FullTmpfs(const FullTmpfs&) = delete;
    FullTmpfs& operator=(const FullTmpfs&) = delete;

    bool mounted() const { return isMounted; }
    const std::string& reason() const { return whyNot; }
    // Writes a filler file until the file system has no byte left; true when it is full.
    bool fill();

private:
    std::filesystem::path mountPoint;
    bool isMounted = false;
    std::string whyNot;
};
