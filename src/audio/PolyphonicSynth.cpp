// PolyphonicSynth: parameter sets for all voices, voice allocation and rendering.
#include "audio/PolyphonicSynth.h"

#include <string>

#include "audio/SimpleSynthBatch.h"
#include "frame/Report.h"

void PolyphonicSynth::applyParameters(int count, const float* values) {
    // Voice 0 speaks for all voices, which share one class and so one count (16). The check comes
    // before the first store, so a rejected set never leaves some voices changed and others not.
    if (count != voices[0].parameterCount()) {
        Report::sayAsIs(
            "PolyphonicSynth: Number of parameters in file does not match synth's number of parameters.");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::string name = voices[0].parameterName(static_cast<unsigned int>(i));
        // The values are already final, so `raw` is true and no range mapping is applied.
        for (SimpleSynth& voice : voices) voice.setParameter(name, values[i], true);
    }
}

void PolyphonicSynth::startNote(float frequency) {
    for (SimpleSynth& voice : voices) {
        // This acquire load pairs with the audio thread's release store that clears `playing`, so
        // noteOn rewrites a voice only after its last render is over.
        if (!voice.isPlaying()) {
            voice.noteOn(frequency, 0);
            return;
        }
    }
}

void PolyphonicSynth::setTestOptions(const TestOptions& options) {
    referenceRendering.store(options.referenceRendering, std::memory_order_relaxed);
}

PolyphonicSynth::TestOptions PolyphonicSynth::testOptions() const {
    return TestOptions{referenceRendering.load(std::memory_order_relaxed)};
}

void PolyphonicSynth::render(float* frames, int frameCount) {
    // Read once per block, so a switch takes effect between blocks and never inside one.
    if (referenceRendering.load(std::memory_order_relaxed)) {
        for (SimpleSynth& voice : voices) voice.render(frames, frameCount);
    } else {
        SimpleSynthBatch::renderVoices(voices, voiceCount, frames, frameCount);
    }
}
