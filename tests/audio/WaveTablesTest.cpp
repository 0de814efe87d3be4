// Tests of the band-limited wave tables: sample values worked out by hand, the partials
// each table holds, and the table chosen for a note frequency.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/WaveTables.h"

namespace {

// Amplitude of partial n in a table, from its discrete sine transform.
double partialAmplitude(const float* table, int n) {
    double s = 0;
    for (int j = 0; j < WaveTables::tableLength; ++j)
        s += table[j] * std::sin(2 * M_PI * n * j / WaveTables::tableLength);
    return 2 * s / WaveTables::tableLength;
}

}  // namespace

TEST(WaveTables, SamplesMatchTheirSumsOfPartials) {
    const WaveTables& tables = WaveTables::instance();
    struct Case {
        const char* what;
        const float* table;
        int sample;
        double expected;
    };
    const Case cases[] = {
        // one partial: 0.5 sin(2 pi j / 1024)
        {"saw 6, quarter cycle", tables.saw(6), 256, 0.5},
        {"saw 6, start", tables.saw(6), 0, 0},
        // 0.5 (sin(pi/4) + sin(pi/2) / 2 + sin(3 pi/4) / 3)
        {"saw 5, eighth cycle", tables.saw(5), 128, 0.7214045},
        // partials 1 and 3: 0.5 (1 - 1/3)
        {"square 6, quarter cycle", tables.square(6), 256, 1.0 / 3},
        // all 127 and the 128 odd partials, summed by hand in double precision
        {"saw 0, sample 100", tables.saw(0), 100, 0.6381632},
        {"square 0, sample 100", tables.square(0), 100, 0.3910032},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.table[c.sample], c.expected, 1e-4);
    }
}

TEST(WaveTables, EachTableHoldsExactlyItsPartialsAtHalfOverN) {
    const WaveTables& tables = WaveTables::instance();
    for (int t = 0; t < WaveTables::tablesPerWave; ++t) {
        SCOPED_TRACE(t);
        const int limit = 128 >> t;
        for (int n = 1; n < 300; ++n) {
            const double saw = n < limit ? 0.5 / n : 0;
            const double square = (n % 2 == 1 && n < 2 * limit) ? 0.5 / n : 0;
            if (n < 512) {
                ASSERT_NEAR(partialAmplitude(tables.saw(t), n), saw, 2e-5) << "saw partial " << n;
                ASSERT_NEAR(partialAmplitude(tables.square(t), n), square, 2e-5) << "square partial " << n;
            }
        }
    }
}

TEST(WaveTables, TheSameTablesServeEveryCaller) {
    EXPECT_EQ(&WaveTables::instance(), &WaveTables::instance());
    EXPECT_EQ(WaveTables::instance().square(0), WaveTables::instance().samples[7]);
}

TEST(WaveTables, NoteFrequencyChoosesTheTable) {
    struct Case {
        float hz;
        int table;
    };
    const Case cases[] = {{0, 0},    {440, 0},  {440.5f, 1}, {660, 1},  {880, 2},
                          {1100, 3}, {1320, 4}, {1540, 5},   {1541, 6}, {20000, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(WaveTables::tableFor(c.hz), c.table);
    }
}
