// Player: the cluster of four triangles the mouse steers.
//
// The player eases a tenth of the way to its target every frame, snapping on once less than
// a pixel away, and remembers the direction of its last movement as its heading (the play
// state fires along it). The first touch by an enemy, a mine or an enemy bullet sets `hit`
// for good and blows the shards apart.
#pragma once

#include <memory>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"
#include "game/entities/Shard.h"

class Drawer;

class Player : public Collidable {
public:
    static constexpr double collisionRadius = 24.0;  // pixels
    // Fraction of the remaining way to the target covered per frame.
    static constexpr float easing = 0.1f;
    // Closer than this (pixels) to the target, the player snaps onto it.
    static constexpr float snapDistance = 1.0f;

    // At (640, 360) heading up the screen; draws one random hue for the shards.
    Player();
    // Shards still owned fly outward from where the player was.
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    double radius() override { return collisionRadius; }
    TwoFloats* centre() override { return &position; }
    const std::wstring& name() override { return playerName; }
    // An enemy, a mine or an enemy bullet hits the player once; everything else is ignored.
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;
    bool ignoresCollisions() override { return false; }

    // One frame of easing towards the target (the play state calls it only while not hit).
    void update();
    void setTarget(const TwoFloats& p) { target = p; }
    void draw(Drawer& drawer);

    TwoFloats position{640.0f, 360.0f};
    TwoFloats target{640.0f, 360.0f};  // where the player is steered to
    TwoFloats heading{0.0f, -1.0f};    // unit direction of the last movement
    std::vector<std::shared_ptr<Shard>> shards;
    bool hit = false;  // set once and never cleared

private:
    void explodeShards();
};
