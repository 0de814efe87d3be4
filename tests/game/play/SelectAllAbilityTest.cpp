// Tests of the select-all ability in a headless game: what Delete destroys takes no further
// part in play before it is removed, and the selection's blue comes from the selection
// alone, so that flashes cannot wash it out and copies never inherit it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/PlayStateFixture.h"
#include "game/shared/VectorMath.h"

class SelectAllAbilityTest : public PlayStateFixture {
protected:
    // Ctrl+A with the select-all ability, then Delete.
    void selectAll() {
        state->ability = Ability::selectAll;
        state->allSelected = false;
        state->keyPressed(L"", L"a", Modifier::ctrl);
        ASSERT_TRUE(state->allSelected);
    }
    void selectAllAndDelete() {
        selectAll();
        state->keyPressed(L"", L"Delete", Modifier::none);
        ASSERT_EQ(state->ability, Ability::none);
    }

    // The colours of the enemies' triangles drawn since the drawer's calls were last cleared,
    // in drawing order.
    std::vector<ThreeFloats> drawnEnemyColours() const {
        std::vector<ThreeFloats> colours;
        for (const DrawerCall& call : drawer->callsOf("drawSpriteRotated")) {
            if (call.name.rfind(L"EnemyTri", 0) == 0) colours.push_back(call.colour);
        }
        return colours;
    }
    // The colours the enemies' triangles should be drawn in: tinted where selected.
    std::vector<ThreeFloats> expectedEnemyColours() const {
        std::vector<ThreeFloats> colours;
        for (const auto& enemy : state->arena.enemies()) {
            for (const auto& shard : enemy->shards) {
                colours.push_back(enemy->selected ? Shard::selectionTint(shard->colour) : shard->colour);
            }
        }
        return colours;
    }
    void drawOnly() {
        drawer->clearCalls();
        state->draw(drawer);
    }
};

TEST_F(SelectAllAbilityTest, DeletedClustersNeitherTouchNorMoveNorFireBeforeTheyAreRemoved) {
    // Each scene would end the game, or cost a newcomer its life, if the deleted cluster
    // still took part in the frame after the Delete.
    struct Scene {
        const char* what;
        bool enemy;          // else a mine
        TwoFloats offset;    // from the player
        std::size_t shards;  // an enemy's size; six and more fire
        bool newcomerMine;   // an unselected mine placed on the deleted cluster
        int points;          // the deletion's score
    };
    const std::vector<Scene> scenes = {
        {"an enemy on the player", true, {30.0f, 0.0f}, 5, false, 1},
        {"a mine on the player", false, {30.0f, 0.0f}, 0, false, 0},
        {"a grown enemy about to fire from close by", true, {60.0f, 0.0f}, 6, false, 1},
        {"an enemy on a mine that came after the selection", true, {300.0f, 0.0f}, 5, true, 1},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        gameRandom().seed(seedCounter);
        data->score.resetAll();
        state = std::make_shared<GamePlayState>(&app, sounder);
        quietArena();
        const TwoFloats at = state->arena.player()->position + scene.offset;
        std::shared_ptr<Enemy> enemy;
        std::shared_ptr<Mine> mine;
        if (scene.enemy) {
            enemy = addEnemy(at);
            while (enemy->shards.size() < scene.shards) {
                enemy->shards.push_back(
                    std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
            }
            enemy->fireTimer = 1;  // a grown enemy fires in the next update
        } else {
            mine = addMine(at);
        }
        selectAll();
        std::shared_ptr<Mine> newcomer;
        if (scene.newcomerMine) newcomer = addMine(at);
        state->keyPressed(L"", L"Delete", Modifier::none);

        // The frame after the Delete: removed with its effects, nothing else.
        state->update();
        EXPECT_FALSE(state->arena.player()->hit);
        EXPECT_TRUE(state->arena.enemyBullets().empty());
        EXPECT_TRUE(state->arena.enemies().empty());
        EXPECT_EQ(state->arena.mines().empty(), !newcomer);
        if (newcomer) {
            EXPECT_FALSE(newcomer->dead);
        }
        EXPECT_EQ(data->score.total(), scene.points);
        EXPECT_EQ(state->blobs.blobs.size(), 8u);
        // The deleted enemy did not take a step towards the player.
        if (enemy) {
            EXPECT_EQ(enemy->position, at);
            EXPECT_EQ(state->arena.debris().size(), scene.shards);
        }
        // And nothing comes of it later.
        for (int i = 0; i < 30; ++i) state->update();
        EXPECT_FALSE(state->arena.player()->hit);
        EXPECT_EQ(data->score.total(), scene.points);
    }
}

TEST_F(SelectAllAbilityTest, AnEnemyKilledDuringThePassStillMeetsItsLaterPartners) {
    // Only clusters deleted before the pair test stay out of it: a bullet that kills an enemy
    // still lets that enemy destroy a mine later in the same pass.
    quietArena();
    auto enemy = addEnemy(TwoFloats(300.0f, 600.0f));
    enemy->speed = 0.0f;
    auto shot = state->arena.spawn<PlayerBullet>(TwoFloats(300.0f, 612.0f), TwoFloats(0.0f, 0.0f));
    auto mine = addMine(TwoFloats(300.0f, 630.0f));
    state->update();
    EXPECT_TRUE(state->arena.enemies().empty());
    EXPECT_TRUE(state->arena.mines().empty());
    EXPECT_EQ(data->score.total(), 1);
}

TEST_F(SelectAllAbilityTest, CtrlAInTheMiddleOfACopyFlashStaysBlueOnceTheFlashIsOver) {
    quietArena();
    for (int i = 0; i < 3; ++i) addEnemy(TwoFloats(200.0f + 150.0f * i, 600.0f))->speed = 0.0f;
    std::vector<ThreeFloats> own;
    for (const auto& enemy : state->arena.enemies()) {
        for (const auto& shard : enemy->shards) own.push_back(shard->colour);
    }
    state->director.copyArena();
    for (int i = 0; i < 10; ++i) frame();
    // Still flashing when selected.
    EXPECT_NE(state->arena.enemies()[0]->shards[0]->colour, own[0]);
    selectAll();
    drawOnly();
    // Still on the way from white to the tint: blue full, red and green between the two.
    std::size_t k = 0;
    for (const ThreeFloats& drawn : drawnEnemyColours()) {
        const ThreeFloats tint = Shard::selectionTint(own[k++]);
        EXPECT_EQ(drawn.z, 1.0f);
        EXPECT_GT(drawn.x, tint.x);
        EXPECT_GT(drawn.y, tint.y);
        EXPECT_LT(drawn.x, 1.0f);
        EXPECT_LT(drawn.y, 1.0f);
    }
    for (int i = 0; i < 30; ++i) frame();
    drawOnly();
    // The flash has ended in the shards' own colours, drawn in the selection's tint.
    std::vector<ThreeFloats> tinted;
    for (const ThreeFloats& colour : own) tinted.push_back(Shard::selectionTint(colour));
    std::vector<ThreeFloats> now;
    for (const auto& enemy : state->arena.enemies()) {
        for (const auto& shard : enemy->shards) now.push_back(shard->colour);
    }
    EXPECT_EQ(now, own);
    EXPECT_EQ(drawnEnemyColours(), tinted);
}

TEST_F(SelectAllAbilityTest, CopiesOfASelectedClusterAreNeitherSelectedNorBlueAndSurviveTheDelete) {
    quietArena();
    state->director.clipboard.clear();
    addEnemy(TwoFloats(200.0f, 600.0f))->speed = 0.0f;
    addMine(TwoFloats(400.0f, 600.0f));
    std::vector<ThreeFloats> own;
    for (const auto& shard : state->arena.enemies()[0]->shards) own.push_back(shard->colour);
    selectAll();
    state->director.copyArena();
    // Pasted with the player 300 pixels to the right, so the copies land beside the originals.
    state->arena.player()->position += TwoFloats(300.0f, 0.0f);
    state->director.pasteClipboard();
    ASSERT_EQ(state->arena.enemies().size(), 2u);
    ASSERT_EQ(state->arena.mines().size(), 2u);
    const auto pastedEnemy = state->arena.enemies()[1];
    const auto pastedMine = state->arena.mines()[1];
    EXPECT_FALSE(pastedEnemy->selected);
    EXPECT_FALSE(pastedMine->selected);
    pastedEnemy->fadeIn = 1.0f;
    pastedEnemy->speed = 0.0f;
    pastedMine->fadeIn = 1.0f;
    for (int i = 0; i < 30; ++i) frame();  // the copy flash of the originals is over
    drawOnly();
    std::vector<ThreeFloats> pastedColours;
    for (const auto& shard : pastedEnemy->shards) pastedColours.push_back(shard->colour);
    EXPECT_EQ(pastedColours, own);
    EXPECT_EQ(drawnEnemyColours(), expectedEnemyColours());
    for (const auto& shard : pastedMine->shards) EXPECT_LT(shard->colour.z, 1.0f - 1e-3f);

    // Delete destroys the selected originals only.
    state->keyPressed(L"", L"Delete", Modifier::none);
    state->update();
    ASSERT_EQ(state->arena.enemies().size(), 1u);
    EXPECT_EQ(state->arena.enemies()[0], pastedEnemy);
    ASSERT_EQ(state->arena.mines().size(), 1u);
    EXPECT_EQ(state->arena.mines()[0], pastedMine);

    // A copy of the survivor passes on its own colours, not a blue.
    state->director.copyArena();
    ASSERT_EQ(state->director.clipboard.enemies.size(), 1u);
    std::vector<ThreeFloats> copied;
    for (const auto& shard : state->director.clipboard.enemies[0]->shards) copied.push_back(shard->colour);
    EXPECT_EQ(copied, own);
}

TEST_F(SelectAllAbilityTest, ASelectedClustersCopyFlashStartsWhiteAndTheDebrisOfADeletedSelectionIsTinted) {
    quietArena();
    const auto selected = addEnemy(TwoFloats(200.0f, 600.0f));
    selected->speed = 0.0f;
    const auto mine = addMine(TwoFloats(400.0f, 600.0f));
    std::vector<ThreeFloats> own;
    for (const auto& shard : selected->shards) own.push_back(shard->colour);
    for (const auto& shard : mine->shards) own.push_back(shard->colour);
    selectAll();
    // Drawn colours of the enemy's and the mine's triangles, loose or not, in drawing order.
    const auto drawnClusterColours = [&] {
        std::vector<ThreeFloats> colours;
        for (const DrawerCall& call : drawer->callsOf("drawSpriteRotated")) {
            if (call.name.rfind(L"EnemyTri", 0) == 0 || call.name.rfind(L"MineTri", 0) == 0)
                colours.push_back(call.colour);
        }
        return colours;
    };
    std::vector<ThreeFloats> tinted;
    for (const ThreeFloats& colour : own) tinted.push_back(Shard::selectionTint(colour));
    // Mines are drawn before enemies.
    std::vector<ThreeFloats> inDrawingOrder(tinted.begin() + 5, tinted.end());
    inDrawingOrder.insert(inDrawingOrder.end(), tinted.begin(), tinted.begin() + 5);

    // The copy flash turns the selection white, as it does everything else.
    state->director.copyArena();
    drawOnly();
    EXPECT_EQ(drawnClusterColours(), std::vector<ThreeFloats>(own.size(), ThreeFloats(1.0f, 1.0f, 1.0f)));
    for (int i = 0; i < 30; ++i) frame();
    drawOnly();
    EXPECT_EQ(drawnClusterColours(), inDrawingOrder);

    // Deleted, the selection flies apart in its tint; the debris is drawn first, in the
    // order enemies then mines are removed, each cluster's shards in order.
    state->keyPressed(L"", L"Delete", Modifier::none);
    state->update();
    ASSERT_TRUE(state->arena.enemies().empty());
    ASSERT_TRUE(state->arena.mines().empty());
    ASSERT_EQ(state->arena.debris().size(), own.size());
    drawOnly();
    std::vector<ThreeFloats> debrisOrder(tinted.begin(), tinted.begin() + 5);
    debrisOrder.insert(debrisOrder.end(), tinted.begin() + 5, tinted.end());
    EXPECT_EQ(drawnClusterColours(), debrisOrder);
}
