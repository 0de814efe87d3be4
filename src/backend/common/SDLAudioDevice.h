// SDLAudioDevice: audio output through SDL's audio callback, the same on SDL 1.2 and SDL 2
// (SDL_OpenAudio, SDL_PauseAudio and SDL_CloseAudio read alike on both, and both drive a
// single default output through them).
//
// SDL is asked for signed 16-bit little-endian samples and converts to the hardware format
// itself, so the callback always sees that format. Each block is turned into floats in a
// scratch buffer, handed to the AudioDeviceCallback as both input and output, clamped to
// [-1, 1] and written back as 16-bit samples. Each backend names its own device after its
// SDL version (SDL1_2AudioDevice, SDL2_0AudioDevice) on top of this class.
#pragma once

#include <SDL.h>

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
    void close() override;
    int inputChannels() const override;
    int outputChannels() const override;
    double sampleRate() const override;

    // Sample frames SDL is asked to deliver per callback.
    static constexpr int framesPerCallback = 4096;

protected:
    SDLAudioDevice() = default;

private:
    // SDL's audio callback; userData is the device, length is in bytes.
    static void audioCallback(void* userData, Uint8* stream, int length);
    // Closes SDL audio and releases the audio spec and the scratch buffer.
    void release();

    std::unique_ptr<SDL_AudioSpec> spec;
    AudioDeviceCallback* callback = nullptr;
    int inputChannelCount = 0;
    int outputChannelCount = 2;
    bool isOpen = false;
    double sampleRateHz = 44100.0;

    // One callback's samples as floats. SDL_OpenAudio drives a single output, so one buffer
    // serves the class; it is allocated at open and used only on the audio thread.
    static std::unique_ptr<float[]> scratch;
    static int scratchSamples;
};
