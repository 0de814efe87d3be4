// The play state while the window is away: it stands still under the word "Paused", starts
// no sound, and goes on from the very frame it stopped at.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/PlayStateFixture.h"

namespace {

// One drawn frame as text: every call with what decides where and how it shows.
std::vector<std::string> describe(const std::vector<DrawerCall>& calls) {
    std::vector<std::string> lines;
    for (const DrawerCall& c : calls) {
        std::ostringstream line;
        line << c.operation << ' ' << std::string(c.name.begin(), c.name.end()) << ' '
             << std::string(c.text.begin(), c.text.end()) << " at " << c.pos.x << ',' << c.pos.y << " size "
             << c.size.x << ',' << c.size.y << " scale " << c.scale.x << ',' << c.scale.y << " angle "
             << c.angle << " colour " << c.colour.x << ',' << c.colour.y << ',' << c.colour.z << " alpha "
             << c.alpha;
        lines.push_back(line.str());
    }
    return lines;
}

class PausedPlay : public PlayStateFixture {
protected:
    // Plays `frames` frames with the mouse circling, so the player moves and fires; the
    // drawing of the last one.
    std::vector<std::string> play(int frames) {
        for (int i = 0; i < frames; ++i) {
            const float a = static_cast<float>(step++) * 0.05f;
            state->mouseMoved(TwoFloats(640.0f + 200.0f * std::sin(a), 360.0f + 150.0f * std::cos(a)));
            drawer->clearCalls();
            frame();
        }
        return describe(drawer->calls());
    }
    int notesPlaying() const {
        int notes = 0;
        for (int instrument = 0; instrument < 6; ++instrument) notes += notesOn(instrument);
        return notes;
    }

    int step = 0;
};

TEST_F(PausedPlay, APausedGameStandsStillUnderTheWordPausedAndGoesOnFromTheSameFrame) {
    // A twin game that never pauses, from the same seed: what the paused one must catch up.
    // Both play 150 frames first, by when the opening arena has faded in.
    play(150);
    const std::vector<std::string> twinAfterResume = play(60);
    const std::vector<std::string> twinOneLater = play(1);

    // The twin may have ended its game: the best it left, held and saved, would change this
    // game's end.
    data->highScore = 0;
    std::filesystem::remove(std::filesystem::path(app.scratchFolder()) / "highScores.txt");
    gameRandom().seed(seedCounter);
    state = std::make_shared<GamePlayState>(&app, sounder);
    step = 0;
    const int notesBefore = [&] {
        play(150);
        return notesPlaying();
    }();
    const std::vector<std::string> beforePause = describe(drawer->calls());
    ASSERT_GT(state->arena.playerBullets().size(), 0u);  // something is in flight that would move

    state->setPaused(true);
    std::vector<std::string> firstPaused;
    for (int i = 0; i < 120; ++i) {
        drawer->clearCalls();
        frame();
        // The mouse, and the ability keys, do nothing while paused.
        state->mouseMoved(TwoFloats(100.0f, 100.0f));
        state->keyPressed(L"", L"v", Modifier::ctrl);
        if (i == 0) {
            firstPaused = describe(drawer->calls());
            EXPECT_EQ(drawer->drawnTexts().back(), L"Paused");
        } else {
            ASSERT_EQ(describe(drawer->calls()), firstPaused) << "paused frame " << i << " moved";
        }
    }
    EXPECT_EQ(notesPlaying(), notesBefore);
    // The paused picture is the last one played with the band and the word on top.
    ASSERT_EQ(firstPaused.size(), beforePause.size() + 2);
    EXPECT_EQ(std::vector<std::string>(firstPaused.begin(), firstPaused.begin() + beforePause.size()),
              beforePause);
    const std::vector<DrawerCall> calls = drawer->calls();
    const DrawerCall& band = calls[calls.size() - 2];
    const DrawerCall& word = calls.back();
    // A dark translucent band across the game area, clear below the tallest centre word
    // ("Copy", 257 high, centred on the middle), with the word centred on it.
    EXPECT_EQ(band.operation, "fillRect");
    EXPECT_EQ(band.colour, ThreeFloats(0.0f, 0.0f, 0.0f));
    EXPECT_GT(band.alpha, 0.4f);
    EXPECT_LT(band.alpha, 1.0f);
    EXPECT_EQ(band.pos.x, 0.0f);
    EXPECT_EQ(band.size.x, 1280.0f);
    EXPECT_GT(band.pos.y, 360.0f + 257.0f / 2.0f);
    EXPECT_LE(band.pos.y + band.size.y, 720.0f);
    EXPECT_EQ(word.operation, "drawText");
    EXPECT_EQ(word.text, L"Paused");
    EXPECT_EQ(word.alignment, TextAlignment::Centre);  // centred across the game area
    EXPECT_EQ(word.maxWidth, 1280.0f);
    // The baseline half the capitals' height (46) below the band's middle.
    EXPECT_EQ(word.pos.y, band.pos.y + band.size.y / 2.0f + 23.0f);

    state->setPaused(false);
    // The mouse moved while paused; the twin saw the circling mouse, so it is put back.
    step = 150;
    EXPECT_EQ(play(60), twinAfterResume);
    EXPECT_EQ(play(1), twinOneLater);
}

// What the ability keys can change, as text: the ability, the selection, the clusters and
// the bullets in flight.
std::string abilityState(const GamePlayState& state) {
    std::ostringstream out;
    out << "ability " << static_cast<int>(state.ability) << " selected " << state.allSelected << " bullets "
        << state.arena.playerBullets().size() << " clipboard " << state.bulletClipboard.size() << " enemies";
    for (const auto& enemy : state.arena.enemies()) out << ' ' << enemy->selected << enemy->dead;
    out << " mines";
    for (const auto& mine : state.arena.mines()) out << ' ' << mine->selected << mine->dead;
    return out.str();
}

// The ability keys wait while the game is paused: a selection, a deletion, a paste or an
// undo pressed then changes nothing, and the same key acts once the game goes on.
TEST_F(PausedPlay, AbilityKeysChangeNothingWhilePausedAndActAfterwards) {
    struct Key {
        const wchar_t* name;
        Modifier modifier;
    };
    struct Case {
        const char* name;
        Ability ability;
        std::vector<Key> before;  // pressed before the pause
        Key pressed;              // while paused, then after it
    };
    const Key ctrlA{L"a", Modifier::ctrl}, ctrlC{L"c", Modifier::ctrl};
    const Case cases[] = {
        {"Ctrl+A with select all", Ability::selectAll, {}, ctrlA},
        {"Delete after Ctrl+A", Ability::selectAll, {ctrlA}, {L"Delete", Modifier::none}},
        {"Backspace after Ctrl+A", Ability::selectAll, {ctrlA}, {L"Backspace", Modifier::none}},
        {"Ctrl+V with a filled clipboard", Ability::clipboard, {ctrlC}, {L"v", Modifier::ctrl}},
        {"Ctrl+Z with undo", Ability::undo, {}, {L"z", Modifier::ctrl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameRandom().seed(seedCounter);
        state = std::make_shared<GamePlayState>(&app, sounder);
        step = 0;
        play(60);  // the ship moves and fires
        quietArena();
        addEnemy(state->arena.player()->position + TwoFloats(300.0f, 0.0f));
        addMine(state->arena.player()->position + TwoFloats(0.0f, 250.0f));
        ASSERT_GT(state->arena.playerBullets().size(), 0u);
        state->ability = c.ability;
        for (const Key& key : c.before) state->keyPressed(L"", key.name, key.modifier);
        const std::string before = abilityState(*state);

        state->setPaused(true);
        state->keyPressed(L"", c.pressed.name, c.pressed.modifier);
        EXPECT_EQ(abilityState(*state), before);
        state->setPaused(false);
        state->keyPressed(L"", c.pressed.name, c.pressed.modifier);
        EXPECT_NE(abilityState(*state), before) << "the key does nothing in play either";
    }
}

TEST_F(PausedPlay, ThePausedBandStandsStillOnTheScreenWhileTheArenaIsShaken) {
    play(20);
    state->shake = 1.0f;
    play(3);
    state->setPaused(true);
    drawer->clearCalls();
    frame();
    // Whatever the shake moved sideways, the band and its word are drawn where they belong.
    float offset = 0.0f;
    bool shaken = false;
    for (const DrawerCall& call : drawer->calls()) {
        if (call.operation == "translate") {
            shaken = shaken || call.pos.x != 0.0f;
            offset += call.pos.x;
        }
        if (call.operation == "fillRect" && call.pos.y > 360.0f) break;
    }
    EXPECT_TRUE(shaken);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(drawer->drawnTexts().back(), L"Paused");
}

TEST_F(PausedPlay, AtGameOverThereIsNothingToPauseAndTheGameOverScreenGoesOnWithoutTheWord) {
    play(20);
    state->arena.spawn<EnemyBullet>(state->arena.player()->position, TwoFloats(0.0f, 0.0f));
    play(1);
    ASSERT_TRUE(state->arena.player()->hit);
    state->setPaused(true);
    const TwoFloats shardAt = state->arena.debris().front()->position;
    for (int i = 0; i < 10; ++i) {
        drawer->clearCalls();
        frame();
        const std::vector<std::wstring> texts = drawer->drawnTexts();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), L"Paused"), texts.end());
        EXPECT_EQ(texts.back(), L"Click to Restart/[Escape] to Title");
    }
    // The player's shards fly on.
    EXPECT_NE(state->arena.debris().front()->position, shardAt);
    for (const DrawerCall& rect : drawer->callsOf("fillRect")) EXPECT_NE(rect.colour, ThreeFloats(0, 0, 0));
}

}  // namespace
