// PortAudioDevice: opening, running and closing a PortAudio output stream.
#include "audio/PortAudioDevice.h"

#include <algorithm>
#include <map>

#include "audio/AudioDeviceCallback.h"

PortAudioDevice::~PortAudioDevice() {
    close();
}

void PortAudioDevice::setCallback(AudioDeviceCallback* newCallback) {
    callback = newCallback;
}

void PortAudioDevice::setChannels(int inputs, int outputs) {
    inputChannelCount = inputs;
    outputChannelCount = outputs;
}

void PortAudioDevice::setSampleRate(double rate) {
    sampleRateHz = rate;
}

PaHostApiTypeId PortAudioDevice::hostApiForName(const std::wstring& name) {
    static const std::map<std::wstring, PaHostApiTypeId> hostApis = {
        {L"DirectSound", paDirectSound}, {L"ASIO", paASIO}, {L"MME", paMME},   {L"WDM", paWDMKS},
        {L"WASAPI", paWASAPI},           {L"ALSA", paALSA}, {L"JACK", paJACK}, {L"OSS", paOSS},
        {L"CoreAudio", paCoreAudio},
    };
    auto found = hostApis.find(name);
    return found == hostApis.end() ? paDirectSound : found->second;
}

void PortAudioDevice::setHostApi(const std::wstring& name) {
    hostApiType = hostApiForName(name);
}

bool PortAudioDevice::open() {
    if (isOpen) return false;
    if (Pa_Initialize() != paNoError) return false;
    auto fail = [] {
        Pa_Terminate();
        return false;
    };

    PaHostApiIndex hostApiIndex = Pa_HostApiTypeIdToHostApiIndex(hostApiType);
    if (hostApiIndex < 0) return fail();
    const PaHostApiInfo* hostApiInfo = Pa_GetHostApiInfo(hostApiIndex);
    if (hostApiInfo == nullptr) return fail();
    if (outputChannelCount > 0 && hostApiInfo->defaultOutputDevice == paNoDevice) return fail();

    PaStreamParameters inputParameters{};
    inputParameters.device = hostApiInfo->defaultInputDevice;
    inputParameters.channelCount = inputChannelCount;
    inputParameters.sampleFormat = paFloat32;
    inputParameters.suggestedLatency = 0;
    inputParameters.hostApiSpecificStreamInfo = nullptr;

    PaStreamParameters outputParameters{};
    outputParameters.device = hostApiInfo->defaultOutputDevice;
    outputParameters.channelCount = outputChannelCount;
    outputParameters.sampleFormat = paFloat32;
    const PaDeviceInfo* outputInfo = Pa_GetDeviceInfo(outputParameters.device);
    outputParameters.suggestedLatency = outputInfo != nullptr ? outputInfo->defaultLowOutputLatency : 0;
    outputParameters.hostApiSpecificStreamInfo = nullptr;

    if (Pa_IsFormatSupported(nullptr, &outputParameters, sampleRateHz) == paInvalidSampleRate) {
        sampleRateHz = fallbackSampleRateHz;
        Pa_IsFormatSupported(nullptr, &outputParameters, sampleRateHz);
    }

    PaError error =
        Pa_OpenStream(&stream, inputChannelCount > 0 ? &inputParameters : nullptr,
                      outputChannelCount > 0 ? &outputParameters : nullptr, sampleRateHz,
                      paFramesPerBufferUnspecified, paNoFlag, &PortAudioDevice::streamCallback, this);
    if (error != paNoError) {
        stream = nullptr;
        return fail();
    }
    if (Pa_StartStream(stream) != paNoError) {
        Pa_CloseStream(stream);
        stream = nullptr;
        return fail();
    }
    isOpen = true;
    return true;
}

void PortAudioDevice::close() {
    if (!isOpen) return;
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    stream = nullptr;
    Pa_Terminate();
    isOpen = false;
}

int PortAudioDevice::inputChannels() const {
    return inputChannelCount;
}
int PortAudioDevice::outputChannels() const {
    return outputChannelCount;
}
double PortAudioDevice::sampleRate() const {
    return sampleRateHz;
}

// The device itself is the user data, so the callback knows how many floats the output
// block holds; the channel counts and the callback pointer do not change while open.
int PortAudioDevice::streamCallback(const void* input, void* output, unsigned long frameCount,
                                    const PaStreamCallbackTimeInfo* /*timeInfo*/,
                                    PaStreamCallbackFlags /*statusFlags*/, void* userData) {
    auto* device = static_cast<PortAudioDevice*>(userData);
    auto* out = static_cast<float*>(output);
    if (out != nullptr && device != nullptr) {
        std::fill(out, out + static_cast<unsigned long>(device->outputChannelCount) * frameCount, 0.0f);
    }
    if (device != nullptr && device->callback != nullptr) {
        device->callback->processAudio(static_cast<const float*>(input), out, static_cast<int>(frameCount));
    }
    return paContinue;
}
