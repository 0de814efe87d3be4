// GameFrames: recording the title, the heavy arena and a busy game frame.
#include "support/GameFrames.h"

#include <cmath>

#include "frame/GameRandom.h"
#include "game/entities/Player.h"
#include "game/play/GamePlayState.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/TundrelixSounder.h"
#include "support/HeavyArena.h"
#include "support/TestApplication.h"

namespace {

// Nothing hurts it, so the recorded game is still in play however busy it gets.
class UntouchablePlayer : public Player {
public:
    void collide(const std::wstring&, const TwoFloats*) override {}
};

RecordedFrame recordFrame(const std::string& name, GameState& state) {
    auto recorder = std::make_shared<RecordingDrawer>();
    recorder->beginFrame();
    state.draw(recorder);
    recorder->endFrame();
    return {name, recorder->calls()};
}

}  // namespace

void loadGameResources(TestApplication& app, const std::shared_ptr<Drawer>& drawer,
                       const std::shared_ptr<TundrelixSounder>& sounder) {
    LoadingScreen loading(&app, sounder);
    const std::size_t changesBefore = app.stateChanges.size();
    for (int i = 0; i < 1000 && app.stateChanges.size() == changesBefore; ++i) {
        drawer->beginFrame();
        loading.update();
        loading.draw(drawer);
        drawer->endFrame();
    }
}

std::vector<RecordedFrame> recordGameFrames(TestApplication& app,
                                            const std::shared_ptr<TundrelixSounder>& sounder) {
    std::vector<RecordedFrame> frames;
    // The same frames in every process: the background's drift and the game's arena come
    // from the one random generator.
    gameRandom().seed(2024);
    {
        TitleScreen title(&app, sounder);
        auto warmUp = std::make_shared<RecordingDrawer>();
        // Past the fade from black.
        for (int i = 0; i < 120; ++i) {
            title.update();
            title.draw(warmUp);
        }
        frames.push_back(recordFrame("title", title));
    }
    {
        auto arena = makeHeavyArena(&app, sounder);
        arena->update();
        frames.push_back(recordFrame("heavy arena", *arena));
    }
    {
        auto game = std::make_shared<GamePlayState>(&app, sounder);
        game->arena.replacePlayer(std::make_shared<UntouchablePlayer>());
        auto nowhere = std::make_shared<RecordingDrawer>();
        const TwoFloats area = game->gameSize();
        for (int f = 0; f < 1500; ++f) {
            game->mouseMoved(
                TwoFloats(area.x * 0.5f + area.x * 0.4f * std::sin(static_cast<float>(f) * 0.013f),
                          area.y * 0.5f + area.y * 0.4f * std::sin(static_cast<float>(f) * 0.021f)));
            game->update();
            // The game draws every frame (its draw moves some of its animation on).
            game->draw(nowhere);
            if (f % 100 == 0) nowhere = std::make_shared<RecordingDrawer>();
        }
        frames.push_back(recordFrame("busy play", *game));
    }
    return frames;
}

RecordedFrame recordFadingTitleFrame(TestApplication& app, const std::shared_ptr<TundrelixSounder>& sounder) {
    gameRandom().seed(2024);
    TitleScreen title(&app, sounder);
    auto warmUp = std::make_shared<RecordingDrawer>();
    // Two fifths of the way through the fade from black.
    for (int i = 0; i < 20; ++i) {
        title.update();
        title.draw(warmUp);
    }
    return recordFrame("title fading", title);
}
