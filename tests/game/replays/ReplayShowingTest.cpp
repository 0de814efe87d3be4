// A replay as the viewer sees it: after the last recorded update the game-over screen goes on
// moving for its two seconds, with "GAME OVER!" and without the lines that speak to the player
// (a new best, how to restart); and the viewer's own lines ("REPLAY", the recorded score, what
// ends the showing) stand clear of every other text and word on the screen in every frame of a
// whole replay, at every shape of the game area from 4:3 to 21:9; a recording of another
// shape is shown at its own shape, letterboxed. Text boxes are measured with the game's own
// font at the sizes the game loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/play/PlayStateFixture.h"
#include "game/play/WordPopup.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayState.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/StateNames.h"
#include "support/ScriptedRecording.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

namespace {

struct Box {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    std::wstring what;
    bool meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::string describe(const Box& box) {
    std::string text(box.what.begin(), box.what.end());
    return "\"" + text + "\" (" + std::to_string(box.left) + ", " + std::to_string(box.top) + ") to (" +
           std::to_string(box.right) + ", " + std::to_string(box.bottom) + ")";
}

const std::wstring words[] = {L"Copy", L"Cut", L"Paste", L"Undo", L"GameOver"};

}  // namespace

class ReplayShowingTest : public PlayStateFixture {
protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        state.reset();
        app.registerState(replayStateName, &replayCreator, false);
        app.registerState(titleScreenName, &titleCreator, false);
        const ScriptedRecording::Outcome played = ScriptedRecording::play(app, drawer);
        ASSERT_FALSE(played.file.empty()) << "the scripted game never ended";
        auto read = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ReplayFile::parse(played.file, *read, error)) << error;
        replay = read;
        // The game's fonts as the game loads them, for the glyphs' measures.
        for (const auto& font : app.loadList().fonts)
            atlases.push_back(
                std::make_shared<FreetypeFontAtlas>(font->path, font->size, glyphs[font->name], font->name));
    }

    void TearDown() override {
        // No drawer takes these pages over, so they are given back here.
        for (const auto& atlas : atlases) delete[] atlas->imageData;
        PlayStateFixture::TearDown();
    }

    std::shared_ptr<ReplayState> startReplay() {
        data->replayRequest = ReplayRequest{replay, ReplayRequest::Mode::watch};
        app.changeState(replayStateName, L"");
        return std::dynamic_pointer_cast<ReplayState>(app.currentState());
    }

    // The box of every text and word the last frame drew, in the window's game units: with the
    // shake's offsets applied as the drawer applies them, and scaled into the letterbox where
    // the frame showed the recorded area in one.
    std::vector<Box> drawnBoxes() {
        std::vector<Box> boxes;
        TwoFloats offset, origin;
        float k = 1.0f;
        auto place = [&](float left, float top, float right, float bottom, const std::wstring& what) {
            boxes.push_back({origin.x + k * left, origin.y + k * top, origin.x + k * right, origin.y + k * bottom, what});
        };
        for (const DrawerCall& call : drawer->calls()) {
            if (call.operation == "translate") offset += call.pos;
            if (call.operation == "showAreaIn") {
                origin = call.pos;
                k = call.size.x / call.offset.x;
            }
            if (call.operation == "resetViewport") {
                origin = TwoFloats();
                k = 1.0f;
            }
            const TwoFloats at = call.pos + offset;
            const bool text = call.operation == "drawText" || call.operation == "drawCachedText";
            if (text) {
                TextLayout layout;
                layout.layout(call.text, glyphs[call.name], call.maxWidth, call.value, call.alignment, call.name,
                              nullptr);
                if (layout.empty()) continue;
                float left = 1e9f, top = 1e9f, right = -1e9f;
                // The font's capitals stand on the baseline; its brackets reach a little below.
                const float below = 0.15f * glyphs[call.name].begin()->second.lineHeight;
                for (const PlacedGlyph& glyph : layout) {
                    left = std::min(left, at.x + glyph.x);
                    right = std::max(right, at.x + glyph.x + glyph.width);
                    top = std::min(top, at.y + glyph.y);
                }
                place(left, top, right, at.y + below, call.text);
            }
            const bool word = std::find(std::begin(words), std::end(words), call.name) != std::end(words);
            if (call.operation == "drawSprite" && word && call.scale.x > 0.0f) {
                const TextureRecord* record = drawer->findTexture(call.name);
                if (!record) continue;
                place(at.x, at.y, at.x + record->width * call.scale.x, at.y + record->height * call.scale.y, call.name);
            }
            // The band of a pause holds its word: nothing else may stand on it.
            if (call.operation == "fillRect" && call.alpha < 1.0f)
                place(call.pos.x, call.pos.y, call.pos.x + call.size.x, call.pos.y + call.size.y, L"band");
        }
        return boxes;
    }

    GameStateCreator<ReplayState> replayCreator;
    GameStateCreator<TitleScreen> titleCreator;
    std::shared_ptr<const Replay> replay;
    std::map<std::wstring, GlyphMap> glyphs;
    std::vector<std::shared_ptr<FreetypeFontAtlas>> atlases;
};

TEST_F(ReplayShowingTest, TheLastTwoSecondsMoveOnAndShowGameOverWithoutThePlayersLines) {
    auto shown = startReplay();
    ASSERT_TRUE(shown);
    while (!shown->reachedEnd() && shown->partedAt() == 0 && shown->updatesPlayed() < 25000) shown->update();
    ASSERT_TRUE(shown->reachedEnd());
    const std::wstring restartLines[] = {GamePlayState::restartText(InputDevice::keyboardAndMouse),
                                         GamePlayState::restartText(InputDevice::gamepad)};
    std::vector<std::vector<DrawerCall>> frames;
    bool gameOverDrawn = false;
    for (int update = 0; update < ReplayState::lingerUpdates - 1; ++update) {
        shown->update();
        drawer->clearCalls();
        shown->draw(drawer);
        frames.push_back(drawer->calls());
        for (const DrawerCall& call : drawer->calls()) {
            if (call.operation == "drawSprite" && call.name == WordPopup::gameOverWord && call.alpha > 0.0f)
                gameOverDrawn = true;
        }
        for (const std::wstring& text : drawer->drawnTexts()) {
            EXPECT_NE(text, L"New High Score!") << "at linger update " << update;
            for (const std::wstring& line : restartLines) EXPECT_NE(text, line) << "at linger update " << update;
        }
    }
    EXPECT_TRUE(gameOverDrawn);
    // Every picture of the two seconds differs from the one before: the debris, the blobs,
    // the word and the background go on.
    int standing = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        bool same = frames[i].size() == frames[i - 1].size();
        for (std::size_t k = 0; same && k < frames[i].size(); ++k) {
            const DrawerCall& a = frames[i][k];
            const DrawerCall& b = frames[i - 1][k];
            same = a.operation == b.operation && a.name == b.name && a.pos == b.pos && a.alpha == b.alpha &&
                   a.scale == b.scale && a.colour == b.colour;
        }
        if (same) ++standing;
    }
    EXPECT_EQ(standing, 0) << "pictures that stood still in the last two seconds";
    // The showing still ends at the two seconds' end.
    const std::size_t changes = app.stateChanges.size();
    shown->update();
    EXPECT_EQ(app.stateChanges.size(), changes + 1);
}

TEST_F(ReplayShowingTest, TheViewersLinesStandClearOfEveryOtherTextAtEveryShapeFrom4By3To21By9) {
    for (const float aspect : {4.0f / 3.0f, 16.0f / 10.0f, 16.0f / 9.0f, 2.0f, 21.0f / 9.0f}) {
        SCOPED_TRACE(aspect);
        drawer->virtualSize() = TwoFloats(1280.0f, 1280.0f / aspect);
        const TwoFloats area = drawer->virtualSize();
        auto shown = startReplay();
        ASSERT_TRUE(shown);
        for (InputDevice device : {InputDevice::keyboardAndMouse, InputDevice::gamepad}) {
            shown->inputDeviceChanged(device);
            const std::wstring viewers[] = {L"REPLAY", L"Best: " + std::to_wstring(replay->end.score),
                                            ReplayState::endText(device)};
            int frames = 0, failures = 0;
            while (failures < 3 && frames < 30000 && (device == InputDevice::gamepad || !shown->reachedEnd())) {
                if (device == InputDevice::gamepad && ++frames > 200) break;
                shown->update();
                ++frames;
                drawer->clearCalls();
                shown->draw(drawer);
                const std::vector<Box> boxes = drawnBoxes();
                for (const std::wstring& line : viewers) {
                    const auto mine = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.what == line; });
                    ASSERT_NE(mine, boxes.end()) << "not drawn";
                    const bool inside = mine->left >= 0.0f && mine->top >= 0.0f && mine->right <= area.x &&
                                        mine->bottom <= area.y;
                    if (!inside) {
                        ADD_FAILURE() << describe(*mine) << " leaves the game area";
                        ++failures;
                    }
                    for (const Box& other : boxes) {
                        if (&other == &*mine || !mine->meets(other)) continue;
                        ADD_FAILURE() << describe(*mine) << " meets " << describe(other) << " at frame " << frames;
                        ++failures;
                    }
                }
            }
            EXPECT_EQ(failures, 0);
        }
        app.changeState(L"GamePlayState", L"");
    }
}

TEST_F(ReplayShowingTest, ARecordingOfAnotherShapeIsShownAtItsOwnShapeLetterboxed) {
    struct Case {
        TwoFloats recorded, window;
        bool letterboxed;
        TwoFloats pos, size;
    };
    const Case cases[] = {
        {{1280, 800}, {1280, 720}, true, {64, 0}, {1152, 720}},
        {{1280, 720}, {1280, 960}, true, {0, 120}, {1280, 720}},
        {{1280, 720}, {1280, 720}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.recorded.y << " shown in " << c.window.y);
        app.size = c.recorded;
        drawer->virtualSize() = app.size;
        const ScriptedRecording::Outcome played = ScriptedRecording::play(app, drawer);
        auto read = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ReplayFile::parse(played.file, *read, error)) << error;
        ASSERT_EQ(read->start.area, c.recorded);
        replay = read;
        drawer->virtualSize() = c.window;
        auto shown = startReplay();
        ASSERT_TRUE(shown);
        shown->update();
        drawer->clearCalls();
        shown->draw(drawer);
        const std::vector<DrawerCall> areas = drawer->callsOf("showAreaIn");
        ASSERT_EQ(areas.size(), c.letterboxed ? 1u : 0u);
        // The background fills the area the game was played in.
        const std::vector<DrawerCall> fills = drawer->callsOf("fillRect");
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.front().size, c.recorded);
        EXPECT_EQ(drawer->virtualSize(), c.window) << "the window's area was not given back";
        if (!c.letterboxed) continue;
        EXPECT_EQ(areas[0].pos, c.pos);
        EXPECT_EQ(areas[0].size, c.size);
        EXPECT_EQ(areas[0].offset, c.recorded);
        // The viewer's lines come after the whole window is back.
        const std::vector<std::string> operations = drawer->operations();
        const auto reset = std::find(operations.begin(), operations.end(), "resetViewport");
        ASSERT_NE(reset, operations.end());
        std::size_t textsAfter = 0;
        for (auto op = reset; op != operations.end(); ++op) textsAfter += *op == "drawCachedText" ? 1 : 0;
        EXPECT_EQ(textsAfter, 3u) << "REPLAY, the recorded score and the end line";
    }
    app.size = TwoFloats(1280, 720);
}
