// TitleScreen: drawing order, the fade-in and the two inputs of the title screen.
#include "game/screens/TitleScreen.h"

#include "frame/Paths.h"
#include "frame/StickDeflection.h"
#include "frame/TextEncoding.h"
#include "frame/ThreeFloats.h"
#include "game/replays/RecordedPlayState.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayState.h"
#include "game/shared/GameFonts.h"
#include "game/shared/InputActions.h"
#include "game/shared/StateNames.h"
#include "game/shared/TundrelixGlobalData.h"
#include "render/Drawer.h"

// The background starts from this green before its first random colours.
static constexpr ThreeFloats backgroundStartColour{0.33f, 0.5f, 0.33f};
// The flat blue-grey the screen fades in from (the loading screen fades out to it).
static constexpr ThreeFloats fadeColour{0.33f, 0.5f, 0.66f};
static constexpr ThreeFloats white{1.0f, 1.0f, 1.0f};
// Vertical positions in game units: title image top, heading, score lines; the instruction
// line sits this far above the bottom edge.
static constexpr float titleTop = 32.0f;
static constexpr float headingTop = 340.0f;
static constexpr float scoresTop = 400.0f;
static constexpr float instructionAboveBottom = 40.0f;
static constexpr TextAlignment centred = TextAlignment::Centre;

TitleScreen::TitleScreen(Application* application, std::shared_ptr<Sounder>)
    : GameState(application),
      background(backgroundStartColour),
      gameData(std::dynamic_pointer_cast<TundrelixGlobalData>(globalData())) {
    background.start();
    if (gameData && gameData->board) {
        // What the last fetch brought shows until this one is done.
        showStanding(gameData->board->standing());
        gameData->board->fetch();
    }
}

TitleScreen::~TitleScreen() = default;

std::wstring TitleScreen::name() {
    return titleScreenName;
}

void TitleScreen::update() {
    background.stepBackground();
    if (gameData && gameData->board) {
        BoardLink::Standing standing = gameData->board->standing();
        if (standing.fetches != boardFetches) showStanding(standing);
    }
    drawnFade = fade;
    if (fade > 0.0f) fade -= fadeStepPerFrame;
    if (gameData && !gameData->replayOnStart.empty()) {
        // Last: the switch releases this state.
        playCommandLineReplay();
        return;
    }
    if (++idleUpdates >= attractUpdates && !attractTried) {
        attractTried = true;
        playBestGame(ReplayRequest::Mode::attract);
    }
}

bool TitleScreen::playBestGame(ReplayRequest::Mode mode) {
    if (!gameData) return false;
    const std::wstring path = gameData->saveFolderFile(RecordedPlayState::bestGameFile);
    if (path.empty() || !fileExists(path)) return false;
    auto replay = std::make_shared<Replay>();
    if (!ReplayFile::load(path, *replay, [this] { return endAsked(); })) return false;
    gameData->replayRequest = ReplayRequest{replay, mode};
    // Last: the switch releases this state.
    changeState(replayStateName, L"");
    return true;
}

void TitleScreen::playCommandLineReplay() {
    const std::wstring path = gameData->replayOnStart;
    gameData->replayOnStart.clear();
    auto replay = std::make_shared<Replay>();
    if (!ReplayFile::load(path, *replay, [this] { return endAsked(); })) {
        // Refused, in one line of the loader's: the program ends with a failure. Stopped by a
        // termination signal, it ends the normal way, as the loop sees the signal.
        if (!endAsked()) quitWithStatus(1);
        return;
    }
    gameData->replayRequest = ReplayRequest{replay, ReplayRequest::Mode::quitAtEnd};
    changeState(replayStateName, L"");
}

std::wstring TitleScreen::scoresText() const {
    const int best = gameData ? gameData->highScore : 0;
    const int last = gameData ? gameData->lastScore : 0;
    return L"Hi: " + std::to_wstring(best) + L"\nLast: " + std::to_wstring(last);
}

namespace {

std::wstring boardLine(const BoardEntry& entry) {
    return std::to_wstring(entry.rank) + L". " + fromUtf8(entry.name) + L"  " + std::to_wstring(entry.score);
}

}  // namespace

void TitleScreen::showStanding(const BoardLink::Standing& standing) {
    boardFetches = standing.fetches;
    std::wstring left, right;
    for (std::size_t i = 0; i < standing.top.size() && i < BoardLink::topCount; ++i) {
        std::wstring& column = i < 3 ? left : right;
        column += (column.empty() ? L"" : L"\n") + boardLine(standing.top[i]);
    }
    if (standing.own && !left.empty())
        right += (right.empty() ? L"" : L"\n") + std::wstring(L"You: #") +
                 std::to_wstring(standing.own->rank) + L" of " + std::to_wstring(standing.total);
    if (left != boardLeft) boardLeftLayout.clear();
    if (right != boardRight) boardRightLayout.clear();
    boardLeft = std::move(left);
    boardRight = std::move(right);
}

void TitleScreen::draw(std::shared_ptr<Drawer> drawer) {
    if (!drawer) return;
    const TwoFloats area = drawer->virtualSize();

    background.drawBackground(*drawer);

    drawer->drawSprite(L"Title", TwoFloats{(area.x - titleWidthPixels) * 0.5f, titleTop},
                       TwoFloats{1.0f, 1.0f}, white, 1.0f);
    drawer->drawCachedText(L"Scores:", largeFont, headingTextLayout, TwoFloats{0.0f, headingTop},
                           area.x, centred, 1.0f, white, 1.0f);
    drawer->drawCachedText(scoresText(), smallFont, scoresTextLayout, TwoFloats{0.0f, scoresTop},
                           area.x, centred, 1.0f, white, 1.0f);
    if (!boardLeft.empty()) {
        // Two columns meeting at the middle, each within its half: clear of each other at
        // every width.
        const float half = area.x * 0.5f;
        drawer->drawCachedText(boardLeft, smallFont, boardLeftLayout, TwoFloats{0.0f, boardTop},
                               half - boardGap, TextAlignment::Right, boardScale, white, 1.0f);
        drawer->drawCachedText(boardRight, smallFont, boardRightLayout, TwoFloats{half + boardGap, boardTop},
                               half - boardGap, TextAlignment::Left, boardScale, white, 1.0f);
    }
    drawer->drawCachedText(instructionText(), largeFont, instructionTextLayout,
                           TwoFloats{0.0f, area.y - instructionAboveBottom}, area.x, centred, 1.0f, white,
                           1.0f);

    if (drawnFade > 0.0f) drawer->fillRect(TwoFloats{0.0f, 0.0f}, area, fadeColour, drawnFade);
}

void TitleScreen::keyPressed(const std::wstring& action, const std::wstring& key, Modifier) {
    idleUpdates = 0;
    if (action == input_actions::escape) {
        quit();
    } else if (action == input_actions::confirm) {
        // What a click does: the game replaces this screen once the press has been handled.
        changeState(gamePlayStateName, L"");
    } else if (key == replayKey || action == input_actions::replay) {
        playBestGame(ReplayRequest::Mode::watch);
    }
}

void TitleScreen::inputDeviceChanged(InputDevice device) {
    if (device == inputDevice) return;
    inputDevice = device;
    instructionTextLayout.clear();  // laid out again with the other text
}

const std::wstring& TitleScreen::instructionText() const {
    static const std::wstring keyboardAndMouse = L"Click to Start/[Escape] to Quit";
    static const std::wstring gamepad = L"Press A to Start/[Back] to Quit";
    return inputDevice == InputDevice::gamepad ? gamepad : keyboardAndMouse;
}

void TitleScreen::keyReleased(const std::wstring&, const std::wstring&, Modifier) {
    idleUpdates = 0;
}

void TitleScreen::mouseMoved(const TwoFloats&) {
    idleUpdates = 0;
}

void TitleScreen::mouseWheel(int) {
    idleUpdates = 0;
}

void TitleScreen::stickMoved(const TwoFloats& deflection) {
    // A stick drifting within its dead zone is nobody's input.
    if (stick_deflection::pushed(deflection)) idleUpdates = 0;
}

void TitleScreen::joystickAxis(const std::wstring&, float value, int, int) {
    // The same axis arrives as a stick deflection too; drifting, it is input on neither path.
    if (stick_deflection::axisPushed(value)) idleUpdates = 0;
}

void TitleScreen::mousePressed(int, const TwoFloats&) {
    // The game replaces this screen once the click has been handled.
    changeState(gamePlayStateName, L"");
}
