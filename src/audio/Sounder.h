// Sounder: the game's sound engine as the audio device callback sees it.
//
// The application tells the sounder the device's channel counts and sample rate and
// forwards every device callback to `render`, on the audio thread. The game's own sounder
// (TundrelixSounder) adds the note triggers the game states call.
#pragma once

#include <memory>

class SoundFileLoader;

class Sounder {
public:
    virtual ~Sounder() = default;

    // Fills `output` with frameCount interleaved stereo frames. `input` is the device's
    // input block and may be the same memory as `output`. Called on the audio thread.
    virtual void render(const float* input, float* output, int frameCount) = 0;
    // Offers a loaded sound file to the sounder.
    virtual void addSoundFile(std::shared_ptr<SoundFileLoader> loader) = 0;

    // The device's format, copied in by the application before and after it opens the device.
    void setChannels(int inputs, int outputs) {
        inputChannelCount = inputs;
        outputChannelCount = outputs;
    }
    void setSampleRate(double rate) { deviceSampleRate = rate; }
    int inputChannels() const { return inputChannelCount; }
    int outputChannels() const { return outputChannelCount; }
    double sampleRate() const { return deviceSampleRate; }

private:
    int inputChannelCount = 0;
    int outputChannelCount = 2;
    double deviceSampleRate = 44100;
};
