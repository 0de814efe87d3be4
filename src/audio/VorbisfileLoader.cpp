// VorbisfileLoader: opening an Ogg Vorbis file with vorbisfile and decoding it to stereo floats.
#include "audio/VorbisfileLoader.h"

#include <algorithm>
#include <cstdio>

#include "frame/Paths.h"
#include "frame/TextEncoding.h"

// The blocks handed out are interleaved stereo, two floats per frame.
static constexpr int outputFloatsPerFrame = 2;

std::shared_ptr<SoundFileLoader> VorbisfileLoader::Creator::create(const std::wstring& path) {
    return std::make_shared<VorbisfileLoader>(path);
}

VorbisfileLoader::VorbisfileLoader(const std::wstring& path) : filePath(path) {
    if (!fileExists(path)) return;
    std::string utf8Path = toUtf8(path);
    if (utf8Path.empty()) return;
    std::FILE* file = std::fopen(utf8Path.c_str(), "rb");
    if (file == nullptr) return;
    // On success vorbisfile owns the file and closes it in ov_clear; on failure it is ours.
    if (ov_open_callbacks(file, &decoder, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(file);
        return;
    }
    decoderHeld = true;
    if (ov_streams(&decoder) <= 0) return;
    const vorbis_info* info = ov_info(&decoder, 0);
    if (info == nullptr || info->channels < 1) return;
    sampleRateHz = static_cast<float>(info->rate);
    channelCount = info->channels;
    frameTotal = ov_pcm_total(&decoder, 0);
    if (frameTotal < 0) frameTotal = 0;
    isOpen = true;
}

VorbisfileLoader::~VorbisfileLoader() {
    if (decoderHeld) ov_clear(&decoder);
}

int VorbisfileLoader::read(float* out, std::int64_t* position, int sampleCount, int startFrame) {
    // The block is stereo whatever the file holds, so a mono file is read as if it had two
    // channels: at most sampleCount floats are ever written.
    int frames = sampleCount / std::max(channelCount, outputFloatsPerFrame);
    if (!isOpen || out == nullptr || position == nullptr || startFrame < 0) return startFrame;

    ov_pcm_seek(&decoder, *position);
    int i = startFrame;
    while (i < frames) {
        float** pcm = nullptr;
        int stream = -1;
        long decoded = ov_read_float(&decoder, &pcm, frames - i, &stream);
        if (stream != 0 || decoded <= 0) {
            *position = 0;
            return i;
        }
        for (long k = 0; k < decoded; ++k) {
            out[outputFloatsPerFrame * i] = pcm[0][k];
            if (channelCount > 1) out[outputFloatsPerFrame * i + 1] = pcm[1][k];
            ++*position;
            ++i;
            if (i >= frames) return i;
        }
    }
    return i;
}

std::int64_t VorbisfileLoader::totalFrames() const {
    return frameTotal;
}
float VorbisfileLoader::sampleRate() const {
    return sampleRateHz;
}
int VorbisfileLoader::channels() const {
    return channelCount;
}
std::wstring VorbisfileLoader::soundName() const {
    return fileStem(filePath);
}
