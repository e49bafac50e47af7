// The processor's block as a host drives it: the try-lock and its MIDI queue, events placed around
// the block, the controllers, the preset-transition fade, the tempo, the LFO clock, the output stage
// and real-time safety.
#include "support/AllocationCounter.h"
#include "support/FixedTempoPlayHead.h"
#include "support/NoteProbe.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
using namespace test;

// Sounds a constant level while it plays a note, so the output stage has something to shape.
class ConstantVoice : public juce::SynthesiserVoice
{
public:
    explicit ConstantVoice (float levelToPlay) : level (levelToPlay) {}
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    // Drops the note at once even when a tail is allowed, so the voice is free again as soon as a
    // note-off or a stop has been handled.
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& out, int start, int n) override
    {
        // An idle voice must add nothing. Samples are added rather than written because the
        // synth's voices share one buffer, and level may be NaN when a test wants a broken signal.
        if (isVoiceActive())
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = start; i < start + n; ++i)
                    out.addSample (ch, i, level);
    }
    using juce::SynthesiserVoice::renderNextBlock;
    float level;
};

juce::MidiBuffer noteOn (int note, int sample = 0, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), sample);
    return midi;
}

// Matches the note number on any channel. An idle voice reports -1, and a released voice keeps its
// number until its tail ends, so a note ringing out still counts as playing.
bool isPlaying (SynthAudioProcessor& processor, int note)
{
    for (int i = 0; i < processor.synth.getNumVoices(); ++i)
        if (processor.synth.getVoice (i)->getCurrentlyPlayingNote() == note)
            return true;
    return false;
}

// Replaces the voices with one that sounds a steady level, so gains can be read off the output.
void useConstantVoice (SynthAudioProcessor& processor, float level)
{
    // The synth owns its voices: clearing deletes the processor's own ones, and the new voice is
    // deleted by the synth in turn. With one voice left, one note sounds at a time.
    processor.synth.clearVoices();
    processor.synth.addVoice (new ConstantVoice (level));
    test::setParameter (processor, "outputVolume", 1.0f);
}

// Sounds a 1 kHz sine while it plays a note: passes the output EQ's low cut, unlike a constant.
class ToneVoice : public ConstantVoice
{
public:
    using ConstantVoice::ConstantVoice;
    void renderNextBlock (juce::AudioBuffer<float>& out, int start, int n) override
    {
        // Returning before the loop also freezes phase, so the first note a fresh voice plays
        // starts at phase 0.
        if (! isVoiceActive())
            return;
        // The phase counts rendered samples and runs on from block to block, so the tone has no
        // jumps at block edges, whatever the block size.
        for (int i = start; i < start + n; ++i, ++phase)
        {
            // One cycle lasts 48000 / 1000 = 48 samples, the length cyclePeaks relies on. The rate
            // is fixed here, so the processor has to run at 48 kHz. The product is taken in
            // double, which keeps the phase exact over long renders.
            const auto v = level * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * phase / 48000.0);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                out.addSample (ch, i, v);
        }
    }
    using ConstantVoice::renderNextBlock;
    long phase = 0;
};

void useToneVoice (SynthAudioProcessor& processor, float level)
{
    processor.synth.clearVoices();
    processor.synth.addVoice (new ToneVoice (level));
    test::setParameter (processor, "outputVolume", 1.0f);
}

class ProcessorBlock : public testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so swapped voices, a held lock or
    // changed parameters do not carry over into the next one.
    std::unique_ptr<SynthAudioProcessor> processor = makePreparedProcessor();
};

//==============================================================================
TEST_F (ProcessorBlock, BlockDuringHeldLockIsSilentAndItsNotesStartTheNextBlock)
{
    // Setting the flag by hand stands in for another thread holding the lock. Everything runs on
    // the test's own thread, so the block is certain to find it taken.
    processor->processingLock = 1;
    useToneVoice (*processor, 0.5f);
    auto held = renderBlock (*processor, kBlockSize, noteOn (60, 100));
    EXPECT_EQ (held.getMagnitude (0, kBlockSize), 0.0f);
    EXPECT_FALSE (isPlaying (*processor, 60));

    processor->processingLock = 0;
    auto next = renderBlock (*processor, kBlockSize);
    EXPECT_TRUE (isPlaying (*processor, 60));
    // Sample 0 cannot show the note, since the tone starts at sin(0) = 0. Sample 1 is the first
    // that can be non-zero. Had the note kept its old offset of 100, sample 1 would still be
    // silent.
    EXPECT_GT (std::abs (next.getSample (0, 1)), 0.0f) << "the queued note sounds from the first sample";
}

TEST_F (ProcessorBlock, QueueOverflowResetsAndLeavesNoNoteSounding)
{
    renderBlock (*processor, kBlockSize, noteOn (40));
    ASSERT_TRUE (isPlaying (*processor, 40));

    processor->processingLock = 1;
    juce::MidiBuffer burst;
    // One block brings more events than the queue holds. The notes stay within 20 to 119 and
    // repeat from i = 100 on, for example i = 256 gives 20 + 56 = 76, and the remainder keeps each
    // offset inside the block.
    for (int i = 0; i < 257; ++i)
        burst.addEvent (juce::MidiMessage::noteOn (1, 20 + (i % 100), (juce::uint8) 90), i % kBlockSize);
    renderBlock (*processor, kBlockSize, burst);
    // More arrives after the loss: it must not survive the reset either.
    renderBlock (*processor, kBlockSize, noteOn (90));
    processor->processingLock = 0;

    // The reset takes effect in the first block that gets the lock. None of the three sources may
    // sound after it: the old note 40, the burst, or the late note 90.
    renderBlock (*processor, kBlockSize);
    EXPECT_EQ (countActiveVoices (*processor), 0);
}

TEST_F (ProcessorBlock, SysExDuringHeldLockResetsAndIsNotQueued)
{
    renderBlock (*processor, kBlockSize, noteOn (40));
    ASSERT_TRUE (isPlaying (*processor, 40));

    processor->processingLock = 1;
    const juce::uint8 sysex[] = { 0x7d, 0x01, 0x02, 0x03 };
    juce::MidiBuffer midi;
    // The message gains its start and end bytes here, so four bytes of data become six, more than
    // the three a channel message needs at most.
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 1);
    renderBlock (*processor, kBlockSize, midi);
    processor->processingLock = 0;

    // The order inside this block matters: the reset has to come before the queued events are
    // played, or it would take note 64 down together with note 40.
    renderBlock (*processor, kBlockSize);
    EXPECT_FALSE (isPlaying (*processor, 40)) << "the reset stopped the old note";
    EXPECT_TRUE (isPlaying (*processor, 64)) << "the short event after the SysEx was queued";
}

//==============================================================================
struct ParameterChangeRecorder : juce::AudioProcessorListener
{
    // A set, because a parameter may be reported more than once and only whether it was reported
    // matters here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::set<int> changed;
};

TEST_F (ProcessorBlock, ControllersMoveTheirParametersOnAnyChannelAndTellTheHost)
{
    ParameterChangeRecorder recorder;
    processor->addListener (&recorder);

    juce::MidiBuffer midi;
    // Each controller is sent at an end of its range, 0 or 127, so the expected values are the
    // ends of the parameters' ranges and do not depend on the curve in between.
    midi.addEvent (juce::MidiMessage::controllerEvent (7, 74, 0), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 70, 127), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (16, 71, 127), 20);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 73, 127), 30);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 75, 0), 40);
    renderBlock (*processor, kBlockSize, midi);
    // The recorder is a local and dies before the fixture's processor, which holds only a pointer
    // to it, so it has to be taken off the list first.
    processor->removeListener (&recorder);

    EXPECT_FLOAT_EQ (getParameter (*processor, "f1Cutoff"), 20.0f);
    for (auto id : { "osc1Wave", "osc2Wave", "osc3Wave" })
        EXPECT_FLOAT_EQ (getParameter (*processor, id), 1.0f) << id;
    EXPECT_FLOAT_EQ (getParameter (*processor, "f1Resonance"), 1.5f);
    EXPECT_FLOAT_EQ (getParameter (*processor, "f1Attack"), 2.0f);
    EXPECT_FLOAT_EQ (getParameter (*processor, "f1Decay"), 0.001f);

    // The listener is told a parameter's index, not its ID, so the IDs are translated before
    // looking them up in the recorded set.
    auto indexOf = [this] (const char* id) { return processor->apvts.getParameter (id)->getParameterIndex(); };
    for (auto id : { "f1Cutoff", "osc1Wave", "osc2Wave", "osc3Wave", "f1Resonance" })
        EXPECT_EQ (recorder.changed.count (indexOf (id)), 1u) << id;
}

TEST_F (ProcessorBlock, ModWheelAlsoDrivesCutoff)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    renderBlock (*processor, kBlockSize, midi);
    EXPECT_FLOAT_EQ (getParameter (*processor, "f1Cutoff"), 20000.0f);
}

//==============================================================================
// The loudest sample of each whole cycle of the 1 kHz test tone (48 samples at 48 kHz).
std::vector<float> cyclePeaks (const juce::AudioBuffer<float>& buffer, int numCycles)
{
    // Cycle c covers the samples from c * 48 to c * 48 + 47, for example 144 to 191 for c = 3, so
    // the buffer must hold at least numCycles * 48 samples. The peak is taken over all channels.
    std::vector<float> peaks;
    for (int c = 0; c < numCycles; ++c)
        peaks.push_back (buffer.getMagnitude (0, c * 48, 48));
    return peaks;
}

TEST_F (ProcessorBlock, PresetTransitionFadesLinearlyToSilenceWithinTenMillisecondsAndBack)
{
    useToneVoice (*processor, 0.5f);
    renderBlock (*processor, kBlockSize, noteOn (60));
    // The reference level is measured at the output, after everything that changes the gain, and
    // only over the second half of the 4800 samples, when the start of the note has settled.
    const float level = render (*processor, 4800).getMagnitude (0, 2400, 2400);
    // The tolerances below are fractions of this level, so a nearly silent tone would make them
    // meaningless.
    ASSERT_GT (level, 0.3f);

    processor->beginPresetTransition();
    EXPECT_FALSE (processor->isPresetTransitionSilent());
    const int rampSamples = (int) (kSampleRate * 0.01);
    auto fade = render (*processor, rampSamples + 96, 48);

    // Ten cycles fit the ramp: their peaks fall in equal steps, and then the output is silent.
    const auto peaks = cyclePeaks (fade, 10);
    // The expected value is the gain at the start of the cycle: cycle 3 expects 0.7 of the level.
    // The gain falls to 0.6 by the cycle's end and the sine first peaks a quarter of the way in,
    // at about 0.675, which the tolerance covers.
    for (int c = 0; c < 10; ++c)
        EXPECT_NEAR (peaks[(size_t) c], level * (1.0f - (float) c / 10.0f), level * 0.12f) << "cycle " << c;
    // The 96 samples after the ramp must be exactly zero, not merely quiet.
    EXPECT_EQ (fade.getMagnitude (0, rampSamples, 96), 0.0f);
    EXPECT_TRUE (processor->isPresetTransitionSilent());

    processor->finishPresetTransition();
    auto back = render (*processor, rampSamples + 480, 48);
    const auto rising = cyclePeaks (back, 10);
    // On the way up the later peak of a cycle is the louder one, so the gain at the cycle's end is
    // expected: cycle 3 runs from 0.3 to 0.4 and is compared with 0.4.
    for (int c = 0; c < 10; ++c)
        EXPECT_NEAR (rising[(size_t) c], level * (float) (c + 1) / 10.0f, level * 0.12f) << "cycle " << c;
    // Skips one more cycle after the ramp and takes the remaining nine: 480 + 48 + 432 = 960
    // samples, the whole buffer.
    EXPECT_NEAR (back.getMagnitude (0, rampSamples + 48, 432), level, level * 0.02f);
    EXPECT_FALSE (processor->isPresetTransitionSilent());
}

TEST_F (ProcessorBlock, UnpreparedOrReleasedProcessorCountsAsSilent)
{
    SynthAudioProcessor unprepared;
    // No fade was begun here, nor after releaseResources below. Without running blocks a fade
    // could not advance, so code that waits for silence gets its answer at once.
    EXPECT_TRUE (unprepared.isPresetTransitionSilent());

    EXPECT_FALSE (processor->isPresetTransitionSilent());
    processor->releaseResources();
    EXPECT_TRUE (processor->isPresetTransitionSilent());
}

TEST_F (ProcessorBlock, PanicWaitsForTheFadeInWhileSilentButActsAtOnceDuringTheFadeOut)
{
    renderBlock (*processor, kBlockSize, noteOn (50));
    processor->beginPresetTransition();
    // Longer than the 480 samples of the fade, so the output has reached silence before the panic.
    render (*processor, 1024);
    ASSERT_TRUE (processor->isPresetTransitionSilent());

    processor->panic();
    renderBlock (*processor, kBlockSize);
    EXPECT_TRUE (isPlaying (*processor, 50)) << "silent blocks skip the voices and the reset";
    processor->finishPresetTransition();
    // The panic requested during the silence is still pending, and this first block after it
    // carries it out.
    renderBlock (*processor, kBlockSize);
    EXPECT_FALSE (isPlaying (*processor, 50));

    renderBlock (*processor, kBlockSize, noteOn (52));
    processor->beginPresetTransition();
    // Only 64 of the fade's 480 samples have passed, so the gain is still near 0.87, the voices
    // are still rendered, and the next block can act on the panic.
    renderBlock (*processor, 64);
    processor->panic();
    renderBlock (*processor, 64);
    EXPECT_FALSE (isPlaying (*processor, 52));
}

//==============================================================================
using test::FixedTempoPlayHead;

TEST_F (ProcessorBlock, HostTempoIsFollowedAndNonsenseKeepsTheLastOne)
{
    FixedTempoPlayHead playHead;
    processor->setPlayHead (&playHead);

    playHead.bpm = 90.0;
    renderBlock (*processor, kBlockSize);
    EXPECT_DOUBLE_EQ (processor->sharedDisplayRecord.bpm, 90.0);

    // Zero and negative tempos fail a simple sign check, but infinity passes one, and NaN makes
    // every ordering comparison false, so each kind needs its own case.
    for (double nonsense : { 0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        playHead.bpm = nonsense;
        renderBlock (*processor, kBlockSize);
        EXPECT_DOUBLE_EQ (processor->sharedDisplayRecord.bpm, 90.0) << nonsense;
    }
    // The processor keeps a plain pointer to the play head, which is a local of this test, so it
    // is detached before it goes out of scope.
    processor->setPlayHead (nullptr);
}

TEST_F (ProcessorBlock, SyncedLfoClockFollowsTheTempoAndFreeOnesTheirSpeed)
{
    FixedTempoPlayHead playHead;
    playHead.bpm = 120.0;
    processor->setPlayHead (&playHead);
    setParameter (*processor, "lfo1Sync", 1.0f);
    setParameter (*processor, "lfo1Rate", 6.0f); // one bar per cycle: 0.5 Hz at 120 BPM
    setParameter (*processor, "lfo2Sync", 0.0f);
    setParameter (*processor, "lfo2Speed", 5.0f);
    setParameter (*processor, "lfo3Speed", 0.05f);

    renderBlock (*processor, kBlockSize);
    const auto& clock = processor->sharedLfoClock;
    // The increment is in cycles per sample, so multiplying by the sample rate gives Hz. At 120
    // BPM a beat lasts 0.5 s and a bar of four beats 2 s, hence 0.5 Hz.
    EXPECT_NEAR (clock.increment[0] * kSampleRate, 0.5, 1.0e-9);
    // The free speeds pass through float parameters, and a value such as 0.05 has no exact float
    // form, so their tolerance is wider than the synced one's.
    EXPECT_NEAR (clock.increment[1] * kSampleRate, 5.0, 1.0e-4);
    EXPECT_NEAR (clock.increment[2] * kSampleRate, 0.05, 1.0e-4);
    EXPECT_NEAR (clock.phase[0], 0.5 / kSampleRate * kBlockSize, 1.0e-12);
    EXPECT_DOUBLE_EQ (clock.displayPhase[0], clock.phase[0]);

    const double before = clock.phase[1];
    renderBlock (*processor, 0);
    EXPECT_DOUBLE_EQ (clock.phase[1], before) << "an empty block moves no LFO";
    processor->setPlayHead (nullptr);
}

// The arpeggiator in its busiest setting, Chord mode striking the Open chord over five octaves
// from twelve keys, at a host tempo: the notes the voices were given and the synced LFO's step.
struct ArpAtTempo
{
    probe::Log lives;
    int mostNotesStartedInABlock = 0;
    double lfoIncrement = 0.0;
};

ArpAtTempo playBusiestArpeggioAt (double bpm)
{
    auto processor = makePreparedProcessor();
    // Declared after the processor it watches, so it is destroyed first.
    probe::NoteProbe probe (*processor);
    FixedTempoPlayHead playHead;
    playHead.bpm = bpm;
    processor->setPlayHead (&playHead);
    setParameter (*processor, "arpEnable", 1.0f);
    setParameter (*processor, "arpMode", 6.0f);
    setParameter (*processor, "arpChord", 7.0f);
    setParameter (*processor, "arpOctaves", 5.0f);
    setParameter (*processor, "lfo1Sync", 1.0f);

    juce::MidiBuffer keys;
    for (int key = 48; key < 60; ++key)
        keys.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    renderBlock (*processor, kBlockSize, keys);
    // Together with the block that brought the keys this makes 20 blocks, the same stretch for
    // every tempo, so that two runs can be compared note by note.
    render (*processor, 19 * kBlockSize);
    processor->setPlayHead (nullptr);

    ArpAtTempo played;
    played.lives = probe.lives();
    std::map<juce::int64, int> startsPerBlock;
    // Dividing a start by the block size gives its block: a note starting 5 samples into the third
    // block counts for block 2. A block's count starts at 0 in the map, and the increment returns
    // the new count, so the maximum includes the current note.
    for (const auto& life : played.lives)
        played.mostNotesStartedInABlock = std::max (played.mostNotesStartedInABlock, ++startsPerBlock[life.start / kBlockSize]);
    played.lfoIncrement = processor->sharedLfoClock.increment[0];
    return played;
}

bool sameLives (const probe::Log& a, const probe::Log& b)
{
    // Given both ends, std::equal also compares the lengths, so a log that merely begins like the
    // other is not equal. The order of the notes counts too.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const probe::NoteLife& x, const probe::NoteLife& y)
                       { return x.channel == y.channel && x.note == y.note && x.start == y.start && x.end == y.end; });
}

// A tempo beyond what hosts offer plays as the fastest they do: a block costs what it costs there,
// and never holds thousands of notes.
TEST (HostTempo, BeyondTheHostRangeTheArpeggiatorAndTheSyncedLfosFollowTheFastestTempo)
{
    const auto fastest = playBusiestArpeggioAt (999.0);
    // Makes sure there is something to compare, as two empty logs would count as the same.
    ASSERT_GT (fastest.lives.size(), 100u);
    EXPECT_LE (fastest.mostNotesStartedInABlock, 128);

    // From just past the fastest tempo to 1.0e300, which is still finite: rejecting infinity alone
    // would let it through and shrink the steps to almost nothing.
    for (const double bpm : { 1000.0, 1.0e4, 1.0e6, 1.0e300 })
    {
        SCOPED_TRACE (bpm);
        const auto played = playBusiestArpeggioAt (bpm);
        EXPECT_LE (played.mostNotesStartedInABlock, 128);
        EXPECT_TRUE (sameLives (played.lives, fastest.lives));
        EXPECT_DOUBLE_EQ (played.lfoIncrement, fastest.lfoIncrement);
    }
}

//==============================================================================
// Hosts may place an event before the block (VST3's offsets are signed) or after its end: it
// plays at the first or the last sample, and is never lost.
class EventPosition : public testing::TestWithParam<int>
{
};

TEST_P (EventPosition, ANoteOffAnywhereEndsItsNoteAtTheNearestSampleOfTheBlock)
{
    const int position = GetParam();
    auto processor = makePreparedProcessor();
    probe::NoteProbe probe (*processor);

    renderBlock (*processor, kBlockSize, noteOn (60));
    render (*processor, 4 * kBlockSize);
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), position);
    // Five whole blocks have passed, so this one starts at 5 * kBlockSize on the probe's clock.
    renderBlock (*processor, kBlockSize, off);
    // One more block, so that a note-off put off until later would show up as a wrong end.
    renderBlock (*processor, kBlockSize);

    ASSERT_EQ (probe.lives().size(), 1u) << "the note-off was lost";
    const auto& life = probe.lives().front();
    EXPECT_TRUE (life.endedByKeyUp);
    // Position -100000 is expected at offset 0 and 100000 at kBlockSize - 1, while positions
    // inside the block stay where they are.
    EXPECT_EQ (life.end, 5 * kBlockSize + juce::jlimit (0, kBlockSize - 1, position));
}

// Covers both sides of each block edge: -1 and kBlockSize are the first positions outside, 0 and
// kBlockSize - 1 the last ones inside.
INSTANTIATE_TEST_SUITE_P (BeforeInsideAndAfterTheBlock, EventPosition,
                          testing::Values (-100000, -1, 0, 100, kBlockSize - 1, kBlockSize, kBlockSize + 1, 100000));

//==============================================================================
TEST_F (ProcessorBlock, NonFiniteSamplesNeverReachTheHost)
{
    useConstantVoice (*processor, std::numeric_limits<float>::quiet_NaN());
    auto out = renderBlock (*processor, kBlockSize, noteOn (60));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlockSize; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
    // Clearing the output is not enough: a NaN that has entered a stage with feedback stays in its
    // state and would spoil later blocks as well.
    EXPECT_TRUE (processor->effectsResetRequest.load()) << "the stages start again from silence";
}

TEST_F (ProcessorBlock, OutputNeverExceedsTheLimiterCeiling)
{
    useConstantVoice (*processor, 4.0f);
    renderBlock (*processor, kBlockSize, noteOn (60));
    auto out = render (*processor, 4096);
    // 0.891 is about 1 dB below full scale, while the voice plays at 4.0, about 12 dB above it.
    EXPECT_LE (out.getMagnitude (0, 4096), 0.891f);
}

TEST_F (ProcessorBlock, MonoOutputBusRenders)
{
    juce::AudioBuffer<float> mono (1, kBlockSize);
    // A named buffer, because processBlock takes its MIDI by non-const reference and cannot bind
    // to a temporary.
    auto midi = noteOn (60);
    processor->processBlock (mono, midi);
    EXPECT_TRUE (isPlaying (*processor, 60));
}

TEST_F (ProcessorBlock, ArpeggiatorSoundsHeldChordAgainAfterStopAllNotes)
{
    setParameter (*processor, "arpEnable", 1.0f);
    setParameter (*processor, "arpMode", 0.0f); // "Off": the chord is held, not stepped
    renderBlock (*processor, kBlockSize, noteOn (48));
    render (*processor, kBlockSize * 4);
    ASSERT_GT (countActiveVoices (*processor), 0);

    processor->stopAllNotes(); // what the oscillator randomiser does before it rolls the dice
    // A stop without a tail frees each voice at once, so the count below is zero before another
    // block is rendered.
    for (int i = 0; i < processor->synth.getNumVoices(); ++i)
        processor->synth.getVoice (i)->stopNote (0.0f, false);
    ASSERT_EQ (countActiveVoices (*processor), 0);

    // No new note-on is sent: the chord can only come back from the key the arpeggiator still
    // knows as held.
    render (*processor, kBlockSize * 2);
    EXPECT_GT (countActiveVoices (*processor), 0) << "the held chord sounds again";
}

//==============================================================================
TEST_F (ProcessorBlock, AudioThreadNeverAllocatesAfterPrepare)
{
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    // Reserves room before counting starts. Clearing a MidiBuffer keeps its storage, so the events
    // added in the loop cause no allocations of their own.
    midi.ensureSize (4096);
    processor->spectrumTap.enabled = true; // as while the FX or EQ view shows the spectrum

    // Warm the processor up once so lazily built framework state is not counted.
    processor->processBlock (buffer, midi);

    // Counting starts here, so whatever the test itself has to allocate must come before this
    // line.
    ScopedAllocationCount count;
    for (int block = 0; block < 64; ++block)
    {
        midi.clear();
        if (block % 4 == 0)
            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1 + n % 3, 40 + n * 5 + block % 7, (juce::uint8) 100), n * 16);
        // Releases the notes started two blocks earlier, hence block - 2: block 6 ends what block
        // 4 began, whose lowest note is 40 + 4 = 44.
        if (block % 4 == 2)
            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOff (1 + n % 3, 40 + n * 5 + (block - 2) % 7), n * 16);
        if (block % 8 == 1)
            midi.addEvent (juce::MidiMessage::controllerEvent (2, 74, block), 5);
        if (block == 20)
            processor->beginPresetTransition();
        if (block == 30)
            processor->finishPresetTransition();
        if (block == 40)
            processor->panic();
        // The lock is held for blocks 44 and 45. Block 44 brings eight note-ons, so queueing them
        // and playing them from the queue in block 46 are counted too.
        if (block == 44)
            processor->processingLock = 1;
        if (block == 46)
            processor->processingLock = 0;
        processor->processBlock (buffer, midi);
    }
    EXPECT_EQ (count.allocations(), 0);
}
} // namespace
