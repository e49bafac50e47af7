#include "tabs/EffectsRules.h"

namespace
{
struct NormalisedValue
{
    EP slot;
    float normalised;
};

// The plain state every Randomize starts from, in the order it is written: all four sections
// off, each with values that sound right the moment it is switched on.
constexpr NormalisedValue kPlainState[] {
    { EP::modEnable, 0.0f },      { EP::modType, 0.0f },        { EP::modRate, 0.4f },
    { EP::modDepth, 0.6f },       { EP::modTone, 0.5f },        // a flat tone, half way between dark and bright
    { EP::modDelay, 0.28f },      { EP::modFeedback, 0.0f },    { EP::modMix, 0.8f },
    { EP::delayEnable, 0.0f },    { EP::delayTime, 3.0f / 11.0f }, // "1/8"
    { EP::delayFeedback, 0.3f },  { EP::delayMix, 0.3f },
    { EP::gritEnable, 0.0f },     { EP::gritWarm, 0.0f },       { EP::gritTube, 0.0f },
    { EP::gritCrush, 0.0f },      { EP::reverbMode, 0.0f },     { EP::reverbPreDelay, 0.0f },
    { EP::reverbShimmer, 0.5f },  { EP::reverbDuck, 0.5f },     { EP::reverbGate, 0.27083334f }, // 150 ms
    { EP::reverbEnable, 0.0f },   { EP::reverbSize, 0.5f },     { EP::reverbDecay, 0.5f },
    { EP::reverbWidth, 1.0f },    { EP::reverbMix, 0.3f },
};

// The settings of a modulation type; a type without a centre delay leaves it as it is.
struct ModulationType
{
    float below;
    int index;
    float rate;
    float depth;
    float delay;
    float feedback;
};

constexpr float kKeepDelay = -1.0f;
// Chorus half the time, flanger and phaser a quarter each.
constexpr ModulationType kModulationTypeDraw[] { { 0.5f, 0, 0.4f, 0.6f, 0.28f, 0.0f },
                                                 { 0.75f, 1, 0.28f, 0.8f, kKeepDelay, 0.8f },
                                                 { 1.0f, 2, 0.14f, 0.8f, kKeepDelay, 0.8f } };

struct DivisionChoice
{
    float below;
    int index;
};

constexpr int kEighth = 3; // "1/8"
constexpr int kRareDivision = -1;
// Mostly straight eighths, then sixteenths and dotted eighths.
constexpr DivisionChoice kDelayDivisionDraw[] { { 0.6f, kEighth }, { 0.8f, 0 }, { 0.9f, 4 }, { 1.0f, kRareDivision } };
// "1/16.", "1/16T", "1/8T" and "1/4", equally rare.
constexpr int kRareDivisions[] { 1, 2, 5, 6 };

constexpr float kOutputVolume = 0.8f;
// Grit makes the signal louder; the output comes down by this much per unit of warmth and tube.
constexpr float kVolumeDropPerGrit = 0.25f;

class EffectsBuilder
{
public:
    EffectsBuilder (ParameterSnapshot& snapshotToWrite, DrawSource& drawsToUse) : snapshot (snapshotToWrite), draws (drawsToUse) {}

    EffectsOutcome build()
    {
        for (const auto& value : kPlainState)
            snapshot.setNormalised (value.slot, value.normalised);

        outcome.modulation = switchOnByChance (EP::modEnable, 0.2f);
        if (outcome.modulation)
            buildModulation();

        outcome.delay = switchOnByChance (EP::delayEnable, 0.5f);
        if (outcome.delay)
        {
            const auto& division = firstBelow (kDelayDivisionDraw, draw());
            const int index = division.index == kRareDivision ? kRareDivisions[draws.nextInt ((int) std::size (kRareDivisions))]
                                                              : division.index;
            snapshot.setPlain (EP::delayTime, (float) index);
            drawDelayLevels();
        }

        const float addedGrit = buildGrit();

        outcome.reverb = switchOnByChance (EP::reverbEnable, 0.5f);
        if (outcome.reverb)
            buildReverb();

        if (! (outcome.modulation || outcome.delay || outcome.grit || outcome.reverb))
            fallBackOnDelay();

        snapshot.setNormalised (EP::outputVolume, kOutputVolume - kVolumeDropPerGrit * addedGrit);
        return outcome;
    }

private:
    void buildModulation()
    {
        snapshot.setNormalised (EP::modTone, draw() * 0.5f + 0.25f);
        snapshot.setNormalised (EP::modMix, 0.8f);
        const auto& type = firstBelow (kModulationTypeDraw, draw());
        snapshot.setPlain (EP::modType, (float) type.index);
        snapshot.setNormalised (EP::modRate, type.rate);
        snapshot.setNormalised (EP::modDepth, type.depth);
        if (type.delay != kKeepDelay)
            snapshot.setNormalised (EP::modDelay, type.delay);
        snapshot.setNormalised (EP::modFeedback, type.feedback);
    }

    void drawDelayLevels()
    {
        snapshot.setNormalised (EP::delayFeedback, draw() * 0.45f + 0.05f);
        snapshot.setNormalised (EP::delayMix, draw() * 0.3f + 0.1f);
    }

    // Returns the warmth and tube it added together, which the output volume makes up for. Grit
    // switched on without any of its three flavours drawn still gets a little warmth.
    float buildGrit()
    {
        if (! draws.chance (0.4f))
            return 0.0f;

        outcome.grit = true;
        snapshot.setNormalised (EP::gritEnable, 1.0f);
        const bool warmDrawn = draws.chance (0.5f);
        const bool tubeDrawn = draws.chance (0.5f);
        const bool crushDrawn = draws.chance (0.1f);
        if (! (warmDrawn || tubeDrawn || crushDrawn))
        {
            snapshot.setNormalised (EP::gritWarm, 0.2f);
            return 0.2f;
        }

        const float warm = warmDrawn ? draw() * 0.6f : 0.0f;
        const float tube = tubeDrawn ? draw() * 0.5f : 0.0f;
        snapshot.setNormalised (EP::gritWarm, warm);
        snapshot.setNormalised (EP::gritTube, tube);
        snapshot.setNormalised (EP::gritCrush, crushDrawn ? draw() * 0.5f + 0.2f : 0.0f);
        return warm + tube;
    }

    void buildReverb()
    {
        snapshot.setPlain (EP::reverbMode, (float) draws.nextInt ((int) std::size (kReverbModes)));
        snapshot.setNormalised (EP::reverbPreDelay, draw() * 0.25f);
        snapshot.setNormalised (EP::reverbSize, draw());
        snapshot.setNormalised (EP::reverbDecay, draw());
        snapshot.setNormalised (EP::reverbWidth, draw());
        snapshot.setNormalised (EP::reverbMix, draw() * 0.5f + 0.1f);
        snapshot.setNormalised (EP::reverbShimmer, draw() * 0.5f + 0.2f);
        snapshot.setNormalised (EP::reverbDuck, draw() * 0.6f + 0.2f);
        snapshot.setNormalised (EP::reverbGate, draw() * 0.5f + 0.1f);
    }

    // A setting without any effect sounds dry next to the others: an eighth-note delay at least,
    // and half the time a narrow, quiet hall behind it.
    void fallBackOnDelay()
    {
        outcome.fallback = true;
        outcome.delay = true;
        snapshot.setNormalised (EP::delayEnable, 1.0f);
        snapshot.setPlain (EP::delayTime, (float) kEighth);
        drawDelayLevels();
        if (draws.chance (0.5f))
        {
            outcome.reverb = true;
            snapshot.setNormalised (EP::reverbEnable, 1.0f);
            snapshot.setNormalised (EP::reverbSize, 0.5f);
            snapshot.setNormalised (EP::reverbDecay, 0.5f);
            snapshot.setNormalised (EP::reverbWidth, 0.0f);
            snapshot.setNormalised (EP::reverbMix, 0.1f);
        }
    }

    bool switchOnByChance (EP toggle, float probability)
    {
        const bool on = draws.chance (probability);
        snapshot.setNormalised (toggle, on ? 1.0f : 0.0f);
        return on;
    }

    float draw() { return draws.nextFloat(); }

    ParameterSnapshot& snapshot;
    DrawSource& draws;
    EffectsOutcome outcome;
};
} // namespace

EffectsOutcome randomiseEffects (ParameterSnapshot& snapshot, DrawSource& draws)
{
    return EffectsBuilder (snapshot, draws).build();
}
