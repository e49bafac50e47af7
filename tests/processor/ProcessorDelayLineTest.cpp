// The processor sizes its delay line when it is prepared, so a synced echo falls on the beat at
// every sample rate, up to the four seconds the delay allows; at 44.1 and 48 kHz nothing changes.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kBlock = 512;
constexpr int kWholeNote = 11;
constexpr int kQuarterNote = 6;
constexpr int kLineAt48k = 192000;

// Sends one click through the processor's own delay (at full mix) and returns the sample at which
// its echo arrives, or -1 when none comes within five seconds.
juce::int64 echoSample (SynthAudioProcessor& processor, int division, double bpm)
{
    FXParams params;
    params.delayEnable = true;
    params.delayTime = division;
    params.delayMix = 1.0f;
    params.delayFeedback = 0.0f;

    processor.delayLine.reset();
    processor.effects.reset();
    const double rate = processor.getSampleRate();
    juce::AudioBuffer<float> block (1, kBlock);
    for (juce::int64 start = 0; start < (juce::int64) (5.0 * rate); start += kBlock)
    {
        block.clear();
        if (start == 0)
            block.setSample (0, 0, 1.0f);
        processor.effects.applyDelay (block, processor.delayLine, params, {}, rate, bpm);
        for (int i = start == 0 ? 1 : 0; i < kBlock; ++i)
            if (std::abs (block.getSample (0, i)) > 0.5f)
                return start + i;
    }
    return -1;
}

class ProcessorDelayLine : public testing::TestWithParam<double> {};

TEST_P (ProcessorDelayLine, LongestEchoesFallOnTheBeatAtEveryRate)
{
    const double rate = GetParam();
    auto processor = test::makePreparedProcessor (rate, kBlock);

    struct Case
    {
        int division;
        double bpm, seconds;
    };
    for (const auto& c : { Case { kWholeNote, 60.0, 4.0 }, Case { kWholeNote, 120.0, 2.0 }, Case { kQuarterNote, 120.0, 0.5 } })
        EXPECT_NEAR ((double) echoSample (*processor, c.division, c.bpm), c.seconds * rate, 1.0)
            << "division " << c.division << " at " << c.bpm << " BPM";
}

INSTANTIATE_TEST_SUITE_P (CommonRates, ProcessorDelayLine, testing::Values (22050.0, 44100.0, 48000.0, 96000.0, 192000.0));

TEST (ProcessorDelayLineAt44And48k, KeepsItsLengthSoEveryEchoStaysWhereItWas)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        auto processor = test::makePreparedProcessor (rate, kBlock);
        const int maximum = processor->delayLine.getMaximumDelayInSamples();
        EXPECT_EQ (maximum, kLineAt48k);
        for (int division = 0; division < 12; ++division)
            for (double bpm : { 20.0, 37.5, 60.0, 99.0, 120.0, 174.0, 300.0 })
                EXPECT_EQ (EffectsProcessor::delayTimeInSamples (division, rate, bpm, maximum),
                           EffectsProcessor::delayTimeInSamples (division, rate, bpm, kLineAt48k))
                    << "division " << division << " at " << bpm << " BPM, " << rate << " Hz";
    }
}

TEST (ProcessorDelayLineLength, ASenselessRateKeepsTheLineAtItsLeast)
{
    EXPECT_EQ (EffectsProcessor::delayLineSamples (0.0), kLineAt48k);
    EXPECT_EQ (EffectsProcessor::delayLineSamples (std::nan ("")), kLineAt48k);
    EXPECT_EQ (EffectsProcessor::delayLineSamples (-96000.0), kLineAt48k);
    EXPECT_EQ (EffectsProcessor::delayLineSamples (96000.0), 384000);
    EXPECT_LE (EffectsProcessor::delayLineSamples (1.0e12), 4 * 768000) << "no line of gigabytes";
}
} // namespace
