// RecordingDrawer: call recording and the built-in texture sizes the game measures.
#include "support/RecordingDrawer.h"

#include <algorithm>

#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"

// One built-in picture or atlas region in pixels, with the side of the image it lives in.
struct BuiltInSize {
    // Key of the entry in `textures`, so it has to be unique in the table: emplace would ignore a
    // second one.
    const wchar_t* name;
    // Position and size in pixels inside the image, counted from its left and top.
    int x, y, width, height;
    // Full size of the image in pixels, the divisor that turns the four values above into texture
    // fractions.
    int imageWidth, imageHeight;
};

// The region tables of the two atlases, the background layers and the line image.
static const BuiltInSize builtInSizes[] = {
    {L"Title", 0, 0, 850, 231, 2048, 512},
    {L"GameOver", 851, 0, 734, 240, 2048, 512},
    {L"Copy", 0, 241, 482, 257, 2048, 512},
    {L"Paste", 483, 241, 471, 258, 2048, 512},
    {L"Cut", 1586, 0, 400, 213, 2048, 512},
    {L"Undo", 955, 241, 396, 213, 2048, 512},
    {L"PickupBack", 0, 0, 128, 128, 512, 256},
    {L"PickupRing", 129, 0, 57, 56, 512, 256},
    {L"PickupSelectAll", 187, 0, 46, 49, 512, 256},
    {L"PickupUndo", 234, 0, 43, 38, 512, 256},
    {L"MineTri2", 278, 0, 39, 10, 512, 256},
    {L"PickupClipboard", 318, 0, 38, 50, 512, 256},
    {L"PlayerTri2", 357, 0, 33, 40, 512, 256},
    {L"Blob", 391, 0, 32, 32, 512, 256},
    {L"EnemyTri2", 424, 0, 31, 15, 512, 256},
    {L"MineTri3", 456, 0, 30, 23, 512, 256},
    {L"MineTri5", 0, 129, 29, 7, 512, 256},
    {L"EnemyTri1", 30, 129, 27, 15, 512, 256},
    {L"PlayerTri0", 58, 129, 26, 28, 512, 256},
    {L"EnemyTri0", 487, 0, 23, 27, 512, 256},
    {L"EnemyTri4", 85, 129, 22, 33, 512, 256},
    {L"PlayerTri1", 108, 129, 21, 21, 512, 256},
    {L"MineTri0", 130, 129, 21, 10, 512, 256},
    {L"PlayerTri3", 152, 129, 19, 27, 512, 256},
    {L"MineTri1", 172, 129, 18, 31, 512, 256},
    {L"EnemyTri3", 191, 129, 17, 31, 512, 256},
    {L"EnemyBullet", 209, 129, 16, 24, 512, 256},
    {L"PlayerBullet", 226, 129, 16, 24, 512, 256},
    {L"MineTri4", 243, 129, 9, 23, 512, 256},
    {L"BackgroundTriangles1", 0, 0, 256, 256, 256, 256},
    {L"BackgroundTriangles2", 0, 0, 256, 256, 256, 256},
    {L"-default-line-", 0, 0, 8, 8, 8, 8},
};

// Filling the table here lets findTexture answer for these names before anything has been created.
RecordingDrawer::RecordingDrawer() {
    addBuiltInSizes();
}

// Turns each pixel rectangle into the form createAtlasTextures stores: the size stays in pixels,
// while the place in the image becomes fractions of its sides.
void RecordingDrawer::addBuiltInSizes() {
    for (const BuiltInSize& entry : builtInSizes) {
        TextureRecord record;
        record.width = static_cast<float>(entry.width);
        record.height = static_cast<float>(entry.height);
        // For "GameOver" this gives 851 / 2048 = 0.4155 for the left edge, and texWidth below
        // becomes 734 / 2048 = 0.3584.
        record.texLeft = static_cast<float>(entry.x) / static_cast<float>(entry.imageWidth);
        record.texTop = static_cast<float>(entry.y) / static_cast<float>(entry.imageHeight);
        record.texWidth = static_cast<float>(entry.width) / static_cast<float>(entry.imageWidth);
        record.texHeight = static_cast<float>(entry.height) / static_cast<float>(entry.imageHeight);
        // Every entry gets a number of its own, even where the table shows several in one image,
        // so deleteTexture on one built-in name leaves the others in place.
        record.texture = nextTexture++;
        textures.emplace(entry.name, record);
    }
}

// Appends an entry holding just the operation name and hands it back for the caller to fill in;
// fields a caller does not set keep their DrawerCall defaults. The reference is meant for use at
// once, before the next record() call adds to the list.
DrawerCall& RecordingDrawer::record(const std::string& operation) {
    recorded.emplace_back();
    recorded.back().operation = operation;
    return recorded.back();
}

// Returns copies in the order the calls were made, empty when the name matches none. The match is
// exact, so "drawSprite" does not pick up "drawSpriteRotated".
std::vector<DrawerCall> RecordingDrawer::callsOf(const std::string& operation) const {
    std::vector<DrawerCall> found;
    for (const DrawerCall& call : recorded) {
        if (call.operation == operation) found.push_back(call);
    }
    return found;
}

int RecordingDrawer::count(const std::string& operation) const {
    return static_cast<int>(std::count_if(recorded.begin(), recorded.end(), [&](const DrawerCall& call) {
        return call.operation == operation;
    }));
}

std::vector<std::string> RecordingDrawer::operations() const {
    std::vector<std::string> names;
    names.reserve(recorded.size());
    for (const DrawerCall& call : recorded) names.push_back(call.operation);
    return names;
}

// Filters by operation and not by a filled `text`, because createShaderProgram and loadFont also
// store strings in that field.
std::vector<std::wstring> RecordingDrawer::drawnTexts() const {
    std::vector<std::wstring> texts;
    for (const DrawerCall& call : recorded) {
        if (call.operation == "drawText" || call.operation == "drawCachedText") texts.push_back(call.text);
    }
    return texts;
}

void RecordingDrawer::initialise(int windowWidth, int windowHeight, const GameArea&) {
    DrawerCall& call = record("initialise");
    call.width = windowWidth;
    call.height = windowHeight;
}

void RecordingDrawer::resizeWindow(int windowWidth, int windowHeight) {
    DrawerCall& call = record("resizeWindow");
    call.width = windowWidth;
    call.height = windowHeight;
    // readScreenPixels takes the size of its buffer from this area.
    windowArea = TwoFloats(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
}

void RecordingDrawer::reserved(std::uint32_t value) {
    record("reserved").number = static_cast<int>(value);
}

// Takes ownership of `pixels`, which must come from new[] or be null. A null pointer is still
// recorded, with hadPixels false, but adds no texture.
void RecordingDrawer::createTexture(unsigned char* pixels, int width, int height, const std::wstring& name) {
    DrawerCall& call = record("createTexture");
    call.name = name;
    call.width = width;
    call.height = height;
    // Kept as a flag because the buffer itself is freed a few lines further down.
    call.hadPixels = pixels != nullptr;
    if (!pixels) return;
    delete[] pixels;
    TextureRecord entry;
    entry.width = static_cast<float>(width);
    entry.height = static_cast<float>(height);
    // The picture fills its whole image, so it spans the full fraction of 1 both ways.
    entry.texWidth = 1.0f;
    entry.texHeight = 1.0f;
    entry.texture = nextTexture++;
    // emplace leaves an existing entry alone: creating "Title" while the built-in one is present
    // keeps the size 850 by 231. A new size counts only after deleteTexture has removed the name.
    textures.emplace(name, entry);
}

// Registers every region of the atlas under its own name. `pixels` is owned and freed here as in
// createTexture, and null again means that the call is recorded and nothing else happens.
void RecordingDrawer::createAtlasTextures(unsigned char* pixels, int width, int height,
                                          const TextureAtlas& atlas) {
    DrawerCall& call = record("createAtlasTextures");
    call.width = width;
    call.height = height;
    // Only the address is stored, so the atlas must still exist when a test looks through this
    // pointer.
    call.atlas = &atlas;
    call.hadPixels = pixels != nullptr;
    if (!pixels) return;
    delete[] pixels;
    // One number is shared by all regions of this atlas; deleteTexture relies on it to remove them
    // together.
    const std::uint32_t texture = nextTexture++;
    // The test of `atlas.regions` skips the loop when the table is null, whatever regionCount
    // says.
    for (int i = 0; i < atlas.regionCount && atlas.regions; ++i) {
        const AtlasRegion& region = atlas.regions[i];
        TextureRecord entry;
        // Regions are given as fractions of the image, so a width of 0.25 in an image 512 pixels
        // wide is stored as 128 pixels.
        entry.width = region.width * static_cast<float>(width);
        entry.height = region.height * static_cast<float>(height);
        entry.texLeft = region.x;
        entry.texTop = region.y;
        entry.texWidth = region.width;
        entry.texHeight = region.height;
        entry.texture = texture;
        textures.emplace(region.name, entry);
    }
}

// Removes the named entry and every other entry with the same texture number, so naming one region
// of an atlas drops all its regions. An unknown name is recorded and changes nothing.
void RecordingDrawer::deleteTexture(const std::wstring& name) {
    record("deleteTexture").name = name;
    const auto found = textures.find(name);
    if (found == textures.end()) return;
    // Copied out first, because erasing the entry makes `found` invalid.
    const std::uint32_t texture = found->second.texture;
    textures.erase(found);
    // Number 0 does not tie entries together, so only the named one goes.
    if (texture == 0) return;
    for (auto it = textures.begin(); it != textures.end();) {
        // erase returns the iterator after the removed entry; advancing an erased iterator would
        // be undefined behaviour, which is why the loop header has no increment.
        it = it->second.texture == texture ? textures.erase(it) : std::next(it);
    }
}

// Nothing is compiled: the sources are kept in `text` (vertex) and `secondText` (fragment), and
// the result depends only on whether the ShaderPrograms feature is switched on.
bool RecordingDrawer::createShaderProgram(const std::wstring& vertexSource,
                                          const std::wstring& fragmentSource, const std::wstring& name) {
    DrawerCall& call = record("createShaderProgram");
    call.name = name;
    call.text = vertexSource;
    call.secondText = fragmentSource;
    return supports(DrawerFeature::ShaderPrograms);
}

void RecordingDrawer::registerUniform(const std::wstring& uniformName) {
    record("registerUniform").name = uniformName;
}

void RecordingDrawer::deleteShaderProgram(const std::wstring& name) {
    record("deleteShaderProgram").name = name;
}

// The font file is not opened. The font's name goes to `name`, the file name to `text` and the
// pixel size to `value`.
void RecordingDrawer::loadFont(const std::wstring& fileName, float pixelSize, const std::wstring& fontName) {
    DrawerCall& call = record("loadFont");
    call.name = fontName;
    call.text = fileName;
    call.value = pixelSize;
    fonts.insert(fontName);
}

void RecordingDrawer::unloadFont(const std::wstring& fontName) {
    record("unloadFont").name = fontName;
    fonts.erase(fontName);
}

void RecordingDrawer::beginFrame() {
    record("beginFrame");
}

void RecordingDrawer::endFrame() {
    record("endFrame");
}

// Replaces the contents of `out` with zeros, three bytes per pixel of the window area; 1280 by 720
// gives 2764800 bytes.
void RecordingDrawer::readScreenPixels(std::vector<unsigned char>& out) {
    record("readScreenPixels");
    // Each side is converted before multiplying, so the count is worked out in whole numbers and
    // not in float, which cannot hold every large integer exactly.
    out.assign(static_cast<std::size_t>(windowArea.x) * static_cast<std::size_t>(windowArea.y) * 3, 0);
}

void RecordingDrawer::useShaderProgram(const std::wstring& name) {
    record("useShaderProgram").name = name;
}

void RecordingDrawer::setUniform(const std::wstring& uniformName, float value) {
    DrawerCall& call = record("setUniform");
    call.name = uniformName;
    call.value = value;
}

void RecordingDrawer::setBlendMode(Blending mode) {
    record("setBlendMode").number = static_cast<int>(mode);
}

// Only the id is recorded; the BlendMode object is neither used nor kept.
void RecordingDrawer::registerBlendMode(Blending id, BlendMode*) {
    record("registerBlendMode").number = static_cast<int>(id);
}

// The name is not looked up, so a sprite without a texture is recorded like any other. The same
// holds for the other drawing calls below.
void RecordingDrawer::drawSprite(const std::wstring& name, const TwoFloats& pos, const TwoFloats& scale,
                                 const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawSprite");
    call.name = name;
    call.pos = pos;
    call.scale = scale;
    call.colour = colour;
    call.alpha = alpha;
}

void RecordingDrawer::drawSpriteRotated(const std::wstring& name, const TwoFloats& pos, float angle,
                                        const TwoFloats& pivot, const TwoFloats& scale,
                                        const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawSpriteRotated");
    call.name = name;
    call.pos = pos;
    call.angle = angle;
    call.pivot = pivot;
    call.scale = scale;
    call.colour = colour;
    call.alpha = alpha;
}

void RecordingDrawer::drawSpritePart(const std::wstring& name, const TwoFloats& pos, const TwoFloats& offset,
                                     const TwoFloats& fraction, const TwoFloats& scale,
                                     const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawSpritePart");
    call.name = name;
    call.pos = pos;
    call.offset = offset;
    call.fraction = fraction;
    call.scale = scale;
    call.colour = colour;
    call.alpha = alpha;
}

void RecordingDrawer::drawTiled(const std::wstring& name, const TwoFloats& pos, const TwoFloats& size,
                                const TwoFloats& textureOrigin, const TwoFloats& textureSize,
                                const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawTiled");
    call.name = name;
    call.pos = pos;
    call.size = size;
    call.textureOrigin = textureOrigin;
    call.textureSize = textureSize;
    call.colour = colour;
    call.alpha = alpha;
}

// Records the request without laying out the text, so `layout` is left untouched.
void RecordingDrawer::drawCachedText(const std::wstring& text, const std::wstring& fontName,
                                     TextLayout& layout, const TwoFloats& pos, float maxWidth,
                                     TextAlignment alignment, float scale, const ThreeFloats& colour,
                                     float alpha) {
    DrawerCall& call = record("drawCachedText");
    call.text = text;
    call.name = fontName;
    // An address, not a copy: it shows which layout was passed and can be followed only while that
    // object lives.
    call.layout = &layout;
    call.pos = pos;
    call.maxWidth = maxWidth;
    call.alignment = alignment;
    // The text scale is a single float and goes to `value`; `scale` holds the two-part scale of
    // sprites.
    call.value = scale;
    call.colour = colour;
    call.alpha = alpha;
}

void RecordingDrawer::drawText(const std::wstring& text, const std::wstring& fontName, const TwoFloats& pos,
                               float maxWidth, TextAlignment alignment, float scale,
                               const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawText");
    call.text = text;
    call.name = fontName;
    call.pos = pos;
    call.maxWidth = maxWidth;
    call.alignment = alignment;
    call.value = scale;
    call.colour = colour;
    call.alpha = alpha;
}

void RecordingDrawer::drawLine(const std::wstring& textureName, const TwoFloats& from, const TwoFloats& to,
                               const ThreeFloats& colour, float alpha) {
    DrawerCall& call = record("drawLine");
    call.name = textureName;
    call.pos = from;
    // `size` holds the end point here, not an extent: a line from (10, 20) to (110, 20) is stored
    // with size (110, 20).
    call.size = to;
    call.colour = colour;
    call.alpha = alpha;
}

// Copies all four lists as given, without comparing their lengths, so a test can check that they
// match.
void RecordingDrawer::drawRibbon(const std::wstring& textureName, const std::vector<TwoFloats>& points,
                                 const std::vector<float>& halfWidths,
                                 const std::vector<ThreeFloats>& colours, const std::vector<float>& alphas) {
    DrawerCall& call = record("drawRibbon");
    call.name = textureName;
    call.points = points;
    call.halfWidths = halfWidths;
    call.colours = colours;
    call.alphas = alphas;
}

void RecordingDrawer::fillRect(const TwoFloats& pos, const TwoFloats& size, const ThreeFloats& colour,
                               float alpha) {
    DrawerCall& call = record("fillRect");
    call.pos = pos;
    call.size = size;
    call.colour = colour;
    call.alpha = alpha;
}

// The top edge goes to `colour` and `alpha`, the bottom edge to `secondColour` and `secondAlpha`.
void RecordingDrawer::fillRectGradient(const TwoFloats& pos, const TwoFloats& size,
                                       const ThreeFloats& topColour, const ThreeFloats& bottomColour,
                                       float topAlpha, float bottomAlpha) {
    DrawerCall& call = record("fillRectGradient");
    call.pos = pos;
    call.size = size;
    call.colour = topColour;
    call.secondColour = bottomColour;
    call.alpha = topAlpha;
    call.secondAlpha = bottomAlpha;
}

// The offset is found in `pos`, not in the call's `offset` field. No transform is applied, so
// positions recorded afterwards are exactly those the caller passed.
void RecordingDrawer::translate(const TwoFloats& offset) {
    record("translate").pos = offset;
}

void RecordingDrawer::rotateAbout(float angle, const TwoFloats& centre) {
    DrawerCall& call = record("rotateAbout");
    call.angle = angle;
    // The centre of rotation shares the `pivot` field with drawSpriteRotated.
    call.pivot = centre;
}

void RecordingDrawer::setSubViewport(const TwoFloats& pos, const TwoFloats& size) {
    DrawerCall& call = record("setSubViewport");
    call.pos = pos;
    call.size = size;
}

void RecordingDrawer::showAreaIn(const TwoFloats& pos, const TwoFloats& size, const TwoFloats& area) {
    DrawerCall& call = record("showAreaIn");
    call.pos = pos;
    call.size = size;
    // The shown area's size is kept in `offset`, since `size` already holds the size of the target
    // rectangle.
    call.offset = area;
}

void RecordingDrawer::resetViewport() {
    record("resetViewport");
}

void RecordingDrawer::beginRenderToImage() {
    record("beginRenderToImage");
}

void RecordingDrawer::endRenderToImage() {
    record("endRenderToImage");
}

// A fixed name, returned without recording a call. It is not among the built-in sizes, so
// findTexture knows it only if a texture was created under it.
std::wstring RecordingDrawer::renderImageName() {
    return L"-frame-buffer-image-";
}

// A feature with no entry counts as unsupported. Using find instead of operator[] keeps a query
// from adding an entry.
bool RecordingDrawer::supports(DrawerFeature feature) {
    const auto found = features.find(feature);
    return found != features.end() && found->second;
}

// Returns the stored record itself, so changes made through the pointer show up in later lookups,
// or nullptr for an unknown name. The pointer must not be used after deleteTexture has removed the
// entry. Lookups are not recorded.
TextureRecord* RecordingDrawer::findTexture(const std::wstring& name) {
    const auto found = textures.find(name);
    return found == textures.end() ? nullptr : &found->second;
}
