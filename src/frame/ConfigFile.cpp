// ConfigFile: reading and first-run writing of config.txt.
#include "frame/ConfigFile.h"

#include <utility>

#include "frame/Paths.h"
#include "frame/TextFile.h"

ConfigFile::ConfigFile(std::wstring path) : filePath(std::move(path)) {}

void ConfigFile::read() {
    // writeIfNew trusts this flag, so read must run first, or an existing file would count as new.
    fileExisted = fileExists(filePath);
    if (!fileExisted) return;
    TextFile file(filePath);
    std::wstring line;
    while (!file.readLine(line)) {
        std::size_t space = line.find(L' ');
        std::wstring key = space == std::wstring::npos ? line : line.substr(0, space);
        std::wstring value = space == std::wstring::npos ? line : line.substr(space + 1);
        // The last line for a key wins. A line such as "-w " has an empty value and leaves the
        // entry as it was.
        if (!key.empty() && !value.empty()) values[key] = value;
    }
}

void ConfigFile::writeIfNew() {
    if (fileExisted || filePath.empty()) return;
    TextFile file(filePath);
    for (const auto& [key, value] : values)
        if (!value.empty()) file.writeText(key + L" " + value + L"\n");
    file.writeText(L"", true);
}
