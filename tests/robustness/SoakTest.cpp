// A long soak of the play state: a scripted player steers at random (and now and then at a
// pickup), mashes Ctrl+V, copies with Ctrl+C, selects all and deletes, undoes, leaves for the
// title and restarts after every game over, for 200,000 frames. The arena's lists must stay
// within their bounds all along, the collision list must never hold more than the arena, and
// (under AddressSanitizer, scripts/sanitize.sh) nothing may leak or be touched after release.
//
// Why each list is bounded:
// - player bullets: one shot every 8 frames, gone after at most 140 frames in flight; pastes
//   add copies only while fewer than GamePlayState::maxPlayerBullets are in flight, so the
//   clipboard (a copy of the bullets in flight) is bounded by about the same number;
// - enemies: the director copies only arenas of fewer than 97 enemies (it clears crowded
//   ones), so a clipboard holds at most 96 and a paste leaves at most 96 + 96;
// - mines: copied and pasted alongside the enemies, and cleared with them;
// - debris: a shard fades out over at most 200 frames (a fade advances by at least 0.005 a
//   frame) and leaves in the next update, so no shard stays in the list for more than about
//   200 frames: checked for every shard in every frame;
// - pickups: at most one per 360 frames of one game (they have no expiry);
// - enemy bullets: only enemies of six or more shards fire, at most once in an update, and
//   a shot is gone once it has crossed the flight area (-64 to 1600 pixels both ways; its
//   diagonal, the longest straight flight, takes 197 frames at 12 pixels a frame). So the
//   shots in flight are never more than the enemies armed in the last 197 updates, counted
//   update by update: a realistic bound in an arena where few enemies grow, where "enemies
//   x lifetime" would allow thousands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "frame/GameRandom.h"
#include "frame/TwoFloats.h"
#include "game/play/GamePlayState.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "support/NullDrawer.h"
#include "support/TestApplication.h"

namespace {

constexpr int soakFrames = 200000;
// A bullet crosses the flight area (-64 to 1600 pixels) at 12 pixels a frame.
constexpr std::size_t bulletLifeFrames = 140;
constexpr std::size_t openingEnemies = EditDirector::openingEnemies;
// Pastes stop at the cap; the automatic shots of one bullet lifetime may come on top.
constexpr std::size_t mostPlayerBullets =
    GamePlayState::maxPlayerBullets + bulletLifeFrames / GamePlayState::fireInterval + 1;
constexpr std::size_t mostEnemies = 2 * (EditDirector::crowdedEnemies - 1) + openingEnemies;
// The diagonal of the 1664-pixel flight square at 12 pixels a frame, rounded up.
constexpr std::size_t enemyBulletLifeFrames = 197;
// The slowest fade (0.005 a frame) takes 200 updates, the float sum of its steps one more;
// the shard leaves in the update after. Ages count from the frame a shard first showed.
constexpr int mostDebrisAgeFrames = 201;

// The largest size each list reached, and how often the script used each ability.
struct SoakRecord {
    std::size_t playerBullets = 0, enemyBullets = 0, enemies = 0, mines = 0, debris = 0, pickups = 0;
    std::size_t bulletClipboard = 0, clipboardEnemies = 0, enemyShards = 0, armedEnemies = 0;
    int games = 0, titleVisits = 0, longestGame = 0, oldestDebris = 0;
    int pastes = 0, deletes = 0, undos = 0;
};

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(std::uint32_t seed) : dice(seed) {}

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(dice) < p; }
    TwoFloats anywhere(const TwoFloats& area) {
        return TwoFloats(std::uniform_real_distribution<float>(-40.0f, area.x + 40.0f)(dice),
                         std::uniform_real_distribution<float>(-40.0f, area.y + 40.0f)(dice));
    }
    int frames(int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); }
    // Of a dozen random places within a short hop, the one farthest from every enemy, mine
    // and enemy bullet (now and then a place anywhere, a little beyond the edges included).
    TwoFloats safePlace(const GamePlayState& play, const TwoFloats& area) {
        const TwoFloats from = play.arena.player()->position;
        TwoFloats best = anywhere(area);
        if (chance(0.02)) return best;
        float bestDistance = -1.0f;
        for (int i = 0; i < 12; ++i) {
            TwoFloats place = from + TwoFloats(std::uniform_real_distribution<float>(-120.0f, 120.0f)(dice),
                                               std::uniform_real_distribution<float>(-120.0f, 120.0f)(dice));
            place.x = std::clamp(place.x, 32.0f, area.x - 32.0f);
            place.y = std::clamp(place.y, 32.0f, area.y - 32.0f);
            float nearest = 1e9f;
            auto closer = [&](const TwoFloats& threat) {
                const TwoFloats d = threat - place;
                nearest = std::min(nearest, d.x * d.x + d.y * d.y);
            };
            for (const auto& enemy : play.arena.enemies()) closer(enemy->position);
            for (const auto& mine : play.arena.mines()) closer(mine->position);
            for (const auto& bullet : play.arena.enemyBullets()) closer(bullet->position);
            if (nearest > bestDistance) bestDistance = nearest, best = place;
        }
        return best;
    }

private:
    std::mt19937 dice;
};

}  // namespace

TEST(SoakTest, TwoHundredThousandFramesOfScriptedPlayKeepEveryArenaListBounded) {
    gameRandom().seed(20261220);
    TestApplication app;
    auto sounder = std::make_shared<TundrelixSounder>();
    app.sounder = sounder;
    GameStateCreator<TitleScreen> titleCreator;
    GameStateCreator<GamePlayState> playCreator;
    app.registerState(L"TitleScreen", &titleCreator, true);
    app.registerState(L"GamePlayState", &playCreator, false);
    app.changeState(L"GamePlayState", L"");
    auto drawer = std::make_shared<NullDrawer>();
    ScriptedPlayer script(77);
    SoakRecord seen;
    seen.games = 1;

    int gameFrames = 0;
    int overFor = 0;
    int restartAfter = 60;
    // Enemies able to fire in each of the last enemyBulletLifeFrames updates.
    std::deque<std::size_t> armedPerUpdate(enemyBulletLifeFrames, 0);
    // The frame each debris shard of the last frame first showed in the list. The last
    // frame's shards are held, so that no new shard can take the address of one of them.
    std::unordered_map<const Shard*, int> debrisSince;
    std::vector<std::shared_ptr<Shard>> lastDebris;
    for (int frame = 0; frame < soakFrames; ++frame) {
        auto* play = dynamic_cast<GamePlayState*>(app.currentState().get());
        if (!play) {
            // The title: back into a game after a moment, as a player clicks.
            if (script.chance(0.05)) {
                app.deliver([](GameState& title) { title.mousePressed(1, TwoFloats(640.0f, 360.0f)); });
                ++seen.games;
                gameFrames = 0;
            }
        } else if (play->arena.player()->hit) {
            if (++overFor >= restartAfter) {
                overFor = 0;
                restartAfter = script.frames(10, 120);
                ++seen.games;
                gameFrames = 0;
                // Releases `play` once the click has been handled.
                app.deliver([](GameState& over) { over.mousePressed(1, TwoFloats(640.0f, 360.0f)); });
                play = nullptr;
            }
        } else {
            if (script.chance(0.25)) {
                // Steer at a pickup now and then, else to the safest of a few random places
                // (sometimes a little beyond the edges), so that games last a while.
                if (!play->arena.pickups().empty() && script.chance(0.3))
                    play->mouseMoved(*play->arena.pickups().front()->centre());
                else
                    play->mouseMoved(script.safePlace(*play, app.size));
            }
            const Ability before = play->ability;
            const std::size_t bulletsBefore = play->arena.playerBullets().size();
            if (script.chance(0.5)) play->keyPressed(L"", L"v", Modifier::ctrl);
            if (play->arena.playerBullets().size() > bulletsBefore) ++seen.pastes;
            if (script.chance(0.05)) play->keyPressed(L"", L"c", Modifier::ctrl);
            if (script.chance(0.02)) play->keyPressed(L"", L"a", Modifier::ctrl);
            if (script.chance(0.02)) play->keyPressed(L"", L"Delete", Modifier::none);
            if (script.chance(0.02)) play->keyPressed(L"", L"z", Modifier::ctrl);
            if (before == Ability::selectAll && play->ability == Ability::none) ++seen.deletes;
            if (before == Ability::undo && play->ability == Ability::none) ++seen.undos;
            if (script.chance(0.0002)) {
                ++seen.titleVisits;
                app.deliver([](GameState& playing) {  // releases `play`
                    playing.keyPressed(L"Escape", L"Escape", Modifier::none);
                });
                play = nullptr;
            }
        }

        // The enemies that fire in this update are among those of six or more shards now.
        std::size_t armed = 0;
        if (auto* playing = dynamic_cast<GamePlayState*>(app.currentState().get())) {
            for (const auto& enemy : playing->arena.enemies())
                armed += enemy->shards.size() > Enemy::baseShardCount;
        }
        armedPerUpdate.pop_front();
        armedPerUpdate.push_back(armed);
        seen.armedEnemies = std::max(seen.armedEnemies, armed);

        app.deliver([](GameState& state) { state.update(); });
        app.deliver([&](GameState& state) { state.draw(drawer); });
        ++gameFrames;

        play = dynamic_cast<GamePlayState*>(app.currentState().get());
        if (!play) {
            debrisSince.clear();
            lastDebris.clear();
            continue;
        }
        std::unordered_map<const Shard*, int> since;
        for (const auto& shard : play->arena.debris()) {
            const auto known = debrisSince.find(shard.get());
            const int first = known == debrisSince.end() ? frame : known->second;
            since.emplace(shard.get(), first);
            seen.oldestDebris = std::max(seen.oldestDebris, frame - first);
            ASSERT_LE(frame - first, mostDebrisAgeFrames) << "frame " << frame << ": faded debris kept";
        }
        debrisSince = std::move(since);
        lastDebris = play->arena.debris();
        ASSERT_LE(play->arena.enemyBullets().size(),
                  std::accumulate(armedPerUpdate.begin(), armedPerUpdate.end(), std::size_t{0}))
            << "frame " << frame;
        seen.longestGame = std::max(seen.longestGame, gameFrames);
        std::size_t enemyShards = 0;
        for (const auto& enemy : play->arena.enemies()) enemyShards += enemy->shards.size();
        seen.playerBullets = std::max(seen.playerBullets, play->arena.playerBullets().size());
        seen.enemyBullets = std::max(seen.enemyBullets, play->arena.enemyBullets().size());
        seen.enemies = std::max(seen.enemies, play->arena.enemies().size());
        seen.mines = std::max(seen.mines, play->arena.mines().size());
        seen.debris = std::max(seen.debris, play->arena.debris().size());
        seen.pickups = std::max(seen.pickups, play->arena.pickups().size());
        seen.bulletClipboard = std::max(seen.bulletClipboard, play->bulletClipboard.size());
        seen.clipboardEnemies = std::max(seen.clipboardEnemies, play->director.clipboard.enemies.size());
        seen.enemyShards = std::max(seen.enemyShards, enemyShards);

        // The collision list holds exactly the arena's live objects: nothing that left the
        // arena lingers in it.
        const std::size_t arena = 1 + play->arena.playerBullets().size() + play->arena.enemyBullets().size() +
                                  play->arena.enemies().size() + play->arena.mines().size() +
                                  play->arena.pickups().size();
        ASSERT_EQ(play->arena.collidables().size(), arena) << "frame " << frame;
        ASSERT_LE(play->arena.playerBullets().size(), mostPlayerBullets) << "frame " << frame;
        ASSERT_LE(play->arena.enemies().size(), mostEnemies) << "frame " << frame;
        ASSERT_LE(play->arena.pickups().size(),
                  static_cast<std::size_t>(gameFrames / GamePlayState::pickupInterval + 1))
            << "frame " << frame;
    }

    // The script really played: many games, long ones among them, every ability used.
    EXPECT_GT(seen.games, 20);
    EXPECT_GT(seen.titleVisits, 5);
    EXPECT_GT(seen.pastes, 100);
    EXPECT_GT(seen.deletes, 2);
    EXPECT_GT(seen.undos, 2);
    EXPECT_GE(seen.playerBullets, 100u) << "the clipboard was never mashed hard";

    EXPECT_LE(seen.bulletClipboard, mostPlayerBullets);
    EXPECT_LE(seen.clipboardEnemies, EditDirector::crowdedEnemies - 1);
    EXPECT_LE(seen.mines, mostEnemies);
    EXPECT_GT(seen.armedEnemies, 0u) << "no enemy ever grew enough to fire";
    EXPECT_GT(seen.oldestDebris, 100) << "debris never lived long";
    EXPECT_LE(seen.debris, 4000u);
    EXPECT_LE(seen.enemyShards, 4000u);
    RecordProperty("games", seen.games);
    RecordProperty("longest_game_frames", seen.longestGame);
    std::printf(
        "soak: %d games (longest %d frames); most at once: %zu player bullets, %zu enemy bullets "
        "(%zu enemies armed), %zu enemies, %zu mines, %zu debris (oldest %d frames), %zu pickups, "
        "%zu enemy shards\n",
        seen.games, seen.longestGame, seen.playerBullets, seen.enemyBullets, seen.armedEnemies, seen.enemies,
        seen.mines, seen.debris, seen.oldestDebris, seen.pickups, seen.enemyShards);
}
