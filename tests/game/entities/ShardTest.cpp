// Tests of the shard colour rule, the shard's random timing, flash, tint, debris motion and
// drawing about the region's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/Shard.h"
#include "game/entities/ShardColour.h"
#include "support/RecordingDrawer.h"

static void expectColour(const ThreeFloats& actual, const ThreeFloats& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(ShardColourTest, HuesGiveThePastelColoursOfTheHslRule) {
    struct Case {
        float hue;
        ThreeFloats rgb;
    };
    const float p = 0.5625f, q = 0.9375f;
    const std::vector<Case> cases = {
        {0.0f, {q, p, p}},              // red
        {0.5f, {p, q, q}},              // cyan
        {1.0f / 3.0f, {p, q, p}},       // green
        {2.0f / 3.0f, {p, p, q}},       // blue
        {1.0f / 12.0f, {q, 0.75f, p}},  // half-way up the green ramp
        {0.75f, {0.75f, p, q}},         // red rising again past blue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        expectColour(ShardColour::fromHue(c.hue), c.rgb);
    }
}

TEST(ShardColourTest, StepsWrapOnceTheHuePassesOne) {
    EXPECT_NEAR(ShardColour::nextHue(0.9f, 1.0f / 6.0f), 0.0666667f, 1e-6f);
    EXPECT_NEAR(ShardColour::nextHue(0.5f, 1.0f / 6.0f), 0.6666667f, 1e-6f);
    EXPECT_EQ(ShardColour::nextHue(0.5f, 0.5f), 1.0f);  // exactly 1 is not above 1
}

class ShardTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t seedCounter = 1000;
    void SetUp() override { gameRandom().seed(seedCounter); }
    // The value of the k-th draw after seeding (k from 1).
    static float draw(int k) { return GameRandom::drawFor(seedCounter + static_cast<std::uint32_t>(k)); }
};

TEST_F(ShardTest, ConstructionDrawsSpinThenDriftThenFadeTimingInThatOrder) {
    Shard shard(L"EnemyTri0", ThreeFloats(0.2f, 0.4f, 0.6f), TwoFloats(9.0f, 9.0f));
    EXPECT_EQ(gameRandom().counter(), seedCounter + 5);
    EXPECT_EQ(shard.spin, draw(1) > 0.5f ? -0.1f : 0.1f);
    EXPECT_EQ(shard.velocityTween.delay, draw(2));
    EXPECT_FLOAT_EQ(shard.velocityTween.step, draw(3) * 0.04f + 0.01f);
    EXPECT_FLOAT_EQ(shard.alphaTween.delay, draw(4) * 0.5f);
    EXPECT_FLOAT_EQ(shard.alphaTween.step, draw(5) * 0.015f + 0.005f);
    EXPECT_EQ(shard.colourTween.step, 0.04f);
    EXPECT_TRUE(shard.colourTween.finished());
    EXPECT_EQ(shard.velocityTween.to, TwoFloats(0.0f, 1.0f));
    EXPECT_EQ(shard.alpha, 1.0f);
    EXPECT_EQ(shard.position, TwoFloats(0.0f, 0.0f));
}

TEST_F(ShardTest, CopiesKeepLookMotionAndSpinButDrawFreshTimingAndFlashFaster) {
    Shard source(L"MineTri1", ThreeFloats(0.5f, 0.6f, 0.7f), TwoFloats(18.0f, 16.0f));
    source.position = TwoFloats(100.0f, 200.0f);
    source.velocity = TwoFloats(0.5f, -0.5f);
    source.rotation = 1.25f;
    source.alpha = 0.4f;
    source.spin = 0.1f;
    Shard copy(source);
    EXPECT_EQ(gameRandom().counter(), seedCounter + 9);  // five for the source, four for the copy
    EXPECT_EQ(copy.regionName, L"MineTri1");
    EXPECT_EQ(copy.position, source.position);
    EXPECT_EQ(copy.offset, source.offset);
    EXPECT_EQ(copy.velocity, source.velocity);
    EXPECT_EQ(copy.rotation, 1.25f);
    EXPECT_EQ(copy.spin, 0.1f);
    EXPECT_EQ(copy.alpha, 0.4f);
    EXPECT_EQ(copy.velocityTween.from, source.velocity);
    EXPECT_EQ(copy.alphaTween.from, 0.4f);
    EXPECT_EQ(copy.velocityTween.delay, draw(6));
    EXPECT_FLOAT_EQ(copy.alphaTween.step, draw(9) * 0.015f + 0.005f);
    EXPECT_EQ(copy.colourTween.step, 0.05f);

    // The copy's tweens drive the copy: updating it leaves the source alone.
    copy.update();
    EXPECT_EQ(source.velocity, TwoFloats(0.5f, -0.5f));
    EXPECT_EQ(source.alpha, 0.4f);
}

TEST_F(ShardTest, AFlashTurnsWhiteAndFadesBackOverTwentyFiveFramesOrTwentyForCopies) {
    RecordingDrawer drawer;
    const ThreeFloats own(0.9375f, 0.5625f, 0.5625f);
    Shard shard(L"EnemyTri0", own, TwoFloats(0.0f, 0.0f));
    Shard copy(shard);
    struct Case {
        Shard* shard;
        int frames;
    };
    for (const Case& c : std::vector<Case>{{&shard, 25}, {&copy, 20}}) {
        SCOPED_TRACE(c.frames);
        c.shard->flash();
        expectColour(c.shard->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
        for (int i = 0; i < 10; ++i) c.shard->draw(drawer, 1.0f);
        expectColour(c.shard->colour, ThreeFloats(1.0f, 1.0f, 1.0f));  // drawing alone: no change
        for (int i = 0; i < c.frames - 1; ++i) c.shard->stepFlash();
        EXPECT_FALSE(c.shard->colourTween.finished());
        EXPECT_GT(c.shard->colour.y, own.y);
        c.shard->stepFlash();
        expectColour(c.shard->colour, own);
        EXPECT_TRUE(c.shard->colourTween.finished());
    }
}

TEST_F(ShardTest, TheSelectionTintLowersRedAndGreenOnlyAboveAQuarterAndMakesBlueFull) {
    struct Case {
        ThreeFloats colour;
        ThreeFloats tinted;
    };
    const std::vector<Case> cases = {
        {{0.9f, 0.2f, 0.3f}, {0.65f, 0.2f, 1.0f}},
        {{0.25f, 0.26f, 0.0f}, {0.25f, 0.01f, 1.0f}},  // exactly a quarter is not above it
        {{1.0f, 1.0f, 1.0f}, {0.75f, 0.75f, 1.0f}},    // white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour.x << "," << c.colour.y << "," << c.colour.z);
        expectColour(Shard::selectionTint(c.colour), c.tinted);
    }
}

TEST_F(ShardTest, ATintedShardIsDrawnInTheTintFlashesFromWhiteBackToTheTintAndKeepsItAsDebris) {
    // The colour drawn, frame by frame, for a shard tinted before or during a flash: the
    // flash starts white and fades back to the tint, and the shard's own colour is untouched.
    const ThreeFloats own(0.9f, 0.2f, 0.3f);
    const ThreeFloats tinted(0.65f, 0.2f, 1.0f);
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    // Linear from white to the tint over the 25 frames of a flash.
    const auto flashAt = [&](int frame) {
        const float e = static_cast<float>(frame) * Shard::flashStep;
        return white * (1.0f - e) + tinted * e;
    };
    struct Case {
        const char* what;
        int tintAtFrame;  // of the flash; -1 before it
        int frame;        // frames of the flash stepped before drawing
        ThreeFloats drawn;
    };
    const std::vector<Case> cases = {
        {"tinted, no flash", -1, -1, tinted},
        {"tinted, then the flash's first picture", -1, 0, white},
        {"tinted, a flash 10 frames on", -1, 10, flashAt(10)},
        {"tinted, the flash over", -1, 25, tinted},
        {"tinted 10 frames into a flash, at once", 10, 10, flashAt(10)},
        {"tinted 10 frames into a flash, 5 frames later", 10, 15, flashAt(15)},
        {"tinted 10 frames into a flash, the flash over", 10, 40, tinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDrawer drawer;
        Shard shard(L"EnemyTri0", own, TwoFloats(0.0f, 0.0f));
        if (c.tintAtFrame < 0) shard.tint();
        if (c.frame >= 0) shard.flash();
        for (int i = 0; i < c.frame; ++i) {
            if (i == c.tintAtFrame) shard.tint();
            shard.stepFlash();
        }
        if (c.tintAtFrame == c.frame) shard.tint();
        shard.tint();  // a second selection changes nothing
        shard.draw(drawer, 1.0f);
        expectColour(drawer.callsOf("drawSpriteRotated").back().colour, c.drawn);
        if (c.frame < 0 || c.frame >= 25) expectColour(shard.colour, own);
    }

    // Debris of a tinted shard stays tinted; a copy has the shard's own colour.
    RecordingDrawer drawer;
    Shard shard(L"EnemyTri0", own, TwoFloats(0.0f, 0.0f));
    shard.tint();
    Shard copy(shard);
    shard.explode(TwoFloats(1.0f, 0.0f));
    for (int i = 0; i < 5; ++i) shard.update();
    shard.draw(drawer, 1.0f);
    copy.draw(drawer, 1.0f);
    const auto calls = drawer.callsOf("drawSpriteRotated");
    expectColour(calls[0].colour, tinted);
    expectColour(calls[1].colour, own);
}

TEST_F(ShardTest, DebrisFliesOutThenDriftsDownSpinningAndFadesOut) {
    Shard shard(L"EnemyTri0", ThreeFloats(1.0f, 1.0f, 1.0f), TwoFloats(0.0f, 0.0f));
    shard.velocityTween.delay = 0.0f;
    shard.velocityTween.step = 0.5f;
    shard.explode(TwoFloats(1.0f, 0.0f));
    EXPECT_EQ(shard.velocityTween.from, TwoFloats(1.0f, 0.0f));

    shard.update();  // the drift tween moves first, then the shard moves twice the velocity
    EXPECT_NEAR(shard.velocity.x, 0.25f, 1e-6f);  // LogTweener at 0.5 is three quarters of the way
    EXPECT_NEAR(shard.velocity.y, 0.75f, 1e-6f);
    EXPECT_NEAR(shard.position.x, 0.5f, 1e-6f);
    EXPECT_NEAR(shard.position.y, 1.5f, 1e-6f);
    EXPECT_EQ(shard.rotation, shard.spin);
    shard.update();
    EXPECT_EQ(shard.velocity, TwoFloats(0.0f, 1.0f));
    EXPECT_TRUE(shard.velocityTween.finished());

    int frames = 2;
    while (shard.alpha > 0.0f && frames < 1000) {
        shard.update();
        ++frames;
    }
    EXPECT_EQ(shard.alpha, 0.0f);
    // The slowest fade (step 0.005) lasts 200 frames.
    EXPECT_LE(frames, 201);
}

TEST_F(ShardTest, AttachingMakesTheShardOpaqueAndRestartsItsFade) {
    Shard shard(L"EnemyTri0", ThreeFloats(1.0f, 1.0f, 1.0f), TwoFloats(0.0f, 0.0f));
    for (int i = 0; i < 50; ++i) shard.update();
    ASSERT_LT(shard.alpha, 1.0f);
    shard.attach(TwoFloats(3.0f, 4.0f));
    EXPECT_EQ(shard.alpha, 1.0f);
    EXPECT_EQ(shard.alphaTween.progress, 0.0f);
    EXPECT_EQ(shard.offset, TwoFloats(3.0f, 4.0f));
    shard.setOrigin(TwoFloats(100.0f, 10.0f));
    EXPECT_EQ(shard.position, TwoFloats(103.0f, 14.0f));
}

TEST_F(ShardTest, DrawingTurnsTheRegionAboutItsCentreAtTheCombinedOpacity) {
    RecordingDrawer drawer;
    Shard shard(L"EnemyTri4", ThreeFloats(0.5f, 0.6f, 0.7f), TwoFloats(0.0f, 0.0f));
    shard.position = TwoFloats(10.0f, 20.0f);
    shard.rotation = 0.5f;
    shard.alpha = 0.8f;
    shard.draw(drawer, 0.5f);
    ASSERT_EQ(drawer.count("drawSpriteRotated"), 1);
    const DrawerCall call = drawer.callsOf("drawSpriteRotated")[0];
    EXPECT_EQ(call.name, L"EnemyTri4");
    EXPECT_EQ(call.pos, TwoFloats(10.0f, 20.0f));
    EXPECT_EQ(call.pivot, TwoFloats(11.0f, 16.5f));  // "EnemyTri4" is 22 x 33
    EXPECT_EQ(call.angle, 0.5f);
    EXPECT_EQ(call.scale, TwoFloats(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(call.alpha, 0.4f);
    EXPECT_EQ(call.colour, ThreeFloats(0.5f, 0.6f, 0.7f));
}

TEST_F(ShardTest, AShardDrawnBeforeItsRegionIsKnownTurnsAboutTheCornerUntilTheRegionHasASize) {
    RecordingDrawer drawer;
    drawer.forgetTextures();
    Shard shard(L"EnemyTri4", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    shard.draw(drawer, 1.0f);
    EXPECT_EQ(drawer.callsOf("drawSpriteRotated").back().pivot, TwoFloats(0.0f, 0.0f));
    // Drawing an unknown name creates nothing; the region comes when its texture is made.
    ASSERT_EQ(drawer.findTexture(L"EnemyTri4"), nullptr);
    shard.draw(drawer, 1.0f);
    EXPECT_EQ(drawer.callsOf("drawSpriteRotated").back().pivot, TwoFloats(0.0f, 0.0f));
    drawer.createTexture(new unsigned char[22 * 33 * 4](), 22, 33, L"EnemyTri4");
    shard.draw(drawer, 1.0f);
    EXPECT_EQ(drawer.callsOf("drawSpriteRotated").back().pivot, TwoFloats(11.0f, 16.5f));
    // A copy turns about the same centre from its first draw.
    Shard copy(shard);
    RecordingDrawer other;
    other.forgetTextures();
    copy.draw(other, 1.0f);
    EXPECT_EQ(other.callsOf("drawSpriteRotated").back().pivot, TwoFloats(11.0f, 16.5f));
}
