// The processor at the edges of the sample rates a host may pass: every rate it plays at ends a
// released chord in silence, and no other rate crashes it or reaches the output.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// Builds the same four notes as a start or as a release, all at sample 0 of the block. The notes
// of the two calls must match, or some would be left hanging.
juce::MidiBuffer chordEvents (bool on)
{
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 60, 64 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)
                          : juce::MidiMessage::noteOff (1, note),
                       0);
    return midi;
}

//==============================================================================
// The start-up preset, changed only as a row says, plays one chord at a high rate and lets it go.
struct ReleasedChordCase
{
    const char* name;
    double sampleRate;
    // Parameter ids with values in the parameter's own unit, applied in this order. An empty list
    // leaves the preset as it starts.
    Settings settings;
};

// GoogleTest finds this by its argument's type and shows the name in place of the bytes of the
// struct.
void PrintTo (const ReleasedChordCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReleasedChordAtHighRate : public testing::TestWithParam<ReleasedChordCase>
{
};

// Holds the chord for half a second, releases it, lets fifteen seconds pass and then measures a
// quarter of a second. An offset or hum that a filter keeps up at these rates would still be there
// in that window.
TEST_P (ReleasedChordAtHighRate, EndsInSilenceWithNoOffset)
{
    const auto& c = GetParam();
    // Large blocks keep the many samples of these rates quick to render.
    constexpr int kBlock = 8192;
    constexpr double kHoldSeconds = 0.5;
    constexpr double kAfterReleaseSeconds = 15.0;
    constexpr double kWindowSeconds = 0.25;

    auto processor = test::makePreparedProcessor (c.sampleRate, kBlock);
    for (const auto& [id, value] : c.settings)
        test::setParameter (*processor, id, value);

    juce::AudioBuffer<float> block (2, kBlock);
    // Renders an exact length in blocks and hands each one to the callback. At 384 kHz a quarter
    // of a second is 96000 samples: eleven blocks of 8192 and a last one of 5888.
    auto renderSeconds = [&] (double seconds, juce::MidiBuffer midi, auto&& eachBlock)
    {
        const auto total = (juce::int64) std::llround (seconds * c.sampleRate);
        for (juce::int64 done = 0; done < total; done += kBlock)
        {
            const int n = (int) std::min<juce::int64> (kBlock, total - done);
            // Refers to the memory of the large block without copying it, and is cut to the
            // samples still due.
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
            view.clear();
            processor->processBlock (view, midi);
            // The events belong to the first block only. Left in, they would start or release the
            // chord again in every block.
            midi.clear();
            eachBlock (view);
        }
    };

    float loudest = 0.0f;
    renderSeconds (kHoldSeconds, chordEvents (true),
                   [&] (const auto& b) { loudest = std::max (loudest, b.getMagnitude (0, b.getNumSamples())); });
    // Without this check a processor that never made a sound would pass the test for silence.
    ASSERT_GT (loudest, 0.01f) << "the chord sounds";
    renderSeconds (kAfterReleaseSeconds, chordEvents (false), [] (const auto&) {});

    // Doubles, because up to 192000 samples are added per channel at 768 kHz and the rounding of
    // floats would build up.
    double sum[2] {}, squares[2] {};
    juce::int64 count = 0;
    renderSeconds (kWindowSeconds, {}, [&] (const auto& b)
                   {
                       for (int ch = 0; ch < 2; ++ch)
                           for (int i = 0; i < b.getNumSamples(); ++i)
                           {
                               sum[ch] += b.getSample (ch, i);
                               squares[ch] += (double) b.getSample (ch, i) * b.getSample (ch, i);
                           }
                       count += b.getNumSamples();
                   });

    for (int ch = 0; ch < 2; ++ch)
    {
        // The mean shows a constant offset, in which swings to both sides cancel out. The RMS
        // below also catches a remaining tone; when both fail, an offset is the likelier cause.
        EXPECT_LT (std::abs (sum[ch] / (double) count), 1.0e-3) << "mean, channel " << ch;
        EXPECT_LT (std::sqrt (squares[ch] / (double) count), 1.0e-3) << "RMS, channel " << ch;
    }
}

// The names become part of the test names, so they must be unique and free of dots and spaces:
// 705k6 stands for 705.6 kHz.
const ReleasedChordCase kReleasedChordCases[] = {
    { "LowCut21HzWithGrit_384k", 384000.0, { { "eqLowEnable", 1.0f }, { "eqHpFreq", 21.0f }, { "gritEnable", 1.0f } } },
    { "LowShelf40HzPlus15dBQ2_705k6", 705600.0,
      { { "eqLowEnable", 1.0f }, { "eqLowFreq", 40.0f }, { "eqLowGain", 15.0f }, { "eqLowQ", 2.0f } } },
    { "StartUpPreset_384k", 384000.0, {} },
    { "StartUpPreset_705k6", 705600.0, {} },
    { "StartUpPreset_768k", 768000.0, {} },
};

INSTANTIATE_TEST_SUITE_P (SampleRateRange, ReleasedChordAtHighRate, testing::ValuesIn (kReleasedChordCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

//==============================================================================
// A host may pass any number as the rate. Outside the range the processor plays at, it is
// prepared without harm and stays silent; inside, it plays.
struct RateCase
{
    const char* name;
    double sampleRate;
    bool plays;
};

// The range includes both its ends, 8000 and 768000, and each has a neighbour 1 Hz outside. NaN
// needs a row of its own because it is neither below nor above a limit, so a plain comparison with
// both ends does not reject it.
const RateCase kRateCases[] = {
    { "Zero", 0.0, false },
    { "OneHertz", 1.0, false },
    { "Hz190", 190.0, false },
    { "JustBelowTheRange", 7999.0, false },
    { "LowestOfTheRange", 8000.0, true },
    { "HighestOfTheRange", 768000.0, true },
    { "JustAboveTheRange", 768001.0, false },
    { "MHz1_4", 1.4e6, false },
    { "MHz3", 3.0e6, false },
    { "Negative", -48000.0, false },
    { "NotANumber", std::numeric_limits<double>::quiet_NaN(), false },
    { "Infinite", std::numeric_limits<double>::infinity(), false },
};

void PrintTo (const RateCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.sampleRate << " Hz)";
}

// Twelve blocks with a chord from the first: the loudest sample, or NaN when one was not finite.
float loudestWhilePlayingAChord (SynthAudioProcessor& processor, int blockSize)
{
    // The early return matters: std::max keeps its first argument when the second is NaN, so a bad
    // sample would vanish from the maximum.
    float loudest = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        // Only the first block carries the note-ons; the notes are never released and sound on
        // through the others.
        const auto out = test::renderBlock (processor, blockSize, i == 0 ? chordEvents (true) : juce::MidiBuffer {});
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
        {
            for (int s = 0; s < blockSize; ++s)
                if (! std::isfinite (out.getSample (ch, s)))
                    return std::numeric_limits<float>::quiet_NaN();
            loudest = std::max (loudest, out.getMagnitude (ch, 0, blockSize));
        }
    }
    return loudest;
}

class AnyHostRate : public testing::TestWithParam<std::tuple<RateCase, bool>>
{
};

TEST_P (AnyHostRate, PreparesWithoutHarmAndPlaysOnlyInsideTheRange)
{
    const auto& [c, reverbOn] = GetParam();
    constexpr int kBlock = 256;

    auto processor = std::make_unique<SynthAudioProcessor>();
    // Set before prepare, so that the processor is prepared with the reverb already switched on or
    // off.
    test::setParameter (*processor, "reverbEnable", reverbOn ? 1.0f : 0.0f);
    test::prepare (*processor, c.sampleRate, kBlock);

    const float loudest = loudestWhilePlayingAChord (*processor, kBlock);
    // Stops here on a NaN, which would otherwise fail the comparisons below with a misleading
    // message about loudness.
    ASSERT_FALSE (std::isnan (loudest)) << "a sample that is no number";
    if (c.plays)
        EXPECT_GT (loudest, 0.01f) << "the chord sounds";
    else
        EXPECT_EQ (loudest, 0.0f) << "silent outside the range";

    // Moved back to an ordinary rate, it plays as usual.
    test::prepare (*processor, 48000.0, kBlock);
    // The same processor is used again, so a refused rate must not leave it silent for good.
    EXPECT_GT (loudestWhilePlayingAChord (*processor, kBlock), 0.01f) << "plays again at 48 kHz";
}

// Twelve rates, each with the reverb on and off, make 24 tests.
INSTANTIATE_TEST_SUITE_P (SampleRateRange, AnyHostRate,
                          testing::Combine (testing::ValuesIn (kRateCases), testing::Bool()),
                          [] (const auto& caseInfo)
                          {
                              // The suffix keeps the names of the two runs at one rate apart, as
                              // in Zero_ReverbOn and Zero_ReverbOff.
                              return std::string (std::get<0> (caseInfo.param).name)
                                   + (std::get<1> (caseInfo.param) ? "_ReverbOn" : "_ReverbOff");
                          });
} // namespace
