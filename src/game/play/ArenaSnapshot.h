// ArenaSnapshot: a private copy of the arena's enemies, mines and loose shards, with the
// point (anchor) the copy was taken relative to.
//
// The edit director keeps two: the clipboard (filled by Copy and Cut, read by Paste) and the
// opening arrangement (read by Undo). Snapshot entities are never updated, drawn or tested
// for collisions.
#pragma once

#include <memory>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/Enemy.h"
#include "game/entities/Mine.h"
#include "game/entities/Shard.h"

class ArenaSnapshot {
public:
    void clear() {
        enemies.clear();
        mines.clear();
        shards.clear();
    }

    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<Mine>> mines;
    std::vector<std::shared_ptr<Shard>> shards;
    TwoFloats anchor{0.0f, 0.0f};
};
