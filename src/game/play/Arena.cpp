// Arena: the player's place, debris, the lists' room, the pair test's list and the
// clear-then-undo of the enemies and mines.
#include "game/play/Arena.h"

#include "game/shared/VectorMath.h"

// Keeps the arena's lists in step with one another. The typed lists own their entities while
// collidableList holds weak pointers, so emptying a typed list needs no search of the pair test's
// list. Undo chains the other methods: clear, measure the player's shift, then spawn moved copies.
Arena::Arena() : currentPlayer(std::make_shared<Player>()) {
    collidableList.push_back(currentPlayer);
}

void Arena::reserve(const Room& room) {
    enemyList.reserve(room.enemies);
    mineList.reserve(room.mines);
    playerBulletList.reserve(room.playerBullets);
    enemyBulletList.reserve(room.enemyBullets);
    debrisList.reserve(room.debris);
    pickupList.reserve(room.pickups);
    collidableList.reserve(room.enemies + room.mines + room.playerBullets + room.enemyBullets + room.pickups);
}

void Arena::replacePlayer(std::shared_ptr<Player> replacement) {
    // Runs before currentPlayer is reassigned, because the old player is what the entries are
    // matched against. Overwriting in place keeps the player's rank in the pair order.
    for (std::weak_ptr<Collidable>& entry : collidableList) {
        if (entry.lock() == currentPlayer) entry = replacement;
    }
    currentPlayer = std::move(replacement);
}

void Arena::scatter(const std::vector<std::shared_ptr<Shard>>& shards) {
    debrisList.insert(debrisList.end(), shards.begin(), shards.end());
}

void Arena::forgetGoneCollidables() {
    std::erase_if(collidableList, [](const std::weak_ptr<Collidable>& c) { return c.expired(); });
}

void Arena::clearEnemiesAndMines() {
    removeAll<Enemy>();
    removeAll<Mine>();
}

void Arena::restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset) {
    const TwoFloats& at = currentPlayer->position;
    for (const std::shared_ptr<Enemy>& source : snapshot.enemies) {
        // Negated so that a distance of exactly 128, or a NaN, also leaves the enemy out.
        if (!(distanceBetween(source->position + offset, at) > pasteClearance)) continue;
        spawn<Enemy>(*source)->moveBy(offset);
    }
    for (const std::shared_ptr<Mine>& source : snapshot.mines) {
        if (!(distanceBetween(source->position + offset, at) > pasteClearance)) continue;
        spawn<Mine>(*source)->moveBy(offset);
    }
}

void Arena::undoTo(const ArenaSnapshot& snapshot) {
    clearEnemiesAndMines();
    // With the anchor at (400, 300) and the player at (500, 250), everything shifts by (100, -50).
    const TwoFloats offset = currentPlayer->position - snapshot.anchor;
    restoreClusters(snapshot, offset);
    for (const std::shared_ptr<Shard>& source : snapshot.shards) spawn<Shard>(*source)->moveBy(offset);
}
