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

}  // namespace
