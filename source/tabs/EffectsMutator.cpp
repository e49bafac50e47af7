#include "tabs/EffectsRules.h"

#include "dsp/ReverbProcessor.h"
#include "tabs/ParameterNudge.h"

namespace
{
constexpr int kChorus = 0;

constexpr EP kModulationValues[] { EP::modTone, EP::modRate, EP::modDepth, EP::modMix };
constexpr EP kDelayValues[] { EP::delayFeedback, EP::delayMix };
constexpr EP kGritValues[] { EP::gritWarm, EP::gritTube, EP::gritCrush };
constexpr EP kReverbValues[] { EP::reverbSize, EP::reverbDecay, EP::reverbMix, EP::reverbPreDelay };

// The one reverb value that only some modes use: the one their page shows.
EP reverbModeValue (int mode) noexcept
{
    switch (mode)
    {
        case ReverbProcessor::shimmerMode: return EP::reverbShimmer;
        case ReverbProcessor::ducked:      return EP::reverbDuck;
        case ReverbProcessor::gated:       return EP::reverbGate;
        default:                           return EP::reverbWidth;
    }
}

struct Mutation
{
    ParameterSnapshot& snapshot;
    DrawSource& draws;
    EffectsMutationOutcome outcome;
    bool changed = false;

    bool isOn (EP toggle) const { return snapshot.plain (toggle) > 0.5f; }

    void step (EP slot)
    {
        outcome.candidates.push_back (slot);
        changed = nudgeParameterOnEvenChance (snapshot, slot, draws) || changed;
    }

    template <std::size_t N>
    void stepEach (const EP (&slots)[N])
    {
        for (auto slot : slots)
            step (slot);
    }
};
} // namespace

EffectsMutationOutcome mutateEffects (ParameterSnapshot& snapshot, DrawSource& draws)
{
    Mutation mutation { snapshot, draws, {} };
    if (mutation.isOn (EP::modEnable))
    {
        mutation.stepEach (kModulationValues);
        // Flanger and phaser feed back; the chorus has its centre delay instead.
        mutation.step ((int) snapshot.plain (EP::modType) != kChorus ? EP::modFeedback : EP::modDelay);
    }
    if (mutation.isOn (EP::delayEnable))
        mutation.stepEach (kDelayValues);
    if (mutation.isOn (EP::gritEnable))
        mutation.stepEach (kGritValues);
    if (mutation.isOn (EP::reverbEnable))
    {
        mutation.stepEach (kReverbValues);
        mutation.step (reverbModeValue ((int) snapshot.plain (EP::reverbMode)));
    }

    // Every call changes something while any section is on.
    const auto& candidates = mutation.outcome.candidates;
    if (! mutation.changed && ! candidates.empty())
        nudgeParameter (snapshot, candidates[(size_t) draws.nextInt ((int) candidates.size())], draws);

    return std::move (mutation.outcome);
}
