// SimpleSynthBatch: renders the playing voices of the instruments sixteen at a time.
//
// The voices' per-sample chain (envelopes, filter coefficients, the four filter stages,
// distortion) runs in vector registers with one voice per lane, eight lanes to a group and
// two groups to a pass. The single-precision work runs eight lanes wide; the filter, in
// doubles, runs as four independent chains of four lanes side by side. Every step is the same
// floating-point arithmetic as SimpleSynth::render, in the same order, so the voices' states
// evolve exactly as they would there; only tanh is computed through an exponential of its
// own, within 3e-7 of the exact value. Idle voices are not touched at all: the game thread
// may be starting a note on them. The vector pass is built for x86-64; on other processors
// the voices are rendered one by one with SimpleSynth::render, in the same order.
#pragma once

class SimpleSynth;

class SimpleSynthBatch {
public:
    static constexpr int lanes = 8;
    // Voices taken in one pass: two groups of eight lanes.
    static constexpr int passLanes = 2 * lanes;

    // One instrument's voices and the stereo buffer they add into.
    struct Target {
        SimpleSynth* voices;
        int voiceCount;
        float* frames;
    };

    // Adds every playing voice of `voices` into the interleaved stereo `frames`, in the same
    // order as rendering them one by one would.
    static void renderVoices(SimpleSynth* voices, int voiceCount, float* frames, int frameCount);
    // The same for several instruments at once: lanes are filled across instruments, each
    // lane adding into its own instrument's buffer.
    static void render(const Target* targets, int targetCount, int frameCount);
    // tanh as the batch computes it, for one value (exposed for its accuracy test).
    static float tanhApprox(float x);
    // The batch's test options: switches that exist only so that tests and benchmarks can
    // compare its ways of rendering the same voices; the game leaves them as they are.
    struct TestOptions {
        // False keeps to the baseline instruction set even where wider registers exist, so
        // that tests can check both builds of the pass on one machine.
        bool wideRegisters = true;
    };
    // Takes the options for every batch from the next render on; not while one renders.
    static void setTestOptions(const TestOptions& options) { chosenOptions = options; }
    static const TestOptions& testOptions() { return chosenOptions; }

private:
    // Renders up to sixteen playing voices together.
    static void renderLanes(SimpleSynth* const* voices, float* const* outputs, int count, int frameCount);

    static TestOptions chosenOptions;
};
