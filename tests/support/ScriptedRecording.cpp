// ScriptedRecording: the scripted player's inputs, update by update, to the game over.
#include "support/ScriptedRecording.h"

#include <fstream>
#include <sstream>

#include "frame/GameRandom.h"
#include "frame/TextEncoding.h"
#include "game/replays/ArenaChecksum.h"
#include "game/replays/RecordedPlayState.h"
#include "game/shared/TundrelixGlobalData.h"
#include "support/EvasivePilot.h"
#include "support/TestApplication.h"

// Plays one whole game on the registered play state and hands back its result with the bytes of
// the saved replay. Each pass picks a pointer position, sends the keys due at that update number,
// then updates and optionally draws. The same number drives pointer, keys and pause, so the script
// does not depend on the clock.
ScriptedRecording::Outcome ScriptedRecording::play(TestApplication& app, std::shared_ptr<Drawer> drawer,
                                                   std::uint32_t seed, int attackFrom) {
    // Static, because the application receives only its address and can outlive this call.
    static GameStateCreator<RecordedPlayState> creator;
    app.registerState(L"GamePlayState", &creator, false);
    std::shared_ptr<TundrelixGlobalData> data = app.tundrelixData();
    if (!data) return {};
    data->highScore = -1;
    gameRandom().seed(seed);
    app.changeState(L"GamePlayState", L"");
    auto game = std::dynamic_pointer_cast<RecordedPlayState>(app.currentState());
    if (!game) return {};
    for (int update = 1; update <= 20000 && !game->arena.player()->hit; ++update) {
        TwoFloats pointer = EvasivePilot::pointer(*game);
        // With attackFrom at 500 the pilot's choice is first replaced at update 501, and only
        // while an enemy exists.
        if (update > attackFrom && !game->arena.enemies().empty()) pointer = game->arena.enemies().front()->position;
        game->mouseMoved(pointer);
        // Pastes fall on 20, 60, 100 and copies on 40, 80, 120, so the first paste precedes any
        // copy.
        if (update % 40 == 0) game->keyPressed(L"", L"c", Modifier::ctrl);
        if (update % 40 == 20) game->keyPressed(L"", L"v", Modifier::ctrl);
        if (update % 90 == 0) game->keyPressed(L"", L"z", Modifier::ctrl);
        if (update % 70 == 0) game->keyPressed(L"Action", L"a", Modifier::ctrl);
        if (update % 70 == 35) game->keyPressed(L"", L"Delete", Modifier::none);
        if (update == 200) game->setPaused(true);
        if (update == 260) game->setPaused(false);
        game->update();
        if (drawer) game->draw(drawer);
    }
    if (!game->arena.player()->hit) return {};
    Outcome outcome{data->score.total(), game->replay().updates(), ArenaChecksum::arena(*game), {}};
    // If the file can't be opened, nothing is copied and outcome.file stays empty.
    std::ifstream in(toUtf8(data->saveFolderFile(RecordedPlayState::lastGameFile)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    outcome.file = bytes.str();
    return outcome;
}
