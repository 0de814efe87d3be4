// AlsaFileSink: writing the test ALSA configuration and reading the capture back.
#include "support/AlsaFileSink.h"

#include <fstream>

#include "support/RawSampleFile.h"

AlsaFileSink::AlsaFileSink(DefaultDevice device) {
    std::ofstream config(home.file(".asoundrc"));
    if (device == DefaultDevice::File) {
        // The file plugin passes the data on to a slave that discards it; "raw" writes the
        // samples without any header, in the format the client opened the device with.
        config << "pcm.!default {\n"
               << "    type file\n"
               << "    slave.pcm { type null }\n"
               << "    file \"" << outputFile().string() << "\"\n"
               << "    format \"raw\"\n"
               << "}\n";
    } else {
        config << "pcm.!default {\n"
               << "    type hw\n"
               << "    card 31\n"
               << "}\n"
               << "ctl.!default {\n"
               << "    type hw\n"
               << "    card 31\n"
               << "}\n";
    }
    config.close();
    environment.set("HOME", home.path().string());
    environment.set("XDG_CONFIG_HOME", (home.path() / ".config").string());
}

std::vector<float> AlsaFileSink::floatSamples() const {
    return RawSampleFile::readFloat32(outputFile());
}
