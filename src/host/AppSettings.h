// AppSettings: the game-area settings and the five hooks through which the game plugs into
// the application.
//
// The drawer is initialised with the virtual size and the aspect rule (gameArea); the
// loading screen takes the four loading colours. The hooks are declared here and defined by
// the game (src/game): setUp fills these settings, registers the states and the default key
// bindings; fillLoadList adds the game's atlases, images and fonts to the load list; the other
// three make the game's global data, drawer and sounder. Only the application layer above the
// game calls them (and the tests' headless application).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "audio/Sounder.h"
#include "frame/CmdLineCallback.h"
#include "frame/KeyManager.h"
#include "frame/ThreeFloats.h"
#include "host/GlobalData.h"
#include "render/Drawer.h"
#include "render/GameArea.h"

class Application;
class LoadList;

class AppSettings : public CmdLineCallback {
public:
    // Records name -> value; no option of this program has the settings as handler.
    void handleOption(const std::wstring& name, const std::wstring& value) override;

    // Game set-up: virtual size and aspect rule, loading colours, the states and the default
    // key bindings.
    void setUp(Application& application, KeyManager& keyManager);
    // Adds the game's resources to the list, for the loading screen to create.
    void fillLoadList(LoadList& list);
    // The game's global data (reads the saved scores).
    std::shared_ptr<GlobalData> createGlobalData();
    // The drawer for the current OpenGL context: the shader drawer where it can run, else the
    // fixed-function one. Call only once the context exists.
    std::shared_ptr<Drawer> createDrawer();
    // The game's sounder.
    std::shared_ptr<Sounder> createSounder();

    // The game area as the drawer is initialised with it.
    GameArea gameArea() const {
        return GameArea{virtualWidth, virtualHeight, matchWindowAspect, narrowestAspect, widestAspect};
    }

    std::map<std::wstring, std::wstring> recordedOptions;
    int virtualWidth = 1280;  // game units
    int virtualHeight = 720;  // game units
    // With it, the drawer changes the game-area height to the window's aspect ratio, within
    // narrowestAspect to widestAspect (width / height; 0 for no bound).
    bool matchWindowAspect = false;
    float narrowestAspect = 0.0f;
    float widestAspect = 0.0f;
    // Loading screen background, lit-cell, dark-cell and fade colours (RGB, 0 to 1).
    std::array<ThreeFloats, 4> loadingColours{ThreeFloats(0, 0, 0), ThreeFloats(1, 0.5f, 0.5f),
                                              ThreeFloats(0, 0, 1), ThreeFloats(0, 0, 0)};
};
