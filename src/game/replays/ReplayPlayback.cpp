// ReplayPlayback: the recorded input fed to the play state and the checks after each update.
#include "game/replays/ReplayPlayback.h"

#include "game/replays/ArenaChecksum.h"
#include "game/play/GamePlayState.h"
#include "game/replays/ReplayHost.h"
#include "game/shared/TundrelixGlobalData.h"

// Steps a play state through a recording with one cursor that only moves forward, so a playback
// serves a single run. Each call delivers inputs until it meets an update record, runs that update
// and compares the results. The first mismatch is kept in `parted`, which answers every later call
// without touching the play state.
ReplayPlayback::ReplayPlayback(const Replay& replay) : replay(&replay), cursor(replay) {}

void ReplayPlayback::deliver(GamePlayState& play, const Replay::Input& input) {
    // Qualified calls: the play state's own handlers, whatever a derived class does with them.
    switch (input.kind) {
        case Replay::Kind::target:
            play.GamePlayState::mouseMoved(input.position);
            break;
        case Replay::Kind::keyPressed:
            play.GamePlayState::keyPressed(*input.action, *input.key, input.modifier);
            break;
        case Replay::Kind::keyReleased:
            play.GamePlayState::keyReleased(*input.action, *input.key, input.modifier);
            break;
        case Replay::Kind::mousePressed:
            play.GamePlayState::mousePressed(input.button, input.position);
            break;
        case Replay::Kind::mouseReleased:
            play.GamePlayState::mouseReleased(input.button, input.position);
            break;
        case Replay::Kind::paused:
        case Replay::Kind::resumed:
            play.GamePlayState::setPaused(input.kind == Replay::Kind::paused);
            break;
        case Replay::Kind::update:
            break;
    }
}

ReplayPlayback::Step ReplayPlayback::playNextUpdate(GamePlayState& play, const ReplayHost& host) {
    if (parted != 0) return Step::parted;
    // The test for more than 0 keeps a recording without updates (0 == 0) from counting as
    // finished; it falls through to `empty` below.
    if (updatesPlayed > 0 && updatesPlayed == replay->end.updates) return Step::finished;
    Replay::Input input;
    while (cursor.next(input)) {
        if (input.kind != Replay::Kind::update) {
            deliver(play, input);
            // A recorded input that asked to leave the game.
            if (host.leaveAsked()) return part();
            continue;
        }
        play.GamePlayState::update();
        ++updatesPlayed;
        const bool last = updatesPlayed == replay->end.updates;
        // The hit must be set exactly when `last` is: with 3 recorded updates, a hit after update
        // 2 parts the game, and so does none after update 3.
        if (host.leaveAsked() || ArenaChecksum::afterUpdate(play) != input.check || play.arena.player()->hit != last)
            return part();
        if (!last) return Step::played;
        const int score = play.gameData ? play.gameData->score.total() : 0;
        if (score != replay->end.score || ArenaChecksum::arena(play) != replay->end.checksum) return part();
        return Step::finished;
    }
    // Reached when the records run out: if 5 updates are expected and 4 are held, the fifth call
    // parts at 4.
    if (replay->end.updates == 0) return Step::empty;
    return part();
}

ReplayPlayback::Step ReplayPlayback::part() {
    // 0 stands for "not parted", so leaving before the first update is stored as 1.
    parted = updatesPlayed == 0 ? 1 : updatesPlayed;
    return Step::parted;
}
