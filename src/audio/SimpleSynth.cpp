// SimpleSynth: parameters, note start and the per-sample voice computation.
#include "audio/SimpleSynth.h"

#include <cmath>

#include "audio/WaveTables.h"

namespace {
// Parameter names by index; stored parameter sets use indices 0..15.
const char* const parameterNames[SimpleSynth::lastParameterIndex + 1] = {"waveAmount",
                                                                         "filterCutoff",
                                                                         "filterRes",
                                                                         "filterAttackCurve",
                                                                         "filterReleaseCurve",
                                                                         "filterAttackTime",
                                                                         "filterReleaseTime",
                                                                         "filterEnvAmount",
                                                                         "attackCurve",
                                                                         "releaseCurve",
                                                                         "attackTime",
                                                                         "releaseTime",
                                                                         "noteLength",
                                                                         "distGain",
                                                                         "octave",
                                                                         "detunedSawAmount",
                                                                         "level"};

// Top of the filter's base cutoff range and of the envelope's sweep, in Hz.
constexpr float cutoffRangeHz = 10975;
constexpr float cutoffSweepTopHz = 11025;
constexpr float cutoffFloorHz = 50;
// Output gain before the level parameter.
constexpr float voiceGain = 0.125f;
// Fraction of the note the attack may take at most.
constexpr float attackShare = 0.999f;
// Detuned sawtooth frequency relative to the main oscillators.
constexpr float detuneRatio = 0.999f;

// The octave multiplier of a normalised option index 0..4.
float octaveFromOption(float x) {
    if (x < 0.9f) return 4;
    if (x < 1.9f) return 2;
    if (x < 2.9f) return 1;
    if (x < 3.9f) return 0.5f;
    return 0.25f;
}

// Linear read of a 1024-sample table at a phase in [0, 1024]; 1024 reads as 0.
float readTable(const float* table, float phase) {
    int i = static_cast<int>(phase);
    float w = phase - static_cast<float>(i);
    if (i >= WaveTables::tableLength) i -= WaveTables::tableLength;
    int next = i >= WaveTables::tableLength - 1 ? 0 : i + 1;
    return (1 - w) * table[i] + w * table[next];
}

// Advances a phase by one sample of `frequency` and wraps it past 1024.
float advancePhase(float phase, float frequency) {
    constexpr float length = static_cast<float>(WaveTables::tableLength);
    phase += length / (SimpleSynth::sampleRateHz / frequency);
    if (phase > length) phase -= length;
    // Only a frequency above the sample rate, a negative one or NaN gets here; keep the read
    // position inside the table whatever the caller asked for.
    if (!(phase >= 0 && phase <= length)) {
        phase = std::fmod(phase, length);
        if (phase < 0) phase += length;
        if (!(phase >= 0 && phase <= length)) phase = 0;
    }
    return phase;
}

// One envelope value at note time t: attack until `attack`, 1 until `releaseStart`, then
// the release over `release` seconds.
float envelope(float t, float attack, float releaseStart, float release, bool slowAttack, bool fastRelease) {
    if (t < attack) {
        float u = t / attack;
        return slowAttack ? SimpleSynth::slowCurve(u) : SimpleSynth::fastCurve(u);
    }
    if (t < releaseStart) return 1;
    // A zero release (release time 0) ends at once instead of dividing 0 by 0.
    float u = release > 0 ? (t - releaseStart) / release : 1;
    return 1 - (fastRelease ? SimpleSynth::fastCurve(u) : SimpleSynth::slowCurve(u));
}
}  // namespace

SimpleSynth::SimpleSynth() {
    WaveTables::instance();
}

float SimpleSynth::curve(float x, float k) {
    return x / (x + k * (x - 1));
}

void SimpleSynth::noteOn(float f, int delaySamples) {
    const WaveTables& tables = WaveTables::instance();
    f *= octave;
    frequency = f;
    detuneFrequency = f * detuneRatio;
    int table = WaveTables::tableFor(f);
    sawTable = tables.saw(table);
    squareTable = tables.square(table);
    noteTime = 0;
    delayPending = true;
    delayCounter = delaySamples;
    playing.store(true, std::memory_order_release);
}

void SimpleSynth::render(float* frames, int count) {
    if (!playing.load(std::memory_order_acquire)) return;

    const float duration = 2 * noteLength;
    const float attack = duration * attackShare * attackTime;
    const float release = (duration - attack) * releaseTime;
    const float releaseStart = duration - release;
    const float filterAttack = duration * attackShare * filterAttackTime;
    const float filterRelease = (duration - filterAttack) * filterReleaseTime;
    const float filterReleaseStart = duration - filterRelease;

    for (int frame = 0; frame < count; ++frame) {
        if (delayPending && delayCounter >= 0) {
            --delayCounter;
            if (delayCounter > 0) continue;
            delayPending = false;
        }

        noteTime += timeStep;
        const float t = noteTime;
        if (t > duration) {
            playing.store(false, std::memory_order_release);
            return;
        }

        const float e = envelope(t, attack, releaseStart, release, attackCurve, releaseCurve);
        const float z = filterEnvAmount * envelope(t, filterAttack, filterReleaseStart, filterRelease,
                                                   filterAttackCurve, filterReleaseCurve);

        const float saw = readTable(sawTable, phase);
        const float square = readTable(squareTable, phase);
        float s = (1 - waveAmount) * saw + waveAmount * square;
        if (detunedSawAmount > 0) s += detunedSawAmount * readTable(sawTable, detunePhase);

        phase = advancePhase(phase, frequency);
        detunePhase = advancePhase(detunePhase, detuneFrequency);

        const float base = filterCutoff * cutoffRangeHz;
        const float cutoff =
            z >= 0 ? cutoffFloorHz + base + z * (cutoffSweepTopHz - base) : cutoffFloorHz + base + z * base;
        filter.set(cutoff, filterRes);
        const float y = filter.process(s);

        const float v = std::tanh(distGain * y) * (e * voiceGain * level);
        frames[2 * frame] += v;
        frames[2 * frame + 1] += v;
    }
}

void SimpleSynth::setParameter(const std::string& name, float value, bool raw) {
    const bool flag = value > 0.5f;
    if (name == "waveAmount") {
        waveAmount = value;
    } else if (name == "filterCutoff") {
        filterCutoff = raw ? value : 0.5f * slowCurve(value) + 0.5f * value;
    } else if (name == "filterRes") {
        filterRes = value;
    } else if (name == "filterAttackCurve") {
        filterAttackCurve = flag;
    } else if (name == "filterReleaseCurve") {
        filterReleaseCurve = flag;
    } else if (name == "filterAttackTime") {
        filterAttackTime = value;
    } else if (name == "filterReleaseTime") {
        filterReleaseTime = value;
    } else if (name == "filterEnvAmount") {
        filterEnvAmount = value;
    } else if (name == "attackCurve") {
        attackCurve = flag;
    } else if (name == "releaseCurve") {
        releaseCurve = flag;
    } else if (name == "attackTime") {
        attackTime = value;
    } else if (name == "releaseTime") {
        releaseTime = value;
    } else if (name == "noteLength") {
        noteLength = raw ? value : 0.95f * value + 0.05f;
    } else if (name == "distGain") {
        distGain = raw ? value : 3 * value + 1;
    } else if (name == "octave") {
        octave = raw ? value : octaveFromOption(value);
    } else if (name == "detunedSawAmount") {
        detunedSawAmount = value;
    } else if (name == "level") {
        level = value;
    }
}

float SimpleSynth::parameter(unsigned int index) {
    switch (index) {
        case 0:
            return waveAmount;
        case 1:
            return filterCutoff;
        case 2:
            return filterRes;
        case 3:
            return filterAttackCurve ? 1 : 0;
        case 4:
            return filterReleaseCurve ? 1 : 0;
        case 5:
            return filterAttackTime;
        case 6:
            return filterReleaseTime;
        case 7:
            return filterEnvAmount;
        case 8:
            return attackCurve ? 1 : 0;
        case 9:
            return releaseCurve ? 1 : 0;
        case 10:
            return attackTime;
        case 11:
            return releaseTime;
        case 12:
            return noteLength;
        case 13:
            return distGain;
        case 14:
            return octave;
        case 15:
            return detunedSawAmount;
        case 16:
            return level;
        default:
            return 0;
    }
}

std::string SimpleSynth::parameterName(unsigned int index) {
    return index <= lastParameterIndex ? parameterNames[index] : "";
}
