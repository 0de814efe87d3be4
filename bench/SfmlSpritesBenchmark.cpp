// Peer benchmark: the drawing benchmark's sprite frames (see SpriteScene.h) through SFML's
// sprites, in its own program so that its window and contexts never meet the engine's. Same
// Xvfb set-up, size and vertical sync off; each frame shown and finished with glFinish.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <vector>

#include "SpriteScene.h"
#include "support/XvfbServer.h"

static void sfmlSprites(benchmark::State& state) {
    XvfbServer::ensure();
    sf::RenderWindow window(sf::VideoMode(SpriteScene::screenWidth, SpriteScene::screenHeight),
                            "Tundrelix bench", sf::Style::Titlebar);
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    const std::vector<std::uint8_t> pixels = SpriteScene::atlasPixels();
    sf::Image image;
    image.create(SpriteScene::atlasWidth, SpriteScene::atlasHeight, pixels.data());
    sf::Texture texture;
    if (!texture.loadFromImage(image)) {
        state.SkipWithError("texture upload failed");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<SpriteScene::Sprite> sprites;
    sf::Sprite sprite(texture);
    sprite.setOrigin(SpriteScene::regionSize * 0.5f, SpriteScene::regionSize * 0.5f);
    int frame = 0;
    for (auto _ : state) {
        SpriteScene::fill(sprites, count, frame++);
        window.clear(sf::Color::Black);
        for (const SpriteScene::Sprite& s : sprites) {
            sprite.setTextureRect(sf::IntRect(s.region * SpriteScene::regionSize, 0, SpriteScene::regionSize,
                                              SpriteScene::regionSize));
            sprite.setPosition(s.x + SpriteScene::regionSize * 0.5f, s.y + SpriteScene::regionSize * 0.5f);
            sprite.setRotation(s.angle * 57.29578f);
            sprite.setColor(sf::Color(sf::Uint8(s.r * 255), sf::Uint8(s.g * 255), sf::Uint8(s.b * 255),
                                      sf::Uint8(s.a * 255)));
            window.draw(sprite);
        }
        window.display();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(sfmlSprites)
    ->Name("Sprites/SFML")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
