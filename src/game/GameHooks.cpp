// GameHooks: how Tundrelix plugs into the frame: the game's settings, states and default
// key bindings, and the makers of its global data, drawer and sounder.
#include <memory>

#include "frame/AppSettings.h"
#include "frame/Application.h"
#include "frame/GameState.h"
#include "frame/KeyManager.h"
#include "game/TitleScreen.h"
#include "game/TundrelixGlobalData.h"
#include "game/TundrelixSounder.h"
#include "render/Drawer.h"
#if __has_include("game/GamePlayState.h")
#include "game/GamePlayState.h"
#define TUNDRELIX_HAS_PLAY_STATE 1
#endif
#if __has_include("render/GLESDrawer.h") && __has_include("render/GLImmediateDrawer.h")
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#define TUNDRELIX_HAS_DRAWERS 1
#endif

namespace {

GameStateCreator<TitleScreen> titleScreenCreator;
#ifdef TUNDRELIX_HAS_PLAY_STATE
GameStateCreator<GamePlayState> gamePlayStateCreator;
#endif

// The default bindings, added for every action keyconfig.txt leaves unbound.
struct DefaultBinding {
    const wchar_t* action;
    const wchar_t* key;
};
const DefaultBinding defaultBindings[] = {
    {L"P1Up", L"CursorUp"},     {L"P1Left", L"CursorLeft"}, {L"P1Right", L"CursorRight"},
    {L"P1Down", L"CursorDown"}, {L"Escape", L"Escape"},     {L"Action", L"Space"},
    {L"Action", L"z"},
};

}  // namespace

void AppSettings::setUp(Application& application, KeyManager& keyManager) {
    virtualWidth = 1280;
    virtualHeight = 720;
    matchWindowAspect = true;
    loadingColours = {ThreeFloats(1, 1, 1), ThreeFloats(1, 0.33f, 0.33f), ThreeFloats(0.33f, 0.33f, 1),
                      ThreeFloats(0.33f, 0.5f, 0.66f)};
    application.registerState(L"TitleScreen", &titleScreenCreator, true);
#ifdef TUNDRELIX_HAS_PLAY_STATE
    application.registerState(L"GamePlayState", &gamePlayStateCreator, false);
#endif
    for (const DefaultBinding& binding : defaultBindings) keyManager.bind(binding.action, binding.key, true);
}

std::shared_ptr<GlobalData> AppSettings::createGlobalData() {
    return std::make_shared<TundrelixGlobalData>();
}

std::shared_ptr<Drawer> AppSettings::createDrawer() {
#ifdef TUNDRELIX_HAS_DRAWERS
    if (glesDrawerUsable()) return std::make_shared<GLESDrawer>();
    return std::make_shared<GLImmediateDrawer>();
#else
    return nullptr;
#endif
}

std::shared_ptr<Sounder> AppSettings::createSounder() {
    return std::make_shared<TundrelixSounder>();
}
