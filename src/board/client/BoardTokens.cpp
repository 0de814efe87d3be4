// BoardTokens: board.txt read and rewritten through TextFile.
#include "board/client/BoardTokens.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"

namespace {

// Keeps no state but a file path: each lookup or change reads the whole file into Line records,
// and a change writes them all back. Addresses given by callers pass through key() before they are
// compared or stored, so a trailing slash makes no second line. The order of lines matters, since
// the front one is the game's board: remember() edits in place or appends, while choose() moves a
// line to the front.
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
        // A line with fewer than two tabs yields no record, so the next rewrite drops it. Tabs
        // after the second stay in the token.
        if (second == std::string::npos) continue;
        lines.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return lines;
}

// Rewrites the file with `lines`, made for its owner alone before the first write (the save
// keeps the mode it finds).
bool writeAll(const std::wstring& path, const std::vector<Line>& lines) {
    if (path.empty() || !ensureParentFolder(path)) return false;
    const std::string utf8Path = toUtf8(path);
    const int made = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail when the file already exists, so a negative result is no error
    // here; whether the save worked is told by close() below.
    if (made >= 0) ::close(made);
    TextFile file(path);
    for (const Line& line : lines)
        file.writeText(fromUtf8(line.url + "\t" + line.name + "\t" + line.token + "\n"));
    return file.close();
}

}  // namespace

BoardTokens::BoardTokens(std::wstring path) : filePath(path.empty() ? saveFilePath(fileName) : std::move(path)) {}

std::string BoardTokens::tokenFor(const std::string& url, const std::string& name) const {
    for (const Line& line : readAll(filePath))
        if (line.url == key(url) && line.name == name) return line.token;
    return "";
}

bool BoardTokens::remember(const std::string& url, const std::string& name, const std::string& token) const {
    std::vector<Line> lines = readAll(filePath);
    bool replaced = false;
    for (Line& line : lines) {
        if (line.url == key(url) && line.name == name) {
            line.token = token;
            replaced = true;
        }
    }
    // In an empty file this line becomes the first, and so also the one chosen() returns.
    if (!replaced) lines.push_back({key(url), name, token});
    return writeAll(filePath, lines);
}

bool BoardTokens::chosen(Choice& choice) const {
    const std::vector<Line> lines = readAll(filePath);
    if (lines.empty()) return false;
    choice = Choice{lines.front().url, lines.front().name, lines.front().token};
    return true;
}

bool BoardTokens::choose(const std::string& url, const std::string& name) const {
    std::vector<Line> lines = readAll(filePath);
    Line first{key(url), name, ""};
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (line->url == first.url && line->name == name) {
            first.token = line->token;
            // The erase invalidates the iterator, so the loop must end here; the token was copied
            // just before.
            lines.erase(line);
            break;
        }
    }
    lines.insert(lines.begin(), first);
    return writeAll(filePath, lines);
}
