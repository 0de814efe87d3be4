// HeavyArena: building the heavy steady arena.
#include "support/HeavyArena.h"

#include "frame/GameRandom.h"
#include "game/play/GamePlayState.h"
#include "game/shared/TundrelixSounder.h"

std::shared_ptr<GamePlayState> makeHeavyArena(Application* application,
                                              std::shared_ptr<TundrelixSounder> sounder) {
    gameRandom().seed(2024);
    auto state = std::make_shared<GamePlayState>(application, sounder);
    state->arena.clearEnemiesAndMines();
    state->director.editTimer = 1 << 30;
    state->pickupTimer = 1 << 30;
    state->fireTimer = 1 << 30;
    // Enemies and mines on interleaved grids, clear of each other.
    for (int i = 0; i < 96; ++i) {
        auto enemy = state->arena.spawn<Enemy>(TwoFloats(100.0f + 100.0f * static_cast<float>(i % 12),
                                                         80.0f + 70.0f * static_cast<float>(i / 12)));
        enemy->fadeIn = 1.0f;
        enemy->speed = 0.0f;  // homing, but standing: the arena stays as it is
    }
    for (int i = 0; i < 64; ++i) {
        auto mine = state->arena.spawn<Mine>(TwoFloats(150.0f + 100.0f * static_cast<float>(i % 8),
                                                       115.0f + 70.0f * static_cast<float>(i / 8)));
        mine->fadeIn = 1.0f;
        mine->drawnFadeIn = 1.0f;
    }
    for (int i = 0; i < 1500; ++i) {
        auto shard = state->arena.spawn<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        shard->position = TwoFloats(static_cast<float>(i % 1280), static_cast<float>(i % 720));
        shard->alphaTween.step = 1e-7f;  // fades too slowly to be removed while measured
    }
    // Bullets that stand still below the screen, each clear of every other object.
    for (int i = 0; i < 400; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 40),
                           1000.0f + 41.0f * static_cast<float>(i / 40));
        state->arena.spawn<PlayerBullet>(at, TwoFloats(0, 0));
    }
    for (int i = 0; i < 60; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 30),
                           1480.0f + 60.0f * static_cast<float>(i / 30));
        state->arena.spawn<EnemyBullet>(at, TwoFloats(0, 0));
    }
    state->arena.player()->position = TwoFloats(640.0f, 900.0f);
    state->arena.player()->target = state->arena.player()->position;
    return state;
}
