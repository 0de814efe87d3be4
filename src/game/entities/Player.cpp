// Player: construction of the cluster, easing, the hit and drawing.
#include "game/entities/Player.h"

#include "frame/GameRandom.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardColour.h"
#include "game/shared/VectorMath.h"

// The player's triangles and where they sit in its 64 x 64 box.
static const std::wstring regionNames[] = {L"PlayerTri0", L"PlayerTri1", L"PlayerTri2", L"PlayerTri3"};
static const TwoFloats offsets[] = {{18.0f, 19.0f}, {20.0f, 11.0f}, {15.0f, 13.0f}, {29.0f, 17.0f}};
// Half the 64 x 64 box: position is the centre, while the shards' origin is the top-left corner.
static const TwoFloats boxHalf(32.0f, 32.0f);
static constexpr float hueStep = 1.0f / 6.0f;

Player::Player() {
    float hue = gameRandom().random();
    for (int i = 0; i < 4; ++i) {
        auto shard = makePooled<Shard>(regionNames[i], ShardColour::fromHue(hue), offsets[i]);
        hue = ShardColour::nextHue(hue, hueStep);
        shard->setOrigin(position - boxHalf);
        shards.push_back(std::move(shard));
    }
}

Player::~Player() {
    // The shards are shared pointers, so those also held elsewhere outlive the player and fly on.
    explodeShards();
}

void Player::explodeShards() {
    for (const std::shared_ptr<Shard>& shard : shards) shard->explode(unitVector(shard->position - position));
}

void Player::collide(const std::wstring& otherName, const TwoFloats*) {
    // Later contacts must not restart the explosion of shards already flying.
    if (hit) return;
    if (otherName != enemyName && otherName != mineName && otherName != enemyBulletName) return;
    hit = true;
    explodeShards();
}

void Player::update() {
    // At rest the heading keeps its last direction; going on would take the unit vector of a zero
    // movement.
    if (position == target) return;
    const TwoFloats old = position;
    position += (target - position) * easing;
    // Each step leaves nine tenths of the way, 100 pixels becoming 90, then 81, so easing alone
    // would only creep closer; snapping lets the equality test above succeed.
    if (distanceBetween(position, target) < snapDistance) position = target;
    heading = unitVector(position - old);
    for (const std::shared_ptr<Shard>& shard : shards) shard->setOrigin(position - boxHalf);
}

void Player::draw(Drawer& drawer) {
    for (const std::shared_ptr<Shard>& shard : shards) shard->draw(drawer, 1.0f);
}
