// The image-decoding behaviour both SDL backends share; each backend's suite includes this
// once, so the same cases run on SDL_image 1.2 and on SDL_image 2.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/ImageData.h"
#include "frame/TextEncoding.h"
#include "picgen/PngEncoder.h"
#include "support/TemporaryFolder.h"

namespace image_cases {

// Takes the image's pixels as a vector and releases them.
inline std::vector<unsigned char> takePixels(ImageData& image) {
    // The copy is made before the release and takes width * height * 4 bytes, four per pixel with
    // no gap between rows. An image without pixels gives an empty vector.
    std::vector<unsigned char> bytes;
    if (image.pixels) bytes.assign(image.pixels, image.pixels + image.width * image.height * 4);
    delete[] image.pixels;
    // Cleared so that the caller's image holds no dangling pointer; width and height stay
    // readable.
    image.pixels = nullptr;
    return bytes;
}

// Taken by value so that a decoder's result can be passed straight in. The delete does nothing for
// the expected null, and frees the pixels when the check has failed.
inline void expectEmpty(ImageData image) {
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    delete[] image.pixels;
}

TEST(ImageDecoding, RgbaPicturesAreCopiedPixelForPixel) {
    const unsigned char rgba[] = {
        255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,    // first row
        10,  20, 30, 40,  50, 60,  70, 80,  200, 210, 220, 230,  // second row
    };
    // The arguments are pixels, width, height and bytes per pixel: 3 * 2 * 4 = 24 bytes, the size
    // of the array. The differing alpha values show that alpha is carried over and not set to 255.
    std::vector<unsigned char> png = PngEncoder::encode(rgba, 3, 2, 4);
    ImageData image = decodeImage(png.data(), png.size());
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(takePixels(image), std::vector<unsigned char>(std::begin(rgba), std::end(rgba)));
}

TEST(ImageDecoding, RgbPicturesGetFullAlpha) {
    const unsigned char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252};
    // 2 * 2 pixels of 3 bytes are 12 bytes in and 16 out, since a 255 follows each triple.
    std::vector<unsigned char> png = PngEncoder::encode(rgb, 2, 2, 3);
    ImageData image = decodeImage(png.data(), png.size());
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(takePixels(image),
              (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 250, 251, 252, 255}));
}

TEST(ImageDecoding, RowsOfOddWidthsAreTightlyPacked) {
    // 5 pixels of 3 bytes: SDL pads such rows in memory; the result must not.
    std::vector<unsigned char> rgb(5 * 3 * 3);
    // The highest value is 44 * 5 = 220, so nothing wraps and all 45 bytes differ; a shifted or
    // swapped byte cannot match by chance.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 5);
    std::vector<unsigned char> png = PngEncoder::encode(rgb.data(), 5, 3, 3);
    ImageData image = decodeImage(png.data(), png.size());
    std::vector<unsigned char> pixels = takePixels(image);
    // Stops the test here on a wrong size, because the loop below indexes up to byte 59.
    ASSERT_EQ(pixels.size(), 5u * 3u * 4u);
    // Pixel 5 is the first of the second row: source bytes 15 to 17, result bytes 20 to 22.
    // Padding left in would shift the colours from there on.
    for (int p = 0; p < 15; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pixels[p * 4 + 0], rgb[p * 3 + 0]);
        EXPECT_EQ(pixels[p * 4 + 1], rgb[p * 3 + 1]);
        EXPECT_EQ(pixels[p * 4 + 2], rgb[p * 3 + 2]);
        EXPECT_EQ(pixels[p * 4 + 3], 255);
    }
}

TEST(ImageDecoding, OtherDepthsAndUnreadableBytesGiveAnEmptyImage) {
    const unsigned char grey[] = {0, 64, 128, 255};
    std::vector<unsigned char> greyPng = PngEncoder::encode(grey, 2, 2, 1);
    expectEmpty(decodeImage(greyPng.data(), greyPng.size()));  // 8-bit: not converted

    const unsigned char rgba[16] = {};
    std::vector<unsigned char> png = PngEncoder::encode(rgba, 2, 2, 4);
    // The signature and header are still intact in the first half, so the failure comes only after
    // decoding has begun.
    expectEmpty(decodeImage(png.data(), png.size() / 2));  // cut off in the middle
    std::vector<unsigned char> garbage(4096);
    // A fixed pattern that starts 13, 110, 207, 48 (304 wrapped to a byte), so it lacks the PNG
    // signature and is the same on every run.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 97 + 13);
    expectEmpty(decodeImage(garbage.data(), garbage.size()));
    // A length of zero counts as empty even though the pointer is valid; the next call pairs a
    // null pointer with a length that must not be believed.
    expectEmpty(decodeImage(png.data(), 0));
    expectEmpty(decodeImage(nullptr, 100));
}

TEST(ImageDecoding, FilesLoadLikeTheirBytesAndMissingFilesGiveNothing) {
    TemporaryFolder folder;
    const unsigned char rgba[] = {9, 8, 7, 6, 5, 4, 3, 2};
    std::vector<unsigned char> png = PngEncoder::encode(rgba, 2, 1, 4);
    const std::filesystem::path file = folder.file("Bild \xC3\xBC.png");  // a non-ASCII name
    {
        // The inner block closes the stream, which flushes the bytes to disk before the file is
        // loaded.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    ImageData image = loadImageFile(fromUtf8(file.string()));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(takePixels(image), std::vector<unsigned char>(std::begin(rgba), std::end(rgba)));
    // A missing file, a folder and an empty name all have to give the same empty image.
    expectEmpty(loadImageFile(folder.file("missing.png").wstring()));
    expectEmpty(loadImageFile(folder.path().wstring()));
    expectEmpty(loadImageFile(L""));
}

TEST(ImageDecoding, TheGamesOwnAtlasPictureDecodesAtItsStoredSize) {
    const char* source = std::getenv("TUNDRELIX_SOURCE_DIR");
    // Ends the test before a null pointer is turned into a path.
    ASSERT_NE(source, nullptr);
    const std::filesystem::path file =
        std::filesystem::path(source) / "src" / "render" / "images" / "MainAtlas.png";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The height occupies bytes 20 to 23, so a shorter file could not be read by the lambda below.
    ASSERT_GT(bytes.size(), 24u);
    // PNG stores its sizes with the highest byte first: 0, 0, 2, 0 reads as 512. The width is at
    // 16, after the 8-byte signature and the header chunk's 4-byte length and 4-byte type; the
    // height follows at 20.
    auto bigEndian = [&](std::size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    ImageData image = decodeImage(bytes.data(), bytes.size());
    EXPECT_EQ(image.width, bigEndian(16));
    EXPECT_EQ(image.height, bigEndian(20));
    EXPECT_NE(image.pixels, nullptr);
    // Called only to release the pixels; the returned copy is dropped.
    takePixels(image);
}

}  // namespace image_cases
