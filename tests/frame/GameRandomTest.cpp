// Tests of the game's random generator: its draw formula, its sequence and the integer draw.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "frame/GameRandom.h"

namespace {

// Expected draws worked out independently in arbitrary-precision arithmetic from the
// generator's definition; the counter is the value after the draw's increment.
struct KnownDraw {
    std::uint32_t counter;
    float value;
    int timesThree, timesTen, timesNinetySeven;
};
const KnownDraw knownDraws[] = {
    {0u, 0x1.6fb918p-2f, 1, 3, 34},
    {1u, 0x1.8c18d4p-2f, 1, 3, 37},
    {2u, 0x1.4b2b86p-1f, 1, 6, 62},
    {3u, 0x1.7c5238p-2f, 1, 3, 36},
    {1000u, 0x1.f4c35ap-1f, 2, 9, 94},
    {123456789u, 0x1.2ab51cp-1f, 1, 5, 56},
    {0xffffffffu, 0x1.e66eacp-1f, 2, 9, 92},
    // These hash to 2^31 - 17 and 2^31 - 5, where the value rounds to exactly 0.
    {2676098u, 0.0f, 0, 0, 0},
    {51995598u, 0.0f, 0, 0, 0},
};

TEST(GameRandom, EachDrawFollowsTheCounterHash) {
    for (const KnownDraw& d : knownDraws) {
        SCOPED_TRACE(d.counter);
        EXPECT_EQ(GameRandom::drawFor(d.counter), d.value);
        GameRandom generator;
        generator.seed(d.counter - 1);
        EXPECT_EQ(generator.random(), d.value);
        EXPECT_EQ(generator.counter(), d.counter);
    }
}

TEST(GameRandom, IntegerDrawIsTheIntegerPartOfTheValueTimesK) {
    for (const KnownDraw& d : knownDraws) {
        SCOPED_TRACE(d.counter);
        const std::pair<int, int> cases[] = {{3, d.timesThree}, {10, d.timesTen}, {97, d.timesNinetySeven}};
        for (auto [k, expected] : cases) {
            GameRandom generator;
            generator.seed(d.counter - 1);
            EXPECT_EQ(generator.randomInt(k), expected) << "k = " << k;
        }
    }
}

TEST(GameRandom, CounterWrapsAroundAfterItsLargestValue) {
    GameRandom generator;
    generator.seed(0xffffffffu);
    EXPECT_EQ(generator.random(), 0x1.6fb918p-2f);
    EXPECT_EQ(generator.counter(), 0u);
}

TEST(GameRandom, DrawsStayBetweenZeroAndOneAndTheSequenceRepeatsFromTheSameSeed) {
    GameRandom first, second;
    first.seed(987654321u);
    second.seed(987654321u);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        float a = first.random();
        ASSERT_GE(a, 0.0f);
        ASSERT_LE(a, 1.0f);
        ASSERT_EQ(a, second.random());
        sum += a;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(GameRandom, UnseededGeneratorStartsFromTheCalendarTime) {
    std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
    GameRandom generator;
    std::uint32_t start = generator.counter();
    std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    // Once seeded, it is never reseeded: the first draw advances that same counter.
    generator.random();
    EXPECT_EQ(generator.counter(), start + 1);
}

TEST(GameRandom, ProcessWideGeneratorIsOneObject) {
    EXPECT_EQ(&gameRandom(), &gameRandom());
    gameRandom().seed(41u);
    EXPECT_EQ(gameRandom().random(), GameRandom::drawFor(42u));
}

}  // namespace
