// RecordedGame: the scripted game on a headless application, saved through ReplayFile.
#include "support/RecordedGame.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/GameRandom.h"
#include "frame/TextEncoding.h"
#include "game/replays/RecordedPlayState.h"
#include "game/replays/ReplayFile.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "game/shared/VectorMath.h"
#include "support/TestApplication.h"

// Plays one scripted game to the player's death on a headless application and returns the saved
// replay's bytes with the final score and update count. The random counter is seeded before the
// state is entered, so whatever the state draws from it on the way in already depends on `seed`.
// Each pass feeds one pointer position and then runs one update, and the first update that leaves
// the player hit ends the loop. If the state is not a RecordedPlayState, the write fails or the
// limit runs out, the result keeps its defaults.
RecordedGame RecordedGame::play(std::uint32_t seed, int circlingUpdates) {
    RecordedGame game;
    TestApplication app;
    app.sounder = std::make_shared<TundrelixSounder>();
    GameStateCreator<RecordedPlayState> creator;
    app.registerState(L"GamePlayState", &creator, false);
    gameRandom().seed(seed);
    app.changeState(L"GamePlayState", L"");
    auto state = std::dynamic_pointer_cast<RecordedPlayState>(app.currentState());
    if (!state) return game;
    for (int update = 1; update <= 30000; ++update) {
        // An ellipse about (640, 360): x stays within 340 to 940 and y within 160 to 560.
        TwoFloats pointer(640.0f + 300.0f * std::cos(update * 0.02f), 360.0f + 200.0f * std::sin(update * 0.03f));
        // With no enemy alive the pointer keeps circling; otherwise it takes the position of the
        // first enemy in the list, looked up anew each update.
        if (update > circlingUpdates && !state->arena.enemies().empty())
            pointer = state->arena.enemies().front()->position;
        state->mouseMoved(pointer);
        state->update();
        if (!state->arena.player()->hit) continue;
        const std::filesystem::path path = std::filesystem::path(toUtf8(app.scratchFolder())) / "recorded.replay";
        if (!ReplayFile::write(fromUtf8(path.string()), state->replay())) return game;
        std::ifstream in(path, std::ios::binary);
        game.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        game.score = app.tundrelixData()->score.total();
        game.updates = state->replay().updates();
        return game;
    }
    return game;
}
