// ScenePreview: stamping tinted, scaled pictures onto a flat background.
#include "ScenePreview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BannerPainter.h"
#include "SpriteAtlasPainter.h"

// Composes two fixed scenes by copying regions of the generated canvases onto a new one. A region
// is wrapped in a Picture; stamp walks the target pixels it covers, asks Picture::sample for a
// blended colour and lays that over the scene. Both scenes begin with background, and later stamps
// cover earlier ones, so the order of calls is the stacking order. Positions and sizes are in
// scene units, one unit to a pixel.
static const int sceneWidth = 1280, sceneHeight = 720;  // game units

// Premultiplied float pixels of a canvas region, sampled bilinearly.
class Picture {
public:
    // Keeps the bytes of the entire canvas, not just the region, so a Picture is costly to build;
    // rect only selects the window that sample reads.
    Picture(const Canvas& canvas, PixelRect rect)
        : rect(rect), bytes(canvas.rgbaBytes()), stride(canvas.width()) {}

    // Premultiplied colour at a position inside the region (pixels, may be fractional).
    void sample(double x, double y, float out[4]) const {
        // Pixel centres lie at half coordinates. After the shift they fall on whole numbers, so x
        // = 10.5 becomes 10 with fx = 0 and takes column 10 alone.
        x -= 0.5, y -= 0.5;
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        double fx = x - x0, fy = y - y0;
        for (int c = 0; c < 4; ++c) out[c] = 0;
        for (int k = 0; k < 4; ++k) {
            // Bit 0 of k chooses the column and bit 1 the row of the four surrounding pixels;
            // their weights add up to 1.
            int sx = x0 + (k & 1), sy = y0 + (k >> 1);
            double w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
            // Neighbours outside the region add nothing, so edges fade out and adjoining atlas
            // pictures do not bleed in.
            if (sx < 0 || sy < 0 || sx >= rect.width || sy >= rect.height) continue;
            const std::uint8_t* p =
                &bytes[(static_cast<std::size_t>(rect.y + sy) * stride + rect.x + sx) * 4];
            // Colour is weighted by alpha before averaging; otherwise the hidden colour of
            // transparent pixels would tint the edges.
            float a = p[3] / 255.0f;
            for (int c = 0; c < 3; ++c) out[c] += static_cast<float>(w * p[c] / 255.0f * a);
            out[3] += static_cast<float>(w * a);
        }
    }

    // Public because stamp needs the region's size.
    PixelRect rect;

private:
    std::vector<std::uint8_t> bytes;
    int stride;
};

// Draws `picture` with its top-left corner at (x, y), scaled, tinted and faded.
static void stamp(Canvas& target, const Picture& picture, double x, double y, double scale, Colour tint,
                  float alpha) {
    // Rounding outwards includes pixels that are only partly covered. A 32-pixel picture at x =
    // 322.8 and scale 0.45 ends at 337.2, so columns 322 to 337 are visited.
    int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
    int right = static_cast<int>(std::ceil(x + picture.rect.width * scale));
    int bottom = static_cast<int>(std::ceil(y + picture.rect.height * scale));
    float p[4];
    for (int ty = top; ty < bottom; ++ty) {
        for (int tx = left; tx < right; ++tx) {
            // Maps the centre of the target pixel back into the picture. At scale 1 and a
            // whole-number position this hits source pixel centres exactly, so the picture is
            // copied without blur.
            picture.sample((tx + 0.5 - x) / scale, (ty + 0.5 - y) / scale, p);
            if (p[3] <= 0) continue;
            // The sample is premultiplied, so fading must scale the colour and the alpha alike,
            // while the tint touches only the colour.
            target.blendPremultiplied(tx, ty, p[0] * tint.red * alpha, p[1] * tint.green * alpha,
                                      p[2] * tint.blue * alpha, p[3] * alpha);
        }
    }
}

// The flat colour and the two faint drifting layers (2.5 % white, as the game draws them).
static Canvas background(Colour colour, const Canvas& layer1, const Canvas& layer2) {
    Canvas scene(sceneWidth, sceneHeight);
    scene.paint(Shape::roundedRect(0, 0, sceneWidth, sceneHeight, 0), colour, 1.0f, 1);
    const Canvas* layers[] = {&layer1, &layer2};
    const double scales[] = {0.8, 0.6};
    for (int i = 0; i < 2; ++i) {
        // Both layers must be at least 256 pixels square, because sample checks against this
        // rectangle and not against the canvas.
        Picture tile(*layers[i], PixelRect{0, 0, 256, 256});
        // A layer scale of 0.8 makes a tile 320 units wide, and 0.6 about 427; the tile is
        // therefore stamped at the inverse scale.
        double size = 256 / scales[i];
        // The first layer starts at the corner. The second starts at about (-192, -128), so the
        // two grids do not line up, and the negative start still covers the top and left edges.
        for (double y = -size * 0.3 * i; y < sceneHeight; y += size) {
            for (double x = -size * 0.45 * i; x < sceneWidth; x += size)
                stamp(scene, tile, x, y, 1 / scales[i], {1, 1, 1}, 0.025f);
        }
    }
    return scene;
}

static Picture banner(const Canvas& banners, const char* name) {
    for (const BannerRegion& region : BannerPainter::regions()) {
        if (std::string(name) == region.name) return Picture(banners, region.rect);
    }
    // An unknown name gives a picture over a default rectangle instead of an error.
    return Picture(banners, PixelRect{});
}

Canvas ScenePreview::titleScreen(const Canvas& banners, const Canvas& layer1, const Canvas& layer2) {
    Canvas scene = background(Colour{0.33f, 0.5f, 0.33f}, layer1, layer2);
    // The 850 has to equal the width of the Title region for the banner to be centred; it puts the
    // left edge at 215.
    stamp(scene, banner(banners, "Title"), (sceneWidth - 850) * 0.5, 32, 1, {1, 1, 1}, 1);
    return scene;
}

// A shard and the place of its top-left corner in the owner's 64 × 64 box. The offsets used in
// play repeat those of the shard tables in SpriteAtlasPainter.cpp and must change together with
// them.
struct PlacedShard {
    const char* region;
    Point offset;
};

// Draws one object from its shards, with `centre` as the middle of its 64 × 64 box, hence the 32
// taken off both coordinates. hueSteps must hold at least one entry.
static void cluster(Canvas& scene, const Canvas& sprites, const std::vector<PlacedShard>& shards,
                    Point centre, double hue, const std::vector<double>& hueSteps) {
    for (std::size_t i = 0; i < shards.size(); ++i) {
        Picture shard(sprites, SpriteAtlasPainter::regionRect(shards[i].region));
        stamp(scene, shard, centre.x - 32 + shards[i].offset.x, centre.y - 32 + shards[i].offset.y, 1,
              hslColour(hue, 0.75, 0.75), 1);
        // The last step repeats when there are more shards than steps. With {1/6, 1/6, 1/6, 1/7}
        // the six mine shards lie at 0, 1/6, 2/6, 3/6, 3/6 + 1/7 and 3/6 + 2/7 past the first hue.
        // The sum is not wrapped, so it may pass 1.
        hue += hueSteps[std::min(i, hueSteps.size() - 1)];
    }
}

Canvas ScenePreview::play(const Canvas& sprites, const Canvas& banners, const Canvas& layer1,
                          const Canvas& layer2) {
    Canvas scene = background(Colour{0.33f, 0.5f, 0.66f}, layer1, layer2);
    const std::vector<PlacedShard> player = {{"PlayerTri0", {18, 19}},
                                             {"PlayerTri1", {20, 11}},
                                             {"PlayerTri2", {15, 13}},
                                             {"PlayerTri3", {29, 17}}};
    const std::vector<PlacedShard> enemy = {{"EnemyTri0", {9, 9}},
                                            {"EnemyTri1", {28, 10}},
                                            {"EnemyTri2", {24, 18}},
                                            {"EnemyTri3", {13, 23}},
                                            {"EnemyTri4", {18, 22}}};
    const std::vector<PlacedShard> mine = {{"MineTri0", {20, 35}}, {"MineTri1", {18, 16}},
                                           {"MineTri2", {11, 28}}, {"MineTri3", {19, 20}},
                                           {"MineTri4", {26, 17}}, {"MineTri5", {18, 33}}};
    const double sixth = 1.0 / 6, seventh = 1.0 / 7;
    cluster(scene, sprites, player, {640, 420}, 0.55, {sixth});
    const Point enemies[] = {{300, 200}, {420, 560}, {900, 260}, {1050, 520}, {760, 620}, {180, 420}};
    for (int i = 0; i < 6; ++i) cluster(scene, sprites, enemy, enemies[i], 0.11 * i + 0.03, {sixth});
    const Point mines[] = {{520, 300}, {860, 430}, {1120, 160}, {260, 620}};
    for (int i = 0; i < 4; ++i)
        cluster(scene, sprites, mine, mines[i], 0.23 * i + 0.4, {sixth, sixth, sixth, seventh});
    Picture playerBullet(sprites, SpriteAtlasPainter::regionRect("PlayerBullet"));
    Picture enemyBullet(sprites, SpriteAtlasPainter::regionRect("EnemyBullet"));
    // The bullet is 16 wide, so x = 632 centres it on the player at 640.
    for (int i = 0; i < 4; ++i) stamp(scene, playerBullet, 632, 340 - 60 * i, 1, {1, 1, 1}, 1);
    stamp(scene, enemyBullet, 700, 500, 1, {1, 1, 1}, 1);
    Picture blob(sprites, SpriteAtlasPainter::regionRect("Blob"));
    const double blobLife[] = {0.9, 0.7, 0.5, 0.35};
    for (int i = 0; i < 4; ++i) {
        // Size and opacity both follow the remaining life. Taking off 16 * s, half the scaled
        // 32-pixel blob, keeps the centre on its path while it shrinks.
        double s = 0.5 * blobLife[i];
        stamp(scene, blob, 330 + 30 * i - 16 * s, 150 + 12 * i - 16 * s, s, {1, 1, 1},
              static_cast<float>(blobLife[i]));
    }
    // A pickup: the half-size clipboard icon inside the turning ring.
    Picture ring(sprites, SpriteAtlasPainter::regionRect("PickupRing"));
    Picture clipboard(sprites, SpriteAtlasPainter::regionRect("PickupClipboard"));
    Picture undo(sprites, SpriteAtlasPainter::regionRect("PickupUndo"));
    Picture selectAll(sprites, SpriteAtlasPainter::regionRect("PickupSelectAll"));
    // The amounts subtracted are half the drawn size: the 38 × 50 clipboard at scale 0.5 is 19 ×
    // 25, giving 9.5 and 12.5. A changed region size needs new numbers here.
    stamp(scene, clipboard, 960 - 9.5, 620 - 12.5, 0.5, {1, 1, 1}, 1);
    stamp(scene, ring, 960 - 28, 620 - 28, 1, {1, 1, 1}, 1);
    stamp(scene, undo, 1060 - 10.75, 640 - 9.5, 0.5, {1, 1, 1}, 1);
    stamp(scene, ring, 1060 - 28, 640 - 28, 1, {1, 1, 1}, 1);
    stamp(scene, selectAll, 160 - 11.5, 120 - 12.25, 0.5, {1, 1, 1}, 1);
    stamp(scene, ring, 160 - 28, 120 - 28, 1, {1, 1, 1}, 1);
    // The ability panel in the top-right corner.
    Picture back(sprites, SpriteAtlasPainter::regionRect("PickupBack"));
    stamp(scene, back, sceneWidth - 128, 0, 1, {1, 1, 1}, 1);
    // Centres the 38 × 50 icon in the 128 × 128 panel: (128 - 38) / 2 = 45 and (128 - 50) / 2 =
    // 39.
    stamp(scene, clipboard, sceneWidth - 128 + 45, 39, 1, {1, 1, 1}, 1);
    // An edit word growing in the middle.
    Picture copy = banner(banners, "Copy");
    double scale = 0.8;
    // 482 and 257 have to match the size of the Copy region, or the word sits off centre.
    stamp(scene, copy, (sceneWidth - 482 * scale) / 2, (sceneHeight - 257 * scale) / 2, scale, {1, 1, 1},
          0.85f);
    return scene;
}
