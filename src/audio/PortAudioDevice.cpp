// PortAudioDevice: opening, running and closing a PortAudio output stream.
#include "audio/PortAudioDevice.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "audio/AudioDeviceCallback.h"
#include "frame/StandardErrorSilencer.h"
#include "frame/TextEncoding.h"

namespace {

// One direction of the stream: 32-bit float samples on the given device.
PaStreamParameters streamParameters(PaDeviceIndex device, int channelCount, PaTime latency) {
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = channelCount;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = latency;
    parameters.hostApiSpecificStreamInfo = nullptr;
    return parameters;
}

}  // namespace

PortAudioDevice::~PortAudioDevice() {
    // The stream holds `this` as its user data, so the callbacks have to end before the members
    // go.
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

std::optional<PaHostApiTypeId> PortAudioDevice::hostApiForName(const std::wstring& name) {
    // The keys are upper case to match the folded name below: "DirectSound" becomes "DIRECTSOUND"
    // and finds paDirectSound.
    static const std::map<std::wstring, PaHostApiTypeId> hostApis = {
        {L"DIRECTSOUND", paDirectSound}, {L"ASIO", paASIO}, {L"MME", paMME},   {L"WDM", paWDMKS},
        {L"WASAPI", paWASAPI},           {L"ALSA", paALSA}, {L"JACK", paJACK}, {L"OSS", paOSS},
        {L"COREAUDIO", paCoreAudio},
    };
    std::wstring upper = name;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    auto found = hostApis.find(upper);
    if (found == hostApis.end()) return std::nullopt;
    return found->second;
}

void PortAudioDevice::setHostApi(const std::wstring& name) {
    // An unknown name leaves this empty, which open checks first; the spelling is kept beside it
    // for the failure messages.
    hostApiType = hostApiForName(name);
    hostApiName = name;
}

bool PortAudioDevice::open() {
    // Returns before the reason is cleared, so a second open leaves both the running stream and
    // the stored reason alone.
    if (isOpen) return false;
    reason.clear();
    const std::string host = toUtf8(hostApiName);
    if (!hostApiType) {
        reason = "there is no audio API called \"" + host + "\"";
        return false;
    }
    // PortAudio probes every host it was built with (ALSA's cards, a JACK server, OSS
    // devices), and those print their own diagnostics: not on the player's terminal.
    StandardErrorSilencer quiet;
    const PaError started = Pa_Initialize();
    // A failed Pa_Initialize must not be matched by Pa_Terminate, so this path returns directly
    // instead of going through `fail`.
    if (started != paNoError) {
        reason = std::string("PortAudio could not start: ") + Pa_GetErrorText(started);
        return false;
    }
    // From here on PortAudio is initialised, so each failing path has to end it again. Returning
    // through `fail` keeps the two calls balanced and lets a later open start afresh.
    auto fail = [this](const std::string& why) {
        reason = why;
        Pa_Terminate();
        return false;
    };

    PaHostApiIndex hostApiIndex = Pa_HostApiTypeIdToHostApiIndex(*hostApiType);
    // A negative index is PortAudio's error code, given for example when the library was built
    // without this host API.
    if (hostApiIndex < 0) return fail("PortAudio has no " + host + " output here");
    const PaHostApiInfo* hostApiInfo = Pa_GetHostApiInfo(hostApiIndex);
    if (hostApiInfo == nullptr) return fail("PortAudio has no " + host + " output here");
    // Matters only when output is requested; with 0 output channels the stream is opened without
    // an output side.
    if (outputChannelCount > 0 && hostApiInfo->defaultOutputDevice == paNoDevice)
        return fail("PortAudio finds no " + host + " output device");

    PaStreamParameters inputParameters =
        streamParameters(hostApiInfo->defaultInputDevice, inputChannelCount, 0);
    // Null when there is no default output device, which gets this far only with 0 output
    // channels; the latency is then 0.
    const PaDeviceInfo* outputInfo = Pa_GetDeviceInfo(hostApiInfo->defaultOutputDevice);
    PaStreamParameters outputParameters =
        streamParameters(hostApiInfo->defaultOutputDevice, outputChannelCount,
                         outputInfo != nullptr ? outputInfo->defaultLowOutputLatency : 0);

    // Only a refused rate leads to the fallback; any other error is left for Pa_OpenStream to
    // report. If 44100 is refused, sampleRateHz becomes 48000, so sampleRate() tells the caller
    // the new rate, and later opens start from it until setSampleRate is called again.
    if (Pa_IsFormatSupported(nullptr, &outputParameters, sampleRateHz) == paInvalidSampleRate) {
        sampleRateHz = fallbackSampleRateHz;
        Pa_IsFormatSupported(nullptr, &outputParameters, sampleRateHz);
    }

    // A null parameter pointer leaves that direction out of the stream. With the buffer size
    // unspecified, the frame count may differ from one callback to the next.
    PaError error =
        Pa_OpenStream(&stream, inputChannelCount > 0 ? &inputParameters : nullptr,
                      outputChannelCount > 0 ? &outputParameters : nullptr, sampleRateHz,
                      paFramesPerBufferUnspecified, paNoFlag, &PortAudioDevice::streamCallback, this);
    if (error != paNoError) {
        stream = nullptr;
        return fail("the " + host + " output could not be opened: " + Pa_GetErrorText(error));
    }
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        // The stream exists by now although it never ran, so it is closed before `fail` ends
        // PortAudio.
        Pa_CloseStream(stream);
        stream = nullptr;
        return fail("the " + host + " output could not be started: " + Pa_GetErrorText(error));
    }
    // Set only once the stream runs: close relies on it to know that there is a stream to stop and
    // a Pa_Initialize to balance.
    isOpen = true;
    return true;
}

void PortAudioDevice::close() {
    if (!isOpen) return;
    StandardErrorSilencer quiet;
    // Returns once the callback has stopped running, so after close the callback object may be
    // destroyed. Closing the stream and ending PortAudio have to follow in this order.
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
        // The length is in floats, not frames: 2 channels and 256 frames clear 512 values. With no
        // callback set, the block therefore plays as silence.
        std::fill(out, out + static_cast<unsigned long>(device->outputChannelCount) * frameCount, 0.0f);
    }
    if (device != nullptr && device->callback != nullptr) {
        device->callback->processAudio(static_cast<const float*>(input), out, static_cast<int>(frameCount));
    }
    // Keeps the stream running; it ends through close, not from in here.
    return paContinue;
}
