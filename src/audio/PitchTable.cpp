// PitchTable: choosing and reading a pitch file, and picking a pitch.
#include "audio/PitchTable.h"

#include <charconv>
#include <cmath>
#include <string>

#include "frame/GameRandom.h"
#include "frame/Paths.h"
#include "frame/TextFile.h"

namespace {
// A pitch file's numbers are four times the stored frequency (Hz).
constexpr float fileToHz = 0.25f;
// The frequency a line gives (its number times fileToHz) must be one a listener can hear;
// lines outside this range, in Hz, are skipped.
constexpr double lowestHz = 20;
constexpr double highestHz = 20000;
// x in [0, 1] is spread over the eight entries with this factor, so that 1 still gives 7.
constexpr float indexSpread = 7.99f;
}  // namespace

bool PitchTable::parseLine(const std::wstring& line, float& number) {
    std::size_t start = 0;
    while (start < line.size() && (line[start] == L' ' || line[start] == L'\t')) ++start;
    // Numbers are plain ASCII; the first other character ends the number.
    std::string text;
    for (std::size_t i = start; i < line.size() && line[i] > 0 && line[i] < 128; ++i)
        text.push_back(static_cast<char>(line[i]));
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    const double hz = value * fileToHz;
    if (!std::isfinite(value) || hz < lowestHz || hz > highestHz) return false;
    number = static_cast<float>(value);
    return true;
}

void PitchTable::load() {
    loadFrom(besideProgram(L"pitches"));
}

void PitchTable::loadFrom(const std::wstring& folder) {
    const int count = countEntries(folder);
    const float r = gameRandom().random();
    const std::wstring path = entryPath(folder, static_cast<int>(r * static_cast<float>(count)));
    if (path.empty()) return;
    if (!fileExists(path) || fileExtension(path) != L"txt") return;
    loadFile(path);
}

void PitchTable::loadFile(const std::wstring& path) {
    TextFile file(path);
    std::wstring line;
    // Only the first eight lines are used, so the rest of the file is never read: a huge
    // file costs no more than a short one when a game starts.
    for (int k = 0; k < entryCount && !file.readLine(line); ++k) {
        float number = 0;
        if (parseLine(line, number)) entries[k] = number * fileToHz;
    }
}

float PitchTable::at(float x) const {
    // Callers pass [0, 1]; anything else (NaN included) still picks an existing entry. The
    // range is checked before the conversion, which is undefined for values an int cannot hold.
    const float scaled = x * indexSpread;
    if (!(scaled >= 0.0f)) return entries[0];
    if (scaled >= static_cast<float>(entryCount)) return entries[entryCount - 1];
    return entries[static_cast<int>(scaled)];
}
