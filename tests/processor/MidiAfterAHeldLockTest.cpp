// MIDI that waited while a preset was being applied reaches the voices in the order the host sent
// it: what waited plays before the next block's own events, also those the host placed before that
// block, and a pedal moved in the wait counts once, in its place.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace test;

constexpr int kSustainPedal = 64;
constexpr int kNote = 48;

juce::MidiMessage pedal (bool down) { return juce::MidiMessage::controllerEvent (1, kSustainPedal, down ? 127 : 0); }

// RMS of the left channel over the last tenth of a second of `seconds` rendered from now.
double levelAfter (SynthAudioProcessor& processor, double seconds)
{
    const auto audio = render (processor, (int) (seconds * kSampleRate));
    const int tenth = (int) (kSampleRate / 10);
    return audio.getRMSLevel (0, audio.getNumSamples() - tenth, tenth);
}

enum class Release
{
    noteOff, // the queued note-on's own note-off
    pedalUp  // the pedal that held the queued note, pressed and let go of in the wait
};

struct HeldLockCase
{
    const char* name;
    Release release;
    int position; // of the release in the block after the wait; below 0 is before that block
    bool arpeggiated;
};

std::ostream& operator<< (std::ostream& os, const HeldLockCase& c) { return os << c.name; }

class ReleasedAfterAHeldLock : public testing::TestWithParam<HeldLockCase>
{
};

TEST_P (ReleasedAfterAHeldLock, EndsTheNoteThatWaited)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor();
    setParameter (*processor, "arpEnable", c.arpeggiated ? 1.0f : 0.0f);
    setParameter (*processor, "arpLatch", 0.0f);
    setParameter (*processor, "arpGate", 50.0f);
    render (*processor, 4 * kBlockSize);

    // One block meets the lock held, as while the preset manager applies a preset.
    juce::MidiBuffer waiting;
    if (c.release == Release::pedalUp)
        waiting.addEvent (pedal (true), 5);
    waiting.addEvent (juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100), 10);
    if (c.release == Release::pedalUp)
        waiting.addEvent (juce::MidiMessage::noteOff (1, kNote), 100);
    processor->processingLock = 1;
    renderBlock (*processor, kBlockSize, waiting);
    processor->processingLock = 0;

    juce::MidiBuffer next;
    next.addEvent (c.release == Release::noteOff ? juce::MidiMessage::noteOff (1, kNote) : pedal (false), c.position);
    renderBlock (*processor, kBlockSize, next);
    EXPECT_LT (levelAfter (*processor, 2.0), 1.0e-4) << "the note that waited sounds on";

    // The pedal is up: a later note ends with its key.
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    renderBlock (*processor, kBlockSize, on);
    const double held = levelAfter (*processor, 0.5);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    renderBlock (*processor, kBlockSize, off);
    EXPECT_GT (held, 0.01) << "the later note sounds while its key is down";
    EXPECT_LT (levelAfter (*processor, 2.0), 1.0e-4) << "a note is held by a pedal that is up";
}

INSTANTIATE_TEST_SUITE_P (
    Processor, ReleasedAfterAHeldLock,
    testing::Values (HeldLockCase { "NoteOffAtTheFirstSample", Release::noteOff, 0, false },
                     HeldLockCase { "NoteOffBeforeTheBlock", Release::noteOff, -7, false },
                     HeldLockCase { "PedalUpAtTheFirstSample", Release::pedalUp, 0, false },
                     HeldLockCase { "PedalUpBeforeTheBlock", Release::pedalUp, -7, false },
                     HeldLockCase { "ArpNoteOffAtTheFirstSample", Release::noteOff, 0, true },
                     HeldLockCase { "ArpNoteOffBeforeTheBlock", Release::noteOff, -7, true },
                     HeldLockCase { "ArpPedalUpAtTheFirstSample", Release::pedalUp, 0, true },
                     HeldLockCase { "ArpPedalUpBeforeTheBlock", Release::pedalUp, -7, true }),
    [] (const testing::TestParamInfo<HeldLockCase>& param) { return std::string (param.param.name); });
} // namespace
