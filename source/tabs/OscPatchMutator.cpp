#include "tabs/OscPatchRules.h"

#include "tabs/ParameterNudge.h"

namespace
{
// Each source's level comes last, so the level that decided the source is heard is the one it had.
constexpr EP kOscillator1[] { EP::osc1Wave, EP::osc1Fine, EP::osc1Unison, EP::osc1Mix };
constexpr EP kOscillator2[] { EP::osc2Wave, EP::osc2Fine, EP::osc2Unison, EP::osc2Mix };
constexpr EP kOscillator3[] { EP::osc3Wave, EP::osc3Fine, EP::osc3Unison, EP::osc3Mix };
constexpr EP kNoise[] { EP::noiseType, EP::noiseAttack, EP::noiseDecay, EP::noiseHighpass, EP::noiseMix };
constexpr EP kAmpEnvelope[] { EP::ampAttack, EP::ampDecay, EP::ampSustain, EP::ampRelease };
constexpr EP kAnalog[] { EP::drift, EP::phaseRandom, EP::unison };
constexpr EP kFilter1[] { EP::f1Cutoff, EP::f1Resonance, EP::f1Feedback, EP::drive, EP::f1EnvMod,
                          EP::f1Accent, EP::f1Attack, EP::f1Decay, EP::f1Sustain, EP::f1Release };
constexpr EP kFilter2[] { EP::f2Cutoff, EP::f2Resonance, EP::f2Feedback, EP::f2Drive, EP::f2EnvMod,
                          EP::f2Attack, EP::f2Decay, EP::f2Sustain, EP::f2Release };

struct Mutation
{
    ParameterSnapshot& snapshot;
    DrawSource& draws;
    OscMutationOutcome outcome;

    bool isAbove0 (EP slot) const { return snapshot.has (slot) && snapshot.normalised (slot) > 0.0f; }

    void step (EP slot)
    {
        outcome.candidates.push_back (slot);
        nudgeParameterOnEvenChance (snapshot, slot, draws);
    }

    template <std::size_t N>
    void stepEach (const EP (&slots)[N])
    {
        for (auto slot : slots)
            step (slot);
    }

    template <std::size_t N>
    void stepEachWhileHeard (EP level, const EP (&slots)[N])
    {
        if (isAbove0 (level))
            stepEach (slots);
    }
};
} // namespace

OscMutationOutcome mutateOscPatch (ParameterSnapshot& snapshot, DrawSource& draws)
{
    Mutation mutation { snapshot, draws, {} };
    mutation.stepEachWhileHeard (EP::osc1Mix, kOscillator1);
    mutation.stepEachWhileHeard (EP::osc2Mix, kOscillator2);
    mutation.stepEachWhileHeard (EP::osc3Mix, kOscillator3);
    mutation.stepEachWhileHeard (EP::noiseMix, kNoise);
    mutation.stepEach (kAmpEnvelope);

    // An analog control at 0 is switched off, and stays so.
    for (auto slot : kAnalog)
        if (mutation.isAbove0 (slot))
            mutation.step (slot);

    const auto routing = (int) snapshot.plain (EP::filterRouting);
    if (routingPlaysFilter1 (routing))
        mutation.stepEach (kFilter1);
    if (routingPlaysFilter2 (routing))
        mutation.stepEach (kFilter2);
    if (routing == VoiceFilterSection::parallel)
        mutation.step (EP::filterMix);

    return std::move (mutation.outcome);
}
