// The filters as a player meets them, inside the voices: every model driven hard while notes play
// and the cutoff and the model itself are swept, and what an envelope does to the cutoff.
#include "support/Measure.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace test;

class FilterModelInVoice : public testing::TestWithParam<int> {};

TEST_P (FilterModelInVoice, StaysFiniteDrivenHardWhileCutoffAndModelSweep)
{
    const int model = GetParam();
    auto processor = makePreparedProcessor();
    measure::usePlainPatch (*processor);
    setParameter (*processor, "osc1Table", 1.0f); // a bright saw: plenty for the filters to chew
    setParameter (*processor, "filterRouting", 3.0f); // serial: both filters in the path
    for (auto prefix : { "f1", "f2" })
    {
        setParameter (*processor, juce::String (prefix) + "Type", (float) model);
        setParameter (*processor, juce::String (prefix) + "Resonance", 1.5f);
        setParameter (*processor, juce::String (prefix) + "Feedback", 1.0f);
        setParameter (*processor, juce::String (prefix) + "EnvMod", 1.0f);
    }
    setParameter (*processor, "drive", 1.0f);
    setParameter (*processor, "f2Drive", 1.0f);
    setParameter (*processor, "f1Accent", 1.0f);
    // LFO 1 steps filter 1 through neighbouring models while it plays.
    setParameter (*processor, "lfo1Target", 30.0f);
    setParameter (*processor, "lfo1Depth", 1.0f);
    setParameter (*processor, "lfo1Sync", 0.0f);
    setParameter (*processor, "lfo1Speed", 7.0f);

    juce::MidiBuffer chord;
    for (int note : { 24, 48, 67, 96 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    renderBlock (*processor, kBlockSize, chord);

    constexpr int kBlocks = 48;
    for (int block = 0; block < kBlocks; ++block)
    {
        const float cutoff = 20.0f * std::pow (1000.0f, (float) block / (float) (kBlocks - 1));
        setParameter (*processor, "f1Cutoff", cutoff);
        setParameter (*processor, "f2Cutoff", 20020.0f - cutoff);
        auto out = renderBlock (*processor, kBlockSize);
        ASSERT_TRUE (measure::isFiniteAndNormal (out.getReadPointer (0), kBlockSize)) << "block " << block;
        ASSERT_TRUE (measure::isFiniteAndNormal (out.getReadPointer (1), kBlockSize)) << "block " << block;
    }

    juce::MidiBuffer release;
    for (int note : { 24, 48, 67, 96 })
        release.addEvent (juce::MidiMessage::noteOff (1, note), 0);
    renderBlock (*processor, kBlockSize, release);
    render (*processor, (int) (kSampleRate * 0.2));
    EXPECT_EQ (countActiveVoices (*processor), 0) << "self-oscillation ends with the note";
    auto after = render (*processor, 4096);
    EXPECT_EQ (after.getMagnitude (0, 4096), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (AllModels, FilterModelInVoice, testing::Range (0, 12));
} // namespace
