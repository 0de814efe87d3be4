// Mine: construction, contact and drawing with its fade-in.
#include "game/entities/Mine.h"

#include <algorithm>

#include "frame/GameRandom.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardColour.h"
#include "game/entities/ShardListPool.h"

static const std::wstring regionNames[] = {L"MineTri0", L"MineTri1", L"MineTri2",
                                           L"MineTri3", L"MineTri4", L"MineTri5"};
static const TwoFloats offsets[] = {{20.0f, 35.0f}, {18.0f, 16.0f}, {11.0f, 28.0f},
                                    {19.0f, 20.0f}, {26.0f, 17.0f}, {18.0f, 33.0f}};
// The hue steps by a sixth after each of the first three shards and by a seventh after the
// fourth and fifth.
static const float hueSteps[] = {1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f, 0.14285715f, 0.14285715f};

Mine::Mine(const TwoFloats& position) : Cluster(position) {
    float hue = gameRandom().random();
    shards = ShardListPool::take(6);
    for (int i = 0; i < 6; ++i) {
        auto shard = makePooled<Shard>(regionNames[i], ShardColour::fromHue(hue), offsets[i]);
        if (i < 5) hue = ShardColour::nextHue(hue, hueSteps[i]);
        shard->setOrigin(origin());
        shards.push_back(std::move(shard));
    }
}

Mine::Mine(const Mine& other) : Cluster(other.position) {
    copyShardsOf(other);
}

void Mine::collide(const std::wstring& otherName, const TwoFloats*) {
    if (otherName == playerName || otherName == enemyName) dead = true;
}

void Mine::draw(Drawer& drawer) {
    drawShards(drawer, drawnFadeIn);
}

void Mine::update() {
    drawnFadeIn = fadeIn;
    if (fadeIn < 1.0f) fadeIn = std::min(fadeIn + fadeInStep, 1.0f);
    stepShards();
}
