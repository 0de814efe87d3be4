// Tests of the named score counters and their total.
#include <gtest/gtest.h>

#include "game/shared/GameCounter.h"

namespace {

// Feeds named additions into a fresh counter in each test and checks the total, the stored values
// and the milestone calls. The first add under a name creates its counter and fixes whether it
// counts towards the total; later adds only change the value. A reset therefore zeroes values but
// leaves names and flags in force.
TEST(GameCounter, TotalAddsOnlyTheCountingCounters) {
    GameCounter counter;
    EXPECT_EQ(counter.total(), 0);
    counter.add(L"Enemy Killed", 120, true);
    counter.add(L"Enemy Killed", 30, true);
    counter.add(L"Bonus", -20, true);
    counter.add(L"Shots Fired", 500, false);
    EXPECT_EQ(counter.total(), 130);
    EXPECT_EQ(counter.find(L"Shots Fired")->value, 500);
    EXPECT_EQ(counter.find(L"Missing"), nullptr);
}

TEST(GameCounter, ACounterKeepsTheFlagItWasMadeWith) {
    GameCounter counter;
    counter.add(L"Shots Fired", 5, false);
    // The name already exists as not counting, so this true changes nothing and the total stays 0.
    counter.add(L"Shots Fired", 5, true);
    EXPECT_EQ(counter.total(), 0);
    counter.add(L"Enemy Killed", 1, true);
    counter.add(L"Enemy Killed", 1, false);
    EXPECT_EQ(counter.total(), 2);
}

TEST(GameCounter, ResetClearsValuesButKeepsCountersAndFlags) {
    GameCounter counter;
    counter.add(L"Enemy Killed", 40, true);
    counter.add(L"Shots Fired", 7, false);
    counter.resetAll();
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(counter.counters().size(), 2u);
    counter.add(L"Enemy Killed", 3, true);
    // Still not counting after the reset, so the 9 is left out and the total is 3.
    counter.add(L"Shots Fired", 9, true);
    EXPECT_EQ(counter.total(), 3);
}

class RecordingListener : public GameCounter::MilestoneListener {
public:
    void milestoneReached(const std::wstring& name, int value) override { calls.emplace_back(name, value); }
    std::vector<std::pair<std::wstring, int>> calls;
};

TEST(GameCounter, MilestonesNotifyTheirListenerAtEveryMultiple) {
    GameCounter counter;
    RecordingListener tens, threes;
    counter.add(L"Kills", 0, true);
    auto kills = counter.find(L"Kills");
    kills->milestones = {10, 3, 0};  // a milestone of 0 never fires
    // Listeners pair with milestones by position: tens hears multiples of 10, threes multiples of
    // 3.
    kills->milestoneListeners = {&tens, &threes, &tens};
    for (int i = 0; i < 4; ++i) counter.add(L"Kills", 5, true);
    // Values 5, 10, 15, 20.
    EXPECT_EQ(tens.calls, (std::vector<std::pair<std::wstring, int>>{{L"Kills", 10}, {L"Kills", 20}}));
    // Of 5, 10, 15 and 20 only 15 divides by 3.
    EXPECT_EQ(threes.calls, (std::vector<std::pair<std::wstring, int>>{{L"Kills", 15}}));
}

}  // namespace
