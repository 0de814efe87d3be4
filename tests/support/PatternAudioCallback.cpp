// PatternAudioCallback: writing the pattern and keeping the call record.
#include "support/PatternAudioCallback.h"

#include <algorithm>
#include <thread>
#include <utility>

PatternAudioCallback::PatternAudioCallback(std::vector<float> pattern, int channels)
    : pattern(std::move(pattern)), channels(channels) {}

void PatternAudioCallback::processAudio(const float* input, float* output, int frameCount) {
    if (input != output) sameBlock = false;
    if (output == nullptr) {
        nullOutput = true;
    } else {
        long long samples = static_cast<long long>(frameCount) * channels;
        // This has to look at the block before the loop below overwrites it.
        if (std::any_of(output, output + samples, [](float v) { return v != 0.0f; })) dirtyOutput = true;
        for (long long i = 0; i < samples; ++i) {
            // With 3 samples in the pattern, nextSample 4 picks pattern[1]. The pattern must not
            // be empty, since its size is the divisor.
            output[i] =
                pattern[static_cast<std::size_t>(nextSample % static_cast<long long>(pattern.size()))];
            ++nextSample;
        }
    }
    if (frameCount < minFrames) minFrames = frameCount;
    if (frameCount > maxFrames) maxFrames = frameCount;
    // Counted last, so a thread that sees the new count through waitForCalls also sees what this
    // call recorded above.
    ++callCount;
}

bool PatternAudioCallback::waitForCalls(int count, std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The count is tested before the clock, so calls that have already happened succeed even with
    // a zero timeout.
    while (callCount.load() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
