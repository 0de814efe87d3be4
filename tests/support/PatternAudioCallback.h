// PatternAudioCallback: an AudioDeviceCallback that writes a known repeating sample pattern
// and records how it was called, so a device test can find the pattern in the device's
// output and check the block sizes.
//
// The pattern runs on across calls (sample s of the whole output is pattern[s % size]), so
// the captured output shows it unbroken whatever block sizes the device chooses.
#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include "audio/AudioDeviceCallback.h"

class PatternAudioCallback : public AudioDeviceCallback {
public:
    // `channels`: floats per frame the device exchanges.
    PatternAudioCallback(std::vector<float> pattern, int channels);

    void processAudio(const float* input, float* output, int frameCount) override;

    // Waits until at least `count` calls have happened; false on timeout.
    bool waitForCalls(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    int calls() const { return callCount.load(); }
    int smallestFrameCount() const { return minFrames.load(); }
    int largestFrameCount() const { return maxFrames.load(); }
    // True when any call got null output.
    bool sawNullOutput() const { return nullOutput.load(); }
    // True when every call so far had the input and the output block at the same address.
    bool inputAlwaysOutput() const { return sameBlock.load(); }
    // True when any call's output block was not all zeros on entry.
    bool sawDirtyOutput() const { return dirtyOutput.load(); }

private:
    std::vector<float> pattern;
    int channels;
    long long nextSample = 0;  // audio thread only
    std::atomic<int> callCount{0};
    std::atomic<int> minFrames{1 << 30};
    std::atomic<int> maxFrames{0};
    std::atomic<bool> nullOutput{false};
    std::atomic<bool> sameBlock{true};
    std::atomic<bool> dirtyOutput{false};
};
