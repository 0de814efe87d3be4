// decodeImage and loadImageFile hand every call to the registered image decoder, and give an
// empty image while none is registered.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frame/ImageData.h"
#include "frame/ImageDecoder.h"

namespace {

// Records what it is asked and answers with an image of `side` x `side` pixels.
class StubDecoder : public ImageDecoder {
public:
    explicit StubDecoder(int side) : side(side) {}

    ImageData decode(const unsigned char* bytes, std::size_t byteCount) override {
        decoded.push_back({bytes, byteCount});
        return image();
    }
    ImageData loadFile(const std::wstring& path) override {
        loaded.push_back(path);
        return image();
    }

    struct Call {
        const unsigned char* bytes;
        std::size_t byteCount;
    };
    std::vector<Call> decoded;
    std::vector<std::wstring> loaded;

private:
    ImageData image() const {
        ImageData result;
        result.pixels = new unsigned char[static_cast<std::size_t>(side) * side * 4]();
        result.width = side;
        result.height = side;
        return result;
    }
    int side;
};

// Puts the registration back as the test found it.
class ImageDecoderTest : public ::testing::Test {
protected:
    void TearDown() override { setImageDecoder(before); }
    ImageDecoder* before = imageDecoder();
};

// The size of the image, its pixels released.
std::pair<int, int> sizeOf(ImageData image) {
    delete[] image.pixels;
    return {image.width, image.height};
}

TEST_F(ImageDecoderTest, WithoutADecoderEveryImageIsEmpty) {
    setImageDecoder(nullptr);
    const unsigned char bytes[] = {1, 2, 3};
    ImageData decoded = decodeImage(bytes, sizeof bytes);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(sizeOf(decoded), std::make_pair(0, 0));
    ImageData loaded = loadImageFile(L"picture.png");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(sizeOf(loaded), std::make_pair(0, 0));
}

TEST_F(ImageDecoderTest, CallsReachTheRegisteredDecoderAsTheyAreAndItsImageComesBack) {
    StubDecoder first(2), second(3);
    const unsigned char bytes[] = {9, 8, 7, 6};

    setImageDecoder(&first);
    EXPECT_EQ(imageDecoder(), &first);
    EXPECT_EQ(sizeOf(decodeImage(bytes, sizeof bytes)), std::make_pair(2, 2));
    EXPECT_EQ(sizeOf(loadImageFile(L"Bild \u00fc.png")), std::make_pair(2, 2));
    ASSERT_EQ(first.decoded.size(), 1u);
    EXPECT_EQ(first.decoded[0].bytes, bytes);
    EXPECT_EQ(first.decoded[0].byteCount, sizeof bytes);
    EXPECT_EQ(first.loaded, std::vector<std::wstring>{L"Bild \u00fc.png"});

    // A later registration replaces the earlier one; clearing it leaves nothing to decode.
    setImageDecoder(&second);
    EXPECT_EQ(sizeOf(decodeImage(bytes, 1)), std::make_pair(3, 3));
    EXPECT_EQ(first.decoded.size(), 1u);
    EXPECT_EQ(second.decoded.size(), 1u);
    setImageDecoder(nullptr);
    EXPECT_TRUE(decodeImage(bytes, sizeof bytes).empty());
    EXPECT_EQ(second.decoded.size(), 1u);
}

}  // namespace
