// EnemyBullet: contact and drawing.
#include "game/entities/EnemyBullet.h"

// Marks the bullet dead when it touches the player, and draws it under its own region name.
static const std::wstring regionName = L"EnemyBullet";

void EnemyBullet::collide(const std::wstring& otherName, const TwoFloats*) {
    if (otherName == playerName) dead = true;
}

void EnemyBullet::draw(Drawer& drawer) {
    drawAs(drawer, regionName);
}
