// The sustain pedal stays where the player's foot is, whatever reset runs: Randomize's stop of all
// notes, a preset change and the host's prepare cut the notes, not the pedal, and a pedal or key
// released while a preset change holds the output silent (with "Lock arp" on or off), or while the
// host has set a rate that does not play, is released however that ends.
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace test;

constexpr int kSustainPedal = 64;

juce::MidiBuffer events (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);
    return midi;
}

juce::MidiMessage pedal (bool down) { return juce::MidiMessage::controllerEvent (1, kSustainPedal, down ? 127 : 0); }
juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

// RMS of the left channel over the last tenth of a second of `seconds` rendered from now.
double levelAfter (SynthAudioProcessor& processor, double seconds)
{
    const auto audio = render (processor, (int) (seconds * kSampleRate));
    const int tenth = (int) (kSampleRate / 10);
    return audio.getRMSLevel (0, audio.getNumSamples() - tenth, tenth);
}

// Renders blocks with the message loop running between them until the preset manager has
// applied its change and the sound has started to fade back in.
void playThroughPresetChange (SynthAudioProcessor& processor)
{
    auto& presets = processor.getPresetManager();
    for (int block = 0; block < 400 && (presets.hasPendingPreset() || processor.isPresetTransitionSilent()); ++block)
    {
        renderBlock (processor, kBlockSize);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    ASSERT_FALSE (presets.hasPendingPreset());
}

enum class Reset { none, randomize, presetChange };

struct PedalCase
{
    const char* name;
    Reset reset;
    bool mono; // the start-up preset plays mono; its notes then sustain through the note table
};

std::ostream& operator<< (std::ostream& os, const PedalCase& c) { return os << c.name; }

class PedalHeldThroughAReset : public testing::TestWithParam<PedalCase>
{
};

TEST_P (PedalHeldThroughAReset, TheNextNoteSustainsAndTheCutNoteStaysCut)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor();
    setParameter (*processor, "mono", c.mono ? 1.0f : 0.0f);

    // A note played and let go under the pedal: the pedal holds it.
    renderBlock (*processor, kBlockSize, events ({ pedal (true), on (48) }));
    render (*processor, 8 * kBlockSize);
    renderBlock (*processor, kBlockSize, events ({ off (48) }));

    if (c.reset == Reset::randomize)
    {
        processor->stopAllNotes();
    }
    else if (c.reset == Reset::presetChange)
    {
        auto& presets = processor->getPresetManager();
        presets.loadPreset (presets.getCurrentIndex());
        playThroughPresetChange (*processor);
        setParameter (*processor, "mono", c.mono ? 1.0f : 0.0f);
    }

    const double cutLevel = levelAfter (*processor, 0.3);
    if (c.reset != Reset::none)
    {
        EXPECT_LT (cutLevel, 1.0e-4) << "the note the reset cut sounds again";
    }

    renderBlock (*processor, kBlockSize, events ({ on (60) }));
    render (*processor, (int) (0.5 * kSampleRate));
    renderBlock (*processor, kBlockSize, events ({ off (60) }));
    EXPECT_GT (levelAfter (*processor, 2.0), 0.05) << "the pedal still down holds the note after its key is up";

    renderBlock (*processor, kBlockSize, events ({ pedal (false) }));
    EXPECT_LT (levelAfter (*processor, 1.0), 1.0e-4) << "lifting the pedal ends it";
}

INSTANTIATE_TEST_SUITE_P (
    Processor, PedalHeldThroughAReset,
    testing::Values (PedalCase { "NoResetMono", Reset::none, true }, PedalCase { "NoResetPoly", Reset::none, false },
                     PedalCase { "RandomizeMono", Reset::randomize, true },
                     PedalCase { "RandomizePoly", Reset::randomize, false },
                     PedalCase { "PresetChangeMono", Reset::presetChange, true },
                     PedalCase { "PresetChangePoly", Reset::presetChange, false }),
    [] (const testing::TestParamInfo<PedalCase>& param) { return std::string (param.param.name); });

// More MIDI than the queue holds arrives while a preset is applied: the events lost, the pedal's
// release among them, turn into a full reset, but the pedal is still lifted.
TEST (PedalLiftedWhileAPresetIsApplied, StaysLiftedWhenTheQueueOverflows)
{
    auto processor = makePreparedProcessor();
    setParameter (*processor, "mono", 0.0f);
    renderBlock (*processor, kBlockSize, events ({ pedal (true), on (48) }));

    processor->processingLock = 1;
    juce::MidiBuffer burst;
    for (int i = 0; i < 300; ++i)
        burst.addEvent (juce::MidiMessage::noteOn (2, 20 + i % 100, (juce::uint8) 0), i % kBlockSize);
    burst.addEvent (pedal (false), kBlockSize - 1);
    renderBlock (*processor, kBlockSize, burst);
    processor->processingLock = 0;
    render (*processor, 4 * kBlockSize);

    renderBlock (*processor, kBlockSize, events ({ on (60) }));
    render (*processor, (int) (0.5 * kSampleRate));
    renderBlock (*processor, kBlockSize, events ({ off (60) }));
    EXPECT_LT (levelAfter (*processor, 1.0), 1.0e-4) << "a note is held by a pedal that is up";
}

//==============================================================================
struct FadeCase
{
    const char* name;
    bool cancelledByARestore; // otherwise the preset is applied
    bool mono;
};

std::ostream& operator<< (std::ostream& os, const FadeCase& c) { return os << c.name; }

class ReleasedDuringTheSilentFade : public testing::TestWithParam<FadeCase>
{
};

// Pedal down, two notes, a preset change; the keys and the pedal come up once the fade has reached
// silence; then a restored state cancels the change, or the change is applied.
TEST_P (ReleasedDuringTheSilentFade, IsReleasedHoweverTheChangeEnds)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor();
    setParameter (*processor, "mono", c.mono ? 1.0f : 0.0f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    renderBlock (*processor, kBlockSize, events ({ pedal (true), on (48), on (55) }));
    render (*processor, 8 * kBlockSize);

    auto& presets = processor->getPresetManager();
    presets.loadPreset (presets.getCurrentIndex());
    for (int block = 0; block < 16 && ! processor->isPresetTransitionSilent(); ++block)
        renderBlock (*processor, kBlockSize);
    ASSERT_TRUE (processor->isPresetTransitionSilent());
    renderBlock (*processor, kBlockSize, events ({ off (48), off (55), pedal (false) }));

    if (c.cancelledByARestore)
    {
        processor->setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_FALSE (presets.hasPendingPreset());
        EXPECT_LT (levelAfter (*processor, 6.0), 1.0e-4) << "a released note sounds on";
    }
    else
    {
        playThroughPresetChange (*processor);
        setParameter (*processor, "mono", c.mono ? 1.0f : 0.0f);
        EXPECT_LT (levelAfter (*processor, 0.5), 1.0e-4);
    }

    // The pedal is up: a note ends with its key.
    renderBlock (*processor, kBlockSize, events ({ on (60) }));
    render (*processor, (int) (0.5 * kSampleRate));
    renderBlock (*processor, kBlockSize, events ({ off (60) }));
    EXPECT_LT (levelAfter (*processor, 1.0), 1.0e-4) << "a note is held by a pedal that is up";
}

INSTANTIATE_TEST_SUITE_P (Processor, ReleasedDuringTheSilentFade,
                          testing::Values (FadeCase { "CancelledMono", true, true }, FadeCase { "CancelledPoly", true, false },
                                           FadeCase { "AppliedMono", false, true }, FadeCase { "AppliedPoly", false, false }),
                          [] (const testing::TestParamInfo<FadeCase>& param) { return std::string (param.param.name); });

//==============================================================================
// With "Lock arp" on, the blocks that a preset change holds silent still give the keys to the
// arpeggiator, while the voices hear nothing; a change that a restored state cancels (as a host's
// undo does) must still end every note, whether its key went up during the fade or after it.
struct LockedArpCase
{
    const char* name;
    bool arpeggiated;           // on, at gate 100: a held note sounds without a break
    bool keysUpAfterTheRestore; // otherwise while the fade holds the output silent
};

std::ostream& operator<< (std::ostream& os, const LockedArpCase& c) { return os << c.name; }

class LockedArpThroughACancelledChange : public testing::TestWithParam<LockedArpCase>
{
};

TEST_P (LockedArpThroughACancelledChange, EveryNoteEnds)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor();
    processor->arpLocked = true;
    setParameter (*processor, "arpEnable", c.arpeggiated ? 1.0f : 0.0f);
    setParameter (*processor, "arpMode", 1.0f);
    setParameter (*processor, "arpChord", 0.0f);
    setParameter (*processor, "arpRhythm", 0.0f);
    setParameter (*processor, "arpLatch", 0.0f);
    setParameter (*processor, "arpGate", 100.0f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    renderBlock (*processor, kBlockSize, events ({ on (48), on (55) }));
    ASSERT_GT (levelAfter (*processor, 0.3), 0.01) << "the keys sound";

    auto& presets = processor->getPresetManager();
    presets.loadPreset (presets.getCurrentIndex());
    for (int block = 0; block < 16 && ! processor->isPresetTransitionSilent(); ++block)
        renderBlock (*processor, kBlockSize);
    ASSERT_TRUE (processor->isPresetTransitionSilent());
    render (*processor, 16 * kBlockSize);

    if (! c.keysUpAfterTheRestore)
        renderBlock (*processor, kBlockSize, events ({ off (48), off (55) }));
    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_FALSE (presets.hasPendingPreset());
    if (c.keysUpAfterTheRestore)
    {
        render (*processor, 4 * kBlockSize);
        renderBlock (*processor, kBlockSize, events ({ off (48), off (55) }));
    }

    EXPECT_LT (levelAfter (*processor, 6.0), 1.0e-4) << "a released note sounds on";
}

INSTANTIATE_TEST_SUITE_P (
    Processor, LockedArpThroughACancelledChange,
    testing::Values (LockedArpCase { "KeysUpInTheFade", false, false }, LockedArpCase { "KeysUpAfterTheRestore", false, true },
                     LockedArpCase { "ArpKeysUpInTheFade", true, false },
                     LockedArpCase { "ArpKeysUpAfterTheRestore", true, true }),
    [] (const testing::TestParamInfo<LockedArpCase>& param) { return std::string (param.param.name); });

//==============================================================================
// The host prepares the plug-in again: its notes stop, but the pedal stays where the player's foot
// is, at a new rate as at the same one, and a pedal let go of while the host had set a rate that
// Morvala does not play at counts when it plays again.
double levelAt (SynthAudioProcessor& processor, double sampleRate, double seconds)
{
    const auto audio = render (processor, (int) (seconds * sampleRate));
    const int tenth = (int) (sampleRate / 10);
    return audio.getRMSLevel (0, audio.getNumSamples() - tenth, tenth);
}

// Plays a note and lets go of its key; returns the level while the key was down.
double playAndRelease (SynthAudioProcessor& processor, double sampleRate)
{
    renderBlock (processor, kBlockSize, events ({ on (60) }));
    const double held = levelAt (processor, sampleRate, 0.5);
    renderBlock (processor, kBlockSize, events ({ off (60) }));
    return held;
}

struct PrepareCase
{
    const char* name;
    double firstRate;
    double secondRate;
};

std::ostream& operator<< (std::ostream& os, const PrepareCase& c) { return os << c.name; }

class PedalHeldThroughAPrepare : public testing::TestWithParam<PrepareCase>
{
};

TEST_P (PedalHeldThroughAPrepare, TheNextNoteSustainsUntilThePedalIsLifted)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (c.firstRate);
    setParameter (*processor, "mono", 0.0f);
    renderBlock (*processor, kBlockSize, events ({ pedal (true) }));

    prepare (*processor, c.secondRate);
    playAndRelease (*processor, c.secondRate);
    EXPECT_GT (levelAt (*processor, c.secondRate, 2.0), 0.05) << "the pedal still down holds the note after its key is up";

    renderBlock (*processor, kBlockSize, events ({ pedal (false) }));
    EXPECT_LT (levelAt (*processor, c.secondRate, 1.0), 1.0e-4) << "lifting the pedal ends it";
}

INSTANTIATE_TEST_SUITE_P (Processor, PedalHeldThroughAPrepare,
                          testing::Values (PrepareCase { "SameRate", 48000.0, 48000.0 },
                                           PrepareCase { "LowerRate", 48000.0, 44100.0 },
                                           PrepareCase { "HigherRate", 48000.0, 96000.0 }),
                          [] (const testing::TestParamInfo<PrepareCase>& param) { return std::string (param.param.name); });

class PedalLiftedAtARateThatDoesNotPlay : public testing::TestWithParam<PrepareCase>
{
};

TEST_P (PedalLiftedAtARateThatDoesNotPlay, CountsWhenItPlaysAgain)
{
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (c.firstRate);
    setParameter (*processor, "mono", 0.0f);
    renderBlock (*processor, kBlockSize, events ({ pedal (true) }));

    prepare (*processor, c.secondRate);
    renderBlock (*processor, kBlockSize, events ({ pedal (false) }));

    prepare (*processor, c.firstRate);
    EXPECT_GT (playAndRelease (*processor, c.firstRate), 0.01) << "the note sounds while its key is down";
    EXPECT_LT (levelAt (*processor, c.firstRate, 1.0), 1.0e-4) << "a note is held by a pedal that is up";
}

INSTANTIATE_TEST_SUITE_P (Processor, PedalLiftedAtARateThatDoesNotPlay,
                          testing::Values (PrepareCase { "Lowest", 8000.0, 4000.0 },
                                           PrepareCase { "Highest", 768000.0, 1.0e6 },
                                           PrepareCase { "Usual", 48000.0, 4000.0 }),
                          [] (const testing::TestParamInfo<PrepareCase>& param) { return std::string (param.param.name); });
} // namespace
