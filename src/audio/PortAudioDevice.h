// PortAudioDevice: audio output through a PortAudio stream on a host API chosen by name.
//
// The stream exchanges 32-bit float frames; the output block is cleared before the callback
// fills it. When the host API refuses 44100 Hz the device falls back to 48000 Hz.
#pragma once

#include <portaudio.h>

#include <optional>
#include <string>

#include "audio/AudioDevice.h"

class PortAudioDevice : public AudioDevice {
public:
    PortAudioDevice() = default;
    ~PortAudioDevice() override;
    PortAudioDevice(const PortAudioDevice&) = delete;
    PortAudioDevice& operator=(const PortAudioDevice&) = delete;

    void setCallback(AudioDeviceCallback* callback) override;
    void setChannels(int inputs, int outputs) override;
    void setSampleRate(double rate) override;
    // "DirectSound", "ASIO", "MME", "WDM", "WASAPI", "ALSA", "JACK", "OSS" or "CoreAudio",
    // in any case; with any other name the next open fails and says so.
    void setHostApi(const std::wstring& name) override;
    bool open() override;
    std::string failureReason() const override { return reason; }
    void close() override;
    int inputChannels() const override;
    int outputChannels() const override;
    double sampleRate() const override;

    // The host API type the name selects, by the table of setHostApi; none for an unknown name.
    static std::optional<PaHostApiTypeId> hostApiForName(const std::wstring& name);
    // The host API type the next open uses; none after an unknown name.
    std::optional<PaHostApiTypeId> hostApi() const { return hostApiType; }

private:
    // Sample rate tried when the host API refuses the requested one, in Hz.
    static constexpr double fallbackSampleRateHz = 48000.0;

    // PortAudio's stream callback; userData is the device. Clears the output block, then
    // hands it to the registered AudioDeviceCallback.
    static int streamCallback(const void* input, void* output, unsigned long frameCount,
                              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                              void* userData);

    PaStream* stream = nullptr;
    AudioDeviceCallback* callback = nullptr;
    int inputChannelCount = 0;
    int outputChannelCount = 2;
    double sampleRateHz = 44100.0;
    std::optional<PaHostApiTypeId> hostApiType = paDirectSound;
    std::wstring hostApiName = L"DirectSound";  // as the user spelt it
    std::string reason;                         // why the last open failed
    bool isOpen = false;
};
