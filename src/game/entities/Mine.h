// Mine: a stationary cluster of six triangles that destroys whatever player or enemy
// touches it. Player bullets pass through. It never moves; only its fade-in and its shards'
// flashes advance.
#pragma once

#include "frame/TwoFloats.h"
#include "game/entities/Cluster.h"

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
    // One frame: the fade-in and the shards' flashes.
    void update();
    // Draws the shards when on screen, at the opacity drawnFadeIn.
    void draw(Drawer& drawer);

    // The fade-in as drawn: a mine's fade advances after the frame that shows it, so a
    // drawing shows the fade from before the update that ran last, while the pair test of
    // the next update already sees the advanced fadeIn.
    float drawnFadeIn = 0.0f;
};
