// The game played with a gamepad: the stick's target rule, steering by whichever of mouse and
// stick moved last, the buttons' actions doing what their keyboard chords do, the pause the
// player asks for, and the hints that name the controls of the device used last.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/play/PlayStateFixture.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/InputActions.h"

namespace {

// Lays `text` out as a drawer would, with a glyph for every character.
void layOut(TextLayout& layout, const std::wstring& text) {
    GlyphMap glyphs;
    for (wchar_t c : text) glyphs[c] = GlyphInfo{std::wstring(1, c), 10.0f, 0.0f, 12.0f, 20.0f, 30.0f};
    layout.layout(text, glyphs, 1000.0f, 1.0f, TextAlignment::Left, L"Font1", nullptr);
    ASSERT_FALSE(layout.empty());
}

class GamepadPlay : public PlayStateFixture {
protected:
    void press(const std::wstring& action, const std::wstring& key = L"Joy0Button0") {
        state->keyPressed(action, key, Modifier::none);
    }
};

TEST(StickTarget, TheTargetLiesAlongTheStickScaledByThePushBeyondTheDeadZoneInsideTheArena) {
    const TwoFloats area(1280.0f, 720.0f);
    const TwoFloats middle(640.0f, 360.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        TwoFloats position, deflection, target;
    };
    // The reach is 300 game units at a full push; the dead zone's radius 0.2.
    const Row table[] = {
        {"at rest", middle, {0.0f, 0.0f}, middle},
        {"resting off-centre within the dead zone", middle, {0.15f, -0.12f}, middle},
        {"just beyond the dead zone", middle, {0.28f, 0.0f}, {670.0f, 360.0f}},
        {"half way beyond it", middle, {0.6f, 0.0f}, {790.0f, 360.0f}},
        {"right to the edge", middle, {1.0f, 0.0f}, {940.0f, 360.0f}},
        {"up to the edge", middle, {0.0f, -1.0f}, {640.0f, 60.0f}},
        {"a diagonal of full length", middle, {0.6f, 0.8f}, {820.0f, 600.0f}},
        {"the direction pad's diagonal, beyond full length", middle, {-1.0f, 1.0f}, {427.868f, 572.132f}},
        {"near the right edge", {1200.0f, 700.0f}, {1.0f, 1.0f}, {1280.0f, 720.0f}},
        {"near the top left", {20.0f, 30.0f}, {-1.0f, -0.2f}, {0.0f, 0.0f}},
        {"a reading that is not a number", middle, {nan, 0.5f}, middle},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        const TwoFloats target = GamePlayState::stickTarget(row.position, row.deflection, area);
        EXPECT_NEAR(target.x, row.target.x, 0.01f);
        EXPECT_NEAR(target.y, row.target.y, 0.01f);
    }
}

TEST_F(GamepadPlay, WhicheverOfMouseAndStickMovedLastSteersAndADriftingStickNeverDoes) {
    quietArena();
    state->mouseMoved(TwoFloats(300.0f, 200.0f));
    // A stick drifting within its dead zone leaves the mouse's target alone.
    state->stickMoved(TwoFloats(0.18f, 0.05f));
    for (int i = 0; i < 5; ++i) state->update();
    EXPECT_EQ(state->arena.player()->target, TwoFloats(300.0f, 200.0f));

    // Pushed, the stick steers: every update aims 300 units ahead of the ship as it is.
    state->stickMoved(TwoFloats(0.0f, 1.0f));
    for (int i = 0; i < 5; ++i) {
        const TwoFloats before = state->arena.player()->position;
        state->update();
        EXPECT_EQ(state->arena.player()->target, before + TwoFloats(0.0f, 300.0f)) << "update " << i;
    }
    EXPECT_GT(state->arena.player()->heading.y, 0.9f);  // and it fires that way

    // Let go (or pulled out), the ship stops where it is.
    state->stickMoved(TwoFloats(0.0f, 0.0f));
    state->update();
    const TwoFloats stopped = state->arena.player()->position;
    for (int i = 0; i < 5; ++i) state->update();
    EXPECT_EQ(state->arena.player()->position, stopped);

    // The mouse moved takes the steering back.
    state->stickMoved(TwoFloats(1.0f, 0.0f));
    state->mouseMoved(TwoFloats(100.0f, 600.0f));
    state->update();
    EXPECT_EQ(state->arena.player()->target, TwoFloats(100.0f, 600.0f));
}

TEST_F(GamepadPlay, TheButtonsActionsDoWhatTheirChordsDo) {
    struct Press {
        std::wstring action, key;
        Modifier modifier;
    };
    struct Row {
        const char* what;
        Ability ability;
        std::vector<Press> chords, buttons;
    };
    const Row table[] = {
        {"copy and paste",
         Ability::clipboard,
         {{L"", L"c", Modifier::ctrl}, {L"", L"v", Modifier::ctrl}, {L"", L"v", Modifier::ctrl}},
         {{L"Copy", L"Joy0Button2", Modifier::none},
          {L"Paste", L"Joy0Button3", Modifier::none},
          {L"Paste", L"Joy0Button3", Modifier::none}}},
        {"undo", Ability::undo, {{L"", L"z", Modifier::ctrl}}, {{L"Undo", L"Joy0Button4", Modifier::none}}},
        {"select all and delete",
         Ability::selectAll,
         {{L"", L"a", Modifier::ctrl}, {L"", L"Delete", Modifier::none}},
         {{L"SelectAll", L"Joy0Button5", Modifier::none}, {L"Delete", L"Joy0Button1", Modifier::none}}},
    };
    // What the arena holds after the presses and one update.
    auto outcome = [this](Ability ability, const std::vector<Press>& presses) {
        gameRandom().seed(seedCounter);
        state = std::make_shared<GamePlayState>(&app, sounder);
        for (int i = 0; i < 40; ++i) state->update();  // a few bullets in flight
        state->ability = ability;
        for (const Press& p : presses) state->keyPressed(p.action, p.key, p.modifier);
        state->update();
        int dead = 0;
        for (const auto& enemy : state->arena.enemies()) dead += enemy->dead ? 1 : 0;
        return std::vector<std::size_t>{state->arena.playerBullets().size(), state->arena.enemies().size(),
                                        state->arena.mines().size(), static_cast<std::size_t>(dead),
                                        static_cast<std::size_t>(abilityIndex(state->ability) + 1)};
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        const std::vector<std::size_t> byChords = outcome(row.ability, row.chords);
        const std::vector<std::size_t> untouched = outcome(row.ability, {});
        EXPECT_NE(byChords, untouched);  // the chords did something
        EXPECT_EQ(outcome(row.ability, row.buttons), byChords);
    }
}

TEST_F(GamepadPlay, ConfirmRestartsOnlyAfterGameOverAsAClickDoes) {
    press(input_actions::confirm);
    EXPECT_TRUE(app.stateChanges.empty());
    state->arena.player()->hit = true;
    press(input_actions::confirm);
    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"GamePlayState");
}

TEST_F(GamepadPlay, APauseAskedForStaysUntilAskedOffAndEscapeStillLeaves) {
    quietArena();
    state->mouseMoved(TwoFloats(100.0f, 100.0f));
    press(input_actions::pause, L"p");
    EXPECT_TRUE(state->paused);
    const TwoFloats position = state->arena.player()->position;
    // The window goes away and comes back: the pause asked for stays.
    state->setPaused(true);
    state->setPaused(false);
    EXPECT_TRUE(state->paused);
    state->ability = Ability::undo;
    press(input_actions::undo, L"Joy0Button4");  // nothing happens in a pause
    EXPECT_EQ(state->ability, Ability::undo);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(state->arena.player()->position, position);
    EXPECT_EQ(drawer->drawnTexts().back(), L"Paused");

    // Asked off (Start this time), the game goes on; a pause asked for while the window is
    // away ends only when both are over.
    press(input_actions::pause, L"Joy0Button7");
    EXPECT_FALSE(state->paused);
    state->update();
    EXPECT_NE(state->arena.player()->position, position);
    state->setPaused(true);
    press(input_actions::pause, L"p");
    press(input_actions::pause, L"p");
    EXPECT_TRUE(state->paused);
    state->setPaused(false);
    EXPECT_FALSE(state->paused);

    // After game over there is nothing to pause.
    state->arena.player()->hit = true;
    press(input_actions::pause, L"p");
    EXPECT_FALSE(state->paused);

    // Escape leaves from a pause.
    state->arena.player()->hit = false;
    press(input_actions::pause, L"p");
    ASSERT_TRUE(state->paused);
    press(input_actions::escape, L"Joy0Button6");
    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"TitleScreen");
}

TEST_F(GamepadPlay, TheHintsNameTheButtonsWhileTheGamepadWasUsedLastAndTheKeysOtherwise) {
    struct Row {
        Ability ability;
        const wchar_t* keys;
        const wchar_t* buttons;
    };
    const Row table[] = {
        {Ability::clipboard, L"Ctrl-C/Ctrl-V", L"X/Y"},
        {Ability::undo, L"Ctrl-Z", L"LB"},
        {Ability::selectAll, L"Ctrl-A/Delete", L"RB/B"},
    };
    auto hintDrawn = [this] {
        drawer->clearCalls();
        state->draw(drawer);
        for (const DrawerCall& call : drawer->callsOf("drawCachedText"))
            if (call.pos.y == 140.0f) return call.text;  // the hint's line under the panel
        return std::wstring(L"(none)");
    };
    for (const Row& row : table) {
        state->ability = row.ability;
        state->inputDeviceChanged(InputDevice::keyboardAndMouse);
        EXPECT_EQ(hintDrawn(), row.keys);
        // A real drawer keeps a layout of the text it drew, and lays out again only an empty one.
        TextLayout& layout = state->hintTextLayouts[abilityIndex(row.ability)];
        layOut(layout, row.keys);
        state->inputDeviceChanged(InputDevice::gamepad);
        EXPECT_TRUE(layout.empty()) << "the layout of the keys' text would still be drawn";
        EXPECT_EQ(hintDrawn(), row.buttons);
    }
    state->arena.player()->hit = true;
    drawer->clearCalls();
    state->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().back(), L"Press A to Restart/[Back] to Title");
    state->inputDeviceChanged(InputDevice::keyboardAndMouse);
    drawer->clearCalls();
    state->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().back(), L"Click to Restart/[Escape] to Title");
}

TEST_F(GamepadPlay, TheTitleNamesTheDeviceUsedLastAndStartsAGameOnConfirm) {
    auto title = std::make_shared<TitleScreen>(&app, nullptr);
    auto instruction = [&] {
        drawer->clearCalls();
        title->draw(drawer);
        return drawer->callsOf("drawCachedText").back().text;
    };
    EXPECT_EQ(instruction(), L"Click to Start/[Escape] to Quit");
    layOut(title->instructionTextLayout, L"Click to Start/[Escape] to Quit");
    title->inputDeviceChanged(InputDevice::gamepad);
    EXPECT_TRUE(title->instructionTextLayout.empty());
    EXPECT_EQ(instruction(), L"Press A to Start/[Back] to Quit");
    title->inputDeviceChanged(InputDevice::keyboardAndMouse);
    EXPECT_EQ(instruction(), L"Click to Start/[Escape] to Quit");

    title->keyPressed(input_actions::pause, L"Joy0Button7", Modifier::none);
    EXPECT_TRUE(app.stateChanges.empty());
    title->keyPressed(input_actions::confirm, L"Joy0Button0", Modifier::none);
    ASSERT_EQ(app.stateChanges.size(), 1u);
    EXPECT_EQ(app.stateChanges[0].first, L"GamePlayState");
}

}  // namespace
