// TundrelixSounder: building the six instruments, the note triggers and the mix.
#include "game/shared/TundrelixSounder.h"

#include <algorithm>

#include "audio/DenormalGuard.h"
#include "audio/SimpleSynthBatch.h"
#include "audio/SynthParameterSets.h"

namespace {
// Echo of each instrument: delay in seconds; every echo repeats at 0.75 of the level before.
constexpr float echoDelaySeconds[TundrelixSounder::instrumentCount] = {0.125f, 0.25f,  0.33f,
                                                                       0.167f, 0.167f, 0.125f};
constexpr float echoFeedback = 0.75f;

enum Instrument { playerFired, enemyDestroyed, editEvent, mineDestroyed, pickup, enemyFired };
}  // namespace

TundrelixSounder::TundrelixSounder() : mixBuffers{} {
    for (int i = 0; i < instrumentCount; ++i) {
        synths[i].applyParameters(SynthParameterSets::valueCount, SynthParameterSets::byInstrument[i]);
        echoes[i].setDelay(echoDelaySeconds[i]);
        echoes[i].setFeedback(echoFeedback);
    }
}

void TundrelixSounder::render(const float*, float* output, int frameCount) {
    if (output == nullptr) return;
    // Decaying echoes and filter states reach zero instead of lingering as denormals.
    const DenormalGuard flushDenormals;
    for (int done = 0; done < frameCount; done += maxBlockFrames)
        renderSlice(output + 2 * done, std::min(maxBlockFrames, frameCount - done));
}

void TundrelixSounder::renderSlice(float* output, int frameCount) {
    const int samples = 2 * frameCount;
    std::fill(output, output + samples, 0.0f);
    for (float* buffer : mixBuffers) std::fill(buffer, buffer + samples, 0.0f);

    // Instrument 0 plays straight into the output, the others into their mix buffers. Each
    // echo works on its own buffer only, so all voices can be rendered first, batched across
    // the instruments, and the echoes after.
    float* buffers[instrumentCount] = {output};
    for (int i = 1; i < instrumentCount; ++i) buffers[i] = mixBuffers[i - 1];
    bool batched = true;
    for (const PolyphonicSynth& synth : synths) batched = batched && !synth.testOptions().referenceRendering;
    if (batched) {
        SimpleSynthBatch::Target targets[instrumentCount];
        for (int i = 0; i < instrumentCount; ++i)
            targets[i] = {synths[i].voices, PolyphonicSynth::voiceCount, buffers[i]};
        SimpleSynthBatch::render(targets, instrumentCount, frameCount);
    } else {
        for (int i = 0; i < instrumentCount; ++i) synths[i].render(buffers[i], frameCount);
    }
    for (int i = 0; i < instrumentCount; ++i) echoes[i].process(buffers[i], frameCount);
    // The mix, one buffer at a time over the block: every sample still gets output + buffer 1
    // + ... + buffer 5 in that order, and each pass is a plain loop over two arrays.
    for (const float* buffer : mixBuffers) {
        for (int s = 0; s < samples; ++s) output[s] += buffer[s];
    }
    if (limiting.load(std::memory_order_relaxed)) limiter.process(output, frameCount);
}

void TundrelixSounder::addSoundFile(std::shared_ptr<SoundFileLoader>) {}

void TundrelixSounder::setTestOptions(const TestOptions& options) {
    limiting.store(options.limiting, std::memory_order_relaxed);
}

TundrelixSounder::TestOptions TundrelixSounder::testOptions() const {
    return TestOptions{limiting.load(std::memory_order_relaxed)};
}

void TundrelixSounder::playPlayerFired(float x) {
    synths[playerFired].startNote(2 * pitches.at(x));
}
void TundrelixSounder::playEnemyDestroyed(float x) {
    synths[enemyDestroyed].startNote(pitches.at(x));
}
void TundrelixSounder::playEditEvent(float x) {
    synths[editEvent].startNote(pitches.at(x));
}
void TundrelixSounder::playMineDestroyed(float x) {
    synths[mineDestroyed].startNote(pitches.at(x));
}
void TundrelixSounder::playPickup(float x) {
    synths[pickup].startNote(pitches.at(x));
}
void TundrelixSounder::playEnemyFired(float x) {
    synths[enemyFired].startNote(pitches.at(x));
}

void TundrelixSounder::choosePitches() {
    pitches.load();
}
