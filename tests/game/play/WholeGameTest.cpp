// A whole game played headless: a scripted mouse and the ability keys over thousands of
// frames, until the player is hit, then a consistent game over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/play/PlayStateFixture.h"
#include "game/shared/VectorMath.h"

// What the played games came to.
struct GamesResult {
    std::vector<int> scores;     // one per finished game, in order
    std::vector<int> hitFrames;  // frame of each game's end, counted from that game's start
    int frames = 0;              // all frames played, game-over frames included
    std::size_t mostEnemies = 0;
    std::set<std::wstring> words;
    // How the last game stood when play stopped, and the random draws made by then.
    TwoFloats playerPosition;
    std::size_t enemies = 0, mines = 0, debris = 0, playerBullets = 0;
    std::uint32_t randomCounter = 0;
};

class WholeGameTest : public PlayStateFixture {
protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        gameRandom().seed(seedCounter);
        app.registerState(L"GamePlayState", &creator, false);
        app.changeState(L"GamePlayState", L"");
        state = std::dynamic_pointer_cast<GamePlayState>(app.currentState());
        ASSERT_TRUE(state);
    }

    // Where the scripted mouse goes: of 24 directions (and standing still), the one whose
    // path over the next frames stays clearest of every enemy, mine, enemy bullet and screen
    // edge, each threat moved on as it will move; every near miss adds a penalty that grows
    // as the inverse square of the clearance.
    TwoFloats evasiveMouse() {
        const TwoFloats p = state->arena.player()->position;
        constexpr float reach = 250.0f;  // mouse distance: the player covers a tenth a frame
        constexpr int lookAhead = 20;    // frames
        float bestPenalty = 1e30f;
        TwoFloats best = p;
        int choice = 24;
        for (int c = 0; c <= 24; ++c) {
            const float a = static_cast<float>(c) * 6.2831855f / 24.0f;
            const TwoFloats dir = c == 24 ? TwoFloats(0.0f, 0.0f) : TwoFloats(std::sin(a), std::cos(a));
            const TwoFloats mouse = p + dir * reach;
            float penalty = 0.0f;
            auto near = [&](float clearance) {
                if (clearance < 150.0f)
                    penalty += 1.0f / (std::max(clearance, 0.5f) * std::max(clearance, 0.5f));
            };
            TwoFloats at = p;
            for (int k = 1; k <= lookAhead; ++k) {
                at += (mouse - at) * 0.1f;
                const float fk = static_cast<float>(k);
                near(at.x - 24.0f);
                near(1256.0f - at.x);
                near(at.y - 24.0f);
                near(696.0f - at.y);
                for (const auto& e : state->arena.enemies()) {
                    if (e->fadeIn < 0.8f) continue;
                    const TwoFloats ahead = e->position + unitVector(at - e->position) * (2.4f * fk);
                    near(distanceBetween(at, ahead) - 48.0f);
                }
                for (const auto& m : state->arena.mines()) {
                    if (m->fadeIn < 0.8f) continue;
                    near(distanceBetween(at, m->position) - 44.0f);
                }
                for (const auto& b : state->arena.enemyBullets()) {
                    near(distanceBetween(at, b->position + b->direction * (12.0f * fk)) - 44.0f);
                }
            }
            // Keeping the last direction is favoured, so that the player does not dither
            // between two equally good ways out.
            if (c == lastChoice) penalty *= 0.7f;
            if (penalty < bestPenalty) {
                bestPenalty = penalty;
                best = mouse;
                choice = c;
            }
        }
        lastChoice = choice;
        return best;
    }

    int lastChoice = 24;  // the direction the scripted mouse took last, 24 for standing
    GameStateCreator<GamePlayState> creator;

    // Plays games with the evasive mouse and the chords pressed now and then. A game that
    // lasts `attackFrame` frames is ended by steering into the nearest enemy. Each game over
    // is checked, shown for 100 frames and left with a click, until `totalFrames` have been
    // played; the last game is played to its end and left at its game over. A frame is one
    // update with the input that comes before it; the state is drawn after every
    // `updatesPerDrawing`-th update only, as the main loop does when the drawing is slow.
    GamesResult play(int totalFrames, int attackFrame = 3000, int updatesPerDrawing = 1) {
        GamesResult result;
        int gameFrame = 0;
        int overFrames = 0;
        while (true) {
            ++result.frames;
            ++gameFrame;
            if (!state->arena.player()->hit) {
                TwoFloats mouse = evasiveMouse();
                if (gameFrame > attackFrame && !state->arena.enemies().empty())
                    mouse = state->arena.enemies().front()->position;
                state->mouseMoved(mouse);
                switch (result.frames % 97) {
                    case 10:
                        state->keyPressed(L"", L"c", Modifier::ctrl);
                        break;
                    case 30:
                        state->keyPressed(L"", L"v", Modifier::ctrl);
                        break;
                    case 50:
                        state->keyPressed(L"", L"z", Modifier::ctrl);
                        break;
                    case 70:
                        state->keyPressed(L"", L"a", Modifier::ctrl);
                        break;
                    case 80:
                        state->keyPressed(L"", L"Delete", Modifier::none);
                        break;
                    default:
                        break;
                }
            }
            const bool wasHit = state->arena.player()->hit;
            state->update();
            if (result.frames % updatesPerDrawing == 0) {
                drawer->clearCalls();
                state->draw(drawer);
            }
            result.mostEnemies = std::max(result.mostEnemies, state->arena.enemies().size());
            if (state->popup.active) result.words.insert(state->popup.word);
            if (state->arena.player()->hit && !wasHit) {
                result.scores.push_back(data->score.total());
                result.hitFrames.push_back(gameFrame);
                EXPECT_EQ(data->lastScore, result.scores.back());
                expectConsistentArena();
                overFrames = 0;
            }
            if (!state->arena.player()->hit) continue;
            if (result.frames >= totalFrames && overFrames == 0) break;
            if (++overFrames < 100) continue;
            // Game over has been shown long enough: click for a fresh game.
            expectConsistentArena();
            state->mousePressed(1, TwoFloats(0.0f, 0.0f));
            state = std::dynamic_pointer_cast<GamePlayState>(app.currentState());
            if (!state) {
                ADD_FAILURE() << "no fresh game after the click";
                break;
            }
            gameFrame = 0;
            lastChoice = 24;
        }
        result.playerPosition = state->arena.player()->position;
        result.enemies = state->arena.enemies().size();
        result.mines = state->arena.mines().size();
        result.debris = state->arena.debris().size();
        result.playerBullets = state->arena.playerBullets().size();
        result.randomCounter = gameRandom().counter();
        return result;
    }

    // Every object in the arena's lists is alive, in the collision list, and nothing else is.
    void expectConsistentArena() {
        std::set<const Collidable*> listed;
        listed.insert(state->arena.player().get());
        for (const auto& e : state->arena.enemies()) {
            EXPECT_FALSE(e->dead);
            listed.insert(e.get());
        }
        for (const auto& m : state->arena.mines()) {
            EXPECT_FALSE(m->dead);
            listed.insert(m.get());
        }
        for (const auto& b : state->arena.playerBullets()) {
            EXPECT_FALSE(b->dead);
            listed.insert(b.get());
        }
        for (const auto& b : state->arena.enemyBullets()) {
            EXPECT_FALSE(b->dead);
            listed.insert(b.get());
        }
        for (const auto& p : state->arena.pickups()) {
            EXPECT_FALSE(p->collected);
            listed.insert(p.get());
        }
        std::set<const Collidable*> colliding;
        for (const auto& entry : state->arena.collidables()) {
            const auto object = entry.lock();
            ASSERT_TRUE(object);
            EXPECT_TRUE(colliding.insert(object.get()).second) << "listed twice";
        }
        EXPECT_EQ(colliding, listed);
        for (const auto& shard : state->arena.debris()) EXPECT_GE(shard->alpha, 0.0f);
    }
};

TEST_F(WholeGameTest, ScriptedGamesOverThousandsOfFramesEachEndInAConsistentGameOver) {
    data->highScore = 3;
    data->lastScore = 42;
    const GamesResult result = play(6000);
    ASSERT_GE(result.scores.size(), 2u);
    EXPECT_GE(result.frames, 6000);
    EXPECT_TRUE(state->arena.player()->hit);
    int best = 3;
    for (int score : result.scores) best = std::max(best, score);
    EXPECT_EQ(data->highScore, best);
    EXPECT_EQ(data->lastScore, result.scores.back());
    EXPECT_EQ(data->score.total(), result.scores.back());
    EXPECT_GT(best, 3);
    EXPECT_TRUE(result.words.count(L"Copy"));
    EXPECT_TRUE(result.words.count(L"Paste"));
    EXPECT_TRUE(result.words.count(L"GameOver"));
    expectConsistentArena();

    // The last game over: the score no longer counts, and the display says so.
    for (int i = 0; i < 300; ++i) {
        state->update();
        drawer->clearCalls();
        state->draw(drawer);
    }
    EXPECT_EQ(data->score.total(), result.scores.back());
    expectConsistentArena();
    const auto texts = drawer->drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Score: " + std::to_wstring(result.scores.back())),
              texts.end());
    // "New High Score!" only for a last game above the best held before it.
    int bestBeforeLast = 3;
    for (std::size_t i = 0; i + 1 < result.scores.size(); ++i)
        bestBeforeLast = std::max(bestBeforeLast, result.scores[i]);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), L"New High Score!") != texts.end(),
              result.scores.back() > bestBeforeLast);
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Click to Restart/[Escape] to Title"), texts.end());
    EXPECT_EQ(state->popup.word, L"GameOver");
    EXPECT_TRUE(state->popup.active);

    state->keyPressed(L"Escape", L"Escape", Modifier::none);
    EXPECT_EQ(app.stateChanges.back().first, L"TitleScreen");
}

TEST_F(WholeGameTest, TheSameSeedPlaysTheSameGames) {
    const GamesResult first = play(3000);
    gameRandom().seed(seedCounter);
    app.changeState(L"GamePlayState", L"");
    state = std::dynamic_pointer_cast<GamePlayState>(app.currentState());
    lastChoice = 24;
    const GamesResult second = play(3000);
    EXPECT_EQ(second.scores, first.scores);
    EXPECT_EQ(second.hitFrames, first.hitFrames);
    EXPECT_EQ(second.mostEnemies, first.mostEnemies);
}

// The same seeded script, one update per drawing and three or four updates before each
// drawing (the main loop on a slow drawing): the drawing changes nothing in the game, so the
// games end alike, update for update and random draw for random draw.
TEST_F(WholeGameTest, SeveralUpdatesPerDrawingPlayTheSameGamesAsOne) {
    const GamesResult oneByOne = play(3000);
    ASSERT_GE(oneByOne.scores.size(), 1u);
    for (int updatesPerDrawing : {3, 4}) {
        SCOPED_TRACE(updatesPerDrawing);
        gameRandom().seed(seedCounter);
        app.changeState(L"GamePlayState", L"");
        state = std::dynamic_pointer_cast<GamePlayState>(app.currentState());
        ASSERT_TRUE(state);
        lastChoice = 24;
        const GamesResult batched = play(3000, 3000, updatesPerDrawing);
        EXPECT_EQ(batched.scores, oneByOne.scores);
        EXPECT_EQ(batched.hitFrames, oneByOne.hitFrames);
        EXPECT_EQ(batched.frames, oneByOne.frames);
        EXPECT_EQ(batched.mostEnemies, oneByOne.mostEnemies);
        EXPECT_EQ(batched.words, oneByOne.words);
        EXPECT_EQ(batched.playerPosition, oneByOne.playerPosition);
        EXPECT_EQ(batched.enemies, oneByOne.enemies);
        EXPECT_EQ(batched.mines, oneByOne.mines);
        EXPECT_EQ(batched.debris, oneByOne.debris);
        EXPECT_EQ(batched.playerBullets, oneByOne.playerBullets);
        EXPECT_EQ(batched.randomCounter, oneByOne.randomCounter);
    }
}
