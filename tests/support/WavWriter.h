// WavWriter: writes interleaved stereo float samples as a 32-bit float WAV file.
//
// Lets a developer listen to and measure what the sounder makes (the sound preview tool and
// tests write their renders with it). Float samples keep anything beyond full scale visible.
#pragma once

#include <string>
#include <vector>

class WavWriter {
public:
    // Writes `stereo` (left, right, left, ...) at `sampleRate` Hz; false when the file could not
    // be written completely.
    static bool writeStereo(const std::string& path, const std::vector<float>& stereo, int sampleRate);
};
