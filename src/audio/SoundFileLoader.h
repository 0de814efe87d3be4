// SoundFileLoader: one sound file, opened at construction, read as decoded float frames.
//
// Loaders are made by a Creator chosen by the file's extension and held by shared pointer.
// A loader for a file that cannot be opened exists but is not open and reads nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SoundFileLoader {
public:
    // Makes loaders for one kind of sound file.
    class Creator {
    public:
        virtual ~Creator() = default;
        // A new loader for `path`; never null (it may be not open).
        virtual std::shared_ptr<SoundFileLoader> create(const std::wstring& path) = 0;
    };

    virtual ~SoundFileLoader() = default;

    // Decodes into `out`, interleaved stereo (two floats per frame whatever the file's
    // channel count), from frame startFrame up to sampleCount / channels() frames, starting
    // at file frame *position and advancing it. At the end of the file *position goes back
    // to 0. Returns the index of the frame after the last one written.
    virtual int read(float* out, std::int64_t* position, int sampleCount, int startFrame) = 0;
    // Length of the first logical stream in frames; 0 when not open.
    virtual std::int64_t totalFrames() const = 0;
    // Sample rate in Hz; 44100 when not open.
    virtual float sampleRate() const = 0;
    // Channel count; 2 when not open.
    virtual int channels() const = 0;
    // The file name without folder and extension.
    virtual std::wstring soundName() const = 0;
};
