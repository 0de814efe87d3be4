// Play-state benchmark: one frame (update and draw) of a heavy arena of 96 enemies, 64 mines,
// 1500 debris shards, 400 player bullets and 60 enemy bullets, drawn into a drawer that
// does nothing, so that only the game's own cost is measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "frame/GameRandom.h"
#include "game/GamePlayState.h"
#include "game/TundrelixSounder.h"
#include "render/Drawer.h"
#include "render/TextureRecord.h"
#include "support/TestApplication.h"

// A drawer that draws nothing; every region is 32 x 32.
class NullDrawer : public Drawer {
public:
    void initialise(int, int, const AppSettings&) override {}
    void reserved(std::uint32_t) override {}
    void createTexture(unsigned char* pixels, int, int, const std::wstring&) override { delete[] pixels; }
    void createAtlasTextures(unsigned char* pixels, int, int, const TextureAtlas&) override {
        delete[] pixels;
    }
    void deleteTexture(const std::wstring&) override {}
    bool createShaderProgram(const std::wstring&, const std::wstring&, const std::wstring&) override {
        return false;
    }
    void registerUniform(const std::wstring&) override {}
    void deleteShaderProgram(const std::wstring&) override {}
    void loadFont(const std::wstring&, float, const std::wstring&) override {}
    void unloadFont(const std::wstring&) override {}
    void beginFrame() override {}
    void endFrame() override {}
    void readScreenPixels(std::vector<unsigned char>&) override {}
    void useShaderProgram(const std::wstring&) override {}
    void setUniform(const std::wstring&, float) override {}
    void setBlendMode(int) override {}
    void registerBlendMode(int, BlendMode*) override {}
    void drawSprite(const std::wstring&, const TwoFloats&, const TwoFloats&, const ThreeFloats&,
                    float) override {
        ++sprites;
    }
    void drawSpriteRotated(const std::wstring&, const TwoFloats&, float, const TwoFloats&, const TwoFloats&,
                           const ThreeFloats&, float) override {
        ++sprites;
    }
    void drawSpritePart(const std::wstring&, const TwoFloats&, const TwoFloats&, const TwoFloats&,
                        const TwoFloats&, const ThreeFloats&, float) override {}
    void drawTiled(const std::wstring&, const TwoFloats&, const TwoFloats&, const TwoFloats&,
                   const TwoFloats&, const ThreeFloats&, float) override {}
    void drawCachedText(const std::wstring&, const std::wstring&, TextLayout&, const TwoFloats&, float, int,
                        float, const ThreeFloats&, float) override {}
    void drawText(const std::wstring&, const std::wstring&, const TwoFloats&, float, int, float,
                  const ThreeFloats&, float) override {}
    void drawLine(const std::wstring&, const TwoFloats&, const TwoFloats&, const ThreeFloats&,
                  float) override {}
    void drawRibbon(const std::wstring&, const std::vector<TwoFloats>&, const std::vector<float>&,
                    const std::vector<ThreeFloats>&, const std::vector<float>&) override {}
    void fillRect(const TwoFloats&, const TwoFloats&, const ThreeFloats&, float) override {}
    void fillRectGradient(const TwoFloats&, const TwoFloats&, const ThreeFloats&, const ThreeFloats&, float,
                          float) override {}
    void translate(const TwoFloats&) override {}
    void rotateAbout(float, const TwoFloats&) override {}
    void setSubViewport(const TwoFloats&, const TwoFloats&) override {}
    void resetViewport() override {}
    void beginRenderToImage() override {}
    void endRenderToImage() override {}
    std::wstring renderImageName() override { return L"-frame-buffer-image-"; }
    bool supports(int) override { return false; }
    TwoFloats& virtualSize() override { return area; }
    TwoFloats& windowSize() override { return area; }
    TextureRecord* findTexture(const std::wstring&) override { return &record; }

    TwoFloats area{1280.0f, 720.0f};
    TextureRecord record{32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1};
    long sprites = 0;
};

// A play state holding the heavy arena in a steady state: nothing touches the player,
// nothing leaves or dies, the director and the pickups wait.
static std::shared_ptr<GamePlayState> heavyArena(TestApplication& app,
                                                 std::shared_ptr<TundrelixSounder> sounder) {
    gameRandom().seed(2024);
    auto state = std::make_shared<GamePlayState>(&app, sounder);
    state->clearEnemiesAndMines();
    state->editTimer = 1 << 30;
    state->pickupTimer = 1 << 30;
    state->fireTimer = 1 << 30;
    for (int i = 0; i < 96; ++i) {
        auto enemy = std::make_shared<Enemy>(TwoFloats(100.0f + 100.0f * (i % 12), 80.0f + 70.0f * (i / 12)));
        enemy->fadeIn = 1.0f;
        enemy->speed = 0.0f;  // homing, but standing: the arena stays as it is
        state->enemies.push_back(enemy);
        state->collidables.push_back(enemy);
    }
    for (int i = 0; i < 64; ++i) {
        auto mine = std::make_shared<Mine>(TwoFloats(150.0f + 100.0f * (i % 8), 115.0f + 70.0f * (i / 8)));
        mine->fadeIn = 1.0f;
        state->mines.push_back(mine);
        state->collidables.push_back(mine);
    }
    for (int i = 0; i < 1500; ++i) {
        auto shard = std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        shard->position = TwoFloats(static_cast<float>(i % 1280), static_cast<float>(i % 720));
        shard->alphaTween.step = 1e-7f;
        state->debris.push_back(shard);
    }
    // Bullets that stand still below the screen, each clear of every other object.
    for (int i = 0; i < 400; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 40),
                           1000.0f + 41.0f * static_cast<float>(i / 40));
        auto bullet = std::make_shared<PlayerBullet>(at, TwoFloats(0, 0));
        state->playerBullets.push_back(bullet);
        state->collidables.push_back(bullet);
    }
    for (int i = 0; i < 60; ++i) {
        const TwoFloats at(-60.0f + 41.0f * static_cast<float>(i % 30),
                           1480.0f + 60.0f * static_cast<float>(i / 30));
        auto bullet = std::make_shared<EnemyBullet>(at, TwoFloats(0, 0));
        state->enemyBullets.push_back(bullet);
        state->collidables.push_back(bullet);
    }
    state->player->position = TwoFloats(640.0f, 900.0f);
    state->player->target = state->player->position;
    return state;
}

static void BM_HeavyArenaFrame(benchmark::State& bench) {
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    auto state = heavyArena(app, sounder);
    auto drawer = std::make_shared<NullDrawer>();
    for (int i = 0; i < 10; ++i) {
        state->update();
        state->draw(drawer);
    }
    for (auto _ : bench) {
        state->update();
        state->draw(drawer);
    }
    bench.counters["enemies"] = static_cast<double>(state->enemies.size());
    bench.counters["debris"] = static_cast<double>(state->debris.size());
    bench.counters["collidables"] = static_cast<double>(state->collidables.size());
}
BENCHMARK(BM_HeavyArenaFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
