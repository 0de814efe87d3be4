// The drawers' tables on a real GL context, checked without looking at pixels: texture
// records and padding, atlas regions, deletion, unknown names (reported, never entered),
// blend modes, shader programs (a failed link refused and reported) and feature answers.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "render/BlendMode.h"
#include "render/DrawerUnderTest.h"
#include "render/GLCallCounter.h"
#include "render/SideBySideAtlas.h"
#include "render/TextureRecord.h"

using Rgb = GLTestContext::Rgb;

// Exercises the name-keyed tables behind both drawers: entries are made through the public calls,
// then read back through findTexture, GL state queries, captured stderr and, where drawing has to
// prove a point, the window pixels from screen(). The instantiation at the end runs each test body
// once per drawer kind. SetUp gives each run a fresh context and drawer, so names can be reused
// between tests. The small atlas and blend classes supply known inputs, and GLCallCounter lists
// the GL objects a call made so that their deletion can be checked.
class DrawerTablesTest : public DrawerTest {
protected:
    // Width and height of the GL texture behind a record.
    static std::pair<int, int> glTextureSize(const TextureRecord& record) {
        // A record holds the image's own size, so the padded size has to be asked of GL, from
        // mipmap level 0. The record's texture stays bound to GL_TEXTURE_2D afterwards.
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, record.texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        return {width, height};
    }
};

// An atlas laid out like the game's sprite atlas: 512 x 256 with a few of its regions.
class SpriteLikeAtlas : public TextureAtlas {
public:
    // The count has to match the length of the table. regions refers to this object's own array,
    // so the atlas must stay alive while its regions are read.
    SpriteLikeAtlas() {
        regionCount = 3;
        regions = table;
    }

private:
    // The numbers are left, top, width and height as fractions of the image. Blob starts at
    // 0.763671875 * 512 = 391 pixels, MineTri4 at 243 across and 0.50390625 * 256 = 129 down.
    // Being whole pixels over powers of two, these fractions are exact in a float.
    AtlasRegion table[3] = {
        {L"PickupBack", L"MainAtlas", 0.0f, 0.0f, 0.25f, 0.5f},
        {L"Blob", L"MainAtlas", 0.763671875f, 0.0f, 0.0625f, 0.125f},
        {L"MineTri4", L"MainAtlas", 0.474609375f, 0.50390625f, 0.017578125f, 0.08984375f}};
};

// An atlas whose image is not a power of two on either side: 100 x 50, one region of its
// lower right quarter.
class PaddedAtlas : public TextureAtlas {
public:
    PaddedAtlas() {
        regionCount = 1;
        regions = table;
    }

private:
    // Half of 100 x 50 makes a region of 50 x 25 pixels, although the same region covers less than
    // half of the padded texture.
    AtlasRegion table[1] = {{L"LowerRight", L"Padded", 0.5f, 0.5f, 0.5f, 0.5f}};
};

TEST_P(DrawerTablesTest, ImagesArePaddedToPowersOfTwoAndKeepTheirOwnSize) {
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
        float texWidth, texHeight;
    };
    // A side grows to the next power of two and the fraction is image over texture: 100 / 128 and
    // 50 / 64 are both 0.78125, and 3 / 4 is 0.75. The rows cover both sides padded, neither, only
    // the height and only the width; a side of 1 already counts as a power of two.
    const Case cases[] = {
        {100, 50, 128, 64, 0.78125f, 0.78125f},
        {256, 256, 256, 256, 1.0f, 1.0f},
        {1, 3, 1, 4, 1.0f, 0.75f},
        {300, 16, 512, 16, 300.0f / 512.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The size goes into the name because the first record under a name stays; with a shared
        // name each later case would read the first case's record.
        std::wstring name = L"Image" + std::to_wstring(c.width) + L"x" + std::to_wstring(c.height);
        drawer->createTexture(solidImage(c.width, c.height, {255, 255, 255, 255}), c.width, c.height, name);
        TextureRecord* record = drawer->findTexture(name);
        // A fatal failure leaves the test here, so the lines below never dereference a null
        // record.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, static_cast<float>(c.width));
        EXPECT_EQ(record->height, static_cast<float>(c.height));
        EXPECT_EQ(record->texLeft, 0.0f);
        EXPECT_EQ(record->texTop, 0.0f);
        // The sizes above are whole numbers and compare exactly; the fractions come from a
        // division, so they are allowed a few rounding steps.
        EXPECT_FLOAT_EQ(record->texWidth, c.texWidth);
        EXPECT_FLOAT_EQ(record->texHeight, c.texHeight);
        EXPECT_NE(record->texture, 0u);
        EXPECT_EQ(glTextureSize(*record), std::make_pair(c.textureWidth, c.textureHeight));
    }
}

TEST_P(DrawerTablesTest, PaddingRepeatsTheLastColumnAndRow) {
    // A 3 x 3 image whose right column is green and bottom row blue: the padded texel
    // column and row must carry those colours, so linear filtering at the edge does not
    // bleed in black.
    drawer->createTexture(makeImage(3, 3,
                                    [](int x, int y) -> Rgba {
                                        // The row is tested before the column, so the corner pixel
                                        // (2, 2) is blue. That decides the colour expected in the
                                        // padded corner (3, 3).
                                        if (y == 2) return {0, 0, 255, 255};
                                        if (x == 2) return {0, 255, 0, 255};
                                        return {255, 0, 0, 255};
                                    }),
                          3, 3, L"Three");
    TextureRecord* record = drawer->findTexture(L"Three");
    ASSERT_NE(record, nullptr);
    // Three pixels round up to four each way, so the texture read back is 4 x 4 texels of 4 bytes,
    // 64 bytes in all.
    std::vector<unsigned char> texels(4 * 4 * 4);
    glBindTexture(GL_TEXTURE_2D, record->texture);
    // Makes GL write rows without gaps, which is the layout the lambda's index arithmetic relies
    // on, whatever alignment was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    auto texel = [&texels](int x, int y) {
        // Texel (3, 1), for example, starts at byte (1 * 4 + 3) * 4 = 28.
        const unsigned char* p = &texels[(y * 4 + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    // Column 3 must repeat column 2 and row 3 must repeat row 2. The last check, on (0, 0), shows
    // that the image itself was not shifted by the padding.
    EXPECT_EQ(texel(3, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(texel(3, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(texel(0, 3), (Rgb{0, 0, 255}));
    EXPECT_EQ(texel(3, 3), (Rgb{0, 0, 255}));
    EXPECT_EQ(texel(0, 0), (Rgb{255, 0, 0}));
}

TEST_P(DrawerTablesTest, AtlasRegionsBecomeRecordsOnTheAtlasTexture) {
    SpriteLikeAtlas atlas;
    // Both atlases are loaded before any record is read, so the loop also shows that the second
    // load left the first one's records alone.
    drawer->createAtlasTextures(solidImage(512, 256, {255, 255, 255, 255}), 512, 256, atlas);
    PaddedAtlas padded;
    drawer->createAtlasTextures(solidImage(100, 50, {255, 255, 255, 255}), 100, 50, padded);
    // The padded atlas's 100 x 50 pixels fill this much of its 128 x 64 texture each way.
    constexpr float filled = 0.78125f;
    // Sizes in pixels of the atlas's image; texture coordinates on the GL texture.
    struct Case {
        const wchar_t* region;
        const wchar_t* atlas;
        float width, height;
        float texLeft, texTop, texWidth, texHeight;
    };
    // MineTri4 is 0.017578125 * 512 = 9 pixels wide and 0.08984375 * 256 = 23 high. LowerRight
    // keeps its 50 x 25 pixels, but its texture coordinates shrink with the padding: 0.5 * 0.78125
    // = 0.390625, which is pixel 50 of 128.
    const Case cases[] = {
        {L"Blob", L"MainAtlas", 32.0f, 32.0f, 0.763671875f, 0.0f, 0.0625f, 0.125f},
        {L"PickupBack", L"MainAtlas", 128.0f, 128.0f, 0.0f, 0.0f, 0.25f, 0.5f},
        {L"MineTri4", L"MainAtlas", 9.0f, 23.0f, 0.474609375f, 0.50390625f, 0.017578125f, 0.08984375f},
        {L"LowerRight", L"Padded", 50.0f, 25.0f, 0.5f * filled, 0.5f * filled, 0.5f * filled, 0.5f * filled},
    };
    // emplace stores a texture only for an atlas not yet in the map and otherwise returns the
    // stored entry. The first region of an atlas therefore sets the value that its later regions
    // are compared with: PickupBack and MineTri4 against Blob's.
    std::map<std::wstring, GLuint> textureOfAtlas;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.region)));
        const TextureRecord* record = drawer->findTexture(c.region);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->width, c.width);
        EXPECT_FLOAT_EQ(record->height, c.height);
        EXPECT_FLOAT_EQ(record->texLeft, c.texLeft);
        EXPECT_FLOAT_EQ(record->texTop, c.texTop);
        EXPECT_FLOAT_EQ(record->texWidth, c.texWidth);
        EXPECT_FLOAT_EQ(record->texHeight, c.texHeight);
        // Every region of one atlas is on that atlas's one texture.
        EXPECT_EQ(record->texture, textureOfAtlas.emplace(c.atlas, record->texture).first->second);
        EXPECT_NE(record->texture, 0u);
    }
    // The loop has entered both atlases by now, so neither lookup adds an empty entry.
    EXPECT_NE(textureOfAtlas[L"MainAtlas"], textureOfAtlas[L"Padded"]);
    EXPECT_EQ(drawer->findTexture(L"MainAtlas"), nullptr) << "the atlas itself gets no record";
}

TEST_P(DrawerTablesTest, DeletingOneRegionRemovesTheWholeAtlasAndNothingElse) {
    SpriteLikeAtlas atlas;
    drawer->createAtlasTextures(solidImage(512, 256, {255, 255, 255, 255}), 512, 256, atlas);
    drawer->createTexture(solidImage(8, 8, {255, 255, 255, 255}), 8, 8, L"Other");
    // The regions share one GL texture, so once it goes the records of the sibling regions must go
    // too, or they would name a deleted texture.
    drawer->deleteTexture(L"Blob");
    EXPECT_EQ(drawer->findTexture(L"Blob"), nullptr);
    EXPECT_EQ(drawer->findTexture(L"PickupBack"), nullptr);
    EXPECT_EQ(drawer->findTexture(L"MineTri4"), nullptr);
    EXPECT_NE(drawer->findTexture(L"Other"), nullptr);
    // The drawer's built-in line texture is an entry in the same table and must survive as well.
    EXPECT_NE(drawer->findTexture(L"-default-line-"), nullptr);
    drawer->deleteTexture(L"never registered");
    // Drawing the other texture still works after the deletion.
    drawer->drawSprite(L"Other", {0, 0}, {1, 1}, white, 1.0f);
    // An 8 x 8 image at scale 1 lights 8 x 8 window pixels, because one game unit is one pixel
    // here.
    EXPECT_EQ(screen().litBounds(), (GLTestContext::Picture::Box{0, 0, 8, 8}));
}

TEST_P(DrawerTablesTest, AnUnknownTextureNameIsReportedOnceAndCreatesNothing) {
    EXPECT_EQ(drawer->findTexture(L"Ghost"), nullptr);
    testing::internal::CaptureStderr();
    // Each of the four drawing calls has a name of its own, so each must produce its own report.
    // Ghost is drawn twice a round, and two rounds make ten draws in all, yet only four lines may
    // come out.
    for (int round = 0; round < 2; ++round) {
        drawer->drawSprite(L"Ghost", {10, 10}, {1, 1}, white, 1.0f);
        drawer->drawSpriteRotated(L"Ghost2", {10, 10}, 1.0f, {1, 1}, {1, 1}, white, 1.0f);
        drawer->drawSpritePart(L"Ghost3", {10, 10}, {0, 0}, {1, 1}, {1, 1}, white, 1.0f);
        drawer->drawTiled(L"Ghost4", {10, 10}, {100, 100}, {0, 0}, {1, 1}, white, 1.0f);
        drawer->drawSprite(L"Ghost", {10, 10}, {1, 1}, white, 1.0f);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole text is compared, so an extra line, a missing one or a different order fails; the
    // lines follow the order in which the names were first drawn.
    EXPECT_EQ(said,
              "Tundrelix: no texture is named \"Ghost\"; nothing is made for it\n"
              "Tundrelix: no texture is named \"Ghost2\"; nothing is made for it\n"
              "Tundrelix: no texture is named \"Ghost3\"; nothing is made for it\n"
              "Tundrelix: no texture is named \"Ghost4\"; nothing is made for it\n");
    for (const wchar_t* name : {L"Ghost", L"Ghost2", L"Ghost3", L"Ghost4"})
        EXPECT_EQ(drawer->findTexture(name), nullptr) << "no record is entered for a drawn unknown name";
    EXPECT_EQ(screen().countLit(), 0);
    // A texture made later under the name is the one drawn.
    drawer->createTexture(solidImage(8, 8, {255, 255, 255, 255}), 8, 8, L"Ghost");
    drawer->drawSprite(L"Ghost", {10, 10}, {1, 1}, white, 1.0f);
    // Only the last draw shows. The box would differ if the 100 x 100 tiled draw asked for earlier
    // had been kept and drawn now.
    EXPECT_EQ(screen().litBounds(), (GLTestContext::Picture::Box{10, 10, 8, 8}));
}

TEST_P(DrawerTablesTest, TheFirstRecordUnderANameStays) {
    // The two images differ in both size and colour, so the record and the pixels can each tell
    // which one was kept.
    drawer->createTexture(solidImage(16, 16, {255, 0, 0, 255}), 16, 16, L"Twice");
    drawer->createTexture(solidImage(32, 8, {0, 255, 0, 255}), 32, 8, L"Twice");
    TextureRecord* record = drawer->findTexture(L"Twice");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 16.0f);
    drawer->drawSprite(L"Twice", {0, 0}, {1, 1}, white, 1.0f);
    // Row 8 lies inside the 16 x 16 red image but just below the 32 x 8 green one, whose rows end
    // at 7, so this pixel is red only if the first size and the first texture are both in use.
    EXPECT_TRUE(screen().near(8, 8, {255, 0, 0}));
}

TEST_P(DrawerTablesTest, UnusableImagesRegisterNothing) {
    drawer->createTexture(nullptr, 16, 16, L"Null");
    // The buffers hold a single pixel, so a size has to be refused before any pixels are read
    // according to it.
    drawer->createTexture(new unsigned char[4], 0, 1, L"Zero");
    drawer->createTexture(new unsigned char[4], -3, 4, L"Negative");
    // 1 << 20 is 1048576 on each side; at 4 bytes a pixel that makes 2^42 bytes, far more than a
    // 32-bit int can hold.
    drawer->createTexture(new unsigned char[4], 1 << 20, 1 << 20, L"Huge");
    SpriteLikeAtlas atlas;
    drawer->createAtlasTextures(nullptr, 512, 256, atlas);
    // Blob stands for the regions of the atlas whose image was null.
    for (const wchar_t* name : {L"Null", L"Zero", L"Negative", L"Huge", L"Blob"})
        EXPECT_EQ(drawer->findTexture(name), nullptr);
}

TEST_P(DrawerTablesTest, BuiltInLineAndRenderImagesAreRegistered) {
    TextureRecord* line = drawer->findTexture(L"-default-line-");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->width, 8.0f);
    EXPECT_EQ(line->height, 8.0f);
    // Eight is a power of two, so the line image fills its texture without padding.
    EXPECT_EQ(line->texWidth, 1.0f);
    EXPECT_EQ(drawer->renderImageName(), L"-frame-buffer-image-");
    TextureRecord* image = drawer->findTexture(drawer->renderImageName());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 640.0f);
    EXPECT_EQ(image->height, 360.0f);
    // The render image is not padded: with padding, 640 x 360 would sit in 1024 x 512 and these
    // would be 0.625 and 0.703125.
    EXPECT_EQ(image->texWidth, 1.0f);
    EXPECT_EQ(image->texHeight, 1.0f);
    EXPECT_TRUE(drawer->supports(DrawerFeature::RenderImage));
}

TEST_P(DrawerTablesTest, FeatureAnswers) {
    EXPECT_TRUE(drawer->supports(DrawerFeature::ShaderPrograms));
    EXPECT_TRUE(drawer->supports(DrawerFeature::RenderImage));
    EXPECT_TRUE(drawer->supports(DrawerFeature::VertexArrayObjects));
    // The casts make values that belong to none of the features asked about above; a drawer must
    // answer no to them, below the range as well as past it.
    EXPECT_FALSE(drawer->supports(static_cast<DrawerFeature>(3)));
    EXPECT_FALSE(drawer->supports(static_cast<DrawerFeature>(-1)));
}

// Records every apply, and sets the blend state it stands for (multiplying).
class MultiplyBlend : public BlendMode {
public:
    // These factors give source * destination + 0, so 0.5 drawn over 0.5 leaves 0.25. Neither
    // built-in mode uses this pair, so reading it back proves that this object was applied.
    void apply() override {
        ++applied;
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
    }
    // Tells the test which of two objects registered under one id the drawer called, and how
    // often.
    int applied = 0;
};

// Asks GL itself and not the drawer, so a blend mode has to reach GL as soon as it is set, before
// anything is drawn. Only the colour factors are read, not those for alpha.
static std::pair<GLint, GLint> blendFactors() {
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    return {source, destination};
}

TEST_P(DrawerTablesTest, BlendModesNormalAdditiveAndRegistered) {
    // No mode has been set yet; this is the state that SetUp left.
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA))
        << "normal from initialise on";
    drawer->setBlendMode(Blending::Additive);
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE));
    // Asked for while additive is on, so that leaving the state alone can be told apart from
    // falling back to normal.
    drawer->setBlendMode(Blending{5});
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE)) << "an unregistered mode changes nothing";

    // The drawer is given the addresses of these locals, so they must outlive every use of mode 5.
    MultiplyBlend multiply, ignored;
    drawer->registerBlendMode(Blending{5}, &multiply);
    drawer->registerBlendMode(Blending{5}, &ignored);
    drawer->setBlendMode(Blending{5});
    // Exactly one apply for one setBlendMode also shows that registering an object does not apply
    // it.
    EXPECT_EQ(multiply.applied, 1);
    EXPECT_EQ(ignored.applied, 0) << "the first object registered under an id stays";
    EXPECT_EQ(blendFactors(), std::make_pair(GL_DST_COLOR, GL_ZERO));
    drawer->setBlendMode(Blending::Normal);
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // The equation is GL state separate from the factors; normal blending needs the two products
    // added.
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
}

// A program whose fragments are a registered uniform's shade of red, in each drawer's idiom.
static const wchar_t* vertexSourceFor(DrawerKind kind) {
    // The shader drawer passes position and matrices under its own names, while the fixed-function
    // drawer relies on GL's built-in matrix stack. GLSL treats a vector on the left of a matrix as
    // a row, so multiplying by the projection from the right equals using its transpose from the
    // left; swapping the factors would change the result.
    if (kind == DrawerKind::Shader)
        return L"#version 120\n"
               L"attribute vec4 kvbVertexPosition;\n"
               L"uniform mat4x4 kvbProjectionMatrix;\n"
               L"uniform mat4x4 kvbModelviewMatrix;\n"
               L"void main() { gl_Position = kvbModelviewMatrix * kvbVertexPosition * kvbProjectionMatrix; "
               L"}\n";
    return L"#version 120\nvoid main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n";
}

// The draw colour is never read, so whatever is drawn comes out red. That makes this program easy
// to tell from a drawer's default one.
static const wchar_t* brightnessFragmentSource =
    L"#version 120\nuniform float brightness;\nvoid main() { gl_FragColor = vec4(brightness, 0.0, 0.0, 1.0); "
    L"}\n";

TEST_P(DrawerTablesTest, AnUnknownProgramNameIsReportedOnceAndSelectsTheDrawersDefault) {
    // Read before any program is chosen, so it is the drawer's own default. The start value -1 is
    // no program name and would show a query that wrote nothing.
    GLint defaultProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &defaultProgram);
    if (GetParam() == DrawerKind::Shader) {
        EXPECT_NE(defaultProgram, 0) << "the shader drawer's default is its own program";
    } else {
        EXPECT_EQ(defaultProgram, 0) << "the fixed-function drawer's default is the fixed pipeline";
    }
    testing::internal::CaptureStderr();
    // The empty name asks for the default on purpose and must stay silent; the repeated unknown
    // name must not be reported a second time. Three rounds therefore give one line.
    for (const wchar_t* name : {L"never registered", L"", L"never registered"}) {
        drawer->useShaderProgram(name);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, defaultProgram);
        // Either way the default draws correctly.
        drawer->beginFrame();
        // The square covers 0 to 10 and is sampled at its middle, (5, 5); the 8 x 8 line image at
        // (20, 0) is sampled at (24, 4). Together they try an untextured and a textured draw.
        drawer->fillRect({0, 0}, {10, 10}, {1, 0, 0}, 1.0f);
        drawer->drawSprite(L"-default-line-", {20, 0}, {1, 1}, white, 1.0f);
        GLTestContext::Picture picture = screen();
        EXPECT_TRUE(picture.near(5, 5, {255, 0, 0}));
        EXPECT_TRUE(picture.near(24, 4, {255, 255, 255}));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tundrelix: no shader program is named \"never registered\"; nothing is made for it\n");
    // Nothing was entered under the name: deleting it finds nothing to delete, and a program
    // made under it afterwards is used.
    drawer->deleteShaderProgram(L"never registered");
    ASSERT_TRUE(drawer->createShaderProgram(vertexSourceFor(GetParam()), brightnessFragmentSource,
                                            L"never registered"));
    drawer->useShaderProgram(L"never registered");
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Both checks are needed: 0 is the fixed-function default, but the shader drawer's default is
    // a program too, and the new one must differ from it.
    EXPECT_NE(program, 0);
    EXPECT_NE(program, defaultProgram);
    drawer->useShaderProgram(L"");
}

TEST_P(DrawerTablesTest, CustomProgramsTakeRegisteredUniforms) {
    ASSERT_TRUE(drawer->createShaderProgram(vertexSourceFor(GetParam()), brightnessFragmentSource, L"Shade"));
    drawer->useShaderProgram(L"Shade");
    drawer->resetViewport();  // gives the new program the projection
    // The name is registered before its value is set. The name set two lines below never was, and
    // its 1.0 must not disturb brightness.
    drawer->registerUniform(L"brightness");
    drawer->setUniform(L"brightness", 0.5f);
    drawer->setUniform(L"not registered", 1.0f);
    drawer->beginFrame();
    drawer->fillRect({10, 10}, {20, 20}, white, 1.0f);
    GLTestContext::Picture picture = screen();
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of 2. The fill
    // asks for white, so the missing green and blue show that the custom program drew it.
    EXPECT_TRUE(picture.near(20, 20, {128, 0, 0}, 2)) << picture.at(20, 20).r;
    EXPECT_EQ(picture.litBounds(), (GLTestContext::Picture::Box{10, 10, 20, 20}));

    // The program is deleted while it is still selected, so the default is chosen before the next
    // draw.
    drawer->deleteShaderProgram(L"Shade");
    drawer->useShaderProgram(L"");
    drawer->beginFrame();
    // The custom program can only produce red, so a green square proves that the default is back.
    drawer->fillRect({10, 10}, {20, 20}, {0, 1, 0}, 1.0f);
    EXPECT_TRUE(screen().near(20, 20, {0, 255, 0}));
}

// A sprite leaves its own placement in the program's modelview; switching programs must not
// let a later ribbon (which draws under the model transform alone) inherit it.
TEST_P(DrawerTablesTest, ARibbonAfterSwitchingProgramsDrawsUnderTheModelTransformNotASpritesPlace) {
    ASSERT_TRUE(drawer->createShaderProgram(vertexSourceFor(GetParam()), brightnessFragmentSource, L"Shade"));
    drawer->useShaderProgram(L"Shade");
    drawer->resetViewport();  // gives the new program the projection
    drawer->registerUniform(L"brightness");
    // Full brightness makes this program's output pure red, against the white that the default
    // program draws below.
    drawer->setUniform(L"brightness", 1.0f);
    drawer->beginFrame();
    // Drawn only to leave a placement of (300, 200) in this program's modelview.
    drawer->drawSprite(L"-default-line-", {300, 200}, {1, 1}, white, 1.0f);
    drawer->useShaderProgram(L"");
    const std::vector<ThreeFloats> colours(6, ThreeFloats(1, 1, 1));
    const std::vector<float> widths(6, 4.0f), alphas(6, 1.0f);
    drawer->drawRibbon(L"", {{10, 50}, {20, 50}, {30, 50}, {40, 50}, {50, 50}, {60, 50}}, widths, colours,
                       alphas);
    drawer->useShaderProgram(L"Shade");
    drawer->drawRibbon(L"", {{100, 100}, {110, 100}, {120, 100}, {130, 100}, {140, 100}, {150, 100}}, widths,
                       colours, alphas);
    GLTestContext::Picture picture = screen();
    EXPECT_TRUE(picture.near(125, 100, {255, 0, 0})) << "the ribbon is where its points are";
    // This is the ribbon's sample point moved by the sprite's place: 125 + 300 and 100 + 200. An
    // inherited placement would light it.
    EXPECT_TRUE(picture.near(425, 300, {0, 0, 0})) << "not moved by the sprite's placement";
    EXPECT_TRUE(picture.near(35, 50, {255, 255, 255}));
    drawer->useShaderProgram(L"");
}

// GPU objects that nothing could use or reach any more are deleted when they are dropped.
TEST_P(DrawerTablesTest, AtlasTexturesNoRegionNamesAreDeletedAtOnce) {
    SideBySideAtlas taken(L"Left", L"Right", L"Taken");
    drawer->createAtlasTextures(solidImage(32, 16, {255, 255, 255, 255}), 32, 16, taken);
    ASSERT_NE(drawer->findTexture(L"Left"), nullptr);
    // Kept for the end, where the name must still lead to this same texture.
    const std::uint32_t first = drawer->findTexture(L"Left")->texture;
    struct Case {
        const char* atlas;
        const TextureAtlas* regions;
    };
    TextureAtlas empty;
    SideBySideAtlas again(L"Left", L"Right", L"Again");
    for (const Case& c :
         {Case{"an atlas without regions", &empty}, Case{"an atlas whose names are taken", &again}}) {
        SCOPED_TRACE(c.atlas);
        // Made anew in each round and after the first atlas was loaded, so it lists only the
        // textures of the one call below.
        GLCallCounter counter;
        drawer->createAtlasTextures(solidImage(32, 16, {255, 0, 0, 255}), 32, 16, *c.regions);
        // The image does get a texture before it is found that no region uses it. The check is
        // fatal because the next line reads element 0.
        ASSERT_EQ(counter.counts().texturesMade.size(), 1u);
        EXPECT_EQ(glIsTexture(counter.counts().texturesMade[0]), GL_FALSE);
    }
    EXPECT_EQ(drawer->findTexture(L"Left")->texture, first) << "the first atlas keeps its names";
    EXPECT_EQ(glIsTexture(first), GL_TRUE);
}

TEST_P(DrawerTablesTest, AProgramThatDoesNotLinkIsRefusedReportedAndLeavesNothingBehind) {
    // The identifier is never declared, so the fragment shader does not compile and the program
    // cannot link.
    const wchar_t* brokenFragment = L"#version 120\nvoid main() { gl_FragColor = undeclared; }\n";
    struct Case {
        const char* what;
        const wchar_t* fragment;
        bool made;
    };
    for (const Case& c : {Case{"a program that links", brightnessFragmentSource, true},
                          Case{"a program that does not link", brokenFragment, false}}) {
        SCOPED_TRACE(c.what);
        GLCallCounter counter;
        testing::internal::CaptureStderr();
        EXPECT_EQ(drawer->createShaderProgram(vertexSourceFor(GetParam()), c.fragment, L"Passing"), c.made);
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.made) {
            EXPECT_EQ(said, "");
            // Frees the name for the failing case and lets the checks below expect the same in
            // both rounds: no object left alive.
            drawer->deleteShaderProgram(L"Passing");
        } else {
            // rfind with start position 0 can match only at the beginning, which makes it a test
            // for a prefix. The text after it comes from elsewhere and is not compared.
            EXPECT_EQ(said.rfind("Tundrelix: shader program \"Passing\" does not link: ", 0), 0u) << said;
            // The report must be a single line, ending included, even if the reason it quotes
            // spans several.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        ASSERT_EQ(counter.counts().shadersMade.size(), 2u);
        // GL keeps a deleted shader alive while it is attached to a program, so this is checked
        // only after the program is gone too.
        for (unsigned shader : counter.counts().shadersMade) EXPECT_EQ(glIsShader(shader), GL_FALSE);
        ASSERT_EQ(counter.counts().programsMade.size(), 1u);
        EXPECT_EQ(glIsProgram(counter.counts().programsMade[0]), GL_FALSE);
    }
}

TEST_P(DrawerTablesTest, AProgramThatDoesNotLinkLeavesTheOneUnderItsNameInUse) {
    ASSERT_TRUE(drawer->createShaderProgram(vertexSourceFor(GetParam()), brightnessFragmentSource, L"Shade"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(drawer->createShaderProgram(
        vertexSourceFor(GetParam()), L"#version 120\nvoid main() { gl_FragColor = nothing; }\n", L"Shade"));
    // Ends the capture and drops the text; the report's wording is checked in the test above.
    testing::internal::GetCapturedStderr();
    drawer->useShaderProgram(L"Shade");
    drawer->resetViewport();
    drawer->registerUniform(L"brightness");
    drawer->setUniform(L"brightness", 1.0f);
    drawer->beginFrame();
    drawer->fillRect({10, 10}, {20, 20}, white, 1.0f);
    // Red means the first Shade program is still there. Had the failed attempt removed it, the
    // unknown name would have selected the default and the square would be white.
    EXPECT_TRUE(screen().near(20, 20, {255, 0, 0}));
    drawer->useShaderProgram(L"");
}

TEST_P(DrawerTablesTest, RibbonsWithMismatchedListsDrawOnlyCompletePoints) {
    std::vector<TwoFloats> points{{100, 100}, {150, 100}, {200, 100}, {250, 100}, {300, 100}, {350, 100}};
    // Four widths for six points: the shortest list decides how many points are complete.
    std::vector<float> halfWidths{10, 10, 10, 10};
    std::vector<ThreeFloats> colours(6, white);
    std::vector<float> alphas(6, 1.0f);
    drawer->createTexture(solidImage(8, 8, {255, 255, 255, 255}), 8, 8, L"Opaque");
    drawer->drawRibbon(L"Opaque", points, halfWidths, colours, alphas);
    // Without any widths no point is complete, so this call must add nothing to the lit box
    // checked below.
    drawer->drawRibbon(L"Opaque", points, {}, colours, alphas);
    // Only the first four points have a width: the shader drawer covers the first segment
    // of those, the fixed-function drawer the second (each as its ribbon rule says).
    GLTestContext::Picture::Box expected = GetParam() == DrawerKind::Shader
                                               ? GLTestContext::Picture::Box{100, 90, 50, 20}
                                               : GLTestContext::Picture::Box{150, 90, 50, 20};
    // The usable points are x = 100, 150, 200 and 250 at y = 100. A half width of 10 gives rows 90
    // to 110, so height 20, and one segment is 50 wide: from 100 for the shader drawer, from 150
    // for the other.
    EXPECT_EQ(screen().litBounds(), expected);
}

// Runs each test above once per drawer, with drawerKindName supplying the readable suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(BothDrawers, DrawerTablesTest,
                         testing::Values(DrawerKind::Shader, DrawerKind::FixedFunction), drawerKindName);
