// Arena: the entities of one game and the one owner of them.
//
// It owns the player, the typed lists the game updates and draws (player bullets, enemies,
// enemy bullets, mines, debris shards, pickups) and the list of weak pointers the pair test
// walks. The lists are its own: the others read them (const) and change them only through
// its operations. Every entity enters through `spawn` (or `scatter` for shards that already
// exist, `replacePlayer` for the player), which puts it in its typed list and, when it
// collides, in the pair test's list. An entity leaves its typed list by one of the ways out
// below (the dead, by a rule, every fourth, all of a kind); its weak entry then expires and
// `forgetGoneCollidables` drops it at the end of the frame.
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

    // How many entities of each kind the lists hold without growing (reserve).
    struct Room {
        std::size_t enemies = 0, mines = 0, playerBullets = 0, enemyBullets = 0, debris = 0, pickups = 0;
    };

    // A fresh player, first in the pair test's list, and empty lists.
    Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Gives the lists room for `room`, and the pair test's list room for every collidable of
    // it, so that an arena that size adds without allocating a list.
    void reserve(const Room& room);

    // The ways in.
    // Makes a new T from `arguments` (pooled), appends it to the list of its type and, for a
    // collidable, to the pair test's list.
    template <class T, class... Arguments>
    std::shared_ptr<T> spawn(Arguments&&... arguments) {
        std::shared_ptr<T> entity = makePooled<T>(std::forward<Arguments>(arguments)...);
        listOf<T>().push_back(entity);
        if constexpr (std::is_base_of_v<Collidable, T>) collidableList.push_back(entity);
        return entity;
    }
    // Puts `replacement` in the player's place, in the pair test's list as well.
    void replacePlayer(std::shared_ptr<Player> replacement);
    // Appends shards that already exist (a body that broke up) to the debris.
    void scatter(const std::vector<std::shared_ptr<Shard>>& shards);

    // The ways out.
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
    // Asks `rule` of every T, from the first in the list to the last, and removes those it
    // answers true for; the others keep their order. The rule may move the entity it is
    // asked about (a bullet that has flown off, a shard that has faded).
    template <class T, class Rule>
    void removeIf(Rule&& rule) {
        std::erase_if(listOf<T>(), [&](const std::shared_ptr<T>& entity) { return rule(*entity); });
    }
    // Removes every fourth T, from the last one down (the last, the fourth from last, ...),
    // appending a pooled copy of each to `cut` in that order.
    template <class T>
    void cutEveryFourth(std::vector<std::shared_ptr<T>>& cut) {
        std::vector<std::shared_ptr<T>>& list = listOf<T>();
        for (std::size_t i = list.size(); i > 0;) {
            const std::size_t index = i - 1;
            cut.push_back(makePooled<T>(*list[index]));
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
            i = index >= 4 ? index - 3 : 0;
        }
    }
    // Removes every T at once, with no farewell.
    template <class T>
    void removeAll() {
        listOf<T>().clear();
    }
    // Removes every enemy and mine at once: no explosion, no score, no sound.
    void clearEnemiesAndMines();
    // Drops the pair test's entries whose entity has left its typed list.
    void forgetGoneCollidables();

    // Undoing.
    // Appends copies of the snapshot's enemies and mines, moved by `offset`, leaving out
    // those that would land within pasteClearance of the player.
    void restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset);
    // Puts the arena back to `snapshot` around the player: every enemy and mine goes, then
    // the snapshot's enemies and mines come back (restoreClusters) and its shards land as
    // debris, all moved by the player's position less the snapshot's anchor.
    void undoTo(const ArenaSnapshot& snapshot);

    // What the arena holds, to read and iterate; the entities themselves may be changed
    // (moved, killed, selected), the lists only through the operations above.
    const std::shared_ptr<Player>& player() const { return currentPlayer; }
    const std::vector<std::shared_ptr<PlayerBullet>>& playerBullets() const { return playerBulletList; }
    const std::vector<std::shared_ptr<Enemy>>& enemies() const { return enemyList; }
    const std::vector<std::shared_ptr<EnemyBullet>>& enemyBullets() const { return enemyBulletList; }
    const std::vector<std::shared_ptr<Mine>>& mines() const { return mineList; }
    const std::vector<std::shared_ptr<Shard>>& debris() const { return debrisList; }
    const std::vector<std::shared_ptr<Pickup>>& pickups() const { return pickupList; }
    // The pair test's list: every collidable in the arena, the player first.
    const std::vector<std::weak_ptr<Collidable>>& collidables() const { return collidableList; }

private:
    template <class T>
    std::vector<std::shared_ptr<T>>& listOf() {
        if constexpr (std::is_same_v<T, PlayerBullet>)
            return playerBulletList;
        else if constexpr (std::is_same_v<T, Enemy>)
            return enemyList;
        else if constexpr (std::is_same_v<T, EnemyBullet>)
            return enemyBulletList;
        else if constexpr (std::is_same_v<T, Mine>)
            return mineList;
        else if constexpr (std::is_same_v<T, Shard>)
            return debrisList;
        else if constexpr (std::is_same_v<T, Pickup>)
            return pickupList;
        else
            static_assert(!sizeof(T), "the arena keeps no list of this type");
    }
    static bool isGone(const Pickup& pickup) { return pickup.collected; }
    template <class T>
    static bool isGone(const T& entity) {
        return entity.dead;
    }

    std::shared_ptr<Player> currentPlayer;
    std::vector<std::shared_ptr<PlayerBullet>> playerBulletList;
    std::vector<std::shared_ptr<Enemy>> enemyList;
    std::vector<std::shared_ptr<EnemyBullet>> enemyBulletList;
    std::vector<std::shared_ptr<Mine>> mineList;
    std::vector<std::shared_ptr<Shard>> debrisList;
    std::vector<std::shared_ptr<Pickup>> pickupList;
    std::vector<std::weak_ptr<Collidable>> collidableList;
};
