// VorbisFileFuzzer: an .ogg file of arbitrary bytes opens or stays closed, and reading it
// never writes past the block it is given nor hands out more frames than asked for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "audio/VorbisfileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int blockFloats = input.ConsumeIntegralInRange(0, 4096);
    const int startFrame = input.ConsumeIntegralInRange(-2, 64);
    const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();

    static const FuzzScratchFile sound("sound.ogg");
    FUZZ_CHECK(sound.write(file.data(), file.size()));
    VorbisfileLoader loader(sound.widePath());
    FUZZ_CHECK(loader.soundName() == L"sound");
    if (!loader.opened()) {
        FUZZ_CHECK(loader.totalFrames() == 0 && loader.channels() == 2);
        return 0;
    }
    FUZZ_CHECK(loader.channels() >= 1 && loader.totalFrames() >= 0);
    std::int64_t position = 0;
    for (int block = 0; block < 8; ++block) {
        // Exactly the floats promised, so that a write past them is caught.
        std::vector<float> out(static_cast<std::size_t>(blockFloats));
        const int end = loader.read(out.data(), &position, blockFloats, startFrame);
        FUZZ_CHECK(position >= 0);
        if (startFrame >= 0) FUZZ_CHECK(end >= startFrame);
        FUZZ_CHECK(end * 2 <= blockFloats || end == startFrame);
    }
    return 0;
}
