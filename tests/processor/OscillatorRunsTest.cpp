// While nothing but their phases moves, the voices work their oscillators out a run of samples
// ahead. That must change no sample: every system preset is played both ways, with notes, a pitch
// bend and a change of wave position landing inside blocks, and the two takes compared bit for bit.
#include "dsp/SynthVoice.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kBlock = 200; // runs of 64 samples do not line up with it
constexpr int kBlocks = 60; // a quarter of a second at 48 kHz

// Restores the voices' default when a test ends, however it ends.
struct SteadyRunsSwitch
{
    explicit SteadyRunsSwitch (bool enabled) { SynthVoice::steadyRunsEnabled = enabled; }
    ~SteadyRunsSwitch() { SynthVoice::steadyRunsEnabled = true; }
};

std::vector<float> play (int presetIndex, bool steadyRuns)
{
    const SteadyRunsSwitch runs (steadyRuns);
    auto processor = test::makePreparedProcessor (test::kSampleRate, kBlock);
    processor->releaseResources();
    processor->getPresetManager().loadPreset (presetIndex);
    test::prepare (*processor, test::kSampleRate, kBlock);
    processor->chordArp.setRandomSeed (5); // the Random arpeggios play the same notes both times

    std::vector<float> take;
    juce::AudioBuffer<float> buffer (2, kBlock);
    for (int block = 0; block < kBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (int note : { 48, 55, 63 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 37);
        if (block == 15)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 10000), 91);
        if (block == 22)
            midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.6f), 150);
        if (block == 33)
            test::setParameter (*processor, "osc1Wave", 0.8f);
        if (block == 45)
            midi.addEvent (juce::MidiMessage::noteOff (1, 55), 13);

        buffer.clear();
        processor->processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            take.insert (take.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + kBlock);
    }
    return take;
}
} // namespace

TEST (OscillatorRuns, EveryPresetSoundsTheSameToTheBitWithOrWithoutThem)
{
    auto processor = test::makePreparedProcessor();
    const int count = processor->getPresetManager().getSystemCount();
    ASSERT_GT (count, 0);
    for (int index = 0; index < count; ++index)
    {
        const auto withRuns = play (index, true);
        const auto sampleBySample = play (index, false);
        ASSERT_EQ (withRuns.size(), sampleBySample.size());
        for (std::size_t i = 0; i < withRuns.size(); ++i)
        {
            std::uint32_t a, b;
            std::memcpy (&a, &withRuns[i], sizeof (a));
            std::memcpy (&b, &sampleBySample[i], sizeof (b));
            ASSERT_EQ (a, b) << "preset " << index << ", channel " << i / (kBlock * kBlocks) << ", sample "
                             << i % (kBlock * kBlocks);
        }
    }
}
