// While nothing sounds, a block skips the voices and every stage of the output chain whose memory
// has rung out. That must change no sample and nothing the editor reads: every sound is played by
// two processors side by side, one as usual and one doing all its work on every block. They play a
// phrase, then silence (in large blocks, which the full take works through more cheaply) until the
// first has been idle for a while, then one more note, and the two are compared bit for bit.
#include "processor/PluginProcessor.h"
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

constexpr int kPhraseBlock = 256;
constexpr int kSilenceBlock = 4096;
// Once idle, the silence goes on this long, so that many blocks are skipped.
constexpr double kIdleSeconds = 0.5;

// A setting moved during the silence, once the skipping take has been idle for a while: the next
// block wakes it when the setting changes what silence sounds like.
struct Change
{
    const char* id;
    float value;
    bool wakes;
};

struct Silence
{
    double longestSeconds = 3.0;
    std::vector<Change> changes;
};

struct Takes
{
    bool sameBits = true;
    juce::String firstDifference;
    bool wentIdle = false;
    bool everyChangeAnswered = true; // woke the chain, or left it idle, as expected
    bool noteSounded = false;
};

std::vector<float> drain (OutputSpectrumTap& tap)
{
    std::vector<float> samples;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    tap.fifo.prepareToRead (tap.fifo.getNumReady(), start1, size1, start2, size2);
    for (int row = 0; row < 2; ++row)
    {
        samples.insert (samples.end(), tap.samples[row] + start1, tap.samples[row] + start1 + size1);
        samples.insert (samples.end(), tap.samples[row] + start2, tap.samples[row] + start2 + size2);
    }
    tap.fifo.finishedRead (size1 + size2);
    return samples;
}

// Two processors with the same sound, the second doing all its work on every block, played side
// by side block for block. They are used for one sound after another, each with the same history.
class TwoTakes
{
public:
    TwoTakes()
    {
        for (auto* take : { &skipping, &full })
        {
            *take = std::make_unique<SynthAudioProcessor>();
            test::prepare (**take, test::kSampleRate, kSilenceBlock);
            (*take)->spectrumTap.enabled = true;
        }
        full->skipSilentWork = false;
    }

    // Gives both a preset (or keeps the start-up one) and settings on top, as a host would
    // before it starts playing.
    void load (int presetIndex, const Settings& settings)
    {
        for (auto* take : { skipping.get(), full.get() })
        {
            take->releaseResources();
            if (presetIndex >= 0)
                take->getPresetManager().loadPreset (presetIndex);
            for (const auto& [id, value] : settings)
                test::setParameter (*take, id, value);
            test::prepare (*take, test::kSampleRate, kSilenceBlock);
            take->chordArp.setRandomSeed (5);
            drain (take->spectrumTap);
        }
        blocksPlayed = 0;
    }

    PresetManager& presets() { return skipping->getPresetManager(); }

    Takes play (const Silence& silence)
    {
        Takes takes;
        playPhrase (takes);
        playSilence (silence, takes);

        // One more note, which must start on the same sample in both.
        for (int b = 0; b < 70; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 77);
            if (b == 60)
                midi.addEvent (juce::MidiMessage::noteOff (1, 62), 5);
            playBlock (kPhraseBlock, midi, takes);
            takes.noteSounded = takes.noteSounded || skippingOut.getMagnitude (0, kPhraseBlock) > 0.0f;
        }

        compareWhatTheEditorReads (takes);
        return takes;
    }

private:
    std::unique_ptr<SynthAudioProcessor> skipping, full;
    juce::AudioBuffer<float> skippingOut { 2, kSilenceBlock }, fullOut { 2, kSilenceBlock };
    int blocksPlayed = 0;

    void playPhrase (Takes& takes)
    {
        struct Event
        {
            int sample, note;
            bool on;
        };
        const Event phrase[] { { 100, 60, true }, { 1500, 67, true }, { 3000, 60, false }, { 4000, 67, false } };
        for (int start = 0; start < 6144; start += kPhraseBlock)
        {
            juce::MidiBuffer midi;
            for (const auto& e : phrase)
                if (e.sample >= start && e.sample < start + kPhraseBlock)
                    midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, (juce::uint8) 100)
                                        : juce::MidiMessage::noteOff (1, e.note),
                                   e.sample - start);
            playBlock (kPhraseBlock, midi, takes);
        }
    }

    void playSilence (const Silence& silence, Takes& takes)
    {
        const int longest = (int) (silence.longestSeconds * test::kSampleRate);
        const int idleLongEnough = (int) (kIdleSeconds * test::kSampleRate);
        size_t nextChange = 0;
        const Change* changed = nullptr;
        int idleFor = 0;
        for (int played = 0; played < longest; played += kSilenceBlock)
        {
            playBlock (kSilenceBlock, {}, takes);
            const bool idle = skipping->lastBlockWasIdle();
            takes.wentIdle = takes.wentIdle || idle;
            if (changed != nullptr)
                takes.everyChangeAnswered = takes.everyChangeAnswered && idle != changed->wakes;
            changed = nullptr;
            idleFor = idle ? idleFor + kSilenceBlock : 0;
            if (idleFor < idleLongEnough)
                continue;
            if (nextChange == silence.changes.size())
                return;

            changed = &silence.changes[nextChange++];
            test::setParameter (*skipping, changed->id, changed->value);
            test::setParameter (*full, changed->id, changed->value);
            idleFor = 0;
        }
        takes.everyChangeAnswered = takes.everyChangeAnswered && nextChange == silence.changes.size();
    }

    void playBlock (int numSamples, const juce::MidiBuffer& midi, Takes& takes)
    {
        juce::AudioBuffer<float> a (skippingOut.getArrayOfWritePointers(), 2, numSamples);
        juce::AudioBuffer<float> b (fullOut.getArrayOfWritePointers(), 2, numSamples);
        a.clear();
        b.clear();
        auto midiA = midi, midiB = midi;
        skipping->processBlock (a, midiA);
        full->processBlock (b, midiB);
        for (int ch = 0; ch < 2 && takes.sameBits; ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) numSamples) != 0)
            {
                takes.sameBits = false;
                takes.firstDifference = "block " + juce::String (blocksPlayed) + ", channel " + juce::String (ch);
            }
        ++blocksPlayed;
    }

    // The spectrum's samples, the LFO clock and the sounding voice's record: the same in both.
    void compareWhatTheEditorReads (Takes& takes)
    {
        auto differs = [&takes] (bool different, const char* what)
        {
            if (different && takes.sameBits)
            {
                takes.sameBits = false;
                takes.firstDifference = what;
            }
        };
        differs (drain (skipping->spectrumTap) != drain (full->spectrumTap), "the spectrum's samples");
        for (int k = 0; k < 4; ++k)
            differs (skipping->sharedLfoClock.displayPhase[k].load() != full->sharedLfoClock.displayPhase[k].load(),
                     "the LFO clock");
        const auto& a = skipping->sharedDisplayRecord;
        const auto& b = full->sharedDisplayRecord;
        differs (a.writeIndex.load() != b.writeIndex.load() || a.fundamental.load() != b.fundamental.load(),
                 "the display record");
        for (int i = 0; i < SharedDisplayRecord::scopeSize; ++i)
            differs (a.scope[i].load() != b.scope[i].load(), "the scope");
    }
};

// One test per system preset, so that the test runs spread them over their shards; the presets
// share one pair of processors, which is quicker to load than to make.
constexpr int kSystemPresets = 125;

class SilentInstancePresets : public testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { takes = std::make_unique<TwoTakes>(); }
    static void TearDownTestSuite() { takes.reset(); }
    static inline std::unique_ptr<TwoTakes> takes;
};

TEST_P (SilentInstancePresets, SoundTheSameToTheBit)
{
    auto& presets = takes->presets();
    ASSERT_EQ (presets.getSystemCount(), kSystemPresets);
    const auto name = presets.getNames()[GetParam()];

    takes->load (GetParam(), {});
    const auto result = takes->play ({});
    EXPECT_TRUE (result.sameBits) << name << ": " << result.firstDifference;
    EXPECT_TRUE (result.noteSounded) << name;
    if (name == "BASS - Bumblebee")
    {
        EXPECT_TRUE (result.wentIdle) << "the start-up preset goes idle once its tail has ended";
    }
}

INSTANTIATE_TEST_SUITE_P (EverySystemPreset, SilentInstancePresets, testing::Range (0, kSystemPresets));

TEST (SilentInstance, EveryEffectSoundsTheSameToTheBitAndComesToRest)
{
    struct Case
    {
        const char* name;
        Settings settings;
        double longestSilenceSeconds = 20.0;
        bool comesToRest = true;
    };
    const Case cases[] {
        { "chorus", { { "modEnable", 1 }, { "modType", 0 }, { "modMix", 1 } }, 2.0, false },
        { "flanger", { { "modEnable", 1 }, { "modType", 1 }, { "modFeedback", 0.95f }, { "modMix", 1 }, { "modTone", 0.5f } } },
        { "phaser", { { "modEnable", 1 }, { "modType", 2 }, { "modFeedback", 0.95f }, { "modMix", 1 }, { "modRate", 0.8f } } },
        { "delay", { { "delayEnable", 1 }, { "delayTime", 2 }, { "delayFeedback", 0.3f }, { "delayMix", 0.5f } } },
        { "delay with high feedback", { { "delayEnable", 1 }, { "delayTime", 2 }, { "delayFeedback", 0.9f }, { "delayMix", 0.5f } }, 90.0 },
        { "grit warmth", { { "gritEnable", 1 }, { "gritWarm", 0.8f } } },
        { "grit tube", { { "gritEnable", 1 }, { "gritTube", 0.8f } } },
        { "grit bits", { { "gritEnable", 1 }, { "gritCrush", 0.01f } } }, // bit reduction without the hold
        { "grit crush", { { "gritEnable", 1 }, { "gritCrush", 0.3f } } },
        { "grit full crush", { { "gritEnable", 1 }, { "gritCrush", 1 }, { "gritTube", 1 } } },
        { "grit all", { { "gritEnable", 1 }, { "gritWarm", 0.6f }, { "gritTube", 0.6f }, { "gritCrush", 0.5f } } },
        { "hall", { { "reverbEnable", 1 }, { "reverbMode", 0 }, { "reverbSize", 0.9f }, { "reverbMix", 0.5f } } },
        { "room", { { "reverbEnable", 1 }, { "reverbMode", 1 }, { "reverbMix", 0.5f }, { "reverbPreDelay", 120 } } },
        { "plate", { { "reverbEnable", 1 }, { "reverbMode", 2 }, { "reverbMix", 0.5f }, { "reverbWidth", 1 } } },
        { "bright", { { "reverbEnable", 1 }, { "reverbMode", 3 }, { "reverbMix", 0.5f } } },
        { "shimmer", { { "reverbEnable", 1 }, { "reverbMode", 4 }, { "reverbMix", 0.5f }, { "reverbShimmer", 1 } } },
        { "ducked", { { "reverbEnable", 1 }, { "reverbMode", 5 }, { "reverbMix", 0.5f }, { "reverbDuck", 1 } } },
        { "gated", { { "reverbEnable", 1 }, { "reverbMode", 6 }, { "reverbMix", 0.5f }, { "reverbGate", 300 } } },
        { "reverb with its return muted", { { "reverbEnable", 1 }, { "reverbMix", 0 } } },
        { "EQ bands boosted", { { "eqLowEnable", 1 }, { "eqLowGain", 12 }, { "eqHpFreq", 60 }, { "eqMidEnable", 1 },
                                { "eqMidGain", 12 }, { "eqMid2Enable", 1 }, { "eqMid2Gain", 12 }, { "eqHighEnable", 1 },
                                { "eqHighGain", 12 }, { "eqLpFreq", 8000 } } },
        { "EQ cuts", { { "eqLowEnable", 1 }, { "eqHpFreq", 400 }, { "eqHighEnable", 1 }, { "eqLpFreq", 2000 } } },
        { "everything but the chorus", { { "modEnable", 1 }, { "modType", 2 }, { "delayEnable", 1 }, { "delayFeedback", 0 },
                                         { "delayMix", 0.4f }, { "gritEnable", 1 }, { "gritWarm", 0.5f }, { "gritCrush", 0.2f },
                                         { "reverbEnable", 1 }, { "reverbMix", 0.4f }, { "eqMidEnable", 1 }, { "eqMidGain", -9 } } },
    };

    TwoTakes twoTakes;
    const int init = twoTakes.presets().getNames().indexOf ("INIT - Default");
    for (const auto& c : cases)
    {
        twoTakes.load (init, c.settings);
        const auto takes = twoTakes.play ({ c.longestSilenceSeconds, {} });
        EXPECT_TRUE (takes.sameBits) << c.name << ": " << takes.firstDifference;
        EXPECT_TRUE (takes.noteSounded) << c.name;
        EXPECT_EQ (takes.wentIdle, c.comesToRest) << c.name;
    }
}

TEST (SilentInstance, SettingsMovedInTheSilenceWakeTheChainWhenTheyMatter)
{
    // The start-up preset with a reverb, and a flanger waiting to be switched on. The last change
    // keeps the EQ moving for good.
    const std::vector<Change> changes { { "eqLowGain", 9, true },  { "delayTime", 5, false }, { "reverbMix", 0.6f, true },
                                        { "reverbMode", 4, true }, { "gritCrush", 0.4f, true }, { "modEnable", 1, true },
                                        { "outputVolume", 0.3f, false }, { "lfo3Depth", 0.5f, false },
                                        { "lfo3Target", 76, true } };
    TwoTakes twoTakes;
    twoTakes.load (-1, { { "reverbEnable", 1 }, { "modType", 1 } });
    const auto takes = twoTakes.play ({ 20.0, changes });
    EXPECT_TRUE (takes.sameBits) << takes.firstDifference;
    EXPECT_TRUE (takes.everyChangeAnswered);
    EXPECT_TRUE (takes.noteSounded);
}
} // namespace
