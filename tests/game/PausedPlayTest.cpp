// The play state while the window is away: it stands still under the word "Paused", starts
// no sound, and goes on from the very frame it stopped at.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/PlayStateFixture.h"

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

    gameRandom().seed(seedCounter);
    state = std::make_shared<GamePlayState>(&app, sounder);
    step = 0;
    const int notesBefore = [&] {
        play(150);
        return notesPlaying();
    }();
    const std::vector<std::string> beforePause = describe(drawer->calls());
    ASSERT_GT(state->arena.playerBullets.size(), 0u);  // something is in flight that would move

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
    // The paused picture is the last one played with the word on top.
    std::vector<std::string> withoutWord = firstPaused;
    withoutWord.pop_back();
    EXPECT_EQ(withoutWord, beforePause);
    const auto paused = drawer->callsOf("drawText").back();
    EXPECT_EQ(paused.alignment, TextAlignment::Centre);  // centred across the game area
    EXPECT_EQ(paused.maxWidth, 1280.0f);
    EXPECT_EQ(paused.pos.y, 360.0f + 23.0f);  // the baseline, half the capitals' height below the middle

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
        << state.arena.playerBullets.size() << " clipboard " << state.bulletClipboard.size() << " enemies";
    for (const auto& enemy : state.arena.enemies) out << ' ' << enemy->selected << enemy->dead;
    out << " mines";
    for (const auto& mine : state.arena.mines) out << ' ' << mine->selected << mine->dead;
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
        addEnemy(state->arena.player->position + TwoFloats(300.0f, 0.0f));
        addMine(state->arena.player->position + TwoFloats(0.0f, 250.0f));
        ASSERT_GT(state->arena.playerBullets.size(), 0u);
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

}  // namespace
