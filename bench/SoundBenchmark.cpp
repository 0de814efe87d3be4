// Sound benchmark: TundrelixSounder::render of one 4096-frame block, reported as a real-time
// factor ("realtime" counter: seconds of audio made per second of one core) with no voice
// playing, with a typical game load of two dozen voices and with all 192 voices playing, and
// the two loads again with the plain one-voice-at-a-time computation for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/TundrelixSounder.h"

namespace {

constexpr int blockFrames = 4096;
constexpr double sampleRate = 44100;

// Voices per instrument of a busy moment in a game: the player's shots, a few kills, an edit
// pad, a mine, a pickup and the enemies' shots.
constexpr int typicalLoad[TundrelixSounder::instrumentCount] = {8, 4, 2, 2, 2, 6};

// A sounder whose instruments play the given numbers of voices for as long as the benchmark
// runs (the notes are made very long so that the load stays constant).
std::unique_ptr<TundrelixSounder> sounderPlaying(const int (&voices)[TundrelixSounder::instrumentCount],
                                                 bool plainVoices) {
    auto sounder = std::make_unique<TundrelixSounder>();
    for (PolyphonicSynth& synth : sounder->synths) synth.referenceRendering = plainVoices;
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 220.0f * (1 + 0.125f * i));
    for (int k = 0; k < TundrelixSounder::instrumentCount; ++k) {
        for (SimpleSynth& voice : sounder->synths[k].voices) voice.setParameter("noteLength", 1e6f, true);
        for (int v = 0; v < voices[k]; ++v) sounder->synths[k].startNote(sounder->pitches.at(v / 31.0f));
    }
    return sounder;
}

void renderBlocks(benchmark::State& state, const int (&voices)[TundrelixSounder::instrumentCount],
                  bool plainVoices = false) {
    auto sounder = sounderPlaying(voices, plainVoices);
    std::vector<float> block(2 * blockFrames);
    // Past the attacks, so that the measured work is the steady one.
    for (int i = 0; i < 20; ++i) sounder->render(block.data(), block.data(), blockFrames);
    for (auto _ : state) {
        sounder->render(block.data(), block.data(), blockFrames);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    int playing = 0;
    for (const PolyphonicSynth& synth : sounder->synths)
        for (const SimpleSynth& voice : synth.voices) playing += voice.isPlaying() ? 1 : 0;
    state.counters["voices"] = playing;
    state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * blockFrames / sampleRate,
                                                    benchmark::Counter::kIsRate);
}

void noVoices(benchmark::State& state) {
    const int none[TundrelixSounder::instrumentCount] = {};
    renderBlocks(state, none);
}

void typicalGame(benchmark::State& state) {
    renderBlocks(state, typicalLoad);
}

constexpr int everyVoice[TundrelixSounder::instrumentCount] = {32, 32, 32, 32, 32, 32};

void allVoices(benchmark::State& state) {
    renderBlocks(state, everyVoice);
}

// The same loads with every voice computed one by one, the plain way the batch is checked
// against.
void typicalGamePlainVoices(benchmark::State& state) {
    renderBlocks(state, typicalLoad, true);
}
void allVoicesPlainVoices(benchmark::State& state) {
    renderBlocks(state, everyVoice, true);
}

}  // namespace

BENCHMARK(noVoices);
BENCHMARK(typicalGame);
BENCHMARK(allVoices);
BENCHMARK(typicalGamePlainVoices);
BENCHMARK(allVoicesPlainVoices);
BENCHMARK_MAIN();
