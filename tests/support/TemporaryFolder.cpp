// TemporaryFolder: creating a unique folder with mkdtemp and removing it recursively.
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix, const std::filesystem::path& base) {
    std::error_code error;
    // The error_code overload makes an unusable base fall back to the system folder instead of
    // throwing.
    const std::filesystem::path parent = !base.empty() && std::filesystem::is_directory(base, error)
                                             ? base
                                             : std::filesystem::temp_directory_path();
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the six X characters in place, so the pattern must be writable; on failure
    // folder stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}
