// PlayStateFixture: a play state on a test application with a real sounder (no device),
// a recording drawer and a seeded random generator, plus helpers to set up arena scenes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "frame/GameRandom.h"
#include "game/play/GamePlayState.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "support/RecordingDrawer.h"
#include "support/TestApplication.h"

// Abilities by their value in failure messages.
inline std::ostream& operator<<(std::ostream& out, Ability ability) {
    return out << static_cast<int>(ability);
}

class PlayStateFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t seedCounter = 123456;

    void SetUp() override {
        gameRandom().seed(seedCounter);
        sounder = std::make_shared<TundrelixSounder>();
        app.sounder = sounder;
        data = app.tundrelixData();
        ASSERT_TRUE(data);
        state = std::make_shared<GamePlayState>(&app, sounder);
        drawer = std::make_shared<RecordingDrawer>();
    }

    // Notes started on one instrument so far (voices never fall idle without a device).
    int notesOn(int instrument) const {
        int playing = 0;
        for (const auto& voice : sounder->synths[instrument].voices) playing += voice.isPlaying() ? 1 : 0;
        return playing;
    }

    // An enemy that has faded in, spawned into the arena like the director adds them.
    std::shared_ptr<Enemy> addEnemy(TwoFloats at) {
        auto enemy = state->arena.spawn<Enemy>(at);
        enemy->fadeIn = 1.0f;
        return enemy;
    }
    std::shared_ptr<Mine> addMine(TwoFloats at) {
        auto mine = state->arena.spawn<Mine>(at);
        mine->fadeIn = 1.0f;
        mine->drawnFadeIn = 1.0f;
        return mine;
    }

    // Empties the arena of enemies, mines and enemy bullets and keeps the director from
    // refilling it for a long while, so a test controls every contact.
    void quietArena() {
        state->arena.clearEnemiesAndMines();
        state->arena.removeAll<EnemyBullet>();
        state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(-5000.0f, -5000.0f)));
        state->director.editTimer = 1000000;
        state->pickupTimer = 1000000;
    }

    void frame() {
        state->update();
        state->draw(drawer);
    }

    TestApplication app;
    std::shared_ptr<TundrelixSounder> sounder;
    std::shared_ptr<TundrelixGlobalData> data;
    std::shared_ptr<GamePlayState> state;
    std::shared_ptr<RecordingDrawer> drawer;
};
