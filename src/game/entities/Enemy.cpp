// Enemy: construction, contacts, homing, firing and absorption.
#include "game/entities/Enemy.h"

#include <algorithm>

#include "frame/GameRandom.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardColour.h"
#include "game/entities/ShardListPool.h"
#include "game/shared/VectorMath.h"

// Builds an enemy from five shards and runs its frame: collide records a hit or a push, and update
// turns the push into movement, carries the shards along and counts down to the next shot. The
// number of shards decides whether a hit kills, whether the timer runs and how long a reload
// takes.
static const std::wstring regionNames[] = {L"EnemyTri0", L"EnemyTri1", L"EnemyTri2", L"EnemyTri3",
                                           L"EnemyTri4"};
static const TwoFloats offsets[] = {
    {9.0f, 9.0f}, {28.0f, 10.0f}, {24.0f, 18.0f}, {13.0f, 23.0f}, {18.0f, 22.0f}};
static constexpr float hueStep = 1.0f / 6.0f;

Enemy::Enemy(const TwoFloats& position) : Cluster(position) {
    GameRandom& random = gameRandom();
    speed = random.random() * 0.3f + 0.85f;
    float hue = random.random();
    shards = ShardListPool::take(baseShardCount);
    for (std::size_t i = 0; i < baseShardCount; ++i) {
        auto shard = makePooled<Shard>(regionNames[i], ShardColour::fromHue(hue), offsets[i]);
        hue = ShardColour::nextHue(hue, hueStep);
        shard->setOrigin(origin());
        shards.push_back(std::move(shard));
    }
}

Enemy::Enemy(const Enemy& other) : Cluster(other.position), speed(other.speed) {
    copyShardsOf(other);
}

void Enemy::collide(const std::wstring& otherName, const TwoFloats* otherPosition) {
    if (otherName == playerName || otherName == mineName || otherName == playerBulletName) {
        // The last shard in the list goes first, so absorbed shards are lost before the original
        // five.
        if (shards.size() > baseShardCount) {
            shards.pop_back();
        } else {
            dead = true;
        }
    } else if (otherName == enemyName && knock <= 0.0f) {
        knockDirection = unitVector(position - *otherPosition);
        knock = 1.0f;
    }
}

bool Enemy::update(const TwoFloats& playerPosition) {
    if (fadeIn < 1.0f) {
        fadeIn = std::min(fadeIn + fadeInStep, 1.0f);
    } else {
        TwoFloats d = unitVector(playerPosition - position);
        // At knock 1 the push replaces homing entirely; at 0.5 each contributes half, so homing
        // returns gradually.
        if (knock > 0.0f) {
            d = knockDirection * knock + d * (1.0f - knock);
            knock -= knockDecay;
        }
        position += d * (speed * 2.0f);
        const TwoFloats o = origin();
        for (const std::shared_ptr<Shard>& shard : shards) shard->setOrigin(o);
    }

    if (shards.size() <= baseShardCount) return false;
    --fireTimer;
    // A reload can come out as 0 for the largest enemies; such an enemy fires on the next
    // frame rather than never again, so the timer fires at 0 or below.
    if (fireTimer > 0) return false;
    const int extra = std::min(static_cast<int>(shards.size() - baseShardCount), reloadGrowthCap);
    // With eight shards extra is 3 and k is 7; the integer division gives 30 * 3 = 90 frames, plus
    // a random part of up to 210.
    const int k = reloadSteps - extra;
    fireTimer = reloadStepFrames * (k / 2) +
                static_cast<int>(gameRandom().random() * static_cast<float>(reloadStepFrames) *
                                 static_cast<float>(k));
    return true;
}

void Enemy::absorb(std::shared_ptr<Shard> shard) {
    // Measured from the present origin, the offset keeps the shard where it lies when setOrigin
    // next runs.
    shard->attach(shard->position - origin());
    shards.push_back(std::move(shard));
    // Losing a shard later does not give speed back; two absorptions leave 0.5625 of it.
    speed *= absorbSlowdown;
}
