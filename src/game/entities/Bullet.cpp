// Bullet: flight, bounds, angle and drawing of both kinds of bullet.
#include "game/entities/Bullet.h"

#include <cmath>

#include "render/Drawer.h"

// Moves first, then tests; a bullet exactly on a bound still counts as inside. Removal is left to
// the caller.
bool Bullet::update() {
    position += direction * speed;
    return position.x < lowBound || position.x > highBound || position.y < lowBound || position.y > highBound;
}

float Bullet::angle() const {
    return std::atan2(direction.x, direction.y);
}

void Bullet::drawAs(Drawer& drawer, const std::wstring& regionName) {
    static const TwoFloats halfSize(8.0f, 8.0f);
    static const TwoFloats pivot(8.0f, 12.0f);
    static const TwoFloats unitScale(1.0f, 1.0f);
    static const ThreeFloats white(1.0f, 1.0f, 1.0f);
    // The unrotated region points towards smaller y: direction (0, -1) gives angle 0, and (1, 0)
    // gives a quarter turn of pi / 2.
    drawer.drawSpriteRotated(regionName, position - halfSize, -std::atan2(-direction.x, -direction.y), pivot,
                             unitScale, white, 1.0f);
}
