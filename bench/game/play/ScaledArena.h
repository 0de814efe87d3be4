// ScaledArena: a crowded, steady arena built through the play state's own operations, in the
// heavy arena's proportions at any size, for timing how a frame grows with the arena.
//
// The heavy arena (scale 1) holds 96 enemies (half of them grown to 12 shards by absorbing
// loose shards), 64 mines, 1500 debris shards, 400 player bullets (40 fired ones copied and
// pasted nine times with the clipboard ability, so each position holds ten overlapping
// bullets as pasted bullets do in play), 60 enemy bullets and 4 pickups: with the player 625
// collidables. The clusters come back by Undo from an opening arrangement of that size and
// stand still on interleaved grids that reach further right as the arena grows, the bullets
// stand on grids below the screen, the debris never fades, the pickups come from the pickup
// timer, and the director and the guns wait, so every frame does the same work.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "frame/GameRandom.h"
#include "game/play/GamePlayState.h"

struct ScaledArena {
    // Collidables of the heavy arena, the player included.
    static constexpr int heavyCollidables = 625;

    // Fills a fresh play state with an arena of about `collidables` collidables.
    static void build(GamePlayState& state, int collidables) {
        constexpr int pastes = 9;            // Ctrl+V presses after the Ctrl+C
        constexpr int grownShards = 12;      // shards of a grown enemy
        constexpr float columnGap = 100.0f;  // pixels between cluster columns
        constexpr float rowGap = 70.0f;      // pixels between cluster rows
        constexpr int rows = 8;              // cluster rows
        constexpr float bulletGap = 41.0f;   // pixels; a bullet's radius is 20
        constexpr int bulletsPerRow = 39;    // inside the bounds where bullets are removed
        const TwoFloats playerPlace(640.0f, 900.0f);

        // The player and the four pickups do not scale.
        const double f = double(collidables - 5) / double(heavyCollidables - 5);
        auto scaled = [f](int n) { return std::max(1, static_cast<int>(std::lround(n * f))); };
        const int enemies = scaled(96), mines = scaled(64), debris = scaled(1500);
        const int fired = scaled(40), enemyBullets = scaled(60), pickups = 4;

        gameRandom().seed(2024);
        state.arena.player()->position = playerPlace;
        state.arena.player()->target = playerPlace;
        state.director.openingSnapshot.clear();
        state.director.openingSnapshot.anchor = playerPlace;
        for (int i = 0; i < enemies; ++i) {
            state.director.openingSnapshot.enemies.push_back(std::make_shared<Enemy>(
                TwoFloats(100.0f + columnGap * (i / rows), 80.0f + rowGap * (i % rows))));
        }
        for (int i = 0; i < mines; ++i) {
            state.director.openingSnapshot.mines.push_back(std::make_shared<Mine>(
                TwoFloats(150.0f + columnGap * (i / rows), 115.0f + rowGap * (i % rows))));
        }
        state.director.undoArena();
        for (std::size_t i = 0; i < state.arena.enemies().size(); ++i) {
            Enemy& enemy = *state.arena.enemies()[i];
            // Half of the enemies grow the way enemies grow: by absorbing loose shards.
            while (2 * i < state.arena.enemies().size() && enemy.shards.size() < std::size_t(grownShards))
                enemy.absorb(
                    std::make_shared<Shard>(*enemy.shards[enemy.shards.size() % Enemy::baseShardCount]));
            enemy.fadeIn = 1.0f;
            enemy.speed = 0.0f;         // homing, but standing
            enemy.fireTimer = 1 << 30;  // and holding fire
        }
        for (const std::shared_ptr<Mine>& mine : state.arena.mines()) mine->fadeIn = 1.0f;

        for (int i = 0; i < debris; ++i) {
            auto shard = state.arena.spawn<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
            shard->position = TwoFloats(float((i * 37) % 1280), float((i * 53) % 720));
            shard->alphaTween.step = 1e-9f;  // fades too slowly to go while measured
        }

        auto bulletPlace = [&](int i, float top) {
            return TwoFloats(-40.0f + bulletGap * (i % bulletsPerRow), top + bulletGap * (i / bulletsPerRow));
        };
        state.arena.removeAll<PlayerBullet>();
        for (int i = 0; i < fired; ++i)
            state.arena.spawn<PlayerBullet>(bulletPlace(i, 1000.0f), TwoFloats(0, 0));
        // Copied and pasted with the clipboard ability; beyond what one paste run may fill,
        // the remaining copies are added the same way a paste adds them.
        state.ability = Ability::clipboard;
        state.keyPressed(L"", L"c", Modifier::ctrl);
        for (int k = 0; k < pastes; ++k) state.keyPressed(L"", L"v", Modifier::ctrl);
        state.ability = Ability::none;
        state.clipboardTimer = 0;
        const std::size_t wanted = std::size_t(fired) * (1 + pastes);
        for (std::size_t i = state.arena.playerBullets().size(); i < wanted; ++i) {
            state.arena.spawn<PlayerBullet>(*state.arena.playerBullets()[i % fired]);
        }

        state.arena.removeAll<EnemyBullet>();
        for (int i = 0; i < enemyBullets; ++i)
            state.arena.spawn<EnemyBullet>(bulletPlace(i, 1250.0f), TwoFloats(0, 0));

        state.director.editTimer = 1 << 30;
        state.fireTimer = 1 << 30;
        for (int i = 0; i < pickups; ++i) {
            state.pickupTimer = 1;
            state.update();
        }
        state.pickupTimer = 1 << 30;
    }
};
