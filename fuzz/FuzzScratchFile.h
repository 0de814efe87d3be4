// FuzzScratchFile: one file in a private scratch folder that a fuzz target fills with the
// fuzzer's bytes before handing its path to a reader of the game's files.
//
// The folder is made once per process (under $TMPDIR, else /tmp) and removed at exit, so
// that parallel fuzzer processes never share files and nothing is left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzScratchFile {
public:
    // A file called `name` in this process's scratch folder; nothing is written yet.
    explicit FuzzScratchFile(const std::string& name);

    // Replaces the file's contents with these bytes; false when the file cannot be written.
    bool write(const std::uint8_t* data, std::size_t size) const;
    // The whole file, or "" when it is missing.
    std::string read() const;
    // Removes the file.
    void remove() const;

    const std::string& path() const { return narrowPath; }
    // The same path as the program's readers take it.
    std::wstring widePath() const;

    // The scratch folder of this process.
    static const std::string& folder();

private:
    std::string narrowPath;
};
