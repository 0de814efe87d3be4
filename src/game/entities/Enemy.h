// Enemy: a cluster of five or more triangles that homes in on the player.
//
// Enemies bump each other apart, lose a shard per hit while they have more than five (and
// die on a hit with five), slow down and grow by absorbing loose shards, and once grown to
// six or more shards fire at the player on a reload timer that shortens as they grow.
#pragma once

#include "frame/TwoFloats.h"
#include "game/entities/Cluster.h"

class Enemy : public Cluster {
public:
    static constexpr double collisionRadius = 24.0;  // pixels
    // Shards of a fresh enemy; a hit on an enemy of this size or less is fatal.
    static constexpr std::size_t baseShardCount = 5;
    // Frames to the first shot of a new or copied enemy.
    static constexpr int startFireTimer = 60;
    // Decrease of the knock strength per frame: a push lasts 20 frames.
    static constexpr float knockDecay = 0.05f;
    // Speed factor kept per absorbed shard.
    static constexpr float absorbSlowdown = 0.75f;
    // The reload after a shot. With b the shards beyond the base five (counted up to
    // reloadGrowthCap) and k = reloadSteps - b, the timer is reloadStepFrames * (k / 2) plus
    // a random part up to reloadStepFrames * k: 120 to 390 frames at six shards, and 0 to 30
    // from fourteen on. The more shards, the shorter the reload.
    static constexpr int reloadGrowthCap = 9;
    static constexpr int reloadSteps = 10;
    static constexpr int reloadStepFrames = 30;  // frames

    // Draws the speed, then the hue of the five shards.
    explicit Enemy(const TwoFloats& position);
    // Same place and speed, copies of the shards; invisible and intangible until faded in.
    Enemy(const Enemy& other);

    double radius() override { return collisionRadius; }
    const std::wstring& name() override { return enemyName; }
    // Hits by the player, a mine or a player bullet cost a shard or the life; a bump by
    // another enemy pushes this one away unless it is still being pushed.
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;

    // One frame: fade in, or move towards the player (blended with any push); then the
    // firing timer. True when the enemy fires this frame.
    bool update(const TwoFloats& playerPosition);
    // Takes a loose shard into the body where it lies now; the enemy gets slower.
    void absorb(std::shared_ptr<Shard> shard);
    void draw(Drawer& drawer) { drawShards(drawer, fadeIn); }

    float speed;                           // movement factor: pixels per frame is twice this
    TwoFloats knockDirection{0.0f, 0.0f};  // unit push direction after a bump
    float knock = 0.0f;                    // push strength: 1 after a bump, down by 0.05 a frame
    int fireTimer = startFireTimer;        // frames to the next shot (runs with 6+ shards only)
};
