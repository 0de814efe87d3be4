// SimpleSynthBatch: four voices per pass, one per vector lane.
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

// Every helper is inlined, so that each clone of renderLanes gets them in its own instruction set.
typedef float F4 __attribute__((vector_size(16)));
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

inline __attribute__((always_inline)) bool anyLane(I4 mask) {
    std::uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

inline __attribute__((always_inline)) bool allLanes(I4 mask) {
    std::uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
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
    a = a > 10 ? splat(10) : a;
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

float SimpleSynthBatch::tanhApprox(float x) {
    return tanhLanes(splat(x))[0];
}

void SimpleSynthBatch::renderVoices(SimpleSynth* voices, int voiceCount, float* frames, int frameCount) {
    const Target target{voices, voiceCount, frames};
    render(&target, 1, frameCount);
}

void SimpleSynthBatch::render(const Target* targets, int targetCount, int frameCount) {
    if (frameCount <= 0) return;
    SimpleSynth* group[lanes];
    float* outputs[lanes];
    int count = 0;
    for (int t = 0; t < targetCount; ++t) {
        for (int i = 0; i < targets[t].voiceCount; ++i) {
            SimpleSynth& voice = targets[t].voices[i];
            if (!voice.playing.load(std::memory_order_acquire)) continue;
            group[count] = &voice;
            outputs[count] = targets[t].frames;
            if (++count == lanes) {
                renderLanes(group, outputs, count, frameCount);
                count = 0;
            }
        }
    }
    if (count > 0) renderLanes(group, outputs, count, frameCount);
}

__attribute__((target_clones("avx2", "default"))) void SimpleSynthBatch::renderLanes(
    SimpleSynth* const* voices, float* const* outputs, int count, int frameCount) {
    // Note timing and the per-voice constants, as SimpleSynth::render takes them at its start.
    F4 duration{}, attack{}, release{}, releaseStart{}, filterAttack{}, filterRelease{}, filterReleaseStart{};
    I4 slowAttack{}, fastRelease{}, filterSlowAttack{}, filterFastRelease{};
    F4 base{}, filterEnvAmount{}, distGain{}, level{};
    F4 waveAmount{}, detunedSawAmount{}, step{}, detuneStep{};
    F4 noteTime{}, phase{}, detunePhase{}, timeStep{};
    I4 startFrame{}, live{}, ended{}, everActive{};
    D4 resonance{}, sampleTime{};
    D4 y1{}, y2{}, y3{}, y4{}, x0p{}, y1p{}, y2p{}, y3p{}, lastX{};
    D4 lastCutoff{}, lastResonance{}, lastR{}, lastP{}, lastK{};
    const float* sawTable[lanes] = {silentTable, silentTable, silentTable, silentTable};
    const float* squareTable[lanes] = {silentTable, silentTable, silentTable, silentTable};
    bool detuned = false;

    for (int l = 0; l < count; ++l) {
        SimpleSynth& v = *voices[l];
        // The start delay: a pending delay of c samples skips c - 1 frames.
        if (v.delayPending && v.delayCounter >= 0) {
            const int skip = v.delayCounter > 1 ? v.delayCounter - 1 : 0;
            if (skip >= frameCount) {
                v.delayCounter -= frameCount;
                continue;
            }
            startFrame[l] = skip;
            v.delayCounter -= skip + 1;
            v.delayPending = false;
        }
        live[l] = -1;

        const float d = 2 * v.noteLength;
        const float a = d * SimpleSynth::attackShare * v.attackTime;
        const float r = (d - a) * v.releaseTime;
        const float fa = d * SimpleSynth::attackShare * v.filterAttackTime;
        const float fr = (d - fa) * v.filterReleaseTime;
        duration[l] = d;
        attack[l] = a;
        release[l] = r;
        releaseStart[l] = d - r;
        filterAttack[l] = fa;
        filterRelease[l] = fr;
        filterReleaseStart[l] = d - fr;
        slowAttack[l] = v.attackCurve ? -1 : 0;
        fastRelease[l] = v.releaseCurve ? -1 : 0;
        filterSlowAttack[l] = v.filterAttackCurve ? -1 : 0;
        filterFastRelease[l] = v.filterReleaseCurve ? -1 : 0;
        base[l] = v.filterCutoff * SimpleSynth::cutoffRangeHz;
        filterEnvAmount[l] = v.filterEnvAmount;
        distGain[l] = v.distGain;
        level[l] = v.level;
        waveAmount[l] = v.waveAmount;
        detunedSawAmount[l] = v.detunedSawAmount;
        detuned = detuned || v.detunedSawAmount > 0;
        step[l] = SimpleSynth::phaseStep(v.frequency);
        detuneStep[l] = SimpleSynth::phaseStep(v.detuneFrequency);
        resonance[l] = v.filterRes;
        sampleTime[l] = v.filter.sampleTime;
        const LadderLowPass& f = v.filter;
        y1[l] = f.y1;
        y2[l] = f.y2;
        y3[l] = f.y3;
        y4[l] = f.y4;
        x0p[l] = f.x0Previous;
        y1p[l] = f.y1Previous;
        y2p[l] = f.y2Previous;
        y3p[l] = f.y3Previous;
        noteTime[l] = v.noteTime;
        phase[l] = v.phase;
        detunePhase[l] = v.detunePhase;
        timeStep[l] = v.timeStep;
        sawTable[l] = v.sawTable;
        squareTable[l] = v.squareTable;
    }

    const F4 floorHz = splat(SimpleSynth::cutoffFloorHz);
    const F4 sweepTop = splat(SimpleSynth::cutoffSweepTopHz);
    constexpr double floorCutoff = LadderLowPass::minimumCutoffHz;
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    const double floatMax = std::numeric_limits<float>::max();
    const double doubleMax = std::numeric_limits<double>::max();

    // The block is worked through in chunks, each in three passes: first everything that does
    // not depend on the filter's past (timing, oscillators, envelopes, coefficients), then the
    // filter recurrence alone, then distortion and output. The recurrence is the one long
    // chain of dependent steps; on its own it no longer holds the rest up.
    struct alignas(32) FrameData {
        D4 in, p, k, r;
        F4 e, y;
        I4 active;
    };
    constexpr int chunkFrames = 64;
    FrameData data[chunkFrames];

    for (int first = 0; first < frameCount && anyLane(live); first += chunkFrames) {
        int frames = frameCount - first < chunkFrames ? frameCount - first : chunkFrames;

        for (int j = 0; j < frames; ++j) {
            FrameData& d = data[j];
            d.active = I4{};
            if (!anyLane(live)) {
                frames = j;
                break;
            }
            // Note time and the note's end: a lane that finds its note over stops here.
            const I4 stepping = live & (startFrame <= first + j);
            if (!anyLane(stepping)) continue;
            const F4 t = noteTime + timeStep;
            noteTime = stepping ? t : noteTime;
            const I4 over = stepping & (t > duration);
            live &= ~over;
            ended |= over;
            const I4 active = stepping & ~over;
            if (!anyLane(active)) continue;
            everActive |= active;
            d.active = active;

            // Oscillators.
            F4 s =
                (1 - waveAmount) * readTables(sawTable, phase) + waveAmount * readTables(squareTable, phase);
            if (detuned) {
                const F4 withDetune = s + detunedSawAmount * readTables(sawTable, detunePhase);
                s = detunedSawAmount > 0 ? withDetune : s;
            }
            phase = active ? advancePhases(phase, step) : phase;
            detunePhase = active ? advancePhases(detunePhase, detuneStep) : detunePhase;
            d.in = __builtin_convertvector(s, D4);

            // Envelopes and the cutoff they give, then LadderLowPass::set.
            d.e = envelope(t, attack, releaseStart, release, slowAttack, fastRelease, active);
            const F4 z = filterEnvAmount * envelope(t, filterAttack, filterReleaseStart, filterRelease,
                                                    filterSlowAttack, filterFastRelease, active);
            const F4 cutoffF = z >= 0 ? floorHz + base + z * (sweepTop - base) : floorHz + base + z * base;
            D4 cutoff = __builtin_convertvector(cutoffF, D4);
            cutoff = cutoff < floorCutoff ? D4{floorCutoff, floorCutoff, floorCutoff, floorCutoff} : cutoff;
            const D4 f = 2 * cutoff * sampleTime;
            const D4 p = f * (1.8 - 0.8 * f);
            const D4 k = 2 * p - 1;
            const D4 q = (1 - p) * 1.386249;
            const D4 r = resonance * (q * q + 12 + 6 * q) / (q * q + 12 - 6 * q);
            d.p = p;
            d.k = k;
            d.r = r;
            const L4 take = __builtin_convertvector(active, L4);
            lastCutoff = take ? cutoff : lastCutoff;
            lastResonance = take ? resonance : lastResonance;
            lastR = take ? r : lastR;
            lastP = take ? p : lastP;
            lastK = take ? k : lastK;
        }

        // The regular path of LadderLowPass::process.
        for (int j = 0; j < frames; ++j) {
            FrameData& d = data[j];
            if (!anyLane(d.active)) continue;
            const D4 p = d.p, k = d.k;
            const D4 x = d.in - d.r * y4;
            const D4 n1 = x * p + x0p * p - k * y1;
            const D4 n2 = n1 * p + y1p * p - k * y2;
            const D4 n3 = n2 * p + y2p * p - k * y3;
            const D4 n4 = n3 * p + y3p * p - k * y4;
            const D4 clipped = n4 - n4 * n4 * n4 / 6;
            const D4 absClipped = clipped < 0 ? -clipped : clipped;
            const D4 absX = x < 0 ? -x : x;
            const L4 regular =
                (x != minusInfinity) & (n4 == n4) & (absClipped <= floatMax) & (absX <= doubleMax);
            const L4 take = __builtin_convertvector(d.active, L4);

            d.y = __builtin_convertvector(clipped, F4);
            const L4 commit = take & regular;
            y1 = commit ? n1 : y1;
            y2 = commit ? n2 : y2;
            y3 = commit ? n3 : y3;
            y4 = commit ? clipped : y4;
            x0p = commit ? x : x0p;
            y1p = commit ? n1 : y1p;
            y2p = commit ? n2 : y2p;
            y3p = commit ? n3 : y3p;
            lastX = take ? x : lastX;

            const L4 irregular = take & ~regular;
            if (!anyLane(__builtin_convertvector(irregular, I4))) continue;
            for (int l = 0; l < lanes; ++l) {
                if (irregular[l] == 0) continue;
                // A blow-up to clear: the filter itself, from this lane's state before the step.
                LadderLowPass filter;
                filter.y1 = y1[l];
                filter.y2 = y2[l];
                filter.y3 = y3[l];
                filter.y4 = y4[l];
                filter.x0Previous = x0p[l];
                filter.y1Previous = y1p[l];
                filter.y2Previous = y2p[l];
                filter.y3Previous = y3p[l];
                filter.p = p[l];
                filter.k = k[l];
                filter.r = d.r[l];
                d.y[l] = filter.process(d.in[l]);
                y1[l] = filter.y1;
                y2[l] = filter.y2;
                y3[l] = filter.y3;
                y4[l] = filter.y4;
                x0p[l] = filter.x0Previous;
                y1p[l] = filter.y1Previous;
                y2p[l] = filter.y2Previous;
                y3p[l] = filter.y3Previous;
                lastX[l] = filter.x;
            }
        }

        // Distortion, level, and the same value into both channels of each lane's buffer.
        for (int j = 0; j < frames; ++j) {
            const FrameData& d = data[j];
            if (!anyLane(d.active)) continue;
            const F4 v = tanhLanes(distGain * d.y) * (d.e * SimpleSynth::voiceGain * level);
            const int frame = first + j;
            // Lanes of one instrument sit side by side: their values are summed in lane order,
            // as successive additions into the buffer would, with one load and store per buffer.
            for (int l = 0; l < count;) {
                float* out = outputs[l] + 2 * frame;
                float left = out[0], right = out[1];
                for (; l < count && outputs[l] + 2 * frame == out; ++l) {
                    if (d.active[l] == 0) continue;
                    left += v[l];
                    right += v[l];
                }
                out[0] = left;
                out[1] = right;
            }
        }
    }

    for (int l = 0; l < count; ++l) {
        SimpleSynth& v = *voices[l];
        if (live[l] == 0 && ended[l] == 0) continue;  // delayed through the whole block
        v.noteTime = noteTime[l];
        v.phase = phase[l];
        v.detunePhase = detunePhase[l];
        LadderLowPass& f = v.filter;
        f.y1 = y1[l];
        f.y2 = y2[l];
        f.y3 = y3[l];
        f.y4 = y4[l];
        f.x0Previous = x0p[l];
        f.y1Previous = y1p[l];
        f.y2Previous = y2p[l];
        f.y3Previous = y3p[l];
        if (everActive[l] != 0) {
            f.x = lastX[l];
            f.cutoff = lastCutoff[l];
            f.resonance = lastResonance[l];
            f.r = lastR[l];
            f.p = lastP[l];
            f.k = lastK[l];
        }
        if (ended[l] != 0) v.playing.store(false, std::memory_order_release);
    }
}
