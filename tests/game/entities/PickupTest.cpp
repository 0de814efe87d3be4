// Tests of pickups: the kind drawn, drawing and the ring (who collects one is in the table
// of CollidableTest).
#include <gtest/gtest.h>

#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/Pickup.h"
#include "support/RecordingDrawer.h"

// A counter after which the next draw is exactly 1 (checked in the test that uses it).
static constexpr std::uint32_t beforeDrawOfOne = 5750294;

TEST(PickupTest, TheKindIsAThirdOfTheDrawAndADrawOfOneStillGivesSelectAll) {
    ASSERT_EQ(GameRandom::drawFor(beforeDrawOfOne + 1), 1.0f);
    gameRandom().seed(beforeDrawOfOne);
    EXPECT_EQ(Pickup(TwoFloats(0, 0)).kind, Ability::selectAll);
    for (std::uint32_t n = 100; n < 140; ++n) {
        gameRandom().seed(n);
        const int expected = static_cast<int>(GameRandom::drawFor(n + 1) * 3.0f);
        EXPECT_EQ(static_cast<int>(Pickup(TwoFloats(0, 0)).kind), expected);
    }
}

TEST(PickupTest, TheHalfSizeIconIsCentredAndTheRingTurnsEveryUpdate) {
    struct Case {
        Ability kind;
        const wchar_t* icon;
        TwoFloats offset;
    };
    const std::vector<Case> cases = {{Ability::clipboard, L"PickupClipboard", {9.5f, 12.5f}},
                                     {Ability::undo, L"PickupUndo", {10.75f, 9.5f}},
                                     {Ability::selectAll, L"PickupSelectAll", {11.5f, 12.25f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        RecordingDrawer drawer;
        Pickup pickup(TwoFloats(200.0f, 100.0f));
        pickup.kind = c.kind;
        pickup.draw(drawer);
        pickup.draw(drawer);  // drawing alone does not turn it
        // The ring turns after the frame that shows it: the drawing after an update shows
        // the angle from before that update.
        pickup.update();
        pickup.draw(drawer);
        pickup.update();
        pickup.draw(drawer);
        const auto icons = drawer.callsOf("drawSprite");
        const auto rings = drawer.callsOf("drawSpriteRotated");
        ASSERT_EQ(icons.size(), 4u);
        ASSERT_EQ(rings.size(), 4u);
        EXPECT_EQ(icons[0].name, c.icon);
        EXPECT_EQ(icons[0].pos, TwoFloats(200.0f, 100.0f) - c.offset);
        EXPECT_EQ(icons[0].scale, TwoFloats(0.5f, 0.5f));
        EXPECT_EQ(rings[0].name, L"PickupRing");
        EXPECT_EQ(rings[0].pos, TwoFloats(172.0f, 72.0f));
        EXPECT_EQ(rings[0].pivot, TwoFloats(28.5f, 28.0f));
        EXPECT_EQ(rings[0].angle, 0.0f);
        EXPECT_EQ(rings[1].angle, 0.0f);
        EXPECT_EQ(rings[2].angle, 0.0f);
        EXPECT_FLOAT_EQ(rings[3].angle, 0.01f);
        EXPECT_FLOAT_EQ(pickup.ringAngle, 0.02f);
    }
}

TEST(PickupTest, TheRingAngleWrapsAfterAFullTurn) {
    Pickup pickup(TwoFloats(0, 0));
    RecordingDrawer drawer;
    pickup.ringAngle = 6.28f;
    pickup.update();
    EXPECT_NEAR(pickup.ringAngle, 6.29f - 6.2831855f, 1e-5f);
}
