// ProgramCopy: a built program placed with its "fonts" and "pitches" folders in a scratch
// folder of its own, so that a test can damage or remove those folders without touching the
// build. While the copy exists, ProgramRunner starts the copy (TUNDRELIX_BINARY_DIR points
// at it).
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

class ProgramCopy {
public:
    // Links (or copies) $TUNDRELIX_BINARY_DIR/bin/<program> and copies its two folders.
    explicit ProgramCopy(const std::string& program);

    // The folder the program runs from: it holds the program, "fonts" and "pitches".
    std::filesystem::path folder() const { return root.path() / "bin"; }
    bool ready() const { return isReady; }

    // Every file below `folder` (relative path -> contents); used to show files unchanged.
    static std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder);

private:
    TemporaryFolder root{"tundrelix-program"};
    ScopedEnvironment environment;
    bool isReady = false;
};
