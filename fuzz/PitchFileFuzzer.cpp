// PitchFileFuzzer: a pitch file of arbitrary bytes may set only finite, audible pitches.
#include <cmath>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "audio/PitchTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile pitches("scale.txt");
    FUZZ_CHECK(pitches.write(data, size));
    PitchTable table;
    table.loadFile(pitches.widePath());
    for (int i = 0; i < PitchTable::entryCount; ++i) {
        const float hz = table.entry(i);
        // Untouched entries stay 0; a set one is an audible frequency, 20 to 20000 Hz.
        FUZZ_CHECK(hz == 0.0f || (std::isfinite(hz) && hz >= 20.0f && hz <= 20000.0f));
    }
    for (float x : {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, NAN}) FUZZ_CHECK(std::isfinite(table.at(x)));
    return 0;
}
