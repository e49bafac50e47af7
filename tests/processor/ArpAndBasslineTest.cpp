// The arpeggiator and the standalone bassline playing together through the real processor: each
// source's notes last exactly as long as that source holds them, neither ends nor restarts the
// other's, and once the keys are up and the bassline is off nothing sounds.
#include "processor/BasslineGenerator.h"
#include "processor/ChordArp.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/NoteProbe.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace
{
using probe::NoteLife;

constexpr juce::int64 kSeed = 42;
constexpr int kBlock = test::kBlockSize;
constexpr int kBlocksPerMinute = (int) (60.0 * test::kSampleRate) / kBlock;
constexpr juce::int64 kGateSamples = 3000; // half a 16th note at 120 BPM and 48 kHz

bool startsFirst (const NoteLife& a, const NoteLife& b)
{
    return std::tie (a.start, a.note, a.end) < std::tie (b.start, b.note, b.end);
}

// The lives of the notes a bassline with the same seed plays over the same blocks on its own:
// its first `blocksOn` blocks on, then one block off.
std::vector<NoteLife> bassLivesAlone (int blocksOn)
{
    BasslineGenerator bass;
    bass.setSeed (kSeed);
    std::vector<NoteLife> lives;
    std::map<int, juce::int64> started;
    juce::MidiBuffer midi;
    for (int block = 0; block <= blocksOn; ++block)
    {
        midi.clear();
        bass.renderBass (midi, kBlock, test::kSampleRate, 120.0, block < blocksOn);
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            const juce::int64 at = (juce::int64) block * kBlock + metadata.samplePosition;
            if (message.isNoteOn())
                started[message.getNoteNumber()] = at;
            else if (message.isNoteOff())
                lives.push_back ({ BasslineGenerator::kMidiChannel, message.getNoteNumber(), started[message.getNoteNumber()], at, true, 8192 });
        }
    }
    std::sort (lives.begin(), lives.end(), startsFirst);
    return lives;
}

// A chord with the bassline's root, note 48, in it; the running arpeggio expands it further.
constexpr int kChord[] = { 48, 55, 60 };

class ArpAndBassline : public testing::TestWithParam<int>
{
protected:
    std::unique_ptr<SynthAudioProcessor> processor = test::makePreparedStandaloneProcessor();
    probe::NoteProbe probe { *processor };

    void SetUp() override
    {
        measure::usePlainPatch (*processor);
        test::setParameter (*processor, "arpEnable", 1.0f);
        test::setParameter (*processor, "arpMode", (float) GetParam());
        test::setParameter (*processor, "arpLatch", 0.0f);
        processor->bassline.setSeed (kSeed);
        processor->basslineEnabled = true;
    }

    void renderBlocks (int numBlocks, juce::MidiBuffer midi = {})
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            test::renderBlock (*processor, kBlock, midi);
            midi.clear();
        }
    }

    static juce::MidiBuffer keys (bool down)
    {
        juce::MidiBuffer midi;
        for (int note : kChord)
            midi.addEvent (down ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
        return midi;
    }
};

TEST_P (ArpAndBassline, EachSourceEndsOnlyItsOwnNotesForAMinute)
{
    renderBlocks (1, keys (true));
    renderBlocks (kBlocksPerMinute - 1);
    const juce::int64 keyUp = (juce::int64) kBlocksPerMinute * kBlock;
    renderBlocks (1, keys (false));
    processor->basslineEnabled = false;
    renderBlocks (4);

    EXPECT_EQ (test::countActiveVoices (*processor), 0) << "something still sounds";
    for (const auto& life : probe.lives())
    {
        EXPECT_TRUE (life.endedByKeyUp) << life << " was cut by another note";
        EXPECT_TRUE (life.channel == ChordArp::kMidiChannel || life.channel == BasslineGenerator::kMidiChannel) << life;
    }

    // The bassline's notes are exactly those it plays alone, however the arpeggio runs beside them.
    auto bass = probe.livesOnChannel (BasslineGenerator::kMidiChannel);
    std::sort (bass.begin(), bass.end(), startsFirst);
    const auto alone = bassLivesAlone (kBlocksPerMinute + 1);
    ASSERT_GT (alone.size(), 200u);
    ASSERT_EQ (bass.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i)
        ASSERT_TRUE (bass[i].note == alone[i].note && bass[i].start == alone[i].start && bass[i].end == alone[i].end)
            << "heard " << bass[i] << ", played " << alone[i];

    const auto arp = probe.livesOnChannel (ChordArp::kMidiChannel);
    if (GetParam() == 0)
    {
        // The held chord sounds unbroken from the key's press to its release.
        ASSERT_EQ (arp.size(), std::size (kChord));
        for (const auto& life : arp)
            EXPECT_TRUE (life.start == 0 && life.end == keyUp) << life;
    }
    else
    {
        // Every step's note sounds its whole gate; only the last one ends early, with the key.
        ASSERT_GE (arp.size(), 470u);
        for (const auto& life : arp)
            EXPECT_TRUE (life.end - life.start == kGateSamples || life.end == keyUp) << life;
    }
}

INSTANTIATE_TEST_SUITE_P (HeldChordAndRunningArpeggio, ArpAndBassline, testing::Values (0, 1));

// The real voices, a keyboard on channel 5 with its wheel and pedal, switches, a flush and a stop.
TEST (ArpAndBasslineOnTheAudioThread, NeverAllocate)
{
    auto processor = test::makePreparedStandaloneProcessor();
    processor->basslineEnabled = true;
    auto& arpOn = *processor->apvts.getParameter ("arpEnable");

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    processor->processBlock (buffer, midi);

    long allocations = 0;
    for (int block = 0; block < 96; ++block)
    {
        midi.clear();
        if (block % 8 == 0)
            for (int note : kChord)
                midi.addEvent (juce::MidiMessage::noteOn (5, note, (juce::uint8) 100), note % 7);
        if (block % 8 == 6)
            for (int note : kChord)
                midi.addEvent (juce::MidiMessage::noteOff (5, note), 9);
        midi.addEvent (juce::MidiMessage::pitchWheel (5, 8192 + 40 * block), 11);
        midi.addEvent (juce::MidiMessage::controllerEvent (5, 64, block % 4 < 2 ? 127 : 0), 12);
        if (block == 30 || block == 70)
            arpOn.setValueNotifyingHost (1.0f - arpOn.getValue());
        if (block == 40)
            processor->stopAllNotes();
        if (block == 50)
            processor->chordArp.flushRequest = true;
        if (block == 60 || block == 64)
            processor->basslineEnabled = ! processor->basslineEnabled;

        ScopedAllocationCount count;
        processor->processBlock (buffer, midi);
        allocations += count.allocations();
    }
    EXPECT_EQ (allocations, 0);
}
} // namespace
