// ReplayState: feeding the recorded input to the real play state, the checks, and the ways out.
#include "game/replays/ReplayState.h"

#include <algorithm>
#include <cmath>

#include "frame/Report.h"
#include "frame/StickDeflection.h"
#include "frame/ThreeFloats.h"
#include "game/shared/InputActions.h"
#include "game/shared/StateNames.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "host/Application.h"
#include "render/Drawer.h"

namespace {

const std::wstring replayText = L"REPLAY";
const std::wstring replayFont = L"Font0";
const std::wstring scoreFont = L"Font1";
// What ends a showing, as the viewer's device gives it.
const std::wstring keyEndText = L"Click or [Escape] to End the Replay";
const std::wstring padEndText = L"Press A or [Back] to End the Replay";
const ThreeFloats white(1.0f, 1.0f, 1.0f);
// The viewer's lines, clear of the play state's texts at every shape of the game area (1280
// wide, 548 to 960 high): "REPLAY" in the middle on the score's baseline, between the score
// at the top left and the ability panel at the top right; the recorded score under it, above
// the words of the centre; and what ends the showing at the bottom, where the restart line
// (not drawn in a replay) would be, below the band of a pause even on the shortest area.
constexpr float replayBaseline = 64.0f;
constexpr float recordedScoreBaseline = 100.0f;
constexpr float endLineAboveBottom = 16.0f;

std::shared_ptr<const Replay> takeReplay(Application* application, ReplayRequest& request) {
    if (application) {
        if (auto data = std::dynamic_pointer_cast<TundrelixGlobalData>(application->globalData())) {
            request = data->replayRequest;
            data->replayRequest = ReplayRequest();
        }
    }
    if (!request.replay) request.replay = std::make_shared<Replay>();
    return request.replay;
}

}  // namespace

ReplayStart::ReplayStart(Application* application)
    : replay(takeReplay(application, request)),
      host(application, replay->start.area, replay->start.randomCounter) {}

ReplayState::ReplayState(Application* application, std::shared_ptr<Sounder> givenSounder)
    : ReplayStart(application), GamePlayState(&host, std::move(givenSounder)), playback(*replay) {
    // The scale the game was played in, where one was recorded (the choice above made the
    // same random draw as the recorded game's).
    bool anyPitch = false;
    for (float pitch : replay->start.pitches) anyPitch = anyPitch || pitch != 0.0f;
    if (sounder && anyPitch) {
        for (int i = 0; i < PitchTable::entryCount; ++i)
            sounder->pitches.setEntry(i, replay->start.pitches[i]);
    }
    // The game-over screen as the player saw it, without the lines that speak to the player.
    playerPrompts = false;
    const bool best = request.mode != ReplayRequest::Mode::quitAtEnd;
    recordedScoreText = (best ? L"Best: " : L"Recorded score: ") + std::to_wstring(replay->end.score);
}

int ReplayState::replayScore() const {
    return host.replayScores()->score.total();
}

std::wstring ReplayState::name() {
    return replayStateName;
}

void ReplayState::update() {
    if (leaving || viewerAway) return;
    if (finished) {
        // The game-over screen goes on as the player saw it: the debris, the blobs, the word
        // and the background move on, without input.
        GamePlayState::update();
        if (++lingered >= lingerUpdates) leave();
        return;
    }
    playNextUpdate();
    if (!paused) {
        pausedFor = 0;
        return;
    }
    if (++pausedFor < shownPauseUpdates) return;
    while (paused && !finished && playback.partedAt() == 0 && !leaving) playNextUpdate();
}

void ReplayState::playNextUpdate() {
    switch (playback.playNextUpdate(*this, host)) {
        case ReplayPlayback::Step::played:
            return;
        case ReplayPlayback::Step::finished:
            finished = true;
            return;
        case ReplayPlayback::Step::parted:
            part();
            return;
        case ReplayPlayback::Step::empty:
            // Nothing was asked for: nothing to show.
            leave();
            return;
    }
}

void ReplayState::part() {
    Report::say("replay parted from the recording at update " + std::to_string(playback.partedAt()));
    leave(1);
}

void ReplayState::leave(int exitStatus) {
    leaving = true;
    Application* real = host.application();
    if (!real) return;
    if (request.mode == ReplayRequest::Mode::quitAtEnd) {
        real->quitWithStatus(exitStatus);
        return;
    }
    // Last: the switch releases this state.
    real->changeState(titleScreenName, L"");
}

void ReplayState::draw(std::shared_ptr<Drawer> drawerPointer) {
    if (!drawerPointer) return;
    Drawer& drawer = *drawerPointer;
    const TwoFloats area = drawer.virtualSize();
    const TwoFloats& recorded = replay->start.area;
    if (recorded == area) {
        GamePlayState::draw(drawerPointer);
    } else {
        // A game played in a window of another shape is shown at its own shape, letterboxed
        // in this one: drawn in the recorded area's game units (its layout and what it leaves
        // out beyond its edges as they were), scaled into the largest rectangle of that shape.
        const float scale = std::min(area.x / recorded.x, area.y / recorded.y);
        const TwoFloats box = recorded * scale;
        drawer.showAreaIn((area - box) * 0.5f, box, recorded);
        drawer.virtualSize() = recorded;
        GamePlayState::draw(drawerPointer);
        drawer.virtualSize() = area;
        drawer.resetViewport();
    }
    // Over the play state's own texts, shaking with them.
    drawer.drawCachedText(replayText, replayFont, replayTextLayout, TwoFloats(0.0f, replayBaseline), area.x,
                          TextAlignment::Centre, 1.0f, white, 1.0f);
    drawer.drawCachedText(recordedScoreText, scoreFont, recordedScoreLayout,
                          TwoFloats(0.0f, recordedScoreBaseline), area.x, TextAlignment::Centre, 1.0f, white,
                          1.0f);
    drawer.drawCachedText(endText(inputDevice), scoreFont, endTextLayout,
                          TwoFloats(0.0f, area.y - endLineAboveBottom), area.x, TextAlignment::Centre, 1.0f,
                          white, 1.0f);
}

const std::wstring& ReplayState::endText(InputDevice device) {
    return device == InputDevice::gamepad ? padEndText : keyEndText;
}

void ReplayState::inputDeviceChanged(InputDevice device) {
    if (device != inputDevice) endTextLayout.clear();
    GamePlayState::inputDeviceChanged(device);
}

void ReplayState::keyPressed(const std::wstring& action, const std::wstring&, Modifier) {
    // Escape, and what a click does (the gamepad's A), end any showing.
    if (request.mode == ReplayRequest::Mode::attract || action == input_actions::escape ||
        action == input_actions::confirm)
        leave();
}

void ReplayState::keyReleased(const std::wstring&, const std::wstring&, Modifier) {}

void ReplayState::mousePressed(int, const TwoFloats&) {
    leave();
}

void ReplayState::mouseReleased(int, const TwoFloats&) {}

void ReplayState::mouseMoved(const TwoFloats& position) {
    // The viewer's steering goes nowhere; in the attract mode a real move ends the showing.
    if (request.mode != ReplayRequest::Mode::attract) return;
    if (!pointerSeen) {
        pointerSeen = true;
        firstPointer = position;
        return;
    }
    const TwoFloats d = position - firstPointer;
    if (std::sqrt(d.x * d.x + d.y * d.y) > attractPointerReach) leave();
}

void ReplayState::mouseWheel(int) {
    if (request.mode == ReplayRequest::Mode::attract) leave();
}

void ReplayState::joystickAxis(const std::wstring&, float value, int, int) {
    if (request.mode == ReplayRequest::Mode::attract && stick_deflection::axisPushed(value)) leave();
}

void ReplayState::stickMoved(const TwoFloats& deflection) {
    if (request.mode == ReplayRequest::Mode::attract && stick_deflection::pushed(deflection)) leave();
}

void ReplayState::setPaused(bool isPaused) {
    viewerAway = isPaused;
}
