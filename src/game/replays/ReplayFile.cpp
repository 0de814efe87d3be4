// ReplayFile: the text form of a replay, its writer and its strict reader.
#include "game/replays/ReplayFile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/CmdLineParams.h"
#include "frame/Paths.h"
#include "frame/Report.h"
#include "frame/TextEncoding.h"
#include "frame/TextFile.h"
#include "game/replays/Replay.h"

namespace {

// Lines read between two questions whether to stop.
constexpr std::uint32_t stopCheckLines = 4096;
// Updates per "u" line at most.
constexpr std::uint32_t updatesPerLine = 64;
// Text collected before it is handed to the file.
constexpr std::size_t chunkCharacters = 1 << 15;
// The game area's sides the reader accepts, in game units.
constexpr float smallestSide = 100.0f;
constexpr float largestSide = 10000.0f;
// Positions (targets, clicks) the reader accepts lie within this far of the origin.
constexpr float farthestPosition = 1.0e6f;
// The pitch range of a pitch table entry, in hertz; 0 is an entry no scale set (a game played
// without its pitches folder records it, and its replay plays as silently).
constexpr float lowestPitch = 20.0f;
constexpr float highestPitch = 20000.0f;
// The largest modifier number (Modifier::meta).
constexpr unsigned largestModifier = 4;
constexpr unsigned largestButton = 255;
// The longest program version a header may name.
constexpr std::size_t longestVersion = 32;

const char hexDigits[] = "0123456789abcdef";

std::wstring hex8(std::uint32_t value) {
    wchar_t text[9];
    for (int i = 0; i < 8; ++i) text[i] = static_cast<wchar_t>(hexDigits[(value >> (28 - 4 * i)) & 0xf]);
    text[8] = L'\0';
    return text;
}

std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A name with every byte that is not printable ASCII (and "%") as %XX; "" as "-".
std::wstring escapedName(const std::wstring& name) {
    if (name.empty()) return L"-";
    if (name == L"-") return L"%2D";
    std::wstring out;
    for (unsigned char c : toUtf8(name)) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(std::toupper(hexDigits[c >> 4]));
            out += static_cast<wchar_t>(std::toupper(hexDigits[c & 0xf]));
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return out;
        start = space + 1;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly eight hex digits.
bool readHex8(const std::string& word, std::uint32_t& value) {
    if (word.size() != 8) return false;
    value = 0;
    for (char c : word) {
        const int digit = hexValue(c);
        if (digit < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Decimal digits only, no sign, at most `largest`.
bool readDecimal(const std::string& word, std::uint64_t largest, std::uint64_t& value) {
    if (word.empty() || word.size() > 10) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= largest;
}

bool readFloat(const std::string& word, float& value) {
    std::uint32_t bits = 0;
    if (!readHex8(word, bits)) return false;
    value = bitsFloat(bits);
    return std::isfinite(value);
}

bool readPosition(const std::string& x, const std::string& y, TwoFloats& position) {
    return readFloat(x, position.x) && readFloat(y, position.y) &&
           std::fabs(position.x) <= farthestPosition && std::fabs(position.y) <= farthestPosition;
}

bool readName(const std::string& word, std::wstring& name) {
    if (word == "-") {
        name.clear();
        return true;
    }
    std::string bytes;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c <= 0x20 || c >= 0x7f) return false;
        if (c != '%') {
            bytes += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= word.size()) return false;
        const int high = hexValue(word[i + 1]);
        const int low = hexValue(word[i + 2]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (bytes.empty() || bytes.size() > 4 * Replay::maxNameLength) return false;
    name = fromUtf8(bytes);
    return !name.empty() && name.size() <= Replay::maxNameLength;
}

// The header's words after the format's name and version, checked and kept.
bool readHeader(const std::vector<std::string>& w, Replay& replay, std::string& error,
                std::uint32_t mostUpdates = Replay::maxUpdates) {
    // name version program V random R area X Y pitches P*8 score S updates U checksum C
    constexpr std::size_t headerWords = 24;
    if (w.size() != headerWords || w[2] != "program" || w[4] != "random" || w[6] != "area" ||
        w[9] != "pitches" || w[18] != "score" || w[20] != "updates" || w[22] != "checksum") {
        error = "its header line is not that of a replay";
        return false;
    }
    if (w[3].empty() || w[3].size() > longestVersion) {
        error = "its header names no program version";
        return false;
    }
    std::uint64_t number = 0;
    if (!readDecimal(w[5], 0xffffffffu, number)) {
        error = "its random counter is not a number";
        return false;
    }
    replay.start.randomCounter = static_cast<std::uint32_t>(number);
    TwoFloats area;
    if (!readFloat(w[7], area.x) || !readFloat(w[8], area.y) || area.x < smallestSide ||
        area.y < smallestSide || area.x > largestSide || area.y > largestSide) {
        error = "its game area is not a size the game can have";
        return false;
    }
    replay.start.area = area;
    for (int i = 0; i < PitchTable::entryCount; ++i) {
        float pitch = 0.0f;
        if (!readFloat(w[10 + static_cast<std::size_t>(i)], pitch) ||
            (pitch != 0.0f && (pitch < lowestPitch || pitch > highestPitch))) {
            error = "its pitch scale is not one of audible pitches";
            return false;
        }
        replay.start.pitches[i] = pitch;
    }
    if (!readDecimal(w[19], 0x7fffffff, number)) {
        error = "its score is not a number of 0 or more";
        return false;
    }
    replay.end.score = static_cast<int>(number);
    if (!readDecimal(w[21], Replay::maxUpdates, number) || number == 0) {
        error = "its count of updates is not one of 1 to " + std::to_string(Replay::maxUpdates);
        return false;
    }
    replay.end.updates = static_cast<std::uint32_t>(number);
    if (replay.end.updates > mostUpdates) {
        error = "it holds " + std::to_string(replay.end.updates) + " updates, more than the " +
                std::to_string(mostUpdates) + " allowed";
        return false;
    }
    if (!readHex8(w[23], replay.end.checksum)) {
        error = "its checksum is not eight hex digits";
        return false;
    }
    return true;
}

// One line of input; false when it is not a record this reader knows or a limit is reached.
bool readRecord(const std::string& line, Replay& replay, bool& lastWasUpdate, std::string& what) {
    const std::vector<std::string> w = words(line);
    const std::string& tag = w[0];
    bool added = true;
    if (tag == "u" && w.size() == 3) {
        std::uint64_t count = 0;
        if (!readDecimal(w[1], updatesPerLine, count) || count == 0 || w[2].size() != 2 * count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const int high = hexValue(w[2][2 * i]);
            const int low = hexValue(w[2][2 * i + 1]);
            if (high < 0 || low < 0) return false;
            if (replay.updates() >= replay.end.updates) {
                what = "more updates than its header counts";
                return false;
            }
            if (!replay.addUpdate(static_cast<std::uint8_t>(high * 16 + low))) {
                what = "more updates than a replay holds";
                return false;
            }
        }
        lastWasUpdate = true;
        return true;
    }
    if (tag == "t" && w.size() == 3) {
        TwoFloats target;
        if (!readPosition(w[1], w[2], target)) return false;
        if (replay.inputFullBeforeUpdate(true)) {
            what = "a second target before one update";
            return false;
        }
        added = replay.addTarget(target);
    } else if ((tag == "k+" || tag == "k-") && w.size() == 4) {
        std::uint64_t modifier = 0;
        std::wstring action, key;
        if (!readDecimal(w[1], largestModifier, modifier) || !readName(w[2], action) || !readName(w[3], key))
            return false;
        added = replay.addKey(tag == "k+", action, key, static_cast<Modifier>(modifier));
    } else if ((tag == "b+" || tag == "b-") && w.size() == 4) {
        std::uint64_t button = 0;
        TwoFloats position;
        if (!readDecimal(w[1], largestButton, button) || !readPosition(w[2], w[3], position)) return false;
        added = replay.addButton(tag == "b+", static_cast<int>(button), position);
    } else if ((tag == "p+" || tag == "p-") && w.size() == 1) {
        added = replay.addPause(tag == "p+");
    } else {
        return false;
    }
    if (!added)
        what = replay.inputFullBeforeUpdate(false)
                   ? "more than " + std::to_string(Replay::maxEventsPerUpdate) + " inputs before one update"
                   : "more input than a replay holds";
    lastWasUpdate = false;
    return added;
}

// The first line, with its line feed: the format, the program, the start and the recorded end.
std::wstring headerLine(const Replay& replay) {
    std::wstring text =
        fromUtf8(ReplayFile::formatName) + L" " + std::to_wstring(ReplayFile::formatVersion) + L" program " +
        CmdLineParams::version() + L" random " + std::to_wstring(replay.start.randomCounter) + L" area " +
        hex8(floatBits(replay.start.area.x)) + L" " + hex8(floatBits(replay.start.area.y)) + L" pitches";
    for (float pitch : replay.start.pitches) text += L" " + hex8(floatBits(pitch));
    text += L" score " + std::to_wstring(replay.end.score) + L" updates " +
            std::to_wstring(replay.end.updates) + L" checksum " + hex8(replay.end.checksum) + L"\n";
    return text;
}

// The line of one input other than an update, without its line feed.
std::wstring inputLine(const Replay::Input& input) {
    switch (input.kind) {
        case Replay::Kind::target:
            return L"t " + hex8(floatBits(input.position.x)) + L" " + hex8(floatBits(input.position.y));
        case Replay::Kind::keyPressed:
        case Replay::Kind::keyReleased:
            return (input.kind == Replay::Kind::keyPressed ? L"k+ " : L"k- ") +
                   std::to_wstring(static_cast<int>(input.modifier)) + L" " + escapedName(*input.action) +
                   L" " + escapedName(*input.key);
        case Replay::Kind::mousePressed:
        case Replay::Kind::mouseReleased:
            return (input.kind == Replay::Kind::mousePressed ? L"b+ " : L"b- ") +
                   std::to_wstring(input.button) + L" " + hex8(floatBits(input.position.x)) + L" " +
                   hex8(floatBits(input.position.y));
        case Replay::Kind::paused:
            return L"p+";
        default:
            return L"p-";
    }
}

}  // namespace

bool ReplayFile::write(const std::wstring& path, const Replay& replay) {
    TextFile file(path);
    std::wstring text = headerLine(replay);

    std::uint32_t pending = 0;
    std::uint64_t written = 0;  // characters handed to the file, all of them one byte each
    std::wstring checks;
    auto flushUpdates = [&] {
        if (pending == 0) return;
        text += L"u " + std::to_wstring(pending) + L" " + checks + L"\n";
        pending = 0;
        checks.clear();
    };
    Replay::Cursor cursor(replay);
    Replay::Input input;
    while (cursor.next(input)) {
        if (input.kind == Replay::Kind::update) {
            checks += static_cast<wchar_t>(hexDigits[input.check >> 4]);
            checks += static_cast<wchar_t>(hexDigits[input.check & 0xf]);
            if (++pending == updatesPerLine) flushUpdates();
        } else {
            flushUpdates();
            text += inputLine(input);
            text += L"\n";
        }
        if (text.size() >= chunkCharacters) {
            written += text.size();
            if (written > maxFileBytes) break;
            file.writeText(text);
            text.clear();
        }
    }
    flushUpdates();
    written += text.size();
    // Nothing is written that the reader would refuse as too large.
    if (written > maxFileBytes) {
        file.discardWrite();
        Report::say("could not save " + toUtf8(path) + ": the replay is larger than a replay file may be");
        return false;
    }
    file.writeText(text);
    return file.close();
}

namespace {

// The header and the records, from `nextLine` (which returns false at the end, and hands each
// line over as UTF-8 without its line end).
template <class NextLine>
bool readLines(NextLine nextLine, Replay& replay, std::string& error, std::uint32_t mostUpdates) {
    std::string line;
    if (!nextLine(line)) {
        error = "it is empty";
        return false;
    }
    const std::vector<std::string> header = words(line);
    if (header.size() < 2 || header[0] != ReplayFile::formatName) {
        error = "it is not a replay";
        return false;
    }
    std::uint64_t version = 0;
    if (!readDecimal(header[1], 0xffffffffu, version)) {
        error = "it is not a replay";
        return false;
    }
    if (version != static_cast<std::uint64_t>(ReplayFile::formatVersion)) {
        error = "it is a replay of format version " + std::to_string(version) +
                ", and this program plays version " + std::to_string(ReplayFile::formatVersion);
        return false;
    }
    if (!readHeader(header, replay, error, mostUpdates)) return false;

    bool lastWasUpdate = false;
    std::size_t lineNumber = 1;
    while (nextLine(line)) {
        ++lineNumber;
        std::string what;
        if (line.empty() || !readRecord(line, replay, lastWasUpdate, what)) {
            error =
                "line " + std::to_string(lineNumber) + " holds " + (what.empty() ? "no replay record" : what);
            return false;
        }
    }
    if (replay.updates() != replay.end.updates) {
        error = "it ends after " + std::to_string(replay.updates()) + " of its " +
                std::to_string(replay.end.updates) + " updates";
        return false;
    }
    if (!lastWasUpdate) {
        error = "it holds input after its last update";
        return false;
    }
    return true;
}

}  // namespace

bool ReplayFile::read(const std::wstring& path, Replay& replay, std::string& error,
                      const std::function<bool()>& stop) {
    error = regularFileProblem(path, maxFileBytes);
    if (!error.empty()) return false;
    TextFile file(path);
    // A file that grows while it is read ends at the largest size a replay has.
    std::uint64_t bytesRead = 0;
    std::uint32_t lines = 0;
    bool cut = false, stopped = false;
    auto nextLine = [&](std::string& line) {
        // A termination signal is answered within a few milliseconds of reading.
        if (stop && ++lines % stopCheckLines == 0 && stop()) stopped = true;
        std::wstring wide;
        if (stopped || file.readLine(wide)) return false;
        line = toUtf8(wide);
        bytesRead += line.size() + 1;
        cut = bytesRead > maxFileBytes;
        return !cut;
    };
    const bool read = readLines(nextLine, replay, error, Replay::maxUpdates);
    if (cut) error = "it grew larger than a replay can be while it was read";
    if (stopped) error = stoppedReason;
    return read && !cut && !stopped;
}

bool ReplayFile::parse(const std::string& text, Replay& replay, std::string& error, std::uint32_t mostUpdates) {
    // As a text file reads: a leading byte-order mark skipped, one carriage return before a
    // line feed (or the end) taken as part of the line end, no line after a last line feed.
    static const std::string byteOrderMark = "\xef\xbb\xbf";
    std::size_t at = text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? byteOrderMark.size() : 0;
    auto nextLine = [&text, &at](std::string& line) {
        if (at >= text.size()) return false;
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        line.assign(text, at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        return true;
    };
    return readLines(nextLine, replay, error, mostUpdates);
}

bool ReplayFile::load(const std::wstring& path, Replay& replay, const std::function<bool()>& stop) {
    std::string error;
    if (read(path, replay, error, stop)) return true;
    if (error == stoppedReason) return false;
    Report::say("cannot play " + toUtf8(path) + ": " + error);
    return false;
}
