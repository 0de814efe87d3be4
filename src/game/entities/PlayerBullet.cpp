// PlayerBullet: contact and drawing.
#include "game/entities/PlayerBullet.h"

// Marks the bullet dead when it touches an enemy, and draws it under its own region name.
static const std::wstring regionName = L"PlayerBullet";

void PlayerBullet::collide(const std::wstring& otherName, const TwoFloats*) {
    if (otherName == enemyName) dead = true;
}

void PlayerBullet::draw(Drawer& drawer) {
    drawAs(drawer, regionName);
}
