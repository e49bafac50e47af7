/*
 * Turns cached parameter values into the settings of one block and runs the output stages over
 * that block in place. The settings come first: the EQ's modulation is folded into its parameters
 * here, while the other effects receive theirs beside their settings, when they are called. Both
 * entry points then share one runner and differ only in whether they declare the block silent on
 * arrival. That declaration lets stages at rest be skipped until one of them produces sound.
 */
#include "processor/EffectsChain.h"

#include "dsp/Silence.h"
#include "processor/Parameters.h"

#include <cmath>

namespace effectschain
{
namespace
{
constexpr float kFrequencyOctaves = 4.0f;
constexpr float kQOctaves = 2.0f;
constexpr float kGainDecibels = 15.0f;

// The lower bound when below it, else the smaller of the value and the upper bound.
float clampTo (float value, float lowest, float highest) noexcept
{
    // The lower bound is tested first, so it would win if the two bounds ever crossed.
    return value < lowest ? lowest : juce::jmin (value, highest);
}

// Modulation multiplies rather than adds, so equal steps are equal musical intervals: 1000 Hz at
// modulation 0.5 over 4 octaves gives 1000 * 2^2 = 4000 Hz, and at -0.5 gives 250 Hz.
float octavesFrom (float value, float modulation, float octaves, float lowest, float highest) noexcept
{
    return clampTo (value * std::exp2 (octaves * modulation), lowest, highest);
}
} // namespace

// The array must reach every slot read here. Values are copied without clamping, so their ranges
// have to hold already in the cache.
FXParams makeFXParams (const float* v) noexcept
{
    auto isOn = [v] (EP slot) { return v[slot] > 0.5f; };
    // The cast drops the fraction, so 2.9 selects index 2.
    auto index = [v] (EP slot) { return (int) v[slot]; };

    FXParams p;
    p.modEnable = isOn (modEnable);
    p.modType = index (modType);
    p.modRate = v[modRate];
    p.modDepth = v[modDepth];
    p.modFeedback = v[modFeedback];
    p.modMix = v[modMix];
    p.modTone = v[modTone];
    p.modDelay = v[modDelay];

    p.delayEnable = isOn (delayEnable);
    p.delayTime = index (delayTime);
    p.delayFeedback = v[delayFeedback];
    p.delayMix = v[delayMix];

    p.gritEnable = isOn (gritEnable);
    p.gritWarm = v[gritWarm];
    p.gritTube = v[gritTube];
    // Runs opposite to the crush amount: 0 gives 16, 0.5 gives 8.5 and 1 gives 1.
    p.gritBits = 16.0f - 15.0f * v[gritCrush];
    p.gritCrush = v[gritCrush];

    p.reverbMode = index (reverbMode);
    p.reverbPreDelay = v[reverbPreDelay];
    p.reverbShimmer = v[reverbShimmer];
    p.reverbDuck = v[reverbDuck];
    p.reverbGate = v[reverbGate];
    p.reverbEnable = isOn (reverbEnable);
    p.reverbSize = v[reverbSize];
    p.reverbDecay = v[reverbDecay];
    p.reverbMix = v[reverbMix];
    p.reverbWidth = v[reverbWidth];

    p.outputVolume = v[outputVolume];
    return p;
}

EqProcessor::Params makeEqParams (const float* v, const FXModulation& m) noexcept
{
    auto frequency = [v] (EP slot, float mod, float lowest, float highest)
    { return octavesFrom (v[slot], mod, kFrequencyOctaves, lowest, highest); };
    auto q = [v] (EP slot, float mod, float highest) { return octavesFrom (v[slot], mod, kQOctaves, 0.3f, highest); };
    // The sum is held, not the modulation: 10 dB at modulation 0.5 comes to 17.5 and is cut to 15.
    auto gain = [v] (EP slot, float mod) { return clampTo (v[slot] + kGainDecibels * mod, -15.0f, 15.0f); };

    EqProcessor::Params p;
    p.eqLowEnable = v[eqLowEnable] > 0.5f;
    p.eqMid2Enable = v[eqMid2Enable] > 0.5f;
    p.eqMid2Freq = frequency (eqMid2Freq, m.eqMid2Freq, 200.0f, 8000.0f);
    p.eqMid2Gain = gain (eqMid2Gain, m.eqMid2Gain);
    p.eqMid2Q = q (eqMid2Q, m.eqMid2Q, 6.0f);
    p.eqMidEnable = v[eqMidEnable] > 0.5f;
    p.eqHighEnable = v[eqHighEnable] > 0.5f;
    p.eqHpFreq = frequency (eqHpFreq, m.eqHpFreq, 20.0f, 1000.0f);
    p.eqLowQ = q (eqLowQ, m.eqLowQ, 2.0f);
    p.eqLowFreq = frequency (eqLowFreq, m.eqLowFreq, 40.0f, 500.0f);
    p.eqLowGain = gain (eqLowGain, m.eqLowGain);
    p.eqMidFreq = frequency (eqMidFreq, m.eqMidFreq, 200.0f, 8000.0f);
    p.eqMidGain = gain (eqMidGain, m.eqMidGain);
    p.eqMidQ = q (eqMidQ, m.eqMidQ, 6.0f);
    p.eqHighQ = q (eqHighQ, m.eqHighQ, 2.0f);
    p.eqHighFreq = frequency (eqHighFreq, m.eqHighFreq, 1000.0f, 18000.0f);
    p.eqHighGain = gain (eqHighGain, m.eqHighGain);
    p.eqLpFreq = frequency (eqLpFreq, m.eqLpFreq, 1000.0f, 20000.0f);
    return p;
}

namespace
{
SilentBlockOutcome run (juce::AudioBuffer<float>& buffer, Stages stages, const FXParams& fxParams,
                        const EqProcessor::Params& eqParams, const FXModulation& modulation, double sampleRate,
                        double bpm, bool silentInput)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    auto& effects = stages.effects;

    // While the block is still silent, a stage at rest is passed by; every other stage is called
    // and checks its own switch.
    bool silent = silentInput;
    // Starts as true only for a silent block and is cleared by the first stage that has to run.
    SilentBlockOutcome outcome { false, silentInput };
    // The order of the test matters: with sound in the block, atRest is not even asked. Once
    // silent turns false it stays false for the rest of the block, so later stages run even if one
    // of them mutes the signal.
    auto stage = [&] (auto&& atRest, auto&& passBy, auto&& apply)
    {
        if (silent && atRest())
        {
            passBy();
            return;
        }
        // Cleared even if the stage then gives out silence, because it still had memory to work
        // off.
        outcome.everyStagePassed = false;
        apply();
        if (silent)
            silent = silence::isSilent (buffer, numChannels);
    };
    const auto nothing = [] {};

    stage ([&] { return effects.modulationAtRest (0, fxParams, modulation, numChannels); },
           [&] { effects.restModulation (0, fxParams, numChannels, numSamples); },
           [&] { effects.applyModulation (buffer, 0, fxParams, modulation); });
    stage ([&] { return effects.delayAtRest (stages.delayLine, fxParams, modulation, numChannels, sampleRate); },
           nothing,
           [&] { effects.applyDelay (buffer, stages.delayLine, fxParams, modulation, sampleRate, bpm); });
    stage ([&] { return effects.gritAtRest (fxParams, modulation, numChannels); },
           [&] { effects.restGrit (fxParams, numChannels, numSamples); },
           [&] { effects.applyGrit (buffer, fxParams, modulation); });
    stage ([&] { return effects.reverbAtRest (fxParams, modulation); },
           [&] { effects.restReverb (fxParams, modulation, numSamples); },
           [&] { effects.applyReverb (buffer, fxParams, modulation); });
    stage ([&] { return stages.eq.isAtRest (eqParams); }, nothing, [&] { stages.eq.process (buffer, eqParams); });

    // A buffer still marked as cleared holds only zeros, which no gain changes. The volume is not
    // a stage, so it affects neither silent nor the outcome.
    if (numChannels > 0 && ! buffer.hasBeenCleared())
        buffer.applyGain (0, numSamples, fxParams.outputVolume);

    // A stage that blew up must not reach the host: its samples leave as silence and the
    // stages with memory start again from silence at the next block.
    if (! silent)
    {
        // Runs before the limiter, so that no bad sample enters the limiter's own state. Only the
        // bad samples are zeroed; finite neighbours keep their values, and the loop goes on to the
        // end to catch them all.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]))
                {
                    samples[i] = 0.0f;
                    outcome.foundNonFinite = true;
                }
        }
    }

    stage ([&] { return stages.limiter.isAtRest(); },
           [&] { stages.limiter.passSilence (numSamples); },
           [&] { stages.limiter.process (buffer, numChannels, numSamples); });
    return outcome;
}
} // namespace

bool process (juce::AudioBuffer<float>& buffer, Stages stages, const FXParams& fxParams,
              const EqProcessor::Params& eqParams, const FXModulation& modulation, double sampleRate, double bpm)
{
    // With false every stage is applied, so everyStagePassed is always false here and only the
    // other flag is worth returning.
    return run (buffer, stages, fxParams, eqParams, modulation, sampleRate, bpm, false).foundNonFinite;
}

SilentBlockOutcome processSilentBlock (juce::AudioBuffer<float>& buffer, Stages stages, const FXParams& fxParams,
                                       const EqProcessor::Params& eqParams, const FXModulation& modulation,
                                       double sampleRate, double bpm)
{
    // The caller must make sure that the buffer really is silent. It is not checked here, and a
    // stage at rest would leave any sound in it unprocessed.
    return run (buffer, stages, fxParams, eqParams, modulation, sampleRate, bpm, true);
}
} // namespace effectschain
