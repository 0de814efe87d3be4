// BoardTokens: board.txt read and rewritten through TextFile.
#include "board/client/BoardTokens.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {

struct Line {
    std::string url, name, token;
};

// The board's address as one key: without a trailing "/".
std::string key(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::vector<Line> readAll(const std::wstring& path) {
    std::vector<Line> lines;
    if (path.empty()) return lines;
    TextFile file(path);
    std::wstring text;
    while (!file.readLine(text)) {
        const std::string line = toUtf8(text);
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) continue;
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

}  // namespace

BoardTokens::BoardTokens(std::wstring path) : filePath(path.empty() ? saveFilePath(fileName) : std::move(path)) {}

std::string BoardTokens::tokenFor(const std::string& url, const std::string& name) const {
    for (const Line& line : readAll(filePath))
        if (line.url == key(url) && line.name == name) return line.token;
    return "";
}

bool BoardTokens::remember(const std::string& url, const std::string& name, const std::string& token) const {
    if (filePath.empty() || !ensureParentFolder(filePath)) return false;
    // Made for its owner alone before the first write: the save keeps the mode it finds.
    const std::string utf8Path = toUtf8(filePath);
    const int made = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) ::close(made);
    std::vector<Line> lines = readAll(filePath);
    bool replaced = false;
    for (Line& line : lines) {
        if (line.url == key(url) && line.name == name) {
            line.token = token;
            replaced = true;
        }
    }
    if (!replaced) lines.push_back({key(url), name, token});
    TextFile file(filePath);
    for (const Line& line : lines) file.writeText(fromUtf8(line.url + "\t" + line.name + "\t" + line.token + "\n"));
    return file.close();
}
