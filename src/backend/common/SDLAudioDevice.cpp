// SDLAudioDevice: opening SDL audio and converting its 16-bit blocks to and from floats.
#include "backend/common/SDLAudioDevice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "audio/AudioDeviceCallback.h"

std::unique_ptr<float[]> SDLAudioDevice::scratch;
int SDLAudioDevice::scratchSamples = 0;

// Full scale of a signed 16-bit sample; floats of magnitude 1 map to it.
static constexpr float int16FullScale = 32767.0f;
// SDL audio specs hold the channel count in one byte.
static constexpr int maxSdlChannels = 255;

SDLAudioDevice::~SDLAudioDevice() {
    close();
}

void SDLAudioDevice::setCallback(AudioDeviceCallback* newCallback) {
    callback = newCallback;
}

void SDLAudioDevice::setChannels(int inputs, int outputs) {
    inputChannelCount = inputs;
    outputChannelCount = outputs;
}

void SDLAudioDevice::setSampleRate(double rate) {
    sampleRateHz = rate;
}

void SDLAudioDevice::setHostApi(const std::wstring& /*name*/) {}

bool SDLAudioDevice::open() {
    if (isOpen) return false;
    if (spec) release();

    int channels = std::max(inputChannelCount, outputChannelCount);
    // A spec SDL cannot express (no channel, a rate outside int) is refused here rather than
    // handed on, where it would end in a division by zero or an undefined conversion.
    if (channels < 1 || channels > maxSdlChannels) return false;
    if (!(sampleRateHz >= 1.0 && sampleRateHz <= static_cast<double>(INT_MAX))) return false;

    auto desired = std::make_unique<SDL_AudioSpec>();
    *desired = SDL_AudioSpec{};
    desired->freq = static_cast<int>(sampleRateHz);
    desired->format = AUDIO_S16LSB;
    desired->channels = static_cast<Uint8>(channels);
    desired->samples = framesPerCallback;
    desired->callback = &SDLAudioDevice::audioCallback;
    desired->userdata = this;
    // Without a spec to receive what the hardware offers, SDL keeps the requested format,
    // rate and channel count and converts to the hardware's own; it fills in the block size.
    if (SDL_OpenAudio(desired.get(), nullptr) < 0) return false;

    // SDL's audio thread runs from here on and calls back under SDL's audio lock, so what the
    // callback reads is set under that lock too.
    SDL_LockAudio();
    spec = std::move(desired);
    inputChannelCount = spec->channels;
    outputChannelCount = spec->channels;
    sampleRateHz = spec->freq;

    scratchSamples =
        std::max(static_cast<int>(spec->size) / 2, static_cast<int>(spec->samples) * spec->channels);
    scratch = std::make_unique<float[]>(scratchSamples);
    isOpen = true;
    SDL_UnlockAudio();
    SDL_PauseAudio(0);
    return true;
}

void SDLAudioDevice::close() {
    if (!isOpen) return;
    SDL_PauseAudio(1);
    release();
}

void SDLAudioDevice::release() {
    SDL_CloseAudio();
    spec.reset();
    scratch.reset();
    scratchSamples = 0;
    isOpen = false;
}

int SDLAudioDevice::inputChannels() const {
    return inputChannelCount;
}
int SDLAudioDevice::outputChannels() const {
    return outputChannelCount;
}
double SDLAudioDevice::sampleRate() const {
    return sampleRateHz;
}

void SDLAudioDevice::audioCallback(void* userData, Uint8* stream, int length) {
    auto* device = static_cast<SDLAudioDevice*>(userData);
    // The field itself, not the virtual accessor: while a backend's device is being destroyed
    // its vtable pointer is rewritten before the base destructor closes SDL audio, and this
    // thread may still be inside a callback until then.
    int channels = device->outputChannelCount;
    if (channels < 1 || length < 0) return;
    int frames = (length / 2) / channels;
    // Never more than the scratch buffer holds, whatever length SDL passes.
    frames = std::min(frames, scratchSamples / channels);
    int samples = frames * channels;
    float* block = scratch.get();

    for (int i = 0; i < samples; ++i) {
        auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(stream[2 * i]) |
                                               static_cast<std::uint16_t>(stream[2 * i + 1] << 8));
        block[i] = static_cast<float>(value) / int16FullScale;
    }
    if (device->callback != nullptr) device->callback->processAudio(block, block, frames);
    for (int i = 0; i < samples; ++i) {
        // A NaN from a misbehaving callback becomes silence rather than an undefined conversion.
        float clamped = std::isnan(block[i]) ? 0.0f : std::clamp(block[i], -1.0f, 1.0f);
        auto value = static_cast<std::int16_t>(std::trunc(clamped * int16FullScale));
        auto bits = static_cast<std::uint16_t>(value);
        stream[2 * i] = static_cast<Uint8>(bits & 0xFF);
        stream[2 * i + 1] = static_cast<Uint8>(bits >> 8);
    }
}
