// The generated bassline heard from its MIDI: repeatable with a seed, on the 16th-note grid, one
// note at a time with slides, phrase roots a fifth apart, and silent when switched off; then in
// the processor, where only the standalone application plays it.
#include "processor/BasslineGenerator.h"
#include "processor/ChordArp.h"
#include "support/NoteProbe.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
// Drives a bassline generator block by block, turns its MIDI into a flat list of events on one
// absolute sample timeline, and checks rhythm, pitch and note ends against that list. The first
// group of tests uses the generator alone through a recorder, so expected positions can be worked
// out in samples from tempo and rate. The second group renders the whole processor and looks at
// voices or probed notes instead, since there the line is heard only through what it makes the
// synth do. Fixed seeds make each run repeatable, so exact notes and positions can be compared.
struct BassEvent
{
    juce::int64 position;
    bool on;
    int note;
    // Recorded as 0 for a note-off, so comparisons with expected events never depend on a release
    // velocity.
    int velocity;
    bool operator== (const BassEvent& o) const { return position == o.position && on == o.on && note == o.note && velocity == o.velocity; }
};

// Lets GoogleTest print an event readably when a comparison fails, instead of as raw bytes.
std::ostream& operator<< (std::ostream& os, const BassEvent& e)
{
    return os << "{" << e.position << (e.on ? " on " : " off ") << e.note << " vel " << e.velocity << "}";
}

// Runs a generator block by block and records its events with positions from the start.
struct BassRun
{
    BasslineGenerator bass;
    std::vector<BassEvent> events;
    // Position of the next block's first sample. It carries over between calls to run, so
    // successive runs with different settings form one continuous timeline.
    juce::int64 now = 0;

    explicit BassRun (juce::int64 seed) { bass.setSeed (seed); }

    // Appends the events of numSamples more samples. The last block is shortened to fit: three
    // phrases are 1152000 samples, so blocks of 777 end with one of 486. Each event's place in its
    // block is checked against that shortened length and then added to now.
    void run (juce::int64 numSamples, int blockSize, double sampleRate, double bpm, bool enabled = true)
    {
        juce::MidiBuffer midi;
        for (const auto end = now + numSamples; now < end;)
        {
            const int n = (int) std::min<juce::int64> (blockSize, end - now);
            midi.clear();
            bass.renderBass (midi, n, sampleRate, bpm, enabled);
            for (const auto metadata : midi)
            {
                const auto m = metadata.getMessage();
                EXPECT_EQ (m.getChannel(), BasslineGenerator::kMidiChannel);
                EXPECT_TRUE (metadata.samplePosition >= 0 && metadata.samplePosition < n);
                events.push_back ({ now + metadata.samplePosition, m.isNoteOn(), m.getNoteNumber(), m.isNoteOn() ? m.getVelocity() : 0 });
            }
            now += n;
        }
    }

    std::vector<BassEvent> noteOns() const
    {
        std::vector<BassEvent> ons;
        for (const auto& e : events)
            if (e.on)
                ons.push_back (e);
        return ons;
    }
};

constexpr double kRate = 48000.0;
// At 120 BPM a quarter note lasts 0.5 s, which is 24000 samples at 48 kHz, and a quarter of that
// is 6000. A bar is then 96000 samples and a phrase 384000, or 8 s.
constexpr int kStep = 6000;                 // a 16th note at 120 BPM
constexpr juce::int64 kBar = 16 * kStep;
constexpr juce::int64 kPhrase = 4 * kBar;

//==============================================================================
TEST (BasslineGenerator, TheSameSeedPlaysTheSameLineWhateverTheBlockSize)
{
    BassRun a (1234), b (1234), c (99);
    a.run (3 * kPhrase, 512, kRate, 120.0);
    b.run (3 * kPhrase, 777, kRate, 120.0);
    c.run (3 * kPhrase, 512, kRate, 120.0);
    ASSERT_GT (a.noteOns().size(), 40u);
    EXPECT_EQ (a.events, b.events);
    EXPECT_NE (a.events, c.events) << "another seed, another line";
}

TEST (BasslineGenerator, NotesStartOnTheSixteenthGridWithoutDrift)
{
    // At 44.1 kHz a step is 5512.5 samples, so this rate exposes rounding that adds up. Steps must
    // start at 5512, 11025 and 16537; adding a truncated 5512 each time would already be one
    // sample early at the second.
    for (const auto& [rate, step] : std::vector<std::pair<double, double>> { { 48000.0, 6000.0 }, { 44100.0, 5512.5 } })
    {
        BassRun r (5);
        r.run (2 * kPhrase, 480, rate, 120.0);
        std::set<juce::int64> grid;
        for (juce::int64 k = 0; k * step < 2 * kPhrase + step; ++k)
            grid.insert ((juce::int64) std::floor ((double) k * step));
        for (const auto& on : r.noteOns())
            EXPECT_EQ (grid.count (on.position), 1u) << on << " at " << rate;
    }
}

// Notes never run over the bar line: every bar opens with its first step, struck afresh on the
// phrase's downbeat velocity, whatever lengths the steps before it had.
TEST (BasslineGenerator, EveryBarOpensOnItsFirstStep)
{
    for (juce::int64 seed = 1; seed <= 12; ++seed)
    {
        BassRun r (seed);
        r.run (4 * kPhrase, 480, kRate, 120.0);
        std::map<juce::int64, int> velocityAt;
        for (const auto& on : r.noteOns())
            velocityAt[on.position] = on.velocity;
        // Four phrases of four bars give 16 bar lines. The count is asserted first because
        // operator[] would otherwise insert a velocity of 0 for a missing position.
        for (juce::int64 bar = 0; bar < 16; ++bar)
        {
            ASSERT_EQ (velocityAt.count (bar * kBar), 1u) << "seed " << seed << ", bar " << bar;
            EXPECT_EQ (velocityAt[bar * kBar], 117) << "seed " << seed << ", bar " << bar;
        }
    }
}

TEST (BasslineGenerator, TempoIsHeldBetweenTwentyAndThreeHundred)
{
    // Equal seeds leave tempo as the only difference within a pair. If 10 BPM were not raised to
    // 20, or 500 not lowered to 300, the steps would differ in length and the event lists would
    // not match.
    BassRun slow (3), slowest (3), fast (3), fastest (3);
    slow.run (kPhrase, 480, kRate, 20.0);
    slowest.run (kPhrase, 480, kRate, 10.0);
    fast.run (kPhrase, 480, kRate, 300.0);
    fastest.run (kPhrase, 480, kRate, 500.0);
    EXPECT_EQ (slow.events, slowest.events);
    EXPECT_EQ (fast.events, fastest.events);
}

// One note at a time: a new note starts and the old one ends at the same position (a slide), and
// every bar line finds the previous note already ended.
TEST (BasslineGenerator, PlaysOneNoteAtATimeAndSlidesBetweenTiedNotes)
{
    int slides = 0;
    for (juce::int64 seed : { 1, 2, 3, 4, 5, 6 })
    {
        BassRun r (seed);
        r.run (4 * kPhrase, 256, kRate, 120.0);

        // The note now held, or -1 for none. A note-off must name exactly this note, so a stray or
        // doubled release fails as well.
        int sounding = -1;
        for (size_t i = 0; i < r.events.size(); ++i)
        {
            const auto& e = r.events[i];
            if (e.on)
            {
                // In a slide the new note-on comes first and the old note's off follows directly
                // at the same position. That off is checked here and skipped, so the loop never
                // mistakes it for the end of the new note.
                if (sounding >= 0)
                {
                    ASSERT_LT (i + 1, r.events.size());
                    EXPECT_EQ (r.events[i + 1], (BassEvent { e.position, false, sounding, 0 })) << "seed " << seed;
                    ++slides;
                    ++i;
                }
                // sounding still holds the previous note here, as it is updated only below, so a
                // slide landing on a bar line fails too.
                if (e.position % kBar == 0)
                {
                    EXPECT_EQ (sounding, -1) << "a note crosses the bar line at " << e.position;
                }
                sounding = e.note;
            }
            else
            {
                EXPECT_EQ (e.note, sounding) << e;
                sounding = -1;
            }
        }
    }
    // Without this the slide checks could pass by never running.
    EXPECT_GT (slides, 0);
}

TEST (BasslineGenerator, PhrasesOpenOnTheirRootAndMoveByFifths)
{
    for (juce::int64 seed : { 11, 12, 13 })
    {
        BassRun r (seed);
        r.run (6 * kPhrase, 480, kRate, 120.0);

        std::vector<int> roots;
        for (const auto& on : r.noteOns())
            if (on.position % kPhrase == 0)
                roots.push_back (on.note);
        ASSERT_EQ (roots.size(), 6u);
        EXPECT_EQ (roots[0], 48) << "the first phrase is in the home key and octave";
        for (size_t i = 1; i < roots.size(); ++i)
        {
            // Keys -6..5 semitones around the home key, in the low or the high octave.
            EXPECT_TRUE (roots[i] >= 48 - 6 && roots[i] <= 60 + 5) << roots[i];
            // Reduces the move to 0..11 semitones upwards, whatever the octave; the added 12 is
            // needed because % keeps the sign in C++. From 48 to 43 is -5, which becomes 7, and
            // from 48 to 65 is 17, which becomes 5.
            const int interval = ((roots[i] - roots[i - 1]) % 12 + 12) % 12;
            EXPECT_TRUE (interval == 5 || interval == 7) << "seed " << seed << ": " << roots[i - 1] << " -> " << roots[i];
        }
    }
}

TEST (BasslineGenerator, SwitchingOffReleasesTheNoteAtOnceAndRestartsThePhrase)
{
    for (juce::int64 seed = 1; seed < 40; ++seed)
    {
        BassRun r (seed);
        // 1500 samples in, the first note must still be held, so that switching off has something
        // to release.
        juce::int64 stop = kStep / 4;
        r.run (stop, 100, kRate, 120.0);
        ASSERT_EQ (r.noteOns().size(), 1u);
        r.run (100, 100, kRate, 120.0, false);
        EXPECT_EQ (r.events.back(), (BassEvent { stop, false, 48, 0 }));

        r.run (1000, 100, kRate, 120.0, false);
        // Taken after the silent stretch, so this index is the first event once the line is on
        // again. The switch back comes 100 + 1000 samples after stop, at sample 2600, and the note
        // must start right there, without waiting for the old grid.
        const auto before = r.events.size();
        r.run (kStep, 100, kRate, 120.0);
        ASSERT_GT (r.events.size(), before);
        EXPECT_EQ (r.events[before], (BassEvent { stop + 1100, true, 48, 117 })) << "a new phrase from the root";
    }
}

//==============================================================================
// In the processor: the standalone application plays the line through the voices; the plug-in never.
class BasslineInProcessor : public testing::Test
{
protected:
    // The wrapper type is fixed when a processor is constructed, so it is set just before and
    // reset straight after, or later processors would inherit it. The arpeggiator is off, so that
    // keys found down come from the bassline.
    static std::unique_ptr<SynthAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = test::makePreparedProcessor();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        test::setParameter (*processor, "arpEnable", 0.0f);
        processor->bassline.setSeed (42);
        return processor;
    }

    // Counts voices whose key is still held. A voice ringing out its release is active too, but
    // its key is up, so it is left out.
    static int keysDown (SynthAudioProcessor& processor)
    {
        int count = 0;
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (processor.synth.getVoice (i)->isVoiceActive() && processor.synth.getVoice (i)->isKeyDown())
                ++count;
        return count;
    }

    // Looks once after each block and counts blocks, not notes, so a long note adds one for every
    // block it spans.
    static int blocksWithANote (SynthAudioProcessor& processor, int numBlocks)
    {
        int count = 0;
        for (int i = 0; i < numBlocks; ++i)
        {
            test::renderBlock (processor, test::kBlockSize);
            count += keysDown (processor) > 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F (BasslineInProcessor, PlaysOnlyInTheStandaloneApplication)
{
    auto plugin = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    plugin->basslineEnabled = true;
    EXPECT_EQ (blocksWithANote (*plugin, 400), 0);

    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    // Makes sure the requested type really reached the processor before its notes are judged.
    ASSERT_EQ (standalone->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    standalone->basslineEnabled = true;
    EXPECT_GT (blocksWithANote (*standalone, 400), 40);
}

TEST_F (BasslineInProcessor, SwitchingOffLeavesNoNoteHeld)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    standalone->basslineEnabled = true;
    for (int i = 0; i < 40; ++i)
    {
        test::renderBlock (*standalone, test::kBlockSize);
        // Stops at a block where a key is down, so that the switch-off below interrupts a held
        // note. Switching off during a rest would prove nothing.
        if (i >= 8 && keysDown (*standalone) > 0)
            break;
    }
    ASSERT_GT (keysDown (*standalone), 0);

    standalone->basslineEnabled = false;
    test::renderBlock (*standalone, test::kBlockSize);
    EXPECT_EQ (keysDown (*standalone), 0);
    EXPECT_EQ (blocksWithANote (*standalone, 400), 0);
}

TEST_F (BasslineInProcessor, FollowsTheWheelAndPedalOfTheArpeggiatorsChannel)
{
    auto standalone = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
    probe::NoteProbe probe (*standalone);
    // Polyphonic, so notes kept by the pedal can sound beside the newer ones.
    test::setParameter (*standalone, "mono", 0.0f);
    constexpr int bass = BasslineGenerator::kMidiChannel;
    standalone->basslineEnabled = true;

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (ChordArp::kMidiChannel, 12000), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (ChordArp::kMidiChannel, 64, 127), 0);
    int mostAtOnce = 0;
    for (int block = 0; block < 400; ++block)
    {
        test::renderBlock (*standalone, test::kBlockSize, midi);
        // The wheel and pedal are sent once, in the first block, so later notes have to pick up
        // the state that was left behind.
        midi.clear();
        mostAtOnce = std::max (mostAtOnce, probe.soundingOnChannel (bass));
    }
    // The line holds one note at a time, so several sounding together can only come from the
    // pedal.
    EXPECT_GT (mostAtOnce, 1) << "the pedal holds the notes the line has left";

    // Switched off under the held pedal, the line lets go of everything it played.
    standalone->basslineEnabled = false;
    test::renderBlock (*standalone, test::kBlockSize);
    EXPECT_EQ (probe.soundingOnChannel (bass), 0);

    const auto lives = probe.livesOnChannel (bass);
    ASSERT_GE (lives.size(), 4u);
    // The wheel was sent on the arpeggiator's channel alone, yet each bass note must carry 12000
    // and not the centre, 8192.
    for (const auto& life : lives)
        EXPECT_EQ (life.wheel, 12000) << life;
}
} // namespace
