// RecordedPlayState: the play state the game registers as "GamePlayState": the game itself,
// recorded from its first update to its game over as a Replay, and saved with the scores
// as lastGame.replay (and bestGame.replay when it set a new best score).
//
// Everything the game is played with passes through here on its way to the play state: the
// key and button presses and releases and the pauses as they come, and the pointer target
// as each update used it (read after the update, so that it is the same whether the mouse
// or anything else set it). The random counter and the game area are taken before the play
// state makes its first random draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/GamePlayState.h"
#include "game/replays/Replay.h"

class Application;
class Sounder;

// The start of the recording, made before the play state it records (the base-from-member
// idiom): the counter must be read before the play state's first random draw.
class RecordingStart {
protected:
    explicit RecordingStart(Application* application);
    Replay recording;
};

class RecordedPlayState : private RecordingStart, public GamePlayState {
public:
    static constexpr const wchar_t* lastGameFile = L"lastGame.replay";
    static constexpr const wchar_t* bestGameFile = L"bestGame.replay";

    RecordedPlayState(Application* application, std::shared_ptr<Sounder> sounder);

    void update() override;
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    void keyReleased(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    void mousePressed(int button, const TwoFloats& position) override;
    void mouseReleased(int button, const TwoFloats& position) override;
    void setPaused(bool isPaused) override;

    // The game as recorded so far (complete once the player is hit).
    const Replay& replay() const { return recording; }
    // False once the game has ended (or grew too long to keep): nothing more is recorded.
    bool recordingNow() const { return recordingOn; }

private:
    // Ends the recording at game over and saves it beside the scores.
    void finish();
    // Stops recording a game that no longer fits; it is not saved.
    void giveUp();

    bool recordingOn = true;
    TwoFloats lastTarget;
    bool windowAway = false;  // what the application said last through setPaused
};
