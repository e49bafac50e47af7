// The chord arpeggiator heard from its MIDI output: timing, order, rhythm, latch, the switch, the
// flush, and that no note is ever left hanging; then the same through the processor's voices.
#include "processor/ChordArp.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Carries events in both directions: queued input waiting to be fed, and output stamped with its
// place in the whole run. MIDI buffers count positions from the start of a block, so ArpDriver
// converts between the two.
struct TimedMessage
{
    juce::int64 position; // samples from the start of the run
    juce::MidiMessage message;
};

// A note event reduced to what the tests compare. noteOffs() stores velocity 0 whatever the
// message carried, so an expected note-off must be written with velocity 0 too.
struct Note
{
    juce::int64 position;
    int note;
    int velocity;
    int channel;
    bool operator== (const Note& other) const
    {
        return position == other.position && note == other.note && velocity == other.velocity && channel == other.channel;
    }
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable notes
// rather than raw bytes.
std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.position << ": ch" << n.channel << " note " << n.note << " vel " << n.velocity << "}";
}

// Which (channel, note) pairs an output stream holds on, and whether it ever misbehaved.
struct NoteTracker
{
    // Keyed by channel and note, so the same pitch on two channels counts as two notes. A key
    // passed through on channel 2 cannot be ended by a note-off on channel 1.
    std::set<std::pair<int, int>> on;
    std::vector<std::string> problems;

    void apply (const TimedMessage& event)
    {
        const auto& m = event.message;
        const auto key = std::make_pair (m.getChannel(), m.getNoteNumber());
        // JUCE treats a note-on with velocity 0 as a note-off by default, so such a message goes
        // to the second branch. Controllers and pitch bends match neither branch, and the key
        // built for them is ignored.
        if (m.isNoteOn())
        {
            // insert() reports false when the pair is already present, meaning a second strike
            // without a release. The note stays in the set, so one later note-off still clears it.
            if (! on.insert (key).second)
                problems.push_back ("note " + std::to_string (key.second) + " struck twice without a note-off at "
                                    + std::to_string (event.position));
        }
        else if (m.isNoteOff())
        {
            if (on.erase (key) == 0)
                problems.push_back ("note-off for silent note " + std::to_string (key.second) + " at "
                                    + std::to_string (event.position));
        }
    }
};

// Feeds an arpeggiator block by block, as the processor does, and records its output with
// positions counted from the start of the run.
class ArpDriver
{
public:
    // Public so that tests can change its settings directly between calls to run(). A change is
    // then seen from the first block of the next run.
    ChordArp arp;
    double sampleRate = 48000.0;
    double bpm = 120.0;
    int blockSize = 480;
    // Samples processed so far. It is the position of the next block's first sample, so press()
    // and release() take effect at the very start of the next run().
    juce::int64 now = 0;
    std::vector<TimedMessage> output;
    NoteTracker tracker;
    // Latches to false at the first block whose mask disagrees with the tracker, so a mismatch in
    // the middle of a run is still visible at the end.
    bool maskAlwaysMatched = true;

    ArpDriver()
    {
        in.ensureSize (8192);
        out.ensureSize (65536);
        // A fixed seed makes the random mode draw the same notes in every test run.
        arp.setRandomSeed (7);
    }

    void at (juce::int64 position, const juce::MidiMessage& message) { pending.push_back ({ position, message }); }
    void press (int note, int velocity = 90, int channel = 1) { at (now, juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity)); }
    void release (int note, int channel = 1) { at (now, juce::MidiMessage::noteOff (channel, note)); }

    // Advances by exactly numSamples, cutting the last block short when needed: 1000 samples in
    // blocks of 480 become 480, 480 and 40. The end is exclusive, so a step starting exactly there
    // belongs to the next run().
    void run (juce::int64 numSamples)
    {
        const juce::int64 end = now + numSamples;
        while (now < end)
        {
            const int n = (int) std::min<juce::int64> (blockSize, end - now);
            in.clear();
            // The queue is in the order of the calls, not sorted by position, so it is scanned to
            // its end for every block. Events beyond this block stay queued, and those sharing a
            // position keep their order when added to the MIDI buffer.
            for (auto it = pending.begin(); it != pending.end();)
            {
                if (it->position < now + n)
                {
                    // An event queued for a moment already gone is moved to the start of the block
                    // instead of getting a negative offset.
                    in.addEvent (it->message, (int) std::max<juce::int64> (0, it->position - now));
                    it = pending.erase (it);
                }
                else
                {
                    ++it;
                }
            }
            out.clear();
            arp.process (in, out, n, bpm, sampleRate);
            for (const auto metadata : out)
            {
                TimedMessage event { now + metadata.samplePosition, metadata.getMessage() };
                tracker.apply (event);
                output.push_back (event);
            }
            now += n;
            // Compared after the whole block's output has been tracked, because the mask can only
            // be read between calls to process(). It therefore has to describe the state at the
            // block's end, not at each event.
            maskAlwaysMatched = maskAlwaysMatched && maskMatchesTracker();
        }
    }

    // Rebuilds the mask from the tracked notes, 64 to a word: note 67 is bit 3 of word 1. Notes on
    // other channels are left out, because the arpeggiator plays on channel 1 and notes it merely
    // passes through must not appear in the mask. A test that passes keys through on channel 1
    // would not match this rule.
    bool maskMatchesTracker() const
    {
        std::uint64_t expected[2] {};
        for (const auto& [channel, note] : tracker.on)
            if (channel == 1)
                expected[note / 64] |= std::uint64_t { 1 } << (note % 64);
        return expected[0] == arp.soundingMask[0].load() && expected[1] == arp.soundingMask[1].load();
    }

    // The bound is inclusive: a note struck exactly at `from` is returned. Tests rely on this to
    // see what happens on the first sample after a change.
    std::vector<Note> noteOns (juce::int64 from = 0) const
    {
        std::vector<Note> notes;
        for (const auto& e : output)
            if (e.message.isNoteOn() && e.position >= from)
                notes.push_back ({ e.position, e.message.getNoteNumber(), e.message.getVelocity(), e.message.getChannel() });
        return notes;
    }

    std::vector<Note> noteOffs (juce::int64 from = 0) const
    {
        std::vector<Note> notes;
        for (const auto& e : output)
            if (e.message.isNoteOff() && e.position >= from)
                notes.push_back ({ e.position, e.message.getNoteNumber(), 0, e.message.getChannel() });
        return notes;
    }

    std::vector<int> noteOrder (juce::int64 from = 0) const
    {
        std::vector<int> notes;
        for (const auto& n : noteOns (from))
            notes.push_back (n.note);
        return notes;
    }

private:
    juce::MidiBuffer in, out;
    std::vector<TimedMessage> pending;
};

// 48000 * 60 / 120 / 4 = 6000 samples. Expected positions built from it hold only while the
// driver's sample rate, tempo and the arpeggiator's rate keep their defaults.
constexpr int kStep = 6000; // a 16th note at 120 BPM and 48 kHz

// Reduces the pool to the held keys themselves, so that a test of order, rhythm or latch need not
// account for chord notes or extra octaves.
void useSingleNotes (ChordArp& arp)
{
    arp.chord = 0;
    arp.octaves = 1;
}

//==============================================================================
TEST (ChordArp, DefaultSettingsPlayTheBassAndMinorChordUpInSixteenths)
{
    ArpDriver d;
    d.press (60, 90);
    d.run (12 * kStep);

    const int chordNotes[] = { 48, 60, 63, 67 };
    const auto ons = d.noteOns();
    const auto offs = d.noteOffs();
    ASSERT_EQ (ons.size(), 12u);
    ASSERT_GE (offs.size(), 11u);
    for (size_t i = 0; i < ons.size(); ++i)
    {
        // One held key yields four notes, one per step, and the cycle wraps: step 5 starts at
        // 30000 with note 60. Each keeps the key's velocity.
        EXPECT_EQ (ons[i], (Note { (juce::int64) i * kStep, chordNotes[i % 4], 90, 1 }));
        if (i < offs.size())
        {
            // The default gate is half a step, so the note struck at 6000 ends at 9000.
            EXPECT_EQ (offs[i], (Note { (juce::int64) i * kStep + kStep / 2, chordNotes[i % 4], 0, 1 }));
        }
    }
    EXPECT_TRUE (d.tracker.problems.empty());
    EXPECT_TRUE (d.maskAlwaysMatched);
}

// Replays the same performance with different block sizes and demands identical bytes at identical
// positions. This catches timing that is rounded or restarted at block boundaries, and step events
// lost or doubled there.
TEST (ChordArp, OutputDoesNotDependOnTheBlockSize)
{
    auto runWithBlocks = [] (int blockSize)
    {
        ArpDriver d;
        d.blockSize = blockSize;
        d.arp.rhythm = 5; // swing with rests and accents
        d.arp.gate = 0.37f;
        d.press (60, 100);
        // The second key arrives 77 samples into a step and the first leaves at 55500, so the pool
        // changes away from the swing onsets.
        d.at (3 * kStep + 77, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80));
        d.at (9 * kStep + 1500, juce::MidiMessage::noteOff (1, 60));
        d.run (20 * kStep);
        std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> events;
        // The braces hold two pointers, which selects the vector's iterator constructor and copies
        // the message bytes.
        for (const auto& e : d.output)
            events.push_back ({ e.position, { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
        return events;
    };

    const auto reference = runWithBlocks (480);
    ASSERT_FALSE (reference.empty());
    // 32, 1024 and odd sizes cut the steps anywhere; 1000 and 1200 put a block boundary on every
    // straight onset.
    for (int blockSize : { 32, 1024, 1000, 1200, 4799, 1 })
        EXPECT_EQ (runWithBlocks (blockSize), reference) << "block size " << blockSize;
}

// A pair of sixteenths lasts 12000 samples and is split into 7200 and 4800, so onsets fall at 0,
// 7200, 12000, 19200. The gate follows the actual step length: the first note ends at 3600, the
// second at 7200 + 2400 = 9600. With key velocity 100, accented hits come out at 100 and the
// others at 72, with an accent on every fourth step.
TEST (ChordArp, SwingSplitsEachPairSixtyForty)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    d.arp.rhythm = 4;
    d.press (60, 100);
    d.run (8 * kStep);

    const auto ons = d.noteOns();
    const auto offs = d.noteOffs();
    ASSERT_EQ (ons.size(), 8u);
    ASSERT_EQ (offs.size(), 8u);
    const int accents[] = { 100, 72, 72, 72, 100, 72, 72, 72 };
    juce::int64 t = 0;
    for (size_t i = 0; i < ons.size(); ++i)
    {
        const int length = i % 2 == 0 ? 7200 : 4800;
        EXPECT_EQ (ons[i].position, t) << i;
        EXPECT_EQ (ons[i].velocity, accents[i]) << i;
        EXPECT_EQ (offs[i].position, t + length / 2) << i;
        t += length;
    }
}

//==============================================================================
struct ModeCase
{
    int mode;
    std::vector<int> keys;
    // One full cycle, beginning with the note expected on the first step after the keys go down.
    std::vector<int> cycle;
};

class ChordArpModes : public testing::TestWithParam<ModeCase> {};

TEST_P (ChordArpModes, PlayTheirCycleInOrder)
{
    const auto& c = GetParam();
    ArpDriver d;
    useSingleNotes (d.arp);
    d.arp.mode = c.mode;
    for (int key : c.keys)
        d.press (key, 100);
    // Two whole cycles and one further step, so both wraps are checked. A cycle of four gives nine
    // steps, the ninth playing the first note again.
    const int steps = (int) c.cycle.size() * 2 + 1;
    d.run ((juce::int64) steps * kStep);

    std::vector<int> expected;
    for (int i = 0; i < steps; ++i)
        expected.push_back (c.cycle[(size_t) i % c.cycle.size()]);
    EXPECT_EQ (d.noteOrder(), expected);
    for (const auto& on : d.noteOns())
        EXPECT_EQ (on.position % kStep, 0);
}

const std::vector<int> kFour { 60, 64, 67, 71 };
const std::vector<int> kFive { 60, 62, 64, 65, 67 };

// The up-and-down cycles of modes 3 and 4 do not repeat their end notes, so n keys give 2n - 2
// steps and two keys simply alternate. Mode 7 closes in from both ends, with a middle note played
// once, and mode 8 is that order reversed. Modes 11 and 12 return to the lowest or highest note
// between the others. The cases with one or two keys guard the lengths at which such formulas
// degenerate; mode 5 is predictable here because it has one key to draw.
INSTANTIATE_TEST_SUITE_P (
    ChordArp, ChordArpModes,
    testing::Values (ModeCase { 1, kFour, { 60, 64, 67, 71 } },
                     ModeCase { 2, kFour, { 71, 67, 64, 60 } },
                     ModeCase { 3, kFour, { 60, 64, 67, 71, 67, 64 } },
                     ModeCase { 3, { 60, 64 }, { 60, 64 } },
                     ModeCase { 4, kFour, { 71, 67, 64, 60, 64, 67 } },
                     ModeCase { 4, { 60, 64 }, { 64, 60 } },
                     ModeCase { 5, { 62 }, { 62 } },
                     ModeCase { 7, kFour, { 60, 71, 64, 67 } },
                     ModeCase { 7, kFive, { 60, 67, 62, 65, 64 } },
                     ModeCase { 8, kFour, { 67, 64, 71, 60 } },
                     ModeCase { 8, kFive, { 64, 65, 62, 67, 60 } },
                     ModeCase { 9, kFour, { 60, 60, 64, 64, 67, 67, 71, 71 } },
                     ModeCase { 10, kFour, { 71, 71, 67, 67, 64, 64, 60, 60 } },
                     ModeCase { 11, kFour, { 60, 64, 60, 67, 60, 71 } },
                     ModeCase { 11, { 60 }, { 60 } },
                     ModeCase { 12, kFour, { 71, 67, 71, 64, 71, 60 } },
                     ModeCase { 12, { 60 }, { 60 } }));

TEST (ChordArp, RandomModeDrawsEveryStepFromThePool)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    d.arp.mode = 5;
    for (int key : kFour)
        d.press (key);
    d.run (64 * kStep);

    std::set<int> heard;
    for (const auto& on : d.noteOns())
    {
        EXPECT_NE (std::find (kFour.begin(), kFour.end(), on.note), kFour.end()) << on;
        heard.insert (on.note);
    }
    // Drawing the same note twice running must still strike it twice. The half gate has closed
    // before the next step, so 64 steps give 64 note-ons.
    EXPECT_EQ (d.noteOns().size(), 64u);
    EXPECT_EQ (heard.size(), 4u);
}

TEST (ChordArp, ChordModeStrikesTheWholeExpandedPoolOnEveryHit)
{
    ArpDriver d;
    d.arp.mode = 6;
    d.arp.chord = 4; // Major
    d.press (60);
    d.run (3 * kStep);

    const int major[] = { 60, 64, 67 };
    const auto ons = d.noteOns();
    ASSERT_EQ (ons.size(), 9u);
    for (size_t i = 0; i < ons.size(); ++i)
    {
        // Three notes share each position: i / 3 is the step and i % 3 the place in the chord, so
        // index 4 is note 64 at 6000.
        EXPECT_EQ (ons[i].position, (juce::int64) (i / 3) * kStep);
        EXPECT_EQ (ons[i].note, major[i % 3]);
    }
}

// A note outside 0 to 127 must leave the cycle altogether, not leave a silent step. The run has
// exactly as many steps as notes expected, so a gap would make the list too short.
TEST (ChordArp, ChordsExpandOverOctavesAndDropNotesOutsideTheKeyboard)
{
    for (const auto& [octaves, expected] : std::vector<std::pair<int, std::vector<int>>> {
             { 1, { 5, 8, 12 } }, { 2, { 5, 8, 12, 17, 20, 24 } } })
    {
        ArpDriver d;
        d.arp.chord = 8; // Bass & Minor: the bass note of 5 lies below the keyboard
        d.arp.octaves = octaves;
        d.press (5);
        d.run ((juce::int64) expected.size() * kStep);
        EXPECT_EQ (d.noteOrder(), expected) << octaves << " octaves";
    }

    ArpDriver top;
    top.arp.chord = 1; // Octave
    top.arp.octaves = 3;
    top.press (100);
    top.run (4 * kStep);
    // The chord contributes 100 and 112, and raising it over three octaves repeats 112 and 124 and
    // reaches 136. The repeats count once and 136 is above the keyboard, so the fourth step is
    // already back at 100.
    EXPECT_EQ (top.noteOrder(), (std::vector<int> { 100, 112, 124, 100 }));
}

//==============================================================================
struct RhythmCase
{
    int rhythm;
    const char* steps; // '.' rest, 'x' hit, 'X' accented hit
    // Without accents every hit keeps the key's velocity. With them, a lower-case 'x' is expected
    // at 72 for the velocity of 100 used here.
    bool accented;
};

class ChordArpRhythms : public testing::TestWithParam<RhythmCase> {};

// Builds the expected notes by walking the pattern twice, resting steps still advancing the time.
// The second pass proves that patterns of 3, 5, 6 or 7 steps loop at their own length: the
// three-step one starts again at 18000.
TEST_P (ChordArpRhythms, HitAndRestInTheirPattern)
{
    const auto& c = GetParam();
    ArpDriver d;
    useSingleNotes (d.arp);
    d.arp.rhythm = c.rhythm;
    d.press (60, 100);

    const int length = (int) std::strlen (c.steps);
    const bool swung = c.rhythm == 4 || c.rhythm == 5;
    std::vector<Note> expected;
    juce::int64 t = 0;
    for (int s = 0; s < 2 * length; ++s)
    {
        const int index = s % length;
        const char value = c.steps[index];
        if (value != '.')
            expected.push_back ({ t, 60, c.accented && value == 'x' ? 72 : 100, 1 });
        // Swing depends on the step's place in the pattern, even places being long. Both swung
        // patterns have eight steps, so the long and short steps keep alternating across the wrap.
        t += swung ? (index % 2 == 0 ? 7200 : 4800) : kStep;
    }
    d.run (t);
    EXPECT_EQ (d.noteOns(), expected);
    EXPECT_TRUE (d.tracker.problems.empty());
}

INSTANTIATE_TEST_SUITE_P (
    ChordArp, ChordArpRhythms,
    testing::Values (RhythmCase { 0, "xxxxxxxx", false },
                     RhythmCase { 1, ".X.x.X.x", true },
                     RhythmCase { 2, "X..X..x.", true },
                     RhythmCase { 3, "X.x..xX.", true },
                     RhythmCase { 4, "XxxxXxxx", true },
                     RhythmCase { 5, "X.xx.xXx", true },
                     RhythmCase { 6, "..x...x.", false },
                     RhythmCase { 7, "x.xx.xx.", false },
                     RhythmCase { 8, "x..x...x", false },
                     RhythmCase { 9, "x..x....", false },
                     RhythmCase { 10, "x.xxx.xx", false },
                     RhythmCase { 11, "x.x", false },
                     RhythmCase { 12, "x..x.", false },
                     RhythmCase { 13, "x..x..", false },
                     RhythmCase { 14, "x..x.x.", false }));

// At full gate a note reaches the next onset, and if that step plays the same note it is tied
// over. The straight rhythm therefore gives one note-on and no note-off in eight steps. With rests
// the tie breaks: the hit at step 3 starts at 18000 and ends at 24000, where the rest begins.
TEST (ChordArp, FullGateHoldsARepeatedNoteUntilARest)
{
    ArpDriver straight;
    useSingleNotes (straight.arp);
    straight.arp.gate = 1.0f;
    straight.press (60);
    straight.run (8 * kStep);
    EXPECT_EQ (straight.noteOns().size(), 1u) << "the same note is not retriggered";
    EXPECT_TRUE (straight.noteOffs().empty());

    ArpDriver charleston;
    useSingleNotes (charleston.arp);
    charleston.arp.gate = 1.0f;
    charleston.arp.rhythm = 9; // x..x....
    charleston.press (60);
    charleston.run (8 * kStep);
    EXPECT_EQ (charleston.noteOns(), (std::vector<Note> { { 0, 60, 90, 1 }, { 3 * kStep, 60, 90, 1 } }));
    EXPECT_EQ (charleston.noteOffs(), (std::vector<Note> { { kStep, 60, 0, 1 }, { 4 * kStep, 60, 0, 1 } }));
}

// A quarter note is only 50 * 60 / 300 = 10 samples here, and steps of two samples are expected,
// leaving room for a note-off between strikes. Blocks of 7 make some steps straddle a block
// boundary.
TEST (ChordArp, TinyStepsAtAVeryHighRateAndLowSampleRate)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    d.sampleRate = 50.0;
    d.bpm = 300.0;
    d.arp.rate = 5;
    d.blockSize = 7;
    d.press (60);
    d.run (20);

    const auto ons = d.noteOns();
    ASSERT_EQ (ons.size(), 10u);
    for (size_t i = 0; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].position, (juce::int64) i * 2);
    EXPECT_TRUE (d.tracker.problems.empty());
}

// The one hit sounds from 12000 to 15000, and the key goes up at 20000, before the next hit at
// 36000. When a key returns at 50000 the pattern starts from its first step, so the hit comes at
// 62000. Had the old grid kept running, it would have come at 60000.
TEST (ChordArp, EmptyPoolSilencesAndTheRhythmRestartsWhenNotesReturn)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    d.arp.latch = false;
    d.arp.rhythm = 6; // ..x...x.
    d.press (60);
    d.run (20000);
    d.release (60);
    d.run (30000);
    EXPECT_TRUE (d.tracker.on.empty());
    EXPECT_EQ (d.noteOns().size(), 1u);

    d.press (64);
    d.run (3 * kStep);
    EXPECT_EQ (d.noteOns (50000), (std::vector<Note> { { 50000 + 2 * kStep, 64, 90, 1 } }));
}

//==============================================================================
TEST (ChordArp, LatchKeepsThePoolUntilANewChordStarts)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    for (int key : { 60, 64, 67 })
        d.press (key);
    d.run (1000);
    for (int key : { 60, 64, 67 })
        d.release (key);
    // Ends exactly on the seventh onset, at 36000. The new key then arrives on the same sample as
    // that step, and has to replace the latched pool before the step picks its note.
    d.run (6 * kStep - 1000);
    EXPECT_EQ (d.noteOrder(), (std::vector<int> { 60, 64, 67, 60, 64, 67 }));

    d.press (62);
    d.run (3 * kStep);
    EXPECT_EQ (d.noteOrder (6 * kStep), (std::vector<int> { 62, 62, 62 }));
}

TEST (ChordArp, WithoutLatchReleasedKeysLeaveThePoolAndSwitchingLatchOffDropsThem)
{
    ArpDriver unlatched;
    useSingleNotes (unlatched.arp);
    unlatched.arp.latch = false;
    unlatched.press (60);
    unlatched.press (64);
    unlatched.run (kStep + 1000);
    unlatched.release (64);
    // Ends at 24000. The steps at 12000 and 18000 both play 60, because 64 left the pool at 7000.
    unlatched.run (3 * kStep - 1000);
    EXPECT_EQ (unlatched.noteOrder(), (std::vector<int> { 60, 64, 60, 60 }));

    ArpDriver latched;
    useSingleNotes (latched.arp);
    latched.press (60);
    latched.press (64);
    latched.run (1000);
    latched.release (60);
    latched.release (64);
    latched.run (2 * kStep);
    // The time is 13000, inside the gate opened at 12000, so a note is sounding when latch goes
    // off. The test needs this to show that the note is ended as well as that no new one starts.
    ASSERT_FALSE (latched.tracker.on.empty());
    latched.arp.latch = false;
    latched.run (4 * kStep);
    EXPECT_TRUE (latched.tracker.on.empty());
    EXPECT_TRUE (latched.noteOns (2 * kStep + 1000).empty());
}

// The chord setting stays at its default, which would add notes in the other modes. Here exactly
// the pressed keys sound, at their own positions and velocities, until released; 64 is still held
// at the end and so has no note-off.
TEST (ChordArp, ModeOffHoldsThePoolAsAChord)
{
    ArpDriver d;
    d.arp.mode = 0;
    d.arp.latch = false;
    d.press (60, 70);
    d.at (100, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 80));
    d.at (5000, juce::MidiMessage::noteOff (1, 60));
    d.run (20000);
    EXPECT_EQ (d.noteOns(), (std::vector<Note> { { 0, 60, 70, 1 }, { 100, 64, 80, 1 } })) << "no chord, no octaves";
    EXPECT_EQ (d.noteOffs(), (std::vector<Note> { { 5000, 60, 0, 1 } }));
}

//==============================================================================
TEST (ChordArp, SwitchedOffItPassesEverythingThrough)
{
    ArpDriver d;
    d.arp.enabled = false;
    d.at (0, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 90));
    d.at (10, juce::MidiMessage::controllerEvent (3, 1, 64));
    d.at (20, juce::MidiMessage::pitchWheel (2, 9000));
    d.at (30, juce::MidiMessage::noteOff (3, 60));
    d.run (480);

    ASSERT_EQ (d.output.size(), 4u);
    EXPECT_EQ (d.output[0].position, 0);
    EXPECT_TRUE (d.output[0].message.isNoteOn() && d.output[0].message.getChannel() == 3);
    EXPECT_EQ (d.output[1].position, 10);
    EXPECT_TRUE (d.output[1].message.isController());
    EXPECT_EQ (d.output[2].position, 20);
    EXPECT_EQ (d.output[2].message.getPitchWheelValue(), 9000);
    EXPECT_EQ (d.output[3].position, 30);
    EXPECT_TRUE (d.output[3].message.isNoteOff());
    EXPECT_EQ (d.arp.soundingMask[0].load() | d.arp.soundingMask[1].load(), 0u);
}

TEST (ChordArp, ControllersAndPitchBendPassAtTheirPositionsWhileArpeggiating)
{
    ArpDriver d;
    d.press (60);
    d.at (123, juce::MidiMessage::controllerEvent (2, 74, 10));
    d.at (456, juce::MidiMessage::pitchWheel (1, 100));
    d.run (480);

    std::vector<std::pair<juce::int64, bool>> passed;
    for (const auto& e : d.output)
        if (! e.message.isNoteOnOrOff())
            passed.push_back ({ e.position, e.message.isController() });
    EXPECT_EQ (passed, (std::vector<std::pair<juce::int64, bool>> { { 123, true }, { 456, false } }));
    for (const auto& on : d.noteOns())
        EXPECT_EQ (on.channel, 1);
}

// The key is on channel 2 and the arpeggiator answers on channel 1, so the output shows who owns
// the note. Each switch must end the old owner's note and strike the key again for the new one on
// the same sample, with velocity 77 kept across both.
TEST (ChordArp, SwitchingOffHandsHeldKeysBackAndSwitchingOnTakesThemOver)
{
    ArpDriver d;
    useSingleNotes (d.arp);
    d.press (60, 77, 2);
    d.run (1000);
    ASSERT_EQ (d.noteOns().size(), 1u);

    d.arp.enabled = false;
    d.run (480);
    EXPECT_EQ (d.noteOffs (1000), (std::vector<Note> { { 1000, 60, 0, 1 } }));
    EXPECT_EQ (d.noteOns (1000), (std::vector<Note> { { 1000, 60, 77, 2 } })) << "the key sounds directly";

    d.arp.enabled = true;
    d.run (kStep);
    EXPECT_EQ (d.noteOffs (1480), (std::vector<Note> { { 1480, 60, 0, 2 }, { 1480 + kStep / 2, 60, 0, 1 } }));
    EXPECT_EQ (d.noteOns (1480), (std::vector<Note> { { 1480, 60, 77, 1 } })) << "re-entered into the pool";
    EXPECT_TRUE (d.tracker.problems.empty());
}

TEST (ChordArp, FlushSendsEveryNoteOffItOwesAndForgetsTheKeys)
{
    ArpDriver on;
    on.arp.mode = 6;
    on.press (60);
    on.run (1000);
    // Chord mode strikes the bass and the three chord notes together, and 1000 samples is inside
    // the half gate, so four note-offs are owed.
    ASSERT_EQ (on.tracker.on.size(), 4u);
    on.arp.flushRequest = true;
    // No key release is sent, so four silent steps show that the flush cleared the held keys too,
    // rather than just ending the current notes.
    on.run (4 * kStep);
    EXPECT_TRUE (on.tracker.on.empty());
    EXPECT_TRUE (on.noteOns (1000).empty()) << "the held keys were forgotten";
    EXPECT_EQ (on.noteOffs (1000).size(), 4u);
    for (const auto& off : on.noteOffs (1000))
        EXPECT_EQ (off.position, 1000);

    // Notes merely passed through are owed note-offs as well, each on the channel it arrived on.
    // The arpeggiator must therefore remember them even while switched off.
    ArpDriver off;
    off.arp.enabled = false;
    off.press (60, 90, 2);
    off.press (61, 90, 5);
    off.run (480);
    off.arp.flushRequest = true;
    off.run (480);
    EXPECT_EQ (off.noteOffs(), (std::vector<Note> { { 480, 60, 0, 2 }, { 480, 61, 0, 5 } }));
    EXPECT_TRUE (off.tracker.on.empty());
}

//==============================================================================
struct HangingCase
{
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    // Called without a check for emptiness, as is afterRelease. A case with nothing to do passes
    // `nothing`, since an empty std::function would throw. Either action may call run() itself and
    // so move the time on.
    std::function<void (ArpDriver&)> midGate;     // while a chord is held, in the middle of a gate
    std::function<void (ArpDriver&)> afterRelease; // once all keys are up
};

class ChordArpNeverHangs : public testing::TestWithParam<HangingCase> {};

// Disturbs the arpeggiator while notes sound, then lifts the keys and waits sixteen default steps
// for the last notes to end. An empty tracker alone is not enough: the problem list also catches
// doubled strikes and stray note-offs that would cancel out by the end.
TEST_P (ChordArpNeverHangs, NoNoteStaysOnOnceTheKeysAreUp)
{
    const auto& c = GetParam();
    ArpDriver d;
    d.arp.latch = false;
    d.arp.gate = 0.8f;
    d.blockSize = 256;
    // Keys on other channels than the arpeggiator's, so what passes through can be told apart.
    d.press (60, 100, 2);
    d.press (63, 100, 3);
    // The third step starts at 12000 and its gate of 0.8 lasts 4800 samples, so 13000 is well
    // inside it.
    d.run (2 * kStep + 1000);
    c.midGate (d);
    d.run (3 * kStep + 333);
    d.release (60, 2);
    d.release (63, 3);
    d.run (100);
    c.afterRelease (d);
    d.run (16 * kStep);

    EXPECT_TRUE (d.tracker.on.empty()) << d.tracker.on.size() << " notes hang";
    // The macro evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE (d.tracker.problems.empty()) << d.tracker.problems.front();
    EXPECT_TRUE (d.maskAlwaysMatched) << "the screen keyboard's mask follows the output";
}

const auto nothing = [] (ArpDriver&) {};

// The latch case turns latch on while keys are held, so lifting them leaves the pool playing. Only
// its second action, one step later, lets the pool empty. The tempo case includes 0 BPM, for which
// the step length cannot simply be divided out.
INSTANTIATE_TEST_SUITE_P (
    ChordArp, ChordArpNeverHangs,
    testing::Values (HangingCase { "SwitchedOffMidGate", [] (ArpDriver& d) { d.arp.enabled = false; }, nothing },
                     HangingCase { "SwitchedOffAndOnAgain", [] (ArpDriver& d) { d.arp.enabled = false; d.run (300); d.arp.enabled = true; }, nothing },
                     HangingCase { "RateChangeMidStep", [] (ArpDriver& d) { d.arp.rate = 0; d.run (20000); d.arp.rate = 5; }, nothing },
                     HangingCase { "TempoChange", [] (ArpDriver& d) { d.bpm = 47; d.run (20000); d.bpm = 0.0; d.run (9000); d.bpm = 290; }, nothing },
                     HangingCase { "LatchToggled", [] (ArpDriver& d) { d.arp.latch = true; }, [] (ArpDriver& d) { d.run (kStep); d.arp.latch = false; } },
                     HangingCase { "StateRestoreFlush", [] (ArpDriver& d) { d.arp.flushRequest = true; }, nothing },
                     HangingCase { "FullGateThenRhythmWithRests", [] (ArpDriver& d) { d.arp.gate = 1.0f; d.run (kStep); d.arp.rhythm = 6; }, nothing },
                     HangingCase { "ModeOffAndBack", [] (ArpDriver& d) { d.arp.mode = 0; d.run (kStep); d.arp.mode = 6; }, nothing },
                     HangingCase { "ChordAndOctavesChange", [] (ArpDriver& d) { d.arp.chord = 7; d.arp.octaves = 5; d.arp.mode = 9; }, nothing }),
    [] (const testing::TestParamInfo<HangingCase>& param) { return std::string (param.param.name); });

//==============================================================================
TEST (ChordArp, NeverAllocatesInAnyModeOrRhythm)
{
    ChordArp arp;
    juce::MidiBuffer in, out;
    in.ensureSize (4096);
    out.ensureSize (1 << 20);
    constexpr int kBlock = 256;

    // Six keys go down in every fifth block and come up three blocks later. At a release, (index -
    // 3) % 5 is 0, as index % 5 was at the press, so both use the same note numbers. The largest
    // offset, 150, fits in the block of 256.
    auto block = [&] (int index)
    {
        in.clear();
        if (index % 5 == 0)
            for (int n = 0; n < 6; ++n)
                in.addEvent (juce::MidiMessage::noteOn (1 + n % 2, 36 + n * 7 + index % 5, (juce::uint8) 100), n * 20);
        if (index % 5 == 3)
            for (int n = 0; n < 6; ++n)
                in.addEvent (juce::MidiMessage::noteOff (1 + n % 2, 36 + n * 7 + (index - 3) % 5), n * 30);
        in.addEvent (juce::MidiMessage::controllerEvent (1, 74, index % 128), 100);
        out.clear();
        arp.process (in, out, kBlock, 174.0, 44100.0);
    };

    arp.chord = 9;
    arp.octaves = 5;
    arp.rate = 5;
    // Runs once before counting starts, with a large chord and range already set, so work done on
    // the first call is not counted.
    block (0);

    ScopedAllocationCount count;
    int index = 1;
    for (int mode = 0; mode < ChordArp::kNumModes; ++mode)
    {
        arp.mode = mode;
        // The mode number doubles as the rhythm number. Gate and latch vary with it, so tied and
        // separated notes and both ways of releasing keys occur along the way.
        arp.rhythm = mode;
        arp.gate = mode % 2 == 0 ? 1.0f : 0.3f;
        arp.latch = mode % 3 == 0;
        for (int i = 0; i < 24; ++i)
            block (index++);
    }
    // Switching off, flushing and switching on again are counted too, since each may have to emit
    // note-offs and strike keys again within one block.
    arp.enabled = false;
    block (index++);
    arp.flushRequest = true;
    block (index++);
    arp.enabled = true;
    block (index++);
    EXPECT_EQ (count.allocations(), 0);
}

//==============================================================================
// The arpeggiator in its place: between the host's MIDI and the voices.
class ArpInProcessor : public testing::Test
{
protected:
    // Built anew for each test, as GoogleTest creates a fresh fixture object every time, so no
    // held key or latched chord carries over.
    std::unique_ptr<SynthAudioProcessor> processor = test::makePreparedProcessor();

    void SetUp() override
    {
        // Polyphony is needed because heldNotes() reads one note per voice, and a chord has to
        // show as several.
        test::setParameter (*processor, "mono", 0.0f);
        test::setParameter (*processor, "arpEnable", 1.0f);
        test::setParameter (*processor, "arpLatch", 1.0f);
    }

    std::set<int> heldNotes()
    {
        std::set<int> notes;
        for (int i = 0; i < processor->synth.getNumVoices(); ++i)
        {
            auto* voice = processor->synth.getVoice (i);
            // A voice fading out after its note-off is still active but its key is up, so release
            // tails are not counted as held.
            if (voice->isVoiceActive() && voice->isKeyDown())
                notes.insert (voice->getCurrentlyPlayingNote());
        }
        return notes;
    }

    std::set<int> maskNotes() const
    {
        std::set<int> notes;
        for (int n = 0; n < 128; ++n)
            if ((processor->chordArp.soundingMask[n / 64].load() >> (n % 64)) & 1)
                notes.insert (n);
        return notes;
    }

    // Renders whole blocks, so the time is rounded up to a multiple of the block size.
    void renderSamples (int numSamples, juce::MidiBuffer midi = {})
    {
        for (int done = 0; done < numSamples; done += test::kBlockSize)
        {
            test::renderBlock (*processor, test::kBlockSize, midi);
            // The events belong to the first block. Left in place they would strike the key again
            // in each later block.
            midi.clear();
        }
    }

    // No note-off follows, so the key stays held for the rest of the test.
    static juce::MidiBuffer press (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        return midi;
    }
};

TEST_F (ArpInProcessor, VoicesPlayTheArpeggioInTime)
{
    renderSamples (test::kBlockSize, press (60));
    EXPECT_EQ (heldNotes(), (std::set<int> { 48 }));
    // The second look must fall between 6000 and 9000, while the second note's half gate is open.
    // It holds as long as the extra first block and the rounding together stay below 3000 samples.
    renderSamples (kStep);
    EXPECT_EQ (heldNotes(), (std::set<int> { 60 }));
    EXPECT_EQ (maskNotes(), heldNotes());
}

TEST_F (ArpInProcessor, PanicLeavesNothingSoundingAndForgetsTheLatchedChord)
{
    test::setParameter (*processor, "arpMode", 6.0f);
    renderSamples (1000, press (60));
    ASSERT_FALSE (heldNotes().empty());

    processor->panic();
    // Eight further steps separate a forgotten chord from one that was merely silenced and would
    // strike again at the next onset.
    renderSamples (8 * kStep);
    EXPECT_TRUE (heldNotes().empty());
    EXPECT_TRUE (maskNotes().empty());
}

TEST_F (ArpInProcessor, StateRestoreReleasesEverySoundingNote)
{
    test::setParameter (*processor, "arpMode", 6.0f);
    renderSamples (1000, press (60));
    ASSERT_FALSE (heldNotes().empty());

    // The processor is given back its own state, so the arpeggiator is still enabled in chord mode
    // afterwards. The silence must come from releasing the notes and forgetting the key, not from
    // changed settings.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    renderSamples (8 * kStep);
    EXPECT_TRUE (heldNotes().empty());
}

// A locked arpeggiator keeps its chord through a preset change; the voices stopped by the change
// must take its notes up again, and the screen keyboard must not show notes that make no sound.
class LockedArpThroughPresetChange : public ArpInProcessor, public testing::WithParamInterface<std::pair<int, float>> {};

TEST_P (LockedArpThroughPresetChange, SoundsItsNotesAgainAfterTheFadeIn)
{
    const auto [arpMode, gatePercent] = GetParam();
    test::setParameter (*processor, "arpMode", (float) arpMode);
    test::setParameter (*processor, "arpChord", 0.0f);
    test::setParameter (*processor, "arpGate", gatePercent);
    processor->arpLocked = true;
    renderSamples (1000, press (60));
    ASSERT_EQ (heldNotes(), (std::set<int> { 60 }));

    processor->beginPresetTransition();
    // Bounded, so a fade that does not finish fails the assertion below instead of hanging the
    // test.
    for (int i = 0; i < 100 && ! processor->isPresetTransitionSilent(); ++i)
        renderSamples (test::kBlockSize);
    ASSERT_TRUE (processor->isPresetTransitionSilent());

    // What the preset manager does, with a silent block slipping in before the fade-in starts.
    processor->processingLock = 1;
    processor->resetPerformanceForPreset();
    processor->processingLock = 0;
    // This block comes after the reset but before the fade-in. Notes struck again must still be
    // held once the transition has finished, not be used up during the silence.
    renderSamples (test::kBlockSize);
    processor->finishPresetTransition();

    renderSamples (2 * kStep);
    EXPECT_EQ (heldNotes(), (std::set<int> { 60 }));
    EXPECT_EQ (maskNotes(), heldNotes());
}

// In both cases the arpeggiator has no reason of its own to send another note-on. Mode 0 simply
// holds the key, and a full gate ties the single repeated note from step to step. A shorter gate
// in mode 1 would strike again at the next step and hide a voice that was not restarted.
INSTANTIATE_TEST_SUITE_P (ChordArp, LockedArpThroughPresetChange,
                          testing::Values (std::make_pair (0, 50.0f), std::make_pair (1, 100.0f)));

TEST_F (ArpInProcessor, AudioThreadNeverAllocatesWithTheArpeggiatorInAnyMode)
{
    test::setParameter (*processor, "arpChord", 9.0f);
    test::setParameter (*processor, "arpOctaves", 3.0f);
    test::setParameter (*processor, "arpRate", 5.0f);

    juce::AudioBuffer<float> buffer (2, test::kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 100), 3);
    // A first block outside the count, so what the processor does on first use is not charged to
    // the modes.
    processor->processBlock (buffer, midi);

    long allocations = 0;
    for (int mode = 0; mode < ChordArp::kNumModes; ++mode)
    {
        test::setParameter (*processor, "arpMode", (float) mode);
        test::setParameter (*processor, "arpRhythm", (float) mode);
        for (int block = 0; block < 40; ++block)
        {
            midi.clear();
            // The first twenty blocks play the existing pool and the rest play it with one more
            // key. No note-off is sent in this test, so keys pile up from mode to mode.
            if (block == 20)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + mode, (juce::uint8) 90), 17);
            // Lives just for the processBlock() call. Changing parameters and filling the buffer
            // happen outside it, so allocations there do not count against the audio thread.
            ScopedAllocationCount count;
            processor->processBlock (buffer, midi);
            allocations += count.allocations();
        }
    }
    EXPECT_EQ (allocations, 0);
}
} // namespace
