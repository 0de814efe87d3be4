// HighScoresFuzzer: highScores.txt of arbitrary bytes must read as two integers and be
// written back as exactly the well-formed file of those two values, which reads the same.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "frame/StandardErrorSilencer.h"
#include "game/shared/TundrelixGlobalData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile scores("highScores.txt");
    FUZZ_CHECK(scores.write(data, size));
    int high = 0;
    int last = 0;
    {
        // An input with no score in it is kept aside with a line on standard error, at
        // every run here: not into the fuzzer's log.
        StandardErrorSilencer quiet;
        TundrelixGlobalData read(scores.widePath());
        high = read.highScore;
        last = read.lastScore;
    }
    FUZZ_CHECK(scores.read() == "\xEF\xBB\xBF" + std::to_string(high) + "\n" + std::to_string(last) + "\n");
    TundrelixGlobalData again(scores.widePath());
    FUZZ_CHECK(again.highScore == high && again.lastScore == last);
    return 0;
}
