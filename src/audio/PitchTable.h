// PitchTable: the eight note frequencies a game draws its notes from.
//
// Filled from a pitch file chosen at random from the "pitches" folder beside the program, so
// that every game sounds in a scale of its own. A pitch file holds one decimal number per
// line; line k sets entry k to a quarter of the number. Used on the game thread only.
#pragma once

#include <string>

class PitchTable {
public:
    static constexpr int entryCount = 8;

    // Fills the table from a random pitch file of the "pitches" folder beside the program.
    void load();
    // The same from a random entry of `folder`; the table is left as it is when the folder is
    // missing or empty or the chosen entry is not a readable ".txt" file.
    void loadFrom(const std::wstring& folder);
    // Reads the first eight lines of one pitch file; lines that are not a usable pitch leave
    // their entry unchanged.
    void loadFile(const std::wstring& path);
    // The pitch selected by x in [0, 1]: entry 0 at 0, entry 7 at 1.
    float at(float x) const;

    float entry(int index) const { return entries[index]; }
    void setEntry(int index, float hz) { entries[index] = hz; }

    // Parses a pitch-file line: leading blanks skipped, anything after the number ignored.
    // True (with the number in `number`) only for a finite number whose frequency (a quarter
    // of it) lies in the audible range, 20 to 20000 Hz.
    static bool parseLine(const std::wstring& line, float& number);

private:
    float entries[entryCount] = {};
};
