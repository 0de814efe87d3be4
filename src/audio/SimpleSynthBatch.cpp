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

typedef float F4 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef double D4 __attribute__((vector_size(32)));
typedef std::int64_t L4 __attribute__((vector_size(32)));

constexpr int lanes = SimpleSynthBatch::lanes;

F4 splat(float v) {
    return F4{v, v, v, v};
}

F4 curve(F4 x, F4 k) {
    return x / (x + k * (x - 1));
}

// SimpleSynth::envelope for four lanes: the three phases are computed and the right one picked.
F4 envelope(F4 t, F4 attack, F4 releaseStart, F4 release, I4 slowAttack, I4 fastRelease) {
    const F4 slowK = splat(SimpleSynth::slowCurveK), fastK = splat(SimpleSynth::fastCurveK);
    const F4 attackValue = curve(t / attack, slowAttack ? slowK : fastK);
    const F4 u = release > 0 ? (t - releaseStart) / release : splat(1);
    const F4 releaseValue = 1 - curve(u, fastRelease ? fastK : slowK);
    return t < attack ? attackValue : (t < releaseStart ? splat(1) : releaseValue);
}

// e^x for x in [-20, 0]: x = n ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to
// r^7 (error below 1e-8), 2^n put into the exponent bits.
F4 expNegative(F4 x) {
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
F4 tanhLanes(F4 x) {
    F4 a = x < 0 ? -x : x;
    a = a > 10 ? splat(10) : a;
    const F4 t = expNegative(-2 * a);
    const F4 magnitude = (1 - t) / (1 + t);
    return x < 0 ? -magnitude : magnitude;
}

// What one lane carries through the block.
struct Lane {
    SimpleSynth* voice;
    int startFrame;
    bool live;
    bool ended;
};

}  // namespace

float SimpleSynthBatch::tanhApprox(float x) {
    return tanhLanes(splat(x))[0];
}

void SimpleSynthBatch::renderVoices(SimpleSynth* voices, int voiceCount, float* frames, int frameCount) {
    if (frameCount <= 0) return;
    SimpleSynth* group[lanes];
    int count = 0;
    for (int i = 0; i < voiceCount; ++i) {
        if (!voices[i].playing.load(std::memory_order_acquire)) continue;
        group[count++] = &voices[i];
        if (count == lanes) {
            renderLanes(group, count, frames, frameCount);
            count = 0;
        }
    }
    if (count > 0) renderLanes(group, count, frames, frameCount);
}

void SimpleSynthBatch::renderLanes(SimpleSynth* const* voices, int count, float* frames, int frameCount) {
    Lane lane[lanes];
    // Note timing and the per-voice constants, as SimpleSynth::render takes them at its start.
    F4 duration{}, attack{}, release{}, releaseStart{}, filterAttack{}, filterRelease{}, filterReleaseStart{};
    I4 slowAttack{}, fastRelease{}, filterSlowAttack{}, filterFastRelease{};
    F4 base{}, filterEnvAmount{}, distGain{}, level{};
    F4 waveAmount{}, detunedSawAmount{}, step{}, detuneStep{};
    D4 resonance{}, sampleTime{};
    D4 y1{}, y2{}, y3{}, y4{}, x0p{}, y1p{}, y2p{}, y3p{}, lastX{};
    D4 lastCutoff{}, lastResonance{}, lastR{}, lastP{}, lastK{};
    float noteTime[lanes] = {}, phase[lanes] = {}, detunePhase[lanes] = {}, timeStep[lanes] = {};
    const float* sawTable[lanes] = {};
    const float* squareTable[lanes] = {};
    bool everProcessed[lanes] = {};

    int liveLanes = 0;
    for (int l = 0; l < lanes; ++l) {
        lane[l] = Lane{nullptr, 0, false, false};
        if (l >= count) continue;
        SimpleSynth& v = *voices[l];
        lane[l].voice = &v;
        // The start delay: a pending delay of c samples skips c - 1 frames.
        if (v.delayPending && v.delayCounter >= 0) {
            const int skip = v.delayCounter > 1 ? v.delayCounter - 1 : 0;
            if (skip >= frameCount) {
                v.delayCounter -= frameCount;
                continue;
            }
            lane[l].startFrame = skip;
            v.delayCounter -= skip + 1;
            v.delayPending = false;
        }
        lane[l].live = true;
        ++liveLanes;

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
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    const double floatMax = std::numeric_limits<float>::max();
    const double doubleMax = std::numeric_limits<double>::max();

    for (int frame = 0; frame < frameCount && liveLanes > 0; ++frame) {
        // Timing, note end and the oscillators, lane by lane.
        I4 active{};
        F4 t{}, s{};
        for (int l = 0; l < lanes; ++l) {
            if (!lane[l].live || frame < lane[l].startFrame) continue;
            const float nt = noteTime[l] + timeStep[l];
            noteTime[l] = nt;
            if (nt > duration[l]) {
                lane[l].live = false;
                lane[l].ended = true;
                --liveLanes;
                continue;
            }
            active[l] = -1;
            t[l] = nt;
            const float saw = SimpleSynth::readTable(sawTable[l], phase[l]);
            const float square = SimpleSynth::readTable(squareTable[l], phase[l]);
            float value = (1 - waveAmount[l]) * saw + waveAmount[l] * square;
            if (detunedSawAmount[l] > 0)
                value += detunedSawAmount[l] * SimpleSynth::readTable(sawTable[l], detunePhase[l]);
            s[l] = value;
            phase[l] = SimpleSynth::advancePhase(phase[l], step[l]);
            detunePhase[l] = SimpleSynth::advancePhase(detunePhase[l], detuneStep[l]);
        }
        bool any = false;
        for (int l = 0; l < lanes; ++l) any = any || active[l] != 0;
        if (!any) continue;

        // Envelopes and the cutoff they give.
        const F4 e = envelope(t, attack, releaseStart, release, slowAttack, fastRelease);
        const F4 z = filterEnvAmount * envelope(t, filterAttack, filterReleaseStart, filterRelease,
                                                filterSlowAttack, filterFastRelease);
        const F4 cutoffF = z >= 0 ? floorHz + base + z * (sweepTop - base) : floorHz + base + z * base;

        // LadderLowPass::set, then the regular path of LadderLowPass::process.
        D4 cutoff = __builtin_convertvector(cutoffF, D4);
        constexpr double floor = LadderLowPass::minimumCutoffHz;
        cutoff = cutoff < floor ? D4{floor, floor, floor, floor} : cutoff;
        const D4 f = 2 * cutoff * sampleTime;
        const D4 p = f * (1.8 - 0.8 * f);
        const D4 k = 2 * p - 1;
        const D4 q = (1 - p) * 1.386249;
        const D4 r = resonance * (q * q + 12 + 6 * q) / (q * q + 12 - 6 * q);

        const D4 in = __builtin_convertvector(s, D4);
        const D4 x = in - r * y4;
        const D4 n1 = x * p + x0p * p - k * y1;
        const D4 n2 = n1 * p + y1p * p - k * y2;
        const D4 n3 = n2 * p + y2p * p - k * y3;
        const D4 n4 = n3 * p + y3p * p - k * y4;
        const D4 clipped = n4 - n4 * n4 * n4 / 6;
        const D4 absClipped = clipped < 0 ? -clipped : clipped;
        const D4 absX = x < 0 ? -x : x;
        const L4 regular = (x != minusInfinity) & (n4 == n4) & (absClipped <= floatMax) & (absX <= doubleMax);
        const L4 take = __builtin_convertvector(active, L4);

        F4 y = __builtin_convertvector(clipped, F4);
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
        lastCutoff = take ? cutoff : lastCutoff;
        lastResonance = take ? resonance : lastResonance;
        lastR = take ? r : lastR;
        lastP = take ? p : lastP;
        lastK = take ? k : lastK;

        for (int l = 0; l < lanes; ++l) {
            if (take[l] == 0 || regular[l] != 0) continue;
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
            filter.sampleTime = sampleTime[l];
            filter.set(cutoffF[l], resonance[l]);
            y[l] = filter.process(in[l]);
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

        const F4 v = tanhLanes(distGain * y) * (e * SimpleSynth::voiceGain * level);
        float left = frames[2 * frame], right = frames[2 * frame + 1];
        for (int l = 0; l < lanes; ++l) {
            if (active[l] == 0) continue;
            left += v[l];
            right += v[l];
            everProcessed[l] = true;
        }
        frames[2 * frame] = left;
        frames[2 * frame + 1] = right;
    }

    for (int l = 0; l < count; ++l) {
        SimpleSynth& v = *lane[l].voice;
        if (!lane[l].live && !lane[l].ended) continue;  // delayed through the whole block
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
        if (everProcessed[l]) {
            f.x = lastX[l];
            f.cutoff = lastCutoff[l];
            f.resonance = lastResonance[l];
            f.r = lastR[l];
            f.p = lastP[l];
            f.k = lastK[l];
        }
        if (lane[l].ended) v.playing.store(false, std::memory_order_release);
    }
}
