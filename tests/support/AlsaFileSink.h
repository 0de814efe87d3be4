// AlsaFileSink: a private ALSA configuration whose default playback device writes every
// sample it is given to a file (and plays nothing), for testing sound output through ALSA
// on a machine without a sound card.
//
// The configuration goes into a temporary home folder's .asoundrc; HOME points there while
// the sink exists. The samples land in the file exactly as the client wrote them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

class AlsaFileSink {
public:
    enum class DefaultDevice {
        // The default device records into outputFile().
        File,
        // The default device names a sound card that does not exist: nothing can be opened.
        MissingCard,
    };

    explicit AlsaFileSink(DefaultDevice device = DefaultDevice::File);

    std::filesystem::path outputFile() const { return home.file("capture.raw"); }
    // The capture so far, read as 32-bit floats.
    std::vector<float> floatSamples() const;

private:
    TemporaryFolder home{"tundrelix-alsa"};
    ScopedEnvironment environment;
};
