// EnemyBullet: an enemy's shot. It flies through enemies and mines and stops only at the player.
#pragma once

#include "game/entities/Bullet.h"

class EnemyBullet : public Bullet {
public:
    using Bullet::Bullet;
    EnemyBullet(const EnemyBullet& other) : Bullet(other.position, other.direction) {}

    const std::wstring& name() override { return enemyBulletName; }
    void collide(const std::wstring& otherName, const TwoFloats* otherPosition) override;
    void draw(Drawer& drawer);
};
