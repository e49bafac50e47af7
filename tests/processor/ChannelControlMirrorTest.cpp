// The player's wheel, pedals, pressure and controllers copied onto the channel of generated notes:
// what is copied and where, the pedals let go when the copying stops, the wheel centred when it
// resumes; then through the processor, with a keyboard on channel 5 and the arpeggiator on.
#include "processor/ChannelControlMirror.h"
#include "support/Measure.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Positions in a block run from 0 to 255.
constexpr int kBlock = 256;

// Messages are compared by position and raw bytes, which include the channel in the status byte,
// so a copy on the wrong channel is unequal.
struct Copy
{
    int position;
    std::vector<juce::uint8> bytes;
    bool operator== (const Copy& other) const { return position == other.position && bytes == other.bytes; }
};

// Used by the test framework when a comparison fails. A centred wheel on channel 1 at position 0
// prints as {0: e0 0 40}.
std::ostream& operator<< (std::ostream& os, const Copy& copy)
{
    os << "{" << copy.position << ":";
    // The cast prints a number where the byte alone would print as a character. Decimal is
    // restored after each byte, so the position of the next copy is not written in hexadecimal.
    for (auto byte : copy.bytes)
        os << " " << std::hex << (int) byte << std::dec;
    return os << "}";
}

// Builds the expected copies as well as the collected ones, so both sides of a comparison take the
// same route.
Copy copyOf (const juce::MidiMessage& message, int position)
{
    const auto* data = message.getRawData();
    // The bytes are copied out, since the message may be a temporary that ends with the call.
    return { position, std::vector<juce::uint8> (data, data + message.getRawDataSize()) };
}

// Runs a mirror block by block and collects what it copies.
struct MirrorRun
{
    // Kept from one call of block to the next, so the pedals and wheel an earlier block left
    // behind show in what a later one adds.
    ChannelControlMirror mirror;

    explicit MirrorRun (int target = 1, std::uint16_t sources = ChannelControlMirror::kAllChannels) : mirror (target, sources) {}

    // The returned list holds the copies alone, in order of position, never the source events. An
    // event may be placed past the end of the block on purpose.
    std::vector<Copy> block (std::vector<std::pair<juce::MidiMessage, int>> events, bool mirroring = true)
    {
        juce::MidiBuffer source, copies;
        for (const auto& [message, position] : events)
            source.addEvent (message, position);
        mirror.process (source, copies, mirroring, kBlock);
        return collect (copies);
    }

    // Static, so a test that calls the mirror directly can turn its own buffer into the same form.
    static std::vector<Copy> collect (const juce::MidiBuffer& copies)
    {
        std::vector<Copy> found;
        for (const auto metadata : copies)
            found.push_back (copyOf (metadata.getMessage(), metadata.samplePosition));
        return found;
    }
};

//==============================================================================
struct CopyCase
{
    const char* name;
    juce::MidiMessage message;
    int position;
    // Empty when the message must not be copied.
    std::vector<Copy> expected; // on channel 1
};

// The test framework finds this by its signature and shows the name in place of the bytes of the
// struct.
void PrintTo (const CopyCase& c, std::ostream* os) { *os << c.name; }

class ChannelControlMirrorCopies : public testing::TestWithParam<CopyCase> {};

// Each case gets a new mirror, so nothing is owed from earlier blocks, and the whole list is
// compared, so one copy too many fails like one too few.
TEST_P (ChannelControlMirrorCopies, OntoItsChannelAtTheSamePosition)
{
    const auto& c = GetParam();
    MirrorRun run;
    EXPECT_EQ (run.block ({ { c.message, c.position } }), c.expected);
}

const juce::uint8 kSysEx[] = { 0x7d, 1, 2, 3 };

// The controllers are tested at their edge: 119 is copied, while all sound off (120) and all notes
// off (123) are not. Position 900 lies past the block of 256 and must come out at 255.
INSTANTIATE_TEST_SUITE_P (
    ChannelControlMirror, ChannelControlMirrorCopies,
    testing::Values (
        CopyCase { "wheel", juce::MidiMessage::pitchWheel (5, 12000), 37, { copyOf (juce::MidiMessage::pitchWheel (1, 12000), 37) } },
        CopyCase { "pressure", juce::MidiMessage::channelPressureChange (5, 90), 0, { copyOf (juce::MidiMessage::channelPressureChange (1, 90), 0) } },
        CopyCase { "sustain", juce::MidiMessage::controllerEvent (16, 64, 127), 255, { copyOf (juce::MidiMessage::controllerEvent (1, 64, 127), 255) } },
        CopyCase { "cutoff", juce::MidiMessage::controllerEvent (2, 74, 10), 3, { copyOf (juce::MidiMessage::controllerEvent (1, 74, 10), 3) } },
        CopyCase { "lastOrdinaryController", juce::MidiMessage::controllerEvent (5, 119, 1), 3, { copyOf (juce::MidiMessage::controllerEvent (1, 119, 1), 3) } },
        CopyCase { "pastTheBlockIsHeldInside", juce::MidiMessage::controllerEvent (5, 1, 64), 900, { copyOf (juce::MidiMessage::controllerEvent (1, 1, 64), kBlock - 1) } },
        CopyCase { "alreadyOnItsChannel", juce::MidiMessage::pitchWheel (1, 12000), 5, {} },
        CopyCase { "allNotesOff", juce::MidiMessage::allNotesOff (5), 5, {} },
        CopyCase { "allSoundOff", juce::MidiMessage::allSoundOff (5), 5, {} },
        CopyCase { "noteOn", juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100), 5, {} },
        CopyCase { "noteOff", juce::MidiMessage::noteOff (5, 60), 5, {} },
        CopyCase { "polyAftertouch", juce::MidiMessage::aftertouchChange (5, 60, 50), 5, {} },
        CopyCase { "programChange", juce::MidiMessage::programChange (5, 3), 5, {} },
        CopyCase { "sysEx", juce::MidiMessage::createSysExMessage (kSysEx, (int) sizeof (kSysEx)), 5, {} }),
    [] (const auto& param) { return std::string (param.param.name); });

TEST (ChannelControlMirror, CopiesNothingWhileOff)
{
    MirrorRun run;
    EXPECT_TRUE (run.block ({ { juce::MidiMessage::pitchWheel (5, 0), 0 }, { juce::MidiMessage::controllerEvent (5, 64, 127), 1 } }, false).empty());
    // Neither the bent wheel nor the pressed pedal of the block before is made up for. No copy was
    // ever sent, so there is nothing to centre or let go.
    EXPECT_TRUE (run.block ({}, true).empty()) << "nothing of the time it was off is owed";
}

TEST (ChannelControlMirror, TakesOnlyItsSourceChannels)
{
    // Copies from channel 1 alone to channel 16, so the wheel on channel 5 must leave no trace.
    MirrorRun run (16, ChannelControlMirror::channelBit (1));
    EXPECT_EQ (run.block ({ { juce::MidiMessage::pitchWheel (1, 100), 9 }, { juce::MidiMessage::pitchWheel (5, 200), 10 } }),
               (std::vector<Copy> { copyOf (juce::MidiMessage::pitchWheel (16, 100), 9) }));
}

TEST (ChannelControlMirror, LetsGoOfThePedalsItsCopiesHoldWhenItStopsOrIsToldTo)
{
    // Both releases are expected at position 0, the start of the block in which the copying has
    // stopped.
    const auto sustainUp = copyOf (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    const auto sostenutoUp = copyOf (juce::MidiMessage::controllerEvent (1, 66, 0), 0);

    MirrorRun stopping;
    // A pedal value of 64 already counts as down, so the sostenuto is owed a release as much as
    // the sustain at 100.
    stopping.block ({ { juce::MidiMessage::controllerEvent (5, 64, 100), 10 }, { juce::MidiMessage::controllerEvent (5, 66, 64), 20 } });
    EXPECT_EQ (stopping.block ({}, false), (std::vector<Copy> { sustainUp, sostenutoUp }));
    EXPECT_TRUE (stopping.block ({}, false).empty()) << "let go once";

    MirrorRun released;
    // The value 63 is just under the threshold. It was copied as a release, so stopping must not
    // add a second one.
    released.block ({ { juce::MidiMessage::controllerEvent (5, 64, 127), 10 }, { juce::MidiMessage::controllerEvent (5, 64, 63), 20 } });
    EXPECT_TRUE (released.block ({}, false).empty()) << "the player let go already";

    MirrorRun flushed;
    flushed.block ({ { juce::MidiMessage::controllerEvent (5, 64, 127), 10 } });
    juce::MidiBuffer copies;
    // Asks for the releases outside process. This must also clear what is owed, or the stopped
    // block below would let go of the pedal twice.
    flushed.mirror.releasePedals (copies);
    EXPECT_EQ (MirrorRun::collect (copies), (std::vector<Copy> { sustainUp }));
    EXPECT_TRUE (flushed.block ({}, false).empty());
}

TEST (ChannelControlMirror, CentresAWheelItLeftBentWhenItResumes)
{
    // The middle of the wheel's 14-bit range, 0 to 16383.
    const auto centre = copyOf (juce::MidiMessage::pitchWheel (1, 8192), 0);

    MirrorRun bent;
    // The last copy sent leaves channel 1 bent fully up; the return to centre in the next block
    // comes while the copying is off and never reaches it.
    bent.block ({ { juce::MidiMessage::pitchWheel (5, 16383), 10 } });
    bent.block ({ { juce::MidiMessage::pitchWheel (5, 8192), 10 } }, false); // let go unheard
    // The centring comes at position 0, ahead of the new wheel value at 4, so the old bend does
    // not last until the player moves the wheel again.
    EXPECT_EQ (bent.block ({ { juce::MidiMessage::pitchWheel (5, 9000), 4 } }),
               (std::vector<Copy> { centre, copyOf (juce::MidiMessage::pitchWheel (1, 9000), 4) }));

    MirrorRun centred;
    // Here the return to centre was itself copied before the stop, so resuming has nothing to
    // correct.
    centred.block ({ { juce::MidiMessage::pitchWheel (5, 16383), 10 }, { juce::MidiMessage::pitchWheel (5, 8192), 20 } });
    centred.block ({}, false);
    EXPECT_TRUE (centred.block ({}).empty());
}

//==============================================================================
// A keyboard on channel 5 plays a held note through the arpeggiator, which sounds it on channel 1.
class ArpControlsInProcessor : public testing::Test
{
protected:
    static constexpr int kNote = 69; // 440 Hz
    static constexpr int kBendRange = 7;

    std::unique_ptr<SynthAudioProcessor> processor = test::makePreparedProcessor();

    void SetUp() override
    {
        // Comes first, so the settings made after it are the ones that stand.
        measure::usePlainPatch (*processor);
        setArp (true);
        test::setParameter (*processor, "arpMode", 0.0f); // the held keys sound as they are
        test::setParameter (*processor, "arpChord", 0.0f);
        test::setParameter (*processor, "arpLatch", 0.0f);
        // The expected pitch of a full bend is worked out from this same constant.
        test::setParameter (*processor, "pitchBendRange", (float) kBendRange);
    }

    void setArp (bool on) { test::setParameter (*processor, "arpEnable", on ? 1.0f : 0.0f); }

    // Renders numBlocks blocks, the first one with the message, and returns the left channel.
    std::vector<float> play (int numBlocks, std::vector<juce::MidiMessage> messages = {})
    {
        juce::MidiBuffer midi;
        // All at position 0, where the buffer keeps the order of adding: a pedal or wheel listed
        // before a note takes effect before it.
        for (const auto& message : messages)
            midi.addEvent (message, 0);
        std::vector<float> left;
        for (int i = 0; i < numBlocks; ++i)
        {
            const auto block = test::renderBlock (*processor, kBlock, midi);
            left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + kBlock);
            // Without this the messages would be sent again with each further block.
            midi.clear();
        }
        return left;
    }

    static juce::MidiMessage pedal (int channel, bool down) { return juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0); }

    // After the release tail: true when any voice still sounds or the output is not silent.
    bool soundsAfterTail()
    {
        // Plays on for 40 blocks, about 0.21 s at 48 kHz, so calling this also moves the processor
        // forward. The peak is taken over the last 10 blocks, samples 7680 to 10239, and must be
        // exactly zero.
        const auto tail = play (40);
        return test::countActiveVoices (*processor) > 0 || measure::peak (tail.data() + kBlock * 30, kBlock * 10) > 0.0f;
    }
};

struct BendCase
{
    const char* name;
    bool arpOn;
    int noteChannel;
    int wheelChannel;
    // Whether the wheel must move the note's pitch; otherwise it stays at 440 Hz.
    bool bent;
};

void PrintTo (const BendCase& c, std::ostream* os) { *os << c.name; }

class ArpWheelInProcessor : public ArpControlsInProcessor, public testing::WithParamInterface<BendCase> {};

TEST_P (ArpWheelInProcessor, ReachesTheArpeggiatedNotesFromAnyChannel)
{
    const auto& c = GetParam();
    setArp (c.arpOn);
    const auto audio = play (48, { juce::MidiMessage::pitchWheel (c.wheelChannel, 16383),
                                   juce::MidiMessage::noteOn (c.noteChannel, kNote, (juce::uint8) 100) });
    // Leaves out the first 4096 samples, where the note starts, and measures the 8192 after them.
    const int skip = 16 * kBlock;
    const double hz = measure::frequencyByZeroCrossings (audio.data() + skip, (int) audio.size() - skip, test::kSampleRate);
    // The highest wheel value is one step short of a full bend, 8191/8192 of it. With 7 semitones
    // the factor is about 1.4982, which takes 440 Hz to about 659.22 Hz.
    const double fullBend = std::exp2 ((16383.0 - 8192.0) / 8192.0 * kBendRange / 12.0);
    EXPECT_NEAR (hz, c.bent ? 440.0 * fullBend : 440.0, 0.05);
}

// The last case is the counterpart: with the arpeggiator off nothing is copied, so a wheel on
// channel 5 leaves a note on channel 1 alone.
INSTANTIATE_TEST_SUITE_P (
    ChannelControlMirror, ArpWheelInProcessor,
    testing::Values (BendCase { "arpOnKeyboardOnChannel5", true, 5, 5, true },
                     BendCase { "arpOnKeyboardOnChannel1", true, 1, 1, true },
                     BendCase { "arpOffKeyboardOnChannel5", false, 5, 5, true },
                     BendCase { "arpOffWheelOnAnotherChannel", false, 1, 5, false }),
    [] (const auto& param) { return std::string (param.param.name); });

TEST_F (ArpControlsInProcessor, SustainPedalOnAnotherChannelHoldsTheArpeggiatedNotes)
{
    // The pedal goes down ahead of the note, on the keyboard's channel, while the arpeggiated note
    // sounds on channel 1; only the copied pedal can hold it there.
    play (4, { pedal (5, true), juce::MidiMessage::noteOn (5, kNote, (juce::uint8) 100) });
    const auto held = play (20, { juce::MidiMessage::noteOff (5, kNote) });
    // Measures just the last of the 20 blocks, well after the key went up.
    EXPECT_GT (measure::rms (held.data() + held.size() - kBlock, kBlock), 0.1) << "the pedal holds the released note";

    play (1, { pedal (5, false) });
    EXPECT_FALSE (soundsAfterTail());
}

// Ways of leaving the arpeggiator while a pedal on another channel holds its notes.
struct PedalExit
{
    const char* name;
    bool keyUpFirst;
    bool byStateRestore; // a flush, else switching the arpeggiator off
};

void PrintTo (const PedalExit& c, std::ostream* os) { *os << c.name; }

class ArpPedalExitInProcessor : public ArpControlsInProcessor, public testing::WithParamInterface<PedalExit> {};

TEST_P (ArpPedalExitInProcessor, LeavesNoNoteHangingOnChannelOne)
{
    const auto& c = GetParam();
    // From here on channel 1 has a copied pedal down, which has to be let go on either way out.
    play (4, { pedal (5, true), juce::MidiMessage::noteOn (5, kNote, (juce::uint8) 100) });
    if (c.keyUpFirst)
        play (4, { juce::MidiMessage::noteOff (5, kNote) });

    if (c.byStateRestore)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        // The state is the processor's own, restored unchanged, so the settings stay the same and
        // only the effect of restoring is tested.
        processor->setStateInformation (state.getData(), (int) state.getSize());
        // The flush forgets the keys: nothing may sound on, though the pedal is still down.
        EXPECT_FALSE (soundsAfterTail());
    }
    else
    {
        setArp (false);
        // Lets the switch take effect with the pedal still down; silence is not asked for yet, as
        // the player may still be holding the key.
        play (4);
    }

    // Now the player lets go of everything on channel 5. In the cases where the key went up
    // earlier this is a second note-off, which must not start or hold anything.
    play (1, { juce::MidiMessage::noteOff (5, kNote), pedal (5, false) });
    EXPECT_FALSE (soundsAfterTail());
}

// Both ways out are tried with the key down and with the key already up.
INSTANTIATE_TEST_SUITE_P (
    ChannelControlMirror, ArpPedalExitInProcessor,
    testing::Values (PedalExit { "switchOffWithTheKeyDown", false, false }, PedalExit { "switchOffWithTheKeyUp", true, false },
                     PedalExit { "stateRestoreWithTheKeyDown", false, true }, PedalExit { "stateRestoreWithTheKeyUp", true, true }),
    [] (const auto& param) { return std::string (param.param.name); });

TEST_F (ArpControlsInProcessor, ControllerOnAnotherChannelMovesItsParameterOnce)
{
    // Counts the calls that report a new value. The gesture callback has to be defined because the
    // listener interface leaves it abstract.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    } counter;

    auto* cutoff = processor->apvts.getParameter ("f1Cutoff");
    cutoff->addListener (&counter);
    play (1, { juce::MidiMessage::noteOn (5, kNote, (juce::uint8) 100), juce::MidiMessage::controllerEvent (5, 74, 20) });
    // The counter lives on the stack, so it must be taken off the parameter before the test
    // returns.
    cutoff->removeListener (&counter);

    // The controller arrives on channel 5 and is copied to channel 1 as well; the pair together
    // may move the cutoff only once.
    EXPECT_EQ (counter.changes, 1);
    // Controller value 20 is 20/127, about 0.157. Converting it to a real value and back applies
    // the parameter's own step, so the comparison is with the nearest value it can hold.
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->convertTo0to1 (cutoff->convertFrom0to1 (20.0f / 127.0f)));
}
} // namespace
