// Tests of the player: its cluster, easing with the one-pixel snap, heading, and its shards
// after it goes (what hits it is in the table of CollidableTest).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/Player.h"
#include "game/entities/ShardColour.h"
#include "game/shared/VectorMath.h"

// Checks the player's construction, its frame-by-frame movement towards a target, and the motion
// its shards take on when it is destroyed. The shared generator is reseeded before each test, so
// hues and the draw count can be predicted. Movement is driven by setTarget followed by one update
// per frame, which changes position, heading and shard positions together.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { gameRandom().seed(4242); }
};

TEST_F(PlayerTest, AFreshPlayerIsFourShardsOfSteppedHuesPlacedInItsBox) {
    const float hue = GameRandom::drawFor(4243);
    Player player;
    ASSERT_EQ(player.shards.size(), 4u);
    // One draw for the hue and five for each of the four shards: the counter ends at 4263.
    EXPECT_EQ(gameRandom().counter(), 4242u + 1 + 4 * 5);
    const TwoFloats offsets[] = {{18, 19}, {20, 11}, {15, 13}, {29, 17}};
    const wchar_t* regions[] = {L"PlayerTri0", L"PlayerTri1", L"PlayerTri2", L"PlayerTri3"};
    float h = hue;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(player.shards[i]->regionName, regions[i]);
        // A new player is centred at (640, 360), so its box corner is (608, 328) and shard 0 lands
        // at (626, 347).
        EXPECT_EQ(player.shards[i]->position, TwoFloats(608.0f, 328.0f) + offsets[i]);
        const ThreeFloats expected = ShardColour::fromHue(h);
        EXPECT_EQ(player.shards[i]->colour, expected);
        h = ShardColour::nextHue(h, 1.0f / 6.0f);
    }
    EXPECT_EQ(player.heading, TwoFloats(0.0f, -1.0f));
    EXPECT_EQ(player.radius(), 24.0);
    EXPECT_FALSE(player.ignoresCollisions());
}

TEST_F(PlayerTest, EasingCoversATenthOfTheWayAndSnapsOnceLessThanAPixelRemains) {
    Player player;
    player.setTarget(TwoFloats(645.0f, 360.0f));
    // The distance starts at 5 and is multiplied by 0.9 each frame: 4.5, 4.05 and so on, down to
    // 1.029 after 15 updates, still too far to snap.
    const std::vector<float> remaining = {4.5f,      4.05f,      3.645f,    3.2805f,    2.95245f,
                                          2.657205f, 2.3914845f, 2.152336f, 1.9371024f, 1.7433922f,
                                          1.569053f, 1.4121477f, 1.270933f, 1.1438397f, 1.0294557f};
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        SCOPED_TRACE(i);
        player.update();
        EXPECT_NEAR(645.0f - player.position.x, remaining[i], 1e-3f);
    }
    player.update();  // 0.92651 would remain: snaps
    EXPECT_EQ(player.position, TwoFloats(645.0f, 360.0f));
    EXPECT_EQ(player.heading, TwoFloats(1.0f, 0.0f));
    // The shards follow the player's box.
    EXPECT_EQ(player.shards[0]->position, TwoFloats(613.0f + 18.0f, 328.0f + 19.0f));
}

TEST_F(PlayerTest, APlayerOnItsTargetStaysAndKeepsTheHeadingOfItsLastMove) {
    Player player;
    // No target has been set, so the player must stay put, and a move of zero length must not
    // overwrite the heading.
    player.update();
    EXPECT_EQ(player.position, TwoFloats(640.0f, 360.0f));
    EXPECT_EQ(player.heading, TwoFloats(0.0f, -1.0f));  // straight up before the first move

    player.setTarget(TwoFloats(640.0f, 460.0f));
    player.update();
    EXPECT_EQ(player.heading, TwoFloats(0.0f, 1.0f));
    // Retargeting to where it now stands stops the player on its way to y 460; the heading must
    // then survive an update without movement.
    player.setTarget(player.position);
    player.update();
    EXPECT_EQ(player.heading, TwoFloats(0.0f, 1.0f));
}

TEST_F(PlayerTest, ShardsKeptByOthersFlyOutwardWhenThePlayerGoes) {
    std::vector<std::shared_ptr<Shard>> kept;
    {
        Player player;
        kept = player.shards;
    }
    // The player never moved, so its centre is still (640, 360). Shard 0, at (-14, -13) from it,
    // leaves up and to the left at length 1.
    for (const auto& shard : kept) {
        EXPECT_NEAR(vectorLength(shard->velocity), 1.0f, 1e-5f);
        EXPECT_EQ(shard->velocity, unitVector(shard->position - TwoFloats(640.0f, 360.0f)));
    }
}
