// The built-in pictures as the program carries them: PNG format and size, the line image,
// what lies inside and outside the atlas regions, the shard, bullet and blob shapes, and the
// two repeating background layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/ImageData.h"
#include "render/BackgroundTriangles1.h"
#include "render/BackgroundTriangles2.h"
#include "render/EmbeddedImages.h"
#include "render/EventAtlas.h"
#include "render/MainAtlas.h"

// A decoded picture that frees its pixels.
struct Decoded {
    int width = 0;
    int height = 0;
    // Rows from top to bottom, four bytes per pixel in the order red, green, blue, alpha; the size
    // is width * height * 4, or zero when decoding failed.
    std::vector<std::uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    const std::uint8_t* at(int x, int y) const {
        // In a picture 8 wide, pixel (3, 2) starts at byte (2 * 8 + 3) * 4 = 76. There is no range
        // check, so callers must keep x and y inside the picture.
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

static Decoded decode(const unsigned char* bytes, std::size_t size) {
    // A picture that cannot be decoded comes back as an empty 0 by 0 Decoded instead of failing
    // here; the tests notice it through empty() or through their size checks.
    ImageData image = decodeImage(bytes, size);
    Decoded out;
    if (image.empty()) return out;
    out.width = image.width;
    out.height = image.height;
    out.rgba.assign(image.pixels, image.pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    // The vector holds its own copy by now, so the decoder's array is released here and the caller
    // has nothing to free.
    delete[] image.pixels;
    return out;
}

// Finds a picture by its exact file name. The result points into the embeddedImages table rather
// than at a copy, and is null for an unknown name, so tests assert on it before reading.
static const EmbeddedImage* embedded(const std::string& fileName) {
    for (std::size_t i = 0; i < embeddedImageCount; ++i) {
        if (fileName == embeddedImages[i].fileName) return &embeddedImages[i];
    }
    return nullptr;
}

static std::uint32_t bigEndian32(const unsigned char* p) {
    // PNG stores its numbers with the highest byte first: the bytes 0, 0, 2, 0 give 2 * 256 = 512.
    // Each of the first three bytes is widened before the shift so that the top one cannot
    // overflow a signed int.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct PictureFile {
    const char* fileName;
    int width;
    int height;
};

TEST(PictureFiles, EveryBuiltInPictureIsAnEightBitRgbaPngThatDecodesToItsSize) {
    const PictureFile files[] = {
        {"DefaultLine.png", 8, 8},
        {"MainAtlas.png", 512, 256},
        {"EventAtlas.png", 2048, 512},
        {"BackgroundTriangles1.png", 256, 256},
        {"BackgroundTriangles2.png", 256, 256},
        {"Icon256.png", 256, 256},
        {"Icon48.png", 48, 48},
        {"Icon32.png", 32, 32},
        {"Icon16.png", 16, 16},
    };
    for (const PictureFile& file : files) {
        SCOPED_TRACE(file.fileName);
        const EmbeddedImage* image = embedded(file.fileName);
        ASSERT_NE(image, nullptr);
        // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length 4, type 4, data 13
        // and checksum 4. The fixed offsets read below go no further than 28, so this guards all
        // of them.
        ASSERT_GT(image->size, 33u);
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        EXPECT_EQ(std::memcmp(image->bytes, signature, 8), 0);
        // The chunk type follows the 8 signature bytes and the 4 length bytes. The IHDR data then
        // starts at 16 with the width, and the height follows at 20.
        EXPECT_EQ(std::memcmp(image->bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ(bigEndian32(image->bytes + 16), static_cast<std::uint32_t>(file.width));
        EXPECT_EQ(bigEndian32(image->bytes + 20), static_cast<std::uint32_t>(file.height));
        EXPECT_EQ(image->bytes[24], 8) << "bits per channel";
        EXPECT_EQ(image->bytes[25], 6) << "colour type RGBA";
        EXPECT_EQ(image->bytes[28], 0) << "interlacing";
        // The size is checked a second time on the decoded pixels, so the header and what the
        // program's own decoder makes of the file must agree.
        Decoded decoded = decode(image->bytes, image->size);
        ASSERT_FALSE(decoded.empty());
        EXPECT_EQ(decoded.width, file.width);
        EXPECT_EQ(decoded.height, file.height);
    }
}

TEST(PictureFiles, TheAtlasAndLayerClassesCarryTheEmbeddedFiles) {
    MainAtlas mainAtlas;
    EventAtlas eventAtlas;
    BackgroundTriangles1 layer1;
    BackgroundTriangles2 layer2;
    const struct {
        const char* fileName;
        const unsigned char* bytes;
        int size;
    } cases[] = {
        {"MainAtlas.png", mainAtlas.imageData, mainAtlas.imageSize},
        {"EventAtlas.png", eventAtlas.imageData, eventAtlas.imageSize},
        {"BackgroundTriangles1.png", layer1.imageData, layer1.imageSize},
        {"BackgroundTriangles2.png", layer2.imageData, layer2.imageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const EmbeddedImage* image = embedded(c.fileName);
        ASSERT_NE(image, nullptr);
        // This compares addresses, not contents: each class must hand out the very array in the
        // embedded table, and a second copy of the same picture would fail.
        EXPECT_EQ(c.bytes, image->bytes);
        EXPECT_EQ(static_cast<std::size_t>(c.size), image->size);
    }
    EXPECT_EQ(layer1.name(), L"BackgroundTriangles1");
    EXPECT_EQ(layer2.name(), L"BackgroundTriangles2");
}

TEST(PictureLineImage, IsWhiteWithTheSoftBandAlphaAcrossEveryRow) {
    const EmbeddedImage* image = embedded("DefaultLine.png");
    ASSERT_NE(image, nullptr);
    Decoded line = decode(image->bytes, image->size);
    ASSERT_EQ(line.width, 8);
    ASSERT_EQ(line.height, 8);
    // The values mirror around the middle, column 0 matching column 7 and so on. Every row is held
    // to the same eight numbers, so the picture may change across but not down.
    const int alphaAcross[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const std::uint8_t* p = line.at(x, y);
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], 255);
            EXPECT_EQ(p[2], 255);
            EXPECT_EQ(p[3], alphaAcross[x]);
        }
    }
}

// A region of an atlas in whole pixels.
struct PixelBox {
    std::wstring name;
    int x, y, width, height;
    // The right and bottom ends are exclusive: a box at x = 0 with width 128 contains columns 0 to
    // 127 but not 128.
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct AtlasCase {
    const char* name;
    // A function rather than a finished atlas, so that each test builds its own in SetUp and the
    // parameter stays cheap to copy.
    std::shared_ptr<TextureAtlas> (*make)();
    int width;
    int height;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter in its
// messages; without it the struct would be printed as raw bytes.
static void PrintTo(const AtlasCase& atlas, std::ostream* out) {
    *out << atlas.name;
}

static std::shared_ptr<TextureAtlas> makeMainAtlas() {
    return std::make_shared<MainAtlas>();
}
static std::shared_ptr<TextureAtlas> makeEventAtlas() {
    return std::make_shared<EventAtlas>();
}

class PictureAtlas : public testing::TestWithParam<AtlasCase> {
protected:
    void SetUp() override {
        atlas = GetParam().make();
        image = decode(atlas->imageData, static_cast<std::size_t>(atlas->imageSize));
        ASSERT_EQ(image.width, GetParam().width);
        ASSERT_EQ(image.height, GetParam().height);
        for (int i = 0; i < atlas->regionCount; ++i) {
            // Regions are stored as fractions of the image. A region at x = 0.763671875 with width
            // 0.0625 in a picture 512 wide becomes column 391 and width 32. The casts cut off any
            // fraction of a pixel; the whole-pixel test below finds such a loss by converting
            // back. The boxes keep the order of the regions, so one index serves both lists.
            const AtlasRegion& r = atlas->regions[i];
            boxes.push_back({r.name, static_cast<int>(r.x * image.width),
                             static_cast<int>(r.y * image.height), static_cast<int>(r.width * image.width),
                             static_cast<int>(r.height * image.height)});
        }
    }

    std::shared_ptr<TextureAtlas> atlas;
    Decoded image;
    std::vector<PixelBox> boxes;
};

TEST_P(PictureAtlas, RegionsSitOnWholePixelsInsideTheImageWithAGapBetweenThem) {
    for (int i = 0; i < atlas->regionCount; ++i) {
        const AtlasRegion& r = atlas->regions[i];
        const PixelBox& b = boxes[i];
        SCOPED_TRACE(testing::Message() << "region " << std::string(r.name.begin(), r.name.end()));
        // Exact equality is right here because the image sides are powers of two, which makes the
        // division lossless: 391 / 512 is exactly 0.763671875. A region that started between two
        // pixels was truncated in SetUp and would not come back to its own value.
        EXPECT_EQ(static_cast<float>(b.x) / image.width, r.x);
        EXPECT_EQ(static_cast<float>(b.y) / image.height, r.y);
        EXPECT_EQ(static_cast<float>(b.width) / image.width, r.width);
        EXPECT_EQ(static_cast<float>(b.height) / image.height, r.height);
        EXPECT_GT(b.width, 0);
        EXPECT_GT(b.height, 0);
        EXPECT_LE(b.x + b.width, image.width);
        EXPECT_LE(b.y + b.height, image.height);
        // Starting at i + 1 looks at each pair once and never compares a region with itself.
        for (int j = i + 1; j < atlas->regionCount; ++j) {
            const PixelBox& o = boxes[j];
            // The strict comparisons demand at least one free pixel line between two regions, on
            // either axis. A box covering columns 0 to 127 ends at 128, so a neighbour beside it
            // may start at 129 but not at 128.
            bool apart =
                b.x + b.width < o.x || o.x + o.width < b.x || b.y + b.height < o.y || o.y + o.height < b.y;
            EXPECT_TRUE(apart) << "touches " << std::string(o.name.begin(), o.name.end());
        }
    }
}

TEST_P(PictureAtlas, EveryRegionHoldsOpaquePixels) {
    for (const PixelBox& b : boxes) {
        SCOPED_TRACE(std::string(b.name.begin(), b.name.end()));
        // For a region of 32 by 32 the limit below is 1024 / 50 = 20 fully opaque pixels.
        int opaque = 0;
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) opaque += image.alpha(x, y) == 255;
        }
        // Solid picture over a fiftieth of the rectangle at least (thin rings and rims
        // included), not just a few stray pixels.
        EXPECT_GE(opaque, b.width * b.height / 50);
    }
}

TEST_P(PictureAtlas, NoPixelIsVisibleOutsideTheRegions) {
    int strays = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.alpha(x, y) == 0) continue;
            bool inside =
                std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return b.contains(x, y); });
            // The counter moves only for pixels outside every region, because && stops early. The
            // first five are reported by position and the rest are merely counted, so a badly
            // wrong picture does not flood the log; the final check still shows the total.
            if (!inside && strays++ < 5) ADD_FAILURE() << "visible pixel at " << x << ", " << y;
        }
    }
    EXPECT_EQ(strays, 0);
}

INSTANTIATE_TEST_SUITE_P(BothAtlases, PictureAtlas,
                         testing::Values(AtlasCase{"MainAtlas", makeMainAtlas, 512, 256},
                                         AtlasCase{"EventAtlas", makeEventAtlas, 2048, 512}),
                         [](const testing::TestParamInfo<AtlasCase>& info) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores and needs each one to be
                             // different.
                             return std::string(info.param.name);
                         });

// The main atlas cut into named pictures.
class PictureSprites : public testing::Test {
protected:
    void SetUp() override {
        MainAtlas atlas;
        image = decode(atlas.imageData, static_cast<std::size_t>(atlas.imageSize));
        ASSERT_FALSE(image.empty());
        for (int i = 0; i < atlas.regionCount; ++i) {
            const AtlasRegion& r = atlas.regions[i];
            // The box takes a copy of the name and plain numbers, so nothing in the map refers to
            // the local atlas once SetUp returns.
            boxes[r.name] = {r.name, static_cast<int>(r.x * image.width),
                             static_cast<int>(r.y * image.height), static_cast<int>(r.width * image.width),
                             static_cast<int>(r.height * image.height)};
        }
    }

    // Columns in row `y` of the region whose alpha is at least half.
    int solidWidth(const PixelBox& b, int y) const {
        // Each comparison adds 0 or 1. Taking half alpha as the limit counts an anti-aliased edge
        // pixel only when the shape covers about half of it or more.
        int count = 0;
        for (int x = b.x; x < b.x + b.width; ++x) count += image.alpha(x, y) >= 128;
        return count;
    }

    Decoded image;
    std::map<std::wstring, PixelBox> boxes;
};

TEST_F(PictureSprites, ShardTrianglesAreWhiteAndReachAllFourSidesOfTheirRegion) {
    const wchar_t* shards[] = {L"PlayerTri0", L"PlayerTri1", L"PlayerTri2", L"PlayerTri3", L"EnemyTri0",
                               L"EnemyTri1",  L"EnemyTri2",  L"EnemyTri3",  L"EnemyTri4",  L"MineTri0",
                               L"MineTri1",   L"MineTri2",   L"MineTri3",   L"MineTri4",   L"MineTri5"};
    for (const wchar_t* name : shards) {
        SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
        // The lookup below uses operator[], which would quietly add a box of zero size for a
        // missing name, so the name is checked first.
        ASSERT_EQ(boxes.count(name), 1u);
        const PixelBox& b = boxes[name];
        bool top = false, bottom = false, left = false, right = false;
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) {
                const std::uint8_t* p = image.at(x, y);
                // A fully transparent pixel shows no colour, so its colour bytes are not tested.
                // Any other alpha, however faint, must be pure white and counts towards reaching a
                // side.
                if (p[3] == 0) continue;
                // An assertion that ends the test keeps a wrongly coloured shard from reporting
                // every one of its pixels.
                ASSERT_EQ(p[0], 255) << "at " << x << ", " << y;
                ASSERT_EQ(p[1], 255) << "at " << x << ", " << y;
                ASSERT_EQ(p[2], 255) << "at " << x << ", " << y;
                top |= y == b.y;
                bottom |= y == b.y + b.height - 1;
                left |= x == b.x;
                right |= x == b.x + b.width - 1;
            }
        }
        EXPECT_TRUE(top && bottom && left && right)
            << "top " << top << " bottom " << bottom << " left " << left << " right " << right;
        // A triangle covers about half its bounding box; a filled box or a sliver would not.
        int covered = 0;
        for (int y = b.y; y < b.y + b.height; ++y) covered += solidWidth(b, y);
        // For a shard of 33 by 40 the box has 1320 pixels, so between 397 and 923 of them must be
        // solid.
        EXPECT_GT(covered, b.width * b.height * 3 / 10);
        EXPECT_LT(covered, b.width * b.height * 7 / 10);
    }
}

TEST_F(PictureSprites, BulletsAreNarrowTrianglesPointingUpInTheirOwnColours) {
    const struct {
        const wchar_t* name;
        bool violet;  // else pale yellow
    } bullets[] = {{L"EnemyBullet", true}, {L"PlayerBullet", false}};
    for (const auto& bullet : bullets) {
        SCOPED_TRACE(testing::Message() << (bullet.violet ? "EnemyBullet" : "PlayerBullet"));
        const PixelBox& b = boxes[bullet.name];
        // Rows count downwards, so b.y is the top. In a bullet 24 high, the rows measured are 4
        // and 20, away from the tip and the bottom edge.
        int nearTop = solidWidth(b, b.y + b.height / 6), nearBottom = solidWidth(b, b.y + b.height * 5 / 6);
        EXPECT_GT(nearBottom, nearTop) << "wide end at the bottom, point at the top";
        EXPECT_LT(nearBottom, b.width) << "narrow";
        // The colour of the body, just inside the left edge of the wide end.
        int y = b.y + b.height * 5 / 6;
        const std::uint8_t* p = nullptr;
        // The loop ends at the first fully opaque pixel from the left, which skips the blended
        // edge where the colour could be mistaken. The pointer stays null if the row has none.
        for (int x = b.x; x < b.x + b.width && !p; ++x) {
            if (image.alpha(x, y) == 255) p = image.at(x, y);
        }
        ASSERT_NE(p, nullptr);
        if (bullet.violet) {
            // Violet here means blue more than 60 above green, with red above green too. The
            // yellow of the other branch needs red and green both above 200 and blue more than 40
            // below green, which rules out white.
            EXPECT_GT(p[2], p[1] + 60);
            EXPECT_GT(p[0], p[1]);
        } else {
            EXPECT_GT(p[0], 200);
            EXPECT_GT(p[1], 200);
            EXPECT_LT(p[2], p[1] - 40);
        }
    }
}

TEST_F(PictureSprites, BlobIsAWhiteDiscFillingItsRegion) {
    const PixelBox& b = boxes[L"Blob"];
    // The region is 32 by 32, so (16, 16) lies at its middle, while a round shape leaves the
    // corners fully transparent.
    EXPECT_EQ(image.alpha(b.x + 16, b.y + 16), 255);
    EXPECT_EQ(image.alpha(b.x, b.y), 0);
    EXPECT_EQ(image.alpha(b.x + b.width - 1, b.y + b.height - 1), 0);
    // The same index serves as a row and as a column, which works because the region is square. In
    // a height of 32, row 0 is compared with row 31, row 1 with row 30, and so on.
    for (int i = 0; i < b.width; ++i) {
        SCOPED_TRACE(i);
        // Round and centred: the same across as down, and mirrored.
        EXPECT_EQ(solidWidth(b, b.y + i), solidWidth(b, b.y + b.height - 1 - i));
        int down = 0;
        for (int y = b.y; y < b.y + b.height; ++y) down += image.alpha(b.x + i, y) >= 128;
        EXPECT_EQ(down, solidWidth(b, b.y + i));
    }
    // Anti-aliased rim: the ends of the middle row are partly covered.
    int rimAlpha = image.alpha(b.x, b.y + 16);
    EXPECT_GT(rimAlpha, 0);
    EXPECT_LT(rimAlpha, 255);
    // At least 30 of the 32 pixels in the middle row are solid, so the disc spans its region and
    // the soft rim takes no more than two.
    EXPECT_GE(solidWidth(b, b.y + 16), 30);
}

// The background layers as decoded pictures.
class PictureBackground : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        BackgroundTriangles1 first;
        BackgroundTriangles2 second;
        // The cast gives both branches a common base type, so the reference binds to one of the
        // two local layers without copying it. They may go out of scope after SetUp because decode
        // keeps its own pixels.
        const SingleImage& layer = GetParam() == 1 ? static_cast<const SingleImage&>(first) : second;
        image = decode(layer.imageData, static_cast<std::size_t>(layer.imageSize));
        ASSERT_EQ(image.width, 256);
        ASSERT_EQ(image.height, 256);
    }
    Decoded image;
};

// Sum of alpha differences between column (or row) a and b.
static long lineDifference(const Decoded& image, bool columns, int a, int b) {
    // With `columns` set, a and b are x positions compared down all 256 rows; otherwise they are y
    // positions compared along all 256 columns. Equal lines give 0.
    long sum = 0;
    for (int i = 0; i < 256; ++i) {
        sum += columns ? std::abs(image.alpha(a, i) - image.alpha(b, i))
                       : std::abs(image.alpha(i, a) - image.alpha(i, b));
    }
    return sum;
}

TEST_P(PictureBackground, OppositeEdgesContinueIntoEachOther) {
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "left and right edge" : "top and bottom edge");
        // Across the wrap the picture may change no more than it does between any two
        // neighbouring lines inside it; a triangle cut off at the edge would jump there.
        long inside = 0;
        // Takes the largest step among the 255 neighbouring pairs, 0 with 1 up to 254 with 255.
        // The one pair left out is 255 with 0, which is the seam measured next.
        for (int i = 0; i + 1 < 256; ++i) inside = std::max(inside, lineDifference(image, columns, i, i + 1));
        long seam = lineDifference(image, columns, 255, 0);
        EXPECT_LE(seam, inside);
        // And the wrap really passes through triangles, not only through empty space.
        long across = 0;
        for (int i = 0; i < 256; ++i) across += columns ? image.alpha(0, i) : image.alpha(i, 0);
        EXPECT_GT(across, 0);
    }
}

TEST_P(PictureBackground, CoversBetweenAThirdAndThreeQuartersOfItsArea) {
    int covered = 0;
    for (int y = 0; y < 256; ++y) {
        // Every pixel that is visible at all counts, soft edges included. Of 65536 pixels, more
        // than 21845 and fewer than 49152 must be covered.
        for (int x = 0; x < 256; ++x) covered += image.alpha(x, y) > 0;
    }
    EXPECT_GT(covered, 256 * 256 / 3);
    EXPECT_LT(covered, 256 * 256 * 3 / 4);
}

TEST_P(PictureBackground, IsWhiteAtAlpha128With192WhereTrianglesOverlap) {
    std::map<int, int> alphaCounts;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = image.at(x, y);
            if (p[3] == 0) continue;
            // No channel can exceed 255, so the sum reaches 765 only when all three are full; one
            // comparison is enough to prove white.
            ASSERT_EQ(p[0] + p[1] + p[2], 3 * 255) << "at " << x << ", " << y;
            ++alphaCounts[p[3]];
        }
    }
    // The comparison looks at how often an alpha occurs, not at the alpha itself, so this finds
    // the most frequent value instead of the highest.
    auto mostCommon = std::max_element(alphaCounts.begin(), alphaCounts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(mostCommon->first, 128);
    // Blending alpha 128 over alpha 128 gives 128 + 128 * 127 / 255 = 191.75, which rounds to 192.
    // If that value never occurred, the lookup would add it with count 0 and the check would fail.
    EXPECT_GT(alphaCounts[192], 100) << "overlaps";
    // Anti-aliased edges: a spread of values between none and one triangle.
    int edgeValues = 0;
    // Counts how many different alphas occur, not how many pixels have them. The range 8 to 119
    // has 112 values and more than 50 must appear; triangles with hard edges would supply none.
    for (int a = 8; a < 120; ++a) edgeValues += alphaCounts.count(a) ? 1 : 0;
    EXPECT_GT(edgeValues, 50);
}

INSTANTIATE_TEST_SUITE_P(BothLayers, PictureBackground, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Layer" + std::to_string(info.param);
                         });

TEST(PictureBackgroundLayers, AreTwoDifferentArrangements) {
    BackgroundTriangles1 first;
    BackgroundTriangles2 second;
    Decoded a = decode(first.imageData, static_cast<std::size_t>(first.imageSize));
    Decoded b = decode(second.imageData, static_cast<std::size_t>(second.imageSize));
    // Equal sizes are established before the loop reads both pictures at the same positions.
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    int different = 0;
    for (int y = 0; y < 256; ++y) {
        // Adds 1 where exactly one of the layers is visible, whatever its alpha. More than 16384
        // such pixels are needed, so two nearly identical layers would fail.
        for (int x = 0; x < 256; ++x) different += (a.alpha(x, y) > 0) != (b.alpha(x, y) > 0);
    }
    EXPECT_GT(different, 256 * 256 / 4);
}
