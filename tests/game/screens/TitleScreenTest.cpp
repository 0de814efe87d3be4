// Title screen: what it draws and where, the scores it shows, the fade-in, and its two inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/GameRandom.h"
#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "game/replays/RecordedPlayState.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayState.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/StateNames.h"
#include "game/shared/TundrelixGlobalData.h"
#include "support/RecordingDrawer.h"
#include "support/TestApplication.h"
#include "text/FreetypeFontAtlas.h"
#include "text/TextLayout.h"

class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override { gameRandom().seed(20261220); }

    std::shared_ptr<TitleScreen> makeScreen() { return std::make_shared<TitleScreen>(&app, nullptr); }

    // A best game of 1 update and 5 points in the save folder.
    void saveBestGame() {
        Replay replay;
        replay.addUpdate(0);
        replay.end = Replay::End{5, 1, 0};
        ASSERT_TRUE(
            ReplayFile::write(app.tundrelixData()->saveFolderFile(RecordedPlayState::bestGameFile), replay));
    }
    // The replay the title asked for, if it asked for the replay state.
    const ReplayRequest* askedReplay() const {
        if (app.stateChanges.empty() || app.stateChanges.back().first != replayStateName) return nullptr;
        return &app.tundrelixData()->replayRequest;
    }

    TestApplication app;
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
};

TEST_F(TitleScreenTest, DrawsBackgroundTitleHeadingScoresAndInstructionInThatOrder) {
    app.tundrelixData()->highScore = 42;
    app.tundrelixData()->lastScore = 17;
    std::shared_ptr<TitleScreen> screen = makeScreen();
    screen->draw(drawer);

    EXPECT_EQ(drawer->operations(),
              (std::vector<std::string>{"fillRect", "drawTiled", "drawTiled", "drawSprite", "drawCachedText",
                                        "drawCachedText", "drawCachedText", "fillRect"}));

    const DrawerCall title = drawer->callsOf("drawSprite").at(0);
    EXPECT_EQ(title.name, L"Title");
    EXPECT_EQ(title.pos, TwoFloats(215.0f, 32.0f));  // (1280 - 850) / 2: centred
    EXPECT_EQ(title.scale, TwoFloats(1.0f, 1.0f));
    EXPECT_EQ(title.colour, ThreeFloats(1, 1, 1));
    EXPECT_EQ(title.alpha, 1.0f);

    struct ExpectedText {
        std::wstring text;
        std::wstring font;
        float top;
        const TextLayout* layout;
    };
    const std::vector<ExpectedText> expected = {
        {L"Scores:", L"Font0", 340.0f, &screen->headingTextLayout},
        {L"Hi: 42\nLast: 17", L"Font1", 400.0f, &screen->scoresTextLayout},
        {L"Click to Start/[Escape] to Quit", L"Font0", 680.0f, &screen->instructionTextLayout},
    };
    const std::vector<DrawerCall> texts = drawer->callsOf("drawCachedText");
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].name, expected[i].font);
        EXPECT_EQ(texts[i].layout, expected[i].layout);
        EXPECT_EQ(texts[i].pos, TwoFloats(0.0f, expected[i].top));
        EXPECT_EQ(texts[i].maxWidth, 1280.0f);
        EXPECT_EQ(texts[i].alignment, TextAlignment::Centre);
        EXPECT_EQ(texts[i].value, 1.0f);
        EXPECT_EQ(texts[i].colour, ThreeFloats(1, 1, 1));
        EXPECT_EQ(texts[i].alpha, 1.0f);
    }

    const DrawerCall overlay = drawer->callsOf("fillRect").back();
    EXPECT_EQ(overlay.pos, TwoFloats(0.0f, 0.0f));
    EXPECT_EQ(overlay.size, TwoFloats(1280.0f, 720.0f));
    EXPECT_EQ(overlay.colour, ThreeFloats(0.33f, 0.5f, 0.66f));
    EXPECT_EQ(overlay.alpha, 1.0f);
}

TEST_F(TitleScreenTest, LayoutFollowsTheGameAreaSize) {
    drawer->virtualArea = TwoFloats(1280.0f, 960.0f);
    makeScreen()->draw(drawer);
    EXPECT_EQ(drawer->callsOf("drawSprite").at(0).pos, TwoFloats(215.0f, 32.0f));
    const std::vector<DrawerCall> texts = drawer->callsOf("drawCachedText");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].pos, TwoFloats(0.0f, 920.0f));
    EXPECT_EQ(drawer->callsOf("fillRect").back().size, TwoFloats(1280.0f, 960.0f));

    drawer->clearCalls();
    drawer->virtualArea = TwoFloats(1850.0f, 720.0f);
    makeScreen()->draw(drawer);
    EXPECT_EQ(drawer->callsOf("drawSprite").at(0).pos, TwoFloats(500.0f, 32.0f));
    EXPECT_EQ(drawer->callsOf("drawCachedText").at(0).maxWidth, 1850.0f);
}

TEST_F(TitleScreenTest, ShowsTheScoresOfTheGlobalData) {
    struct Case {
        int best;
        int last;
        std::wstring text;
    };
    const std::vector<Case> cases = {
        {0, 0, L"Hi: 0\nLast: 0"},
        {42, 17, L"Hi: 42\nLast: 17"},
        {1234567, 0, L"Hi: 1234567\nLast: 0"},
        {-5, -12, L"Hi: -5\nLast: -12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        app.tundrelixData()->highScore = c.best;
        app.tundrelixData()->lastScore = c.last;
        drawer->clearCalls();
        makeScreen()->draw(drawer);
        EXPECT_EQ(drawer->drawnTexts().at(1), c.text);
    }
}

TEST_F(TitleScreenTest, ScoresAreZeroWithoutAScoresFileOrWithoutGlobalData) {
    // The test application's scores file does not exist yet.
    makeScreen()->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().at(1), L"Hi: 0\nLast: 0");

    TestApplication bare{std::shared_ptr<GlobalData>()};
    drawer->clearCalls();
    std::make_shared<TitleScreen>(&bare, nullptr)->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().at(1), L"Hi: 0\nLast: 0");
}

TEST_F(TitleScreenTest, FadesInFromBlueGreyOverFiftyFramesThenDrawsNoOverlay) {
    std::shared_ptr<TitleScreen> screen = makeScreen();
    std::vector<float> overlays;
    for (int frame = 0; frame < 80; ++frame) {
        screen->update();
        drawer->clearCalls();
        screen->draw(drawer);
        const std::vector<DrawerCall> rects = drawer->callsOf("fillRect");
        // The background's rectangle is always first; a second one is the overlay.
        ASSERT_GE(rects.size(), 1u);
        ASSERT_LE(rects.size(), 2u);
        if (rects.size() == 2) {
            ASSERT_EQ(overlays.size(), static_cast<std::size_t>(frame)) << "the overlay came back";
            EXPECT_EQ(rects[1].colour, ThreeFloats(0.33f, 0.5f, 0.66f));
            overlays.push_back(rects[1].alpha);
        }
    }
    // The fade steps after the frame that shows it: the first drawing, which follows the
    // first update, has the full overlay, and 50 pictures have one (51 if the float sum of
    // the steps left a last faint one).
    ASSERT_GE(overlays.size(), 50u);
    EXPECT_LE(overlays.size(), 51u);
    EXPECT_EQ(overlays[0], 1.0f);
    for (std::size_t i = 1; i < overlays.size(); ++i)
        EXPECT_NEAR(overlays[i - 1] - overlays[i], 0.02f, 1e-5f);
    // The last overlay is faint but still positive; the fade then stays at or below 0.
    EXPECT_GT(overlays.back(), 0.0f);
    EXPECT_LT(overlays.back(), 0.02f + 1e-5f);
    EXPECT_LE(screen->fade, 0.0f);
}

TEST_F(TitleScreenTest, OnlyTheEscapeActionQuits) {
    struct Case {
        std::wstring action;
        std::wstring key;
        int quits;
    };
    const std::vector<Case> cases = {
        {L"Escape", L"Escape", 1}, {L"Escape", L"Q", 1},     {L"", L"Escape", 0},
        {L"escape", L"Escape", 0}, {L"Action", L"Space", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action.begin(), c.action.end()));
        TestApplication fresh;
        TitleScreen screen(&fresh, nullptr);
        screen.keyPressed(c.action, c.key, Modifier::none);
        screen.keyReleased(c.action, c.key, Modifier::none);
        EXPECT_EQ(fresh.quitRequests, c.quits);
        EXPECT_EQ(fresh.exitStatus, 0);
        EXPECT_TRUE(fresh.stateChanges.empty());
    }
}

TEST_F(TitleScreenTest, AnyMouseButtonStartsAGame) {
    for (int button : {1, 2, 3, 6}) {
        SCOPED_TRACE(button);
        TestApplication fresh;
        auto screen = std::make_shared<TitleScreen>(&fresh, nullptr);
        screen->mouseMoved(TwoFloats(10.0f, 10.0f));
        screen->mouseReleased(button, TwoFloats(10.0f, 10.0f));
        EXPECT_TRUE(fresh.stateChanges.empty());
        screen->mousePressed(button, TwoFloats(100.0f, 200.0f));
        ASSERT_EQ(fresh.stateChanges.size(), 1u);
        EXPECT_EQ(fresh.stateChanges[0].first, L"GamePlayState");
        EXPECT_EQ(fresh.stateChanges[0].second, L"");
        EXPECT_EQ(fresh.quitRequests, 0);
    }
}

TEST_F(TitleScreenTest, BackgroundStartsFromItsOwnColourAndMovesEveryUpdate) {
    std::shared_ptr<TitleScreen> screen = makeScreen();
    // The first colour is drawn against the title's start colour, so it differs from it.
    EXPECT_NE(screen->background.backgroundColour, ThreeFloats(0.33f, 0.5f, 0.33f));

    screen->update();
    screen->draw(drawer);
    const TwoFloats firstOffset = drawer->callsOf("drawTiled").at(0).textureOrigin;
    // Drawing again without an update shows the same picture: the background moves per update.
    drawer->clearCalls();
    screen->draw(drawer);
    EXPECT_EQ(drawer->callsOf("drawTiled").at(0).textureOrigin, firstOffset);
    drawer->clearCalls();
    screen->update();
    screen->draw(drawer);
    const TwoFloats secondOffset = drawer->callsOf("drawTiled").at(0).textureOrigin;
    EXPECT_NE(firstOffset, secondOffset);
    EXPECT_EQ(secondOffset, screen->background.layer1Offset);
}

TEST_F(TitleScreenTest, RShowsTheSavedBestGameAndDoesNothingWithoutOne) {
    auto screen = makeScreen();
    screen->keyPressed(L"", L"r", Modifier::none);
    EXPECT_TRUE(app.stateChanges.empty()) << "no best game yet";

    saveBestGame();
    screen->keyPressed(L"", L"q", Modifier::none);
    EXPECT_TRUE(app.stateChanges.empty());
    screen->keyPressed(L"", L"r", Modifier::none);
    const ReplayRequest* asked = askedReplay();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(asked->replay);
    EXPECT_EQ(asked->replay->end.score, 5);
    EXPECT_EQ(asked->mode, ReplayRequest::Mode::watch);
    EXPECT_EQ(app.quitRequests, 0);
}

TEST_F(TitleScreenTest, TheGamepadsYShowsTheBestGameAsRDoesAndADriftingStickIsNoInput) {
    saveBestGame();
    auto screen = makeScreen();
    // Y is bound to Paste and Replay; the title heeds Replay alone.
    screen->keyPressed(L"Paste", L"Joy0Button3", Modifier::none);
    EXPECT_TRUE(app.stateChanges.empty());
    screen->keyPressed(L"Replay", L"Joy0Button3", Modifier::none);
    const ReplayRequest* asked = askedReplay();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, ReplayRequest::Mode::watch);

    // The attract mode's idle count: a stick within its dead zone does not reset it.
    screen = makeScreen();
    for (int i = 0; i < 10; ++i) screen->update();
    screen->stickMoved(TwoFloats(0.1f, -0.1f));
    EXPECT_EQ(screen->idleUpdates, 10);
    screen->stickMoved(TwoFloats(0.9f, 0.0f));
    EXPECT_EQ(screen->idleUpdates, 0);
}

TEST_F(TitleScreenTest, ABestGameThatCannotBePlayedIsNamedInOneLineAndTheTitleStays) {
    std::ofstream(toUtf8(app.tundrelixData()->saveFolderFile(RecordedPlayState::bestGameFile)),
                  std::ios::binary)
        << "TundrelixReplay 2 whatever\n";
    auto screen = makeScreen();
    ::testing::internal::CaptureStderr();
    screen->keyPressed(L"", L"r", Modifier::none);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app.stateChanges.empty());
    EXPECT_NE(said.find("bestGame.replay: it is a replay of format version 2"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(TitleScreenTest, LeftAloneForThirtySecondsTheTitlePlaysTheBestGameOnce) {
    // As README says it: 30 seconds, of 60 updates each.
    constexpr int thirtySeconds = 30 * 60;
    saveBestGame();
    auto screen = makeScreen();
    // Input of every kind starts the wait afresh.
    const std::vector<std::function<void()>> inputs = {
        [&] { screen->mouseMoved(TwoFloats(1.0f, 2.0f)); },
        [&] { screen->keyPressed(L"", L"x", Modifier::none); },
        [&] { screen->keyReleased(L"", L"x", Modifier::none); },
        [&] { screen->mouseWheel(1); },
        [&] { screen->joystickAxis(L"", 0.5f, 0, 0); },
    };
    for (const auto& input : inputs) {
        for (int i = 0; i < thirtySeconds - 1; ++i) screen->update();
        input();
    }
    for (int i = 0; i < thirtySeconds - 1; ++i) screen->update();
    EXPECT_TRUE(app.stateChanges.empty());
    screen->update();
    const ReplayRequest* asked = askedReplay();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, ReplayRequest::Mode::attract);

    // Without a best game the title stays as it is, and does not look again and again.
    TestApplication empty;
    TitleScreen alone(&empty, nullptr);
    for (int i = 0; i < 3 * thirtySeconds; ++i) alone.update();
    EXPECT_TRUE(empty.stateChanges.empty());
    EXPECT_TRUE(alone.attractTried);
}

TEST_F(TitleScreenTest, AStickDriftingWithinItsDeadZoneOnEitherPathDoesNotKeepTheAttractModeAway) {
    constexpr int thirtySeconds = 30 * 60;
    saveBestGame();
    auto screen = makeScreen();
    // A pad at rest that reads a little off centre, as SDL 1.2 hands it over: each axis's
    // motion as a raw axis and again as the stick's deflection. Every pair of readings stays
    // within the dead zone's radius of 0.2.
    const float drift[] = {0.14f, -0.1f, 0.12f, -0.14f};
    float lastY = 0.0f;
    for (int i = 0; i < thirtySeconds; ++i) {
        ASSERT_TRUE(app.stateChanges.empty()) << "after " << i << " updates";
        const float x = drift[i % 4], y = drift[(i + 1) % 4];
        screen->joystickAxis(L"", x, 0, 0);
        screen->stickMoved(TwoFloats(x, lastY));
        screen->joystickAxis(L"", y, 0, 1);
        screen->stickMoved(TwoFloats(x, y));
        lastY = y;
        screen->update();
    }
    const ReplayRequest* asked = askedReplay();
    ASSERT_TRUE(asked) << "the attract mode begins after thirty seconds of drift";
    EXPECT_EQ(asked->mode, ReplayRequest::Mode::attract);

    // Just beyond the dead zone, on one axis alone, the stick is input.
    for (const float pushed : {0.25f, -0.25f}) {
        auto fresh = makeScreen();
        for (int i = 0; i < 100; ++i) fresh->update();
        fresh->joystickAxis(L"", pushed, 0, 1);
        EXPECT_EQ(fresh->idleUpdates, 0) << pushed;
    }
}

TEST_F(TitleScreenTest, TheCommandLinesReplayPlaysAtTheFirstUpdateOrQuitsWhenItCannot) {
    saveBestGame();
    app.tundrelixData()->replayOnStart = app.tundrelixData()->saveFolderFile(RecordedPlayState::bestGameFile);
    auto screen = makeScreen();
    screen->update();
    const ReplayRequest* asked = askedReplay();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->mode, ReplayRequest::Mode::quitAtEnd);
    EXPECT_TRUE(app.tundrelixData()->replayOnStart.empty()) << "played once only";

    TestApplication other;
    other.tundrelixData()->replayOnStart = L"/nonexistent/game.replay";
    TitleScreen title(&other, nullptr);
    ::testing::internal::CaptureStderr();
    title.update();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Tundrelix: cannot play /nonexistent/game.replay: there is no such file\n");
    EXPECT_EQ(other.quitRequests, 1);
    EXPECT_EQ(other.exitStatus, 1) << "a refused file ends the program with a failure";
    EXPECT_TRUE(other.stateChanges.empty());
}

namespace {

// A board of five names of the widest letters and the longest scores, and a rank far down.
BoardLink::Standing widestStanding() {
    BoardLink::Standing standing;
    for (int i = 1; i <= 5; ++i) {
        BoardEntry entry;
        entry.rank = i;
        entry.name = std::string(20, 'W');
        entry.score = 99999999999LL - i;
        standing.top.push_back(entry);
    }
    BoardEntry own;
    own.name = "Ada";
    own.rank = 1234567;
    own.score = 3;
    standing.own = own;
    standing.total = 9999999;
    standing.fetches = 1;
    return standing;
}

// The box a drawn text covers, laid out with the shipped font as the drawer lays it out: from
// the top of its tallest glyph to a descender's depth below its last baseline.
struct TextBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool meets(const TextBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

class ShippedFonts {
public:
    ShippedFonts()
        : large(fontPath(), 64, largeGlyphs, L"Font0"), small(fontPath(), 32, smallGlyphs, L"Font1") {}
    // No drawer takes the pages over, so they are given back here.
    ~ShippedFonts() {
        delete[] large.imageData;
        delete[] small.imageData;
    }
    ShippedFonts(const ShippedFonts&) = delete;
    ShippedFonts& operator=(const ShippedFonts&) = delete;

    TextBox box(const DrawerCall& call) {
        GlyphMap& glyphs = call.name == L"Font0" ? largeGlyphs : smallGlyphs;
        const float pixels = call.name == L"Font0" ? 64.0f : 32.0f;
        TextLayout layout;
        layout.layout(call.text, glyphs, call.maxWidth, call.value, call.alignment, call.name, nullptr);
        TextBox box;
        for (const PlacedGlyph& glyph : layout) {
            const GlyphInfo& info = glyphs.at(glyph.character);
            const float baseline = call.pos.y + glyph.y + info.top * call.value;
            box.left = std::min(box.left, call.pos.x + glyph.x);
            box.right = std::max(box.right, call.pos.x + glyph.x + glyph.width);
            box.top = std::min(box.top, call.pos.y + glyph.y);
            box.bottom = std::max(box.bottom, baseline + 0.3f * pixels * call.value);
        }
        return box;
    }

private:
    static std::wstring fontPath() { return joinPath(joinPath(exeFolder(), L"fonts"), L"LeagueGothic.otf"); }
    GlyphMap largeGlyphs, smallGlyphs;
    FreetypeFontAtlas large, small;
};

}  // namespace

TEST_F(TitleScreenTest, TheBoardShowsTheTopFiveInTwoColumnsAndThePlayersRankAndNothingWhenEmpty) {
    std::shared_ptr<TitleScreen> screen = makeScreen();
    BoardLink::Standing standing = widestStanding();
    standing.top[0].name = "Ada";
    standing.top[0].score = 5400;
    standing.top[1].name = "Bo";
    standing.top[1].score = 3100;
    standing.top.resize(4);
    standing.own = standing.top[0];
    standing.total = 340;
    screen->showStanding(standing);
    EXPECT_EQ(screen->boardLeftText(), L"1. Ada  5400\n2. Bo  3100\n3. WWWWWWWWWWWWWWWWWWWW  99999999996");
    EXPECT_EQ(screen->boardRightText(), L"4. WWWWWWWWWWWWWWWWWWWW  99999999995\nYou: #1 of 340");
    screen->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().size(), 5u);

    // Nobody ranked yet (or a board not reached): nothing is drawn of the board.
    screen->showStanding(BoardLink::Standing{{}, std::nullopt, 0, 2});
    EXPECT_EQ(screen->boardLeftText(), L"");
    EXPECT_EQ(screen->boardRightText(), L"");
    drawer->clearCalls();
    screen->draw(drawer);
    EXPECT_EQ(drawer->drawnTexts().size(), 3u);
}

TEST_F(TitleScreenTest, TheBoardStandsClearOfEveryOtherTitleTextAtEveryShapeFrom4By3To21By9) {
    ShippedFonts fonts;
    const TwoFloats shapes[] = {{1280.0f, 960.0f}, {1280.0f, 800.0f}, {1280.0f, 720.0f}, {1680.0f, 720.0f}};
    for (const TwoFloats& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.x) + " x " + std::to_string(shape.y));
        drawer->clearCalls();
        drawer->virtualArea = shape;
        std::shared_ptr<TitleScreen> screen = makeScreen();
        screen->showStanding(widestStanding());
        screen->draw(drawer);
        const std::vector<DrawerCall> texts = drawer->callsOf("drawCachedText");
        ASSERT_EQ(texts.size(), 5u);
        std::vector<TextBox> boxes;
        for (const DrawerCall& text : texts) boxes.push_back(fonts.box(text));
        // Heading, scores, the two columns, the instruction line, each on the screen and
        // clear of every other.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(toUtf8(texts[i].text));
            EXPECT_GE(boxes[i].left, 0.0f);
            EXPECT_LE(boxes[i].right, shape.x);
            EXPECT_LE(boxes[i].bottom, shape.y);
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].meets(boxes[j])) << "meets " << toUtf8(texts[j].text);
        }
        // Under the scores.
        EXPECT_GT(boxes[2].top, boxes[1].bottom);
        EXPECT_GT(boxes[3].top, boxes[1].bottom);
        // As large as the scores, so as legible as they are in a small window.
        EXPECT_EQ(texts[2].value, texts[1].value);
        EXPECT_EQ(texts[2].name, texts[1].name);
    }
}
