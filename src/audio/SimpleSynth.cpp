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

}  // namespace

SimpleSynth::SimpleSynth() {
    WaveTables::instance();
}

float SimpleSynth::wrapFar(float phase) {
    constexpr float length = static_cast<float>(tableSize);
    phase = std::fmod(phase, length);
    if (phase < 0) phase += length;
    return phase >= 0 && phase <= length ? phase : 0;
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

        phase = advancePhase(phase, phaseStep(frequency));
        detunePhase = advancePhase(detunePhase, phaseStep(detuneFrequency));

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
