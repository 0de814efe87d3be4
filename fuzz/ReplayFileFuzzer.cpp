// ReplayFileFuzzer: a replay file of arbitrary bytes is either refused with a reason or read
// as a replay that, written back, reads as the same game and writes the same file again.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"
#include "game/replays/Replay.h"
#include "game/replays/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzScratchFile input("input.replay");
    static const FuzzScratchFile written("written.replay");
    static const FuzzScratchFile again("again.replay");
    FUZZ_CHECK(input.write(data, size));
    Replay replay;
    std::string error;
    if (!ReplayFile::read(input.widePath(), replay, error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(replay.updates() == replay.end.updates && replay.updates() <= Replay::maxUpdates);
    FUZZ_CHECK(ReplayFile::write(written.widePath(), replay));
    Replay back;
    FUZZ_CHECK(ReplayFile::read(written.widePath(), back, error));
    FUZZ_CHECK(back == replay);
    FUZZ_CHECK(ReplayFile::write(again.widePath(), back));
    FUZZ_CHECK(again.read() == written.read());
    return 0;
}
