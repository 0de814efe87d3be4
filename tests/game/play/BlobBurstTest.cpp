// Tests of the blob bursts: spawning, gravity, life spans and drawing centred.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/GameRandom.h"
#include "game/play/BlobBurst.h"
#include "game/shared/VectorMath.h"
#include "support/RecordingDrawer.h"

// Checks the particle bursts by replaying the numbered random draws and comparing every blob with
// values worked out from them. The tests then push hand-made blobs straight into the public list,
// so speed and life are exact, and step or draw them without a burst. Movement, bending and ageing
// happen together in one update, and a blob leaves the list when its life runs out.
TEST(BlobBurstTest, ABurstAddsEightUnitDirectionBlobsWithSpeedsInRange) {
    gameRandom().seed(55);
    BlobBurst blobs(1.0f, 8.0f);
    blobs.burst(TwoFloats(100.0f, 200.0f));
    ASSERT_EQ(blobs.blobs.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const BlobBurst::Blob& blob = blobs.blobs[i];
        // The first draw after seed 55 is number 56, and each blob takes two, angle then speed.
        // Blob 7 therefore uses draws 70 and 71; an extra draw per blob would shift all later
        // ones.
        const float a = GameRandom::drawFor(56 + 2 * i) * 2.0f * 3.1415927f;
        EXPECT_FLOAT_EQ(blob.direction.x, std::sin(a));
        EXPECT_FLOAT_EQ(blob.direction.y, std::cos(a));
        EXPECT_FLOAT_EQ(blob.speed, 1.0f + GameRandom::drawFor(57 + 2 * i) * 7.0f);
        EXPECT_EQ(blob.position, TwoFloats(100.0f, 200.0f));
        EXPECT_EQ(blob.life, 1.0f);
    }
}

TEST(BlobBurstTest, FastBlobsLiveAboutElevenFramesSlowOnesAboutEightySixAndFallAsTheyGo) {
    struct Case {
        float speed;
        int frames;
    };
    for (const Case& c : {Case{8.0f, 11}, Case{1.0f, 86}}) {
        SCOPED_TRACE(c.speed);
        BlobBurst blobs(1.0f, 8.0f);
        blobs.blobs.push_back(BlobBurst::Blob{TwoFloats(0, 0), TwoFloats(1.0f, 0.0f), c.speed, 1.0f});
        blobs.update();
        // The y of 0 shows that the blob moves along its old direction before gravity bends it.
        EXPECT_EQ(blobs.blobs[0].position, TwoFloats(c.speed, 0.0f));
        EXPECT_GT(blobs.blobs[0].direction.y, 0.0f);  // gravity bends the path down
        EXPECT_NEAR(vectorLength(blobs.blobs[0].direction), 1.0f, 1e-6f);
        int frames = 1;
        while (!blobs.blobs.empty() && frames < 1000) {
            blobs.update();
            ++frames;
        }
        EXPECT_NEAR(frames, c.frames, 1);
    }
}

TEST(BlobBurstTest, BlobsAreDrawnCentredShrinkingAndFadingWithTheirLife) {
    RecordingDrawer drawer;
    BlobBurst blobs(1.0f, 8.0f);
    blobs.blobs.push_back(BlobBurst::Blob{TwoFloats(100, 100), TwoFloats(1, 0), 1.0f, 0.5f});
    blobs.draw(drawer);
    const auto calls = drawer.callsOf("drawSprite");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, L"Blob");
    EXPECT_EQ(calls[0].scale, TwoFloats(0.25f, 0.25f));
    EXPECT_EQ(calls[0].pos, TwoFloats(96.0f, 96.0f));  // 32 x 32 at a quarter, centred on (100, 100)
    EXPECT_EQ(calls[0].alpha, 0.5f);
}
