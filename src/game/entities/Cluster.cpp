// Cluster: the shard handling enemies and mines share.
#include "game/entities/Cluster.h"

#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardListPool.h"
#include "game/shared/VectorMath.h"
#include "render/Drawer.h"

// The shards must be sent off before the list is given away. Only those with another owner, such
// as the debris list, outlive this.
Cluster::~Cluster() {
    for (const std::shared_ptr<Shard>& shard : shards) shard->explode(unitVector(shard->position - position));
    // The list's memory serves the next cluster made.
    ShardListPool::give(shards);
}

void Cluster::moveBy(const TwoFloats& d) {
    position += d;
    // Read after the centre has moved, because origin() derives from it: centre (100, 100) moved
    // by (5, 0) gives (73, 68).
    const TwoFloats o = origin();
    for (const std::shared_ptr<Shard>& shard : shards) shard->setOrigin(o);
}

void Cluster::flash() {
    for (const std::shared_ptr<Shard>& shard : shards) shard->flash();
}

void Cluster::select() {
    selected = true;
    for (const std::shared_ptr<Shard>& shard : shards) shard->tint();
}

void Cluster::stepShards() {
    for (const std::shared_ptr<Shard>& shard : shards) shard->stepFlash();
}

void Cluster::drawShards(Drawer& drawer, float opacity) {
    const TwoFloats& screen = drawer.virtualSize();
    // Tests the centre alone; the margin of 64 exceeds the box's half size of 32, so clusters
    // overlapping an edge are still drawn.
    if (position.x > -drawMargin && position.y > -drawMargin && position.x < screen.x + drawMargin &&
        position.y < screen.y + drawMargin) {
        for (const std::shared_ptr<Shard>& shard : shards) shard->draw(drawer, opacity);
    }
}

// Replaces the current list. Each shard is a new object, so flashing or exploding one cluster
// leaves the other's shards alone.
void Cluster::copyShardsOf(const Cluster& other) {
    shards = ShardListPool::take(other.shards.size());
    for (const std::shared_ptr<Shard>& shard : other.shards) shards.push_back(makePooled<Shard>(*shard));
}
