// Tests of player and enemy bullets: flight, the fixed bounds, copies, drawing (what stops
// them is in the table of CollidableTest).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/entities/EnemyBullet.h"
#include "game/entities/PlayerBullet.h"
#include "support/RecordingDrawer.h"

// Moves a player bullet and an enemy bullet one step from the same start and compares the result
// of update, which is true once the bullet has left the bounds. The starts lie one step from a
// limit: 1588 + 12 = 1600 stays and 1588.5 + 12 = 1600.5 leaves, just as -52 - 12 = -64 stays and
// -64.5 leaves.
TEST(BulletTest, BulletsFlyTwelvePixelsAFrameAndLeaveOnlyBeyondTheFixedBounds) {
    struct Case {
        TwoFloats start;
        TwoFloats direction;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {{1588.0f, 100.0f}, {1.0f, 0.0f}, false},  // lands on exactly 1600: stays
        {{1588.5f, 100.0f}, {1.0f, 0.0f}, true},   // just beyond 1600, even on a narrow screen
        {{-52.0f, 100.0f}, {-1.0f, 0.0f}, false},  // exactly -64 stays
        {{-52.5f, 100.0f}, {-1.0f, 0.0f}, true},  {{100.0f, 1588.5f}, {0.0f, 1.0f}, true},
        {{100.0f, -52.5f}, {0.0f, -1.0f}, true},  {{640.0f, 360.0f}, {0.6f, 0.8f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y);
        PlayerBullet player(c.start, c.direction);
        EnemyBullet enemy(c.start, c.direction);
        EXPECT_EQ(player.update(), c.leaves);
        EXPECT_EQ(enemy.update(), c.leaves);
        // The directions have length 1, the slanted one too (0.6 and 0.8), so the factor 12 is the
        // distance flown. From (640, 360) that step ends at (647.2, 369.6).
        EXPECT_EQ(player.position, c.start + c.direction * 12.0f);
    }
}

TEST(BulletTest, ACopiedBulletIsAliveWhereverTheSourceWas) {
    PlayerBullet source({5.0f, 6.0f}, {0.0f, 1.0f});
    // Marked dead before copying, so a plain member-by-member copy would fail the next check.
    // Position and direction are still taken over.
    source.dead = true;
    PlayerBullet copy(source);
    EXPECT_FALSE(copy.dead);
    EXPECT_EQ(copy.position, TwoFloats(5.0f, 6.0f));
    EXPECT_EQ(copy.direction, TwoFloats(0.0f, 1.0f));
}

TEST(BulletTest, BulletsAreDrawnPointingAlongTheirDirection) {
    RecordingDrawer drawer;
    const std::vector<TwoFloats> directions = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-0.6f, 0.8f}};
    for (const TwoFloats& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
        // Cleared for each direction, so that the two calls counted below are this round's, the
        // player's bullet first.
        drawer.clearCalls();
        PlayerBullet player({100.0f, 50.0f}, d);
        EnemyBullet enemy({100.0f, 50.0f}, d);
        player.draw(drawer);
        enemy.draw(drawer);
        const auto calls = drawer.callsOf("drawSpriteRotated");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].name, L"PlayerBullet");
        EXPECT_EQ(calls[1].name, L"EnemyBullet");
        for (const DrawerCall& call : calls) {
            // The drawn position is the bullet's own less 8 pixels each way: (100 - 8, 50 - 8).
            EXPECT_EQ(call.pos, TwoFloats(92.0f, 42.0f));
            EXPECT_EQ(call.pivot, TwoFloats(8.0f, 12.0f));
            // Straight up, (0, -1), gives an angle of 0, so the sprite is unturned in that
            // direction. To the right, (1, 0), gives a quarter turn, pi / 2.
            EXPECT_FLOAT_EQ(call.angle, -std::atan2(-d.x, -d.y));
        }
    }
    // The sound angle of a shot straight up is pi (atan2(x, y) of (0, -1)).
    EXPECT_NEAR(PlayerBullet({0, 0}, {0.0f, -1.0f}).angle(), 3.1415927f, 1e-6f);
}
