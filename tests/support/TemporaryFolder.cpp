// TemporaryFolder: creating a unique folder with mkdtemp and removing it recursively.
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}
