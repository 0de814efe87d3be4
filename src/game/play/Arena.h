// Arena: the entities of one game and the one way in and out for them.
//
// It owns the player, the typed lists the game updates and draws (player bullets, enemies,
// enemy bullets, mines, debris shards, pickups) and the list of weak pointers the pair test
// walks. Every entity enters through `spawn`, which puts it in its typed list and, when it
// collides, in the pair test's list; an entity pushed into its typed list alone would be
// drawn and moved but never meet anything. An entity leaves by being removed from its typed
// list (`removeDead`, or an erase of the list by whoever owns the rule for its going): its
// weak entry then expires and `forgetGoneCollidables` drops it.
//
// The play state runs the arena and the edit director edits it; neither reaches into the
// other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"
#include "game/entities/Enemy.h"
#include "game/entities/EnemyBullet.h"
#include "game/entities/Mine.h"
#include "game/entities/Pickup.h"
#include "game/entities/Player.h"
#include "game/entities/PlayerBullet.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/Shard.h"
#include "game/play/ArenaSnapshot.h"

class Arena {
public:
    // Restored enemies and mines that would land closer than this (pixels) to the player are
    // left out.
    static constexpr float pasteClearance = 128.0f;

    // A fresh player, first in the pair test's list, and empty lists.
    Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Makes a new T from `arguments` (pooled), appends it to the list of its type and, for a
    // collidable, to the pair test's list.
    template <class T, class... Arguments>
    std::shared_ptr<T> spawn(Arguments&&... arguments) {
        std::shared_ptr<T> entity = makePooled<T>(std::forward<Arguments>(arguments)...);
        listOf<T>().push_back(entity);
        if constexpr (std::is_base_of_v<Collidable, T>) collidables.push_back(entity);
        return entity;
    }
    // Puts `replacement` in the player's place, in the pair test's list as well.
    void replacePlayer(std::shared_ptr<Player> replacement);
    // Appends shards that already exist (a body that broke up) to the debris.
    void scatter(const std::vector<std::shared_ptr<Shard>>& shards);

    // Removes every T that is gone (dead; for pickups: collected), handing each to `farewell`
    // first, from the last in the list to the first; the others keep their order.
    template <class T, class Farewell>
    void removeDead(Farewell&& farewell) {
        std::vector<std::shared_ptr<T>>& list = listOf<T>();
        for (std::size_t i = list.size(); i-- > 0;) {
            if (isGone(*list[i])) farewell(*list[i]);
        }
        std::erase_if(list, [](const std::shared_ptr<T>& entity) { return isGone(*entity); });
    }
    template <class T>
    void removeDead() {
        removeDead<T>([](T&) {});
    }
    // Drops the pair test's entries whose entity has left its typed list.
    void forgetGoneCollidables();

    // Removes every enemy and mine at once: no explosion, no score, no sound.
    void clearEnemiesAndMines();
    // Appends copies of the snapshot's enemies and mines, moved by `offset`, leaving out
    // those that would land within pasteClearance of the player.
    void restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset);
    // Puts the arena back to `snapshot` around the player: every enemy and mine goes, then
    // the snapshot's enemies and mines come back (restoreClusters) and its shards land as
    // debris, all moved by the player's position less the snapshot's anchor.
    void undoTo(const ArenaSnapshot& snapshot);

    std::shared_ptr<Player> player;
    std::vector<std::shared_ptr<PlayerBullet>> playerBullets;
    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<EnemyBullet>> enemyBullets;
    std::vector<std::shared_ptr<Mine>> mines;
    std::vector<std::shared_ptr<Shard>> debris;
    std::vector<std::shared_ptr<Pickup>> pickups;
    std::vector<std::weak_ptr<Collidable>> collidables;

private:
    template <class T>
    std::vector<std::shared_ptr<T>>& listOf() {
        if constexpr (std::is_same_v<T, PlayerBullet>)
            return playerBullets;
        else if constexpr (std::is_same_v<T, Enemy>)
            return enemies;
        else if constexpr (std::is_same_v<T, EnemyBullet>)
            return enemyBullets;
        else if constexpr (std::is_same_v<T, Mine>)
            return mines;
        else if constexpr (std::is_same_v<T, Shard>)
            return debris;
        else if constexpr (std::is_same_v<T, Pickup>)
            return pickups;
        else
            static_assert(!sizeof(T), "the arena keeps no list of this type");
    }
    static bool isGone(const Pickup& pickup) { return pickup.collected; }
    template <class T>
    static bool isGone(const T& entity) {
        return entity.dead;
    }
};
