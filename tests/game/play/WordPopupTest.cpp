// Tests of the word pop-up: growth, fade-in and fade-out timing, and the staying "GameOver".
#include <gtest/gtest.h>

#include "game/play/WordPopup.h"
#include "support/RecordingDrawer.h"

// One frame of the play state: the pop-up's update, then its drawing.
static void frameOf(WordPopup& popup, RecordingDrawer& drawer) {
    popup.update();
    popup.draw(drawer);
}

TEST(WordPopupTest, AnEditWordFadesInFadesOutGrowsToFullSizeAndIsGoneAtFrameFiftyTwo) {
    RecordingDrawer drawer;
    WordPopup popup;
    // No show has come before this draw, so a new pop-up must leave the drawer without a single
    // sprite call.
    popup.draw(drawer);
    EXPECT_EQ(drawer.count("drawSprite"), 0);  // inactive: nothing

    popup.show(L"Copy");
    for (int frame = 1; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        // The recorded calls are dropped each round, so the count of one sprite below belongs to
        // this frame alone.
        drawer.clearCalls();
        frameOf(popup, drawer);
        const auto calls = drawer.callsOf("drawSprite");
        if (frame >= 52) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // An assertion and not an expectation, because calls[0] below needs an element to exist.
        ASSERT_EQ(calls.size(), 1u);
        const DrawerCall& call = calls[0];
        EXPECT_EQ(call.name, L"Copy");
        if (frame == 25 || frame == 26) {
            EXPECT_FLOAT_EQ(call.alpha, 1.0f);
        }
        if (frame < 25) {
            EXPECT_LT(call.alpha, 1.0f);
        }
        if (frame > 26 && frame < 51) {
            EXPECT_LT(call.alpha, 1.0f);
        }
        if (frame >= 51) {
            EXPECT_NEAR(call.alpha, 0.0f, 1e-6f);
        }
        if (frame < 50) {
            EXPECT_LT(call.scale.x, 0.99f);
        }
        // Fifty float steps of 0.02 end a hair below 1; the clamp makes it exact a frame later.
        if (frame == 50) {
            EXPECT_NEAR(call.scale.x, 1.0f, 1e-5f);
        }
        if (frame > 50) {
            EXPECT_EQ(call.scale, TwoFloats(1.0f, 1.0f));
        }
        // Centred: "Copy" is 482 x 257.
        EXPECT_FLOAT_EQ(call.pos.x, 640.0f - 241.0f * call.scale.x);
        // Half the height is 128.5, so at frame 25, with scale 0.5, the top edge is 360 - 64.25 =
        // 295.75. The corner moves as the word grows and the centre stays put.
        EXPECT_FLOAT_EQ(call.pos.y, 360.0f - 128.5f * call.scale.y);
        EXPECT_EQ(popup.active, frame < 52);
    }
}

TEST(WordPopupTest, DrawingAloneDoesNotAdvanceTheWord) {
    RecordingDrawer drawer;
    WordPopup popup;
    popup.show(L"Cut");
    popup.update();
    for (int drawing = 0; drawing < 100; ++drawing) popup.draw(drawer);
    EXPECT_TRUE(popup.active);
    // One update after show takes the scale from 0 to 0.02, and a hundred drawings leave it there.
    // Drawing must not change the word's state.
    EXPECT_FLOAT_EQ(popup.scale.x, 0.02f);
    EXPECT_FLOAT_EQ(drawer.callsOf("drawSprite").back().scale.x, 0.02f);
}

TEST(WordPopupTest, GameOverFadesInAndStays) {
    RecordingDrawer drawer;
    WordPopup popup;
    popup.show(L"GameOver");
    // 300 frames go far past frame 52, where an edit word is gone.
    for (int frame = 0; frame < 300; ++frame) frameOf(popup, drawer);
    EXPECT_TRUE(popup.active);
    const DrawerCall last = drawer.callsOf("drawSprite").back();
    EXPECT_EQ(last.alpha, 1.0f);
    EXPECT_EQ(last.scale, TwoFloats(1.0f, 1.0f));
    // Half the size of the word at full scale is 367 x 120, which puts its corner at (273, 240).
    EXPECT_EQ(last.pos, TwoFloats(640.0f - 367.0f, 360.0f - 120.0f));
}

TEST(WordPopupTest, ANewWordRestartsFromNothingAndReplacesTheOneShowing) {
    RecordingDrawer drawer;
    WordPopup popup;
    popup.show(L"Copy");
    // After 30 frames "Copy" has a scale of about 0.6 and is already fading out, so anything
    // carried over into the next word would show in the checks below.
    for (int frame = 0; frame < 30; ++frame) frameOf(popup, drawer);
    popup.show(L"Paste");
    EXPECT_EQ(popup.scale, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(popup.alpha, 0.0f);
    drawer.clearCalls();
    frameOf(popup, drawer);
    const DrawerCall call = drawer.callsOf("drawSprite")[0];
    EXPECT_EQ(call.name, L"Paste");
    EXPECT_FLOAT_EQ(call.scale.x, 0.02f);
    EXPECT_LT(call.alpha, 0.05f);
}
