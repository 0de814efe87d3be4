// ReplayState: a recorded game shown again, registered as "ReplayState".
//
// It runs the real play state on the recorded input, one recorded update per update, at
// the game's own speed, under the word "REPLAY" with the recorded score. The viewer's
// steering goes nowhere; what ends the showing depends on who asked for it (ReplayRequest):
// Escape or a click after R on the title, any input in the attract mode, and the end of
// the game: after its last recorded update the play state goes on updating without input for
// two seconds, so the game-over screen is the one the player saw (less the lines that speak
// to the player: a new best, how to restart). A replay from the command line quits the
// program instead of returning to the title: with status 0 when it played to its end or the
// viewer left it, 1 when it parted from the recording.
//
// The replayed game gets the recorded game area, scores of its own and no pointer (see
// ReplayHost), so it changes no score and records nothing. After every update it compares
// the arena's check with the recorded one, and at the end the score, the update count and
// the arena's checksum: at the first difference it says on standard error at which update
// the replay parted from the recording and leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/GamePlayState.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayHost.h"
#include "game/replays/ReplayPlayback.h"
#include "game/shared/ReplayRequest.h"
#include "text/TextLayout.h"

class Application;
class Drawer;
class Sounder;

// What the replayed play state is made with, made before it (the base-from-member idiom):
// the request taken from the global data and the host, which seeds the random generator.
class ReplayStart {
protected:
    explicit ReplayStart(Application* application);
    ReplayRequest request;
    std::shared_ptr<const Replay> replay;  // never empty; an empty replay when none was asked for
    ReplayHost host;
};

class ReplayState : private ReplayStart, public GamePlayState {
public:
    // Updates the end of the game stays on screen before the showing ends: two seconds.
    static constexpr int lingerUpdates = 120;
    // Updates of a recorded pause shown at the game's speed (one second); the rest of a long
    // pause (the window away, a break) passes at once.
    static constexpr int shownPauseUpdates = 60;
    // In the attract mode the pointer must move this far (game units) to count as input.
    static constexpr float attractPointerReach = 8.0f;

    ReplayState(Application* application, std::shared_ptr<Sounder> sounder);

    // The recorded input up to the next recorded update, that update and its check; after a
    // second of a recorded pause, the rest of the pause at once.
    void update() override;
    // The play state without its lines for the player, and the viewer's: "REPLAY", the
    // recorded score and what ends the showing.
    void draw(std::shared_ptr<Drawer> drawer) override;
    // The line that says what ends the showing, for the device used last.
    static const std::wstring& endText(InputDevice device);
    void inputDeviceChanged(InputDevice device) override;
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    void keyReleased(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    void mousePressed(int button, const TwoFloats& position) override;
    void mouseReleased(int button, const TwoFloats& position) override;
    void mouseMoved(const TwoFloats& position) override;
    void mouseWheel(int direction) override;
    // The viewer's stick steers nothing either; pushed beyond the dead zone play uses (on an
    // axis alone or as a deflection) in the attract mode, it ends the showing.
    void joystickAxis(const std::wstring& action, float value, int joystick, int axis) override;
    void stickMoved(const TwoFloats& deflection) override;
    // The viewer's window went away: the replay stands still (the recorded pauses are the
    // replayed game's own).
    void setPaused(bool isPaused) override;
    std::wstring name() override;

    // The replayed game's score as it stands.
    int replayScore() const;
    // Recorded updates played so far.
    std::uint32_t updatesPlayed() const { return playback.played(); }
    // The last recorded update has been played and matched the recording.
    bool reachedEnd() const { return finished; }
    // The update at which the replay parted from the recording, 0 while it has not.
    std::uint32_t partedAt() const { return playback.partedAt(); }

private:
    // Plays the recorded input up to and including the next update.
    void playNextUpdate();
    // Says where the replay parted and leaves, with the exit status 1 for a replay of the
    // command line.
    void part();
    // Back to the title, or quits for a replay of the command line with `exitStatus` (0: it
    // played to its end or the viewer left it). The state may be gone when this returns.
    void leave(int exitStatus = 0);

    ReplayPlayback playback;
    bool finished = false;
    bool leaving = false;
    bool viewerAway = false;
    int lingered = 0;
    int pausedFor = 0;  // updates the replayed game has stood paused on screen
    bool pointerSeen = false;
    TwoFloats firstPointer;
    std::wstring recordedScoreText;
    TextLayout replayTextLayout;
    TextLayout recordedScoreLayout;
    TextLayout endTextLayout;
};
