// Sound benchmark: TundrelixSounder::render of one 4096-frame block, reported as a real-time
// factor ("realtime" counter: seconds of audio made per second of one core) with no voice
// playing, with a typical game load of two dozen voices and with all 192 voices playing, and
// the two loads again with the plain one-voice-at-a-time computation for comparison.
//
// Held notes flatter the batch (its lanes stay full and never change), so the load of a real
// game is measured too: a busy game's stream of short notes, started frame by frame at 60
// frames per second and rendered 735 frames a game frame, batched and plain. And the SDL
// device's callback (16-bit conversion and the sounder) on its 1024-frame blocks at 24 and 192
// voices, as a share of the 23 ms a block lasts ("share" counter).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "audio/AudioDeviceCallback.h"
#include "backend/sdl2/SDL2_0AudioDevice.h"
#include "game/shared/TundrelixSounder.h"
#include "support/DiskAudioOutput.h"
#include "support/GameSoundScript.h"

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
    for (PolyphonicSynth& synth : sounder->synths) synth.setTestOptions({.referenceRendering = plainVoices});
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

// A real game's load: the notes of a busy game, short and restarting, one game frame of
// events and of audio per iteration, after ten seconds to reach the game's steady mix.
void gameLoad(benchmark::State& state, bool plainVoices) {
    // The instruments as the game has them: short notes that end by themselves.
    auto sounder = std::make_unique<TundrelixSounder>();
    for (PolyphonicSynth& synth : sounder->synths) synth.setTestOptions({.referenceRendering = plainVoices});
    for (int i = 0; i < PitchTable::entryCount; ++i) sounder->pitches.setEntry(i, 220.0f * (1 + 0.125f * i));
    GameSoundScript script(777);
    std::vector<float> block(2 * GameSoundScript::samplesPerFrame);
    for (int frame = 0; frame < 600; ++frame) {
        script.frame(*sounder);
        sounder->render(block.data(), block.data(), GameSoundScript::samplesPerFrame);
    }
    long long voiceFrames = 0;
    for (auto _ : state) {
        script.frame(*sounder);
        sounder->render(block.data(), block.data(), GameSoundScript::samplesPerFrame);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        for (const PolyphonicSynth& synth : sounder->synths)
            for (const SimpleSynth& voice : synth.voices) voiceFrames += voice.isPlaying() ? 1 : 0;
    }
    state.counters["voices"] = double(voiceFrames) / double(state.iterations());
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * GameSoundScript::samplesPerFrame / sampleRate,
                           benchmark::Counter::kIsRate);
}

void realGame(benchmark::State& state) {
    gameLoad(state, false);
}
void realGamePlainVoices(benchmark::State& state) {
    gameLoad(state, true);
}

// Forwards the device's blocks to the sounder, as the application does.
class SounderCallback : public AudioDeviceCallback {
public:
    explicit SounderCallback(TundrelixSounder& sounder) : sounder(sounder) {}
    void processAudio(const float* input, float* output, int frameCount) override {
        sounder.render(input, output, frameCount);
    }

private:
    TundrelixSounder& sounder;
};

// The SDL device's callback on one 1024-frame block, on SDL's real audio path (the disk
// driver); SDL's own audio thread is held out of the callback meanwhile by its audio lock.
void sdlCallback(benchmark::State& state, const int (&voices)[TundrelixSounder::instrumentCount]) {
    DiskAudioOutput output;
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError("SDL audio did not start");
        return;
    }
    auto sounder = sounderPlaying(voices, false);
    SounderCallback callback(*sounder);
    {
        SDL2_0AudioDevice device;
        device.setCallback(&callback);
        if (!device.open()) {
            state.SkipWithError("the SDL audio device did not open");
        } else {
            const int frames = device.blockFrames();
            std::vector<Uint8> stream(static_cast<std::size_t>(frames) * 2 * 2);
            SDL_LockAudio();
            for (int i = 0; i < 80; ++i) device.fillStream(stream.data(), static_cast<int>(stream.size()));
            for (auto _ : state) {
                device.fillStream(stream.data(), static_cast<int>(stream.size()));
                benchmark::DoNotOptimize(stream.data());
                benchmark::ClobberMemory();
            }
            SDL_UnlockAudio();
            device.close();
            // Time per block over the block's duration.
            state.counters["share"] =
                benchmark::Counter(frames / sampleRate, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
            state.counters["frames"] = frames;
        }
    }
    SDL_Quit();
}

void sdlCallbackTypicalGame(benchmark::State& state) {
    sdlCallback(state, typicalLoad);
}
void sdlCallbackAllVoices(benchmark::State& state) {
    sdlCallback(state, everyVoice);
}

}  // namespace

BENCHMARK(noVoices);
BENCHMARK(typicalGame);
BENCHMARK(allVoices);
BENCHMARK(typicalGamePlainVoices);
BENCHMARK(allVoicesPlainVoices);
BENCHMARK(realGame);
BENCHMARK(realGamePlainVoices);
BENCHMARK(sdlCallbackTypicalGame);
BENCHMARK(sdlCallbackAllVoices);
BENCHMARK_MAIN();
