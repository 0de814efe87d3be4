// HeavyArena: building the heavy steady arena.
#include "support/HeavyArena.h"

#include "frame/GameRandom.h"
#include "game/GamePlayState.h"
#include "game/TundrelixSounder.h"

std::shared_ptr<GamePlayState> makeHeavyArena(Application* application,
                                              std::shared_ptr<TundrelixSounder> sounder) {
    gameRandom().seed(2024);
    auto state = std::make_shared<GamePlayState>(application, sounder);
    state->clearEnemiesAndMines();
    state->director.editTimer = 1 << 30;
    state->pickupTimer = 1 << 30;
    state->fireTimer = 1 << 30;
    // Enemies and mines on interleaved grids, clear of each other.
    for (int i = 0; i < 96; ++i) {
        auto enemy = std::make_shared<Enemy>(TwoFloats(100.0f + 100.0f * static_cast<float>(i % 12),
                                                       80.0f + 70.0f * static_cast<float>(i / 12)));
        enemy->fadeIn = 1.0f;
        enemy->speed = 0.0f;  // homing, but standing: the arena stays as it is
        state->enemies.push_back(enemy);
        state->collidables.push_back(enemy);
    }
    for (int i = 0; i < 64; ++i) {
        auto mine = std::make_shared<Mine>(TwoFloats(150.0f + 100.0f * static_cast<float>(i % 8),
                                                     115.0f + 70.0f * static_cast<float>(i / 8)));
        mine->fadeIn = 1.0f;
        mine->drawnFadeIn = 1.0f;
        state->mines.push_back(mine);
        state->collidables.push_back(mine);
    }
    for (int i = 0; i < 1500; ++i) {
        auto shard = std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        shard->position = TwoFloats(static_cast<float>(i % 1280), static_cast<float>(i % 720));
        shard->alphaTween.step = 1e-7f;  // fades too slowly to be removed while measured
        state->debris.push_back(shard);
    }
    // Bullets that stand still below the screen, each clear of every other object.
    for (int i = 0; i < 400; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 40),
                           1000.0f + 41.0f * static_cast<float>(i / 40));
        auto bullet = std::make_shared<PlayerBullet>(at, TwoFloats(0, 0));
        state->playerBullets.push_back(bullet);
        state->collidables.push_back(bullet);
    }
    for (int i = 0; i < 60; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 30),
                           1480.0f + 60.0f * static_cast<float>(i / 30));
        auto bullet = std::make_shared<EnemyBullet>(at, TwoFloats(0, 0));
        state->enemyBullets.push_back(bullet);
        state->collidables.push_back(bullet);
    }
    state->player->position = TwoFloats(640.0f, 900.0f);
    state->player->target = state->player->position;
    return state;
}
