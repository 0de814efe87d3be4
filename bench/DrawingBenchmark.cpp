// Drawing benchmarks under the process's own Xvfb on Mesa's llvmpipe at 1280 x 720, vertical
// sync off: frames of N rotated, tinted 32 x 32 atlas sprites on the shader drawer, on the
// fixed-function drawer and on SDL 2's own renderer (OpenGL back end, SDL_RenderCopyEx), each
// frame shown and finished with glFinish so the rendering itself is counted; and frames of
// the game's heavy arena drawn for real through both drawers.
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SpriteScene.h"
#include "atlas/AtlasRegion.h"
#include "atlas/TextureAtlas.h"
#include "frame/AppSettings.h"
#include "game/GamePlayState.h"
#include "game/LoadingScreen.h"
#include "game/TundrelixSounder.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/MatrixStack.h"
#include "support/GLTestContext.h"
#include "support/HeavyArena.h"
#include "support/TestApplication.h"
#include "support/XvfbServer.h"

namespace {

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
// which shows what a tint change costs a drawer.
template <class DrawerClass, bool ownTints = true>
void engineSprites(benchmark::State& state) {
    GLTestContext context(SpriteScene::screenWidth, SpriteScene::screenHeight);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    DrawerClass drawer;
    AppSettings settings;
    settings.virtualWidth = SpriteScene::screenWidth;
    settings.virtualHeight = SpriteScene::screenHeight;
    drawer.initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, settings);
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels();
    unsigned char* buffer = new unsigned char[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), buffer);
    SceneAtlas atlas;
    drawer.createAtlasTextures(buffer, SpriteScene::atlasWidth, SpriteScene::atlasHeight, atlas);
    std::vector<std::wstring> names;
    for (int k = 0; k < SpriteScene::regionCount; ++k) names.push_back(L"Sprite" + std::to_wstring(k));

    const int count = static_cast<int>(state.range(0));
    const TwoFloats pivot(SpriteScene::regionSize * 0.5f, SpriteScene::regionSize * 0.5f);
    const TwoFloats unit(1.0f, 1.0f);
    std::vector<SpriteScene::Sprite> sprites;
    int frame = 0;
    for (auto _ : state) {
        SpriteScene::fill(sprites, count, frame++);
        drawer.beginFrame();
        for (const SpriteScene::Sprite& s : sprites) {
            const ThreeFloats tint = ownTints ? ThreeFloats(s.r, s.g, s.b) : ThreeFloats(1.0f, 0.8f, 0.6f);
            drawer.drawSpriteRotated(names[s.region], TwoFloats(s.x, s.y), s.angle, pivot, unit, tint,
                                     ownTints ? s.a : 0.9f);
        }
        drawer.endFrame();
        context.swap();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// SDL 2's renderer on its OpenGL back end, the same sprites through SDL_RenderCopyEx.
void sdlRendererSprites(benchmark::State& state) {
    XvfbServer::ensure();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("Tundrelix bench", 0, 0, SpriteScene::screenWidth,
                                          SpriteScene::screenHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") {
        state.SkipWithError("no OpenGL SDL_Renderer");
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             SpriteScene::atlasWidth, SpriteScene::atlasHeight);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), SpriteScene::atlasWidth * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    int frame = 0;
    for (auto _ : state) {
        SpriteScene::fill(sprites, count, frame++);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const SpriteScene::Sprite& s : sprites) {
            const SDL_Rect source{s.region * SpriteScene::regionSize, 0, SpriteScene::regionSize,
                                  SpriteScene::regionSize};
            const SDL_FRect target{s.x, s.y, float(SpriteScene::regionSize), float(SpriteScene::regionSize)};
            SDL_SetTextureColorMod(texture, Uint8(s.r * 255), Uint8(s.g * 255), Uint8(s.b * 255));
            SDL_SetTextureAlphaMod(texture, Uint8(s.a * 255));
            SDL_RenderCopyExF(renderer, texture, &source, &target, s.angle * 57.29578f, nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        glFinish();  // the renderer's context is current on this thread
    }
    state.SetItemsProcessed(state.iterations() * count);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The heavy arena of the play state drawn for real: the game's own atlases, images and fonts
// loaded through the loading screen, then one draw of the arena per frame.
template <class DrawerClass>
void heavyArenaDrawn(benchmark::State& state) {
    GLTestContext context(SpriteScene::screenWidth, SpriteScene::screenHeight);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    TestApplication app;
    auto drawer = std::make_shared<DrawerClass>();
    drawer->initialise(SpriteScene::screenWidth, SpriteScene::screenHeight, app.settings());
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
    for (auto _ : state) {
        drawer->beginFrame();
        arena->draw(drawer);
        drawer->endFrame();
        context.swap();
        glFinish();
    }
    state.counters["collidables"] = static_cast<double>(arena->collidables.size());
    state.counters["debris"] = static_cast<double>(arena->debris.size());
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
BENCHMARK(sdlRendererSprites)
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

BENCHMARK_MAIN();
