// AudioDeviceCallback: the receiver of an audio device's sample blocks.
//
// A device calls processAudio on its own thread once per block. Blocks are 32-bit float
// frames, interleaved by channel (left, right for stereo). The application implements it and
// forwards to its sounder.
#pragma once

class AudioDeviceCallback {
public:
    virtual ~AudioDeviceCallback() = default;

    // Fills `output` with frameCount frames; `input` holds the device's input block (it may be
    // the same memory as `output`). Called on the audio thread; must not block or allocate.
    virtual void processAudio(const float* input, float* output, int frameCount) = 0;
};
