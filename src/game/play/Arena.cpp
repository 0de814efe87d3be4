// Arena: the player's place, debris, the pair test's list and the clear-then-undo of the
// enemies and mines.
#include "game/play/Arena.h"

#include "game/shared/VectorMath.h"

Arena::Arena() : player(std::make_shared<Player>()) {
    collidables.push_back(player);
}

void Arena::replacePlayer(std::shared_ptr<Player> replacement) {
    for (std::weak_ptr<Collidable>& entry : collidables) {
        if (entry.lock() == player) entry = replacement;
    }
    player = std::move(replacement);
}

void Arena::scatter(const std::vector<std::shared_ptr<Shard>>& shards) {
    debris.insert(debris.end(), shards.begin(), shards.end());
}

void Arena::forgetGoneCollidables() {
    std::erase_if(collidables, [](const std::weak_ptr<Collidable>& c) { return c.expired(); });
}

void Arena::clearEnemiesAndMines() {
    enemies.clear();
    mines.clear();
}

void Arena::restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset) {
    const TwoFloats& at = player->position;
    for (const std::shared_ptr<Enemy>& source : snapshot.enemies) {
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
    const TwoFloats offset = player->position - snapshot.anchor;
    restoreClusters(snapshot, offset);
    for (const std::shared_ptr<Shard>& source : snapshot.shards) spawn<Shard>(*source)->moveBy(offset);
}
