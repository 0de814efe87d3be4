// Collidable: the circle every moving thing of the arena is to the collision pass.
//
// Player, bullets, enemies, mines and pickups derive from it. The pass (CollisionPass)
// tells both partners of every touching pair whom they touched, by type name, and each class
// decides for itself what that means.
#pragma once

#include <string>

#include "frame/TwoFloats.h"

class Collidable {
public:
    // The type names the partners compare.
    static const std::wstring playerName;
    static const std::wstring playerBulletName;
    static const std::wstring enemyName;
    static const std::wstring enemyBulletName;
    static const std::wstring mineName;
    static const std::wstring pickupName;

    virtual ~Collidable() = default;
    // Collision radius in pixels.
    virtual double radius() = 0;
    // Centre of the circle; points into the object (the object's `position` field).
    virtual TwoFloats* centre() = 0;
    // Type name: one of the names above.
    virtual const std::wstring& name() = 0;
    // Told once per touching pair and frame, with the partner's name and centre.
    virtual void collide(const std::wstring& otherName, const TwoFloats* otherPosition) = 0;
    // True while the object takes no part in the collision pass.
    virtual bool ignoresCollisions() = 0;
};
