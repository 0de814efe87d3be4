// Mine: a stationary cluster of six triangles that destroys whatever player or enemy
// touches it. Player bullets pass through. Its fade-in advances as it is drawn.
#pragma once

#include "frame/TwoFloats.h"
#include "game/Cluster.h"

class Mine : public Cluster {
public:
    static constexpr double collisionRadius = 20.0;  // pixels

    // Draws the hue of the six shards.
    explicit Mine(const TwoFloats& position);
    // Same place, copies of the shards; invisible and intangible until faded in.
    Mine(const Mine& other);

    double radius() override { return collisionRadius; }
    const std::wstring& name() override { return mineName; }
    // Dies on touching the player or an enemy.
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;
    // Draws the shards when on screen, then, visible or not, advances the fade-in.
    void draw(Drawer& drawer);
};
