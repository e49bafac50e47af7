// The shimmer reverb's tail through the whole processor: the octave-up loop feeds the room its own
// tail again and again, and at every rate Morvala plays at that tail rings out, in about the time
// it takes at 48 kHz.
#include "support/Measure.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace
{
constexpr int kBlock = 256;
constexpr double kNoteSeconds = 0.1;
constexpr double kWindowSeconds = 0.05;
constexpr double kTailEndRms = 1.0e-4; // -80 dBFS

struct ShimmerSetting
{
    float shimmer, decay, size;
};

// What the processor plays for one setting at one rate: how loud the tail starts and when it
// last stood at or above kTailEndRms, counted from the note's release.
struct Tail
{
    double earlyRms = 0.0;
    double endSeconds = 0.0;
};

// The plain test instrument with only the reverb on, in shimmer mode, plays one short note; the
// output is followed for the given time after the release in windows of 50 ms.
Tail shimmerTail (double sampleRate, ShimmerSetting setting, double followSeconds)
{
    const juce::ScopedNoDenormals asInTheHost;
    auto processor = test::makePreparedProcessor (sampleRate, kBlock);
    measure::usePlainPatch (*processor);
    test::setParameter (*processor, "reverbEnable", 1.0f);
    test::setParameter (*processor, "reverbMode", 4.0f); // Shimmer
    test::setParameter (*processor, "reverbShimmer", setting.shimmer);
    test::setParameter (*processor, "reverbDecay", setting.decay);
    test::setParameter (*processor, "reverbSize", setting.size);
    test::setParameter (*processor, "reverbMix", 0.5f);

    const int noteSamples = (int) std::lround (kNoteSeconds * sampleRate);
    const int totalSamples = noteSamples + (int) std::lround (followSeconds * sampleRate);
    const int window = (int) std::lround (kWindowSeconds * sampleRate);

    Tail tail;
    double squares = 0.0;
    int inWindow = 0;
    juce::AudioBuffer<float> block (2, kBlock);
    for (int start = 0; start < totalSamples; start += kBlock)
    {
        juce::MidiBuffer midi;
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
        if (noteSamples >= start && noteSamples < start + kBlock)
            midi.addEvent (juce::MidiMessage::noteOff (1, 69), noteSamples - start);
        block.clear();
        processor->processBlock (block, midi);

        for (int i = 0; i < kBlock; ++i)
        {
            const double left = block.getSample (0, i);
            const double right = block.getSample (1, i);
            squares += std::max (left * left, right * right);
            if (++inWindow < window)
                continue;

            const double rms = std::sqrt (squares / inWindow);
            const double secondsAfterRelease = (double) (start + i + 1 - noteSamples) / sampleRate;
            if (secondsAfterRelease > 0.0 && secondsAfterRelease <= 0.5)
                tail.earlyRms = std::max (tail.earlyRms, rms);
            if (rms >= kTailEndRms)
                tail.endSeconds = std::max (0.0, secondsAfterRelease);
            squares = 0.0;
            inWindow = 0;
        }
    }
    return tail;
}

//==============================================================================
// The strongest shimmer on the smallest room, the rest of the chain off: at some rates its tail
// used to hold at -13 dBFS for ever (what the octave folded back below Nyquist came round
// again), while at 48 kHz it was silent within three seconds.
class ShimmerTailAtRate : public testing::TestWithParam<double>
{
};

TEST_P (ShimmerTailAtRate, FallsBelowMinus80dBWithinFourSeconds)
{
    constexpr double kFollowSeconds = 10.0;
    constexpr double kEndLimitSeconds = 4.0;
    const auto tail = shimmerTail (GetParam(), { 1.0f, 1.0f, 0.08f }, kFollowSeconds);
    EXPECT_GT (tail.earlyRms, 1.0e-2) << "a tail at all";
    EXPECT_LT (tail.endSeconds, kEndLimitSeconds);
}

INSTANTIATE_TEST_SUITE_P (Rates, ShimmerTailAtRate, testing::Values (8000.0, 22050.0, 44100.0, 48000.0, 96000.0),
                          [] (const auto& rate) { return std::to_string ((int) rate.param) + "Hz"; });

//==============================================================================
// Strong shimmer on long decays, each played at several rates: every tail ends, and about when
// it ends at 48 kHz.
struct ShimmerCase
{
    const char* name;
    ShimmerSetting setting;
};

void PrintTo (const ShimmerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShimmerTailAcrossRates : public testing::TestWithParam<ShimmerCase>
{
};

TEST_P (ShimmerTailAcrossRates, EndsAboutAsAt48kHz)
{
    constexpr double kFollowSeconds = 10.0;
    constexpr double kEndLimitSeconds = 5.0;
    const auto setting = GetParam().setting;
    const auto reference = shimmerTail (48000.0, setting, kFollowSeconds);
    ASSERT_GT (reference.earlyRms, 1.0e-2) << "a tail at all";
    ASSERT_LT (reference.endSeconds, kEndLimitSeconds) << "at 48 kHz";

    for (const double sampleRate : { 8000.0, 12000.0, 22050.0, 44100.0, 50000.0, 96000.0 })
    {
        const auto tail = shimmerTail (sampleRate, setting, kFollowSeconds);
        EXPECT_LT (tail.endSeconds, kEndLimitSeconds) << sampleRate << " Hz";
        EXPECT_NEAR (tail.endSeconds, reference.endSeconds, std::max (0.5, 0.3 * reference.endSeconds))
            << sampleRate << " Hz, against " << reference.endSeconds << " s at 48 kHz";
    }
}

const ShimmerCase kShimmerCases[] = {
    { "HalfShimmerFullDecayMidRoom", { 0.5f, 1.0f, 0.6f } },
    { "ThreeQuarterShimmerLongDecaySmallRoom", { 0.75f, 0.9f, 0.3f } },
    { "FullShimmerLongDecayTinyRoom", { 1.0f, 0.9f, 0.08f } },
    { "FullShimmerMediumDecaySmallRoom", { 1.0f, 0.8f, 0.3f } },
    { "FullShimmerFullDecayMidRoom", { 1.0f, 1.0f, 0.6f } },
};

INSTANTIATE_TEST_SUITE_P (Settings, ShimmerTailAcrossRates, testing::ValuesIn (kShimmerCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
} // namespace
