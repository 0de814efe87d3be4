// Tests of the pair test: strict touching, list order, skipped objects, expired entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Collidable.h"
#include "game/CollisionPass.h"

// A collidable that logs every contact it is told of.
class LoggingCircle : public Collidable {
public:
    // The log is kept by reference, so it must outlive the circle. The fixture ensures this by
    // declaring its log before the lists that own the circles, since members are destroyed in
    // reverse order.
    LoggingCircle(std::wstring label, TwoFloats at, double r, std::vector<std::wstring>& log)
        : label(std::move(label)), at(at), r(r), log(log) {}
    double radius() override { return r; }
    TwoFloats* centre() override { return &at; }
    const std::wstring& name() override { return label; }
    void collide(const std::wstring& otherName, const TwoFloats*) override {
        // An entry "A>B" means A was told of B, so a contact reported to both partners leaves two
        // entries and their order shows who was told first.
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
    std::shared_ptr<LoggingCircle> add(const wchar_t* label, float x, float y, double r) {
        auto circle = std::make_shared<LoggingCircle>(label, TwoFloats(x, y), r, log);
        // The pass gets weak pointers only. Without this strong reference a circle would expire as
        // soon as a test drops the returned pointer, and its contacts would silently go missing.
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
    // The radii add up to 24 + 20 = 44. At 43.999 the circles overlap, while at exactly 44 they
    // only meet at the rim, which does not count as touching.
    for (const Case& c :
         std::vector<Case>{{43.0f, true}, {43.999f, true}, {44.0f, false}, {44.001f, false}}) {
        SCOPED_TRACE(c.distance);
        log.clear();
        owned.clear();
        list.clear();
        add(L"A", 100.0f, 100.0f, 24.0);
        add(L"B", 100.0f, 100.0f + c.distance, 20.0);
        pass.run(list);
        EXPECT_EQ(log.size(), c.touches ? 2u : 0u);
    }
}

TEST_F(CollisionPassTest, EveryPairIsToldToBothPartnersEarlierElementFirstInListOrder) {
    add(L"A", 0.0f, 0.0f, 10.0);
    add(L"B", 5.0f, 0.0f, 10.0);
    add(L"C", 10.0f, 0.0f, 10.0);
    pass.run(list);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A>B", L"B>A", L"A>C", L"C>A", L"B>C", L"C>B"}));
}

TEST_F(CollisionPassTest, AnObjectIgnoringCollisionsIsSkippedAsFirstAndAsSecondPartner) {
    add(L"A", 0.0f, 0.0f, 10.0);
    // The flag may be set after the circle is listed, as long as that happens before the run. F
    // overlaps both neighbours, so without the flag it would add four entries.
    add(L"F", 1.0f, 0.0f, 10.0)->ignoring = true;
    add(L"C", 2.0f, 0.0f, 10.0);
    pass.run(list);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A>C", L"C>A"}));
}

TEST_F(CollisionPassTest, ExpiredEntriesAreSkippedAndTheRestKeepTheirOrder) {
    add(L"A", 0.0f, 0.0f, 10.0);
    add(L"gone", 1.0f, 0.0f, 10.0);
    add(L"C", 2.0f, 0.0f, 10.0);
    // This drops the last strong reference to the middle circle. Its weak pointer stays in the
    // list at index 1, so the pass meets an expired entry between two live ones.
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
