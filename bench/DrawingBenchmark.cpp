// Drawing benchmarks under the process's own Xvfb on Mesa's llvmpipe at 1280 x 720, vertical
// sync off: frames of N rotated, tinted 32 x 32 (and tiny 4 x 4) atlas sprites on the shader drawer, on the
// fixed-function drawer and on SDL 2's own renderer (OpenGL back end, SDL_RenderCopyEx,
// linear filtering like the engine), each frame shown and finished with glFinish so the
// rendering itself is counted; the fill-rate limit of the same sprites (their quads drawn as
// one call from a static buffer, no per-sprite work at all); frames of the game's heavy arena
// drawn for real through both drawers; and the game's own recorded frames (title, heavy
// arena, busy play; support/GameFrames.h) replayed through both drawers and through an
// SDL_Renderer drawer written for this benchmark, at 1280 x 720 and in a 1920 x 1080 window. Every benchmark
// draws a few frames before its timed loop, so that shader compilation and first uploads are not timed.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PeerDrawer.h"
#include "SpriteScene.h"
#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "game/play/GamePlayState.h"
#include "game/screens/LoadingScreen.h"
#include "game/shared/TundrelixSounder.h"
#include "host/AppSettings.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/MatrixStack.h"
#include "support/FrameReplay.h"
#include "support/GLTestContext.h"
#include "support/GameFrames.h"
#include "support/HeavyArena.h"
#include "support/TestApplication.h"
#include "support/XvfbServer.h"

namespace {

// Frames drawn before a timed loop.
constexpr int warmUpFrames = 10;

// The scene's atlas as a drawer atlas: regions "Sprite0" to "Sprite7".
class SceneAtlas : public TextureAtlas {
public:
    SceneAtlas() {
        const float step = 1.0f / SpriteScene::regionCount;
        for (int k = 0; k < SpriteScene::regionCount; ++k)
            table.push_back({L"Sprite" + std::to_wstring(k), L"Scene", k * step, 0.0f, step, 1.0f});
        regionCount = static_cast<int>(table.size());
        regions = table.data();
    }

private:
    std::vector<AtlasRegion> table;
};

// With `ownTints` every sprite has a tint of its own (as shards do); without, all share one,
// which shows what a tint change costs a drawer. Without `batched` the drawer takes its
// per-draw path (one draw call per sprite), the reference the batch is measured against.
// The counter "own CPU %" is the share of the frame spent inside the drawer's calls up to
// the end of the frame; with fewer sprites than a batch holds nothing is drawn before then,
// so it is the drawer's own work of collecting the sprites.
template <class DrawerClass, bool ownTints = true, bool batched = true, int size = SpriteScene::regionSize>
void engineSprites(benchmark::State& state) {
    GLTestContext context(SpriteScene::screenWidth, SpriteScene::screenHeight);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    DrawerClass drawer;
    const GameArea area{SpriteScene::screenWidth, SpriteScene::screenHeight, false};
    drawer.initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, area);
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels(size);
    unsigned char* buffer = new unsigned char[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), buffer);
    SceneAtlas atlas;
    drawer.createAtlasTextures(buffer, SpriteScene::regionCount * size, size, atlas);
    drawer.setTestOptions({.batching = batched});
    std::vector<std::wstring> names;
    for (int k = 0; k < SpriteScene::regionCount; ++k) names.push_back(L"Sprite" + std::to_wstring(k));

    const int count = static_cast<int>(state.range(0));
    const TwoFloats pivot(size * 0.5f, size * 0.5f);
    const TwoFloats unit(1.0f, 1.0f);
    std::vector<SpriteScene::Sprite> sprites;
    int frame = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration inCalls{};
    auto drawFrame = [&] {
        SpriteScene::fill(sprites, count, frame++, size);
        drawer.beginFrame();
        const Clock::time_point callsStart = Clock::now();
        for (const SpriteScene::Sprite& s : sprites) {
            const ThreeFloats tint = ownTints ? ThreeFloats(s.r, s.g, s.b) : ThreeFloats(1.0f, 0.8f, 0.6f);
            drawer.drawSpriteRotated(names[s.region], TwoFloats(s.x, s.y), s.angle, pivot, unit, tint,
                                     ownTints ? s.a : 0.9f);
        }
        inCalls += Clock::now() - callsStart;
        drawer.endFrame();
        context.swap();
        glFinish();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    inCalls = {};
    const Clock::time_point start = Clock::now();
    for (auto _ : state) drawFrame();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetItemsProcessed(state.iterations() * count);
    if (total > 0)
        state.counters["own CPU %"] = 100.0 * std::chrono::duration<double>(inCalls).count() / total;
}

// SDL 2's renderer on its OpenGL back end in a window of the scene's size, vertical sync off.
class SdlRendererWindow {
public:
    // A window of the given size; the renderer's logical size is the scene's (the game area),
    // scaled into the window as the game scales its area.
    explicit SdlRendererWindow(int width = SpriteScene::screenWidth, int height = SpriteScene::screenHeight) {
        XvfbServer::ensure();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
            return;
        }
        video = true;
        window = SDL_CreateWindow("Tundrelix bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") {
            failure = "no OpenGL SDL_Renderer";
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (width != SpriteScene::screenWidth || height != SpriteScene::screenHeight)
            SDL_RenderSetLogicalSize(renderer, SpriteScene::screenWidth, SpriteScene::screenHeight);
    }
    ~SdlRendererWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlRendererWindow(const SdlRendererWindow&) = delete;
    SdlRendererWindow& operator=(const SdlRendererWindow&) = delete;

    // A texture of RGBA pixels, blended and (as the engine samples) linearly filtered; the
    // peer's default is nearest.
    SDL_Texture* texture(const unsigned char* rgba, int width, int height) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
        SDL_UpdateTexture(t, nullptr, rgba, width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
    // Shows the frame and waits for the rendering (the renderer's context is current).
    void present() {
        SDL_RenderPresent(renderer);
        glFinish();
    }

    std::string failure;  // empty when the renderer is ready
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

private:
    bool video = false;
};

// The same sprites through SDL_RenderCopyEx, tint and opacity as texture modulation.
template <int size = SpriteScene::regionSize>
void sdlRendererSprites(benchmark::State& state) {
    SdlRendererWindow sdl;
    if (!sdl.failure.empty()) {
        state.SkipWithError(sdl.failure.c_str());
        return;
    }
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels(size);
    SDL_Texture* texture = sdl.texture(pixels.data(), SpriteScene::regionCount * size, size);
    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    int frame = 0;
    auto drawFrame = [&] {
        SpriteScene::fill(sprites, count, frame++, size);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        for (const SpriteScene::Sprite& s : sprites) {
            const SDL_Rect source{s.region * size, 0, size, size};
            const SDL_FRect target{s.x, s.y, float(size), float(size)};
            SDL_SetTextureColorMod(texture, Uint8(s.r * 255), Uint8(s.g * 255), Uint8(s.b * 255));
            SDL_SetTextureAlphaMod(texture, Uint8(s.a * 255));
            SDL_RenderCopyExF(sdl.renderer, texture, &source, &target, s.angle * 57.29578f, nullptr,
                              SDL_FLIP_NONE);
        }
        sdl.present();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    for (auto _ : state) drawFrame();
    state.SetItemsProcessed(state.iterations() * count);
    SDL_DestroyTexture(texture);
}

// A drawer on SDL_Renderer for replaying the game's frames, written as an SDL user would:
// sprites, parts and glyphs through SDL_RenderCopyEx with colour and alpha modulation, tiles
// as one copy per repeat, rectangles through SDL_RenderFillRect and gradients through
// SDL_RenderGeometry (the renderer batches these itself).
class SdlRendererDrawer : public PeerDrawer {
public:
    explicit SdlRendererDrawer(SdlRendererWindow& sdl) : sdl(sdl) {}
    ~SdlRendererDrawer() override {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    }

    int upload(const unsigned char* rgba, int width, int height) override {
        textures.push_back(sdl.texture(rgba, width, height));
        return static_cast<int>(textures.size()) - 1;
    }
    void sprite(const Picture& p, float x, float y, float width, float height, float angle, float pivotX,
                float pivotY, const float rgba[4]) override {
        SDL_Texture* t = textures[p.texture];
        modulate(t, rgba);
        const SDL_Rect source{int(p.x), int(p.y), int(p.width), int(p.height)};
        const SDL_FRect target{x, y, width, height};
        const SDL_FPoint centre{pivotX, pivotY};
        SDL_RenderCopyExF(sdl.renderer, t, &source, &target, angle * 57.29578f, &centre, SDL_FLIP_NONE);
    }
    void tiled(const Picture& p, const TwoFloats& pos, const TwoFloats& size, const TwoFloats& origin,
               const TwoFloats& textureSize, const float rgba[4]) override {
        // One copy of the image per repeat, from the repeat the origin falls in; copies
        // reaching past the window are clipped by it.
        SDL_Texture* t = textures[p.texture];
        modulate(t, rgba);
        const float tileWidth = size.x / textureSize.x, tileHeight = size.y / textureSize.y;
        const float left = pos.x - (origin.x - std::floor(origin.x)) * tileWidth;
        const float top = pos.y - (origin.y - std::floor(origin.y)) * tileHeight;
        for (float y = top; y < pos.y + size.y; y += tileHeight)
            for (float x = left; x < pos.x + size.x; x += tileWidth) {
                const SDL_FRect target{x, y, tileWidth, tileHeight};
                SDL_RenderCopyF(sdl.renderer, t, nullptr, &target);
            }
    }
    void rectangle(const TwoFloats& pos, const TwoFloats& size, const float top[4],
                   const float bottom[4]) override {
        if (std::equal(top, top + 4, bottom)) {
            SDL_SetRenderDrawColor(sdl.renderer, byte(top[0]), byte(top[1]), byte(top[2]), byte(top[3]));
            const SDL_FRect r{pos.x, pos.y, size.x, size.y};
            SDL_RenderFillRectF(sdl.renderer, &r);
            return;
        }
        const SDL_Color t{byte(top[0]), byte(top[1]), byte(top[2]), byte(top[3])};
        const SDL_Color b{byte(bottom[0]), byte(bottom[1]), byte(bottom[2]), byte(bottom[3])};
        const SDL_Vertex corners[4] = {{{pos.x, pos.y}, t, {0, 0}},
                                       {{pos.x + size.x, pos.y}, t, {0, 0}},
                                       {{pos.x + size.x, pos.y + size.y}, b, {0, 0}},
                                       {{pos.x, pos.y + size.y}, b, {0, 0}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(sdl.renderer, nullptr, corners, 4, indices, 6);
    }
    void clear() override {
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    void present() override { sdl.present(); }

private:
    static Uint8 byte(float value) {
        return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    static void modulate(SDL_Texture* t, const float rgba[4]) {
        SDL_SetTextureColorMod(t, byte(rgba[0]), byte(rgba[1]), byte(rgba[2]));
        SDL_SetTextureAlphaMod(t, byte(rgba[3]));
    }

    SdlRendererWindow& sdl;
    std::vector<SDL_Texture*> textures;
};

// The recorded frames of the game (0 title, 1 heavy arena, 2 busy play), the same for every
// drawer: recorded once per process.
const std::vector<RecordedFrame>& gameFrames() {
    static const std::vector<RecordedFrame> frames = [] {
        TestApplication app;
        auto sounder = std::make_shared<TundrelixSounder>();
        return recordGameFrames(app, sounder);
    }();
    return frames;
}

// Replays one recorded frame through the drawer every iteration; `show` shows and finishes it.
template <class Show>
void replayFrame(benchmark::State& state, Drawer& drawer, Show show) {
    const RecordedFrame& frame = gameFrames()[static_cast<std::size_t>(state.range(0))];
    FrameReplay replay;
    for (int i = 0; i < warmUpFrames; ++i) {
        replay.replay(frame.calls, drawer);
        show();
    }
    for (auto _ : state) {
        replay.replay(frame.calls, drawer);
        show();
    }
    state.SetLabel(frame.name);
}

// The window the replays draw in: the game area's own size, or 1920 x 1080 with the game
// area (1280 x 720) scaled into it as the game does.
template <bool fullHd>
constexpr int replayWidth = fullHd ? 1920 : SpriteScene::screenWidth;
template <bool fullHd>
constexpr int replayHeight = fullHd ? 1080 : SpriteScene::screenHeight;

template <class DrawerClass, bool batched = true, bool fullHd = false>
void replayedFrames(benchmark::State& state) {
    GLTestContext context(replayWidth<fullHd>, replayHeight<fullHd>);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto drawer = std::make_shared<DrawerClass>();
    drawer->initialise(replayWidth<fullHd>, replayHeight<fullHd>, app.settings().gameArea());
    loadGameResources(app, drawer, sounder);
    drawer->setTestOptions({.batching = batched});
    replayFrame(state, *drawer, [&] {
        context.swap();
        glFinish();
    });
}

template <bool fullHd = false>
void sdlRendererReplayedFrames(benchmark::State& state) {
    SdlRendererWindow sdl(replayWidth<fullHd>, replayHeight<fullHd>);
    if (!sdl.failure.empty()) {
        state.SkipWithError(sdl.failure.c_str());
        return;
    }
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto drawer = std::make_shared<SdlRendererDrawer>(sdl);
    drawer->initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, app.settings().gameArea());
    loadGameResources(app, drawer, sounder);
    // endFrame presents and finishes.
    replayFrame(state, *drawer, [] {});
    state.counters["missing pictures"] = static_cast<double>(drawer->missing());
}

// The fill-rate limit of the sprite scene: the same rotated, tinted quads (frame 0 of the
// scene) uploaded once into a static buffer and drawn as one call by the simplest program
// that samples and tints, so no work at all is done per sprite on the CPU.
void fillRateLimit(benchmark::State& state) {
    GLTestContext context(SpriteScene::screenWidth, SpriteScene::screenHeight);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    const char* vertexSource =
        "#version 120\nattribute vec2 position; attribute vec2 texCoords; attribute vec4 colour;\n"
        "varying vec2 uv; varying vec4 tint;\n"
        "void main() { uv = texCoords; tint = colour;\n"
        "  gl_Position = vec4(position.x / 640.0 - 1.0, 1.0 - position.y / 360.0, 0.0, 1.0); }\n";
    const char* fragmentSource =
        "#version 120\nuniform sampler2D picture; varying vec2 uv; varying vec4 tint;\n"
        "void main() { gl_FragColor = tint * texture2D(picture, uv); }\n";
    GLuint program = glCreateProgram();
    for (auto [kind, source] :
         {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, fragmentSource}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texCoords");
    glBindAttribLocation(program, 2, "colour");
    glLinkProgram(program);
    glUseProgram(program);

    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteScene::atlasWidth, SpriteScene::atlasHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());

    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    SpriteScene::fill(sprites, count, 0);
    std::vector<float> vertices;
    std::vector<GLuint> indices;
    const float size = SpriteScene::regionSize, half = size * 0.5f, step = 1.0f / SpriteScene::regionCount;
    for (const SpriteScene::Sprite& s : sprites) {
        const float c = std::cos(s.angle), n = std::sin(s.angle);
        const float corners[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
        const float u[4] = {s.region * step, (s.region + 1) * step, (s.region + 1) * step, s.region * step};
        const float v[4] = {0, 0, 1, 1};
        const GLuint first = static_cast<GLuint>(vertices.size() / 8);
        for (int k = 0; k < 4; ++k) {
            const float dx = corners[k][0] - half, dy = corners[k][1] - half;
            vertices.insert(vertices.end(), {s.x + half + c * dx - n * dy, s.y + half + n * dx + c * dy, u[k],
                                             v[k], s.r, s.g, s.b, s.a});
        }
        for (GLuint k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + k);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, SpriteScene::screenWidth, SpriteScene::screenHeight);
    glClearColor(0, 0, 0, 1);
    auto drawFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        context.swap();
        glFinish();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    for (auto _ : state) drawFrame();
    state.SetItemsProcessed(state.iterations() * count);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}

// The heavy arena of the play state drawn for real: the game's own atlases, images and fonts
// loaded through the loading screen, then one draw of the arena per frame.
template <class DrawerClass, bool batched = true>
void heavyArenaDrawn(benchmark::State& state) {
    GLTestContext context(SpriteScene::screenWidth, SpriteScene::screenHeight);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    TestApplication app;
    auto drawer = std::make_shared<DrawerClass>();
    drawer->initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, app.settings().gameArea());
    auto sounder = std::make_shared<TundrelixSounder>();
    {
        LoadingScreen loading(&app, sounder);
        for (int i = 0; i < 1000 && app.stateChanges.empty(); ++i) {
            drawer->beginFrame();
            loading.update();
            loading.draw(drawer);
            drawer->endFrame();
        }
    }
    auto arena = makeHeavyArena(&app, sounder);
    drawer->setTestOptions({.batching = batched});
    auto drawFrame = [&] {
        drawer->beginFrame();
        arena->draw(drawer);
        drawer->endFrame();
        context.swap();
        glFinish();
    };
    for (int i = 0; i < warmUpFrames; ++i) drawFrame();
    for (auto _ : state) drawFrame();
    state.counters["collidables"] = static_cast<double>(arena->arena.collidables().size());
    state.counters["debris"] = static_cast<double>(arena->arena.debris().size());
}

// The shader drawer's matrix work per sprite alone: the placement in one small product,
// beside the chain of stack operations it replaced (kept here as the reference).
template <bool placedInOneProduct>
void spriteMatrix(benchmark::State& state) {
    MatrixStack stack;
    stack.translate(3.0f, 0.0f, 0.0f);
    std::vector<SpriteScene::Sprite> sprites;
    SpriteScene::fill(sprites, 1000, 0);
    for (auto _ : state) {
        for (const SpriteScene::Sprite& s : sprites) {
            if (placedInOneProduct) {
                MatrixStack::Matrix m = stack.placed(s.x, s.y, s.angle, 16.0f, 16.0f, 1.0f, 1.0f);
                benchmark::DoNotOptimize(m);
            } else {
                stack.push();
                stack.translate(s.x, s.y, 0.0f);
                stack.translate(16.0f, 16.0f, 0.0f);
                stack.rotate(-s.angle);
                stack.translate(-16.0f, -16.0f, 0.0f);
                stack.scale(1.0f, 1.0f, 1.0f);
                benchmark::DoNotOptimize(stack.current());
                stack.pop();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(sprites.size()));
}

}  // namespace

BENCHMARK_TEMPLATE(spriteMatrix, true)->Name("SpriteMatrix/Placed")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(spriteMatrix, false)->Name("SpriteMatrix/Chain")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(engineSprites, GLESDrawer)
    ->Name("Sprites/GLESDrawer")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(engineSprites, GLImmediateDrawer)
    ->Name("Sprites/GLImmediateDrawer")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(engineSprites, GLESDrawer, false)
    ->Name("SpritesOneTint/GLESDrawer")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(sdlRendererSprites)
    ->Name("Sprites/SDL_Renderer")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(heavyArenaDrawn, GLESDrawer)
    ->Name("HeavyArenaDrawn/GLESDrawer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(heavyArenaDrawn, GLImmediateDrawer)
    ->Name("HeavyArenaDrawn/GLImmediateDrawer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(heavyArenaDrawn, GLESDrawer, false)
    ->Name("HeavyArenaDrawnPerDraw/GLESDrawer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(heavyArenaDrawn, GLImmediateDrawer, false)
    ->Name("HeavyArenaDrawnPerDraw/GLImmediateDrawer")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(engineSprites, GLESDrawer, true, false)
    ->Name("SpritesPerDraw/GLESDrawer")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(engineSprites, GLImmediateDrawer, true, false)
    ->Name("SpritesPerDraw/GLImmediateDrawer")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_TEMPLATE(replayedFrames, GLESDrawer)
    ->Name("Replay/GLESDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(replayedFrames, GLImmediateDrawer)
    ->Name("Replay/GLImmediateDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(replayedFrames, GLESDrawer, false)
    ->Name("ReplayPerDraw/GLESDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(replayedFrames, GLImmediateDrawer, false)
    ->Name("ReplayPerDraw/GLImmediateDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(sdlRendererReplayedFrames)
    ->Name("Replay/SDL_Renderer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// The same frames in a 1920 x 1080 window.
BENCHMARK_TEMPLATE(replayedFrames, GLESDrawer, true, true)
    ->Name("Replay1080/GLESDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(replayedFrames, GLImmediateDrawer, true, true)
    ->Name("Replay1080/GLImmediateDrawer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_TEMPLATE(sdlRendererReplayedFrames, true)
    ->Name("Replay1080/SDL_Renderer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// Tiny 4 x 4 sprites: the drawer's own work per sprite, not filling pixels.
BENCHMARK_TEMPLATE(engineSprites, GLESDrawer, true, true, SpriteScene::tinySize)
    ->Name("TinySprites/GLESDrawer")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(engineSprites, GLImmediateDrawer, true, true, SpriteScene::tinySize)
    ->Name("TinySprites/GLImmediateDrawer")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(sdlRendererSprites, SpriteScene::tinySize)
    ->Name("TinySprites/SDL_Renderer")
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(fillRateLimit)
    ->Name("FillRateLimit")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
