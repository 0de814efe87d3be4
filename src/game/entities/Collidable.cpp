// Collidable: the type names of the arena's collidables.
#include "game/entities/Collidable.h"

const std::wstring Collidable::playerName = L"Player";
const std::wstring Collidable::playerBulletName = L"PlayerBullet";
const std::wstring Collidable::enemyName = L"Enemy";
const std::wstring Collidable::enemyBulletName = L"EnemyBullet";
const std::wstring Collidable::mineName = L"Mine";
const std::wstring Collidable::pickupName = L"Pickup";
