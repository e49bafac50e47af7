// The output limiter measured on buffers: ceiling, steady level, hold and release.
#include "processor/OutputLimiter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

// Both channels get the same samples, and the phase is worked out afresh from the index, so no
// rounding error builds up over a long buffer.
juce::AudioBuffer<float> sine (int numSamples, float amplitude, double hz = 440.0)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / kRate);
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    return buffer;
}

class Limiter : public testing::Test
{
protected:
    void SetUp() override { limiter.prepare (kRate); }
    OutputLimiter limiter;
};

TEST_F (Limiter, NoSampleEverExceedsTheHardTop)
{
    // The fixed seed gives the same spikes on each run, so a failure can be repeated.
    juce::Random random (5);
    for (float amplitude : { 0.9f, 1.0f, 3.0f, 100.0f, 1.0e6f })
    {
        auto buffer = sine (9600, amplitude);
        // Every 37th sample of the left channel becomes a random value between -amplitude and
        // +amplitude, which puts sudden jumps into the sine and makes the channels differ. The
        // limiter is not prepared again between amplitudes, so each pass starts from the gain the
        // last one left.
        for (int i = 0; i < 9600; i += 37)
            buffer.setSample (0, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
        limiter.process (buffer, 2, 9600);
        EXPECT_LE (buffer.getMagnitude (0, 9600), 0.891f) << amplitude;
    }
}

TEST_F (Limiter, SteadyFullScaleSineSettlesAtTheCeiling)
{
    auto buffer = sine (48000, 1.0f);
    limiter.process (buffer, 2, 48000);
    // Only the second half is measured, which leaves out the first half second while the gain
    // settles. 0.794 is about -2 dB, and the hard top of 0.891 in the test above is about -1 dB.
    EXPECT_NEAR (buffer.getMagnitude (0, 24000, 24000), 0.794f, 0.003f);
    EXPECT_NEAR (limiter.getGain(), 0.794f, 0.001f);
}

TEST_F (Limiter, SilenceLeavesTheGainAtOne)
{
    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    limiter.process (buffer, 2, 4800);
    EXPECT_EQ (limiter.getGain(), 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 4800), 0.0f);
}

TEST_F (Limiter, TransientHoldsThirtyMillisecondsThenRecoversToExactlyOne)
{
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, 2.0f);
    buffer.setSample (1, 0, 0.0f);
    limiter.process (buffer, 2, 1);

    juce::AudioBuffer<float> quiet (2, 1);
    float gainAtHoldEnd = 0.0f;
    // 0.03 s at 48 kHz is 1440 samples. The loop stops ten short of that, so the gain is read
    // while the hold still runs.
    const int hold = (int) std::round (0.03 * kRate);
    for (int i = 0; i < hold - 10; ++i)
    {
        quiet.clear();
        limiter.process (quiet, 2, 1);
    }
    gainAtHoldEnd = limiter.getGain();
    // A peak of 2.0 needs a gain of 0.794 / 2 = 0.397 to come down to the ceiling.
    EXPECT_NEAR (gainAtHoldEnd, 0.397f, 0.001f) << "still held down near the end of the hold";

    quiet.clear();
    for (int i = 0; i < (int) (0.15 * kRate); ++i)
        limiter.process (quiet, 2, 1);
    // For an exponential approach to 1, a gap of 0.603 shrinks to 0.603 / e = 0.222 after one time
    // constant, a gain near 0.78. The two bounds leave room around that.
    EXPECT_GT (limiter.getGain(), 0.7f) << "one release time constant later";
    EXPECT_LT (limiter.getGain(), 0.85f);

    for (int i = 0; i < (int) (2.0 * kRate); ++i)
        limiter.process (quiet, 2, 1);
    // The comparison is exact on purpose: a release that only creeps close to 1 fails here.
    EXPECT_EQ (limiter.getGain(), 1.0f);
}

TEST_F (Limiter, RestsOnlyAtUnityGain)
{
    EXPECT_TRUE (limiter.isAtRest()) << "a fresh limiter";
    auto loud = sine (480, 2.0f);
    limiter.process (loud, 2, 480);
    EXPECT_FALSE (limiter.isAtRest()) << "holding a reduction";

    juce::AudioBuffer<float> quiet (2, 4800);
    // Thirty blocks of 4800 samples are three seconds at 48 kHz; the loop ends sooner if the
    // limiter comes to rest.
    for (int block = 0; block < 30 && ! limiter.isAtRest(); ++block)
    {
        quiet.clear();
        limiter.process (quiet, 2, 4800);
    }
    EXPECT_TRUE (limiter.isAtRest()) << "recovered to exactly 1 within three seconds";
    limiter.passSilence (4800);
    EXPECT_EQ (limiter.getGain(), 1.0f);
}

TEST_F (Limiter, QuietSignalPassesUnchanged)
{
    // A peak of 0.5 lies below the 0.794 ceiling, so the gain has no reason to move and the
    // samples must come out exactly equal.
    auto buffer = sine (4800, 0.5f);
    const auto original = sine (4800, 0.5f);
    limiter.process (buffer, 2, 4800);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));
}
} // namespace
