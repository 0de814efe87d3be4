// TemporaryFolder: a fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

class TemporaryFolder {
public:
    // Creates a folder whose name starts with `prefix`, in `base` when given and there.
    explicit TemporaryFolder(const std::string& prefix = "tundrelix-test",
                             const std::filesystem::path& base = {});
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    // path() / name.
    std::filesystem::path file(const std::string& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};
