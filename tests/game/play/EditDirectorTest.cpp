// Tests of the edit director: the schedule and its choices, Copy, Cut, Paste with the
// clearance around the player and the absorption of pasted shards, Undo, and the edit note.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/PlayStateFixture.h"
#include "game/shared/VectorMath.h"

// Drives the edit director through the fixture's play state and checks what each operation does to
// the arena, the clipboard, the pop-up word and the random counter. Since a draw depends only on
// its number, the helpers search for a seed whose coming draws force a wanted choice, then let the
// timer run out and read the word shown. Copy and Cut fill the clipboard with copies and note the
// player's position as anchor; Paste and Undo put material back shifted by how far the player is
// from that anchor. The paste tests fill the clipboard by hand, so they must clear it and set the
// anchor first.
class EditDirectorTest : public PlayStateFixture {
protected:
    // A counter from which the next draw is at most 0.95 (no random undo) and the one after
    // gives randomInt(3) == r.
    static std::uint32_t seedForChoice(int r) {
        // The schedule's first draw after seeding is n + 1, the chance number, and the second is n
        // + 2, the choice. The search starts at 1 and returns the first fit, so a test gets the
        // same seed on every run.
        for (std::uint32_t n = 1;; ++n) {
            if (GameRandom::drawFor(n + 1) > 0.95f) continue;
            if (static_cast<int>(static_cast<double>(GameRandom::drawFor(n + 2)) * 3) == r) return n;
        }
    }
    // An arena of `count` faded-in enemies well away from the player.
    void fillEnemies(std::size_t count) {
        // The mines go as well, so a test starts from a known arena. The row lies at y 50, far
        // above a player at y 360, and x runs from 50 to 1040 before it starts over at the
        // hundredth enemy.
        state->arena.clearEnemiesAndMines();
        for (std::size_t i = 0; i < count; ++i) addEnemy(TwoFloats(50.0f + 10.0f * (i % 100), 50.0f));
    }
    // The pop-up word after the next scheduled operation.
    std::wstring runSchedule() {
        // A timer of 1 runs out in the call below. The pop-up is switched off first so that a word
        // left from an earlier operation cannot be taken for this one; an empty result means that
        // nothing was shown.
        state->director.editTimer = 1;
        state->popup.active = false;
        state->director.runSchedule();
        return state->popup.active ? state->popup.word : L"";
    }
};

TEST_F(EditDirectorTest, TheFirstUpdateCopiesTheArenaFlashingAllSixteenEnemiesAndEightMines) {
    state->update();
    EXPECT_EQ(state->popup.word, L"Copy");
    EXPECT_TRUE(state->popup.active);
    EXPECT_EQ(notesOn(2), 1);
    ASSERT_EQ(state->director.clipboard.enemies.size(), 16u);
    ASSERT_EQ(state->director.clipboard.mines.size(), 8u);
    // The anchor is where the player stood at the copy; a later paste measures its shift from it.
    EXPECT_EQ(state->director.clipboard.anchor, state->arena.player()->position);
    // The flash started in this update, from white, and has taken its first step.
    for (const auto& enemy : state->arena.enemies()) {
        for (const auto& shard : enemy->shards) {
            EXPECT_EQ(shard->colourTween.from, ThreeFloats(1.0f, 1.0f, 1.0f));
            EXPECT_FALSE(shard->colourTween.finished());
        }
    }
    for (const auto& mine : state->arena.mines()) {
        for (const auto& shard : mine->shards) {
            EXPECT_EQ(shard->colourTween.from, ThreeFloats(1.0f, 1.0f, 1.0f));
            EXPECT_FALSE(shard->colourTween.finished());
        }
    }
    // The clipboard holds copies in the enemies' own colours, not flashing.
    EXPECT_NE(state->director.clipboard.enemies[0]->shards[0]->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
    // Both ends can occur, since a draw may be exactly 0 or 1: the timer is the draw times 120,
    // plus 120.
    EXPECT_GE(state->director.editTimer, 120);
    EXPECT_LE(state->director.editTimer, 240);
}

TEST_F(EditDirectorTest, CopyAlsoTakesTheLooseShards) {
    state->arena.spawn<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    state->arena.debris()[0]->position = TwoFloats(10.0f, 20.0f);
    state->director.copyArena();
    ASSERT_EQ(state->director.clipboard.shards.size(), 1u);
    // The clipboard must hold its own object, or a shard drifting on in the arena would change
    // what gets pasted later.
    EXPECT_NE(state->director.clipboard.shards[0], state->arena.debris()[0]);
    EXPECT_EQ(state->director.clipboard.shards[0]->position, TwoFloats(10.0f, 20.0f));
}

TEST_F(EditDirectorTest, A97EnemyArenaIsAlwaysUndoneWithoutDrawingTheChanceNumber) {
    // The seeds from seedForChoice would lead to Paste in an arena of 96 enemies, as the next test
    // shows for choice 1, so here it is the count of 97 alone that forces the Undo.
    for (std::uint32_t seed : {1u, 2u, 5000u, seedForChoice(1), seedForChoice(2)}) {
        SCOPED_TRACE(seed);
        fillEnemies(97);
        state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(0, 0)));
        state->director.pasteNext = true;
        gameRandom().seed(seed);
        EXPECT_EQ(runSchedule(), L"Undo");
        EXPECT_FALSE(state->director.pasteNext);
        EXPECT_LE(state->arena.enemies().size(), 16u);
        EXPECT_LE(state->arena.mines().size(), 8u);
        EXPECT_GT(state->arena.enemies().size(), 0u);
        for (const auto& enemy : state->arena.enemies()) EXPECT_EQ(enemy->fadeIn, 0.0f);
        // Each enemy entry that can still be locked must belong to an enemy now in the arena.
        // Expired entries are passed over, because the removed enemies may stay listed until the
        // list is tidied.
        for (const auto& entry : state->arena.collidables()) {
            if (auto object = entry.lock()) {
                if (object->name() == Collidable::enemyName) {
                    EXPECT_NE(std::find_if(state->arena.enemies().begin(), state->arena.enemies().end(),
                                           [&](const auto& e) { return e.get() == object.get(); }),
                              state->arena.enemies().end());
                }
            }
        }
    }
    // Counting the draws shows that no chance number was drawn: the undo path takes four
    // draws per restored shard, then the edit note's draws, then the timer's.
    fillEnemies(97);
    // With the player on the anchor the shift is zero and the opening arrangement returns in full.
    // The draw count below relies on all 16 enemies and 8 mines coming back.
    state->arena.player()->position = state->director.openingSnapshot.anchor;
    // Read before the schedule runs, because the undo overwrites lastNote and the loop below needs
    // the old eighth to know which draws were rejected.
    const int lastEighth = static_cast<int>(state->director.lastNote);
    gameRandom().seed(9000);
    runSchedule();
    ASSERT_EQ(state->arena.enemies().size(), 16u);
    ASSERT_EQ(state->arena.mines().size(), 8u);
    // Enemies have 5 shards and mines 6, so the restoring takes 320 + 192 = 512 draws and n
    // becomes 9512. The loop adds one before it looks, so the first draw tried for the note is
    // 9513. A chance number would have moved everything by one.
    std::uint32_t n = 9000 + 16 * 5 * 4 + 8 * 6 * 4;
    do {
        ++n;
    } while (static_cast<int>(GameRandom::drawFor(n) * 8.0f) == lastEighth);
    EXPECT_EQ(state->director.lastNote, GameRandom::drawFor(n) * 8.0f);
    // Exactly one draw follows the accepted note, the one for the timer.
    EXPECT_EQ(gameRandom().counter(), n + 1);
    EXPECT_EQ(state->director.editTimer,
              static_cast<int>(static_cast<double>(GameRandom::drawFor(n + 1)) * 120) + 120);
}

TEST_F(EditDirectorTest, AnEmptyArenaIsUndoneAndOtherwiseAChanceAbove095Undoes) {
    struct Case {
        std::size_t enemies;
        bool chanceAbove;
        const wchar_t* word;
    };
    // Finds the first seed whose next draw lies above 0.95, the opposite of what seedForChoice
    // looks for.
    std::uint32_t highChance = 1;
    while (GameRandom::drawFor(highChance + 1) <= 0.95f) ++highChance;
    // The row with 96 enemies and a low chance number pastes, while 97 enemies are undone whatever
    // is drawn, so the limit lies between them.
    const std::vector<Case> cases = {{0, false, L"Undo"},   {0, true, L"Undo"},  {20, true, L"Undo"},
                                     {20, false, L"Paste"}, {96, true, L"Undo"}, {96, false, L"Paste"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemies << " enemies, chance above: " << c.chanceAbove);
        fillEnemies(c.enemies);
        state->director.clipboard.enemies.assign(1, std::make_shared<Enemy>(TwoFloats(0, 0)));
        state->director.pasteNext = true;
        gameRandom().seed(c.chanceAbove ? highChance : seedForChoice(1));
        EXPECT_EQ(runSchedule(), c.word);
    }
}

TEST_F(EditDirectorTest, TheThreeWayChoiceFollowsThePasteNextFlagAndTheArenaSize) {
    struct Case {
        int r;
        bool pasteNext;
        std::size_t enemies;
        const wchar_t* word;
        bool pasteNextAfter;
    };
    // Choice 0 pastes or copies as pasteNext says, and choice 1 pastes either way. Choice 2 cuts
    // only if pasteNext is false and there are more than 32 enemies; otherwise it pastes. With 32
    // enemies and pasteNext false that paste leaves the flag true, unlike the other pastes here.
    const std::vector<Case> cases = {
        {0, true, 20, L"Paste", false},  {0, false, 20, L"Copy", true}, {1, true, 20, L"Paste", false},
        {1, false, 20, L"Paste", false}, {2, false, 33, L"Cut", true},  {2, false, 32, L"Paste", true},
        {2, true, 40, L"Paste", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "r " << c.r << " pasteNext " << c.pasteNext << " enemies " << c.enemies);
        fillEnemies(c.enemies);
        state->director.clipboard.enemies.assign(1, std::make_shared<Enemy>(TwoFloats(0, 0)));
        state->director.pasteNext = c.pasteNext;
        gameRandom().seed(seedForChoice(c.r));
        EXPECT_EQ(runSchedule(), c.word);
        EXPECT_EQ(state->director.pasteNext, c.pasteNextAfter);
        EXPECT_GE(state->director.editTimer, 120);
        EXPECT_LE(state->director.editTimer, 240);
    }
}

TEST_F(EditDirectorTest, ARandomIntegerOfThreeIsTakenAsTwo) {
    // The draw after the chance number is exactly 1, so randomInt(3) gives 3.
    const std::uint32_t seed = 5750293;
    // Draws include 1 itself, so 1.0 * 3 gives 3, one past the expected 0 to 2. These two checks
    // tie the seed to the generator: if its formula changes, a new seed must be found.
    ASSERT_EQ(GameRandom::drawFor(seed + 2), 1.0f);
    ASSERT_LE(GameRandom::drawFor(seed + 1), 0.95f);
    // More than 32 enemies and pasteNext false is the setting in which choice 2 cuts, so the word
    // Cut shows that 3 took the same branch.
    fillEnemies(40);
    state->director.clipboard.enemies.assign(1, std::make_shared<Enemy>(TwoFloats(0, 0)));
    state->director.pasteNext = false;
    gameRandom().seed(seed);
    EXPECT_EQ(runSchedule(), L"Cut");
}

TEST_F(EditDirectorTest, CutTakesEveryFourthFromTheLast) {
    struct Case {
        std::size_t count;
        std::vector<std::size_t> removed;
    };
    // Starting at the last index the cut steps back by four: of ten objects it takes 9, 5 and 1,
    // in that order. The clipboard keeps this backward order.
    const std::vector<Case> cases = {{5, {4, 0}}, {3, {2}},       {1, {0}},
                                     {0, {}},     {9, {8, 4, 0}}, {10, {9, 5, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        fillEnemies(c.count);
        // fillEnemies leaves loose shards alone, so those of the case before would be counted into
        // this one.
        state->arena.removeAll<Shard>();
        for (std::size_t i = 0; i < c.count; ++i) {
            addMine(TwoFloats(100.0f + 10.0f * i, 600.0f));
            state->arena.spawn<Shard>(L"MineTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0))->position =
                TwoFloats(static_cast<float>(i), 0.0f);
        }
        // These are copies of the lists, not references. They keep the cut enemies alive and at
        // their old indexes, so that positions and identities can still be compared after the cut.
        const auto enemiesBefore = state->arena.enemies();
        const auto minesBefore = state->arena.mines();
        state->director.cutArena();
        EXPECT_EQ(state->popup.word, L"Cut");
        ASSERT_EQ(state->director.clipboard.enemies.size(), c.removed.size());
        ASSERT_EQ(state->director.clipboard.mines.size(), c.removed.size());
        ASSERT_EQ(state->director.clipboard.shards.size(), c.removed.size());
        ASSERT_EQ(state->arena.enemies().size(), c.count - c.removed.size());
        for (std::size_t k = 0; k < c.removed.size(); ++k) {
            const std::size_t i = c.removed[k];
            EXPECT_EQ(state->director.clipboard.enemies[k]->position, enemiesBefore[i]->position);
            EXPECT_NE(state->director.clipboard.enemies[k], enemiesBefore[i]);
            EXPECT_EQ(state->director.clipboard.mines[k]->position, minesBefore[i]->position);
            // Each loose shard carries its index as its x, so the position tells which shard was
            // taken.
            EXPECT_EQ(state->director.clipboard.shards[k]->position.x, static_cast<float>(i));
            EXPECT_EQ(
                std::find(state->arena.enemies().begin(), state->arena.enemies().end(), enemiesBefore[i]),
                state->arena.enemies().end());
        }
        EXPECT_EQ(state->director.clipboard.anchor, state->arena.player()->position);
    }
}

TEST_F(EditDirectorTest, APasteWhereTheClipboardWasTakenRecreatesItInPlaceExceptNearThePlayer) {
    state->arena.clearEnemiesAndMines();
    state->director.clipboard.clear();
    const TwoFloats p = state->arena.player()->position;
    // With the anchor on the player the shift is zero, so the distances below are also the
    // distances at which things land.
    state->director.clipboard.anchor = p;
    const std::vector<float> distances = {100.0f, 128.0f, 129.0f, 300.0f};
    for (float d : distances) {
        state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(p + TwoFloats(d, 0.0f)));
        state->director.clipboard.mines.push_back(std::make_shared<Mine>(p + TwoFloats(0.0f, d)));
    }
    state->director.pasteClipboard();
    EXPECT_EQ(state->popup.word, L"Paste");
    // Objects at 100 and at exactly 128 are left out and 129 is kept: a landing place must be more
    // than 128 from the player.
    ASSERT_EQ(state->arena.enemies().size(), 2u);
    EXPECT_EQ(state->arena.enemies()[0]->position, p + TwoFloats(129.0f, 0.0f));
    EXPECT_EQ(state->arena.enemies()[1]->position, p + TwoFloats(300.0f, 0.0f));
    ASSERT_EQ(state->arena.mines().size(), 2u);
    EXPECT_EQ(state->arena.mines()[1]->position, p + TwoFloats(0.0f, 300.0f));
    EXPECT_EQ(state->arena.enemies()[0]->fadeIn, 0.0f);
    // A pasted enemy starts invisible and with 60 on its fire timer, so it does not appear
    // shooting.
    EXPECT_EQ(state->arena.enemies()[0]->fireTimer, 60);
    EXPECT_EQ(state->arena.collidables().back().lock(), state->arena.mines()[1]);
    // The shards of a pasted enemy sit in its box.
    EXPECT_EQ(state->arena.enemies()[0]->shards[0]->position,
              p + TwoFloats(129.0f - 32.0f + 9.0f, -32.0f + 9.0f));
}

TEST_F(EditDirectorTest, PastedMaterialKeepsItsPlaceRelativeToThePlayer) {
    state->arena.clearEnemiesAndMines();
    state->director.clipboard.clear();
    state->director.clipboard.anchor = TwoFloats(640.0f, 360.0f);
    state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(640.0f, 160.0f)));
    state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(640.0f, 300.0f)));
    auto loose = std::make_shared<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    loose->position = TwoFloats(1000.0f, 700.0f);
    state->director.clipboard.shards.push_back(loose);
    state->arena.player()->position = TwoFloats(840.0f, 360.0f);  // 200 to the right
    state->director.pasteClipboard();
    ASSERT_EQ(state->arena.enemies().size(), 1u);  // the second lands 60 pixels above the player
    // The player stands 200 to the right of the anchor, so 640 becomes 840 while y stays. This
    // enemy lands 200 above the player, outside the clearance.
    EXPECT_EQ(state->arena.enemies()[0]->position, TwoFloats(840.0f, 160.0f));
    ASSERT_EQ(state->arena.debris().size(), 1u);
    EXPECT_EQ(state->arena.debris()[0]->position, TwoFloats(1200.0f, 700.0f));
    EXPECT_NE(state->arena.debris()[0], loose);
}

TEST_F(EditDirectorTest, PastedShardsNearAnEnemysBoxCornerAreAbsorbedByTheFirstSuchEnemy) {
    state->arena.clearEnemiesAndMines();
    state->director.clipboard.clear();
    state->director.clipboard.anchor = state->arena.player()->position;
    // The corner of an enemy's box is its centre less 32 on both axes, here (168, 168) and for the
    // second enemy (173, 168). A shard is absorbed when it lies less than 16 from such a corner.
    auto first = addEnemy(TwoFloats(200.0f, 200.0f));
    auto second = addEnemy(TwoFloats(205.0f, 200.0f));
    // One pasted enemy, whose box corner is at (468, 168).
    state->director.clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(500.0f, 200.0f)));
    struct Case {
        TwoFloats at;
        Enemy* absorber;  // null: becomes debris
    };
    const std::vector<Case> cases = {
        {{178.0f, 168.0f}, first.get()},   // 10 from the first enemy's corner (168, 168)
        {{183.9f, 168.0f}, first.get()},   // nearer the second's, but the first comes first
        {{186.0f, 168.0f}, second.get()},  // 18 from the first's corner, 13 from the second's (173, 168)
        {{168.0f, 184.0f}, nullptr},       // exactly 16 from the first's corner, 16.8 from the second's
    };
    for (const Case& c : cases) {
        auto shard = std::make_shared<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        shard->position = c.at;
        state->director.clipboard.shards.push_back(shard);
    }
    // And one at the box corner of the enemy this paste brings in.
    auto forPasted = std::make_shared<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    forPasted->position = TwoFloats(470.0f, 170.0f);
    state->director.clipboard.shards.push_back(forPasted);
    state->director.pasteClipboard();
    ASSERT_EQ(state->arena.enemies().size(), 3u);
    // Pasted enemies are appended behind the two already there. They must be in before the shards
    // are placed, as the shard at (470, 170) is taken by this one: it lies about 2.8 from the
    // corner (468, 168).
    const auto pasted = state->arena.enemies()[2];
    const TwoFloats toPasted(470.0f, 170.0f);
    EXPECT_NE(std::find_if(pasted->shards.begin(), pasted->shards.end(),
                           [&](const auto& s) { return s->position == toPasted; }),
              pasted->shards.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        const auto& holder = c.absorber ? c.absorber->shards : state->arena.debris();
        EXPECT_NE(
            std::find_if(holder.begin(), holder.end(), [&](const auto& s) { return s->position == c.at; }),
            holder.end());
    }
    // An enemy starts with 5 shards. The first takes two of the pasted ones, the second and the
    // pasted enemy one each, and the fifth becomes debris.
    EXPECT_EQ(first->shards.size(), 7u);
    EXPECT_EQ(second->shards.size(), 6u);
    EXPECT_EQ(pasted->shards.size(), 6u);
    EXPECT_EQ(state->arena.debris().size(), 1u);
    EXPECT_EQ(first->shards[5]->position, TwoFloats(178.0f, 168.0f));
    // The offset is counted from the box corner: 178 - 168 = 10.
    EXPECT_EQ(first->shards[5]->offset, TwoFloats(10.0f, 0.0f));
    EXPECT_NE(first->shards[5], state->director.clipboard.shards[0]);  // a copy is absorbed
    EXPECT_EQ(state->arena.debris()[0]->position, TwoFloats(168.0f, 184.0f));
}

TEST_F(EditDirectorTest, AbsorbingPastedShardsSlowsTheEnemy) {
    state->arena.clearEnemiesAndMines();
    state->director.clipboard.clear();
    state->director.clipboard.anchor = state->arena.player()->position;
    auto enemy = addEnemy(TwoFloats(200.0f, 200.0f));
    const float speed = enemy->speed;
    for (int i = 0; i < 2; ++i) {
        auto shard = std::make_shared<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        shard->position = TwoFloats(170.0f, 170.0f);
        state->director.clipboard.shards.push_back(shard);
    }
    state->director.pasteClipboard();
    // The slowing is applied once for each shard, so two shards leave 0.5625 of the speed.
    EXPECT_FLOAT_EQ(enemy->speed, speed * 0.75f * 0.75f);
    EXPECT_EQ(enemy->shards.size(), 7u);
}

// Undo is the whole operation wherever it is asked for: what stands in the arena goes, the
// opening arrangement comes back around the player, and a second undo gives the same arena,
// not twice the opening arrangement. Loose shards stay where they are.
TEST_F(EditDirectorTest, UndoReplacesTheEnemiesAndMinesWithTheOpeningArrangementAroundThePlayer) {
    // Weak pointers, so the test itself does not keep alive what the undo should destroy.
    const std::weak_ptr<Enemy> goneEnemy = addEnemy(TwoFloats(50.0f, 50.0f));
    const std::weak_ptr<Mine> goneMine = addMine(TwoFloats(60.0f, 650.0f));
    const auto loose = state->arena.spawn<Shard>(L"MineTri3", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    state->arena.player()->position = TwoFloats(600.0f, 360.0f);
    const TwoFloats offset = state->arena.player()->position - state->director.openingSnapshot.anchor;
    ASSERT_EQ(offset, TwoFloats(-40.0f, 0.0f));
    // Counts the originals that would land more than 128 from the player. As the shift moves with
    // the player, this distance equals the original's distance from the anchor.
    auto restoredOf = [&](const auto& originals) {
        std::size_t restored = 0;
        for (const auto& original : originals) {
            if (distanceBetween(original->position + offset, state->arena.player()->position) > 128.0f)
                ++restored;
        }
        return restored;
    };
    const std::size_t enemies = restoredOf(state->director.openingSnapshot.enemies);
    const std::size_t mines = restoredOf(state->director.openingSnapshot.mines);
    ASSERT_GT(enemies, 0u);
    ASSERT_GT(mines, 0u);
    for (int undo = 1; undo <= 2; ++undo) {
        SCOPED_TRACE(undo);
        // Set again in each round, along with the pop-up, so that the second undo has to clear and
        // show them itself.
        state->director.pasteNext = true;
        state->popup.active = false;
        state->director.undoArena();
        EXPECT_EQ(state->popup.word, L"Undo");
        EXPECT_TRUE(state->popup.active);
        EXPECT_FALSE(state->director.pasteNext);
        ASSERT_EQ(state->arena.enemies().size(), enemies);
        ASSERT_EQ(state->arena.mines().size(), mines);
        EXPECT_TRUE(goneEnemy.expired());
        EXPECT_TRUE(goneMine.expired());
        EXPECT_EQ(state->arena.enemies().back()->position,
                  state->director.openingSnapshot.enemies.back()->position + offset);
        EXPECT_EQ(state->arena.mines().back()->position,
                  state->director.openingSnapshot.mines.back()->position + offset);
        ASSERT_EQ(state->arena.debris().size(), 1u);
        EXPECT_EQ(state->arena.debris()[0], loose);
    }
    // What the undo removed leaves the pair test's list in the same frame's last steps.
    state->arena.forgetGoneCollidables();
    // The removed objects leave expired entries behind, so the list must be tidied before
    // counting. What remains is the player, the enemies and the mines; loose shards are not in the
    // list.
    EXPECT_EQ(state->arena.collidables().size(), 1 + enemies + mines);
}

TEST_F(EditDirectorTest, ConsecutiveEditNotesAreNeverInTheSameEighthOfTheRange) {
    // The last seed is the one whose second draw is exactly 1. That gives a note of 8, which is
    // why the upper check below allows 8 itself.
    for (std::uint32_t seed : {1u, 77u, 123456u, 5750293u}) {
        gameRandom().seed(seed);
        for (int i = 0; i < 300; ++i) {
            const int previous = static_cast<int>(state->director.lastNote);
            const std::uint32_t before = gameRandom().counter();
            state->director.playEditNote();
            ASSERT_NE(static_cast<int>(state->director.lastNote), previous) << "note " << i;
            ASSERT_GE(gameRandom().counter(), before + 1);  // at least one draw
            ASSERT_GE(state->director.lastNote, 0.0f);
            ASSERT_LE(state->director.lastNote, 8.0f);
        }
    }
}

TEST_F(EditDirectorTest, TheFirstNoteIsDrawnAgainWhileItFallsInTheStartingEighth) {
    // lastNote starts at 1.0: find a seed whose first draw lands in [1, 2) of the range.
    std::uint32_t seed = 1;
    while (static_cast<int>(GameRandom::drawFor(seed + 1) * 8.0f) != 1) ++seed;
    gameRandom().seed(seed);
    state->director.playEditNote();
    // Draw seed + 1 falls in the starting eighth and is rejected, so the search goes on from seed
    // + 2. The counter must stop on the first accepted draw, with none taken in advance.
    std::uint32_t n = seed + 2;
    while (static_cast<int>(GameRandom::drawFor(n) * 8.0f) == 1) ++n;
    EXPECT_EQ(gameRandom().counter(), n);
    EXPECT_EQ(state->director.lastNote, GameRandom::drawFor(n) * 8.0f);
    // Rejected draws make no sound; only the accepted note is played.
    EXPECT_EQ(notesOn(2), 1);
}
