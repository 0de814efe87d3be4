// ProgramCopy: linking a program and copying its data folders into a scratch folder.
#include "robustness/ProgramCopy.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "support/ProgramRunner.h"

namespace fs = std::filesystem;

// Each failing step returns early instead of throwing on a file error, leaving ready() false, so a
// test has to check ready() before it relies on the copy.
ProgramCopy::ProgramCopy(const std::string& program) {
    const fs::path built = ProgramRunner::programPath(program);
    const fs::path builtFolder = built.parent_path();
    std::error_code error;
    fs::create_directories(folder(), error);
    if (error) return;
    // A hard link is instant and keeps the program's own name and folder for /proc/self/exe.
    fs::create_hard_link(built, folder() / program, error);
    // Hard links cannot cross file systems, so a scratch folder on another one gets a full copy.
    if (error) {
        error.clear();
        fs::copy_file(built, folder() / program, error);
        if (error) return;
    }
    // These are copied, never linked: a hard-linked file overwritten in place by a test would
    // change in the build too.
    for (const char* data : {"fonts", "pitches"}) {
        fs::copy(builtFolder / data, folder() / data, fs::copy_options::recursive, error);
        if (error) return;
    }
    // Set last, so an early return leaves the variable alone; it names the root, the parent of
    // "bin".
    environment.set("TUNDRELIX_BINARY_DIR", root.path().string());
    isReady = true;
}

std::map<std::string, std::string> ProgramCopy::contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    // A missing folder gives an empty map, just as an empty one does.
    if (!fs::is_directory(folder, error)) return contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        contents[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}
