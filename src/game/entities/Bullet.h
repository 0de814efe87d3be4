// Bullet: what player and enemy bullets share: straight flight at 12 pixels per frame and
// the fixed bounds beyond which a bullet has left the arena.
#pragma once

#include <string>

#include "frame/TwoFloats.h"
#include "game/entities/Collidable.h"

class Drawer;

class Bullet : public Collidable {
public:
    static constexpr double collisionRadius = 20.0;  // pixels
    static constexpr float speed = 12.0f;            // pixels per frame
    // The flight area in pixels, the same whatever the screen size.
    static constexpr float lowBound = -64.0f;
    static constexpr float highBound = 1600.0f;

    Bullet(const TwoFloats& position, const TwoFloats& direction)
        : position(position), direction(direction) {}

    double radius() override { return collisionRadius; }
    TwoFloats* centre() override { return &position; }
    bool ignoresCollisions() override { return false; }

    // Moves one frame; true once the bullet has left the flight area.
    bool update();
    // atan2(direction.x, direction.y), for the firing sound.
    float angle() const;

    TwoFloats position;
    TwoFloats direction;  // unit vector
    bool dead = false;

protected:
    // Draws the named bullet region pointing along the direction.
    void drawAs(Drawer& drawer, const std::wstring& regionName);
};
