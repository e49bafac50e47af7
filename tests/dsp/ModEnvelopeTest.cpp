#include "dsp/ModEnvelope.h"
#include "dsp/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

ModEnvelope makeEnvelope (float attack, float decay, float sustain, float release)
{
    ModEnvelope env;
    env.envelope.setSampleRate (kRate);
    env.setSettings (1.0f, 31, attack, decay, sustain, release);
    return env;
}

// Samples until the level first satisfies a condition, or -1 within the limit.
template <typename Condition>
int samplesUntil (ModEnvelope& env, Condition condition, int limit = static_cast<int> (5.0 * kRate))
{
    for (int n = 1; n <= limit; ++n)
        if (condition (env.step()))
            return n;
    return -1;
}

double seconds (int samples) { return samples / kRate; }

// The level steps in single precision, so long stages drift by up to about half a percent.
double tolerance (double expectedSeconds) { return 2.0 / kRate + 0.006 * expectedSeconds; }
} // namespace

TEST (ModEnvelope, FollowsItsAttackDecayAndReleaseTimes)
{
    struct Case
    {
        float attack, decay, sustain, release;
        double expectedAttack, expectedDecay, expectedRelease;
    };
    const Case cases[] = {
        { 0.1f, 0.2f, 0.5f, 0.3f, 0.1, 0.2, 0.3 },
        { 1.5f, 0.05f, 0.25f, 2.0f, 1.5, 0.05, 2.0 },
        { 0.0f, 0.5f, 0.0f, 0.0f, 0.001, 0.5, 0.001 }, // zero times are a millisecond
        { 4.0f, 9.0f, 0.5f, 3.0f, 2.0, 2.0, 2.0 },     // long times stop at two seconds
    };

    for (const auto& c : cases)
    {
        auto env = makeEnvelope (c.attack, c.decay, c.sustain, c.release);
        env.noteOn();
        const int attack = samplesUntil (env, [] (float v) { return v >= 1.0f; });
        const int decay = samplesUntil (env, [&] (float v) { return v <= c.sustain; });
        EXPECT_NEAR (seconds (attack), c.expectedAttack, tolerance (c.expectedAttack)) << c.attack;
        EXPECT_NEAR (seconds (decay), c.expectedDecay, tolerance (c.expectedDecay)) << c.decay;

        for (int n = 0; n < 100; ++n)
            EXPECT_FLOAT_EQ (env.step(), c.sustain);

        env.noteOff();
        EXPECT_FLOAT_EQ (env.releaseLevel, c.sustain);
        if (c.sustain > 0.0f)
        {
            const int release = samplesUntil (env, [] (float v) { return v <= 0.0f; });
            EXPECT_NEAR (seconds (release), c.expectedRelease, tolerance (c.expectedRelease)) << c.release;
        }
    }
}

// A key let go during the attack falls from where it got to, over the whole release time.
TEST (ModEnvelope, ReleaseDuringAttackFallsFromTheReachedLevel)
{
    auto env = makeEnvelope (1.0f, 0.1f, 0.8f, 0.5f);
    env.noteOn();
    for (int n = 0; n < static_cast<int> (0.25 * kRate); ++n)
        env.step();
    env.noteOff();
    EXPECT_NEAR (env.releaseLevel, 0.25f, 0.001f);
    const int release = samplesUntil (env, [] (float v) { return v <= 0.0f; });
    EXPECT_NEAR (seconds (release), 0.5, tolerance (0.5));
}

TEST (ModEnvelope, DisplayStageFollowsTheShape)
{
    auto env = makeEnvelope (0.01f, 0.01f, 0.4f, 0.01f);
    env.noteOn();
    std::vector<int> stages;
    for (int n = 0; n < static_cast<int> (0.05 * kRate); ++n)
    {
        env.step();
        if (stages.empty() || stages.back() != env.displayStage)
            stages.push_back (env.displayStage);
    }
    env.noteOff();
    env.step();
    stages.push_back (env.displayStage);
    EXPECT_EQ (stages, (std::vector<int> { 0, 1, 2, 3 }));
}

// New times never bend a release that is running; the next note takes them.
TEST (ModEnvelope, TimesChangedDuringReleaseWaitForTheNextNote)
{
    auto env = makeEnvelope (0.01f, 0.01f, 1.0f, 0.2f);
    env.noteOn();
    samplesUntil (env, [] (float v) { return v >= 1.0f; });
    env.noteOff();
    env.setSettings (1.0f, 31, 0.5f, 0.01f, 1.0f, 0.01f);
    const int release = samplesUntil (env, [] (float v) { return v <= 0.0f; });
    EXPECT_NEAR (seconds (release), 0.2, 2.0 / kRate);

    env.noteOn();
    const int attack = samplesUntil (env, [] (float v) { return v >= 1.0f; });
    EXPECT_NEAR (seconds (attack), 0.5, tolerance (0.5));
}

TEST (ModEnvelope, HardStopSilencesAtOnce)
{
    auto env = makeEnvelope (0.01f, 0.01f, 0.7f, 1.0f);
    env.noteOn();
    for (int n = 0; n < 2000; ++n)
        env.step();
    env.hardStop();
    EXPECT_EQ (env.lastValue, 0.0f);
    EXPECT_EQ (env.step(), 0.0f);
    EXPECT_FALSE (env.envelope.released);
}

// Envelopes 3 and 4 have only attack and release: they rise to 1, hold while the key is held and
// fall, whatever decay and sustain they are handed.
TEST (ModEnvelope, EnvelopesThreeAndFourAreAttackReleaseShapes)
{
    ModulationMatrix matrix;
    matrix.setSampleRate (kRate);
    for (int env = 0; env < 4; ++env)
        matrix.setModEnvelope (env, 1.0f, 0, 0.05f, 0.05f, 0.2f, 0.1f);
    matrix.noteStarted();

    VoiceModulation sums;
    for (int n = 0; n < static_cast<int> (0.5 * kRate); ++n)
        matrix.calculateModEnvelopeModulations (sums);

    EXPECT_FLOAT_EQ (matrix.envelopes[0].lastValue, 0.2f);
    EXPECT_FLOAT_EQ (matrix.envelopes[1].lastValue, 0.2f);
    EXPECT_FLOAT_EQ (matrix.envelopes[2].lastValue, 1.0f);
    EXPECT_FLOAT_EQ (matrix.envelopes[3].lastValue, 1.0f);

    matrix.noteReleased();
    int samples = 0;
    while (matrix.envelopes[2].lastValue > 0.0f && samples < kRate)
    {
        matrix.calculateModEnvelopeModulations (sums);
        ++samples;
    }
    EXPECT_NEAR (seconds (samples), 0.1, 2.0 / kRate);
}

// An envelope that holds its sustain still answers every change: a new sustain level, a new depth,
// the release and the next note.
TEST (ModEnvelope, AHeldSustainFollowsChangedSettingsAndNotes)
{
    constexpr int kNoiseDecayTarget = 19; // added unscaled
    ModulationMatrix matrix;
    matrix.setSampleRate (kRate);
    matrix.setModEnvelope (0, 1.0f, kNoiseDecayTarget, 0.01f, 0.01f, 0.5f, 0.05f);
    matrix.noteStarted();

    VoiceModulation sums;
    const auto run = [&] (double duration)
    {
        for (int n = 0; n < static_cast<int> (duration * kRate); ++n)
        {
            sums.clear();
            matrix.calculateModEnvelopeModulations (sums);
        }
        return sums.noiseDecay;
    };

    EXPECT_FLOAT_EQ (run (0.1), 0.5f);
    matrix.setModEnvelope (0, 1.0f, kNoiseDecayTarget, 0.01f, 0.01f, 0.25f, 0.05f);
    EXPECT_FLOAT_EQ (run (0.01), 0.25f) << "a new sustain level";
    matrix.setModEnvelope (0, -0.5f, kNoiseDecayTarget, 0.01f, 0.01f, 0.25f, 0.05f);
    EXPECT_FLOAT_EQ (run (0.01), -0.125f) << "a new depth";
    matrix.noteReleased();
    EXPECT_EQ (run (0.1), 0.0f) << "the release ends at 0";
    matrix.noteStarted();
    EXPECT_FLOAT_EQ (run (0.1), -0.125f) << "the next note rises to the sustain again";
    matrix.hardStopped();
    EXPECT_EQ (run (0.01), 0.0f) << "a hard stop";
}
