#include "dsp/SynthVoice.h"
#include "processor/ModTargets.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/FixedTempoPlayHead.h"
#include "support/Measure.h"
#include "support/Performance.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr int kVolumeTarget = 29;
constexpr int kSharedMode = 0;
constexpr int kRetriggerMode = 1;

using Settings = std::vector<std::pair<const char*, float>>;

class ModulatedVoice : public ::testing::Test
{
protected:
    ModulatedVoice() : processor (test::makePreparedProcessor()) { measure::usePlainPatch (*processor); }

    void set (const char* id, float value) { test::setParameter (*processor, id, value); }
    void set (const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            set (id, value);
    }

    // An LFO at full depth on a target, its other settings as given.
    void routeLfo (int lfo, int target, const Settings& settings = {})
    {
        const auto prefix = "lfo" + juce::String (lfo);
        set ((prefix + "Target").toRawUTF8(), (float) target);
        set ((prefix + "Depth").toRawUTF8(), 1.0f);
        for (const auto& [id, value] : settings)
            set ((prefix + id).toRawUTF8(), value);
    }

    SynthVoice& voice (int index) { return *dynamic_cast<SynthVoice*> (processor->synth.getVoice (index)); }

    std::unique_ptr<SynthAudioProcessor> processor;
};

// The level of a rendered tone in 5 ms windows.
std::vector<float> levelEnvelope (const std::vector<float>& audio, int window)
{
    std::vector<float> level;
    for (size_t start = 0; start + (size_t) window <= audio.size(); start += (size_t) window)
        level.push_back ((float) measure::rms (audio.data() + start, window));
    return level;
}

// How often the level of a tone rises through its mean: the rate of an LFO on the volume.
double modulationRate (const std::vector<float>& audio, double sampleRate)
{
    constexpr int window = 240;
    auto level = levelEnvelope (audio, window);
    double mean = 0.0;
    for (const float l : level)
        mean += l;
    mean /= (double) level.size();
    for (auto& l : level)
        l -= (float) mean;
    return measure::frequencyByZeroCrossings (level.data(), (int) level.size(), sampleRate / window);
}
} // namespace

TEST_F (ModulatedVoice, LfoRatesFollowTheTempoOrTheirSpeedOnRenderedAudio)
{
    struct Case
    {
        int lfo;
        Settings settings;
        double seconds;
        double expectedHz;
    };
    const Case cases[] = {
        { 1, { { "Sync", 1.0f }, { "Rate", 6.0f }, { "Mode", kRetriggerMode } }, 6.5, 0.5 }, // "1/1" at 120 BPM
        { 1, { { "Sync", 1.0f }, { "Rate", 0.0f }, { "Mode", kRetriggerMode } }, 1.5, 8.0 },
        { 1, { { "Sync", 0.0f }, { "Speed", 5.0f }, { "Mode", kRetriggerMode } }, 1.5, 5.0 },
        { 2, { { "Sync", 1.0f }, { "Rate", 4.0f }, { "Mode", kSharedMode } }, 3.5, 1.0 },
        { 3, { { "Speed", 5.0f } }, 1.5, 5.0 },
        { 4, { { "Speed", 2.5f } }, 2.5, 2.5 },
    };

    for (const auto& c : cases)
    {
        measure::usePlainPatch (*processor);
        routeLfo (c.lfo, kVolumeTarget, c.settings);
        const auto audio = performance::play (*processor, { { { 0.0, 93, true } }, c.seconds });
        EXPECT_NEAR (modulationRate (audio, test::kSampleRate), c.expectedHz, c.expectedHz * 0.01) << "LFO " << c.lfo;
    }
}

// Shared LFOs run on one clock that follows the host tempo: voices started at different moments
// read the same position, while a Retrigger LFO starts again with each voice's note.
TEST_F (ModulatedVoice, SharedLfosRunInStepInEveryVoiceAndWithTheHostTempo)
{
    test::FixedTempoPlayHead playHead { 90.0 };
    processor->setPlayHead (&playHead);

    routeLfo (1, kVolumeTarget, { { "Sync", 1.0f }, { "Rate", 6.0f }, { "Mode", kSharedMode }, { "Depth", 0.2f } });
    routeLfo (2, kVolumeTarget, { { "Sync", 0.0f }, { "Speed", 3.0f }, { "Mode", kRetriggerMode }, { "Depth", 0.2f } });

    juce::MidiBuffer midi;
    int samples = 0;
    const auto block = [&] {
        test::renderBlock (*processor, test::kBlockSize, midi);
        midi.clear();
        samples += test::kBlockSize;
    };

    block();
    const double clockStart = processor->sharedLfoClock.phase[0] - test::kBlockSize * 0.375 / test::kSampleRate;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    for (int b = 0; b < 40; ++b)
        block();
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 0);
    block();

    ASSERT_EQ (test::countActiveVoices (*processor), 2);
    const auto& first = voice (0).modulationSources.lfos;
    const auto& second = voice (1).modulationSources.lfos;
    EXPECT_EQ (first[0].displayCycles, second[0].displayCycles);
    // One bar at 90 BPM is 8/3 s: the clock has run 0.375 cycles a second since it started.
    EXPECT_NEAR (first[0].displayCycles, clockStart + (samples - 1) * 0.375 / test::kSampleRate, 1.0e-6);
    EXPECT_NEAR (second[1].displayCycles, (test::kBlockSize - 1) * 3.0 / test::kSampleRate, 1.0e-6);
    EXPECT_NEAR (first[1].displayCycles, (41 * test::kBlockSize - 1) * 3.0 / test::kSampleRate, 1.0e-6);

    processor->setPlayHead (nullptr);
}

// Below the tempos the standalone application offers, a host's slow tempo reaches the voices' synced
// LFOs as it reaches the shared clock that the LFO picture shows: what is heard is what is drawn.
TEST_F (ModulatedVoice, SyncedLfosFollowASlowHostTempoAsTheSharedClockDoes)
{
    test::FixedTempoPlayHead playHead { 10.0 };
    processor->setPlayHead (&playHead);

    // A sixteenth of a bar at 10 BPM lasts 1.5 s.
    measure::usePlainPatch (*processor);
    routeLfo (1, kVolumeTarget, { { "Sync", 1.0f }, { "Rate", 0.0f }, { "Mode", kRetriggerMode } });
    const auto audio = performance::play (*processor, { { { 0.0, 93, true } }, 6.5 });
    EXPECT_NEAR (modulationRate (audio, test::kSampleRate), 2.0 / 3.0, 2.0 / 3.0 * 0.01);
    EXPECT_NEAR (processor->sharedLfoClock.increment[0] * test::kSampleRate, 2.0 / 3.0, 1.0e-9);

    processor->setPlayHead (nullptr);
}

// Every voice target, reached by an LFO at full depth, is heard: a note rendered with depth 1
// differs from the same note with depth 0. Each target plays in a patch where its setting matters.
TEST_F (ModulatedVoice, EveryVoiceTargetIsHeardAtFullDepth)
{
    const Settings osc2 { { "osc2Mix", 0.5f } };
    const Settings osc3 { { "osc3Mix", 0.5f } };
    const Settings noise { { "osc1Mix", 0.0f }, { "noiseMix", 0.5f }, { "noiseDecay", 2.0f } };
    const Settings amp { { "ampSustain", 0.3f }, { "ampDecay", 0.1f } };
    const Settings filter1 { { "filterRouting", 0.0f }, { "osc1Wave", 0.5f }, { "f1Type", 1.0f }, { "f1Cutoff", 800.0f },
                             { "f1Resonance", 0.5f }, { "f1EnvMod", 0.6f }, { "f1Attack", 0.01f }, { "f1Decay", 0.2f },
                             { "f1Sustain", 0.2f }, { "f1Release", 0.05f }, { "drive", 0.5f }, { "ampRelease", 0.5f } };
    const Settings filter2 { { "filterRouting", 1.0f }, { "osc1Wave", 0.5f }, { "f2Type", 1.0f }, { "f2Cutoff", 800.0f },
                             { "f2Resonance", 0.5f }, { "f2EnvMod", 0.6f }, { "f2Attack", 0.01f }, { "f2Decay", 0.2f },
                             { "f2Sustain", 0.2f }, { "f2Release", 0.05f }, { "f2Drive", 0.5f }, { "ampRelease", 0.5f } };

    const auto with = [] (Settings base, const Settings& more) {
        base.insert (base.end(), more.begin(), more.end());
        return base;
    };

    const std::vector<Settings> contexts {
        {}, {}, {}, {}, { { "osc1Mix", 0.5f } },                                     // 1..5 oscillator 1
        osc2, osc2, osc2, osc2, osc2,                                                   // 6..10
        osc3, osc3, osc3, osc3, osc3,                                                   // 11..15
        noise, with (noise, { { "noiseHighpass", 0.5f } }), noise,                      // 16..18
        with (noise, { { "noiseDecay", 0.1f } }), with (noise, { { "noiseMix", 0.2f } }), // 19, 20
        { { "ampAttack", 0.2f } }, amp, amp, {},                                        // 21..24 amplitude envelope
        {}, {}, {}, {}, {},                                                             // 25..29 analog, octave, volume
        filter1, filter1, filter1, filter1, filter1, filter1, filter1,                  // 30..36
        filter1, filter1, filter1, filter1,                                             // 37..40
        filter2, filter2, filter2, filter2, filter2, filter2, filter2,                  // 41..47
        filter2, filter2, filter2, filter2,                                             // 48..51
        { { "filterRouting", 2.0f }, { "osc1Wave", 0.5f }, { "f1Cutoff", 300.0f }, { "f2Type", 1.0f },
          { "f2Cutoff", 6000.0f }, { "filterMix", 0.3f } },                             // 52
    };
    ASSERT_EQ (contexts.size(), 52u);

    // A cosine at 1 Hz: up during the attack, down in the middle, up again when the key is let go.
    const performance::Score score { { { 0.0, 69, true }, { 1.0, 69, false } }, 1.4 };

    for (int target = 1; target <= 52; ++target)
    {
        measure::usePlainPatch (*processor);
        set (contexts[(size_t) target - 1]);
        routeLfo (1, target, { { "Sync", 0.0f }, { "Speed", 1.0f }, { "Phase", 1.0f }, { "Mode", kRetriggerMode } });

        set ("lfo1Depth", 0.0f);
        const auto still = performance::play (*processor, score);
        const auto stillAgain = performance::play (*processor, score);
        set ("lfo1Depth", 1.0f);
        const auto moved = performance::play (*processor, score);

        EXPECT_TRUE (measure::isFiniteAndNormal (moved.data(), (int) moved.size())) << ModTargets::getDisplay (target);
        EXPECT_TRUE (performance::audiblyDiffers (still, stillAgain, moved, test::kSampleRate))
            << ModTargets::getDisplay (target);
    }
}

// Every effect and EQ target, reached by an LFO at full depth, changes what the effects do.
TEST_F (ModulatedVoice, EveryEffectAndEqTargetIsHeardAtFullDepth)
{
    const Settings mod { { "modEnable", 1.0f }, { "modMix", 0.5f }, { "modDepth", 0.5f }, { "modRate", 0.3f },
                         { "modFeedback", 0.3f } };
    const Settings delay { { "delayEnable", 1.0f }, { "delayMix", 0.4f }, { "delayFeedback", 0.4f } };
    const Settings grit { { "gritEnable", 1.0f }, { "gritWarm", 0.3f }, { "gritTube", 0.3f }, { "gritCrush", 0.3f } };
    const Settings reverb { { "reverbEnable", 1.0f }, { "reverbMix", 0.4f }, { "reverbSize", 0.5f },
                            { "reverbDecay", 0.5f }, { "reverbWidth", 0.5f } };
    const Settings eq { { "eqLowEnable", 1.0f }, { "eqMidEnable", 1.0f }, { "eqMid2Enable", 1.0f },
                        { "eqHighEnable", 1.0f }, { "eqLowGain", 3.0f }, { "eqMidGain", 3.0f },
                        { "eqMid2Gain", 3.0f }, { "eqHighGain", 3.0f } };

    const auto with = [] (Settings base, const Settings& more) {
        base.insert (base.end(), more.begin(), more.end());
        return base;
    };

    // Targets 53..85 in order. Feedback belongs to the flanger and phaser, and the last three
    // reverb settings to the shimmer, ducked and gated modes.
    const std::vector<Settings> contexts {
        mod, mod, with (mod, { { "modType", 1.0f } }), mod, mod, mod,
        delay, delay,
        grit, grit, grit,
        reverb, reverb, reverb, reverb, reverb,
        with (reverb, { { "reverbMode", 4.0f }, { "reverbShimmer", 0.2f } }),
        with (reverb, { { "reverbMode", 5.0f }, { "reverbDuck", 0.2f } }),
        with (reverb, { { "reverbMode", 6.0f } }),
        eq, eq, eq, eq, eq, eq, eq, eq, eq, eq, eq, eq, eq, eq,
    };
    ASSERT_EQ (contexts.size(), 33u);

    // A bright, short note so the effects have something to colour and a tail to shape.
    const performance::Score score { { { 0.0, 57, true }, { 0.6, 57, false } }, 1.2 };

    for (int target = 53; target <= 85; ++target)
    {
        measure::usePlainPatch (*processor);
        set ({ { "osc1Wave", 0.5f }, { "osc2Mix", 0.5f }, { "osc2Coarse", 7.0f }, { "ampRelease", 0.2f } });
        set (contexts[(size_t) target - 53]);
        routeLfo (1, target, { { "Sync", 0.0f }, { "Speed", 1.0f }, { "Phase", 1.0f }, { "Mode", kRetriggerMode } });

        set ("lfo1Depth", 0.0f);
        const auto still = performance::play (*processor, score);
        const auto stillAgain = performance::play (*processor, score);
        set ("lfo1Depth", 1.0f);
        const auto moved = performance::play (*processor, score);

        EXPECT_TRUE (performance::audiblyDiffers (still, stillAgain, moved, test::kSampleRate))
            << ModTargets::getDisplay (target);
    }
}

// A Shared LFO reaches the effects through the first voice even when nothing sounds; a
// Retrigger LFO or an envelope only while its voice sounds.
TEST_F (ModulatedVoice, SharedLfosReachTheEffectsWithoutANote)
{
    routeLfo (1, 60, { { "Mode", kSharedMode }, { "Sync", 0.0f }, { "Speed", 2.0f }, { "Phase", 1.0f } });
    routeLfo (2, 60, { { "Mode", kRetriggerMode } });
    set ("modEnv1Target", 60.0f);
    set ("modEnv1Depth", 1.0f);

    for (int b = 0; b < 8; ++b)
        test::renderBlock (*processor, test::kBlockSize);
    ASSERT_EQ (test::countActiveVoices (*processor), 0);

    // The clock has been advanced past the block: the shared part is the wave at its position.
    const double position = processor->sharedLfoClock.phase[0];
    const auto shared = voice (0).getSharedFXModulation();
    EXPECT_NEAR (shared.delayMix, 0.5f * std::sin (2.0 * 3.14159265358979 * position + 3.14159265358979 / 2.0), 1.0e-5);
    EXPECT_NEAR (voice (3).getSharedFXModulation().delayMix, shared.delayMix, 1.0e-7);
    EXPECT_EQ (voice (0).getVoiceFXModulation().delayMix, 0.0f);
}

TEST_F (ModulatedVoice, EverySourceActiveNeverAllocatesOnTheAudioThread)
{
    set ({ { "modEnable", 1.0f }, { "delayEnable", 1.0f }, { "gritEnable", 1.0f }, { "reverbEnable", 1.0f },
           { "eqLowEnable", 1.0f }, { "eqMidEnable", 1.0f }, { "eqMid2Enable", 1.0f }, { "eqHighEnable", 1.0f } });
    const int targets[] = { 1, 31, 60, 80 };
    for (int k = 0; k < 4; ++k)
    {
        routeLfo (k + 1, targets[k], { { "Wave", (float) (5 + k) } });
        const auto env = "modEnv" + juce::String (k + 1);
        set ((env + "Target").toRawUTF8(), (float) (targets[k] + 3));
        set ((env + "Depth").toRawUTF8(), -0.8f);
    }
    set ({ { "lfo1Mode", 3.0f }, { "lfo2Mode", 7.0f }, { "lfo1Sync", 0.0f }, { "lfo1Speed", 9.0f } });

    juce::AudioBuffer<float> buffer (2, test::kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    processor->processBlock (buffer, midi);

    ScopedAllocationCount count;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        if (block % 20 == 0)
            for (int n = 0; n < 6; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n * 4 + block % 5, (juce::uint8) 100), n * 8);
        if (block % 20 == 12)
            for (int n = 0; n < 6; ++n)
                midi.addEvent (juce::MidiMessage::noteOff (1, 48 + n * 4 + (block - 12) % 5), n * 8);
        buffer.clear();
        processor->processBlock (buffer, midi);
    }
    EXPECT_EQ (count.allocations(), 0);
    EXPECT_TRUE (measure::isFiniteAndNormal (buffer.getReadPointer (0), buffer.getNumSamples()));
}
