// Tests of the 32-voice instrument: parameter sets and voice allocation.
#include <gtest/gtest.h>

#include <vector>

#include "audio/PolyphonicSynth.h"
#include "audio/SynthParameterSets.h"

namespace {

// Plays a voice on its own until its note has run out.
void renderUntilIdle(SimpleSynth& voice) {
    // Two samples for each frame. The buffer is not cleared between blocks, as the sound is thrown
    // away and only the voice's progress matters.
    std::vector<float> buffer(2 * 4096, 0.0f);
    // The guard ends the loop if a note never stops: 1000 blocks of 4096 frames are about 93
    // seconds at 44100 Hz.
    for (int guard = 0; voice.isPlaying() && guard < 1000; ++guard) voice.render(buffer.data(), 4096);
    // A failed ASSERT returns only from this helper; the calling test is marked as failed but goes
    // on.
    ASSERT_FALSE(voice.isPlaying());
}

}  // namespace

TEST(PolyphonicSynthParameters, ASetOfTheWrongLengthPrintsTheMessageOnceAndChangesNoVoice) {
    auto synth = std::make_unique<PolyphonicSynth>();
    // One value more than the sixteen a set has, and the vector really holds all 17, so the count
    // passed below matches the memory behind it.
    std::vector<float> values(17, 0.9f);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    synth->applyParameters(17, values.data());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // standard output carries only the usage
    EXPECT_EQ(printed,
              "PolyphonicSynth: Number of parameters in file does not match synth's number of parameters.\n");
    // An untouched voice supplies the expected values, so the test needs no copy of the defaults.
    SimpleSynth fresh;
    for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
        for (unsigned int i = 0; i <= 16; ++i)
            ASSERT_EQ(synth->voices[v].parameter(i), fresh.parameter(i)) << "voice " << v << " index " << i;
}

TEST(PolyphonicSynthParameters, ASetOfSixteenRawValuesSetsEveryVoiceAlike) {
    auto synth = std::make_unique<PolyphonicSynth>();
    const float* set = SynthParameterSets::mineDestroyed;
    testing::internal::CaptureStderr();
    synth->applyParameters(16, set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int v = 0; v < PolyphonicSynth::voiceCount; ++v) {
        SCOPED_TRACE(v);
        // Compared exactly, since the values must be stored without any conversion. All voices
        // have to agree because a note may land on any of them.
        for (unsigned int i = 0; i < 16; ++i) ASSERT_EQ(synth->voices[v].parameter(i), set[i]) << i;
        // Raw values: the octave of 0.5 is stored as it is, not read as an option index.
        EXPECT_EQ(synth->voices[v].octave, 0.5f);
        // octave and level are read as fields, which shows that the values reach the members and
        // not only the lookup by index.
        EXPECT_EQ(synth->voices[v].level, 1.0f);
    }
}

TEST(PolyphonicSynthNotes, EachNoteTakesTheFirstIdleVoiceAndANoteForAFullInstrumentIsDropped) {
    auto synth = std::make_unique<PolyphonicSynth>();
    // Note n has the frequency 100 + n, so the frequency found in a voice tells which note it
    // took.
    for (int n = 0; n < PolyphonicSynth::voiceCount; ++n) synth->startNote(100.0f + n);
    for (int v = 0; v < PolyphonicSynth::voiceCount; ++v) {
        ASSERT_TRUE(synth->voices[v].isPlaying()) << v;
        ASSERT_EQ(synth->voices[v].state().frequency, 100.0f + v) << v;
    }
    // The 33rd note finds no idle voice.
    synth->startNote(999);
    for (int v = 0; v < PolyphonicSynth::voiceCount; ++v) {
        ASSERT_EQ(synth->voices[v].state().frequency, 100.0f + v) << "no voice is stolen: " << v;
        ASSERT_EQ(synth->voices[v].state().noteTime, 0) << "no note restarts: " << v;
    }

    // Voices 5 and 20 fall idle; the next note goes to 5, the one after to 20.
    renderUntilIdle(synth->voices[5]);
    // The two voices are rendered directly and not through the instrument, so the other thirty
    // don't advance and stay busy.
    renderUntilIdle(synth->voices[20]);
    synth->startNote(777);
    EXPECT_EQ(synth->voices[5].state().frequency, 777);
    // Both voices are idle when 777 arrives; the lower index wins and voice 20 stays free for the
    // next note.
    EXPECT_FALSE(synth->voices[20].isPlaying());
    synth->startNote(555);
    EXPECT_EQ(synth->voices[20].state().frequency, 555);
}

TEST(PolyphonicSynthRender, MixesExactlyThePlayingVoicesInIndexOrder) {
    for (bool reference : {true, false}) {
        SCOPED_TRACE(reference ? "plain voices" : "batched voices");
        auto synth = std::make_unique<PolyphonicSynth>();
        synth->setTestOptions({.referenceRendering = reference});
        synth->startNote(220);
        synth->startNote(330);
        std::vector<float> both(2 * 2048, 0.0f), first(2 * 2048, 0.0f), second(2 * 2048, 0.0f);
        synth->render(both.data(), 2048);
        SimpleSynth one, two;
        one.noteOn(220, 0);
        two.noteOn(330, 0);
        one.render(first.data(), 2048);
        two.render(second.data(), 2048);
        for (std::size_t i = 0; i < both.size(); ++i) {
            if (reference) {
                ASSERT_EQ(both[i], first[i] + second[i]) << i;
            } else {
                ASSERT_NEAR(both[i], first[i] + second[i], 1e-6) << i;
            }
        }
    }
}
