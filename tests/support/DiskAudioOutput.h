// DiskAudioOutput: points SDL's audio at its "disk" driver, which writes the mixed output
// to a file instead of a sound card, so SDL audio devices can be tested for real.
//
// The variables are set for the life of the object; SDL reads them when its audio starts,
// so create this before SDL_Init(SDL_INIT_AUDIO).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

class DiskAudioOutput {
public:
    // `driver` is the SDL audio driver to ask for; anything but "disk" is for failure tests.
    explicit DiskAudioOutput(const std::string& driver = "disk");

    std::filesystem::path outputFile() const { return folder.file("sdl-disk-audio.raw"); }
    // The capture so far, read as signed 16-bit little-endian samples.
    std::vector<std::int16_t> int16Samples() const;
    // Size of the capture in bytes (0 when there is none).
    std::uintmax_t byteCount() const;

private:
    // Pause of the disk driver between two blocks in milliseconds: short enough for quick
    // tests, long enough not to write gigabytes while a test waits.
    static constexpr int blockDelayMilliseconds = 5;

    TemporaryFolder folder{"tundrelix-sdl-audio"};
    ScopedEnvironment environment;
};
