// OggVorbisWriter: encodes float frames into a small Ogg Vorbis file, so sound-file tests
// make their own input instead of carrying recordings.
#pragma once

#include <filesystem>
#include <vector>

class OggVorbisWriter {
public:
    // Writes `frames` (interleaved, `channels` floats per frame) at `sampleRate` Hz to
    // `path`, appending when `append` is set (which makes a chained file of two logical
    // streams). False when the encoder or the file fails.
    static bool write(const std::filesystem::path& path, const std::vector<float>& frames, int channels,
                      int sampleRate, bool append = false);
    // `frameCount` frames of a sine per channel: channel c has amplitude amplitudes[c] and
    // frequency frequencies[c] Hz.
    static std::vector<float> sines(int frameCount, int sampleRate, const std::vector<float>& amplitudes,
                                    const std::vector<float>& frequencies);
};
