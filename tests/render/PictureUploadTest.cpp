// The built-in pictures uploaded the way the loading screen does it, on both drawers with
// a real GL context: the records the game measures, and what the pictures look like drawn.
#include <gtest/gtest.h>

#include <string>

#include "frame/ImageData.h"
#include "render/BackgroundTriangles1.h"
#include "render/BackgroundTriangles2.h"
#include "render/DrawerUnderTest.h"
#include "render/EventAtlas.h"
#include "render/MainAtlas.h"
#include "render/TextureRecord.h"

// Decodes each atlas and background layer, hands the pixels to the drawer, and then checks the
// result from two sides: the records that findTexture returns and the pixels read back after
// drawing. The uploads happen in SetUp after the base fixture has prepared the drawer, so every
// test starts with all the names registered. An atlas is uploaded once and yields one record per
// region, while a layer becomes a single record under its own name. The whole set runs once for
// each of the two drawers, which must therefore meet the same numbers.
class PictureUpload : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        // A failed assertion in the base SetUp only leaves that function and control still returns
        // here, so this stops the uploads from using a drawer that was not set up.
        if (HasFatalFailure()) return;
        MainAtlas mainAtlas;
        EventAtlas eventAtlas;
        const TextureAtlas* atlases[] = {&mainAtlas, &eventAtlas};
        for (const TextureAtlas* atlas : atlases) {
            ImageData image = decodeImage(atlas->imageData, static_cast<std::size_t>(atlas->imageSize));
            ASSERT_FALSE(image.empty());
            drawer->createAtlasTextures(image.pixels, image.width, image.height, *atlas);
        }
        BackgroundTriangles1 layer1;
        BackgroundTriangles2 layer2;
        const SingleImage* layers[] = {&layer1, &layer2};
        for (const SingleImage* layer : layers) {
            ImageData image = decodeImage(layer->imageData, static_cast<std::size_t>(layer->imageSize));
            ASSERT_FALSE(image.empty());
            // The layer has no region table, so its name() is the key under which the tests find
            // it again, L"BackgroundTriangles1" for the first.
            drawer->createTexture(image.pixels, image.width, image.height, layer->name());
        }
    }
};

TEST_P(PictureUpload, RegionsBecomeRecordsOfTheirPixelSizes) {
    // These sizes are written out by hand, so a change to an atlas layout shows up here even when
    // picture and region table still agree with each other. The loop further down covers all
    // regions but takes its numbers from the table.
    const struct {
        const wchar_t* name;
        float width, height;
    } sizes[] = {
        {L"PickupBack", 128, 128},
        {L"PickupRing", 57, 56},
        {L"Blob", 32, 32},
        {L"PlayerTri2", 33, 40},
        {L"MineTri4", 9, 23},
        {L"PlayerBullet", 16, 24},
        {L"Title", 850, 231},
        {L"GameOver", 734, 240},
        {L"Copy", 482, 257},
        {L"Paste", 471, 258},
        {L"Cut", 400, 213},
        {L"Undo", 396, 213},
        {L"BackgroundTriangles1", 256, 256},
        {L"BackgroundTriangles2", 256, 256},
    };
    for (const auto& expected : sizes) {
        std::wstring name = expected.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        TextureRecord* record = drawer->findTexture(expected.name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, expected.width);
        EXPECT_EQ(record->height, expected.height);
        // OpenGL never gives out 0 as a texture name, so a nonzero value shows that a texture was
        // really made.
        EXPECT_NE(record->texture, 0u);
    }
    // Every region of both atlases, measured in pixels of its image.
    MainAtlas mainAtlas;
    EventAtlas eventAtlas;
    const struct {
        const TextureAtlas* atlas;
        float width, height;
    } atlases[] = {{&mainAtlas, 512, 256}, {&eventAtlas, 2048, 512}};
    for (const auto& a : atlases) {
        for (int i = 0; i < a.atlas->regionCount; ++i) {
            const AtlasRegion& region = a.atlas->regions[i];
            SCOPED_TRACE(std::string(region.name.begin(), region.name.end()));
            TextureRecord* record = drawer->findTexture(region.name);
            ASSERT_NE(record, nullptr);
            // Exact comparison works because the image sides are powers of two: 0.0625 * 512 is
            // exactly 32.
            EXPECT_EQ(record->width, region.width * a.width);
            EXPECT_EQ(record->height, region.height * a.height);
        }
    }
}

TEST_P(PictureUpload, RegionWindowsCutTheirRectanglesOutOfTheAtlasTexture) {
    TextureRecord* back = drawer->findTexture(L"PickupBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->texLeft, 0.0f);
    EXPECT_EQ(back->texTop, 0.0f);
    // The window is the region in fractions of the atlas: 128 of 512 columns is 0.25 and 128 of
    // 256 rows is 0.5. The blob below starts at column 391, and 391 / 512 = 0.763671875.
    EXPECT_EQ(back->texWidth, 0.25f);
    EXPECT_EQ(back->texHeight, 0.5f);
    TextureRecord* blob = drawer->findTexture(L"Blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->texLeft, 0.763671875f);
    EXPECT_EQ(blob->texTop, 0.0f);
    EXPECT_EQ(blob->texWidth, 0.0625f);
    EXPECT_EQ(blob->texHeight, 0.125f);
    EXPECT_EQ(blob->texture, back->texture) << "one texture for the whole atlas";
    TextureRecord* title = drawer->findTexture(L"Title");
    ASSERT_NE(title, nullptr);
    // The title comes from the other atlas, which was uploaded separately and so has its own
    // texture.
    EXPECT_NE(title->texture, back->texture);
}

TEST_P(PictureUpload, WhiteSpritesTakeTheColourTheyAreDrawnWith) {
    // The blob is a white disc: drawn in orange its middle is orange, its corners stay empty.
    drawer->drawSprite(L"Blob", TwoFloats{100, 100}, TwoFloats{1, 1}, ThreeFloats{1.0f, 0.5f, 0.0f}, 1.0f);
    drawer->drawSprite(L"PlayerTri2", TwoFloats{200, 100}, TwoFloats{1, 1}, ThreeFloats{0.0f, 0.0f, 1.0f},
                       1.0f);
    GLTestContext::Picture picture = screen();
    // The position is the sprite's top left corner, so the 32-pixel blob at 100 has its middle at
    // 116 and its last pixel at 131. Half green is 127.5 of 255; the tolerance of 4 absorbs how
    // each drawer rounds it.
    EXPECT_TRUE(picture.near(116, 116, {255, 128, 0}, 4));
    EXPECT_TRUE(picture.near(100, 100, {0, 0, 0}, 4));
    EXPECT_TRUE(picture.near(131, 131, {0, 0, 0}, 4));
    // The shard triangle shows only blue, and stays inside its 33 × 40 box.
    int blue = 0;
    for (int y = 100; y < 140; ++y) {
        for (int x = 200; x < 233; ++x) blue += picture.near(x, y, {0, 0, 255}, 4);
    }
    // A third of the 33 by 40 box is 440 pixels, which a triangle filling about half of it exceeds
    // comfortably.
    EXPECT_GT(blue, 33 * 40 / 3);
    // The bounds enclose both sprites together: the left limit is where the blob starts, and the
    // right limit is 200 + 33, the end of the shard's box.
    GLTestContext::Picture::Box box = picture.litBounds();
    EXPECT_GE(box.x, 100);
    EXPECT_LE(box.x + box.width, 233);
}

TEST_P(PictureUpload, TheTitleFillsMostOfItsRectangleOnScreen) {
    drawer->drawSprite(L"Title", TwoFloats{0, 0}, TwoFloats{0.5f, 0.5f}, white, 1.0f);
    GLTestContext::Picture picture = screen();
    GLTestContext::Picture::Box box = picture.litBounds(40);
    // Drawn at half size the title is 425 × 115.5; its letters reach close to every side.
    EXPECT_LE(box.x, 12);
    // 413 is the width of 425 less the same 12 pixels allowed on the left. The bottom may lie
    // anywhere from 95 to 116, the latter being 115.5 rounded up to a whole pixel.
    EXPECT_GE(box.x + box.width, 413);
    EXPECT_LE(box.y, 12);
    EXPECT_GE(box.y + box.height, 95);
    EXPECT_LE(box.y + box.height, 116);
}

INSTANTIATE_TEST_SUITE_P(BothDrawers, PictureUpload,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
