// SDLAudioDevice: audio output through SDL's audio callback, the same on SDL 1.2 and SDL 2
// (SDL_OpenAudio, SDL_PauseAudio and SDL_CloseAudio read alike on both, and both drive a
// single default output through them).
//
// SDL is asked for signed 16-bit little-endian samples and converts to the hardware format
// itself, so the callback always sees that format. Each block is turned into floats in a
// scratch buffer, handed to the AudioDeviceCallback as both input and output, clamped to
// [-1, 1] and written back as 16-bit samples. SDL may hand over a block larger than it was
// asked for (SDL 1.2 sizes it from what the hardware gives); such a block is done in pieces
// of the scratch buffer's size. Each backend names its own device after its SDL version
// (SDL1_2AudioDevice, SDL2_0AudioDevice) on top of this class.
//
// Blocks are 1024 frames (23 ms at 44100 Hz), so a sound is heard soon after the frame that
// started it. The callback times itself: when it takes more than three quarters of its
// block's duration in three of the last 64 calls, the next keepUp on the main thread
// reopens SDL audio with blocks twice as long, up to 4096 frames, for the rest of the run.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioDevice.h"

class SDLAudioDevice : public AudioDevice {
public:
    ~SDLAudioDevice() override;
    SDLAudioDevice(const SDLAudioDevice&) = delete;
    SDLAudioDevice& operator=(const SDLAudioDevice&) = delete;

    void setCallback(AudioDeviceCallback* callback) override;
    void setChannels(int inputs, int outputs) override;
    void setSampleRate(double rate) override;
    // Ignored: SDL picks its own audio system.
    void setHostApi(const std::wstring& name) override;
    bool open() override;
    std::string failureReason() const override { return reason; }
    void close() override;
    int inputChannels() const override;
    int outputChannels() const override;
    double sampleRate() const override;

    // Sample frames SDL is asked to deliver per callback at first, and at most after the
    // callback fell behind.
    static constexpr int framesPerCallback = 1024;
    static constexpr int maxFramesPerCallback = 4096;

    // Frames per callback the device asks SDL for now.
    int blockFrames() const { return requestedFrames; }
    // Called on the main thread once a frame: when the callback has been falling behind,
    // reopens SDL audio with blocks twice as long (at most maxFramesPerCallback).
    void keepUp();
    // Converts one block of SDL's stream (`length` bytes of 16-bit samples) through the
    // callback, in pieces of the scratch buffer's size. SDL's audio thread calls it; a test
    // may too, holding SDL's audio lock.
    void fillStream(Uint8* stream, int length);

protected:
    SDLAudioDevice() = default;

private:
    // SDL's audio callback; userData is the device, length is in bytes.
    static void audioCallback(void* userData, Uint8* stream, int length);
    // Closes SDL audio and releases the audio spec and the scratch buffer.
    void release();
    // Counts a callback that took `seconds` for `frames` frames against the block's duration.
    void timeCallback(double seconds, int frames);

    std::unique_ptr<SDL_AudioSpec> spec;
    AudioDeviceCallback* callback = nullptr;
    int inputChannelCount = 0;
    int outputChannelCount = 2;
    bool isOpen = false;
    std::string reason;  // why the last open failed
    double sampleRateHz = 44100.0;
    int requestedFrames = framesPerCallback;

    // Audio thread only: one bit per recent callback, set for those that overran.
    std::uint64_t overrunHistory = 0;
    // Set by the audio thread when the callback falls behind, taken by keepUp.
    std::atomic<bool> fallingBehind{false};

    // One callback's samples as floats. SDL_OpenAudio drives a single output, so one buffer
    // serves the class; it is allocated at open and used only on the audio thread.
    static std::unique_ptr<float[]> scratch;
    static int scratchSamples;
};
