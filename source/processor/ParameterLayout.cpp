/*
 * Builds the processor's parameters with their ranges and defaults and arranges them in the group
 * tree given to the host. The work runs in two passes: the add functions fill a table of slots
 * indexed by EP, then groupParameters moves each parameter out of its slot into a subgroup.
 * Ownership travels with it, from slot to subgroup to group to layout. A parameter therefore has
 * to be built before it is grouped, and grouped exactly once; the assertions check both in debug
 * builds.
 */
#include "processor/FiniteParameter.h"
#include "processor/ModTargets.h"
#include "processor/Parameters.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace
{
// Every parameter is first made into its slot, then moved into its subgroup, so the order the host
// lists them in can differ from the order they are built in.
class ParameterSlots
{
public:
    // Start, end and default are real values, not 0..1 positions. JUCE maps a dial position p to
    // start + (end - start) * p^(1 / skew), so a skew below 1 gives the low end more of the dial.
    // The value of ep also selects the ID and the display name.
    void addFloat (EP ep, float start, float end, float interval, float skew, float defaultValue,
                   const juce::AudioParameterFloatAttributes& attributes = {})
    {
        put (ep, std::make_unique<FiniteParameter<juce::AudioParameterFloat>> (idOf (ep), kDisplayNames[ep],
                                                                               juce::NormalisableRange<float> (start, end, interval, skew),
                                                                               defaultValue, attributes));
    }

    // The many 0..1 amounts in steps of one percent.
    void addAmount (EP ep, float defaultValue) { addFloat (ep, 0.0f, 1.0f, 0.01f, 1.0f, defaultValue); }

    // Both bounds are included: -24 to 24 gives 49 values.
    void addInt (EP ep, int minimum, int maximum, int defaultValue)
    {
        put (ep, std::make_unique<FiniteParameter<juce::AudioParameterInt>> (idOf (ep), kDisplayNames[ep], minimum, maximum,
                                                                             defaultValue));
    }

    void addBool (EP ep, bool defaultValue)
    {
        put (ep, std::make_unique<FiniteParameter<juce::AudioParameterBool>> (idOf (ep), kDisplayNames[ep], defaultValue));
    }

    // The parameter's value is an index into choices, so the order of a list is part of what a
    // stored value means. defaultIndex counts from zero.
    void addChoice (EP ep, const juce::StringArray& choices, int defaultIndex)
    {
        put (ep, std::make_unique<FiniteParameter<juce::AudioParameterChoice>> (idOf (ep), kDisplayNames[ep], choices,
                                                                                defaultIndex));
    }

    // Differs from addChoice only by the NonAutomatable wrapper; the three oscillator table
    // selectors are built this way.
    void addNonAutomatableChoice (EP ep, const juce::StringArray& choices, int defaultIndex)
    {
        put (ep, std::make_unique<NonAutomatable<FiniteParameter<juce::AudioParameterChoice>>> (idOf (ep), kDisplayNames[ep],
                                                                                                 choices, defaultIndex));
    }

    // Attack, decay, sustain and release of the amplitude and filter envelopes share their shapes;
    // the square-root skew gives the short times most of the dial.
    void addAdsr (EP attack, EP decay, EP sustain, EP release)
    {
        // At the middle of the dial the attack is 0.5 and the decay about 1.25. Decay starts at
        // 0.001 where attack and release may be 0, and the default sustain of 0 lets the envelope
        // fall all the way after its decay.
        addFloat (attack, 0.0f, 2.0f, 0.001f, 0.5f, 0.003f);
        addFloat (decay, 0.001f, 5.0f, 0.001f, 0.5f, 0.3f);
        addAmount (sustain, 0.0f);
        addFloat (release, 0.0f, 5.0f, 0.001f, 0.5f, 0.1f);
    }

    // Hands over ownership and leaves the slot null, so a second take of the same EP, or one for a
    // parameter that was never built, trips the assertion.
    std::unique_ptr<juce::RangedAudioParameter> take (EP ep)
    {
        jassert (slots[static_cast<size_t> (ep)] != nullptr);
        return std::move (slots[static_cast<size_t> (ep)]);
    }

    // True once every built parameter has found a subgroup. One left behind would be destroyed
    // with the slots and never reach the layout.
    bool allTaken() const
    {
        for (const auto& slot : slots)
            if (slot != nullptr)
                return false;
        return true;
    }

private:
    // The string is the parameter's identity for saved state and the host, so an entry of kBaseIds
    // has to stay as it is once in use. The 1 is JUCE's version hint.
    static juce::ParameterID idOf (EP ep) { return { kBaseIds[ep], 1 }; }

    void put (EP ep, std::unique_ptr<juce::RangedAudioParameter> parameter)
    {
        // Refuses step modulator slots, which are not to be filled here, and a second build of the
        // same EP, which would silently replace the first parameter.
        jassert (! isStepModulatorSlot (ep) && slots[static_cast<size_t> (ep)] == nullptr);
        slots[static_cast<size_t> (ep)] = std::move (parameter);
    }

    // Since the array has EP::count elements, count itself is never a valid slot. That is what
    // lets the modulator tables below use it as a marker.
    std::array<std::unique_ptr<juce::RangedAudioParameter>, EP::count> slots;
};

void addSoundSourceParameters (ParameterSlots& p)
{
    // The columns are table, wave, coarse, fine, unison and mix; the loop picks them by number, so
    // a changed column order must be changed there too.
    const EP oscillators[3][6] = {
        { osc1Table, osc1Wave, osc1Coarse, osc1Fine, osc1Unison, osc1Mix },
        { osc2Table, osc2Wave, osc2Coarse, osc2Fine, osc2Unison, osc2Mix },
        { osc3Table, osc3Wave, osc3Coarse, osc3Fine, osc3Unison, osc3Mix },
    };
    // The third oscillator starts an octave down, as a sub.
    const int coarseDefaults[3] = { 0, 0, -12 };

    for (int i = 0; i < 3; ++i)
    {
        const auto& osc = oscillators[i];
        p.addNonAutomatableChoice (osc[0], choiceNames (kOscTables), 0);
        p.addAmount (osc[1], 0.5f);
        p.addInt (osc[2], -24, 24, coarseDefaults[i]);
        p.addFloat (osc[3], -100.0f, 100.0f, 1.0f, 1.0f, 0.0f);
        p.addAmount (osc[4], 0.0f);
        p.addAmount (osc[5], 0.7f);
    }

    p.addAmount (noiseType, 0.0f);
    p.addFloat (noiseAttack, 0.0f, 2.0f, 0.01f, 1.0f, 0.0f);
    // The default decay is the longest one the range allows.
    p.addFloat (noiseDecay, 0.0f, 2.0f, 0.01f, 1.0f, 2.0f);
    p.addAmount (noiseHighpass, 0.0f);
    p.addAmount (noiseMix, 0.0f);

    p.addAdsr (ampAttack, ampDecay, ampSustain, ampRelease);

    p.addAmount (drift, 0.0f);
    p.addAmount (phaseRandom, 0.0f);
    p.addAmount (unison, 0.0f);
    // This is the drive of filter 1: groupParameters lists it there, beside f2Drive for the second
    // filter.
    p.addAmount (drive, 0.0f);
    p.addAmount (volume, 0.5f);
}

void addPerformanceParameters (ParameterSlots& p)
{
    p.addInt (globalOctave, -2, 2, 0);
    p.addInt (pitchBendRange, 0, 24, 2);
    p.addBool (mono, false);
    // The skew of 0.4 puts about 354 at the middle of the dial, although the range runs to 2000.
    p.addFloat (slide, 0.0f, 2000.0f, 1.0f, 0.4f, 0.0f);

    p.addBool (arpEnable, true);
    // Defaults count from zero, so 8 selects the ninth chord, and kArpChords must keep at least
    // nine entries.
    p.addChoice (arpChord, choiceNames (kArpChords), 8);
    p.addChoice (arpMode, choiceNames (kArpModes), 1);
    p.addChoice (arpRhythm, choiceNames (kArpRhythms), 0);
    p.addChoice (arpRate, choiceNames (kArpRates), 4);
    p.addInt (arpOctaves, 1, 5, 1);
    p.addFloat (arpGate, 1.0f, 100.0f, 1.0f, 1.0f, 50.0f, juce::AudioParameterFloatAttributes().withLabel ("%"));
    p.addBool (arpLatch, true);
}

void addFilterParameters (ParameterSlots& p)
{
    p.addChoice (filterRouting, choiceNames (kFilterRoutings), 0);
    p.addAmount (filterMix, 0.5f);

    // The cutoffs' skew puts about 2 kHz at the middle of the dial.
    p.addFloat (f1Cutoff, 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f);
    // Resonance runs to 1.5, so it cannot use addAmount, which stops at 1.
    p.addFloat (f1Resonance, 0.0f, 1.5f, 0.01f, 1.0f, 0.7f);
    p.addAmount (f1EnvMod, 0.5f);
    p.addAmount (f1Accent, 0.5f);
    p.addAdsr (f1Attack, f1Decay, f1Sustain, f1Release);
    p.addAmount (f1Feedback, 0.0f);
    p.addChoice (f1Type, choiceNames (kFilterTypes), 1);
    p.addChoice (f1Saturation, choiceNames (kFilterSaturations), 0);

    p.addFloat (f2Cutoff, 20.0f, 20000.0f, 1.0f, 0.3f, 1000.0f);
    p.addFloat (f2Resonance, 0.0f, 1.5f, 0.01f, 1.0f, 0.7f);
    p.addAmount (f2EnvMod, 0.5f);
    p.addAmount (f2Feedback, 0.0f);
    p.addAmount (f2Drive, 0.0f);
    p.addChoice (f2Saturation, choiceNames (kFilterSaturations), 0);
    // Filter 2 starts on the eighth type and filter 1 on the second, so inserting entries into
    // kFilterTypes before these changes both defaults.
    p.addChoice (f2Type, choiceNames (kFilterTypes), 7);
    p.addAdsr (f2Attack, f2Decay, f2Sustain, f2Release);
}

void addEffectParameters (ParameterSlots& p)
{
    p.addBool (modEnable, false);
    p.addChoice (modType, choiceNames (kModTypes), 0);
    p.addAmount (modRate, 0.4f);
    p.addAmount (modDepth, 0.6f);
    // The limit of 0.95 stays short of 1, where a plain feedback loop stops dying away; the
    // delay's feedback has the same limit.
    p.addFloat (modFeedback, 0.0f, 0.95f, 0.01f, 1.0f, 0.0f);
    p.addAmount (modMix, 0.8f);
    // Continuous, so a sweep of the tone tilt has no steps.
    p.addFloat (modTone, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    p.addAmount (modDelay, 0.28f);

    p.addBool (delayEnable, false);
    p.addChoice (delayTime, choiceNames (kDelayDivisions), 1);
    p.addFloat (delayFeedback, 0.0f, 0.95f, 0.01f, 1.0f, 0.3f);
    p.addAmount (delayMix, 0.0f);

    p.addBool (gritEnable, false);
    p.addAmount (gritWarm, 0.0f);
    p.addAmount (gritTube, 0.0f);
    p.addAmount (gritCrush, 0.0f);

    p.addBool (reverbEnable, false);
    p.addAmount (reverbSize, 0.5f);
    p.addAmount (reverbDecay, 0.5f);
    p.addAmount (reverbMix, 0.1f);
    p.addAmount (reverbWidth, 0.0f);
    p.addChoice (reverbMode, choiceNames (kReverbModes), 0);
    p.addFloat (reverbPreDelay, 0.0f, 200.0f, 1.0f, 1.0f, 0.0f);
    // ModTargets offers this parameter as "Reverb Amount" and reverbGate as "Reverb Hold".
    p.addAmount (reverbShimmer, 0.5f);
    p.addAmount (reverbDuck, 0.5f);
    p.addFloat (reverbGate, 20.0f, 500.0f, 1.0f, 1.0f, 150.0f);

    p.addAmount (outputVolume, 0.8f);
}

void addEqParameters (ParameterSlots& p)
{
    // Gives the four band gains one shared range of 15 either way, with 0, no change, as the
    // default.
    const auto addGain = [&p] (EP ep) { p.addFloat (ep, -15.0f, 15.0f, 0.1f, 1.0f, 0.0f); };

    p.addBool (eqLowEnable, false);
    p.addBool (eqMid2Enable, false);
    p.addFloat (eqMid2Freq, 200.0f, 8000.0f, 1.0f, 0.3f, 3000.0f);
    addGain (eqMid2Gain);
    p.addFloat (eqMid2Q, 0.3f, 6.0f, 0.01f, 0.5f, 0.7f);
    p.addBool (eqMidEnable, false);
    p.addBool (eqHighEnable, false);
    // The low cut starts at the bottom of its range and eqLpFreq, the high cut, at the top of its
    // own, so both begin where they take away least.
    p.addFloat (eqHpFreq, 20.0f, 1000.0f, 1.0f, 0.3f, 20.0f);
    p.addFloat (eqLowFreq, 40.0f, 500.0f, 1.0f, 0.3f, 120.0f);
    // The step of 0.001 keeps 0.707 on the grid; a step of 0.01, as the mid bands use, would round
    // it to 0.71.
    p.addFloat (eqLowQ, 0.3f, 2.0f, 0.001f, 0.5f, 0.707f);
    addGain (eqLowGain);
    p.addFloat (eqMidFreq, 200.0f, 8000.0f, 1.0f, 0.3f, 1000.0f);
    addGain (eqMidGain);
    p.addFloat (eqMidQ, 0.3f, 6.0f, 0.01f, 0.5f, 0.7f);
    p.addFloat (eqHighFreq, 1000.0f, 18000.0f, 1.0f, 0.3f, 8000.0f);
    p.addFloat (eqHighQ, 0.3f, 2.0f, 0.001f, 0.5f, 0.707f);
    addGain (eqHighGain);
    p.addFloat (eqLpFreq, 1000.0f, 20000.0f, 1.0f, 0.3f, 20000.0f);
}

// LFOs 3 and 4 are simpler than 1 and 2: a slot of `count` marks a control they do not have.
void addModulatorParameters (ParameterSlots& p)
{
    // The list is fetched once for the eight target parameters. Their values are ModTargets
    // indices, so the default of 0 means "Off".
    const auto targetNames = ModTargets::getDisplayNames();

    const EP lfoRows[4][6] = {
        // rate, wave, phase, depth, target, mode
        { lfo1Rate, lfo1Wave, lfo1Phase, lfo1Depth, lfo1Target, lfo1Mode },
        { lfo2Rate, lfo2Wave, lfo2Phase, lfo2Depth, lfo2Target, lfo2Mode },
        { count, lfo3Wave, count, lfo3Depth, lfo3Target, count },
        { count, lfo4Wave, count, lfo4Depth, lfo4Target, count },
    };

    // The numbers below follow the column comment above. Every control a row does have gets the
    // same range and default whichever LFO it belongs to, and skipping count matters because it
    // would index past the end of the slots.
    for (const auto& row : lfoRows)
    {
        if (row[0] != count) p.addChoice (row[0], choiceNames (kLfoRates), 6);
        if (row[1] != count) p.addChoice (row[1], choiceNames (kLfoWaves), 0);
        if (row[2] != count) p.addChoice (row[2], choiceNames (kLfoPhases), 0);
        // Depth is signed and starts at 0, so a target can be driven either way from its own
        // setting.
        if (row[3] != count) p.addFloat (row[3], -1.0f, 1.0f, 0.01f, 1.0f, 0.0f);
        if (row[4] != count) p.addChoice (row[4], targetNames, 0);
        if (row[5] != count) p.addChoice (row[5], choiceNames (kLfoModes), 0);
    }

    p.addBool (lfo1Enable, true);
    p.addBool (lfo2Enable, true);

    // The sync choice exists for LFOs 1 and 2, while all four have a free speed. With a skew of
    // 0.35 the middle of the speed dial is about 1.42.
    const EP syncSlots[4] = { lfo1Sync, lfo2Sync, count, count };
    const EP speedSlots[4] = { lfo1Speed, lfo2Speed, lfo3Speed, lfo4Speed };

    for (int i = 0; i < 4; ++i)
    {
        if (syncSlots[i] != count)
            p.addChoice (syncSlots[i], choiceNames (kLfoSyncModes), 1);
        p.addFloat (speedSlots[i], 0.05f, 10.0f, 0.001f, 0.35f, 2.0f);
    }

    p.addBool (modEnv1Enable, true);
    p.addBool (modEnv2Enable, true);

    // Envelopes 3 and 4 have no decay or sustain, and count marks the gaps as in the LFO table.
    const EP envelopeRows[4][6] = {
        // depth, target, attack, decay, sustain, release
        { modEnv1Depth, modEnv1Target, modEnv1Attack, modEnv1Decay, modEnv1Sustain, modEnv1Release },
        { modEnv2Depth, modEnv2Target, modEnv2Attack, modEnv2Decay, modEnv2Sustain, modEnv2Release },
        { modEnv3Depth, modEnv3Target, modEnv3Attack, count, count, modEnv3Release },
        { modEnv4Depth, modEnv4Target, modEnv4Attack, count, count, modEnv4Release },
    };

    for (const auto& row : envelopeRows)
    {
        if (row[0] != count) p.addFloat (row[0], -1.0f, 1.0f, 0.01f, 1.0f, 0.0f);
        if (row[1] != count) p.addChoice (row[1], targetNames, 0);
        // Attack, decay and release share the range 0 to 2 with 0.5 at the middle of the dial;
        // they differ in their defaults.
        if (row[2] != count) p.addFloat (row[2], 0.0f, 2.0f, 0.001f, 0.5f, 0.01f);
        if (row[3] != count) p.addFloat (row[3], 0.0f, 2.0f, 0.001f, 0.5f, 0.3f);
        if (row[4] != count) p.addAmount (row[4], 0.5f);
        if (row[5] != count) p.addFloat (row[5], 0.0f, 2.0f, 0.001f, 0.5f, 0.3f);
    }
}

// The tree the host shows. The order within each subgroup is the host's list order, which follows
// the panels rather than the slot numbers.
class GroupBuilder
{
public:
    explicit GroupBuilder (ParameterSlots& slotsToUse) : slots (slotsToUse) {}

    // Opens a top-level group after storing the previous one. It must come before the first
    // addSubgroup, which adds to the open group without checking that there is one.
    void beginGroup (const char* groupId, const char* groupName)
    {
        finishGroup();
        group = std::make_unique<juce::AudioProcessorParameterGroup> (groupId, groupName, separator);
    }

    void addSubgroup (const char* subgroupId, const char* subgroupName, std::initializer_list<EP> parameters)
    {
        auto subgroup = std::make_unique<juce::AudioProcessorParameterGroup> (subgroupId, subgroupName, separator);
        // Taking in list order fixes the order the host sees. Naming an EP in two subgroups would
        // find its slot empty the second time.
        for (auto ep : parameters)
            subgroup->addChild (slots.take (ep));
        group->addChild (std::move (subgroup));
    }

    // Call it last and once: it stores the group still open, then moves the layout out. The
    // explicit move is needed because layout is a member and ParameterLayout cannot be copied.
    juce::AudioProcessorValueTreeState::ParameterLayout finish()
    {
        finishGroup();
        return std::move (layout);
    }

private:
    // JUCE puts this between nested group names, as in "FX / Delay".
    static constexpr const char* separator = " / ";

    void finishGroup()
    {
        // The null test covers the first beginGroup, when there is nothing to store yet. Moving
        // the group out leaves the pointer null, so the same group cannot be added twice.
        if (group != nullptr)
            layout.add (std::move (group));
    }

    // A reference, so the slots have to outlive the builder.
    ParameterSlots& slots;
    std::unique_ptr<juce::AudioProcessorParameterGroup> group;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
};

// A parameter added to one of the build functions needs a place in one of these lists as well. The
// lists cut across those functions: mono is built with the performance controls but shown under
// Analog, and the amp envelope is built with the sound sources but shown under Envelopes.
juce::AudioProcessorValueTreeState::ParameterLayout groupParameters (ParameterSlots& p)
{
    GroupBuilder b (p);

    b.beginGroup ("oscillators", "Oscillators");
    b.addSubgroup ("oscillators_osc1", "Oscillator 1", { osc1Table, osc1Wave, osc1Unison, osc1Coarse, osc1Fine, osc1Mix });
    b.addSubgroup ("oscillators_osc2", "Oscillator 2", { osc2Table, osc2Wave, osc2Unison, osc2Coarse, osc2Fine, osc2Mix });
    b.addSubgroup ("oscillators_osc3", "Oscillator 3", { osc3Table, osc3Wave, osc3Unison, osc3Coarse, osc3Fine, osc3Mix });
    b.addSubgroup ("oscillators_noise", "Noise", { noiseType, noiseHighpass, noiseAttack, noiseDecay, noiseMix });
    b.addSubgroup ("oscillators_analog", "Analog", { drift, phaseRandom, unison, mono });
    b.addSubgroup ("oscillators_oscVolume", "Volume", { volume });

    b.beginGroup ("filters", "Filters");
    b.addSubgroup ("filters_routing", "Routing", { filterRouting, filterMix });
    b.addSubgroup ("filters_filter1", "Filter 1", { f1Type, f1Cutoff, f1Resonance, f1Feedback, drive, f1Saturation,
                                                    f1EnvMod, f1Accent, f1Attack, f1Decay, f1Sustain, f1Release });
    b.addSubgroup ("filters_filter2", "Filter 2", { f2Type, f2Cutoff, f2Resonance, f2Feedback, f2Drive, f2Saturation,
                                                    f2EnvMod, f2Attack, f2Decay, f2Sustain, f2Release });

    b.beginGroup ("lfos", "LFOs");
    b.addSubgroup ("lfos_lfo1", "LFO 1", { lfo1Phase, lfo1Mode, lfo1Sync, lfo1Speed, lfo1Rate,
                                           lfo1Wave, lfo1Depth, lfo1Target, lfo1Enable });
    b.addSubgroup ("lfos_lfo2", "LFO 2", { lfo2Phase, lfo2Mode, lfo2Sync, lfo2Speed, lfo2Rate,
                                           lfo2Wave, lfo2Depth, lfo2Target, lfo2Enable });
    b.addSubgroup ("lfos_lfo3", "LFO 3", { lfo3Speed, lfo3Wave, lfo3Depth, lfo3Target });
    b.addSubgroup ("lfos_lfo4", "LFO 4", { lfo4Speed, lfo4Wave, lfo4Depth, lfo4Target });

    b.beginGroup ("envelopes", "Envelopes");
    b.addSubgroup ("envelopes_amp", "Amp", { ampAttack, ampDecay, ampSustain, ampRelease });
    b.addSubgroup ("envelopes_env1", "Envelope 1", { modEnv1Attack, modEnv1Decay, modEnv1Sustain, modEnv1Release,
                                                     modEnv1Depth, modEnv1Target, modEnv1Enable });
    b.addSubgroup ("envelopes_env2", "Envelope 2", { modEnv2Attack, modEnv2Decay, modEnv2Sustain, modEnv2Release,
                                                     modEnv2Depth, modEnv2Target, modEnv2Enable });
    b.addSubgroup ("envelopes_env3", "Envelope 3", { modEnv3Attack, modEnv3Release, modEnv3Depth, modEnv3Target });
    b.addSubgroup ("envelopes_env4", "Envelope 4", { modEnv4Attack, modEnv4Release, modEnv4Depth, modEnv4Target });

    b.beginGroup ("fx", "FX");
    b.addSubgroup ("fx_mod", "Modulation", { modEnable, modType, modRate, modDepth, modFeedback, modDelay, modTone, modMix });
    b.addSubgroup ("fx_delay", "Delay", { delayEnable, delayTime, delayFeedback, delayMix });
    b.addSubgroup ("fx_grit", "Grit", { gritEnable, gritWarm, gritTube, gritCrush });
    b.addSubgroup ("fx_reverb", "Reverb", { reverbEnable, reverbMode, reverbSize, reverbDecay, reverbPreDelay,
                                            reverbWidth, reverbShimmer, reverbDuck, reverbGate, reverbMix });
    b.addSubgroup ("fx_output", "Output", { outputVolume });

    b.beginGroup ("eq", "EQ");
    b.addSubgroup ("eq_low", "Low", { eqLowEnable, eqHpFreq, eqLowFreq, eqLowGain, eqLowQ });
    b.addSubgroup ("eq_mid1", "Mid 1", { eqMidEnable, eqMidFreq, eqMidGain, eqMidQ });
    b.addSubgroup ("eq_mid2", "Mid 2", { eqMid2Enable, eqMid2Freq, eqMid2Gain, eqMid2Q });
    b.addSubgroup ("eq_high", "High", { eqHighEnable, eqHighFreq, eqHighGain, eqHighQ, eqLpFreq });

    b.beginGroup ("settings", "Settings");
    b.addSubgroup ("settings_performance", "Performance", { globalOctave, pitchBendRange, slide });
    b.addSubgroup ("settings_arp", "Arp", { arpEnable, arpChord, arpMode, arpRhythm, arpRate, arpOctaves, arpGate, arpLatch });

    return b.finish();
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout SynthAudioProcessor::createParameterLayout()
{
    ParameterSlots slots;
    // These six calls could run in any order, since a parameter's slot depends on its EP alone,
    // but all must finish before groupParameters starts taking.
    addSoundSourceParameters (slots);
    addPerformanceParameters (slots);
    addFilterParameters (slots);
    addEffectParameters (slots);
    addEqParameters (slots);
    addModulatorParameters (slots);

    auto layout = groupParameters (slots);
    // Catches a parameter that was built but left out of the groups; the opposite mistake,
    // grouping one that was not built, is caught in take.
    jassert (slots.allTaken());
    return layout;
}
