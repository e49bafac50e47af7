#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/Performance.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// A patch in which nearly every setting is heard: three oscillators through two parallel filters,
// every LFO and modulation envelope at work, every effect and EQ band on, and a phrase with two
// overlapping notes, a bent pitch wheel and a release. Nothing in it is random (no noise, no Fat
// copies, whose phases are), so a change of any size shows sample by sample.
const Settings kRichPatch {
    { "osc1Table", 0.0f }, { "osc1Wave", 0.3f }, { "osc1Mix", 0.6f },
    { "osc2Table", 1.0f }, { "osc2Wave", 0.4f }, { "osc2Coarse", 7.0f }, { "osc2Fine", 10.0f }, { "osc2Mix", 0.4f },
    { "osc3Table", 2.0f }, { "osc3Wave", 0.5f }, { "osc3Coarse", -12.0f }, { "osc3Fine", -10.0f }, { "osc3Mix", 0.3f },
    { "filterRouting", 2.0f }, { "filterMix", 0.4f },
    { "f1Type", 1.0f }, { "f1Cutoff", 1500.0f }, { "f1Resonance", 0.5f }, { "f1EnvMod", 0.4f }, { "f1Accent", 0.3f },
    { "f1Attack", 0.05f }, { "f1Decay", 0.3f }, { "f1Sustain", 0.3f }, { "f1Release", 0.2f },
    { "f1Feedback", 0.2f }, { "drive", 0.3f }, { "f1Saturation", 1.0f },
    { "f2Type", 3.0f }, { "f2Cutoff", 2500.0f }, { "f2Resonance", 0.4f }, { "f2EnvMod", 0.4f },
    { "f2Attack", 0.05f }, { "f2Decay", 0.3f }, { "f2Sustain", 0.3f }, { "f2Release", 0.2f },
    { "f2Feedback", 0.2f }, { "f2Drive", 0.3f }, { "f2Saturation", 2.0f },
    { "ampAttack", 0.02f }, { "ampDecay", 0.3f }, { "ampSustain", 0.6f }, { "ampRelease", 0.3f },
    { "unison", 0.2f }, { "volume", 0.4f },
    { "lfo1Enable", 1.0f }, { "lfo1Depth", 0.3f }, { "lfo1Target", 3.0f }, { "lfo1Sync", 1.0f }, { "lfo1Rate", 2.0f }, { "lfo1Speed", 5.0f }, { "lfo1Mode", 1.0f },
    { "lfo2Enable", 1.0f }, { "lfo2Depth", 0.3f }, { "lfo2Target", 31.0f }, { "lfo2Sync", 0.0f }, { "lfo2Speed", 3.0f }, { "lfo2Wave", 2.0f }, { "lfo2Mode", 1.0f },
    { "lfo3Depth", 0.3f }, { "lfo3Target", 29.0f }, { "lfo3Speed", 2.0f }, { "lfo3Wave", 1.0f },
    { "lfo4Depth", 0.3f }, { "lfo4Target", 8.0f }, { "lfo4Speed", 4.0f },
    { "modEnv1Enable", 1.0f }, { "modEnv1Depth", 0.4f }, { "modEnv1Target", 1.0f },
    { "modEnv1Attack", 0.1f }, { "modEnv1Decay", 0.2f }, { "modEnv1Sustain", 0.4f }, { "modEnv1Release", 0.3f },
    { "modEnv2Enable", 1.0f }, { "modEnv2Depth", 0.4f }, { "modEnv2Target", 42.0f },
    { "modEnv2Attack", 0.1f }, { "modEnv2Decay", 0.2f }, { "modEnv2Sustain", 0.4f }, { "modEnv2Release", 0.3f },
    { "modEnv3Depth", 0.5f }, { "modEnv3Target", 31.0f }, { "modEnv3Attack", 0.2f }, { "modEnv3Release", 0.3f },
    { "modEnv4Depth", 0.3f }, { "modEnv4Target", 52.0f }, { "modEnv4Attack", 0.3f }, { "modEnv4Release", 0.2f },
    { "modEnable", 1.0f }, { "modType", 0.0f }, { "modMix", 0.4f },
    { "delayEnable", 1.0f }, { "delayMix", 0.3f }, { "delayFeedback", 0.3f },
    { "gritEnable", 1.0f }, { "gritWarm", 0.2f }, { "gritTube", 0.2f }, { "gritCrush", 0.2f },
    { "reverbEnable", 1.0f }, { "reverbMix", 0.3f },
    { "eqLowEnable", 1.0f }, { "eqMidEnable", 1.0f }, { "eqMid2Enable", 1.0f }, { "eqHighEnable", 1.0f },
    { "eqLowGain", 3.0f }, { "eqMidGain", 3.0f }, { "eqMid2Gain", 3.0f }, { "eqHighGain", 3.0f },
    { "outputVolume", 0.8f },
};

// Noise, held while the key is, without the oscillators, filters and effects that would mask its
// colour and level.
const Settings kNoiseAlone { { "noiseMix", 0.5f }, { "noiseDecay", 2.0f }, { "osc1Mix", 0.0f }, { "osc2Mix", 0.0f },
                             { "osc3Mix", 0.0f }, { "filterRouting", 4.0f }, { "modEnable", 0.0f },
                             { "delayEnable", 0.0f }, { "gritEnable", 0.0f }, { "reverbEnable", 0.0f },
                             { "eqLowEnable", 0.0f }, { "eqMidEnable", 0.0f }, { "eqMid2Enable", 0.0f },
                             { "eqHighEnable", 0.0f } };
Settings withNoiseAlone (const Settings& more)
{
    auto settings = kNoiseAlone;
    settings.insert (settings.end(), more.begin(), more.end());
    return settings;
}

// Settings that are heard only together with another one.
const std::map<juce::String, Settings> kContexts {
    { "noiseType", kNoiseAlone },
    { "noiseAttack", kNoiseAlone },
    { "noiseDecay", withNoiseAlone ({ { "noiseDecay", 0.3f } }) },
    { "noiseHighpass", withNoiseAlone ({ { "noiseType", 0.5f }, { "noiseHighpass", 0.5f } }) }, // pink: as much to lose in every octave
    { "slide", { { "mono", 1.0f } } },                         // glides only between mono notes
    { "lfo1Speed", { { "lfo1Sync", 0.0f } } },                 // the free speed, when not synced
    { "lfo2Rate", { { "lfo2Sync", 1.0f } } },                  // the division, when synced
    { "modFeedback", { { "modType", 1.0f } } },                // the flanger and phaser have feedback
    { "reverbShimmer", { { "reverbMode", 4.0f } } },           // "Shimmer"
    { "reverbDuck", { { "reverbMode", 5.0f } } },              // "Ducked"
    { "reverbGate", { { "reverbMode", 6.0f }, { "ampRelease", 0.05f }, { "delayEnable", 0.0f } } }, // "Gated": the hold shows once the input stops
    { "arpChord", { { "arpEnable", 1.0f } } },
    { "arpMode", { { "arpEnable", 1.0f } } },
    { "arpRhythm", { { "arpEnable", 1.0f } } },
    { "arpRate", { { "arpEnable", 1.0f } } },
    { "arpOctaves", { { "arpEnable", 1.0f } } },
    { "arpGate", { { "arpEnable", 1.0f } } },
    { "arpLatch", { { "arpEnable", 1.0f } } },
};

const performance::Score kPhrase { { { 0.0, 57, true }, { 0.1, 64, true }, { 0.45, 57, false }, { 0.45, 64, false } },
                                   0.8, 10000, 0.8f };

// Half the usual rate keeps the 161 renders of the rich patch quick; every setting still shows.
constexpr double kSampleRate = 24000.0;

void apply (SynthAudioProcessor& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        test::setParameter (processor, id, value);
}

// Another value of the parameter, well away from the one it has: a switch flips, a choice moves to
// another entry, a number moves by a third of its range.
float anotherValue (juce::RangedAudioParameter& parameter)
{
    const float now = parameter.getValue();
    const int steps = parameter.getNumSteps();
    if (steps == 2)
        return now < 0.5f ? 1.0f : 0.0f;
    return now <= 0.5f ? now + 0.34f : now - 0.34f;
}
} // namespace

// Every parameter of the tree reaches the voices or the effects: moved away from its value in a
// patch where it matters, it changes the rendered audio.
TEST (VoiceParameterPush, EveryParameterIsHeard)
{
    auto processor = test::makePreparedProcessor (kSampleRate);
    ASSERT_EQ (processor->getParameters().size(), 161);

    const auto contextOf = [] (const juce::String& id) {
        const auto found = kContexts.find (id);
        return found != kContexts.end() ? found->second : Settings {};
    };
    const auto preparePatch = [&processor] (const Settings& context) {
        measure::usePlainPatch (*processor);
        apply (*processor, kRichPatch);
        apply (*processor, context);
    };

    // The unchanged patch of each context, rendered twice to learn how far it differs from itself;
    // the parameters without a context share one.
    struct Reference
    {
        std::vector<float> audio, again;
    };
    std::map<juce::String, Reference> references;

    for (auto* base : processor->getParameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto id = parameter.getParameterID();
        const auto context = contextOf (id);
        const auto key = kContexts.count (id) != 0 ? id : juce::String();

        if (references.count (key) == 0)
        {
            preparePatch (context);
            auto audio = performance::play (*processor, kPhrase);
            auto again = performance::play (*processor, kPhrase);
            references[key] = { std::move (audio), std::move (again) };
        }
        const auto& reference = references.at (key);

        preparePatch (context);
        parameter.setValueNotifyingHost (anotherValue (parameter));
        const auto changed = performance::play (*processor, kPhrase);

        EXPECT_TRUE (performance::audiblyDiffers (reference.audio, reference.again, changed, kSampleRate)) << id;
    }
}
