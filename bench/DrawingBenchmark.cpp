// Sprites per second on both drawers: frames of atlas sprites drawn into a real GL context
// (Mesa's llvmpipe on a private Xvfb), finished with glFinish so the rendering is counted.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/AppSettings.h"
#include "render/AtlasRegion.h"
#include "render/GLESDrawer.h"
#include "render/GLImmediateDrawer.h"
#include "render/TextureAtlas.h"
#include "support/GLTestContext.h"

// Eight 32 x 32 regions of a 256 x 32 atlas.
class BenchmarkAtlas : public TextureAtlas {
public:
    BenchmarkAtlas() {
        for (int k = 0; k < 8; ++k)
            table.push_back({L"Sprite" + std::to_wstring(k), L"Bench", k / 8.0f, 0.0f, 0.125f, 1.0f});
        regionCount = static_cast<int>(table.size());
        regions = table.data();
    }

private:
    std::vector<AtlasRegion> table;
};

template <class DrawerClass>
static void spritesPerSecond(benchmark::State& state) {
    GLTestContext context(1280, 720);
    if (!context.ok()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    DrawerClass drawer;
    AppSettings settings;
    settings.virtualWidth = 1280;
    settings.virtualHeight = 720;
    drawer.initialise(1280, 720, settings);
    BenchmarkAtlas atlas;
    std::vector<unsigned char> pixels(256 * 32 * 4, 255);
    unsigned char* buffer = new unsigned char[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), buffer);
    drawer.createAtlasTextures(buffer, 256, 32, atlas);
    std::vector<std::wstring> names;
    for (int k = 0; k < 8; ++k) names.push_back(L"Sprite" + std::to_wstring(k));

    const int sprites = static_cast<int>(state.range(0));
    const ThreeFloats colour(1.0f, 0.8f, 0.6f);
    for (auto _ : state) {
        drawer.beginFrame();
        for (int i = 0; i < sprites; ++i) {
            // Runs of the same region, as clusters of shards draw them.
            const std::wstring& name = names[(i / 16) % names.size()];
            TwoFloats pos(static_cast<float>((i * 37) % 1240), static_cast<float>((i * 53) % 680));
            drawer.drawSprite(name, pos, TwoFloats(1.0f, 1.0f), colour, 0.9f);
        }
        drawer.endFrame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * sprites);
}

BENCHMARK_TEMPLATE(spritesPerSecond, GLESDrawer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(spritesPerSecond, GLImmediateDrawer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
