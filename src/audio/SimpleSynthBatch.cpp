// SimpleSynthBatch: up to sixteen voices per pass, one per vector lane.
//
// Each expression below mirrors one of SimpleSynth::render or LadderLowPass, operand for
// operand, so that a lane computes bit for bit what the plain voice computes. The rare samples
// where a filter lane leaves the normal range (an infinity or NaN to be cleared) are handed to
// LadderLowPass::process itself.
#include "audio/SimpleSynthBatch.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "audio/LadderLowPass.h"
#include "audio/SimpleSynth.h"

#if defined(__x86_64__)
// The vector pass is written for x86-64 (its lane masks, its AVX2 build); elsewhere the
// voices are rendered one by one with their plain computation, at the end of this file.

// Eight-lane floats are returned by value from helpers that are always inlined and never leave
// this file, so the calling convention the baseline build would give them never applies.
// (Arguments go by reference, which keeps the compiler's note about that convention away.)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Every helper is inlined, so that each build of the pass gets them in its own instruction set.
typedef float F8 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));
typedef float F2 __attribute__((vector_size(8)));
typedef std::int32_t I8 __attribute__((vector_size(32)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef double D4 __attribute__((vector_size(32)));
typedef std::int64_t L4 __attribute__((vector_size(32)));
typedef double D2 __attribute__((vector_size(16)));
typedef std::int64_t L2 __attribute__((vector_size(16)));

// Eight lanes to a group for the single-precision work; the doubles of the filter go in two
// halves of four.
constexpr int lanes = SimpleSynthBatch::lanes;
constexpr int halves = 2;
constexpr int halfLanes = lanes / halves;

inline __attribute__((always_inline)) F8 splat(float v) {
    return F8{v, v, v, v, v, v, v, v};
}

inline __attribute__((always_inline)) F4 half(const F8& v, int h) {
    return h == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3) : __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

inline __attribute__((always_inline)) I4 half(const I8& v, int h) {
    return h == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3) : __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

inline __attribute__((always_inline)) F8 join(F4 low, F4 high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

inline __attribute__((always_inline)) F8 curve(const F8& x, const F8& k) {
    return x / (x + k * (x - 1));
}

// The sign bits of four lanes (movmskps, part of the baseline instruction set).
inline __attribute__((always_inline)) int laneBits(I4 mask) {
    return __builtin_ia32_movmskps(__builtin_bit_cast(F4, mask));
}

inline __attribute__((always_inline)) bool anyLane(I4 mask) {
    return laneBits(mask) != 0;
}

inline __attribute__((always_inline)) bool anyLane(const I8& mask) {
    return anyLane(half(mask, 0) | half(mask, 1));
}

inline __attribute__((always_inline)) bool allLanes(const I8& mask) {
    return laneBits(half(mask, 0) & half(mask, 1)) == 0xf;
}

// The same for four double lanes (movmskpd on the two halves folded together).
inline __attribute__((always_inline)) bool allLanes(const L4& mask) {
    const L2 both = __builtin_shufflevector(mask, mask, 0, 1) & __builtin_shufflevector(mask, mask, 2, 3);
    return __builtin_ia32_movmskpd(__builtin_bit_cast(D2, both)) == 3;
}

// SimpleSynth::envelope for eight lanes: each phase any lane is in is computed, and every lane
// picks its own. Most of a note is spent in one phase, so usually only one is worked out.
inline __attribute__((always_inline)) F8 envelope(const F8& t, const F8& attack, const F8& releaseStart,
                                                  const F8& release, const I8& slowAttack,
                                                  const I8& fastRelease, const I8& active) {
    const F8 slowK = splat(SimpleSynth::slowCurveK), fastK = splat(SimpleSynth::fastCurveK);
    const I8 inAttack = t < attack;
    const I8 inRelease = ~inAttack & ~(t < releaseStart);
    F8 value = splat(1);
    if (anyLane(inRelease & active)) {
        const F8 u = release > 0 ? (t - releaseStart) / release : splat(1);
        value = inRelease ? 1 - curve(u, fastRelease ? fastK : slowK) : value;
    }
    if (anyLane(inAttack & active)) value = inAttack ? curve(t / attack, slowAttack ? slowK : fastK) : value;
    return value;
}

// e^x for x in [-20, 0]: x = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to
// r^7 (error below 1e-8), 2^n put into the exponent bits.
inline __attribute__((always_inline)) F8 expNegative(const F8& x) {
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f;  // ln 2 split so that n * ln2High is exact
    constexpr float ln2Low = -2.12194440e-4f;
    // floor(x log2e + 1/2) by truncation of a positive value
    const I8 n = __builtin_convertvector(x * log2e + 64.5f, I8) - 64;
    const F8 nf = __builtin_convertvector(n, F8);
    const F8 r = (x - nf * ln2High) - nf * ln2Low;
    F8 p = splat(1.0f / 5040);
    p = p * r + 1.0f / 720;
    p = p * r + 1.0f / 120;
    p = p * r + 1.0f / 24;
    p = p * r + 1.0f / 6;
    p = p * r + 0.5f;
    p = p * r + 1;
    p = p * r + 1;
    const I8 bits = (n + 127) << 23;
    return p * __builtin_bit_cast(F8, bits);
}

// tanh(x) = (1 - e^-2|x|) / (1 + e^-2|x|) with the sign of x; past |x| = 10 it is 1 in floats.
inline __attribute__((always_inline)) F8 tanhLanes(const F8& x) {
    F8 a = x < 0 ? -x : x;
    a = !(a <= 10) ? splat(10) : a;  // NaN too, which stays out of the integer conversion
    const F8 t = expNegative(-2 * a);
    const F8 magnitude = (1 - t) / (1 + t);
    return x < 0 ? -magnitude : magnitude;
}

// Both samples of each lane's read, a[l] = table[l][i[l]] and b[l] = table[l][i[l] + 1], for
// reads that stay clear of the table's end: each lane's two samples sit side by side and come
// in one 64-bit load, split into the first and second samples afterwards.
inline __attribute__((always_inline)) void neighbours(const float* const* tables, const I8& i, F8& a, F8& b) {
    F2 pair[lanes];
    for (int l = 0; l < lanes; ++l) std::memcpy(&pair[l], tables[l] + i[l], sizeof pair[l]);
    const F4 q0 = __builtin_shufflevector(pair[0], pair[1], 0, 1, 2, 3);
    const F4 q1 = __builtin_shufflevector(pair[2], pair[3], 0, 1, 2, 3);
    const F4 q2 = __builtin_shufflevector(pair[4], pair[5], 0, 1, 2, 3);
    const F4 q3 = __builtin_shufflevector(pair[6], pair[7], 0, 1, 2, 3);
    // Lanes 0-1 and 4-5 in one register, 2-3 and 6-7 in the other, so that each half of the
    // result is one in-lane shuffle of the two.
    const F8 even = join(q0, q2), odd = join(q1, q3);
    a = __builtin_shufflevector(even, odd, 0, 2, 8, 10, 4, 6, 12, 14);
    b = __builtin_shufflevector(even, odd, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The same samples lane by lane, with the wrap of the last one to the table's start.
inline __attribute__((always_inline)) void wrappingNeighbours(const float* const* tables, const I8& i, F8& a,
                                                              F8& b) {
    constexpr int size = SimpleSynth::tableSize;
    const I8 next = i >= size - 1 ? I8{} : i + 1;
    for (int l = 0; l < lanes; ++l) {
        a[l] = tables[l][i[l]];
        b[l] = tables[l][next[l]];
    }
}

// Linear read of eight tables at eight phases, as SimpleSynth::readTable does for one.
inline __attribute__((always_inline)) F8 readTables(const float* const* tables, const F8& phase) {
    constexpr int size = SimpleSynth::tableSize;
    I8 i = __builtin_convertvector(phase, I8);
    const F8 w = phase - __builtin_convertvector(i, F8);
    i = i >= size ? i - size : i;
    F8 a, b;
    if (allLanes(i < size - 1)) {
        neighbours(tables, i, a, b);
    } else {
        wrappingNeighbours(tables, i, a, b);
    }
    return (1 - w) * a + w * b;
}

// Two reads at the same phases (the sawtooth and the square), sharing the position work.
inline __attribute__((always_inline)) void readTablePair(const float* const* first,
                                                         const float* const* second, const F8& phase,
                                                         F8& firstValue, F8& secondValue) {
    constexpr int size = SimpleSynth::tableSize;
    I8 i = __builtin_convertvector(phase, I8);
    const F8 w = phase - __builtin_convertvector(i, F8);
    i = i >= size ? i - size : i;
    F8 a, b, c, d;
    if (allLanes(i < size - 1)) {
        neighbours(first, i, a, b);
        neighbours(second, i, c, d);
    } else {
        wrappingNeighbours(first, i, a, b);
        wrappingNeighbours(second, i, c, d);
    }
    const F8 v = 1 - w;
    firstValue = v * a + w * b;
    secondValue = v * c + w * d;
}

// SimpleSynth::advancePhase for eight lanes; the far wrap of absurd frequencies lane by lane.
inline __attribute__((always_inline)) F8 advancePhases(const F8& start, const F8& step) {
    constexpr float length = static_cast<float>(SimpleSynth::tableSize);
    F8 phase = start + step;
    phase = phase > length ? phase - length : phase;
    const I8 inside = (phase >= 0) & (phase <= length);
    if (!allLanes(inside)) {
        for (int l = 0; l < lanes; ++l)
            if (inside[l] == 0) phase[l] = SimpleSynth::wrapFar(phase[l]);
    }
    return phase;
}

// A table that reads as silence for lanes without a voice.
const float silentTable[SimpleSynth::tableSize] = {};

}  // namespace

float SimpleSynthBatch::tanhApprox(float x) {
    return tanhLanes(splat(x))[0];
}
#endif  // defined(__x86_64__)

SimpleSynthBatch::TestOptions SimpleSynthBatch::chosenOptions;

void SimpleSynthBatch::renderVoices(SimpleSynth* voices, int voiceCount, float* frames, int frameCount) {
    const Target target{voices, voiceCount, frames};
    render(&target, 1, frameCount);
}

void SimpleSynthBatch::render(const Target* targets, int targetCount, int frameCount) {
    if (frameCount <= 0) return;
    SimpleSynth* group[passLanes];
    float* outputs[passLanes];
    int count = 0;
    for (int t = 0; t < targetCount; ++t) {
        for (int i = 0; i < targets[t].voiceCount; ++i) {
            SimpleSynth& voice = targets[t].voices[i];
            if (!voice.playing.load(std::memory_order_acquire)) continue;
            group[count] = &voice;
            outputs[count] = targets[t].frames;
            if (++count == passLanes) {
                renderLanes(group, outputs, count, frameCount);
                count = 0;
            }
        }
    }
    if (count > 0) renderLanes(group, outputs, count, frameCount);
}

#if defined(__x86_64__)
namespace {

// The filter of four lanes: the resonance and sample time as the voices have them, the
// running state, and the coefficients of the last cutoff worked out.
struct FilterLanes {
    D4 resonance{}, sampleTime{};
    D4 y1{}, y2{}, y3{}, y4{}, x0p{}, y1p{}, y2p{}, y3p{};
    F4 cutoff{};  // the cutoff the coefficients below belong to; NaN before the first
    D4 p{}, k{}, r{};
};

// A filter's running state into lane m of a half, and back.
inline __attribute__((always_inline)) void loadState(FilterLanes& lanes, int m, const LadderLowPass& f) {
    lanes.y1[m] = f.y1;
    lanes.y2[m] = f.y2;
    lanes.y3[m] = f.y3;
    lanes.y4[m] = f.y4;
    lanes.x0p[m] = f.x0Previous;
    lanes.y1p[m] = f.y1Previous;
    lanes.y2p[m] = f.y2Previous;
    lanes.y3p[m] = f.y3Previous;
}

inline __attribute__((always_inline)) void storeState(const FilterLanes& lanes, int m, LadderLowPass& f) {
    f.y1 = lanes.y1[m];
    f.y2 = lanes.y2[m];
    f.y3 = lanes.y3[m];
    f.y4 = lanes.y4[m];
    f.x0Previous = lanes.x0p[m];
    f.y1Previous = lanes.y1p[m];
    f.y2Previous = lanes.y2p[m];
    f.y3Previous = lanes.y3p[m];
}

// Everything eight lanes carry through a block: the per-voice constants as SimpleSynth::render
// takes them at its start, and the voices' running state.
struct Group {
    SimpleSynth* voices[lanes];
    VoiceState* states[lanes];  // the voices' running states, taken over for the block
    float* outputs[lanes];
    int count = 0;
    F8 duration{}, attack{}, release{}, releaseStart{}, filterAttack{}, filterRelease{}, filterReleaseStart{};
    I8 slowAttack{}, fastRelease{}, filterSlowAttack{}, filterFastRelease{};
    F8 base{}, filterEnvAmount{}, distGain{}, level{};
    F8 waveAmount{}, detunedSawAmount{}, step{}, detuneStep{};
    F8 noteTime{}, phase{}, detunePhase{}, timeStep{};
    I8 startFrame{}, live{}, ended{}, everActive{};
    FilterLanes filter[halves];
    // The filter settings of each lane's last sample, handed back to its filter.
    float lastCutoff[lanes] = {};
    double lastR[lanes] = {}, lastP[lanes] = {}, lastK[lanes] = {};
    const float* sawTable[lanes];
    const float* squareTable[lanes];
    bool detuned = false;
    bool oneBuffer = false;  // eight lanes, all adding into the same buffer
    // Runs of neighbouring lanes that add into the same buffer: run r ends before lane
    // runEnd[r].
    int runCount = 0;
    int runEnd[lanes] = {};
};

// What the first pass hands to the filter for one frame of four lanes.
struct alignas(32) FrameHalf {
    D4 in, p, k, r;
};

// What the first pass hands to the filter and output passes for one frame of a group.
struct alignas(32) FrameData {
    FrameHalf half[halves];
    F8 e;
    F8 cutoff;
    I8 active;
    F4 y[halves];
};

// Frames per chunk: the frame data of both groups stays in the first-level cache.
constexpr int chunkFrames = 32;

// Takes over up to eight voices: their constants, their state and the start delay.
inline __attribute__((always_inline)) void setUp(Group& g, SimpleSynth* const* voices,
                                                 VoiceState* const* states, float* const* outputs, int count,
                                                 int frameCount) {
    g.count = count;
    g.oneBuffer = count == lanes;
    for (int l = 1; l < count; ++l) g.oneBuffer = g.oneBuffer && outputs[l] == outputs[0];
    g.runCount = 0;
    for (int l = 0; l < count; ++l) {
        if (l > 0 && outputs[l] != outputs[l - 1]) ++g.runCount;
        g.runEnd[g.runCount] = l + 1;
    }
    if (count > 0) ++g.runCount;
    for (int l = 0; l < lanes; ++l) {
        g.sawTable[l] = g.squareTable[l] = silentTable;
        g.voices[l] = l < count ? voices[l] : nullptr;
        g.states[l] = l < count ? states[l] : nullptr;
        g.outputs[l] = l < count ? outputs[l] : nullptr;
    }
    for (FilterLanes& f : g.filter) f.cutoff = F4{} + std::numeric_limits<float>::quiet_NaN();
    for (int l = 0; l < count; ++l) {
        const SimpleSynth& v = *voices[l];
        VoiceState& state = *states[l];
        // The start delay: a pending delay of c samples skips c - 1 frames.
        if (state.delayPending && state.delayCounter >= 0) {
            const int skip = state.delayCounter > 1 ? state.delayCounter - 1 : 0;
            if (skip >= frameCount) {
                state.delayCounter -= frameCount;
                continue;
            }
            g.startFrame[l] = skip;
            state.delayCounter -= skip + 1;
            state.delayPending = false;
        }
        g.live[l] = -1;

        const float d = 2 * v.noteLength;
        const float a = d * SimpleSynth::attackShare * v.attackTime;
        const float r = (d - a) * v.releaseTime;
        const float fa = d * SimpleSynth::attackShare * v.filterAttackTime;
        const float fr = (d - fa) * v.filterReleaseTime;
        g.duration[l] = d;
        g.attack[l] = a;
        g.release[l] = r;
        g.releaseStart[l] = d - r;
        g.filterAttack[l] = fa;
        g.filterRelease[l] = fr;
        g.filterReleaseStart[l] = d - fr;
        g.slowAttack[l] = v.attackCurve ? -1 : 0;
        g.fastRelease[l] = v.releaseCurve ? -1 : 0;
        g.filterSlowAttack[l] = v.filterAttackCurve ? -1 : 0;
        g.filterFastRelease[l] = v.filterReleaseCurve ? -1 : 0;
        g.base[l] = v.filterCutoff * SimpleSynth::cutoffRangeHz;
        g.filterEnvAmount[l] = v.filterEnvAmount;
        g.distGain[l] = v.distGain;
        g.level[l] = v.level;
        g.waveAmount[l] = v.waveAmount;
        g.detunedSawAmount[l] = v.detunedSawAmount;
        g.detuned = g.detuned || v.detunedSawAmount > 0;
        g.step[l] = SimpleSynth::phaseStep(state.frequency);
        g.detuneStep[l] = SimpleSynth::phaseStep(state.detuneFrequency);
        FilterLanes& fl = g.filter[l / halfLanes];
        const int m = l % halfLanes;
        fl.resonance[m] = v.filterRes;
        fl.sampleTime[m] = state.filter.sampleTime;
        loadState(fl, m, state.filter);
        g.noteTime[l] = state.noteTime;
        g.phase[l] = state.phase;
        g.detunePhase[l] = state.detunePhase;
        g.timeStep[l] = state.timeStep;
        g.sawTable[l] = state.sawTable;
        g.squareTable[l] = state.squareTable;
    }
}

// LadderLowPass::set for four lanes. A cutoff equal to the last one worked out (as in a
// sustained note, or an envelope too slow to move a float) gives the same coefficients again,
// so those are kept instead.
inline __attribute__((always_inline)) void coefficients(FilterLanes& f, F4 cutoffF, FrameHalf& d) {
    constexpr double floorCutoff = LadderLowPass::minimumCutoffHz;
    if (laneBits(cutoffF == f.cutoff) != 0xf) {
        D4 cutoff = __builtin_convertvector(cutoffF, D4);
        cutoff = cutoff < floorCutoff ? D4{floorCutoff, floorCutoff, floorCutoff, floorCutoff} : cutoff;
        const D4 fr = 2 * cutoff * f.sampleTime;
        const D4 p = fr * (1.8 - 0.8 * fr);
        const D4 k = 2 * p - 1;
        const D4 q = (1 - p) * 1.386249;
        f.r = f.resonance * (q * q + 12 + 6 * q) / (q * q + 12 - 6 * q);
        f.p = p;
        f.k = k;
        f.cutoff = cutoffF;
    }
    d.p = f.p;
    d.k = f.k;
    d.r = f.r;
}

// First pass over a chunk: everything that does not depend on the filter's past (timing,
// oscillators, envelopes, coefficients). Returns the number of frames worked out; fewer than
// asked once no lane is left playing.
inline __attribute__((always_inline)) int prepare(Group& g, FrameData* data, int first, int frames) {
    const F8 floorHz = splat(SimpleSynth::cutoffFloorHz);
    const F8 sweepTop = splat(SimpleSynth::cutoffSweepTopHz);
    I8 touched{};
    for (int j = 0; j < frames; ++j) {
        FrameData& d = data[j];
        d.active = I8{};
        if (!anyLane(g.live)) {
            frames = j;
            break;
        }
        // Note time and the note's end: a lane that finds its note over stops here.
        const I8 stepping = g.live & (g.startFrame <= first + j);
        if (!anyLane(stepping)) continue;
        const F8 t = g.noteTime + g.timeStep;
        g.noteTime = stepping ? t : g.noteTime;
        const I8 over = stepping & (t > g.duration);
        g.live &= ~over;
        g.ended |= over;
        const I8 active = stepping & ~over;
        if (!anyLane(active)) continue;
        touched |= active;
        d.active = active;

        // Oscillators.
        F8 saw, square;
        readTablePair(g.sawTable, g.squareTable, g.phase, saw, square);
        F8 s = (1 - g.waveAmount) * saw + g.waveAmount * square;
        if (g.detuned) {
            const F8 withDetune = s + g.detunedSawAmount * readTables(g.sawTable, g.detunePhase);
            s = g.detunedSawAmount > 0 ? withDetune : s;
        }
        g.phase = active ? advancePhases(g.phase, g.step) : g.phase;
        g.detunePhase = active ? advancePhases(g.detunePhase, g.detuneStep) : g.detunePhase;

        // Envelopes and the cutoff they give, then LadderLowPass::set.
        d.e = envelope(t, g.attack, g.releaseStart, g.release, g.slowAttack, g.fastRelease, active);
        const F8 z = g.filterEnvAmount * envelope(t, g.filterAttack, g.filterReleaseStart, g.filterRelease,
                                                  g.filterSlowAttack, g.filterFastRelease, active);
        const F8 cutoffF =
            z >= 0 ? floorHz + g.base + z * (sweepTop - g.base) : floorHz + g.base + z * g.base;
        d.cutoff = cutoffF;
        for (int h = 0; h < halves; ++h) {
            if (!anyLane(half(active, h))) continue;
            d.half[h].in = __builtin_convertvector(half(s, h), D4);
            coefficients(g.filter[h], half(cutoffF, h), d.half[h]);
        }
    }
    g.everActive |= touched;
    // The settings of each lane's last active frame, looked up backwards (usually the last).
    for (int l = 0; l < lanes; ++l) {
        if (touched[l] == 0) continue;
        int j = frames - 1;
        while (data[j].active[l] == 0) --j;
        const FrameData& d = data[j];
        const FrameHalf& dh = d.half[l / halfLanes];
        const int m = l % halfLanes;
        g.lastCutoff[l] = d.cutoff[l];
        g.lastR[l] = dh.r[m];
        g.lastP[l] = dh.p[m];
        g.lastK[l] = dh.k[m];
    }
    return frames;
}

// One step of the filter recurrence for four lanes: the regular path of LadderLowPass::process,
// and the filter itself for a lane that has to be cleared.
inline __attribute__((always_inline)) void filterStep(FilterLanes& g, const FrameHalf& d, F4& y, I4 active) {
    const double floatMax = std::numeric_limits<float>::max();
    const double doubleMax = std::numeric_limits<double>::max();
    const D4 p = d.p, k = d.k;
    const D4 x = d.in - d.r * g.y4;
    const D4 n1 = x * p + g.x0p * p - k * g.y1;
    const D4 n2 = n1 * p + g.y1p * p - k * g.y2;
    const D4 n3 = n2 * p + g.y2p * p - k * g.y3;
    const D4 n4 = n3 * p + g.y3p * p - k * g.y4;
    const D4 clipped = n4 - n4 * n4 * n4 / 6;
    const D4 absClipped = clipped < 0 ? -clipped : clipped;
    const D4 absX = x < 0 ? -x : x;
    // The plain filter's checks: x is -infinity, n4 is NaN, the clipped value is beyond the float
    // range, x is not finite. A NaN n4 leaves a NaN clipped value and an infinite x fails the
    // last test, so the last two tests hold all four.
    const L4 regular = (absClipped <= floatMax) & (absX <= doubleMax);

    y = __builtin_convertvector(clipped, F4);
    if (laneBits(active) == 0xf && allLanes(regular)) {
        g.y1 = n1;
        g.y2 = n2;
        g.y3 = n3;
        g.y4 = clipped;
        g.x0p = x;
        g.y1p = n1;
        g.y2p = n2;
        g.y3p = n3;
        return;
    }
    const L4 take = __builtin_convertvector(active, L4);
    const L4 commit = take & regular;
    g.y1 = commit ? n1 : g.y1;
    g.y2 = commit ? n2 : g.y2;
    g.y3 = commit ? n3 : g.y3;
    g.y4 = commit ? clipped : g.y4;
    g.x0p = commit ? x : g.x0p;
    g.y1p = commit ? n1 : g.y1p;
    g.y2p = commit ? n2 : g.y2p;
    g.y3p = commit ? n3 : g.y3p;

    const L4 irregular = take & ~regular;
    if (!anyLane(__builtin_convertvector(irregular, I4))) return;
    for (int l = 0; l < halfLanes; ++l) {
        if (irregular[l] == 0) continue;
        // A blow-up to clear: the filter itself, from this lane's state before the step.
        LadderLowPass filter;
        storeState(g, l, filter);
        filter.p = p[l];
        filter.k = k[l];
        filter.r = d.r[l];
        y[l] = filter.process(d.in[l]);
        loadState(g, l, filter);
    }
}

// The voice values of one frame: distortion and level.
inline __attribute__((always_inline)) F8 voiceValues(const Group& g, const FrameData& d) {
    const F8 y = join(d.y[0], d.y[1]);
    return tanhLanes(g.distGain * y) * (d.e * SimpleSynth::voiceGain * g.level);
}

// One frame of a group into its buffers: the same value into both channels of each lane's
// buffer.
inline __attribute__((always_inline)) void outputFrame(const Group& g, const FrameData& d, int frame) {
    if (!anyLane(d.active)) return;
    const F8 v = voiceValues(g, d);
    if (g.oneBuffer && allLanes(d.active)) {
        float* out = g.outputs[0] + 2 * frame;
        const float left = out[0] + v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
        const float right = out[1] + v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
        out[0] = left;
        out[1] = right;
        return;
    }
    // Lanes of one instrument sit side by side: their values are summed in lane order, as
    // successive additions into the buffer would, with one load and store per buffer.
    if (g.count == lanes && allLanes(d.active)) {
        for (int run = 0, l = 0; run < g.runCount; ++run) {
            float* out = g.outputs[l] + 2 * frame;
            float left = out[0], right = out[1];
            for (; l < g.runEnd[run]; ++l) {
                left += v[l];
                right += v[l];
            }
            out[0] = left;
            out[1] = right;
        }
        return;
    }
    for (int l = 0; l < g.count;) {
        float* out = g.outputs[l] + 2 * frame;
        float left = out[0], right = out[1];
        for (; l < g.count && g.outputs[l] + 2 * frame == out; ++l) {
            if (d.active[l] == 0) continue;
            left += v[l];
            right += v[l];
        }
        out[0] = left;
        out[1] = right;
    }
}

// Frames a full group adds into its buffers together.
constexpr int blockFrames = 8;

// Eight frames of a full group with every lane playing. The frames' values are turned so that
// each vector holds one lane through the eight frames, and every buffer gets its lanes added
// in lane order, eight frames at a time, exactly as frame by frame. The frames go in the
// order 0 1 4 5 2 3 6 7: the order of a buffer's left (and right) samples once its two
// halves are split within their 128-bit lanes.
inline __attribute__((always_inline)) void outputBlock(const Group& g, const FrameData* data, int frame) {
    const F8 v0 = voiceValues(g, data[0]), v1 = voiceValues(g, data[1]);
    const F8 v4 = voiceValues(g, data[4]), v5 = voiceValues(g, data[5]);
    const F8 v2 = voiceValues(g, data[2]), v3 = voiceValues(g, data[3]);
    const F8 v6 = voiceValues(g, data[6]), v7 = voiceValues(g, data[7]);
    // An eight by eight transpose of (v0 v1 v4 v5 v2 v3 v6 v7).
    const F8 t0 = __builtin_shufflevector(v0, v1, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t1 = __builtin_shufflevector(v0, v1, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t2 = __builtin_shufflevector(v4, v5, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t3 = __builtin_shufflevector(v4, v5, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t4 = __builtin_shufflevector(v2, v3, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t5 = __builtin_shufflevector(v2, v3, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t6 = __builtin_shufflevector(v6, v7, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t7 = __builtin_shufflevector(v6, v7, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const F8 u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    const F8 w[lanes] = {__builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11),
                         __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11),
                         __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11),
                         __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11),
                         __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15),
                         __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15),
                         __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15),
                         __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15)};
    for (int run = 0, l = 0; run < g.runCount; ++run) {
        float* out = g.outputs[l] + 2 * frame;
        F8 a, b;
        std::memcpy(&a, out, sizeof a);
        std::memcpy(&b, out + blockFrames, sizeof b);
        F8 left = __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
        F8 right = __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
        for (; l < g.runEnd[run]; ++l) {
            left += w[l];
            right += w[l];
        }
        a = __builtin_shufflevector(left, right, 0, 8, 1, 9, 4, 12, 5, 13);
        b = __builtin_shufflevector(left, right, 2, 10, 3, 11, 6, 14, 7, 15);
        std::memcpy(out, &a, sizeof a);
        std::memcpy(out + blockFrames, &b, sizeof b);
    }
}

// Last pass over a chunk: distortion, level, and the same value into both channels of each
// lane's buffer; eight frames at a time where the whole group plays through them.
inline __attribute__((always_inline)) void output(const Group& g, const FrameData* data, int first,
                                                  int frames) {
    for (int j = 0; j < frames;) {
        if (g.count == lanes && j + blockFrames <= frames) {
            I8 all = data[j].active;
            for (int k = 1; k < blockFrames; ++k) all &= data[j + k].active;
            if (allLanes(all)) {
                outputBlock(g, data + j, first + j);
                j += blockFrames;
                continue;
            }
        }
        outputFrame(g, data[j], first + j);
        ++j;
    }
}

// Hands the state back to the voices and lets those whose note ended go.
inline __attribute__((always_inline)) void finish(Group& g) {
    constexpr double floorCutoff = LadderLowPass::minimumCutoffHz;
    for (int l = 0; l < g.count; ++l) {
        SimpleSynth& v = *g.voices[l];
        VoiceState& state = *g.states[l];
        if (g.live[l] == 0 && g.ended[l] == 0) continue;  // delayed through the whole block
        state.noteTime = g.noteTime[l];
        state.phase = g.phase[l];
        state.detunePhase = g.detunePhase[l];
        const FilterLanes& fl = g.filter[l / halfLanes];
        const int m = l % halfLanes;
        LadderLowPass& f = state.filter;
        storeState(fl, m, f);
        if (g.everActive[l] != 0) {
            f.x = fl.x0p[m];  // every step leaves the stage-1 input in both
            const double cutoff = g.lastCutoff[l];
            f.cutoff = cutoff < floorCutoff ? floorCutoff : cutoff;
            f.resonance = fl.resonance[m];
            f.r = g.lastR[l];
            f.p = g.lastP[l];
            f.k = g.lastK[l];
        }
        if (g.ended[l] != 0) v.playing.store(false, std::memory_order_release);
    }
}

}  // namespace

namespace {

// The filter recurrence of `n` groups over a chunk, one step of each half group per frame.
template <int n>
inline __attribute__((always_inline)) void recurrence(Group* group, FrameData (*data)[chunkFrames],
                                                      int frames) {
    for (int j = 0; j < frames; ++j)
        for (int i = 0; i < n; ++i) {
            FrameData& d = data[i][j];
            for (int h = 0; h < halves; ++h) {
                const I4 active = half(d.active, h);
                if (anyLane(active)) {
                    filterStep(group[i].filter[h], d.half[h], d.y[h], active);
                } else {
                    // Nothing is computed for a half without a playing lane, but the output
                    // pass takes both halves through tanh together: it gets zeros, not
                    // whatever the frame's memory held.
                    d.y[h] = F4{};
                }
            }
        }
}

// The whole pass over up to sixteen voices, compiled once for each instruction set below.
inline __attribute__((always_inline)) void renderLanesBody(SimpleSynth* const* voices,
                                                           VoiceState* const* states, float* const* outputs,
                                                           int count, int frameCount) {
    // Groups of eight lanes side by side: their filter recurrences are independent chains of
    // dependent steps, which the processor works on at the same time. The groups of earlier
    // voices write their output first, so every buffer gets its voices in index order.
    constexpr int maxGroups = SimpleSynthBatch::passLanes / lanes;
    const int groups = (count + lanes - 1) / lanes;
    Group group[maxGroups];
    for (int i = 0; i < groups; ++i) {
        const int left = count - i * lanes;
        setUp(group[i], voices + i * lanes, states + i * lanes, outputs + i * lanes,
              left < lanes ? left : lanes, frameCount);
    }
    FrameData data[maxGroups][chunkFrames];

    for (int first = 0; first < frameCount; first += chunkFrames) {
        const int frames = frameCount - first < chunkFrames ? frameCount - first : chunkFrames;
        int prepared[maxGroups] = {};
        int longest = 0;
        for (int i = 0; i < groups; ++i) {
            prepared[i] = prepare(group[i], data[i], first, frames);
            for (int j = prepared[i]; j < frames; ++j) data[i][j].active = I8{};
            if (prepared[i] > longest) longest = prepared[i];
        }
        if (longest == 0) break;
        if (groups == 2) {
            recurrence<2>(group, data, longest);
        } else {
            recurrence<1>(group, data, longest);
        }
        for (int i = 0; i < groups; ++i) output(group[i], data[i], first, prepared[i]);
    }
    for (int i = 0; i < groups; ++i) finish(group[i]);
}

// Wide registers where the processor has them; every operation rounds the same either way.
__attribute__((target("avx2"))) void renderLanesWide(SimpleSynth* const* voices, VoiceState* const* states,
                                                     float* const* outputs, int count, int frameCount) {
    renderLanesBody(voices, states, outputs, count, frameCount);
}

void renderLanesBaseline(SimpleSynth* const* voices, VoiceState* const* states, float* const* outputs,
                         int count, int frameCount) {
    renderLanesBody(voices, states, outputs, count, frameCount);
}

}  // namespace

void SimpleSynthBatch::renderLanes(SimpleSynth* const* voices, float* const* outputs, int count,
                                   int frameCount) {
    // Chosen at the first call rather than by the loader, which keeps the choice out of the
    // way of tools that start before the program does (sanitizer run-times).
    static const bool wide = __builtin_cpu_supports("avx2");
    // The voices' running states, which only the voice itself and this pass may write.
    VoiceState* states[passLanes];
    for (int i = 0; i < count; ++i) states[i] = &voices[i]->running;
    if (wide && chosenOptions.wideRegisters) {
        renderLanesWide(voices, states, outputs, count, frameCount);
    } else {
        renderLanesBaseline(voices, states, outputs, count, frameCount);
    }
}
#else   // the plain voices, one after another, where the vector pass is not built

float SimpleSynthBatch::tanhApprox(float x) {
    return std::tanh(x);
}

void SimpleSynthBatch::renderLanes(SimpleSynth* const* voices, float* const* outputs, int count,
                                   int frameCount) {
    for (int i = 0; i < count; ++i) voices[i]->render(outputs[i], frameCount);
}
#endif  // defined(__x86_64__)
