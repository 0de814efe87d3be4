// Power-of-two padding without GL.
#include <gtest/gtest.h>

#include <vector>

#include "render/TextureUpload.h"

TEST(TextureUpload, NextPowerOfTwo) {
    // Values below 1 give 1, powers of two stay as they are, and one above a power goes to the
    // next: 129 gives 256.
    const std::pair<int, int> cases[] = {{-5, 1},  {0, 1},     {1, 1},     {2, 2},     {3, 4},
                                         {50, 64}, {100, 128}, {128, 128}, {129, 256}, {16384, 16384}};
    for (auto [value, expected] : cases) EXPECT_EQ(TextureUpload::nextPowerOfTwo(value), expected) << value;
}

TEST(TextureUpload, PaddingRepeatsTheLastPixelOfEachRowAndThenTheLastRow) {
    // 3 x 2: row 0 = 1, 2, 3; row 1 = 4, 5, 6 (one value per pixel, repeated in all channels).
    std::vector<unsigned char> pixels;
    // The value sits in the first of four bytes, which is why reds below takes every fourth byte.
    for (int v = 1; v <= 6; ++v) pixels.insert(pixels.end(), {static_cast<unsigned char>(v), 0, 0, 255});
    TextureUpload::PaddedImage padded = TextureUpload::padToPowerOfTwo(pixels.data(), 3, 2);
    ASSERT_EQ(padded.paddedWidth, 4);
    ASSERT_EQ(padded.paddedHeight, 2);
    std::vector<int> reds;
    for (std::size_t i = 0; i < padded.pixels.size(); i += 4) reds.push_back(padded.pixels[i]);
    // Each row repeats its own last pixel, 3 and then 6; two rows need no further row.
    EXPECT_EQ(reds, (std::vector<int>{1, 2, 3, 3, 4, 5, 6, 6}));

    TextureUpload::PaddedImage tall = TextureUpload::padToPowerOfTwo(pixels.data(), 3, 2 - 1);
    EXPECT_EQ(tall.paddedHeight, 1);
    // One pixel wide and three high, so only rows are added.
    std::vector<unsigned char> column{9, 0, 0, 255, 8, 0, 0, 255, 7, 0, 0, 255};
    TextureUpload::PaddedImage rows = TextureUpload::padToPowerOfTwo(column.data(), 1, 3);
    ASSERT_EQ(rows.paddedHeight, 4);
    // A row is four bytes here, so byte 12 starts the fourth row.
    EXPECT_EQ(rows.pixels[12], 7) << "the fourth row repeats the third";
}

TEST(TextureUpload, NothingToPadGivesAnEmptyImage) {
    unsigned char pixel[4] = {1, 2, 3, 4};
    // A null source, a zero width and a negative height are tried singly, the other arguments
    // being usable, so each must give the empty result by itself.
    EXPECT_TRUE(TextureUpload::padToPowerOfTwo(nullptr, 4, 4).pixels.empty());
    EXPECT_TRUE(TextureUpload::padToPowerOfTwo(pixel, 0, 1).pixels.empty());
    EXPECT_TRUE(TextureUpload::padToPowerOfTwo(pixel, 1, -1).pixels.empty());
}
