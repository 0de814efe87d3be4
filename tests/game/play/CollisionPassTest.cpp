// Tests of the pair test: strict touching, list order, skipped objects, expired entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/entities/Collidable.h"
#include "game/play/CollisionPass.h"

// A collidable that logs every contact it is told of.
class LoggingCircle : public Collidable {
public:
    // The log is held by reference, so all circles of a test write into the same list and the
    // order of contacts between different circles can be read from it.
    LoggingCircle(std::wstring label, TwoFloats at, double r, std::vector<std::wstring>& log)
        : label(std::move(label)), at(at), r(r), log(log) {}
    double radius() override { return r; }
    TwoFloats* centre() override { return &at; }
    const std::wstring& name() override { return label; }
    void collide(const std::wstring& otherName, const TwoFloats*) override {
        log.push_back(label + L">" + otherName);
    }
    bool ignoresCollisions() override { return ignoring; }

    std::wstring label;
    TwoFloats at;
    double r;
    bool ignoring = false;
    std::vector<std::wstring>& log;
};

class CollisionPassTest : public ::testing::Test {
protected:
    // The pass is given only weak pointers, as list shows. What keeps a circle alive is its entry
    // in owned, plus the returned pointer if the caller stores it. A test that wants an entry to
    // expire must therefore drop both.
    std::shared_ptr<LoggingCircle> add(const wchar_t* label, float x, float y, double r) {
        auto circle = std::make_shared<LoggingCircle>(label, TwoFloats(x, y), r, log);
        owned.push_back(circle);
        list.push_back(circle);
        return circle;
    }
    std::vector<std::wstring> log;
    std::vector<std::shared_ptr<LoggingCircle>> owned;
    std::vector<std::weak_ptr<Collidable>> list;
    CollisionPass pass;
};

TEST_F(CollisionPassTest, CirclesTouchOnlyWhenTheirRadiiSumExceedsTheDistance) {
    struct Case {
        float distance;
        bool touches;
    };
    for (const Case& c :
         std::vector<Case>{{43.0f, true}, {43.999f, true}, {44.0f, false}, {44.001f, false}}) {
        SCOPED_TRACE(c.distance);
        // The fixture is reused for each distance, so the circles of the case before must go, or
        // they would add contacts to this one.
        log.clear();
        owned.clear();
        list.clear();
        add(L"A", 100.0f, 100.0f, 24.0);
        add(L"B", 100.0f, 100.0f + c.distance, 20.0);
        pass.run(list);
        // The radii sum to 44, so 43.999 touches and exactly 44 does not. A touching pair writes
        // two lines, one for each partner told.
        EXPECT_EQ(log.size(), c.touches ? 2u : 0u);
    }
}

TEST_F(CollisionPassTest, EveryPairIsToldToBothPartnersEarlierElementFirstInListOrder) {
    add(L"A", 0.0f, 0.0f, 10.0);
    add(L"B", 5.0f, 0.0f, 10.0);
    add(L"C", 10.0f, 0.0f, 10.0);
    pass.run(list);
    // A meets B and C before B meets C, and inside each pair the circle added earlier is told
    // first.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A>B", L"B>A", L"A>C", L"C>A", L"B>C", L"C>B"}));
}

TEST_F(CollisionPassTest, AnObjectIgnoringCollisionsIsSkippedAsFirstAndAsSecondPartner) {
    add(L"A", 0.0f, 0.0f, 10.0);
    // F overlaps both neighbours, so without the flag it would show up as second partner of A and
    // as first partner of C.
    add(L"F", 1.0f, 0.0f, 10.0)->ignoring = true;
    add(L"C", 2.0f, 0.0f, 10.0);
    pass.run(list);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A>C", L"C>A"}));
}

TEST_F(CollisionPassTest, ExpiredEntriesAreSkippedAndTheRestKeepTheirOrder) {
    add(L"A", 0.0f, 0.0f, 10.0);
    add(L"gone", 1.0f, 0.0f, 10.0);
    add(L"C", 2.0f, 0.0f, 10.0);
    // Nobody stored the pointer that add returned, so this erases the last owner of "gone" and
    // leaves its weak entry expired in the middle of the list.
    owned.erase(owned.begin() + 1);
    pass.run(list);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A>C", L"C>A"}));
}

TEST_F(CollisionPassTest, FarApartObjectsOfLargeRadiusStillTouch) {
    add(L"A", 0.0f, 0.0f, 500.0);
    add(L"B", 600.0f, 600.0f, 400.0);  // distance about 848.5 < 900
    pass.run(list);
    EXPECT_EQ(log.size(), 2u);
}

// The pair test as a loop over every pair, to hold the pass's results against.
static std::vector<std::wstring> everyPairLog(const std::vector<std::shared_ptr<LoggingCircle>>& circles) {
    // The expected order falls out of the two loops: a rises, b runs over the later circles, and
    // the contact of a is written before that of b. The pass must give this same order however it
    // finds its pairs.
    std::vector<std::wstring> log;
    for (std::size_t a = 0; a < circles.size(); ++a) {
        if (circles[a]->ignoring) continue;
        for (std::size_t b = a + 1; b < circles.size(); ++b) {
            if (circles[b]->ignoring) continue;
            // The distance is worked out in float and only then compared with the double sum of
            // the radii. Doing it in double here could decide pairs that just touch differently.
            const float dx = circles[a]->at.x - circles[b]->at.x;
            const float dy = circles[a]->at.y - circles[b]->at.y;
            if (circles[a]->r + circles[b]->r > std::sqrt(dx * dx + dy * dy)) {
                log.push_back(circles[a]->label + L">" + circles[b]->label);
                log.push_back(circles[b]->label + L">" + circles[a]->label);
            }
        }
    }
    return log;
}

TEST_F(CollisionPassTest, CrowdedScenesReportExactlyThePairsAndOrderOfATestOfEveryPair) {
    struct Scene {
        const char* what;
        int count;
        // A negative spread mirrors the scene: -400 gives centres from -400 to 0 on both axes.
        float spread;      // centres lie in [0, spread) on both axes
        double maxRadius;  // radii from 1 to this
        float farOut;      // one object placed here (0: none)
    };
    const std::vector<Scene> scenes = {
        {"a crowded arena", 400, 600.0f, 32.0, 0.0f},
        {"a sparse arena", 300, 1600.0f, 24.0, 0.0f},
        {"huge circles", 60, 3000.0f, 900.0, 0.0f},
        {"negative corners", 200, -400.0f, 24.0, 0.0f},
        {"one object far out", 200, 500.0f, 24.0, 3.0e9f},
        {"one object at infinity", 100, 500.0f, 24.0, std::numeric_limits<float>::infinity()},
    };
    unsigned state = 12345;
    auto next = [&state]() {
        // Unsigned arithmetic wraps, so the sequence is the same on every run. Dropping the low 8
        // bits leaves 24, which a float holds exactly, and dividing by 2 to the 24th keeps the
        // result below 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        log.clear();
        owned.clear();
        list.clear();
        for (int i = 0; i < scene.count; ++i) {
            const std::wstring label = std::to_wstring(i);
            // Snapped to a coarse grid so that many distances come out exactly equal to a
            // sum of radii, and some centres coincide.
            const float x = std::floor(next() * scene.spread / 4.0f) * 4.0f;
            const float y = std::floor(next() * scene.spread / 4.0f) * 4.0f;
            // Whole radii from 1 to one below the maximum: with a maximum of 32 the largest result
            // is 31. Together with the grid of 4 this makes exact ties common.
            const double r = std::floor(1.0 + next() * (scene.maxRadius - 1.0));
            auto circle = add(label.c_str(), x, y, r);
            circle->ignoring = next() < 0.1f;
        }
        if (scene.farOut != 0.0f) {
            // The two far objects are 20 apart with radii summing to 40, so at 3.0e9 they touch.
            // At infinity their x difference is not a number, the comparison is false, and the
            // loop over every pair reports no contact.
            add(L"far", scene.farOut, 10.0f, 20.0);
            add(L"farToo", scene.farOut, 30.0f, 20.0);
        }
        // Some entries expire before the pass.
        for (std::size_t i = 0; i < owned.size(); i += 17) owned[i].reset();
        // The survivors are collected in list order, because the expected log depends on that
        // order as much as on the pairs.
        std::vector<std::shared_ptr<LoggingCircle>> alive;
        for (const auto& circle : owned) {
            if (circle) alive.push_back(circle);
        }
        pass.run(list);
        const std::vector<std::wstring> expected = everyPairLog(alive);
        // Without this a scene that has no contacts would pass by comparing two empty logs.
        EXPECT_GT(expected.size(), 0u);
        EXPECT_EQ(log, expected);
    }
}
