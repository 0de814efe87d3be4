// ReplayFile: a Replay written to and read from a text file (lastGame.replay,
// bestGame.replay in the save folder).
//
// The format, version 1, is UTF-8 text with one record a line. The first line is the
// header: the format's name and version, then pairs of a word and its values:
//
//   TundrelixReplay 1 program 1.0.0 random 123456 area 44a00000 44340000
//     pitches <8 values> score 42 updates 1834 checksum 9f3a12bc
//
// (one line): the program that recorded it, the random counter the game started from
// (decimal), the game area and the pitch scale, the final score, the number of updates
// and the arena's checksum after the last one. Every float is written as the eight hex
// digits of its 32 bits, so it reads back exactly. The input follows, in the order it
// reached the play state:
//
//   t X Y             the pointer target from the next update on
//   k+ M ACTION KEY   a key pressed (k- released) with modifier M (0 none, 1 Ctrl, 2 Shift,
//                     3 Alt, 4 Meta); names in UTF-8, every byte that is not printable
//                     ASCII, and "%", written as %XX; an empty name is "-" (and "-" is %2D)
//   b+ N X Y          mouse button N pressed (b- released) at X, Y
//   p+ / p-           the game paused / went on
//   u N CC...         N updates (1 to 64) with the input as it stands, then the check byte
//                     of the arena after each (2 hex digits each, ArenaChecksum)
//
// A file is read whole or not at all: the reader refuses, with one line naming the file
// and the reason, a file that is not a replay, one of another format version, and any
// record it cannot read, a count beyond the limits of Replay or updates that do not add
// up to the header's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/replays/Replay.h"


class ReplayFile {
public:
    static constexpr int formatVersion = 1;
    // The first word of every replay file.
    static constexpr const char* formatName = "TundrelixReplay";
    // The largest file read or written: a day of updates with a new target in each takes
    // about 140 MB, keys and clicks come on top.
    static constexpr std::uint64_t maxFileBytes = std::uint64_t(256) << 20;

    // Writes the replay as a whole new file (the old one stays until the new one is
    // complete); false, with one line on standard error, when that failed.
    static bool write(const std::wstring& path, const Replay& replay);
    // Reads a file into `replay` (which must be fresh). False with the reason in `error`,
    // one line without the file's name, when the file cannot be read as a replay. Only a
    // regular file of at most maxFileBytes is read; anything else is refused before a byte of
    // it is read, with the true reason (no such file, a folder, a symlink loop, unreadable, a
    // pipe or device, too large).
    // `stop`, asked every few thousand lines, ends the reading early (false, with the reason
    // `stoppedReason`): the program is ending.
    static bool read(const std::wstring& path, Replay& replay, std::string& error,
                     const std::function<bool()>& stop = {});
    static constexpr const char* stoppedReason = "the program is ending";
    // The same from the bytes of a whole file, read as the file would be; a header that counts
    // more than `mostUpdates` updates is refused before any record is read.
    static bool parse(const std::string& text, Replay& replay, std::string& error,
                      std::uint32_t mostUpdates = Replay::maxUpdates);
    // Reads a file as read does, printing "Tundrelix: cannot play <path>: <reason>" on standard error when it fails.
    // Nothing is said when `stop` ended the reading.
    static bool load(const std::wstring& path, Replay& replay, const std::function<bool()>& stop = {});
};
