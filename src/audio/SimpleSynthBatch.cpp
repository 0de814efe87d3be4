// SimpleSynthBatch: up to twelve voices per pass, one per vector lane.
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

namespace {

// Every helper is inlined, so that each build of the pass gets them in its own instruction set.
typedef float F4 __attribute__((vector_size(16)));
typedef float F2 __attribute__((vector_size(8)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef double D4 __attribute__((vector_size(32)));
typedef std::int64_t L4 __attribute__((vector_size(32)));

constexpr int lanes = SimpleSynthBatch::lanes;

inline __attribute__((always_inline)) F4 splat(float v) {
    return F4{v, v, v, v};
}

inline __attribute__((always_inline)) F4 curve(F4 x, F4 k) {
    return x / (x + k * (x - 1));
}

// The sign bits of the four lanes (movmskps, part of the baseline instruction set).
inline __attribute__((always_inline)) int laneBits(I4 mask) {
    return __builtin_ia32_movmskps(__builtin_bit_cast(F4, mask));
}

inline __attribute__((always_inline)) bool anyLane(I4 mask) {
    return laneBits(mask) != 0;
}

inline __attribute__((always_inline)) bool allLanes(I4 mask) {
    return laneBits(mask) == 0xf;
}

// SimpleSynth::envelope for four lanes: each phase any lane is in is computed, and every lane
// picks its own. Most of a note is spent in one phase, so usually only one is worked out.
inline __attribute__((always_inline)) F4 envelope(F4 t, F4 attack, F4 releaseStart, F4 release, I4 slowAttack,
                                                  I4 fastRelease, I4 active) {
    const F4 slowK = splat(SimpleSynth::slowCurveK), fastK = splat(SimpleSynth::fastCurveK);
    const I4 inAttack = t < attack;
    const I4 inRelease = ~inAttack & ~(t < releaseStart);
    F4 value = splat(1);
    if (anyLane(inRelease & active)) {
        const F4 u = release > 0 ? (t - releaseStart) / release : splat(1);
        value = inRelease ? 1 - curve(u, fastRelease ? fastK : slowK) : value;
    }
    if (anyLane(inAttack & active)) value = inAttack ? curve(t / attack, slowAttack ? slowK : fastK) : value;
    return value;
}

// e^x for x in [-20, 0]: x = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to
// r^7 (error below 1e-8), 2^n put into the exponent bits.
inline __attribute__((always_inline)) F4 expNegative(F4 x) {
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f;  // ln 2 split so that n * ln2High is exact
    constexpr float ln2Low = -2.12194440e-4f;
    // floor(x log2e + 1/2) by truncation of a positive value
    const I4 n = __builtin_convertvector(x * log2e + 64.5f, I4) - 64;
    const F4 nf = __builtin_convertvector(n, F4);
    const F4 r = (x - nf * ln2High) - nf * ln2Low;
    F4 p = splat(1.0f / 5040);
    p = p * r + 1.0f / 720;
    p = p * r + 1.0f / 120;
    p = p * r + 1.0f / 24;
    p = p * r + 1.0f / 6;
    p = p * r + 0.5f;
    p = p * r + 1;
    p = p * r + 1;
    const I4 bits = (n + 127) << 23;
    F4 scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// tanh(x) = (1 - e^-2|x|) / (1 + e^-2|x|) with the sign of x; past |x| = 10 it is 1 in floats.
inline __attribute__((always_inline)) F4 tanhLanes(F4 x) {
    F4 a = x < 0 ? -x : x;
    a = !(a <= 10) ? splat(10) : a;  // NaN too, which stays out of the integer conversion
    const F4 t = expNegative(-2 * a);
    const F4 magnitude = (1 - t) / (1 + t);
    return x < 0 ? -magnitude : magnitude;
}

// Linear read of four tables at four phases, as SimpleSynth::readTable does for one.
inline __attribute__((always_inline)) F4 readTables(const float* const* tables, F4 phase) {
    constexpr int size = SimpleSynth::tableSize;
    I4 i = __builtin_convertvector(phase, I4);
    const F4 w = phase - __builtin_convertvector(i, F4);
    i = i >= size ? i - size : i;
    if (allLanes(i < size - 1)) {
        // No lane wraps to the table's start: each lane's two samples sit side by side and
        // come in one 64-bit load, split into the first and second samples afterwards.
        F2 pair0, pair1, pair2, pair3;
        std::memcpy(&pair0, tables[0] + i[0], sizeof pair0);
        std::memcpy(&pair1, tables[1] + i[1], sizeof pair1);
        std::memcpy(&pair2, tables[2] + i[2], sizeof pair2);
        std::memcpy(&pair3, tables[3] + i[3], sizeof pair3);
        const F4 low = __builtin_shufflevector(pair0, pair1, 0, 1, 2, 3);
        const F4 high = __builtin_shufflevector(pair2, pair3, 0, 1, 2, 3);
        const F4 a = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const F4 b = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        return (1 - w) * a + w * b;
    }
    const I4 next = i >= size - 1 ? I4{} : i + 1;
    const F4 a{tables[0][i[0]], tables[1][i[1]], tables[2][i[2]], tables[3][i[3]]};
    const F4 b{tables[0][next[0]], tables[1][next[1]], tables[2][next[2]], tables[3][next[3]]};
    return (1 - w) * a + w * b;
}

// SimpleSynth::advancePhase for four lanes; the far wrap of absurd frequencies lane by lane.
inline __attribute__((always_inline)) F4 advancePhases(F4 phase, F4 step) {
    constexpr float length = static_cast<float>(SimpleSynth::tableSize);
    phase += step;
    phase = phase > length ? phase - length : phase;
    const I4 inside = (phase >= 0) & (phase <= length);
    if (!allLanes(inside)) {
        for (int l = 0; l < lanes; ++l)
            if (inside[l] == 0) phase[l] = SimpleSynth::wrapFar(phase[l]);
    }
    return phase;
}

// A table that reads as silence for lanes without a voice.
const float silentTable[SimpleSynth::tableSize] = {};

}  // namespace

bool SimpleSynthBatch::wideRegisters = true;

float SimpleSynthBatch::tanhApprox(float x) {
    return tanhLanes(splat(x))[0];
}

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

namespace {

// Everything four lanes carry through a block: the per-voice constants as SimpleSynth::render
// takes them at its start, and the voices' running state.
struct Group {
    SimpleSynth* voices[lanes];
    float* outputs[lanes];
    int count = 0;
    F4 duration{}, attack{}, release{}, releaseStart{}, filterAttack{}, filterRelease{}, filterReleaseStart{};
    I4 slowAttack{}, fastRelease{}, filterSlowAttack{}, filterFastRelease{};
    F4 base{}, filterEnvAmount{}, distGain{}, level{};
    F4 waveAmount{}, detunedSawAmount{}, step{}, detuneStep{};
    F4 noteTime{}, phase{}, detunePhase{}, timeStep{};
    I4 startFrame{}, live{}, ended{}, everActive{};
    D4 resonance{}, sampleTime{};
    D4 y1{}, y2{}, y3{}, y4{}, x0p{}, y1p{}, y2p{}, y3p{};
    // The filter settings of each lane's last sample, handed back to its filter.
    double lastCutoff[lanes] = {}, lastR[lanes] = {}, lastP[lanes] = {}, lastK[lanes] = {};
    const float* sawTable[lanes];
    const float* squareTable[lanes];
    bool detuned = false;
    bool oneBuffer = false;  // four lanes, all adding into the same buffer
    // Runs of neighbouring lanes that add into the same buffer: run r ends before lane
    // runEnd[r].
    int runCount = 0;
    int runEnd[lanes] = {};
};

// What the first pass hands to the filter and output passes for one frame of a group.
struct alignas(32) FrameData {
    D4 in, p, k, r, cutoff;
    F4 e, y;
    I4 active;
};

constexpr int chunkFrames = 64;

// Takes over up to four voices: their constants, their state and the start delay.
inline __attribute__((always_inline)) void setUp(Group& g, SimpleSynth* const* voices, float* const* outputs,
                                                 int count, int frameCount) {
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
        g.outputs[l] = l < count ? outputs[l] : nullptr;
    }
    for (int l = 0; l < count; ++l) {
        SimpleSynth& v = *voices[l];
        // The start delay: a pending delay of c samples skips c - 1 frames.
        if (v.delayPending && v.delayCounter >= 0) {
            const int skip = v.delayCounter > 1 ? v.delayCounter - 1 : 0;
            if (skip >= frameCount) {
                v.delayCounter -= frameCount;
                continue;
            }
            g.startFrame[l] = skip;
            v.delayCounter -= skip + 1;
            v.delayPending = false;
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
        g.step[l] = SimpleSynth::phaseStep(v.frequency);
        g.detuneStep[l] = SimpleSynth::phaseStep(v.detuneFrequency);
        g.resonance[l] = v.filterRes;
        g.sampleTime[l] = v.filter.sampleTime;
        const LadderLowPass& f = v.filter;
        g.y1[l] = f.y1;
        g.y2[l] = f.y2;
        g.y3[l] = f.y3;
        g.y4[l] = f.y4;
        g.x0p[l] = f.x0Previous;
        g.y1p[l] = f.y1Previous;
        g.y2p[l] = f.y2Previous;
        g.y3p[l] = f.y3Previous;
        g.noteTime[l] = v.noteTime;
        g.phase[l] = v.phase;
        g.detunePhase[l] = v.detunePhase;
        g.timeStep[l] = v.timeStep;
        g.sawTable[l] = v.sawTable;
        g.squareTable[l] = v.squareTable;
    }
}

// First pass over a chunk: everything that does not depend on the filter's past (timing,
// oscillators, envelopes, coefficients). Returns the number of frames worked out; fewer than
// asked once no lane is left playing.
inline __attribute__((always_inline)) int prepare(Group& g, FrameData* data, int first, int frames) {
    const F4 floorHz = splat(SimpleSynth::cutoffFloorHz);
    const F4 sweepTop = splat(SimpleSynth::cutoffSweepTopHz);
    constexpr double floorCutoff = LadderLowPass::minimumCutoffHz;
    I4 lastFrame = I4{} - 1;
    for (int j = 0; j < frames; ++j) {
        FrameData& d = data[j];
        d.active = I4{};
        if (!anyLane(g.live)) {
            frames = j;
            break;
        }
        // Note time and the note's end: a lane that finds its note over stops here.
        const I4 stepping = g.live & (g.startFrame <= first + j);
        if (!anyLane(stepping)) continue;
        const F4 t = g.noteTime + g.timeStep;
        g.noteTime = stepping ? t : g.noteTime;
        const I4 over = stepping & (t > g.duration);
        g.live &= ~over;
        g.ended |= over;
        const I4 active = stepping & ~over;
        if (!anyLane(active)) continue;
        g.everActive |= active;
        d.active = active;

        // Oscillators.
        F4 s = (1 - g.waveAmount) * readTables(g.sawTable, g.phase) +
               g.waveAmount * readTables(g.squareTable, g.phase);
        if (g.detuned) {
            const F4 withDetune = s + g.detunedSawAmount * readTables(g.sawTable, g.detunePhase);
            s = g.detunedSawAmount > 0 ? withDetune : s;
        }
        g.phase = active ? advancePhases(g.phase, g.step) : g.phase;
        g.detunePhase = active ? advancePhases(g.detunePhase, g.detuneStep) : g.detunePhase;
        d.in = __builtin_convertvector(s, D4);

        // Envelopes and the cutoff they give, then LadderLowPass::set.
        d.e = envelope(t, g.attack, g.releaseStart, g.release, g.slowAttack, g.fastRelease, active);
        const F4 z = g.filterEnvAmount * envelope(t, g.filterAttack, g.filterReleaseStart, g.filterRelease,
                                                  g.filterSlowAttack, g.filterFastRelease, active);
        const F4 cutoffF =
            z >= 0 ? floorHz + g.base + z * (sweepTop - g.base) : floorHz + g.base + z * g.base;
        D4 cutoff = __builtin_convertvector(cutoffF, D4);
        cutoff = cutoff < floorCutoff ? D4{floorCutoff, floorCutoff, floorCutoff, floorCutoff} : cutoff;
        const D4 f = 2 * cutoff * g.sampleTime;
        const D4 p = f * (1.8 - 0.8 * f);
        const D4 k = 2 * p - 1;
        const D4 q = (1 - p) * 1.386249;
        const D4 r = g.resonance * (q * q + 12 + 6 * q) / (q * q + 12 - 6 * q);
        d.p = p;
        d.k = k;
        d.r = r;
        d.cutoff = cutoff;
        lastFrame = active ? I4{} + j : lastFrame;
    }
    for (int l = 0; l < lanes; ++l) {
        if (lastFrame[l] < 0) continue;
        const FrameData& d = data[lastFrame[l]];
        g.lastCutoff[l] = d.cutoff[l];
        g.lastR[l] = d.r[l];
        g.lastP[l] = d.p[l];
        g.lastK[l] = d.k[l];
    }
    return frames;
}

// One step of the filter recurrence for a group: the regular path of LadderLowPass::process,
// and the filter itself for a lane that has to be cleared.
inline __attribute__((always_inline)) void filterStep(Group& g, FrameData& d) {
    const double minusInfinity = -std::numeric_limits<double>::infinity();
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
    const L4 regular = (x != minusInfinity) & (n4 == n4) & (absClipped <= floatMax) & (absX <= doubleMax);
    const L4 take = __builtin_convertvector(d.active, L4);

    d.y = __builtin_convertvector(clipped, F4);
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
    for (int l = 0; l < lanes; ++l) {
        if (irregular[l] == 0) continue;
        // A blow-up to clear: the filter itself, from this lane's state before the step.
        LadderLowPass filter;
        filter.y1 = g.y1[l];
        filter.y2 = g.y2[l];
        filter.y3 = g.y3[l];
        filter.y4 = g.y4[l];
        filter.x0Previous = g.x0p[l];
        filter.y1Previous = g.y1p[l];
        filter.y2Previous = g.y2p[l];
        filter.y3Previous = g.y3p[l];
        filter.p = p[l];
        filter.k = k[l];
        filter.r = d.r[l];
        d.y[l] = filter.process(d.in[l]);
        g.y1[l] = filter.y1;
        g.y2[l] = filter.y2;
        g.y3[l] = filter.y3;
        g.y4[l] = filter.y4;
        g.x0p[l] = filter.x0Previous;
        g.y1p[l] = filter.y1Previous;
        g.y2p[l] = filter.y2Previous;
        g.y3p[l] = filter.y3Previous;
    }
}

// Last pass over a chunk: distortion, level, and the same value into both channels of each
// lane's buffer.
inline __attribute__((always_inline)) void output(const Group& g, const FrameData* data, int first,
                                                  int frames) {
    for (int j = 0; j < frames; ++j) {
        const FrameData& d = data[j];
        if (!anyLane(d.active)) continue;
        const F4 v = tanhLanes(g.distGain * d.y) * (d.e * SimpleSynth::voiceGain * g.level);
        const int frame = first + j;
        if (g.oneBuffer && allLanes(d.active)) {
            float* out = g.outputs[0] + 2 * frame;
            out[0] = out[0] + v[0] + v[1] + v[2] + v[3];
            out[1] = out[1] + v[0] + v[1] + v[2] + v[3];
            continue;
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
            continue;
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
}

// Hands the state back to the voices and lets those whose note ended go.
inline __attribute__((always_inline)) void finish(Group& g) {
    for (int l = 0; l < g.count; ++l) {
        SimpleSynth& v = *g.voices[l];
        if (g.live[l] == 0 && g.ended[l] == 0) continue;  // delayed through the whole block
        v.noteTime = g.noteTime[l];
        v.phase = g.phase[l];
        v.detunePhase = g.detunePhase[l];
        LadderLowPass& f = v.filter;
        f.y1 = g.y1[l];
        f.y2 = g.y2[l];
        f.y3 = g.y3[l];
        f.y4 = g.y4[l];
        f.x0Previous = g.x0p[l];
        f.y1Previous = g.y1p[l];
        f.y2Previous = g.y2p[l];
        f.y3Previous = g.y3p[l];
        if (g.everActive[l] != 0) {
            f.x = g.x0p[l];  // every step leaves the stage-1 input in both
            f.cutoff = g.lastCutoff[l];
            f.resonance = g.resonance[l];
            f.r = g.lastR[l];
            f.p = g.lastP[l];
            f.k = g.lastK[l];
        }
        if (g.ended[l] != 0) v.playing.store(false, std::memory_order_release);
    }
}

}  // namespace

namespace {

// The filter recurrence of `n` groups over a chunk, one step of each group per frame.
template <int n>
inline __attribute__((always_inline)) void recurrence(Group* group, FrameData (*data)[chunkFrames],
                                                      int frames) {
    for (int j = 0; j < frames; ++j)
        for (int i = 0; i < n; ++i)
            if (anyLane(data[i][j].active)) filterStep(group[i], data[i][j]);
}

// The whole pass over up to twelve voices, compiled once for each instruction set below.
inline __attribute__((always_inline)) void renderLanesBody(SimpleSynth* const* voices, float* const* outputs,
                                                           int count, int frameCount) {
    // Groups of four lanes side by side: their filter recurrences are independent chains of
    // dependent steps, which the processor works on at the same time. The groups of earlier
    // voices write their output first, so every buffer gets its voices in index order.
    constexpr int maxGroups = SimpleSynthBatch::passLanes / lanes;
    const int groups = (count + lanes - 1) / lanes;
    Group group[maxGroups];
    for (int i = 0; i < groups; ++i) {
        const int left = count - i * lanes;
        setUp(group[i], voices + i * lanes, outputs + i * lanes, left < lanes ? left : lanes, frameCount);
    }
    FrameData data[maxGroups][chunkFrames];

    for (int first = 0; first < frameCount; first += chunkFrames) {
        const int frames = frameCount - first < chunkFrames ? frameCount - first : chunkFrames;
        int prepared[maxGroups] = {};
        int longest = 0;
        for (int i = 0; i < groups; ++i) {
            prepared[i] = prepare(group[i], data[i], first, frames);
            for (int j = prepared[i]; j < frames; ++j) data[i][j].active = I4{};
            if (prepared[i] > longest) longest = prepared[i];
        }
        if (longest == 0) break;
        if (groups == 3) {
            recurrence<3>(group, data, longest);
        } else if (groups == 2) {
            recurrence<2>(group, data, longest);
        } else {
            recurrence<1>(group, data, longest);
        }
        for (int i = 0; i < groups; ++i) output(group[i], data[i], first, prepared[i]);
    }
    for (int i = 0; i < groups; ++i) finish(group[i]);
}

// Wide registers where the processor has them; every operation rounds the same either way.
__attribute__((target("avx2"))) void renderLanesWide(SimpleSynth* const* voices, float* const* outputs,
                                                     int count, int frameCount) {
    renderLanesBody(voices, outputs, count, frameCount);
}

void renderLanesBaseline(SimpleSynth* const* voices, float* const* outputs, int count, int frameCount) {
    renderLanesBody(voices, outputs, count, frameCount);
}

}  // namespace

void SimpleSynthBatch::renderLanes(SimpleSynth* const* voices, float* const* outputs, int count,
                                   int frameCount) {
    // Chosen at the first call rather than by the loader, which keeps the choice out of the
    // way of tools that start before the program does (sanitizer run-times).
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && wideRegisters) {
        renderLanesWide(voices, outputs, count, frameCount);
    } else {
        renderLanesBaseline(voices, outputs, count, frameCount);
    }
}
