// Peer benchmark: the drawing benchmark's sprite frames (see SpriteScene.h; the 32 x 32 and the
// tiny 4 x 4 sprites) and replayed frames (also in a 1920 x 1080 window) through SFML, in
// its own program so that its window and contexts never meet the engine's. Same Xvfb set-up,
// size and vertical sync off; each frame shown and finished with glFinish; textures smooth
// (linear filtering, as the engine samples; SFML's default is nearest). Two ways an SFML
// user draws sprites: one sf::Sprite per sprite, and all of them in one sf::VertexArray.
// And the game's recorded frames (support/GameFrames.h) replayed through a drawer on SFML
// that batches through sf::VertexArray. Every benchmark draws a few frames before its timed
// loop.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "PeerDrawer.h"
#include "SpriteScene.h"
#include "game/shared/TundrelixSounder.h"
#include "support/FrameReplay.h"
#include "support/GameFrames.h"
#include "support/TestApplication.h"
#include "support/XvfbServer.h"

namespace {

constexpr int warmUpFrames = 10;

// A window of the given size; its view is the scene's (the game area), scaled into the window
// as the game scales its area.
struct SfmlWindow {
    explicit SfmlWindow(unsigned width = SpriteScene::screenWidth,
                        unsigned height = SpriteScene::screenHeight)
        : window((XvfbServer::ensure(), sf::VideoMode(width, height)), "Tundrelix bench",
                 sf::Style::Titlebar) {
        window.setVerticalSyncEnabled(false);
        window.setFramerateLimit(0);
        window.setView(sf::View(sf::FloatRect(0.0f, 0.0f, static_cast<float>(SpriteScene::screenWidth),
                                              static_cast<float>(SpriteScene::screenHeight))));
    }
    void show() {
        window.display();
        glFinish();
    }
    sf::RenderWindow window;
};

bool sceneTexture(sf::Texture& texture, int size = SpriteScene::regionSize) {
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels(size);
    sf::Image image;
    image.create(static_cast<unsigned>(SpriteScene::regionCount * size), static_cast<unsigned>(size),
                 pixels.data());
    if (!texture.loadFromImage(image)) return false;
    texture.setSmooth(true);
    return true;
}

sf::Color colourOf(float r, float g, float b, float a) {
    auto byte = [](float v) { return static_cast<sf::Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return sf::Color(byte(r), byte(g), byte(b), byte(a));
}

// The four corners of a w x h rectangle at (x, y) turned by angle (radians) about (x, y) + pivot,
// with the texture window (tx, ty, tw, th) in pixels, as two triangles.
void appendQuad(sf::VertexArray& triangles, float x, float y, float w, float h, float angle, float pivotX,
                float pivotY, float tx, float ty, float tw, float th, sf::Color colour) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float local[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const float uv[4][2] = {{tx, ty}, {tx + tw, ty}, {tx + tw, ty + th}, {tx, ty + th}};
    sf::Vertex corners[4];
    for (int k = 0; k < 4; ++k) {
        const float dx = local[k][0] - pivotX, dy = local[k][1] - pivotY;
        corners[k] = sf::Vertex(sf::Vector2f(x + pivotX + c * dx - s * dy, y + pivotY + s * dx + c * dy),
                                colour, sf::Vector2f(uv[k][0], uv[k][1]));
    }
    for (int k : {0, 1, 2, 0, 2, 3}) triangles.append(corners[k]);
}

template <int size = SpriteScene::regionSize>
void sfmlSprites(benchmark::State& state) {
    SfmlWindow sfml;
    sf::Texture texture;
    if (!sceneTexture(texture, size)) {
        state.SkipWithError("texture upload failed");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    sf::Sprite sprite(texture);
    sprite.setOrigin(size * 0.5f, size * 0.5f);
    int frame = 0;
    auto drawFrame = [&] {
        SpriteScene::fill(sprites, count, frame++, size);
        sfml.window.clear(sf::Color::Black);
        for (const SpriteScene::Sprite& s : sprites) {
            sprite.setTextureRect(sf::IntRect(s.region * size, 0, size, size));
            sprite.setPosition(s.x + size * 0.5f, s.y + size * 0.5f);
            sprite.setRotation(s.angle * 57.29578f);
            sprite.setColor(sf::Color(sf::Uint8(s.r * 255), sf::Uint8(s.g * 255), sf::Uint8(s.b * 255),
                                      sf::Uint8(s.a * 255)));
            sfml.window.draw(sprite);
        }
        sfml.show();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    for (auto _ : state) drawFrame();
    state.SetItemsProcessed(state.iterations() * count);
}

template <int side = SpriteScene::regionSize>
void sfmlVertexArraySprites(benchmark::State& state) {
    SfmlWindow sfml;
    sf::Texture texture;
    if (!sceneTexture(texture, side)) {
        state.SkipWithError("texture upload failed");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    sf::VertexArray triangles(sf::Triangles);
    const float size = side;
    int frame = 0;
    auto drawFrame = [&] {
        SpriteScene::fill(sprites, count, frame++, side);
        sfml.window.clear(sf::Color::Black);
        triangles.clear();
        for (const SpriteScene::Sprite& s : sprites)
            appendQuad(triangles, s.x, s.y, size, size, s.angle, size * 0.5f, size * 0.5f, s.region * size, 0,
                       size, size, colourOf(s.r, s.g, s.b, s.a));
        sfml.window.draw(triangles, sf::RenderStates(&texture));
        sfml.show();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    for (auto _ : state) drawFrame();
    state.SetItemsProcessed(state.iterations() * count);
}

// A drawer on SFML for replaying the game's frames: quads collected in one sf::VertexArray
// while the texture stays the same, drawn when it changes and at the end of the frame, the
// way an SFML user batches; tiles as one quad on a repeated texture.
class SfmlDrawer : public PeerDrawer {
public:
    explicit SfmlDrawer(SfmlWindow& sfml) : sfml(sfml), triangles(sf::Triangles) {}

    int upload(const unsigned char* rgba, int width, int height) override {
        auto texture = std::make_unique<sf::Texture>();
        texture->create(static_cast<unsigned>(width), static_cast<unsigned>(height));
        texture->update(rgba);
        texture->setSmooth(true);
        textures.push_back(std::move(texture));
        return static_cast<int>(textures.size()) - 1;
    }
    void sprite(const Picture& p, float x, float y, float width, float height, float angle, float pivotX,
                float pivotY, const float rgba[4]) override {
        use(textures[p.texture].get());
        appendQuad(triangles, x, y, width, height, angle, pivotX, pivotY, p.x, p.y, p.width, p.height,
                   colourOf(rgba[0], rgba[1], rgba[2], rgba[3]));
    }
    void tiled(const Picture& p, const TwoFloats& pos, const TwoFloats& size, const TwoFloats& origin,
               const TwoFloats& textureSize, const float rgba[4]) override {
        sf::Texture* texture = textures[p.texture].get();
        if (!texture->isRepeated()) {
            draw();
            texture->setRepeated(true);
        }
        use(texture);
        appendQuad(triangles, pos.x, pos.y, size.x, size.y, 0, 0, 0, origin.x * p.textureWidth,
                   origin.y * p.textureHeight, textureSize.x * p.textureWidth,
                   textureSize.y * p.textureHeight, colourOf(rgba[0], rgba[1], rgba[2], rgba[3]));
    }
    void rectangle(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                   const float bottom[4]) override {
        use(nullptr);
        const sf::Color t = colourOf(top[0], top[1], top[2], top[3]);
        const sf::Color b = colourOf(bottom[0], bottom[1], bottom[2], bottom[3]);
        const sf::Vertex corners[4] = {sf::Vertex({pos.x, pos.y}, t), sf::Vertex({pos.x + size.x, pos.y}, t),
                                       sf::Vertex({pos.x + size.x, pos.y + size.y}, b),
                                       sf::Vertex({pos.x, pos.y + size.y}, b)};
        for (int k : {0, 1, 2, 0, 2, 3}) triangles.append(corners[k]);
    }
    void clear() override { sfml.window.clear(sf::Color::Black); }
    void present() override {
        draw();
        sfml.show();
    }

private:
    void use(sf::Texture* texture) {
        if (texture != current) draw();
        current = texture;
    }
    void draw() {
        if (triangles.getVertexCount() > 0) sfml.window.draw(triangles, sf::RenderStates(current));
        triangles.clear();
    }

    SfmlWindow& sfml;
    sf::VertexArray triangles;
    sf::Texture* current = nullptr;
    std::vector<std::unique_ptr<sf::Texture>> textures;
};

template <bool fullHd = false>
void sfmlReplayedFrames(benchmark::State& state) {
    SfmlWindow sfml(fullHd ? 1920 : SpriteScene::screenWidth, fullHd ? 1080 : SpriteScene::screenHeight);
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto drawer = std::make_shared<SfmlDrawer>(sfml);
    drawer->initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, app.settings().gameArea());
    loadGameResources(app, drawer, sounder);
    static const std::vector<RecordedFrame> frames = recordGameFrames(app, sounder);
    const RecordedFrame& frame = frames[static_cast<std::size_t>(state.range(0))];
    FrameReplay replay;
    // endFrame presents and finishes.
    for (int i = 0; i < warmUpFrames; ++i) replay.replay(frame.calls, *drawer);
    for (auto _ : state) replay.replay(frame.calls, *drawer);
    state.SetLabel(frame.name);
    state.counters["missing pictures"] = static_cast<double>(drawer->missing());
}

}  // namespace

BENCHMARK_TEMPLATE(sfmlSprites)
    ->Name("Sprites/SFML")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(sfmlVertexArraySprites)
    ->Name("Sprites/SFML_VertexArray")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(sfmlReplayedFrames)
    ->Name("Replay/SFML")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(sfmlReplayedFrames, true)
    ->Name("Replay1080/SFML")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(sfmlSprites, SpriteScene::tinySize)
    ->Name("TinySprites/SFML")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(sfmlVertexArraySprites, SpriteScene::tinySize)
    ->Name("TinySprites/SFML_VertexArray")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
