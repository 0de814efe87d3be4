// HeldSaveLock: another program's write of a file, as a test plays it: the exclusive lock on
// the file's temporary file (the name a save writes to before it renames), held from the
// test's own descriptor until released, so that a save made meanwhile (on another thread of
// the test) has to wait for it.
#pragma once

#include <filesystem>
#include <string>

class HeldSaveLock {
public:
    // Opens (making it if needed) the temporary file and takes its lock; locked() says
    // whether that worked.
    explicit HeldSaveLock(std::filesystem::path temporaryFile);
    // Releases the lock if it is still held.
    ~HeldSaveLock();
    HeldSaveLock(const HeldSaveLock&) = delete;
    HeldSaveLock& operator=(const HeldSaveLock&) = delete;

    bool locked() const { return fd >= 0; }
    // True once another descriptor of this process has the same file open (a save reached the
    // temporary file and waits for the lock); false after `milliseconds`.
    bool waitForAnotherOpener(int milliseconds) const;
    // Ends the write as its writer would: `bytes` into the temporary file, renamed onto
    // `target`, then the lock released. False when a step failed.
    bool finishWrite(const std::string& bytes, const std::filesystem::path& target);
    // Lets the lock go without writing.
    void release();

private:
    std::filesystem::path path;
    int fd = -1;
};
