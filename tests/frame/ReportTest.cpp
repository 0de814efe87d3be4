// Tests of the one reporting call: its line on standard error, the once-per-key rule and the
// capture tests use.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/Report.h"

namespace {

TEST(Report, ALineGoesToStandardErrorWithTheTitleInFrontAndEndsThere) {
    testing::internal::CaptureStderr();
    // The text is passed without a line end: both calls add one, and only this one puts the title
    // in front.
    Report::say("could not save scores.txt: No space left on device");
    Report::sayAsIs("PolyphonicSynth: a line of its own");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tundrelix: could not save scores.txt: No space left on device\n"
              "PolyphonicSynth: a line of its own\n");
}

TEST(Report, ACaptureTakesTheLinesInPlaceOfStandardErrorAndTheOneBeforeGetsThemBack) {
    // This outer capture of the real stream shows leaks: a line that slipped past a
    // Report::Capture would turn up next to "after" in the last check.
    testing::internal::CaptureStderr();
    {
        Report::Capture outer;
        Report::say("first");
        {
            Report::Capture inner;
            Report::say("second");
            EXPECT_EQ(inner.take(), "Tundrelix: second\n");
            EXPECT_EQ(inner.take(), "") << "taken lines are gone";
        }
        // The inner capture has ended with its block, so this line reaches the outer one again,
        // which never sees "second".
        Report::say("third");
        EXPECT_EQ(outer.take(), "Tundrelix: first\nTundrelix: third\n");
    }
    Report::say("after");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tundrelix: after\n");
}

TEST(Report, EachKeyIsSaidOnceByEachOwner) {
    Report::Capture captured;
    Report::Once drawer, registry;
    struct Ask {
        Report::Once* owner;
        const char* key;
        bool saidNow;
    };
    // The order of the rows matters, because each owner remembers the keys from earlier rows. The
    // whole key counts: "font\nGhost" is still new after "texture\nGhost", and the registry may
    // say what the drawer has already said.
    const Ask asks[] = {
        {&drawer, "texture\nGhost", true},  {&drawer, "texture\nGhost", false},
        {&drawer, "font\nGhost", true},     {&registry, "texture\nGhost", true},
        {&drawer, "texture\nGhost2", true}, {&registry, "texture\nGhost", false},
        {&drawer, "font\nGhost", false},
    };
    std::string expected;
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.key);
        EXPECT_EQ(ask.owner->say(ask.key, ask.key), ask.saidNow);
        if (ask.saidNow) expected += "Tundrelix: " + std::string(ask.key) + "\n";
    }
    EXPECT_EQ(captured.take(), expected);
}

TEST(Report, LinesSaidOnSeveralThreadsAtOnceArriveWhole) {
    // Created on this thread, the capture must also receive what the other threads say.
    Report::Capture captured;
    // Being constants, these can be read inside the lambda without a capture; a value known only
    // at run time would have to be captured.
    const int threadCount = 4, linesEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < linesEach; ++i)
                Report::say("thread " + std::to_string(t) + " line " + std::to_string(i) +
                            std::string(40, 'x'));
        });
    // All threads must have finished before the lines are taken, or late ones would be missing.
    for (std::thread& thread : threads) thread.join();
    std::istringstream lines(captured.take());
    std::set<std::string> seen;
    int lineCount = 0;
    for (std::string line; std::getline(lines, line); ++lineCount) seen.insert(line);
    // The count alone, 4 * 500 = 2000, could still be right with text mixed between lines, so each
    // expected line is also looked up whole below.
    EXPECT_EQ(lineCount, threadCount * linesEach);
    int whole = 0;
    for (int t = 0; t < threadCount; ++t)
        for (int i = 0; i < linesEach; ++i)
            whole += static_cast<int>(seen.count("Tundrelix: thread " + std::to_string(t) + " line " +
                                                 std::to_string(i) + std::string(40, 'x')));
    EXPECT_EQ(whole, threadCount * linesEach);
}

}  // namespace
