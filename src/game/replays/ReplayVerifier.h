// ReplayVerifier: a recorded game proven by playing it again, with no window, no drawing, no
// sound and no clock.
//
// The bytes of a replay file are read as the game reads them; a file that is not a replay the
// game can play, or that holds more updates than the caller allows, is refused before any
// update runs. Otherwise the real play state runs the recording update by update (as the replay
// state does, without drawing or waiting), on a host of its own with the recorded game area and
// scores kept nowhere, until the game ends as recorded (verified) or goes another way (parted).
//
// The play state uses the process-wide random generator and pools: one verification runs at a
// time in a process, and the generator's counter is put back as it was when the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/replays/Replay.h"

class ReplayVerifier {
public:
    // The largest file read at all, in bytes: more than a day of play holds.
    static constexpr std::size_t largestFileBytes = std::size_t(256) << 20;

    enum class Verdict { verified, parted, refused };

    // Bounds on the work for a file from anyone.
    struct Limits {
        // Recordings of more updates than this are refused unplayed.
        std::uint32_t maxUpdates = Replay::maxUpdates;
    };

    struct Result {
        Verdict verdict = Verdict::refused;
        // The score, the updates run and the arena's checksum where the game ended (verified)
        // or where it parted from the recording; 0 for a refused file.
        int score = 0;
        std::uint32_t updates = 0;
        std::uint32_t checksum = 0;
        // The update at which the game parted from the recording; 0 unless it parted.
        std::uint32_t partedAt = 0;
        // Why a file was refused, in one line; empty unless it was.
        std::string reason;
    };

    // Verifies the replay file whose whole contents are `bytes`.
    static Result verify(const std::string& bytes, const Limits& limits);
    // Plays a replay already read, without a limit.
    static Result play(const Replay& replay);
};
