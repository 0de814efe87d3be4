// RecordedPlayState: the recording hooks around the play state and the save at game over.
#include "game/replays/RecordedPlayState.h"

#include "frame/GameRandom.h"
#include "frame/Report.h"
#include "game/replays/ArenaChecksum.h"
#include "game/replays/ReplayFile.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "host/Application.h"

RecordingStart::RecordingStart(Application* application) {
    recording.reserveForAnHour();
    recording.start.randomCounter = gameRandom().counter();
    if (application) recording.start.area = application->gameSize();
}

RecordedPlayState::RecordedPlayState(Application* application, std::shared_ptr<Sounder> givenSounder)
    : RecordingStart(application), GamePlayState(application, std::move(givenSounder)) {
    if (sounder) {
        for (int i = 0; i < PitchTable::entryCount; ++i)
            recording.start.pitches[i] = sounder->pitches.entry(i);
    }
    lastTarget = arena.player()->target;
}

void RecordedPlayState::update() {
    GamePlayState::update();
    if (!recordingOn) return;
    bool kept = true;
    if (!(arena.player()->target == lastTarget)) {
        kept = recording.addTarget(arena.player()->target);
        lastTarget = arena.player()->target;
    }
    kept = kept && recording.addUpdate(ArenaChecksum::afterUpdate(*this));
    if (!kept) {
        giveUp();
        return;
    }
    if (arena.player()->hit) finish();
}

void RecordedPlayState::giveUp() {
    recordingOn = false;
    Report::say("this game is too long to keep as a replay");
}

void RecordedPlayState::finish() {
    recordingOn = false;
    const int score = gameData ? gameData->score.total() : 0;
    recording.end.score = score;
    recording.end.updates = recording.updates();
    recording.end.checksum = ArenaChecksum::arena(*this);
    if (!gameData) return;
    // Saved as the scores are, each file whole or not at all; a failed save says so in one
    // line and the game goes on.
    const std::wstring last = gameData->saveFolderFile(lastGameFile);
    if (!last.empty()) ReplayFile::write(last, recording);
    // A new best, as the game over decided it with what another program may have saved
    // meanwhile: the same game that shows "New High Score!".
    const std::wstring best = gameData->saveFolderFile(bestGameFile);
    if (!best.empty() && newHighScore && ReplayFile::write(best, recording) && gameData->board)
        gameData->board->sendBest();
}

void RecordedPlayState::keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) {
    if (recordingOn && !recording.addKey(true, action, key, modifier)) giveUp();
    // Last: Escape ends this state.
    GamePlayState::keyPressed(action, key, modifier);
}

void RecordedPlayState::keyReleased(const std::wstring& action, const std::wstring& key, Modifier modifier) {
    if (recordingOn && !recording.addKey(false, action, key, modifier)) giveUp();
    GamePlayState::keyReleased(action, key, modifier);
}

void RecordedPlayState::mousePressed(int button, const TwoFloats& position) {
    if (recordingOn && !recording.addButton(true, button, position)) giveUp();
    // Last: a click after game over ends this state.
    GamePlayState::mousePressed(button, position);
}

void RecordedPlayState::mouseReleased(int button, const TwoFloats& position) {
    if (recordingOn && !recording.addButton(false, button, position)) giveUp();
    GamePlayState::mouseReleased(button, position);
}

void RecordedPlayState::setPaused(bool isPaused) {
    // Every change of what the application says is kept, whatever else holds the game still.
    if (recordingOn && isPaused != windowAway && !recording.addPause(isPaused)) giveUp();
    windowAway = isPaused;
    GamePlayState::setPaused(isPaused);
}
