// Cluster: what enemies and mines share: a body of shards around a centre, a fade-in during
// which the cluster is intangible, and the marks set by a fatal hit and by select-all.
//
// When a cluster is destroyed, every shard it still owns flies outward from its centre; the
// play state keeps the shards it has taken as debris, so those go on flying and fading.
#pragma once

#include <memory>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"
#include "game/entities/Shard.h"

class Drawer;

class Cluster : public Collidable {
public:
    // Fade-in per frame: a new or copied cluster takes 100 frames to appear.
    static constexpr float fadeInStep = 0.01f;
    // An entity is drawn in a 64 x 64 box centred on its position.
    static constexpr float boxHalfSize = 32.0f;
    // Margin in pixels beyond the screen within which a cluster is still drawn.
    static constexpr float drawMargin = 64.0f;

    explicit Cluster(const TwoFloats& position) : position(position) {}
    ~Cluster() override;
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    TwoFloats* centre() override { return &position; }
    // Intangible while fading in, and once marked dead before a pair test (a deleted cluster
    // waits for its removal); one that dies during a pass still meets its later partners,
    // as the pass reads this once at its start.
    bool ignoresCollisions() override { return dead || fadeIn < 1.0f; }

    // Moves the centre and every shard with it.
    void moveBy(const TwoFloats& d);
    // Every shard flashes white.
    void flash();
    // Marks the cluster selected and tints its shards: from now on they are drawn in the blue
    // selection tint, also as debris. Copies are never selected.
    void select();
    // Marks the cluster dead (deletion of a selection).
    void kill() { dead = true; }
    // One frame of every shard's flash.
    void stepShards();
    // Draws every shard at `opacity` while the centre is within the screen's margin.
    void drawShards(Drawer& drawer, float opacity);

    TwoFloats position;  // centre
    std::vector<std::shared_ptr<Shard>> shards;
    float fadeIn = 0.0f;  // 0 to 1; an enemy's drawing opacity too
    bool dead = false;
    bool selected = false;

protected:
    // The origin of the 64 x 64 box the shards sit in.
    TwoFloats origin() const { return position - TwoFloats(boxHalfSize, boxHalfSize); }
    // Appends copies of another cluster's shards, in order, where they are.
    void copyShardsOf(const Cluster& other);
};
