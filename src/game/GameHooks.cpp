// GameHooks: how Tundrelix plugs into the frame: the game's settings, states and default
// key bindings, the resources it loads, and the makers of its global data, drawer and sounder.
#include <memory>
#include <string>

#include "frame/KeyManager.h"
#include "frame/PadButton.h"
#include "frame/Paths.h"
#include "game/replays/RecordedPlayState.h"
#include "game/replays/ReplayState.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/GameFonts.h"
#include "game/shared/InputActions.h"
#include "game/shared/StateNames.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "host/AppSettings.h"
#include "host/Application.h"
#include "host/GameState.h"
#include "host/LoadList.h"
#include "render/BackgroundTriangles1.h"
#include "render/BackgroundTriangles2.h"
#include "render/Drawer.h"
#include "render/EventAtlas.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/MainAtlas.h"

namespace {

GameStateCreator<TitleScreen> titleScreenCreator;
// The game is played recorded; a recorded game is shown by the replay state.
GameStateCreator<RecordedPlayState> gamePlayStateCreator;
GameStateCreator<ReplayState> replayStateCreator;

// The default bindings, added for every action keyconfig.txt leaves unbound (keys and
// joystick inputs apart). The first gamepad's buttons do what their keyboard and mouse
// counterparts do: A the click (Confirm), B Delete, X Copy, Y Paste (and on the title R,
// the replay), the left shoulder Undo, the right shoulder Select all, Back Escape, Start
// the pause (also P).
struct DefaultBinding {
    const wchar_t* action;
    std::wstring key;
};

std::wstring firstPad(PadButton button) {
    return KeyManager::buttonInputName(0, static_cast<int>(button));
}

const DefaultBinding defaultBindings[] = {
    {L"P1Up", L"CursorUp"},
    {L"P1Left", L"CursorLeft"},
    {L"P1Right", L"CursorRight"},
    {L"P1Down", L"CursorDown"},
    {input_actions::escape, L"Escape"},
    {L"Action", L"Space"},
    {L"Action", L"z"},
    {input_actions::pause, L"p"},
    {input_actions::confirm, firstPad(PadButton::south)},
    {input_actions::deleteSelection, firstPad(PadButton::east)},
    {input_actions::copy, firstPad(PadButton::west)},
    {input_actions::paste, firstPad(PadButton::north)},
    {input_actions::replay, firstPad(PadButton::north)},
    {input_actions::undo, firstPad(PadButton::leftShoulder)},
    {input_actions::selectAll, firstPad(PadButton::rightShoulder)},
    {input_actions::escape, firstPad(PadButton::back)},
    {input_actions::pause, firstPad(PadButton::start)},
};

// Font file of both game fonts, in the "fonts" folder next to the program.
const wchar_t* const gameFontFile = L"LeagueGothic.otf";
// The heading font and the smaller score font, with their pixel sizes.
constexpr float headingFontPixels = 64.0f;
constexpr float scoreFontPixels = 32.0f;

}  // namespace

void AppSettings::setUp(Application& application, KeyManager& keyManager) {
    virtualWidth = 1280;
    virtualHeight = 720;
    // The screens are laid out for shapes from 4:3 to 21:9; a window beyond them (2560 x 720,
    // a 32:9 display) is letterboxed rather than squeezing the title's lines together.
    matchWindowAspect = true;
    narrowestAspect = 4.0f / 3.0f;
    widestAspect = 21.0f / 9.0f;
    loadingColours = {ThreeFloats(1, 1, 1), ThreeFloats(1, 0.33f, 0.33f), ThreeFloats(0.33f, 0.33f, 1),
                      ThreeFloats(0.33f, 0.5f, 0.66f)};
    application.registerState(titleScreenName, &titleScreenCreator, true);
    application.registerState(gamePlayStateName, &gamePlayStateCreator, false);
    application.registerState(replayStateName, &replayStateCreator, false);
    for (const DefaultBinding& binding : defaultBindings) keyManager.bind(binding.action, binding.key, true);
}

void AppSettings::fillLoadList(LoadList& list) {
    list.images.push_back(std::make_shared<BackgroundTriangles1>());
    list.images.push_back(std::make_shared<BackgroundTriangles2>());

    const std::wstring fontPath = joinPath(joinPath(exeFolder(), L"fonts"), gameFontFile);
    list.fonts.push_back(
        std::make_shared<LoadList::FontEntry>(LoadList::FontEntry{fontPath, headingFontPixels, largeFont}));
    list.fonts.push_back(
        std::make_shared<LoadList::FontEntry>(LoadList::FontEntry{fontPath, scoreFontPixels, smallFont}));

    list.atlases.push_back(std::make_shared<MainAtlas>());
    list.atlases.push_back(std::make_shared<EventAtlas>());
}

std::shared_ptr<GlobalData> AppSettings::createGlobalData() {
    auto data = std::make_shared<TundrelixGlobalData>();
    // --replay FILE: the title plays the file as soon as it comes up.
    const auto replay = recordedOptions.find(L"replay");
    if (replay != recordedOptions.end()) data->replayOnStart = replay->second;
    // --board URL --name NAME: written into board.txt for this run and the later ones.
    const auto option = [this](const wchar_t* name) {
        const auto found = recordedOptions.find(name);
        return found == recordedOptions.end() ? std::wstring() : found->second;
    };
    data->startBoard(option(L"board"), option(L"name"), RecordedPlayState::bestGameFile);
    return data;
}

std::shared_ptr<Drawer> AppSettings::createDrawer() {
    if (glesDrawerUsable()) return std::make_shared<GLESDrawer>();
    return std::make_shared<GLImmediateDrawer>();
}

std::shared_ptr<Sounder> AppSettings::createSounder() {
    return std::make_shared<TundrelixSounder>();
}
