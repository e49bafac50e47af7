#include "tabs/EffectsRules.h"

#include "dsp/ReverbProcessor.h"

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

bool isOn (const ParameterSnapshot& snapshot, EP toggle)
{
    return snapshot.plain (toggle) > 0.5f;
}
} // namespace

MutationOutcome mutateEffects (ParameterSnapshot& snapshot, DrawSource& draws)
{
    MutationPass pass (snapshot, draws);
    if (isOn (snapshot, EP::modEnable))
    {
        pass.offerEach (kModulationValues);
        // Flanger and phaser feed back; the chorus has its centre delay instead.
        pass.offer ((int) snapshot.plain (EP::modType) != kChorus ? EP::modFeedback : EP::modDelay);
    }
    if (isOn (snapshot, EP::delayEnable))
        pass.offerEach (kDelayValues);
    if (isOn (snapshot, EP::gritEnable))
        pass.offerEach (kGritValues);
    if (isOn (snapshot, EP::reverbEnable))
    {
        pass.offerEach (kReverbValues);
        pass.offer (reverbModeValue ((int) snapshot.plain (EP::reverbMode)));
    }

    // Every call changes something while any section is on.
    const auto& candidates = pass.candidates();
    if (! pass.nudgedAny() && ! candidates.empty())
        nudgeParameter (snapshot, candidates[(size_t) draws.nextInt ((int) candidates.size())], draws);

    return pass.finish();
}
