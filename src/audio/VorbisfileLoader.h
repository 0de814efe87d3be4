// VorbisfileLoader: SoundFileLoader for Ogg Vorbis files, decoded with vorbisfile.
//
// Only the first logical stream of a file is played; reading past its end (or a decoding
// error) stops the read and rewinds the position to 0, so a caller reading on loops the file.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

#include "audio/SoundFileLoader.h"

class VorbisfileLoader : public SoundFileLoader {
public:
    // Makes VorbisfileLoaders; registered for the extension "ogg".
    class Creator : public SoundFileLoader::Creator {
    public:
        std::shared_ptr<SoundFileLoader> create(const std::wstring& path) override;
    };

    // Opens the file at `path`; the loader stays not open when that fails.
    explicit VorbisfileLoader(const std::wstring& path);
    ~VorbisfileLoader() override;
    VorbisfileLoader(const VorbisfileLoader&) = delete;
    VorbisfileLoader& operator=(const VorbisfileLoader&) = delete;

    int read(float* out, std::int64_t* position, int sampleCount, int startFrame) override;
    std::int64_t totalFrames() const override;
    float sampleRate() const override;
    int channels() const override;
    std::wstring soundName() const override;

    // True when the file was opened and has a logical stream.
    bool opened() const { return isOpen; }

private:
    std::wstring filePath;
    OggVorbis_File decoder{};
    std::int64_t frameTotal = 0;
    float sampleRateHz = 44100.0f;
    int channelCount = 2;
    bool isOpen = false;
    // True while vorbisfile holds the decoder state (and the file), so it must be cleared.
    bool decoderHeld = false;
};
