/*
 * Walks the patch section by section and offers its settings to one pass, which nudges them in the
 * snapshot. Levels above 0, analog amounts and the filter routing decide what is offered; the amp
 * envelope always is. Offers consume draws, so reordering the sections or their tables changes the
 * result of a given draw sequence.
 */
#include "tabs/OscPatchRules.h"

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

// A slot without a parameter counts as 0, so what it guards is skipped without using a draw.
bool isAbove0 (const ParameterSnapshot& snapshot, EP slot)
{
    return snapshot.has (slot) && snapshot.normalised (slot) > 0.0f;
}
} // namespace

MutationOutcome mutateOscPatch (ParameterSnapshot& snapshot, DrawSource& draws)
{
    MutationPass pass (snapshot, draws);
    // A silent source is left alone.
    if (isAbove0 (snapshot, EP::osc1Mix))
        pass.offerEach (kOscillator1);
    if (isAbove0 (snapshot, EP::osc2Mix))
        pass.offerEach (kOscillator2);
    if (isAbove0 (snapshot, EP::osc3Mix))
        pass.offerEach (kOscillator3);
    if (isAbove0 (snapshot, EP::noiseMix))
        pass.offerEach (kNoise);
    pass.offerEach (kAmpEnvelope);

    // An analog control at 0 is switched off, and stays so.
    for (auto slot : kAnalog)
        if (isAbove0 (snapshot, slot))
            pass.offer (slot);

    // The routing is read but never offered, so a mutation keeps the patch's filter layout.
    const auto routing = (int) snapshot.plain (EP::filterRouting);
    if (routingPlaysFilter1 (routing))
        pass.offerEach (kFilter1);
    if (routingPlaysFilter2 (routing))
        pass.offerEach (kFilter2);
    if (routing == VoiceFilterSection::parallel)
        pass.offer (EP::filterMix);

    // The outcome lists the slots whose chance failed too, and is moved out, so the pass ends
    // here.
    return pass.finish();
}
