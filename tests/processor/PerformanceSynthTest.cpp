// The performance layer heard from its voices: the voice limit and stealing, mono mode with legato
// glides, the sustain pedal and the switch between poly and mono.
#include "dsp/SynthSound.h"
#include "dsp/SynthVoice.h"
#include "processor/PerformanceSynth.h"
#include "support/ProcessorFixture.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A voice that remembers how it was started and stopped: a fresh attack or a legato glide, a
// release with tail or a hard stop. A released voice keeps its note until the test ends it.
class RecordingVoice : public SynthVoice
{
public:
    int attacks = 0;
    int glides = 0;
    int hardStops = 0;
    bool releasing = false;
    float lastVelocity = 0.0f;

    bool canPlaySound (juce::SynthesiserSound* sound) override { return voiceEnabled && sound != nullptr; }

    void startNote (int, float noteVelocity, juce::SynthesiserSound*, int) override
    {
        if (legatoPending)
        {
            legatoPending = false;
            ++glides;
        }
        else
        {
            ++attacks;
        }
        releasing = false;
        lastVelocity = noteVelocity;
    }

    void stopNote (float, bool allowTailOff) override
    {
        if (legatoPending)
            return;
        if (allowTailOff && isVoiceActive())
        {
            releasing = true;
            return;
        }
        if (isVoiceActive())
            ++hardStops;
        releasing = false;
        clearCurrentNote();
    }

    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using SynthVoice::renderNextBlock;

    bool holdsNote (int note) const { return isVoiceActive() && ! releasing && getCurrentlyPlayingNote() == note; }
};

class PerformanceSynthTest : public testing::Test
{
protected:
    PerformanceSynth synth;
    std::vector<RecordingVoice*> created; // in the order they were added, whatever the synth's order

    void SetUp() override
    {
        for (int i = 0; i < 16; ++i)
        {
            auto* voice = new RecordingVoice();
            created.push_back (voice);
            synth.addVoice (voice);
        }
        synth.addSound (new SynthSound());
        synth.setCurrentPlaybackSampleRate (48000.0);
    }

    void send (const juce::MidiMessage& message)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        juce::AudioBuffer<float> audio (2, 16);
        audio.clear();
        synth.renderNextBlock (audio, midi, 0, 16);
    }

    void on (int note, int channel = 1, juce::uint8 velocity = 100) { send (juce::MidiMessage::noteOn (channel, note, velocity)); }
    void off (int note, int channel = 1) { send (juce::MidiMessage::noteOff (channel, note)); }
    void pedal (bool down, int channel = 1) { send (juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0)); }

    RecordingVoice& voice (int index) { return *static_cast<RecordingVoice*> (synth.getVoice (index)); }

    // Notes held by voices that are neither released nor stopped.
    std::multiset<int> heldNotes()
    {
        std::multiset<int> notes;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (voice (i).isVoiceActive() && ! voice (i).releasing)
                notes.insert (voice (i).getCurrentlyPlayingNote());
        return notes;
    }

    int activeVoices()
    {
        int count = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            count += voice (i).isVoiceActive() ? 1 : 0;
        return count;
    }
};

//==============================================================================
TEST_F (PerformanceSynthTest, VoiceLimitFourStealsAmongTheFirstFour)
{
    synth.configure (4, false, 0.0);
    for (int note : { 60, 62, 64, 65, 67, 69, 71 })
        on (note);

    EXPECT_EQ (heldNotes().size(), 4u);
    EXPECT_EQ (heldNotes().count (71), 1u) << "the newest note always gets a voice";
    for (int i = 4; i < 16; ++i)
    {
        EXPECT_EQ (voice (i).attacks + voice (i).glides, 0) << "voice " << i + 1 << " never sounds";
        EXPECT_FALSE (voice (i).isVoiceActive());
    }
}

TEST_F (PerformanceSynthTest, LoweringTheLimitStopsTheExtraVoicesAtOnce)
{
    synth.configure (8, false, 0.0);
    for (int note = 60; note < 68; ++note)
        on (note);
    ASSERT_EQ (activeVoices(), 8);

    synth.configure (2, false, 0.0);
    EXPECT_EQ (heldNotes(), (std::multiset<int> { 60, 61 }));
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_FALSE (voice (i).isVoiceActive()) << "voice " << i + 1 << " stops without a release tail";
        EXPECT_EQ (voice (i).hardStops, 1);
    }

    on (70);
    EXPECT_EQ (activeVoices(), 2) << "only the first two voices play from now on";
}

//==============================================================================
TEST_F (PerformanceSynthTest, MonoGlidesToTheNewestHeldNoteWithoutNewAttacks)
{
    synth.configure (16, true, 45.0);
    auto& v = voice (0);
    EXPECT_DOUBLE_EQ (v.glideTime, 0.045);

    on (60);
    on (64);
    EXPECT_TRUE (v.holdsNote (64));
    off (64);
    EXPECT_TRUE (v.holdsNote (60)) << "back to the note still held";
    EXPECT_TRUE (v.isKeyDown());
    EXPECT_EQ (v.attacks, 1);
    EXPECT_EQ (v.glides, 2);

    off (60);
    EXPECT_TRUE (v.releasing) << "the last release lets the note ring out";
    EXPECT_FALSE (v.isKeyDown());

    on (67);
    EXPECT_EQ (v.attacks, 2) << "a note after silence starts fresh";
    EXPECT_EQ (activeVoices(), 1);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ (voice (i).attacks + voice (i).glides, 0);
}

TEST_F (PerformanceSynthTest, MonoRetriggersOnlyTheSoundingKey)
{
    synth.configure (16, true, 45.0);
    auto& v = voice (0);
    on (60);
    on (64);
    on (64, 1, 50);
    EXPECT_TRUE (v.holdsNote (64));
    EXPECT_EQ (v.attacks, 2) << "the sounding key struck again retriggers";
    EXPECT_EQ (v.glides, 1);
    EXPECT_FLOAT_EQ (v.lastVelocity, 50.0f / 127.0f);

    on (60);
    EXPECT_TRUE (v.holdsNote (60));
    EXPECT_EQ (v.attacks, 2) << "another held key struck again becomes the newest and is glided to";
    EXPECT_EQ (v.glides, 2);
}

// A released key stays held while the pedal is down, and the newest held note sounds: releasing
// the newest key under the pedal therefore leaves it sounding.
TEST_F (PerformanceSynthTest, MonoWithSustainKeepsTheNewestReleasedNote)
{
    synth.configure (16, true, 45.0);
    auto& v = voice (0);
    pedal (true);
    on (60);
    off (60);
    EXPECT_TRUE (v.holdsNote (60));
    EXPECT_FALSE (v.isKeyDown());

    on (64);
    off (64);
    EXPECT_TRUE (v.holdsNote (64));
    EXPECT_GT (synth.getNoteSlot (1, 60).order, 0u) << "C still counts as held";
    EXPECT_EQ (v.attacks, 1);
    EXPECT_EQ (v.glides, 1);

    pedal (false);
    EXPECT_TRUE (v.releasing);
    EXPECT_EQ (synth.getNoteSlot (1, 60).order, 0u);
    EXPECT_EQ (synth.getNoteSlot (1, 64).order, 0u);
}

TEST_F (PerformanceSynthTest, MonoPedalReleaseFallsBackToAKeyStillDown)
{
    synth.configure (16, true, 0.0);
    auto& v = voice (0);
    on (60);
    pedal (true);
    on (64);
    off (64);
    EXPECT_TRUE (v.holdsNote (64));
    pedal (false);
    EXPECT_TRUE (v.holdsNote (60));
    EXPECT_TRUE (v.isKeyDown());
    EXPECT_EQ (v.attacks, 1);
}

TEST_F (PerformanceSynthTest, SwitchingToMonoKeepsOnlyTheNewestNoteOnVoiceZero)
{
    synth.configure (16, false, 0.0);
    on (60);
    on (67);
    on (64);
    off (67);
    on (67); // now the newest, started on a voice after the others
    auto* newest = &voice (0);
    for (int i = 0; i < 16; ++i)
        if (voice (i).holdsNote (67))
            newest = &voice (i);
    ASSERT_NE (newest, &voice (0));
    const int attacksBefore = newest->attacks;

    synth.configure (16, true, 0.0);
    EXPECT_EQ (&voice (0), newest) << "the newest note's voice moved to the front";
    EXPECT_EQ (heldNotes(), (std::multiset<int> { 67 }));
    EXPECT_EQ (newest->attacks, attacksBefore) << "it keeps sounding, not restarted";

    off (67);
    EXPECT_TRUE (voice (0).holdsNote (64)) << "mono from now on: back to the newest held note";
    EXPECT_EQ (newest->glides, 1);
}

TEST_F (PerformanceSynthTest, AllNotesOffOnOneChannelClearsOnlyThatChannel)
{
    synth.configure (16, false, 0.0);
    on (60, 1);
    pedal (true, 3);
    on (62, 3);
    off (62, 3);
    ASSERT_GT (synth.getNoteSlot (3, 62).order, 0u);

    send (juce::MidiMessage::allNotesOff (3));
    EXPECT_EQ (synth.getNoteSlot (3, 62).order, 0u);
    EXPECT_GT (synth.getNoteSlot (1, 60).order, 0u);
    EXPECT_EQ (heldNotes(), (std::multiset<int> { 60 }));

    on (63, 3);
    off (63, 3);
    EXPECT_EQ (synth.getNoteSlot (3, 63).order, 0u) << "channel 3's pedal was cleared too";
}

TEST_F (PerformanceSynthTest, ClearingStopsEverythingAndForgetsTheHeldNotes)
{
    synth.configure (16, true, 0.0);
    on (60);
    on (64);
    synth.clearNotesAndStopVoices (false);
    EXPECT_EQ (activeVoices(), 0);

    on (67);
    EXPECT_EQ (voice (0).glides, 1) << "the earlier glide only";
    off (67);
    EXPECT_TRUE (voice (0).releasing) << "nothing from before the clear is held";
}

//==============================================================================
// Which voice a new note steals, asked of the framework's rule and of ours on the same voices at
// every steal of a long phrase. The framework's choice is the one played, so the phrase unfolds as
// it always has and every state it reaches is put to both.
class StealWitness : public PerformanceSynth
{
public:
    // Why the framework's choice could go: it sounds the new note already, it was released, only
    // a pedal holds it, or its key is down (every voice was held, the protected ones perhaps too).
    enum Reason { onTheNewNote, released, heldByAPedal, keyDown, kNumReasons };

    mutable int steals = 0;
    mutable int reasons[kNumReasons] {};
    mutable std::string firstDisagreement;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* sound, int channel, int note) const override
    {
        auto* framework = juce::Synthesiser::findVoiceToSteal (sound, channel, note);
        auto* ours = PerformanceSynth::findVoiceToSteal (sound, channel, note);
        ++steals;
        if (ours != framework && firstDisagreement.empty())
            firstDisagreement = "steal " + std::to_string (steals) + ", note " + std::to_string (note) + ": the framework took voice "
                              + std::to_string (voices.indexOf (framework)) + ", ours " + std::to_string (voices.indexOf (ours));
        if (framework != nullptr)
            ++reasons[framework->getCurrentlyPlayingNote() == note ? onTheNewNote
                      : framework->isPlayingButReleased()         ? released
                      : ! framework->isKeyDown()                  ? heldByAPedal
                                                                  : keyDown];
        return framework;
    }
};

// A restless player on three channels with real voices ringing out, changing mood every quarter
// of a second after a short rest: piling up keys, playing short notes, holding the sustain pedal,
// and layering every key on two channels (so the lowest or the highest note may sound twice, and
// the rule must protect the right voice of the two). Now and then the sostenuto pedal moves and a
// key still held is struck again.
void playStealingPhrase (PerformanceSynth& synth)
{
    constexpr int kBlock = 128;
    constexpr int kBlocks = 1200; // 3.2 s at 48 kHz
    enum Mood { pilingUp, shortNotes, pedalDown, layered, kNumMoods };
    auto random = test::seededRandom (45);
    juce::AudioBuffer<float> audio (2, kBlock);
    std::vector<std::pair<int, int>> keysDown; // channel, note

    for (int block = 0; block < kBlocks; ++block)
    {
        juce::MidiBuffer midi;
        const int mood = (block / 100) % kNumMoods;
        if (block % 100 == 0)
        {
            // Hands off the keys for a moment: short releases end and voices fall free.
            for (auto [channel, note] : keysDown)
                midi.addEvent (juce::MidiMessage::noteOff (channel, note), 0);
            keysDown.clear();
            for (int channel = 1; channel <= 3; ++channel)
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, mood == pedalDown ? 127 : 0), 0);
        }
        const bool resting = block % 100 < 16;
        if (random.nextInt (40) == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + random.nextInt (3), 66, random.nextBool() ? 127 : 0), 1);

        if (! resting && random.nextFloat() < 0.6f)
        {
            const bool again = ! keysDown.empty() && random.nextInt (5) == 0;
            const int note = again ? keysDown[(size_t) random.nextInt ((int) keysDown.size())].second : 36 + random.nextInt (48);
            const int velocity = 30 + random.nextInt (98);
            const int sample = 2 + random.nextInt (60);
            const int firstChannel = mood == layered ? 1 : 1 + random.nextInt (3);
            for (int channel = firstChannel; channel <= (mood == layered ? 2 : firstChannel); ++channel)
            {
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), sample);
                const std::pair<int, int> key { channel, note };
                if (std::find (keysDown.begin(), keysDown.end(), key) == keysDown.end())
                    keysDown.push_back (key);
            }
        }

        const float releaseChance = mood == shortNotes ? 0.8f : mood == pedalDown ? 0.5f : 0.15f;
        if (! keysDown.empty() && random.nextFloat() < releaseChance)
        {
            const auto index = (size_t) random.nextInt ((int) keysDown.size());
            midi.addEvent (juce::MidiMessage::noteOff (keysDown[index].first, keysDown[index].second), 64 + random.nextInt (60));
            keysDown.erase (keysDown.begin() + (std::ptrdiff_t) index);
        }

        audio.clear();
        synth.renderNextBlock (audio, midi, 0, kBlock);
    }
}

TEST (StealingAVoice, TakesTheVoiceTheFrameworksRuleTakes)
{
    struct Case
    {
        int voiceLimit;
        bool unison;
        float releaseSeconds; // short: voices fall free between the notes now and then
    };
    const Case cases[] = { { 16, false, 0.35f }, { 16, true, 0.35f }, { 5, false, 0.03f }, { 2, true, 0.02f }, { 1, false, 0.02f } };

    int reasonsSeen[StealWitness::kNumReasons] {};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.voiceLimit << " voices, unison " << (c.unison ? "on" : "off"));
        StealWitness synth;
        for (int i = 0; i < 16; ++i)
        {
            auto* voice = new SynthVoice (i);
            voice->setAmpADSR (0.002f, 0.2f, 0.7f, c.releaseSeconds);
            voice->setOscillator1 (0.5f, 0, 0.0f, c.unison ? 0.6f : 0.0f, 1.0f);
            voice->setUnison (c.unison ? 1.0f : 0.0f);
            synth.addVoice (voice);
        }
        synth.addSound (new SynthSound());
        synth.setCurrentPlaybackSampleRate (48000.0);
        synth.configure (c.voiceLimit, false, 0.0);

        playStealingPhrase (synth);

        EXPECT_GE (synth.steals, 200);
        EXPECT_EQ (synth.firstDisagreement, "");
        for (int r = 0; r < StealWitness::kNumReasons; ++r)
            reasonsSeen[r] += synth.reasons[r];
    }

    for (int r = 0; r < StealWitness::kNumReasons; ++r)
        EXPECT_GT (reasonsSeen[r], 0) << "the phrase reaches every step of the rule (reason " << r << ")";
}

//==============================================================================
// The same behaviour with the processor's own voices, driven by MIDI through the block.
class PerformanceThroughProcessor : public testing::Test
{
protected:
    std::unique_ptr<SynthAudioProcessor> processor = test::makePreparedProcessor();

    void SetUp() override { test::setParameter (*processor, "arpEnable", 0.0f); }

    void block (std::initializer_list<juce::MidiMessage> messages = {})
    {
        juce::MidiBuffer midi;
        for (const auto& m : messages)
            midi.addEvent (m, 0);
        test::renderBlock (*processor, test::kBlockSize, midi);
    }

    std::set<int> voicesHoldingKeys()
    {
        std::set<int> indices;
        for (int i = 0; i < processor->synth.getNumVoices(); ++i)
            if (processor->synth.getVoice (i)->isVoiceActive() && processor->synth.getVoice (i)->isKeyDown())
                indices.insert (i);
        return indices;
    }

    static juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
    static juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
};

TEST_F (PerformanceThroughProcessor, VoiceLimitKeepsNotesOnTheFirstVoices)
{
    test::setParameter (*processor, "mono", 0.0f);
    processor->voiceLimit = 4;
    block ({ on (48), on (52), on (55), on (59), on (62) });
    EXPECT_EQ (voicesHoldingKeys(), (std::set<int> { 0, 1, 2, 3 }));
    for (int i = 4; i < 16; ++i)
        EXPECT_FALSE (processor->synth.getVoice (i)->isVoiceActive());
}

TEST_F (PerformanceThroughProcessor, MonoReturnsToTheHeldNoteOnVoiceZero)
{
    test::setParameter (*processor, "mono", 1.0f);
    block ({ on (48) });
    block ({ on (52) });
    EXPECT_EQ (processor->synth.getVoice (0)->getCurrentlyPlayingNote(), 52);
    block ({ off (52) });
    EXPECT_EQ (processor->synth.getVoice (0)->getCurrentlyPlayingNote(), 48);
    EXPECT_EQ (voicesHoldingKeys(), (std::set<int> { 0 }));

    test::setParameter (*processor, "mono", 0.0f);
    block ({ on (55), on (59) });
    EXPECT_EQ (voicesHoldingKeys().size(), 3u) << "poly again: every key gets its voice";
}
} // namespace
