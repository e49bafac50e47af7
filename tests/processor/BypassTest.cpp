// The host's bypass: the output is silent while it lasts, and the MIDI sent meanwhile is still
// followed, so a key released during the bypass does not sound once it ends, while a key held
// through it, or a latched chord, plays on as the musician left it.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace test;

constexpr int kNote = 60;
constexpr int kBlocksBeforeBypass = 40;

struct BypassCase
{
    const char* name;
    bool arpeggiated;           // the arpeggiator on and unlatched, so the key drives its steps
    juce::MidiMessage release;  // sent in the one bypassed block
    bool presetBeingApplied;    // the bypassed block finds the block lock held
};

std::ostream& operator<< (std::ostream& os, const BypassCase& c) { return os << c.name; }

class ReleaseDuringBypass : public testing::TestWithParam<BypassCase>
{
protected:
    // The start-up preset, 48 kHz, block 256.
    std::unique_ptr<SynthAudioProcessor> processor = makePreparedProcessor();

    juce::AudioBuffer<float> bypassedBlock (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        buffer.clear();
        processor->processBlockBypassed (buffer, midi);
        return buffer;
    }

    // RMS of the left channel over the tenth of a second that ends `seconds` after the start of
    // the rendering, rendering up to there.
    double levelAt (double seconds, double& renderedSeconds)
    {
        double sum = 0.0;
        int count = 0;
        while (renderedSeconds < seconds)
        {
            const auto block = renderBlock (*processor, kBlockSize);
            if (renderedSeconds >= seconds - 0.1)
                for (int i = 0; i < kBlockSize; ++i, ++count)
                    sum += (double) block.getSample (0, i) * block.getSample (0, i);
            renderedSeconds += kBlockSize / kSampleRate;
        }
        return count > 0 ? std::sqrt (sum / count) : 0.0;
    }
};

TEST_P (ReleaseDuringBypass, NothingSoundsOnceTheBypassEnds)
{
    const auto& c = GetParam();
    if (c.arpeggiated)
    {
        setParameter (*processor, "arpEnable", 1.0f);
        setParameter (*processor, "arpLatch", 0.0f);
    }

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100), 0);
    renderBlock (*processor, kBlockSize, on);
    double seconds = 0.0;
    ASSERT_GT (levelAt (kBlocksBeforeBypass * kBlockSize / kSampleRate, seconds), 0.05) << "the note sounds";

    juce::MidiBuffer release;
    release.addEvent (c.release, 17);
    if (c.presetBeingApplied)
        processor->processingLock = 1;
    const auto bypassed = bypassedBlock (release);
    processor->processingLock = 0;
    EXPECT_EQ (bypassed.getMagnitude (0, kBlockSize), 0.0f) << "an instrument has nothing to pass through";
    EXPECT_EQ (bypassed.getMagnitude (1, kBlockSize), 0.0f);

    seconds = 0.0;
    EXPECT_LT (levelAt (1.0, seconds), 1.0e-4) << "1 s after the bypass";
    EXPECT_LT (levelAt (5.0, seconds), 1.0e-4) << "5 s after the bypass";
}

INSTANTIATE_TEST_SUITE_P (
    Processor, ReleaseDuringBypass,
    testing::Values (BypassCase { "NoteOff", false, juce::MidiMessage::noteOff (1, kNote), false },
                     BypassCase { "NoteOffToTheArpeggiator", true, juce::MidiMessage::noteOff (1, kNote), false },
                     BypassCase { "AllNotesOff", false, juce::MidiMessage::allNotesOff (1), false },
                     BypassCase { "AllSoundOff", false, juce::MidiMessage::allSoundOff (1), false },
                     BypassCase { "AllNotesOffToTheArpeggiator", true, juce::MidiMessage::allNotesOff (1), false },
                     BypassCase { "NoteOffWhileAPresetIsApplied", false, juce::MidiMessage::noteOff (1, kNote), true }),
    [] (const testing::TestParamInfo<BypassCase>& param) { return std::string (param.param.name); });

// What the player holds through the bypass is still held when it ends: a key, or a chord the
// arpeggiator latched before the bypass began.
TEST (Bypass, KeysHeldAndALatchedChordSoundAgainWhenItEnds)
{
    for (const bool latched : { false, true })
    {
        SCOPED_TRACE (latched ? "latched arpeggiator" : "held key");
        auto processor = makePreparedProcessor();
        if (latched)
        {
            setParameter (*processor, "arpEnable", 1.0f);
            setParameter (*processor, "arpLatch", 1.0f);
        }

        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100), 0);
        renderBlock (*processor, kBlockSize, on);
        juce::MidiBuffer off;
        if (latched)
            off.addEvent (juce::MidiMessage::noteOff (1, kNote), 0);
        renderBlock (*processor, kBlockSize, off);
        render (*processor, kBlocksBeforeBypass * kBlockSize);

        juce::AudioBuffer<float> buffer (2, kBlockSize);
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer none;
            processor->processBlockBypassed (buffer, none);
            ASSERT_EQ (buffer.getMagnitude (0, kBlockSize), 0.0f);
        }

        const auto after = render (*processor, (int) kSampleRate);
        EXPECT_GT (after.getRMSLevel (0, 0, after.getNumSamples()), 0.05f);
    }
}
} // namespace
