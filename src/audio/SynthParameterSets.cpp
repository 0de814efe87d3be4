// SynthParameterSets: the values of the six instrument sounds.
#include "audio/SynthParameterSets.h"

// Index order: waveAmount, filterCutoff, filterRes, filterAttackCurve, filterReleaseCurve,
// filterAttackTime, filterReleaseTime, filterEnvAmount, attackCurve, releaseCurve, attackTime,
// releaseTime, noteLength, distGain, octave, detunedSawAmount.

const float SynthParameterSets::playerFired[valueCount] = {0.5f,        0,           0, 0, 1, 0.03070175f,
                                                           0.84210527f, 0.46363637f, 0, 1, 0, 0.7719298f,
                                                           0.16287129f, 1.0445545f,  2, 0};

// Values are matched to parameters by position alone: a value left out shifts the later ones down
// one index and silently zeroes the last, while a seventeenth fails to compile.
const float SynthParameterSets::enemyDestroyed[valueCount] = {
    0, 0, 0, 0, 1, 0, 1, 0.2090909f, 0, 0, 0, 0.7719298f, 0.10643564f, 1, 0.5f, 1};

// Has the longest attackTime (index 10, 0.64912283), noteLength (index 12, 1) and distGain (index
// 13, 4) of the six sets.
const float SynthParameterSets::editEvent[valueCount] = {
    0, 0.08194742f, 0.30813953f, 1,           1, 0.23684211f, 0.77005345f, 0.8f,
    1, 1,           0.64912283f, 0.70149255f, 1, 4,           1,           1};

const float SynthParameterSets::mineDestroyed[valueCount] = {
    0.4882353f, 0.03574387f, 0.78488374f, 1,          1,          0.44298247f, 0.5614035f, 0.9818182f,
    0,          1,           0.03070175f, 0.8552036f, 0.2240099f, 2.8861387f,  0.5f,       0};

// The one set whose filterReleaseCurve (index 4) is 0; its releaseTime (index 11, 0.9780702) is
// the longest.
const float SynthParameterSets::pickup[valueCount] = {
    1, 0, 0.8197674f, 1, 0, 0.18421052f, 0.6535088f, 0.56363636f, 0, 0, 0, 0.9780702f, 0.23341584f, 1, 2, 0};

const float SynthParameterSets::enemyFired[valueCount] = {1, 0, 1, 0,          1,           0, 1, 1,
                                                          0, 0, 0, 0.8114035f, 0.13465346f, 1, 1, 0};

// Holds pointers to the arrays above, not copies, so reordering the entries changes which sound an
// instrument number selects: byInstrument[3][13] is mineDestroyed's distGain, 2.8861387.
const float* const SynthParameterSets::byInstrument[setCount] = {playerFired,   enemyDestroyed, editEvent,
                                                                 mineDestroyed, pickup,         enemyFired};
