// The main loop's schedule, played on a simulated clock: a display of some refresh rate
// whose swap waits for its refresh (or does not), a drawing of some cost, a stall and a
// clock that jumps backwards. Each case checks the updates run before every drawing, the
// updates per simulated second, and that no drawing shows a state older than one update.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "frame/FrameClock.h"
#include "frame/FramePacer.h"

// The pacing by name in failure messages.
void PrintTo(FramePacer::Pacing pacing, std::ostream* out) {
    *out << (pacing == FramePacer::Pacing::swap ? "swap" : "clock");
}

namespace {

using namespace std::chrono;
using Duration = FrameClock::Duration;

constexpr double stepSeconds = 1.0 / 60.0;

// Time moves only when the simulation moves it, or when the pacer sleeps.
class FakeClock : public FrameClock {
public:
    Duration now() override { return time; }
    void sleepUntil(Duration until) override { time = std::max(time, until); }
    Duration time = seconds(1000);
};

// A display: the refresh in hertz, whether it accepts a swap interval, and whether its swap
// really waits for the refresh (some virtual displays accept and then ignore it).
struct Display {
    int refreshHz = 60;
    bool acceptsInterval = true;
    bool swapWaits = true;
};

// What one simulated drawing did.
struct Turn {
    int updates = 0;
    double time = 0.0;  // seconds since the first turn, when the updates ran
};

// The main loop against the fake clock: before each drawing the due updates (each costing
// `updateCost`), then the drawing (`drawCost`), then the swap, which waits for the next
// refresh boundary of the swap interval in effect when the display waits, then
// drawingShown. `drawCostAt` may change the cost of one drawing (a stall).
struct Simulation {
    Display display;
    Duration refreshPeriod{0};  // the display's true period, when it is not 1 / refreshHz
    Duration swapJitter{0};     // waiting swaps return up to this much late, in turn
    Duration drawCost = milliseconds(2);
    Duration updateCost = microseconds(300);
    int stallAt = -1;  // drawing whose cost is stallCost
    Duration stallCost = seconds(2);
    int jumpBackAt = -1;  // drawing after which the clock goes back by jumpBack
    Duration jumpBack = seconds(1);

    FakeClock clock;
    std::vector<Turn> turns;
    FramePacer::Pacing pacing = FramePacer::Pacing::clock;

    void run(double simulatedSeconds) {
        FramePacer pacer(clock);
        const int interval = FramePacer::swapIntervalFor(display.refreshHz);
        const int requested = interval > 0 ? interval : 1;
        pacer.choosePacing(interval, display.acceptsInterval);
        const Duration refresh =
            refreshPeriod > Duration::zero() ? refreshPeriod : nanoseconds(1000000000LL / display.refreshHz);
        // The loop starts just after a swap, on a refresh boundary.
        clock.time = refresh * requested * 60000;
        const Duration start = clock.time;
        Duration jumped{0};
        for (int drawing = 0; (clock.time - start + jumped) < duration<double>(simulatedSeconds); ++drawing) {
            Turn turn;
            turn.time = duration<double>(clock.time - start + jumped).count();
            turn.updates = pacer.updatesDue();
            turns.push_back(turn);
            clock.time += updateCost * turn.updates;
            clock.time += drawing == stallAt ? stallCost : drawCost;
            if (display.acceptsInterval && display.swapWaits) {
                // The swap returns at the next boundary of `requested` refreshes.
                const Duration period = refresh * requested;
                const auto since = clock.time.count() % period.count();
                if (since != 0) clock.time += period - nanoseconds(since);
                // Late by the jitter on every other swap (the next swap waits for its
                // refresh all the same).
                if (drawing % 2 == 1) clock.time += swapJitter;
            }
            if (drawing == jumpBackAt) {
                clock.time -= jumpBack;
                jumped += jumpBack;
            }
            pacer.drawingShown();
        }
        pacing = pacer.pacing();
    }

    // Updates of the turns whose time lies in [from, to) seconds.
    int updatesBetween(double from, double to) const {
        int total = 0;
        for (const Turn& turn : turns)
            if (turn.time >= from && turn.time < to) total += turn.updates;
        return total;
    }
    int drawingsBetween(double from, double to) const {
        int total = 0;
        for (const Turn& turn : turns)
            if (turn.time >= from && turn.time < to) ++total;
        return total;
    }
    std::set<int> updatesPerDrawing(std::size_t fromTurn = 1) const {
        std::set<int> seen;
        for (std::size_t i = fromTurn; i < turns.size(); ++i) seen.insert(turns[i].updates);
        return seen;
    }
    // At every drawing, the updates run so far against the steps of wall time since the
    // first turn: the k-th update stands for the time (k - 1) steps after the first, so a
    // drawing shows a state less than one update old, and none from ahead of the clock,
    // when 0 < updates - elapsed steps <= 1.
    void expectNoStaleDrawing() const {
        int updates = 0;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            updates += turns[i].updates;
            const double lead = updates - turns[i].time / stepSeconds;
            ASSERT_GT(lead, 1e-6) << "drawing " << i << " shows a state older than one update";
            // (The fake display's period is whole nanoseconds, a hair under a 60th of a second.)
            ASSERT_LE(lead, 1.0 + 1e-3) << "drawing " << i << " runs ahead of the clock";
        }
    }
};

struct PacingCase {
    std::string name;
    Display display;
    Duration drawCost;
    FramePacer::Pacing pacing;
    std::set<int> updatesPerDrawing;  // after the first drawing
    int drawingsPerSecond;
    int updatesPerSecond;
};

class FramePacerCases : public ::testing::TestWithParam<PacingCase> {};

TEST_P(FramePacerCases, RunsTheExpectedUpdatesBeforeEachDrawingAndSixtyASecond) {
    const PacingCase& c = GetParam();
    Simulation sim;
    sim.display = c.display;
    sim.drawCost = c.drawCost;
    sim.run(10.0);
    EXPECT_EQ(sim.pacing, c.pacing);
    EXPECT_EQ(sim.updatesPerDrawing(), c.updatesPerDrawing);
    for (int second = 1; second < 9; ++second) {
        const double from = second, to = second + 1;
        // Whole seconds of drawings carry the rate, give or take the drawing at each edge.
        EXPECT_NEAR(sim.updatesBetween(from, to), c.updatesPerSecond, FramePacer::maxUpdatesPerDrawing)
            << "second " << second;
        EXPECT_NEAR(sim.drawingsBetween(from, to), c.drawingsPerSecond, 1) << "second " << second;
    }
    if (c.updatesPerSecond == FramePacer::updatesPerSecond) {
        // Over the whole run the game keeps the clock exactly, and no drawing is stale.
        EXPECT_NEAR(sim.updatesBetween(0.0, 10.0), 600, 4);
        sim.expectNoStaleDrawing();
    }
}

using ms = std::chrono::duration<double, std::milli>;
Duration cost(double milliseconds) {
    return duration_cast<Duration>(ms(milliseconds));
}

const Display sixtyHz{60, true, true};
const Display noVsync{60, false, false};

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacerCases,
    ::testing::Values(
        // A 60 Hz display and a cheap drawing: one update per swap, as it always was.
        PacingCase{"SixtyHertzSwapPaced", sixtyHz, cost(3), FramePacer::Pacing::swap, {1}, 60, 60},
        // The drawing misses every other refresh: 30 drawings, each after two updates.
        PacingCase{"ThirtyDrawingsASecond", sixtyHz, cost(20), FramePacer::Pacing::swap, {2}, 30, 60},
        // 45 ms drawings without vertical sync, 22 a second: two or three updates each.
        PacingCase{
            "TwentyTwoDrawingsASecond", noVsync, cost(45.45), FramePacer::Pacing::clock, {2, 3}, 22, 60},
        // 75 and 144 Hz are no multiple of 60: the clock paces 60 drawings a second.
        PacingCase{"SeventyFiveHertzClockPaced",
                   Display{75, true, true},
                   cost(3),
                   FramePacer::Pacing::clock,
                   {1},
                   60,
                   60},
        PacingCase{"HundredFortyFourHertzClockPaced",
                   Display{144, true, true},
                   cost(3),
                   FramePacer::Pacing::clock,
                   {1},
                   60,
                   60},
        // 120 Hz swaps every second refresh.
        PacingCase{"HundredTwentyHertzEverySecondRefresh",
                   Display{120, true, true},
                   cost(3),
                   FramePacer::Pacing::swap,
                   {1},
                   60,
                   60},
        // Vertical sync refused, a cheap drawing: the clock holds it to 60.
        PacingCase{"VsyncRefusedClockPaced", noVsync, cost(1), FramePacer::Pacing::clock, {1}, 60, 60},
        // An interval accepted but swaps that never wait: found out, then paced by the clock.
        PacingCase{"IgnoredVsyncFallsBackToTheClock",
                   Display{60, true, false},
                   cost(1),
                   FramePacer::Pacing::clock,
                   {0, 1},
                   60,
                   60},
        // 100 ms drawings would need six updates each: four, and the game slows to 40 a second.
        PacingCase{"TenDrawingsASecondHitTheLimit", sixtyHz, cost(98), FramePacer::Pacing::swap, {4}, 10, 40},
        PacingCase{"TenDrawingsASecondHitTheLimitOnTheClock",
                   noVsync,
                   cost(100),
                   FramePacer::Pacing::clock,
                   {4},
                   10,
                   40}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

TEST(FramePacer, IgnoredVsyncCostsOnlyAFewDrawingsWithoutUpdates) {
    Simulation sim;
    sim.display = Display{60, true, false};
    sim.drawCost = cost(1);
    sim.run(2.0);
    int withoutUpdates = 0;
    std::size_t lastWithout = 0;
    for (std::size_t i = 0; i < sim.turns.size(); ++i) {
        if (sim.turns[i].updates != 0) continue;
        ++withoutUpdates;
        lastWithout = i;
    }
    EXPECT_GT(withoutUpdates, 0);
    EXPECT_LE(withoutUpdates, FramePacer::quickTurnsBeforeClockPacing);
    EXPECT_LE(lastWithout, static_cast<std::size_t>(FramePacer::quickTurnsBeforeClockPacing));
    EXPECT_EQ(sim.pacing, FramePacer::Pacing::clock);
}

TEST(FramePacer, ATwoSecondStallCountsAsOneStepAndIsNotCaughtUp) {
    for (const Display& display : {sixtyHz, noVsync}) {
        SCOPED_TRACE(display.acceptsInterval ? "swap paced" : "clock paced");
        Simulation sim;
        sim.display = display;
        sim.stallAt = 120;  // two seconds into the run
        sim.run(8.0);
        ASSERT_GT(sim.turns.size(), 122u);
        const Turn& afterStall = sim.turns[121];
        EXPECT_NEAR(afterStall.time, 4.0, 0.05);
        EXPECT_EQ(afterStall.updates, 1);
        // Straight back to one update per drawing and 60 a second: nothing is made up.
        for (std::size_t i = 122; i < sim.turns.size(); ++i) ASSERT_EQ(sim.turns[i].updates, 1) << i;
        EXPECT_NEAR(sim.updatesBetween(4.0, 8.0), 240, 2);
        EXPECT_NEAR(sim.updatesBetween(0.0, 8.0), 6 * 60, 3);
    }
}

TEST(FramePacer, AClockThatGoesBackwardsNeitherFreezesNorRacesTheGame) {
    for (const Display& display : {sixtyHz, noVsync}) {
        SCOPED_TRACE(display.acceptsInterval ? "swap paced" : "clock paced");
        Simulation sim;
        sim.display = display;
        sim.jumpBackAt = 60;
        sim.run(4.0);
        // The turn after the jump runs one update; then the game goes on at 60 a second
        // instead of waiting a second for the clock to come back, or catching up.
        ASSERT_GT(sim.turns.size(), 62u);
        EXPECT_EQ(sim.turns[61].updates, 1);
        for (std::size_t i = 62; i < sim.turns.size(); ++i) ASSERT_EQ(sim.turns[i].updates, 1) << i;
        EXPECT_NEAR(sim.updatesBetween(0.0, 4.0), 240, 2);
        EXPECT_NEAR(sim.drawingsBetween(1.5, 3.5), 120, 2);
    }
}

TEST(FramePacer, ADisplayAHairSlowerThanSixtyHertzShowsEveryUpdateForOneRefresh) {
    // 59.94 Hz, reported as 60, with swaps returning up to 0.9 ms off the refresh: one
    // update per swap, every time; the game keeps the display's clock.
    for (const Duration jitter : {Duration(0), Duration(microseconds(900))}) {
        SCOPED_TRACE(jitter.count());
        Simulation sim;
        sim.refreshPeriod = nanoseconds(1001000000LL / 60);
        sim.swapJitter = jitter;
        sim.run(40.0);
        EXPECT_EQ(sim.pacing, FramePacer::Pacing::swap);
        EXPECT_EQ(sim.updatesPerDrawing(), (std::set<int>{1}));
        EXPECT_NEAR(sim.updatesBetween(0.0, 40.0), 2400 * 0.999, 2);
    }
}

TEST(FramePacer, SlowSwapsThatDoNotWaitForARefreshStillGiveSixtyUpdatesASecond) {
    // The swap interval is accepted, but every swap just takes 30 ms longer: the drawings
    // come at no multiple of the step, and rounding alone would lose or gain time.
    Simulation slower;
    slower.display = Display{60, true, false};
    slower.drawCost = cost(41);
    slower.run(10.0);
    EXPECT_EQ(slower.updatesPerDrawing(), (std::set<int>{2, 3}));
    EXPECT_NEAR(slower.updatesBetween(0.0, 10.0), 600, 2);
    slower.expectNoStaleDrawing();
}

TEST(FramePacer, OnlyMultiplesOfSixtyHertzAreSwapPaced) {
    struct Row {
        int refreshHz;
        int interval;
    };
    const Row rows[] = {{60, 1},  {59, 1},  {61, 1},  {120, 2}, {119, 2}, {180, 3}, {240, 4}, {75, 0},
                        {144, 0}, {165, 0}, {100, 0}, {30, 0},  {50, 0},  {62, 0},  {0, 1},   {-1, 1}};
    for (const Row& row : rows)
        EXPECT_EQ(FramePacer::swapIntervalFor(row.refreshHz), row.interval) << row.refreshHz << " Hz";
}

TEST(FramePacer, SwapJitterDoesNotTurnSteadyDrawingsIntoPairs) {
    // A 60 Hz display whose swaps return up to 0.9 ms early or late around the refresh:
    // every drawing still runs exactly one update.
    FakeClock clock;
    FramePacer pacer(clock);
    pacer.choosePacing(1, true);
    const Duration period = nanoseconds(1000000000 / 60);
    const Duration jitter[] = {microseconds(900), -microseconds(900), microseconds(600),
                               microseconds(0),   -microseconds(400), microseconds(800)};
    const Duration base = clock.time;
    pacer.updatesDue();
    for (int drawing = 1; drawing < 120; ++drawing) {
        clock.time = base + period * drawing + jitter[drawing % 6];
        ASSERT_EQ(pacer.updatesDue(), 1) << drawing;
        pacer.drawingShown();
    }
}

// Turns that come the given gaps apart (in update steps) on the fake clock, from a pacer that
// starts with `pacing`: the updates of each turn after the first (which always gives one),
// and the pacing at the end.
struct GapRun {
    std::vector<int> updates;
    FramePacer::Pacing pacing;
};
GapRun playGaps(FramePacer::Pacing pacing, const std::vector<double>& gapsInSteps) {
    FakeClock clock;
    FramePacer pacer(clock);
    pacer.choosePacing(pacing == FramePacer::Pacing::swap ? 1 : 0, true);
    pacer.updatesDue();
    GapRun run;
    for (double gap : gapsInSteps) {
        clock.time += duration_cast<Duration>(duration<double>(gap * stepSeconds));
        run.updates.push_back(pacer.updatesDue());
    }
    run.pacing = pacer.pacing();
    return run;
}

// Gaps of `steps` steps, `count` of them.
std::vector<double> gaps(int count, double steps) {
    return std::vector<double>(static_cast<std::size_t>(count), steps);
}

std::vector<double> operator+(std::vector<double> first, const std::vector<double>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(FramePacer, UpdatesBeyondTheLimitAreDroppedNotCaughtUpOnceDrawingIsFastAgain) {
    // Ten 100 ms drawings (six steps each: four run, two are dropped), then drawings at 60 Hz
    // (a hair over a step apart, as the clock's nanoseconds round): one update each at once.
    for (const FramePacer::Pacing pacing : {FramePacer::Pacing::clock, FramePacer::Pacing::swap}) {
        SCOPED_TRACE(pacing == FramePacer::Pacing::clock ? "clock paced" : "swap paced");
        const std::vector<int> updates = playGaps(pacing, gaps(10, 6.0) + gaps(5, 1.000001)).updates;
        EXPECT_EQ(updates, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1}));
    }
}

TEST(FramePacer, AGapLongerThanHalfASecondIsAStallOfOneUpdate) {
    struct Case {
        double seconds;
        int updates;
    };
    const Case cases[] = {{0.49, 4}, {0.51, 1}, {2.0, 1}};
    for (const FramePacer::Pacing pacing : {FramePacer::Pacing::clock, FramePacer::Pacing::swap})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (pacing == FramePacer::Pacing::clock ? "clock" : "swap")
                                            << " paced, a " << c.seconds << " s gap");
            EXPECT_EQ(playGaps(pacing, {c.seconds / stepSeconds}).updates, std::vector<int>{c.updates});
        }
}

TEST(FramePacer, APartStepLeftBeforeAStallIsDroppedWithIt) {
    // 0.9 of a step, then a two-second stall (one update), then 0.2 of a step: the 0.9 went
    // with the stall, so 0.2 makes no update yet.
    EXPECT_EQ(playGaps(FramePacer::Pacing::clock, {0.9, 2.0 / stepSeconds, 0.2}).updates,
              (std::vector<int>{0, 1, 0}));
}

TEST(FramePacer, QuickSwapsAreCountedPerWindowOfTurns) {
    // Half-step turns are quick: eight of them within a window of 120 turns hand the pacing
    // to the clock; seven, and seven more in the next window, do not.
    struct Case {
        const char* name;
        std::vector<double> gaps;
        FramePacer::Pacing pacing;
    };
    const Case cases[] = {
        {"seven quick turns, a window on the refresh, seven quick turns",
         gaps(7, 0.5) + gaps(FramePacer::quickTurnWindow, 1.0) + gaps(7, 0.5), FramePacer::Pacing::swap},
        {"eight quick turns in one window", gaps(7, 0.5) + gaps(100, 1.0) + gaps(1, 0.5),
         FramePacer::Pacing::clock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playGaps(FramePacer::Pacing::swap, c.gaps).pacing, c.pacing);
    }
}

}  // namespace
