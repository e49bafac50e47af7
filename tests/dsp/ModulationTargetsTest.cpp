/*
 * Checks that each modulation target number adds to one field of one record, at the expected
 * scale. Two tables pair the numbers 1 to 52 with fields of VoiceModulation and 53 to 85 with
 * fields of FXModulation. The first two tests walk the tables, call addTarget on both records,
 * then compare the named field and count the non-zero ones, so a target that spills into another
 * field or into the other record fails. The last test covers numbers outside both tables. Each
 * check starts from fresh records, which must begin with all fields at zero for the counts to
 * hold.
 */
#include "dsp/FXModulation.h"
#include "dsp/VoiceModulation.h"
#include "processor/ModTargets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One row of a table: the number handed to addTarget, the field it should land in and the factor
// put on the amount. The record type is a parameter so that both tables share this layout.
template <typename Record>
struct Destination
{
    int target;
    // A pointer to member, so a test can read the field from whichever record it has just filled,
    // as in sums.*d.field.
    float Record::* field;
    float scale;
};

using VM = VoiceModulation;
using FM = FXModulation;

// Scales are in the unit of the field they feed, so they differ widely: an amount of -0.5 gives
// -1500 for target 31 but -0.25 for target 1.
const Destination<VM> kVoiceDestinations[] = {
    { 1, &VM::osc1Wave, 0.5f },       { 2, &VM::osc1Coarse, 12.0f },    { 3, &VM::osc1Fine, 50.0f },
    { 4, &VM::osc1Unison, 0.5f },     { 5, &VM::osc1Mix, 0.5f },        { 6, &VM::osc2Wave, 0.5f },
    { 7, &VM::osc2Coarse, 12.0f },    { 8, &VM::osc2Fine, 50.0f },      { 9, &VM::osc2Unison, 0.5f },
    { 10, &VM::osc2Mix, 0.5f },       { 11, &VM::osc3Wave, 0.5f },      { 12, &VM::osc3Coarse, 12.0f },
    { 13, &VM::osc3Fine, 50.0f },     { 14, &VM::osc3Unison, 0.5f },    { 15, &VM::osc3Mix, 0.5f },
    { 16, &VM::noiseType, 0.5f },     { 17, &VM::noiseHighpass, 0.5f }, { 18, &VM::noiseAttack, 0.5f },
    { 19, &VM::noiseDecay, 1.0f },    { 20, &VM::noiseMix, 0.5f },      { 21, &VM::ampAttack, 0.5f },
    { 22, &VM::ampDecay, 0.5f },      { 23, &VM::ampSustain, 0.5f },    { 24, &VM::ampRelease, 0.5f },
    { 25, &VM::drift, 0.5f },         { 26, &VM::phaseRandom, 0.5f },   { 27, &VM::unison, 0.5f },
    { 28, &VM::globalOctave, 2.0f },  { 29, &VM::volume, 0.5f },        { 30, &VM::f1Type, 0.5f },
    { 31, &VM::f1Cutoff, 3000.0f },   { 32, &VM::f1Resonance, 0.5f },   { 33, &VM::f1Feedback, 0.3f },
    { 34, &VM::drive, 5.0f },         { 35, &VM::f1Saturation, 0.5f },  { 36, &VM::f1EnvMod, 0.5f },
    { 37, &VM::f1Attack, 0.5f },      { 38, &VM::f1Decay, 0.5f },       { 39, &VM::f1Sustain, 0.5f },
    { 40, &VM::f1Release, 0.5f },     { 41, &VM::f2Type, 0.5f },        { 42, &VM::f2Cutoff, 3000.0f },
    { 43, &VM::f2Resonance, 0.5f },   { 44, &VM::f2Feedback, 0.3f },    { 45, &VM::f2Drive, 5.0f },
    { 46, &VM::f2Saturation, 0.5f },  { 47, &VM::f2EnvMod, 0.5f },      { 48, &VM::f2Attack, 0.5f },
    { 49, &VM::f2Decay, 0.5f },       { 50, &VM::f2Sustain, 0.5f },     { 51, &VM::f2Release, 0.5f },
    { 52, &VM::filterMix, 0.5f },
};

// Numbers go on from 52 without a gap; 85 is the last one that reaches a field.
const Destination<FM> kEffectDestinations[] = {
    { 53, &FM::modRate, 1.0f },         { 54, &FM::modDepth, 0.5f },        { 55, &FM::modFeedback, 0.5f },
    { 56, &FM::modMix, 0.5f },          { 57, &FM::modTone, 1.0f },         { 58, &FM::modDelay, 0.5f },
    { 59, &FM::delayFeedback, 0.5f },   { 60, &FM::delayMix, 0.5f },        { 61, &FM::gritWarm, 0.5f },
    { 62, &FM::gritTube, 0.5f },        { 63, &FM::gritCrush, 0.5f },       { 64, &FM::reverbSize, 0.5f },
    { 65, &FM::reverbDecay, 0.5f },     { 66, &FM::reverbWidth, 0.5f },     { 67, &FM::reverbMix, 0.5f },
    { 68, &FM::reverbPreDelay, 100.0f }, { 69, &FM::reverbShimmer, 0.5f },  { 70, &FM::reverbDuck, 0.5f },
    { 71, &FM::reverbGate, 240.0f },    { 72, &FM::eqHpFreq, 1.0f },        { 73, &FM::eqLowFreq, 1.0f },
    { 74, &FM::eqLowGain, 1.0f },       { 75, &FM::eqLowQ, 1.0f },          { 76, &FM::eqMidFreq, 1.0f },
    { 77, &FM::eqMidGain, 1.0f },       { 78, &FM::eqMidQ, 1.0f },          { 79, &FM::eqMid2Freq, 1.0f },
    { 80, &FM::eqMid2Gain, 1.0f },      { 81, &FM::eqMid2Q, 1.0f },         { 82, &FM::eqHighFreq, 1.0f },
    { 83, &FM::eqHighGain, 1.0f },      { 84, &FM::eqHighQ, 1.0f },         { 85, &FM::eqLpFreq, 1.0f },
};

// Counts the fields of a record of floats that are not zero.
template <typename Record>
int nonZeroFields (const Record& record)
{
    // One float for each field, which holds only while the record consists of floats alone; the
    // size checks below would notice other sizes.
    float values[sizeof (Record) / sizeof (float)];
    std::memcpy (values, &record, sizeof (values));
    int count = 0;
    for (const float v : values)
        count += v != 0.0f;
    return count;
}
} // namespace

// A field added to either record stops the build here, as a reminder that its table needs a new
// row as well. The compiler does not compare the row counts themselves.
static_assert (sizeof (VoiceModulation) == 52 * sizeof (float));
static_assert (sizeof (FXModulation) == 33 * sizeof (float));

TEST (ModulationTargets, VoiceTargetsReachTheirSettingWithTheirScale)
{
    for (const auto& d : kVoiceDestinations)
    {
        VoiceModulation sums;
        // A negative amount shows that the sign survives the scaling.
        sums.addTarget (d.target, -0.5f);
        EXPECT_FLOAT_EQ (sums.*d.field, -0.5f * d.scale) << ModTargets::getDisplay (d.target);
        EXPECT_EQ (nonZeroFields (sums), 1) << ModTargets::getDisplay (d.target);

        FXModulation fx;
        // Voice targets must leave the effects record untouched, so one number can be offered to
        // both records.
        fx.addTarget (d.target, 1.0f);
        EXPECT_EQ (nonZeroFields (fx), 0) << ModTargets::getDisplay (d.target);
    }
}

TEST (ModulationTargets, EffectAndEqTargetsReachTheirSettingWithTheirScale)
{
    for (const auto& d : kEffectDestinations)
    {
        FXModulation fx;
        // Two calls with 0.25 show that amounts add up: target 71 must reach 0.5 * 240 = 120,
        // where overwriting would leave 60.
        fx.addTarget (d.target, 0.25f);
        fx.addTarget (d.target, 0.25f);
        EXPECT_FLOAT_EQ (fx.*d.field, 0.5f * d.scale) << ModTargets::getDisplay (d.target);
        EXPECT_EQ (nonZeroFields (fx), 1) << ModTargets::getDisplay (d.target);

        VoiceModulation sums;
        sums.addTarget (d.target, 1.0f);
        EXPECT_EQ (nonZeroFields (sums), 0) << ModTargets::getDisplay (d.target);
    }
}

TEST (ModulationTargets, OffAndOutOfRangeTargetsAddNothing)
{
    // 0 and -1 lie below the first target, 86 is the first number past the last one, and 1000 is
    // far beyond.
    for (const int target : { 0, -1, 86, 1000 })
    {
        VoiceModulation sums;
        FXModulation fx;
        sums.addTarget (target, 1.0f);
        fx.addTarget (target, 1.0f);
        // Neither count can be negative, so a sum of zero means both records are still all zero.
        EXPECT_EQ (nonZeroFields (sums) + nonZeroFields (fx), 0) << target;
    }
}
