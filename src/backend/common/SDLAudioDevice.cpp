// SDLAudioDevice: opening SDL audio and converting its 16-bit blocks to and from floats.
#include "backend/common/SDLAudioDevice.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>

#include "audio/AudioDeviceCallback.h"
#include "frame/StandardErrorSilencer.h"

std::unique_ptr<float[]> SDLAudioDevice::scratch;
int SDLAudioDevice::scratchSamples = 0;

// Full scale of a signed 16-bit sample; floats of magnitude 1 map to it.
static constexpr float int16FullScale = 32767.0f;
// SDL audio specs hold the channel count in one byte.
static constexpr int maxSdlChannels = 255;
// A callback overruns when it takes more than this share of its block's duration; this many
// overruns among the last 64 callbacks mean it cannot keep up. A single slow call (the thread
// preempted once) is not enough.
static constexpr double overrunShare = 0.75;
static constexpr int overrunsToDouble = 3;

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
    reason.clear();

    int channels = std::max(inputChannelCount, outputChannelCount);
    // A spec SDL cannot express (no channel, a rate outside int) is refused here rather than
    // handed on, where it would end in a division by zero or an undefined conversion.
    if (channels < 1 || channels > maxSdlChannels || !(sampleRateHz >= 1.0 && sampleRateHz <= INT_MAX)) {
        reason = "SDL audio cannot play " + std::to_string(channels) + " channels at " +
                 std::to_string(sampleRateHz) + " Hz";
        return false;
    }

    auto desired = std::make_unique<SDL_AudioSpec>();
    *desired = SDL_AudioSpec{};
    desired->freq = static_cast<int>(sampleRateHz);
    desired->format = AUDIO_S16LSB;
    desired->channels = static_cast<Uint8>(channels);
    desired->samples = static_cast<Uint16>(requestedFrames);
    desired->callback = &SDLAudioDevice::audioCallback;
    desired->userdata = this;
    // Without a spec to receive what the hardware offers, SDL keeps the requested format,
    // rate and channel count and converts to the hardware's own; it fills in the block size.
    {
        // SDL tries its audio drivers in turn (ALSA, sound servers), and those print their own
        // diagnostics for every card or server they do not find: not on the terminal.
        StandardErrorSilencer quiet;
        SDL_ClearError();
        if (SDL_OpenAudio(desired.get(), nullptr) < 0) {
            // SDL 1.2 may fail without a word of its own.
            const std::string error = SDL_GetError();
            reason = "SDL audio could not open: " +
                     (error.empty() ? std::string("no audio driver works here") : error);
            return false;
        }
    }

    // SDL's audio thread runs from here on and calls back under SDL's audio lock, so what the
    // callback reads is set under that lock too.
    SDL_LockAudio();
    spec = std::move(desired);
    inputChannelCount = spec->channels;
    outputChannelCount = spec->channels;
    sampleRateHz = spec->freq;

    // The requested block; anything longer that SDL hands over is done in pieces of it.
    scratchSamples = requestedFrames * spec->channels;
    scratch = std::make_unique<float[]>(scratchSamples);
    overrunHistory = 0;
    fallingBehind.store(false, std::memory_order_relaxed);
    isOpen = true;
    SDL_UnlockAudio();
    SDL_PauseAudio(0);
    return true;
}

void SDLAudioDevice::keepUp() {
    if (!isOpen || !fallingBehind.load(std::memory_order_acquire)) return;
    if (requestedFrames >= maxFramesPerCallback) {
        fallingBehind.store(false, std::memory_order_relaxed);
        return;
    }
    close();
    requestedFrames = std::min(2 * requestedFrames, maxFramesPerCallback);
    open();
}

void SDLAudioDevice::close() {
    if (!isOpen) return;
    SDL_PauseAudio(1);
    release();
}

void SDLAudioDevice::release() {
    StandardErrorSilencer quiet;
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
    static_cast<SDLAudioDevice*>(userData)->fillStream(stream, length);
}

void SDLAudioDevice::fillStream(Uint8* stream, int length) {
    const auto start = std::chrono::steady_clock::now();
    // The field itself, not the virtual accessor: while a backend's device is being destroyed
    // its vtable pointer is rewritten before the base destructor closes SDL audio, and this
    // thread may still be inside a callback until then.
    const int channels = outputChannelCount;
    if (channels < 1 || length < 0 || scratchSamples < channels) return;
    const int frames = (length / 2) / channels;
    const int pieceFrames = scratchSamples / channels;
    float* block = scratch.get();

    for (int first = 0; first < frames; first += pieceFrames) {
        const int pieceLength = std::min(pieceFrames, frames - first);
        const int samples = pieceLength * channels;
        Uint8* piece = stream + 2 * first * channels;
        for (int i = 0; i < samples; ++i) {
            auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(piece[2 * i]) |
                                                   static_cast<std::uint16_t>(piece[2 * i + 1] << 8));
            block[i] = static_cast<float>(value) / int16FullScale;
        }
        if (callback != nullptr) callback->processAudio(block, block, pieceLength);
        for (int i = 0; i < samples; ++i) {
            // A NaN from a misbehaving callback becomes silence rather than an undefined
            // conversion.
            float clamped = std::isnan(block[i]) ? 0.0f : std::clamp(block[i], -1.0f, 1.0f);
            auto value = static_cast<std::int16_t>(std::trunc(clamped * int16FullScale));
            auto bits = static_cast<std::uint16_t>(value);
            piece[2 * i] = static_cast<Uint8>(bits & 0xFF);
            piece[2 * i + 1] = static_cast<Uint8>(bits >> 8);
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    timeCallback(took.count(), frames);
}

void SDLAudioDevice::timeCallback(double seconds, int frames) {
    if (frames <= 0 || !(sampleRateHz > 0)) return;
    const bool overran = seconds > overrunShare * frames / sampleRateHz;
    overrunHistory = (overrunHistory << 1) | (overran ? 1u : 0u);
    if (overran && std::popcount(overrunHistory) >= overrunsToDouble)
        fallingBehind.store(true, std::memory_order_release);
}
