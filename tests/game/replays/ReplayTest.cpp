// Replays: a scripted game recorded by the play state the game registers, saved at game
// over, read back and played again through the real play state; a changed file parts where
// it was changed; the reader's refusals; and the guard that nothing but the recorded input
// decides a game (the drawing's rhythm and the window's shape change nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"
#include "game/play/PlayStateFixture.h"
#include "game/replays/ArenaChecksum.h"
#include "game/replays/RecordedPlayState.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"
#include "game/replays/ReplayHost.h"
#include "game/replays/ReplayState.h"
#include "game/screens/TitleScreen.h"
#include "game/shared/StateNames.h"
#include "game/shared/VectorMath.h"
#include "support/AllocationCounter.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A state that draws nothing and draws no random number, to stand between two games.
class BlankState : public GameState {
public:
    BlankState(Application* application, std::shared_ptr<Sounder>) : GameState(application) {}
    void draw(std::shared_ptr<Drawer>) override {}
    std::wstring name() override { return L"Blank"; }
};

// How a played or replayed game came out.
struct Outcome {
    int score = 0;
    std::uint32_t updates = 0;
    std::uint32_t checksum = 0;
};

}  // namespace

class ReplayTest : public PlayStateFixture {
protected:
    void SetUp() override {
        PlayStateFixture::SetUp();
        app.registerState(L"GamePlayState", &recordedCreator, false);
        app.registerState(replayStateName, &replayCreator, false);
        app.registerState(L"Blank", &blankCreator, false);
        app.registerState(titleScreenName, &titleCreator, false);
    }

    fs::path saved(const wchar_t* name) const { return fs::path(toUtf8(data->saveFolderFile(name))); }

    // What the script does at an update besides its steering and chords.
    enum class Step { windowAway, windowBack, start };

    // A game played by script on a fresh recorded play state: the pointer circles the middle,
    // the ability chords come now and then, the window goes away and comes back and Start is
    // pressed as `steps` say (no input reaches the game while the window is away), the
    // pickups are flown into and their chords pressed, and from update `attackFrom` the ship
    // is steered into the nearest enemy. The state is drawn after
    // every `updatesPerDrawing`-th update (never for 0). Returns at the game-over update.
    Outcome playRecorded(int updatesPerDrawing = 1) {
        // One state at a time, as in the program: the last one goes before the next is made.
        recorded.reset();
        replaying.reset();
        app.changeState(L"Blank", L"");
        gameRandom().seed(gameSeed);
        app.changeState(L"GamePlayState", L"");
        recorded = std::dynamic_pointer_cast<RecordedPlayState>(app.currentState());
        EXPECT_TRUE(recorded);
        if (!recorded) return {};
        usedAbilities = 0;
        bool away = false;
        const int lastUpdate = 20000 + (steps.empty() ? 0 : steps.back().first);
        for (int update = 1; update <= lastUpdate; ++update) {
            for (const auto& [at, step] : steps) {
                if (at != update) continue;
                if (step == Step::start) recorded->keyPressed(L"Pause", L"Joy0Button7", Modifier::none);
                if (step != Step::start) recorded->setPaused(away = step == Step::windowAway);
            }
            if (away) {
                recorded->update();
                continue;
            }
            TwoFloats pointer = evasivePointer();
            if (update > attackFrom && !recorded->arena.enemies().empty())
                pointer = recorded->arena.enemies().front()->position;
            recorded->mouseMoved(pointer);
            // The chords of whatever ability the ship holds, and now and then a stray one.
            const Ability held = recorded->ability;
            if (update % 20 == 0 && held != Ability::none) ++usedAbilities;
            if (update % 20 == 0 && held == Ability::clipboard)
                recorded->keyPressed(L"", L"c", Modifier::ctrl);
            if (update % 20 == 10 && held == Ability::clipboard)
                recorded->keyPressed(L"", L"v", Modifier::ctrl);
            if (update % 20 == 0 && held == Ability::undo) recorded->keyPressed(L"", L"z", Modifier::ctrl);
            if (update % 20 == 0 && held == Ability::selectAll)
                recorded->keyPressed(L"Action", L"a", Modifier::ctrl);
            if (update % 20 == 10 && held == Ability::selectAll)
                recorded->keyPressed(L"", L"Delete", Modifier::none);
            if (update % 97 == 11) recorded->keyReleased(L"", L"c", Modifier::ctrl);
            if (update % 97 == 50) recorded->mousePressed(1, pointer);
            if (update % 97 == 51) recorded->mouseReleased(1, pointer);
            recorded->update();
            if (updatesPerDrawing > 0 && update % updatesPerDrawing == 0) recorded->draw(drawer);
            if (recorded->arena.player()->hit)
                return {data->score.total(), recorded->replay().updates(), ArenaChecksum::arena(*recorded)};
        }
        ADD_FAILURE() << "the scripted game never ended";
        return {};
    }

    // Of 16 directions (and standing still), the one whose path over the next 20 updates
    // keeps clearest of the enemies, mines, enemy bullets and edges, drawn a little to a pickup.
    TwoFloats evasivePointer() const {
        const TwoFloats p = recorded->arena.player()->position;
        float bestPenalty = 1e30f;
        TwoFloats best = p;
        for (int c = 0; c <= 16; ++c) {
            const float a = static_cast<float>(c) * 6.2831855f / 16.0f;
            const TwoFloats mouse = c == 16 ? p : p + TwoFloats(std::sin(a), std::cos(a)) * 250.0f;
            float penalty = 0.0f;
            auto near = [&](float clearance) {
                if (clearance < 150.0f)
                    penalty += 1.0f / (std::max(clearance, 0.5f) * std::max(clearance, 0.5f));
            };
            TwoFloats at = p;
            for (int k = 1; k <= 20; ++k) {
                at += (mouse - at) * 0.1f;
                near(at.x - 24.0f);
                near(1256.0f - at.x);
                near(at.y - 24.0f);
                near(696.0f - at.y);
                for (const auto& e : recorded->arena.enemies())
                    near(distanceBetween(at, e->position) - 48.0f - 2.4f * k);
                for (const auto& m : recorded->arena.mines()) near(distanceBetween(at, m->position) - 44.0f);
                for (const auto& b : recorded->arena.enemyBullets())
                    near(distanceBetween(at, b->position + b->direction * (12.0f * k)) - 44.0f);
            }
            // Pickups draw the ship a little.
            if (!recorded->arena.pickups().empty())
                penalty += 2e-6f * distanceBetween(at, recorded->arena.pickups().front()->position);
            if (penalty < bestPenalty) {
                bestPenalty = penalty;
                best = mouse;
            }
        }
        return best;
    }

    // Plays `replay` through the replay state until it has shown its end or parted.
    Outcome playBack(std::shared_ptr<const Replay> replay, int updatesPerDrawing = 1) {
        data->replayRequest = ReplayRequest{std::move(replay), ReplayRequest::Mode::watch};
        recorded.reset();
        replaying.reset();
        app.changeState(replayStateName, L"");
        replaying = std::dynamic_pointer_cast<ReplayState>(app.currentState());
        EXPECT_TRUE(replaying);
        if (!replaying) return {};
        for (int update = 1; update <= 25000 && !replaying->reachedEnd() && replaying->partedAt() == 0;
             ++update) {
            // The viewer's pointer and stick go anywhere: they must change nothing.
            replaying->mouseMoved(TwoFloats(static_cast<float>(update % 1280), 10.0f));
            replaying->stickMoved(TwoFloats(update % 2 == 0 ? 1.0f : -1.0f, 0.5f));
            replaying->update();
            if (updatesPerDrawing > 0 && update % updatesPerDrawing == 0) replaying->draw(drawer);
        }
        return {replaying->replayScore(), replaying->updatesPlayed(), ArenaChecksum::arena(*replaying)};
    }

    // From this update on the script steers into an enemy, so that the game ends.
    int attackFrom = 1200;
    // In the order of their updates.
    std::vector<std::pair<int, Step>> steps = {{100, Step::windowAway}, {130, Step::windowBack}};
    // A start whose scripted game lasts past its first pickup and uses the ability.
    static constexpr std::uint32_t gameSeed = 4;
    int usedAbilities = 0;  // chords pressed while an ability was held
    GameStateCreator<RecordedPlayState> recordedCreator;
    GameStateCreator<ReplayState> replayCreator;
    GameStateCreator<BlankState> blankCreator;
    GameStateCreator<TitleScreen> titleCreator;
    std::shared_ptr<RecordedPlayState> recorded;
    std::shared_ptr<ReplayState> replaying;
};

TEST_F(ReplayTest, ARecordedGameReplaysThroughThePlayStateToTheSameScoreUpdatesAndChecksum) {
    data->highScore = -1;
    const Outcome played = playRecorded();
    ASSERT_GT(played.updates, 400u);
    EXPECT_GT(played.score, 0) << "the script should kill something";
    EXPECT_GT(usedAbilities, 0) << "the script should use an ability";
    const Replay& recording = recorded->replay();
    EXPECT_EQ(recording.end.score, played.score);
    EXPECT_EQ(recording.end.updates, played.updates);
    EXPECT_EQ(recording.end.checksum, played.checksum);
    EXPECT_EQ(recording.start.randomCounter, gameSeed);
    EXPECT_EQ(recording.start.area, TwoFloats(1280.0f, 720.0f));
    EXPECT_FALSE(recorded->recordingNow());

    // Read back from the file the game over wrote.
    auto fromFile = std::make_shared<Replay>();
    std::string error;
    ASSERT_TRUE(ReplayFile::read(data->saveFolderFile(RecordedPlayState::lastGameFile), *fromFile, error))
        << error;
    EXPECT_TRUE(*fromFile == recording);

    const int bestBefore = data->highScore;
    const int lastBefore = data->lastScore;
    // A replay that recorded itself would save its game anew.
    fs::remove(saved(RecordedPlayState::lastGameFile));
    gameRandom().seed(777);
    ::testing::internal::CaptureStderr();
    const Outcome replayed = playBack(fromFile);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(replaying->reachedEnd());
    EXPECT_EQ(replaying->partedAt(), 0u);
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.updates, played.updates);
    EXPECT_EQ(replayed.checksum, played.checksum);
    // Nothing of the player's: no score, no pointer warp, no new recording.
    EXPECT_EQ(data->highScore, bestBefore);
    EXPECT_EQ(data->lastScore, lastBefore);
    EXPECT_EQ(data->score.total(), played.score) << "the running score is the recorded game's own";
    EXPECT_FALSE(fs::exists(saved(RecordedPlayState::lastGameFile))) << "the replay was recorded";

    // It shows its end for two seconds (of 60 updates each, as README says), then returns
    // to the title.
    const std::size_t changes = app.stateChanges.size();
    for (int i = 0; i < 2 * 60 - 1; ++i) replaying->update();
    EXPECT_EQ(app.stateChanges.size(), changes);
    replaying->update();
    ASSERT_EQ(app.stateChanges.size(), changes + 1);
    EXPECT_EQ(app.stateChanges.back().first, L"TitleScreen");
    // The generator's counter is put back as the replay found it once the replay is gone.
    app.changeState(L"Blank", L"");
    replaying.reset();
    EXPECT_EQ(gameRandom().counter(), 777u);
}

TEST_F(ReplayTest, AGamePlayedWithTheGamepadsStickAndButtonsReplaysToTheSameEnd) {
    // The stick steers (the target it sets each update is what the recording keeps), Start
    // pauses for a while, and the buttons' actions use the abilities.
    data->highScore = -1;
    recorded.reset();
    app.changeState(L"Blank", L"");
    gameRandom().seed(gameSeed);
    app.changeState(L"GamePlayState", L"");
    recorded = std::dynamic_pointer_cast<RecordedPlayState>(app.currentState());
    ASSERT_TRUE(recorded);
    recorded->inputDeviceChanged(InputDevice::gamepad);
    Outcome played;
    for (int update = 1; update <= 20000 && !recorded->arena.player()->hit; ++update) {
        const TwoFloats ship = recorded->arena.player()->position;
        TwoFloats towards = evasivePointer();
        if (update > attackFrom && !recorded->arena.enemies().empty())
            towards = recorded->arena.enemies().front()->position;
        const TwoFloats way = towards - ship;
        const float length = std::max(std::hypot(way.x, way.y), 1.0f);
        recorded->stickMoved(way / std::max(length, 250.0f));
        const Ability held = recorded->ability;
        if (update % 20 == 0 && held == Ability::clipboard)
            recorded->keyPressed(L"Copy", L"Joy0Button2", Modifier::none);
        if (update % 20 == 10 && held == Ability::clipboard)
            recorded->keyPressed(L"Paste", L"Joy0Button3", Modifier::none);
        if (update % 20 == 0 && held == Ability::undo)
            recorded->keyPressed(L"Undo", L"Joy0Button4", Modifier::none);
        if (update % 20 == 0 && held == Ability::selectAll)
            recorded->keyPressed(L"SelectAll", L"Joy0Button5", Modifier::none);
        if (update % 20 == 10 && held == Ability::selectAll)
            recorded->keyPressed(L"Delete", L"Joy0Button1", Modifier::none);
        if (update == 150 || update == 190) recorded->keyPressed(L"Pause", L"Joy0Button7", Modifier::none);
        recorded->update();
        recorded->draw(drawer);
        if (recorded->arena.player()->hit)
            played = {data->score.total(), recorded->replay().updates(), ArenaChecksum::arena(*recorded)};
    }
    ASSERT_TRUE(recorded->arena.player()->hit) << "the scripted game never ended";
    ASSERT_GT(played.updates, 400u);
    const auto recording = std::make_shared<Replay>(recorded->replay());
    const Outcome replayed = playBack(recording);
    EXPECT_TRUE(replaying->reachedEnd());
    EXPECT_EQ(replaying->partedAt(), 0u);
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.updates, played.updates);
    EXPECT_EQ(replayed.checksum, played.checksum);
}

TEST_F(ReplayTest, TheDrawnReplayShowsTheWordReplayAndTheRecordedScore) {
    data->highScore = -1;
    const Outcome played = playRecorded();
    auto replay = std::make_shared<Replay>(recorded->replay());
    data->replayRequest = ReplayRequest{replay, ReplayRequest::Mode::watch};
    const std::size_t pointerMoves = app.mousePositions.size();
    app.changeState(replayStateName, L"");
    auto shown = std::dynamic_pointer_cast<ReplayState>(app.currentState());
    ASSERT_TRUE(shown);
    shown->update();
    drawer->clearCalls();
    shown->draw(drawer);
    const auto texts = drawer->drawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"REPLAY"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Best: " + std::to_wstring(played.score)), texts.end());
    EXPECT_EQ(app.mousePositions.size(), pointerMoves) << "the replayed game moved the viewer's pointer";
}

TEST_F(ReplayTest, TheGameOverSavesTheLastGameAlwaysAndTheBestGameOnlyOnANewBest) {
    const Outcome first = playRecorded();
    const int score = first.score;
    ASSERT_GT(score, 0);
    struct Case {
        int bestBefore;
        int fileBest;  // the best another copy of the game saved meanwhile, -1 for no file
        bool bestWritten;
    };
    const Case cases[] = {
        {score - 1, -1, true},     {score, -1, false},        {score + 1000, -1, false},
        {score - 1, score, false},  // a tie with what the other copy saved is no new best
        {score - 1, score + 1, false}, {score - 1, score - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bestBefore) + " " + std::to_string(c.fileBest));
        fs::remove(saved(RecordedPlayState::lastGameFile));
        fs::remove(saved(RecordedPlayState::bestGameFile));
        fs::remove(saved(L"highScores.txt"));
        if (c.fileBest >= 0) std::ofstream(saved(L"highScores.txt")) << c.fileBest << "\n0\n";
        data->highScore = c.bestBefore;
        const Outcome played = playRecorded();
        EXPECT_EQ(played.score, score);
        EXPECT_TRUE(fs::exists(saved(RecordedPlayState::lastGameFile)));
        EXPECT_EQ(fs::exists(saved(RecordedPlayState::bestGameFile)), c.bestWritten);
        if (c.bestWritten) {
            EXPECT_EQ(fileText(saved(RecordedPlayState::bestGameFile)),
                      fileText(saved(RecordedPlayState::lastGameFile)));
        }
        // Beside them only the scores: no temporary file is left.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(saved(L"x").parent_path()))
            names.insert(entry.path().filename().string());
        for (const std::string& name : names) EXPECT_EQ(name.find(".new"), std::string::npos) << name;
    }
}

TEST_F(ReplayTest, AFileWithOneTargetChangedPartsAtTheUpdateThatFirstUsedItAndSaysSo) {
    data->highScore = -1;
    playRecorded();
    const fs::path file = saved(RecordedPlayState::lastGameFile);
    std::string text = fileText(file);
    // The 200th target line: the update after it is the first to steer by it.
    std::istringstream lines(text);
    std::string line;
    std::size_t offset = 0;
    int targets = 0;
    std::uint32_t updatesBefore = 0;
    std::size_t changeAt = std::string::npos;
    while (std::getline(lines, line)) {
        if (line.rfind("u ", 0) == 0) updatesBefore += static_cast<std::uint32_t>(std::stoul(line.substr(2)));
        if (line.rfind("t ", 0) == 0 && ++targets == 200) {
            changeAt = offset + 2;  // the first hex digit of x
            break;
        }
        offset += line.size() + 1;
    }
    ASSERT_NE(changeAt, std::string::npos);
    text[changeAt] = text[changeAt] == '4' ? '3' : '4';
    writeText(file, text);

    auto changed = std::make_shared<Replay>();
    std::string error;
    ASSERT_TRUE(ReplayFile::read(data->saveFolderFile(RecordedPlayState::lastGameFile), *changed, error))
        << error;
    ::testing::internal::CaptureStderr();
    playBack(changed);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(replaying->reachedEnd());
    EXPECT_EQ(replaying->partedAt(), updatesBefore + 1);
    EXPECT_EQ(said, "Tundrelix: replay parted from the recording at update " +
                        std::to_string(updatesBefore + 1) + "\n");
    ASSERT_FALSE(app.stateChanges.empty());
    EXPECT_EQ(app.stateChanges.back().first, L"TitleScreen");
}

// The determinism guard: the same script drawn after every, every third and every fourth
// update, or never at all, records the same game, and each recording replays (drawn at the
// same rhythm, or never) to the same checksum in an application whose window (and so game
// area and drawing area) has another shape.
TEST_F(ReplayTest, TheDrawingRhythmAndTheWindowShapeChangeNothingInARecordedGame) {
    data->highScore = -1;
    const Outcome once = playRecorded(1);
    const Replay reference = recorded->replay();
    for (int updatesPerDrawing : {1, 3, 4, 0}) {
        SCOPED_TRACE(updatesPerDrawing);
        const Outcome played = playRecorded(updatesPerDrawing);
        EXPECT_EQ(played.checksum, once.checksum);
        EXPECT_TRUE(recorded->replay() == reference);
        auto recording = std::make_shared<Replay>(recorded->replay());
        for (const TwoFloats window : {TwoFloats(1280.0f, 720.0f), TwoFloats(1280.0f, 800.0f)}) {
            SCOPED_TRACE(window.y);
            app.size = window;
            drawer->virtualSize() = window;
            const Outcome replayed = playBack(recording, updatesPerDrawing);
            EXPECT_TRUE(replaying->reachedEnd());
            EXPECT_EQ(replayed.checksum, once.checksum);
            EXPECT_EQ(replayed.updates, once.updates);
        }
        app.size = TwoFloats(1280.0f, 720.0f);
        drawer->virtualSize() = app.size;
    }
}

TEST_F(ReplayTest, RecordingASteadyGameAllocatesNothingPerUpdate) {
    gameRandom().seed(seedCounter);
    app.changeState(L"GamePlayState", L"");
    recorded = std::dynamic_pointer_cast<RecordedPlayState>(app.currentState());
    ASSERT_TRUE(recorded);
    state = recorded;
    quietArena();
    // The first updates fill the play state's kept lists, and the key's names are noted once.
    for (int update = 0; update < 200; ++update) {
        recorded->mouseMoved(TwoFloats(600.0f + static_cast<float>(update % 50), 360.0f));
        if (update % 60 == 0) recorded->keyPressed(L"", L"c", Modifier::ctrl);
        recorded->update();
    }
    // Only the recording's part: the same updates without it are the play state's.
    if (!AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted in this build";
    const std::size_t before = recorded->replay().updates();
    int allocations = 0;
    {
        AllocationCounter counter;
        for (int update = 0; update < 600; ++update) {
            recorded->mouseMoved(TwoFloats(600.0f + static_cast<float>(update % 50), 360.0f));
            if (update % 60 == 0) recorded->keyPressed(L"", L"c", Modifier::ctrl);
            recorded->update();
        }
        allocations = counter.count();
    }
    EXPECT_EQ(recorded->replay().updates(), before + 600);
    EXPECT_TRUE(recorded->recordingNow());
    EXPECT_EQ(allocations, 0);
}

TEST_F(ReplayTest, WhatEndsTheShowingDependsOnWhoAskedForIt) {
    data->highScore = -1;
    playRecorded();
    auto replay = std::make_shared<Replay>(recorded->replay());
    using Mode = ReplayRequest::Mode;
    enum class Input {
        farMove,
        nearMove,
        key,
        escape,
        click,
        confirm,
        wheel,
        stick,
        pushedStick,
        restingStick,
        slightAxis,    // one raw axis just beyond the dead zone play uses
        driftingAxis,  // one raw axis within it
        end,
        parting  // a recording whose score the game does not reach: it parts at its last update
    };
    struct Case {
        Mode mode;
        Input input;
        bool toTitle;
        bool quits;
        int exitStatus = 0;  // what the program ends with
    };
    const Case cases[] = {
        {Mode::watch, Input::farMove, false, false},
        {Mode::watch, Input::key, false, false},
        {Mode::watch, Input::wheel, false, false},
        {Mode::watch, Input::stick, false, false},
        {Mode::watch, Input::escape, true, false},
        {Mode::watch, Input::click, true, false},
        {Mode::watch, Input::end, true, false},
        {Mode::attract, Input::nearMove, false, false},
        {Mode::attract, Input::farMove, true, false},
        {Mode::attract, Input::key, true, false},
        {Mode::attract, Input::wheel, true, false},
        {Mode::attract, Input::stick, true, false},
        {Mode::attract, Input::end, true, false},
        {Mode::quitAtEnd, Input::farMove, false, false},
        {Mode::quitAtEnd, Input::escape, false, true},
        {Mode::quitAtEnd, Input::click, false, true},
        {Mode::quitAtEnd, Input::end, false, true},
        {Mode::watch, Input::confirm, true, false},
        {Mode::watch, Input::pushedStick, false, false},
        {Mode::attract, Input::pushedStick, true, false},
        {Mode::attract, Input::restingStick, false, false},
        {Mode::attract, Input::slightAxis, true, false},
        {Mode::attract, Input::driftingAxis, false, false},
        {Mode::watch, Input::slightAxis, false, false},
        {Mode::quitAtEnd, Input::confirm, false, true},
        {Mode::watch, Input::parting, true, false},
        {Mode::attract, Input::parting, true, false},
        {Mode::quitAtEnd, Input::parting, false, true, 1},
    };
    auto parting = std::make_shared<Replay>(*replay);
    parting->end.score += 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << static_cast<int>(c.mode) << ", input " << static_cast<int>(c.input));
        replaying.reset();
        app.changeState(L"Blank", L"");
        app.stateChanges.clear();
        app.quitRequests = 0;
        app.exitStatus = 0;
        data->replayRequest = ReplayRequest{c.input == Input::parting ? parting : replay, c.mode};
        app.changeState(replayStateName, L"");
        auto shown = std::dynamic_pointer_cast<ReplayState>(app.currentState());
        ASSERT_TRUE(shown);
        app.stateChanges.clear();
        for (int i = 0; i < 10; ++i) shown->update();
        shown->mouseMoved(TwoFloats(100.0f, 100.0f));
        switch (c.input) {
            case Input::farMove:
                shown->mouseMoved(TwoFloats(200.0f, 100.0f));
                break;
            case Input::nearMove:
                shown->mouseMoved(TwoFloats(103.0f, 104.0f));
                break;
            case Input::key:
                shown->keyPressed(L"", L"x", Modifier::none);
                break;
            case Input::escape:
                shown->keyPressed(L"Escape", L"Escape", Modifier::none);
                break;
            case Input::click:
                shown->mousePressed(1, TwoFloats(5.0f, 5.0f));
                break;
            case Input::wheel:
                shown->mouseWheel(0);
                break;
            case Input::stick:
                shown->joystickAxis(L"", 0.9f, 0, 0);
                break;
            case Input::confirm:
                shown->keyPressed(L"Confirm", L"Joy0Button0", Modifier::none);
                break;
            case Input::pushedStick:
                shown->stickMoved(TwoFloats(0.0f, 0.9f));
                break;
            case Input::restingStick:
                shown->stickMoved(TwoFloats(0.1f, 0.05f));
                break;
            case Input::slightAxis:
                shown->joystickAxis(L"", -0.3f, 0, 1);
                break;
            case Input::driftingAxis:
                shown->joystickAxis(L"", 0.15f, 0, 0);
                shown->joystickAxis(L"", -0.15f, 0, 1);
                break;
            case Input::end:
                for (std::uint32_t i = 0; i < replay->end.updates + ReplayState::lingerUpdates; ++i)
                    shown->update();
                EXPECT_TRUE(shown->reachedEnd());
                break;
            case Input::parting: {
                ::testing::internal::CaptureStderr();
                for (std::uint32_t i = 0; i < replay->end.updates; ++i) shown->update();
                const std::string said = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(shown->partedAt(), replay->end.updates);
                EXPECT_NE(said.find("parted from the recording"), std::string::npos) << said;
                break;
            }
        }
        const bool title = !app.stateChanges.empty() && app.stateChanges.back().first == L"TitleScreen";
        EXPECT_EQ(title, c.toTitle);
        EXPECT_EQ(app.quitRequests > 0, c.quits);
        EXPECT_EQ(app.exitStatus, c.exitStatus);
        EXPECT_LE(app.stateChanges.size(), 1u);
    }
}

TEST_F(ReplayTest, TheReplayedGamesHostHandsAQuitAndItsExitStatusToTheRealApplication) {
    ReplayHost host(&app, TwoFloats(1280.0f, 720.0f), 5);
    app.quitRequests = 0;
    app.exitStatus = 0;
    host.quit();
    EXPECT_EQ(app.quitRequests, 1);
    EXPECT_EQ(app.exitStatus, 0);
    host.quitWithStatus(1);
    EXPECT_EQ(app.quitRequests, 2);
    EXPECT_EQ(app.exitStatus, 1);
}

// Each recorded pause stands on screen for a second (60 updates; the second is README's,
// not the constant's) and the rest of it passes in one update: a long one, two in one game,
// and one of more than 18 minutes, more updates without new input than one run of the
// recording counts, which must replay update for update all the same.
TEST_F(ReplayTest, EveryLongPauseOfTheRecordingIsShownForASecondAndPassedOverInOneUpdate) {
    constexpr int oneSecond = 60;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pauses;  // first update, length
    };
    const Case cases[] = {
        {"one pause", {{100, 900}}},
        {"two pauses", {{100, 900}, {1300, 400}}},
        {"18 minutes and more", {{100, 65536 + 300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->highScore = -1;
        steps.clear();
        int pausedUpdates = 0;
        for (const auto& [from, length] : c.pauses) {
            steps.emplace_back(from, Step::windowAway);
            steps.emplace_back(from + length, Step::windowBack);
            pausedUpdates += length;
        }
        attackFrom = steps.back().first + 500;
        const Outcome played = playRecorded();
        ASSERT_GT(played.updates, static_cast<std::uint32_t>(steps.back().first)) << "the game ended in a pause";
        auto replay = std::make_shared<Replay>(recorded->replay());
        // Written and read back, the game is the same.
        auto fromFile = std::make_shared<Replay>();
        std::string error;
        ASSERT_TRUE(ReplayFile::read(data->saveFolderFile(RecordedPlayState::lastGameFile), *fromFile, error))
            << error;
        EXPECT_TRUE(*fromFile == *replay);

        data->replayRequest = ReplayRequest{fromFile, ReplayRequest::Mode::watch};
        recorded.reset();
        app.changeState(replayStateName, L"");
        replaying = std::dynamic_pointer_cast<ReplayState>(app.currentState());
        ASSERT_TRUE(replaying);
        int calls = 0;
        int pausedCalls = 0;
        while (!replaying->reachedEnd() && replaying->partedAt() == 0 && calls < 30000) {
            replaying->update();
            ++calls;
            if (replaying->paused) ++pausedCalls;
        }
        EXPECT_TRUE(replaying->reachedEnd());
        EXPECT_EQ(replaying->partedAt(), 0u);
        EXPECT_EQ(replaying->updatesPlayed(), played.updates);
        EXPECT_EQ(ArenaChecksum::arena(*replaying), played.checksum);
        // Each pause stood on screen for a second; the call that ended it played its other
        // updates and the first one after it.
        const int pauses = static_cast<int>(c.pauses.size());
        EXPECT_EQ(pausedCalls, pauses * (oneSecond - 1));
        EXPECT_EQ(calls, static_cast<int>(played.updates) - pausedUpdates + pauses * (oneSecond - 1));
        replaying.reset();
        app.changeState(L"Blank", L"");
    }
}

// Start pauses, the window goes away and comes back during the pause, and Start goes on: the
// recording holds the two presses and the window's going and coming where they came, and
// the replay stands still over the same updates (one stretch, shown for a second) and ends
// as the game did.
TEST_F(ReplayTest, AWindowTakenAwayDuringAPauseAskedForWithStartIsRecordedAndReplaysTheSame) {
    data->highScore = -1;
    steps = {{100, Step::start}, {150, Step::windowAway}, {400, Step::windowBack}, {500, Step::start}};
    attackFrom = 1300;
    const Outcome played = playRecorded();
    ASSERT_GT(played.updates, 500u) << "the game ended in the pause";

    // The pause's inputs, each with the number of updates before it.
    std::vector<std::pair<Replay::Kind, std::uint32_t>> pauseInputs;
    Replay::Cursor cursor(recorded->replay());
    Replay::Input input;
    std::uint32_t updates = 0;
    while (cursor.next(input)) {
        if (input.kind == Replay::Kind::update) updates = input.update;
        const bool start = input.kind == Replay::Kind::keyPressed && *input.action == L"Pause";
        if (start || input.kind == Replay::Kind::paused || input.kind == Replay::Kind::resumed)
            pauseInputs.emplace_back(input.kind, updates);
    }
    const std::vector<std::pair<Replay::Kind, std::uint32_t>> expected = {
        {Replay::Kind::keyPressed, 99}, {Replay::Kind::paused, 149},
        {Replay::Kind::resumed, 399},   {Replay::Kind::keyPressed, 499}};
    EXPECT_EQ(pauseInputs, expected);

    auto fromFile = std::make_shared<Replay>();
    std::string error;
    ASSERT_TRUE(ReplayFile::read(data->saveFolderFile(RecordedPlayState::lastGameFile), *fromFile, error))
        << error;
    EXPECT_TRUE(*fromFile == recorded->replay());
    data->replayRequest = ReplayRequest{fromFile, ReplayRequest::Mode::watch};
    recorded.reset();
    app.changeState(replayStateName, L"");
    replaying = std::dynamic_pointer_cast<ReplayState>(app.currentState());
    ASSERT_TRUE(replaying);
    int pausedCalls = 0;
    for (int calls = 0; calls < 20000 && !replaying->reachedEnd() && replaying->partedAt() == 0; ++calls) {
        replaying->update();
        if (replaying->paused) ++pausedCalls;
    }
    EXPECT_TRUE(replaying->reachedEnd());
    EXPECT_EQ(replaying->partedAt(), 0u);
    EXPECT_EQ(replaying->updatesPlayed(), played.updates);
    EXPECT_EQ(replaying->replayScore(), played.score);
    EXPECT_EQ(ArenaChecksum::arena(*replaying), played.checksum);
    EXPECT_EQ(pausedCalls, 60 - 1);
}

// The viewer's window taken away in the middle of a replay stands the replay still: no
// recorded update is played and the replayed game is not paused by it (its pauses are the
// recorded ones); back, the replay goes on from where it stood to the recorded end.
TEST_F(ReplayTest, TheViewersWindowTakenAwayStandsTheReplayStillAndItGoesOnToTheSameEnd) {
    data->highScore = -1;
    const Outcome played = playRecorded();
    auto replay = std::make_shared<Replay>(recorded->replay());
    data->replayRequest = ReplayRequest{replay, ReplayRequest::Mode::watch};
    recorded.reset();
    app.changeState(replayStateName, L"");
    replaying = std::dynamic_pointer_cast<ReplayState>(app.currentState());
    ASSERT_TRUE(replaying);
    for (int i = 0; i < 300; ++i) replaying->update();
    const std::uint32_t before = replaying->updatesPlayed();
    ASSERT_GT(before, 0u);
    replaying->setPaused(true);
    for (int i = 0; i < 2000; ++i) replaying->update();
    EXPECT_EQ(replaying->updatesPlayed(), before);
    EXPECT_FALSE(replaying->paused);
    EXPECT_TRUE(app.stateChanges.empty() || app.stateChanges.back().first != L"TitleScreen");
    replaying->setPaused(false);
    for (int i = 0; i < 25000 && !replaying->reachedEnd() && replaying->partedAt() == 0; ++i) replaying->update();
    EXPECT_TRUE(replaying->reachedEnd());
    EXPECT_EQ(replaying->partedAt(), 0u);
    EXPECT_EQ(replaying->updatesPlayed(), played.updates);
    EXPECT_EQ(ArenaChecksum::arena(*replaying), played.checksum);
}
