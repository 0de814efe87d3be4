// SimpleSynth: parameters, note start and the per-sample voice computation.
#include "audio/SimpleSynth.h"

#include <cmath>

#include "audio/WaveTables.h"

namespace {

// Detuned sawtooth frequency relative to the main oscillators.
constexpr float detuneRatio = 0.999f;

// The mappings of normalised values (raw = false) to what a parameter stores.
float cutoffFromNormalised(float x) {
    // Half slow curve, half straight line, which gives finer control at low values: 0.5 becomes
    // 0.05 + 0.25 = 0.3, while 0 and 1 stay put.
    return 0.5f * SimpleSynth::slowCurve(x) + 0.5f * x;
}
float noteLengthFromNormalised(float x) {
    // The range 0.05 to 1 keeps a note from having no length; doubled in render, it gives 0.1 to 2
    // seconds.
    return 0.95f * x + 0.05f;
}
float distGainFromNormalised(float x) {
    return 3 * x + 1;
}
// The octave multiplier of a normalised option index 0..4.
float octaveFromOption(float x) {
    // The limits lie 0.1 below the whole numbers, so an index that arrives slightly low, such as
    // 0.95 for 1, still picks its own option.
    if (x < 0.9f) return 4;
    if (x < 1.9f) return 2;
    if (x < 2.9f) return 1;
    if (x < 3.9f) return 0.5f;
    return 0.25f;
}

// One parameter: its name, the member it is stored in (a float, or a curve flag stored as
// value > 0.5 whether raw or not), and what a normalised value maps to (none: stored as it is).
struct Parameter {
    const char* name;
    float SimpleSynth::*value;
    // Each row sets exactly one of value and flag. The accessors test flag first and otherwise use
    // value unchecked, so a new row must keep to this.
    bool SimpleSynth::*flag;
    float (*fromNormalised)(float);
};

// By index; stored parameter sets use indices 0..15, "level" (16) is not counted.
using Voice = SimpleSynth;
// clang-format off
const Parameter parameters[SimpleSynth::lastParameterIndex + 1] = {
    {"waveAmount",         &Voice::waveAmount,        nullptr,                    nullptr},
    {"filterCutoff",       &Voice::filterCutoff,      nullptr,                    cutoffFromNormalised},
    {"filterRes",          &Voice::filterRes,         nullptr,                    nullptr},
    {"filterAttackCurve",  nullptr,                   &Voice::filterAttackCurve,  nullptr},
    {"filterReleaseCurve", nullptr,                   &Voice::filterReleaseCurve, nullptr},
    {"filterAttackTime",   &Voice::filterAttackTime,  nullptr,                    nullptr},
    {"filterReleaseTime",  &Voice::filterReleaseTime, nullptr,                    nullptr},
    {"filterEnvAmount",    &Voice::filterEnvAmount,   nullptr,                    nullptr},
    {"attackCurve",        nullptr,                   &Voice::attackCurve,        nullptr},
    {"releaseCurve",       nullptr,                   &Voice::releaseCurve,       nullptr},
    {"attackTime",         &Voice::attackTime,        nullptr,                    nullptr},
    {"releaseTime",        &Voice::releaseTime,       nullptr,                    nullptr},
    {"noteLength",         &Voice::noteLength,        nullptr,                    noteLengthFromNormalised},
    {"distGain",           &Voice::distGain,          nullptr,                    distGainFromNormalised},
    {"octave",             &Voice::octave,            nullptr,                    octaveFromOption},
    {"detunedSawAmount",   &Voice::detunedSawAmount,  nullptr,                    nullptr},
    {"level",              &Voice::level,             nullptr,                    nullptr},
};
// clang-format on

}  // namespace

SimpleSynth::SimpleSynth() {
    // The result is dropped; the call asks for the shared tables before the first note needs them.
    WaveTables::instance();
}

// fmod keeps the sign, so -100 stays -100 and becomes 924. An infinite or NaN phase gives NaN,
// fails the range test and restarts at 0. A result of exactly 1024 is accepted because readTable
// wraps it.
float SimpleSynth::wrapFar(float phase) {
    constexpr float length = static_cast<float>(tableSize);
    phase = std::fmod(phase, length);
    if (phase < 0) phase += length;
    return phase >= 0 && phase <= length ? phase : 0;
}

// Call this only for an idle voice, because the running state is written without a lock. The
// phases and the filter are not reset, so they carry on from where the last note left them.
void SimpleSynth::noteOn(float f, int delaySamples) {
    const WaveTables& tables = WaveTables::instance();
    // The octave is applied first, so the table is chosen for the pitch that sounds: 440 Hz with
    // octave 2 uses the table for 880 Hz.
    f *= octave;
    running.frequency = f;
    running.detuneFrequency = f * detuneRatio;
    int table = WaveTables::tableFor(f);
    running.sawTable = tables.saw(table);
    running.squareTable = tables.square(table);
    running.noteTime = 0;
    running.delayPending = true;
    running.delayCounter = delaySamples;
    // Stored last with release order, so a render that sees the voice playing also sees the whole
    // note set up above.
    playing.store(true, std::memory_order_release);
}

void SimpleSynth::render(float* frames, int count) {
    if (!playing.load(std::memory_order_acquire)) return;

    // The envelope times are worked out once per call. With the defaults the note lasts 1 s, the
    // attack 0.24975 s and the release 0.375125 s, starting at 0.624875 s. The release is a share
    // of what the attack leaves, so for shares up to 1 the two never overlap.
    const float duration = 2 * noteLength;
    const float attack = duration * attackShare * attackTime;
    const float release = (duration - attack) * releaseTime;
    const float releaseStart = duration - release;
    const float filterAttack = duration * attackShare * filterAttackTime;
    const float filterRelease = (duration - filterAttack) * filterReleaseTime;
    const float filterReleaseStart = duration - filterRelease;

    for (int frame = 0; frame < count; ++frame) {
        // A delay of 3 skips two frames and sounds on the third; 0 and 1 both sound at once.
        if (running.delayPending && running.delayCounter >= 0) {
            --running.delayCounter;
            if (running.delayCounter > 0) continue;
            running.delayPending = false;
        }

        running.noteTime += running.timeStep;
        const float t = running.noteTime;
        // The note may end inside a block; the remaining frames are left untouched. The store
        // comes after the last write to the running state, so the voice can then take a new note.
        if (t > duration) {
            playing.store(false, std::memory_order_release);
            return;
        }

        const float e = envelope(t, attack, releaseStart, release, attackCurve, releaseCurve);
        const float z = filterEnvAmount * envelope(t, filterAttack, filterReleaseStart, filterRelease,
                                                   filterAttackCurve, filterReleaseCurve);

        const float saw = readTable(running.sawTable, running.phase);
        const float square = readTable(running.squareTable, running.phase);
        float s = (1 - waveAmount) * saw + waveAmount * square;
        // The detuned sawtooth comes on top of the crossfade instead of sharing its weight. Its
        // phase advances below even when it is not heard.
        if (detunedSawAmount > 0) s += detunedSawAmount * readTable(running.sawTable, running.detunePhase);

        running.phase = advancePhase(running.phase, phaseStep(running.frequency));
        running.detunePhase = advancePhase(running.detunePhase, phaseStep(running.detuneFrequency));

        const float base = filterCutoff * cutoffRangeHz;
        // A positive z moves from the base towards the top, a negative one towards the floor. With
        // a base of 5487.5 Hz, z = 0.5 gives 8306.25 Hz and z = -1 gives 50 Hz.
        const float cutoff =
            z >= 0 ? cutoffFloorHz + base + z * (cutoffSweepTopHz - base) : cutoffFloorHz + base + z * base;
        running.filter.set(cutoff, filterRes);
        const float y = running.filter.process(s);

        // The envelope is applied after tanh, so a fading note keeps its distortion. As tanh stays
        // within 1, a voice at level 1 peaks at 0.125 or less.
        const float v = std::tanh(distGain * y) * (e * voiceGain * level);
        frames[2 * frame] += v;
        frames[2 * frame + 1] += v;
    }
}

// An unknown name matches no row and changes nothing.
void SimpleSynth::setParameter(const std::string& name, float value, bool raw) {
    for (const Parameter& p : parameters) {
        if (name != p.name) continue;
        if (p.flag != nullptr) {
            this->*p.flag = value > 0.5f;
        } else {
            // The mapping runs only for a normalised value that has one: octave 1 is stored as 1
            // when raw, but as 2 when normalised.
            this->*p.value = raw || p.fromNormalised == nullptr ? value : p.fromNormalised(value);
        }
        return;
    }
}

// Returns the stored value, not the normalised one, so it must be written back with raw = true.
// Flags read as 1 or 0.
float SimpleSynth::parameter(unsigned int index) {
    if (index > lastParameterIndex) return 0;
    const Parameter& p = parameters[index];
    if (p.flag != nullptr) return this->*p.flag ? 1 : 0;
    return this->*p.value;
}

std::string SimpleSynth::parameterName(unsigned int index) {
    return index <= lastParameterIndex ? parameters[index].name : "";
}
