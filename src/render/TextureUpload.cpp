// TextureUpload: power-of-two padding and RGBA texture uploads.
#include "render/TextureUpload.h"

#include <GL/glew.h>

#include <cstring>

// Decoded RGBA pixels become GL textures here, each described by a record that maps the drawn size
// to a window of texture coordinates. Images with power-of-two sides are uploaded as they are;
// others are padded first and their window shrinks to the part the image covers. Region records
// are then cut from that window and share its texture. The cap in this search keeps the shift from
// overflowing.
int TextureUpload::nextPowerOfTwo(int value) {
    int power = 1;
    while (power < value && power < (1 << 30)) power <<= 1;
    return power;
}

TextureUpload::PaddedImage TextureUpload::padToPowerOfTwo(const unsigned char* pixels, int width,
                                                          int height) {
    PaddedImage image;
    if (!pixels || width <= 0 || height <= 0) return image;
    image.paddedWidth = nextPowerOfTwo(width);
    image.paddedHeight = nextPowerOfTwo(height);
    std::size_t rowBytes = static_cast<std::size_t>(image.paddedWidth) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(image.paddedHeight));
    for (int y = 0; y < image.paddedHeight; ++y) {
        // Rows below the image read its last row again, so the bottom right corner fills with the
        // image's last pixel.
        const unsigned char* source =
            pixels + static_cast<std::size_t>(y < height ? y : height - 1) * width * 4;
        unsigned char* target = image.pixels.data() + rowBytes * static_cast<std::size_t>(y);
        std::memcpy(target, source, static_cast<std::size_t>(width) * 4);
        const unsigned char* last = source + static_cast<std::size_t>(width - 1) * 4;
        // Linear filtering at the image's edge blends in the neighbouring texel; repeating the
        // edge pixel keeps zeroed padding from bleeding in.
        for (int x = width; x < image.paddedWidth; ++x)
            std::memcpy(target + static_cast<std::size_t>(x) * 4, last, 4);
    }
    return image;
}

// Acts on the texture bound at the time. No mipmaps are uploaded, and GL's default minifying
// filter would treat the texture as incomplete without them.
static void setLinearClamp() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::uint32_t TextureUpload::createPlainTexture(const unsigned char* pixels, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    setLinearClamp();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

bool TextureUpload::uploadImage(unsigned char* pixels, int width, int height, TextureRecord& record) {
    if (!pixels) return false;
    // A refused image leaves the record untouched, but its buffer is still freed.
    if (width <= 0 || height <= 0 || width > maximumSidePixels || height > maximumSidePixels) {
        delete[] pixels;
        return false;
    }
    record = TextureRecord{};
    record.width = static_cast<float>(width);
    record.height = static_cast<float>(height);
    if (isPowerOfTwo(width) && isPowerOfTwo(height)) {
        record.texWidth = 1.0f;
        record.texHeight = 1.0f;
        record.texture = createPlainTexture(pixels, width, height);
    } else {
        PaddedImage padded = padToPowerOfTwo(pixels, width, height);
        // A 300 x 200 image is padded to 512 x 256, giving a window of about 0.586 x 0.781, while
        // the record's size stays 300 x 200.
        record.texWidth = static_cast<float>(width) / static_cast<float>(padded.paddedWidth);
        record.texHeight = static_cast<float>(height) / static_cast<float>(padded.paddedHeight);
        record.texture = createPlainTexture(padded.pixels.data(), padded.paddedWidth, padded.paddedHeight);
    }
    delete[] pixels;
    return record.texture != 0;
}

// Region values are fractions of the image, not of the padded texture, hence the scaling by the
// atlas window. With a 300 pixel image in a 512 texture, x = 0.5 gives texLeft of about 0.293,
// which is pixel 150. The atlas window must start at 0, as uploadImage leaves it.
TextureRecord TextureUpload::regionRecord(const TextureRecord& atlas, const AtlasRegion& region) {
    TextureRecord record;
    record.width = region.width * atlas.width;
    record.height = region.height * atlas.height;
    record.texLeft = region.x * atlas.texWidth;
    record.texTop = region.y * atlas.texHeight;
    record.texWidth = region.width * atlas.texWidth;
    record.texHeight = region.height * atlas.texHeight;
    record.texture = atlas.texture;
    return record;
}
