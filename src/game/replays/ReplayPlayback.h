// ReplayPlayback: a recording handed back to a play state update by update, with the checks
// that tell whether the game still goes as it was recorded.
//
// Both ways of playing a recording use it: the replay state, which shows the game at its own
// speed, and the verifier, which runs it without drawing as fast as it can. Each call hands
// the play state the recorded input up to the next recorded update, runs that update and
// compares the arena's check byte, the player's hit (it comes in the last update and in no
// other) and, after the last update, the score and the arena's checksum with the recording.
// A recorded input that asks the play state to leave (no real recording holds one) also
// parts the game from the recording.
#pragma once

#include <cstdint>

#include "game/replays/Replay.h"

class GamePlayState;
class ReplayHost;

class ReplayPlayback {
public:
    enum class Step {
        played,    // one recorded update ran and matched the recording
        finished,  // the last recorded update ran and the game ended as recorded
        parted,    // the game went another way than the recording (see partedAt)
        empty,     // the recording holds no update: there is nothing to play
    };

    // `replay` outlives the playback and stays unchanged.
    explicit ReplayPlayback(const Replay& replay);

    // Plays the recorded input up to and including the next update on `play`, whose host is
    // `host`. The input goes to the play state's own handlers (GamePlayState's), not to those
    // of a class derived from it, so a replay state may take the viewer's input for itself.
    Step playNextUpdate(GamePlayState& play, const ReplayHost& host);

    // Recorded updates run so far.
    std::uint32_t played() const { return updatesPlayed; }
    // The update at which the game parted from the recording; 0 while it has not.
    std::uint32_t partedAt() const { return parted; }

private:
    // Hands one recorded input that is not an update to the play state.
    static void deliver(GamePlayState& play, const Replay::Input& input);
    Step part();

    const Replay* replay;
    Replay::Cursor cursor;
    std::uint32_t updatesPlayed = 0;
    std::uint32_t parted = 0;
};
