#include "tabs/ModulationRules.h"

#include "processor/VantrelUtils.h"

#include <algorithm>
#include <cmath>

namespace ModulationRules
{
namespace
{
// Target indices of the target table that the exclusions name.
constexpr int kTargetsPerOscillator = 5; // position, coarse, fine, fat, mix
constexpr int kNoiseType = 16;
constexpr int kNoiseDecay = 19;         // the noise mix (20) stays: it fades the noise in
constexpr int kGlobalOctave = 28;
constexpr int kFilter1Type = 30;
constexpr int kFilter1Release = 40;
constexpr int kFilter2Type = 41;
constexpr int kFilter2Release = 51;
constexpr int kFiltersMix = 52;
constexpr int kModRate = 53;
constexpr int kModFeedback = 55;
constexpr int kModDelay = 58;
constexpr int kDelayFeedback = 59;
constexpr int kDelayMix = 60;
constexpr int kGritWarm = 61;
constexpr int kGritCrush = 63;
constexpr int kReverbSize = 64;
constexpr int kReverbWidth = 66;
constexpr int kReverbAmount = 69;
constexpr int kReverbDucking = 70;
constexpr int kReverbHold = 71;
constexpr int kEqLowCut = 72;
constexpr int kEqHighCut = 85;

constexpr int kTargetOff = 0;

enum FilterRouting
{
    filter1Only,
    filter2Only,
    parallel,
    serial,
    routingOff
};

// Reverb modes; the four before shimmer are the plain ones (hall, room, plate, bright).
constexpr int kShimmerMode = 4;
constexpr int kDuckedMode = 5;
constexpr int kGatedMode = 6;

// The weights of `VantrelUtils::pickModulationTarget`'s groups: never the master volume, the
// filter and amp moves and the gentle timbre moves favoured, everything else now and then.
constexpr float kVolumeWeight = 0.0f;
constexpr float kFilterAndAmpWeight = 0.4f;
constexpr float kTimbreWeight = 0.4f;
constexpr float kOtherTargetsWeight = 0.2f;

// Chance that the next source of a page is randomised too, once the previous one was.
constexpr float kLfoContinueChance = 0.5f;
constexpr float kEnvelopeContinueChance = 0.3f;

constexpr float kMinimumRandomDepth = 0.3f;
constexpr float kRandomDepthSpan = 0.7f;

constexpr float kSyncChance = 0.7f;
constexpr float kSlowestRandomSpeedHz = 0.1f;
constexpr float kRandomSpeedRatio = 80.0f; // up to 8 Hz

constexpr float kPreferredRateChance = 0.7f;
constexpr int kNumRates = 15;

constexpr float kPhaseZeroChance = 0.8f;
constexpr int kNumOtherPhases = 3;
constexpr float kSharedModeChance = 0.8f;
constexpr int kNumOtherModes = 7;

// Waves: Sine and Triangle most of the time, the plain shapes ("Ramp Up" to "Random Ramp") often,
// "Drift", "Smooth Random" and "Impulse" seldom. The odds are cumulative: 0.3 each for Sine,
// Triangle and the plain shapes, 0.1 for the rare ones.
constexpr float kSineOdds = 0.3f;
constexpr float kSineOrTriangleOdds = 0.6f;
constexpr float kCommonWaveOdds = 0.9f;
constexpr int kSine = 0;
constexpr int kTriangle = 1;
constexpr int kFirstPlainShape = 2;
constexpr int kNumPlainShapes = 5;
constexpr int kFirstRareWave = 7;
constexpr int kNumRareWaves = 3;

// A time or level drawn mostly from one span and now and then from another.
struct TwoSpanDraw
{
    float firstChance, firstStart, firstWidth, secondStart, secondWidth;
};

constexpr TwoSpanDraw kAttackDraw { 0.8f, 0.0f, 0.2f, 0.2f, 0.8f };  // mostly snappy
constexpr TwoSpanDraw kDecayDraw { 0.7f, 0.1f, 0.4f, 0.5f, 0.5f };
constexpr TwoSpanDraw kReleaseDraw { 0.8f, 0.1f, 0.3f, 0.4f, 0.6f };

// Headroom of a guarded setting.
constexpr double kLevelTop = 1.0;
constexpr double kTimeTopSeconds = 5.0;
constexpr double kTimeBottomSeconds = 0.001;
constexpr double kAmpleLevelRoom = 0.1;
constexpr double kLevelBudget = 0.2;     // a level with ample room gets this much
constexpr double kLargestBudget = 0.35;
constexpr double kSmallestGuardStep = 0.001;
constexpr double kStepRoundingSlack = 1e-9;
constexpr float kGuardNegativeChance = 0.15f;
constexpr float kAmpLfoFastestHz = 2.0f;
constexpr int kAmpLfoShortestRate = 4; // "1/2"
constexpr float kAmpEnvelopeShortestSeconds = 0.02f;

constexpr float kSilentDepth = 0.001f;
constexpr float kZeroDepthNormalised = 0.5f; // depths are bipolar
constexpr float kSilentNormalisedDepth = 0.001f;
constexpr float kMutationChance = 0.5f;
constexpr float kWaveStepChance = 0.1f;
constexpr float kRateStepChance = 0.05f;
constexpr float kSpeedNudgeChance = 0.5f;
constexpr float kNudgeSpan = 0.2f; // a nudge moves a normalised value by up to half of this either way
constexpr float kSmallestDepth = 0.01f;
constexpr float kSmallestDepthStep = 0.01f;
constexpr float kDepthStepSpan = 0.19f;
constexpr float kSwallowedStep = 0.005f;
constexpr float kLowestNonZeroSetting = 0.01f;

constexpr float kRetargetDepthLimit = 0.15f;
// An envelope needs room to push its target, normalised, in the direction of its depth.
constexpr float kRetargetTopEdge = 0.99f;
constexpr float kRetargetBottomEdge = 0.01f;

void exclude (std::vector<int>& excluded, int first, int last)
{
    for (int target = first; target <= last; ++target)
        excluded.push_back (target);
}

bool contains (const std::vector<int>& list, int value)
{
    return std::find (list.begin(), list.end(), value) != list.end();
}

int plainIndex (const ParameterSnapshot& snapshot, EP slot)
{
    return (int) snapshot.plain (slot);
}

bool isSwitchedOff (const ParameterSnapshot& snapshot, EP enableSlot)
{
    return snapshot.has (enableSlot) && snapshot.plain (enableSlot) < 0.5f;
}

// A random depth, loud enough to be heard.
float drawDepth (juce::Random& random)
{
    const float sign = random.nextBool() ? 1.0f : -1.0f;
    return sign * (kMinimumRandomDepth + kRandomDepthSpan * random.nextFloat());
}

// Picks a target the patch can hear, keeps later sources of the same page off it and writes it.
int pickTarget (ParameterSnapshot& snapshot, EP targetSlot, std::vector<int>& exclusions, juce::Random& random)
{
    const int target = VantrelUtils::pickModulationTarget (kVolumeWeight, kFilterAndAmpWeight, kTimbreWeight,
                                                           kOtherTargetsWeight, exclusions, random);
    if (target >= 0)
    {
        exclusions.push_back (target);
        snapshot.setPlain (targetSlot, (float) target);
    }
    return target;
}

int drawSyncRate (juce::Random& random)
{
    if (random.nextFloat() < kPreferredRateChance)
        return kPreferredSyncRates[(size_t) random.nextInt ((int) kPreferredSyncRates.size())];
    return random.nextInt (kNumRates);
}

int drawPageWave (juce::Random& random)
{
    const float u = random.nextFloat();
    if (u < kSineOdds)
        return kSine;
    if (u < kSineOrTriangleOdds)
        return kTriangle;
    if (u < kCommonWaveOdds)
        return kFirstPlainShape + random.nextInt (kNumPlainShapes);
    return kFirstRareWave + random.nextInt (kNumRareWaves);
}

// A single source drawn afresh leans less on Sine and Triangle than a whole page does.
int drawSingleWave (juce::Random& random)
{
    if (random.nextFloat() < kCommonWaveOdds)
        return random.nextInt (kFirstRareWave);
    return kFirstRareWave + random.nextInt (kNumRareWaves);
}

int drawPhase (juce::Random& random)
{
    return random.nextFloat() < kPhaseZeroChance ? 0 : 1 + random.nextInt (kNumOtherPhases);
}

int drawMode (juce::Random& random)
{
    return random.nextFloat() < kSharedModeChance ? 0 : 1 + random.nextInt (kNumOtherModes);
}

float drawTwoSpan (const TwoSpanDraw& draw, juce::Random& random)
{
    const float u1 = random.nextFloat();
    const float u2 = random.nextFloat();
    return u1 < draw.firstChance ? draw.firstStart + draw.firstWidth * u2 : draw.secondStart + draw.secondWidth * u2;
}

// Sustain leans to the middle: the mean of two draws.
float drawSustain (juce::Random& random)
{
    const float u1 = random.nextFloat();
    const float u2 = random.nextFloat();
    return (u1 + u2) / 2.0f;
}

enum class WaveRule
{
    page,
    single
};

// Everything of an LFO after its reset; the depth goes in last.
int randomizeLfoAssignment (ParameterSnapshot& snapshot, int number, std::vector<int>& exclusions, WaveRule waveRule,
                            juce::Random& random)
{
    const auto& lfo = kLfoSlots[(size_t) (number - 1)];
    randomizeLfoTiming (snapshot, number, random);
    const float depth = drawDepth (random);
    const int target = pickTarget (snapshot, lfo.target, exclusions, random);
    // LFOs 3 and 4 have no rate, phase or mode; the draws are made all the same.
    snapshot.setPlain (lfo.rate, (float) drawSyncRate (random));
    snapshot.setPlain (lfo.wave, (float) (waveRule == WaveRule::page ? drawPageWave (random) : drawSingleWave (random)));
    snapshot.setPlain (lfo.phase, (float) drawPhase (random));
    snapshot.setPlain (lfo.mode, (float) drawMode (random));
    snapshot.setPlain (lfo.depth, guardEnvelopeModulation (snapshot, SourceKind::lfo, number, target, depth, random));
    return target;
}

// Everything of an envelope after its reset; the depth goes in last.
int randomizeEnvelopeAssignment (ParameterSnapshot& snapshot, int number, std::vector<int>& exclusions,
                                 juce::Random& random)
{
    const auto& envelope = kEnvelopeSlots[(size_t) (number - 1)];
    const float depth = drawDepth (random);
    const int target = pickTarget (snapshot, envelope.target, exclusions, random);
    // Envelopes 3 and 4 have no decay or sustain; the draws are made all the same.
    snapshot.setNormalised (envelope.attack, drawTwoSpan (kAttackDraw, random));
    snapshot.setNormalised (envelope.decay, drawTwoSpan (kDecayDraw, random));
    snapshot.setNormalised (envelope.sustain, drawSustain (random));
    snapshot.setNormalised (envelope.release, drawTwoSpan (kReleaseDraw, random));
    snapshot.setPlain (envelope.depth,
                       guardEnvelopeModulation (snapshot, SourceKind::envelope, number, target, depth, random));
    return target;
}

bool isValidSourceNumber (int number)
{
    return number >= 1 && number <= kSourcesPerKind;
}

const GuardedTarget* findGuardedTarget (int target)
{
    for (const auto& row : kGuardedTargets)
        if (row.target == target)
            return &row;
    return nullptr;
}

double headroom (const GuardedTarget& guarded, double value)
{
    const double top = guarded.isLevel ? kLevelTop : kTimeTopSeconds;
    const double bottom = guarded.isLevel ? 0.0 : kTimeBottomSeconds;
    return std::max (0.0, std::min ({ top - value, value - bottom, value / 2.0 }));
}

// Softens a source on the amplitude envelope: smooth, slow LFOs and envelopes that do not snap.
void softenAmpModulation (ParameterSnapshot& snapshot, SourceKind kind, int number, juce::Random& random)
{
    if (kind == SourceKind::lfo)
    {
        const auto& lfo = kLfoSlots[(size_t) (number - 1)];
        snapshot.setPlain (lfo.wave, (float) kAmpLfoWaves[(size_t) random.nextInt ((int) kAmpLfoWaves.size())]);
        if (snapshot.has (lfo.speed))
            snapshot.setPlain (lfo.speed, std::min (snapshot.plain (lfo.speed), kAmpLfoFastestHz));
        if (snapshot.has (lfo.rate))
            snapshot.setPlain (lfo.rate, (float) std::max (plainIndex (snapshot, lfo.rate), kAmpLfoShortestRate));
        return;
    }

    const auto& envelope = kEnvelopeSlots[(size_t) (number - 1)];
    for (const EP slot : { envelope.attack, envelope.decay, envelope.release })
        if (snapshot.has (slot))
            snapshot.setPlain (slot, std::max (snapshot.plain (slot), kAmpEnvelopeShortestSeconds));
}

bool isActiveForMutation (const ParameterSnapshot& snapshot, EP enableSlot, EP depthSlot)
{
    return ! isSwitchedOff (snapshot, enableSlot)
        && std::abs (snapshot.normalised (depthSlot) - kZeroDepthNormalised) > kSilentNormalisedDepth;
}

bool isActiveForRetarget (const ParameterSnapshot& snapshot, const SourceSlots& source)
{
    return std::abs (snapshot.plain (source.depth)) > kSilentDepth
        && ! isSwitchedOff (snapshot, source.enable);
}

float drawNudge (juce::Random& random)
{
    return kNudgeSpan * random.nextFloat() - kNudgeSpan / 2.0f;
}

// One step to a neighbouring choice, held at the ends.
float steppedChoice (const ParameterSnapshot& snapshot, EP slot, juce::Random& random)
{
    const float lastIndex = snapshot.range (slot).end;
    const float index = std::round (snapshot.normalised (slot) * lastIndex) + (random.nextBool() ? 1.0f : -1.0f);
    return juce::jlimit (0.0f, lastIndex, index);
}

// Nudges the depth of every active source of a page and hands it to `mutateShape` for the rest.
// When every depth's coin failed, one active source, chosen evenly, moves its depth anyway: a
// Mutate always changes something that sounds.
template <typename Slots, typename MutateShape>
void mutateActiveSources (ParameterSnapshot& snapshot, const std::array<Slots, kSourcesPerKind>& sources,
                          juce::Random& random, MutateShape&& mutateShape)
{
    std::vector<EP> activeDepths;
    bool anyDepthMoved = false;
    for (const auto& source : sources)
    {
        if (! isActiveForMutation (snapshot, source.enable, source.depth))
            continue;
        activeDepths.push_back (source.depth);
        anyDepthMoved = mutateBipolarDepth (snapshot, source.depth, random, false) || anyDepthMoved;
        mutateShape (source);
    }

    if (! activeDepths.empty() && ! anyDepthMoved)
        mutateBipolarDepth (snapshot, activeDepths[(size_t) random.nextInt ((int) activeDepths.size())], random, true);
}

// An envelope pushes its target in the direction of its depth, so a target already at that end
// would not move.
bool envelopeHasRoom (const ParameterSnapshot& snapshot, EP parameter, float depth)
{
    const float position = snapshot.normalised (parameter);
    return depth >= 0.0f ? position < kRetargetTopEdge : position > kRetargetBottomEdge;
}
} // namespace

std::vector<int> targetExclusions (const ParameterSnapshot& snapshot)
{
    std::vector<int> excluded { kGlobalOctave };
    exclude (excluded, kEqLowCut, kEqHighCut);

    const EP oscillatorMixes[] = { EP::osc1Mix, EP::osc2Mix, EP::osc3Mix };
    for (int i = 0; i < 3; ++i)
        if (snapshot.plain (oscillatorMixes[i]) == 0.0f)
            exclude (excluded, 1 + i * kTargetsPerOscillator, (i + 1) * kTargetsPerOscillator);

    if (snapshot.plain (EP::noiseMix) == 0.0f)
        exclude (excluded, kNoiseType, kNoiseDecay);

    switch (plainIndex (snapshot, EP::filterRouting))
    {
        case filter1Only: exclude (excluded, kFilter2Type, kFiltersMix); break;
        case filter2Only: exclude (excluded, kFilter1Type, kFilter1Release); excluded.push_back (kFiltersMix); break;
        case parallel: break;
        case routingOff: exclude (excluded, kFilter1Type, kFiltersMix); break;
        case serial:
        default: excluded.push_back (kFiltersMix); break; // in series there is nothing to blend
    }

    if (isSwitchedOff (snapshot, EP::modEnable))
        exclude (excluded, kModRate, kModDelay);
    else if (plainIndex (snapshot, EP::modType) == 0)
        excluded.push_back (kModFeedback); // the chorus has no feedback
    else
        excluded.push_back (kModDelay);    // flanger and phaser have no delay control

    if (isSwitchedOff (snapshot, EP::delayEnable))
        exclude (excluded, kDelayFeedback, kDelayMix);

    if (isSwitchedOff (snapshot, EP::gritEnable))
        exclude (excluded, kGritWarm, kGritCrush);

    if (isSwitchedOff (snapshot, EP::reverbEnable))
    {
        exclude (excluded, kReverbSize, kReverbHold);
    }
    else
    {
        // Each special mode has its own one of amount, ducking and hold, and none has a width.
        const int mode = plainIndex (snapshot, EP::reverbMode);
        if (mode >= kShimmerMode)
            excluded.push_back (kReverbWidth);
        if (mode != kShimmerMode)
            excluded.push_back (kReverbAmount);
        if (mode != kDuckedMode)
            excluded.push_back (kReverbDucking);
        if (mode != kGatedMode)
            excluded.push_back (kReverbHold);
    }

    return excluded;
}

void resetSource (ParameterSnapshot& snapshot, SourceKind kind, int number)
{
    const auto source = sourceSlots (kind, number);
    for (const EP slot : source.assignment)
    {
        if (slot == source.depth)
            snapshot.setPlain (slot, 0.0f);
        else
            snapshot.setNormalised (slot, 0.0f);
    }
}

void randomizeLfoTiming (ParameterSnapshot& snapshot, int lfoNumber, juce::Random& random)
{
    const auto& lfo = kLfoSlots[(size_t) (lfoNumber - 1)];
    if (snapshot.has (lfo.sync))
        snapshot.setNormalised (lfo.sync, random.nextFloat() < kSyncChance ? 1.0f : 0.0f);
    if (snapshot.has (lfo.speed))
        snapshot.setPlain (lfo.speed, kSlowestRandomSpeedHz * std::pow (kRandomSpeedRatio, random.nextFloat()));
    snapshot.setNormalised (lfo.enable, 1.0f);
}

float guardEnvelopeModulation (ParameterSnapshot& snapshot, SourceKind kind, int number, int target, float depth,
                               juce::Random& random)
{
    const auto* guarded = findGuardedTarget (target);
    if (guarded == nullptr)
        return depth;

    const double room = headroom (*guarded, snapshot.plain (guarded->parameter));
    double budget = guarded->isLevel && room > kAmpleLevelRoom ? kLevelBudget : 2.0 * room;
    budget = std::min (budget, kLargestBudget);

    // Other sources already on this target share the budget; a switched-off LFO or envelope does not.
    const auto own = sourceSlots (kind, number);
    for (const auto& other : kAllSourceSlots)
    {
        if (other.depth == own.depth || isSwitchedOff (snapshot, other.enable))
            continue;
        if (plainIndex (snapshot, other.target) == target)
            budget -= std::abs (snapshot.plain (other.depth));
    }

    // Between half the budget and the budget, in whole steps of the depth.
    const double step = std::max ((double) snapshot.range (own.depth).interval, kSmallestGuardStep);
    const double share = 0.5 + 0.5 * random.nextFloat();
    const double amount = std::floor (share * std::max (budget, 0.0) / step + kStepRoundingSlack) * step;
    const bool negative = random.nextFloat() < kGuardNegativeChance;

    if (amount < kSilentDepth)
        snapshot.setPlain (own.target, (float) kTargetOff);

    if (guarded->isAmp)
        softenAmpModulation (snapshot, kind, number, random);

    return (float) (negative ? -amount : amount);
}

RandomizeResult randomizeLfos (ParameterSnapshot& snapshot, juce::Random& random)
{
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        resetSource (snapshot, SourceKind::lfo, number);
        const auto& lfo = kLfoSlots[(size_t) (number - 1)];
        snapshot.setNormalised (lfo.enable, 1.0f);
        snapshot.setNormalised (lfo.sync, snapshot.defaultNormalised (lfo.sync));
        snapshot.setNormalised (lfo.speed, snapshot.defaultNormalised (lfo.speed));
    }

    auto exclusions = targetExclusions (snapshot);
    RandomizeResult result;
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        if (number > 1 && random.nextFloat() >= kLfoContinueChance)
            break;
        result.chosenTargets[(size_t) (number - 1)] =
            randomizeLfoAssignment (snapshot, number, exclusions, WaveRule::page, random);
        result.count = number;
    }
    return result;
}

RandomizeResult randomizeEnvelopes (ParameterSnapshot& snapshot, juce::Random& random)
{
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        resetSource (snapshot, SourceKind::envelope, number);
        snapshot.setNormalised (kEnvelopeSlots[(size_t) (number - 1)].enable, 1.0f);
    }

    // Only this page's own choices are kept apart: an envelope may share a target with an LFO.
    auto exclusions = targetExclusions (snapshot);
    RandomizeResult result;
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        if (number > 1 && random.nextFloat() >= kEnvelopeContinueChance)
            break;
        result.chosenTargets[(size_t) (number - 1)] = randomizeEnvelopeAssignment (snapshot, number, exclusions, random);
        result.count = number;
    }
    return result;
}

int randomizeSingleLfo (ParameterSnapshot& snapshot, int lfoNumber, juce::Random& random)
{
    if (! isValidSourceNumber (lfoNumber))
        return -1;

    resetSource (snapshot, SourceKind::lfo, lfoNumber);
    // The other sources' targets stay allowed: a single new assignment may double one of them.
    auto exclusions = targetExclusions (snapshot);
    return randomizeLfoAssignment (snapshot, lfoNumber, exclusions, WaveRule::single, random);
}

int randomizeSingleEnvelope (ParameterSnapshot& snapshot, int envelopeNumber, juce::Random& random)
{
    if (! isValidSourceNumber (envelopeNumber))
        return -1;

    resetSource (snapshot, SourceKind::envelope, envelopeNumber);
    snapshot.setNormalised (kEnvelopeSlots[(size_t) (envelopeNumber - 1)].enable, 1.0f);
    auto exclusions = targetExclusions (snapshot);
    return randomizeEnvelopeAssignment (snapshot, envelopeNumber, exclusions, random);
}

bool mutateBipolarDepth (ParameterSnapshot& snapshot, EP depthSlot, juce::Random& random, bool force)
{
    if (! force && random.nextFloat() < kMutationChance)
        return false;
    if (! snapshot.has (depthSlot))
        return false;

    const float depth = snapshot.plain (depthSlot);
    const float magnitude = std::abs (depth);
    if (magnitude < kSilentDepth)
        return false;

    const float direction = random.nextBool() ? 1.0f : -1.0f;
    const float delta = direction * (kSmallestDepthStep + kDepthStepSpan * random.nextFloat());
    float moved = juce::jlimit (kSmallestDepth, 1.0f, magnitude + delta);
    // At either end the clamp would swallow the step: take it the other way instead.
    if (std::abs (moved - magnitude) < kSwallowedStep)
        moved = juce::jlimit (kSmallestDepth, 1.0f, magnitude - delta);

    snapshot.setPlain (depthSlot, std::copysign (moved, depth));
    return true;
}

void mutateLfos (ParameterSnapshot& snapshot, juce::Random& random)
{
    mutateActiveSources (snapshot, kLfoSlots, random, [&] (const LfoSlots& lfo)
    {
        if (random.nextFloat() < kWaveStepChance)
            snapshot.setPlain (lfo.wave, steppedChoice (snapshot, lfo.wave, random));

        // A synced LFO keeps its speed and a free one its rate: only the timing it plays by moves.
        if (snapshot.has (lfo.sync) && snapshot.plain (lfo.sync) > 0.5f)
        {
            if (random.nextFloat() < kRateStepChance)
                snapshot.setPlain (lfo.rate, steppedChoice (snapshot, lfo.rate, random));
        }
        else if (random.nextFloat() < kSpeedNudgeChance)
        {
            snapshot.setNormalised (lfo.speed, snapshot.normalised (lfo.speed) + drawNudge (random));
        }
    });
}

void mutateEnvelopes (ParameterSnapshot& snapshot, juce::Random& random)
{
    mutateActiveSources (snapshot, kEnvelopeSlots, random, [&] (const EnvelopeSlots& envelope)
    {
        for (const EP slot : { envelope.attack, envelope.decay, envelope.sustain, envelope.release })
        {
            // The coin is tossed for the decay and sustain that envelopes 3 and 4 lack, too.
            if (random.nextFloat() < kMutationChance || ! snapshot.has (slot))
                continue;
            // A setting above 0 stays above 0: a nudge must not silence a stage.
            const float value = snapshot.normalised (slot);
            const float lowest = value > 0.0f ? kLowestNonZeroSetting : 0.0f;
            snapshot.setNormalised (slot, juce::jlimit (lowest, 1.0f, value + drawNudge (random)));
        }
    });
}

bool retarget (ParameterSnapshot& snapshot, SourceKind kind, int number, juce::Random& random)
{
    if (! isValidSourceNumber (number))
        return false;

    const auto own = sourceSlots (kind, number);
    const float depth = snapshot.plain (own.depth);
    if (std::abs (depth) < kSilentDepth)
        return false;

    auto used = targetExclusions (snapshot);
    used.push_back (plainIndex (snapshot, own.target));
    for (const auto& other : kAllSourceSlots)
        if (isActiveForRetarget (snapshot, other))
            used.push_back (plainIndex (snapshot, other.target));

    std::vector<int> candidates;
    for (const auto& candidate : kRetargetCandidates)
    {
        if (contains (used, candidate.target))
            continue;
        if (kind == SourceKind::envelope && ! envelopeHasRoom (snapshot, candidate.parameter, depth))
            continue;
        candidates.push_back (candidate.target);
    }
    if (candidates.empty())
        return false;

    // The depth shrinks before the target moves, so the new target never sees the old depth.
    snapshot.setPlain (own.depth, std::copysign (std::min (std::abs (depth), kRetargetDepthLimit), depth));
    snapshot.setPlain (own.target, (float) candidates[(size_t) random.nextInt ((int) candidates.size())]);
    return true;
}
} // namespace ModulationRules
