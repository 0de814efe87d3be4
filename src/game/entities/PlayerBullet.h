// PlayerBullet: the player's shot. Stopped by enemies only; it flies through mines.
#pragma once

#include "game/entities/Bullet.h"

class PlayerBullet : public Bullet {
public:
    using Bullet::Bullet;
    // Same place and direction, alive.
    PlayerBullet(const PlayerBullet& other) : Bullet(other.position, other.direction) {}

    const std::wstring& name() override { return playerBulletName; }
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;
    void draw(Drawer& drawer);
};
