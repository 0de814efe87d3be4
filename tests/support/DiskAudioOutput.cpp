// DiskAudioOutput: the disk driver's environment and reading its capture back.
#include "support/DiskAudioOutput.h"

#include <system_error>

#include "support/RawSampleFile.h"

// Steers SDL's audio into a file in a temporary folder through environment variables, then reads
// that file back as samples or as a size. The setup and both readers take the path from
// outputFile(), so they agree on it.
DiskAudioOutput::DiskAudioOutput(const std::string& driver) {
    environment.set("SDL_AUDIODRIVER", driver);
    environment.set("SDL_DISKAUDIOFILE", outputFile().string());
    environment.set("SDL_DISKAUDIODELAY", std::to_string(blockDelayMilliseconds));
}

std::vector<std::int16_t> DiskAudioOutput::int16Samples() const {
    return RawSampleFile::readInt16(outputFile());
}

std::uintmax_t DiskAudioOutput::byteCount() const {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(outputFile(), error);
    return error ? 0 : size;
}
