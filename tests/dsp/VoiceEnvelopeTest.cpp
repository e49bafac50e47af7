// The linear ADSR: stage times, skipped stages, releases from any level, and settings that wait
// for the next note once the note is released.
#include "dsp/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

VoiceEnvelope makeEnvelope (float attack, float decay, float sustain, float release)
{
    VoiceEnvelope envelope;
    envelope.setSampleRate (kRate);
    envelope.setParameters (attack, decay, sustain, release);
    return envelope;
}

// Returns the last sample taken, or the current value if the time rounds to no samples. Successive
// calls continue the same envelope, so times add up: two calls of 0.25 s cover an attack of 0.5 s.
float advance (VoiceEnvelope& envelope, double seconds)
{
    float value = envelope.value;
    for (int i = 0; i < (int) std::lround (seconds * kRate); ++i)
        value = envelope.getNextSample();
    return value;
}

TEST (VoiceEnvelope, AttackRisesLinearlyAndDecaysToSustain)
{
    auto envelope = makeEnvelope (0.5f, 0.2f, 0.4f, 1.0f);
    envelope.noteOn();
    EXPECT_NEAR (advance (envelope, 0.25), 0.5f, 1.0e-4f);
    EXPECT_NEAR (advance (envelope, 0.25), 1.0f, 1.0e-4f);
    EXPECT_NEAR (advance (envelope, 0.1), 0.7f, 1.0e-3f) << "half way down the decay";
    EXPECT_NEAR (advance (envelope, 0.1), 0.4f, 1.0e-3f);
    // Exact equality, because the sustain level has to be held without drift.
    EXPECT_EQ (advance (envelope, 1.0), 0.4f);
    EXPECT_EQ (envelope.state, VoiceEnvelope::sustaining);
}

TEST (VoiceEnvelope, StagesWithoutTimeAreSkipped)
{
    struct Case { float attack, decay, sustain; float firstValue; int state; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.6f, 0.6f, VoiceEnvelope::sustaining }, // jumps to the sustain level
        { 0.0f, 0.3f, 0.2f, 1.0f, VoiceEnvelope::decaying },   // starts at full level and decays
        { 0.0f, 0.3f, 1.0f, 1.0f, VoiceEnvelope::sustaining }, // nothing to decay
    };
    for (const auto& c : cases)
    {
        auto envelope = makeEnvelope (c.attack, c.decay, c.sustain, 0.1f);
        envelope.noteOn();
        // Read before any sample is taken: noteOn itself has to pass over the stages without time.
        EXPECT_EQ (envelope.value, c.firstValue);
        EXPECT_EQ (envelope.state, c.state);
    }
}

TEST (VoiceEnvelope, ReleaseTakesItsTimeFromAnyLevel)
{
    // The three times release from different stages: half way up at 0.05 s would be too far, as
    // that is only 0.125 of the attack; 0.2 s gives 0.5, and 0.6 s reaches the sustain of 0.8.
    for (const double heldFor : { 0.05, 0.2, 0.6 })
    {
        auto envelope = makeEnvelope (0.4f, 0.1f, 0.8f, 1.0f);
        envelope.noteOn();
        const float from = advance (envelope, heldFor);
        envelope.noteOff();
        EXPECT_NEAR (advance (envelope, 0.5), from * 0.5f, 1.0e-3f) << "held for " << heldFor;
        // Stops two samples short of the full second, at 47998 of 48000, where the level must
        // still be above zero. The three samples that follow go one past the end.
        EXPECT_GT (advance (envelope, 0.5 - 2.0 / kRate), 0.0f);
        advance (envelope, 3.0 / kRate);
        EXPECT_TRUE (envelope.isIdle()) << "held for " << heldFor;
        EXPECT_EQ (envelope.getNextSample(), 0.0f);
    }
}

TEST (VoiceEnvelope, ARestartedNoteRisesFromItsCurrentLevel)
{
    auto envelope = makeEnvelope (0.1f, 0.1f, 0.5f, 0.5f);
    envelope.noteOn();
    advance (envelope, 0.5);
    envelope.noteOff();
    const float from = advance (envelope, 0.1);
    envelope.noteOn();
    // The release has fallen from 0.5 to about 0.4 by now. The first sample of the new attack adds
    // one step of 1/4800 to that instead of starting again from 0.
    EXPECT_NEAR (envelope.getNextSample(), from + 1.0f / (0.1f * (float) kRate), 1.0e-6f);
}

TEST (VoiceEnvelope, SettingsWaitForTheNextNoteOnceReleased)
{
    auto envelope = makeEnvelope (0.01f, 0.1f, 1.0f, 1.0f);
    envelope.noteOn();
    advance (envelope, 0.1);
    envelope.noteOff();
    envelope.setParameters (0.01f, 0.1f, 1.0f, 0.0f); // a release of 0 would end the note at once
    EXPECT_EQ (envelope.state, VoiceEnvelope::releasing);
    // The level starts at 1, so 0.5 after half a second proves that the old release of one second
    // is still running.
    EXPECT_NEAR (advance (envelope, 0.5), 0.5f, 1.0e-3f);

    envelope.noteOn();
    EXPECT_EQ (envelope.release, 0.0f) << "the new set applies at the next note";
    envelope.noteOff();
    EXPECT_TRUE (envelope.isIdle());
}

TEST (VoiceEnvelope, ChangingTheSetMidNoteRepairsTheStage)
{
    auto envelope = makeEnvelope (0.5f, 0.5f, 0.2f, 0.5f);
    envelope.noteOn();
    advance (envelope, 0.1);
    // No sample is taken between this call and the checks, so setParameters itself has to move the
    // envelope to a stage that fits the new set.
    envelope.setParameters (0.0f, 0.5f, 0.2f, 0.5f);
    EXPECT_EQ (envelope.state, VoiceEnvelope::decaying) << "an attack of 0 hands over to the decay";

    envelope.setParameters (0.0f, 0.5f, 0.9f, 0.5f);
    EXPECT_EQ (envelope.state, VoiceEnvelope::sustaining) << "a sustain above the level ends the decay";
}
} // namespace
