// The randomisers must never aim a source at something the patch cannot play: a silent
// oscillator, a filter the routing bypasses, an effect that is off or a control its type lacks.
#include "tabs/ModulationRules.h"

#include "support/PatchSnapshots.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
using TargetSet = std::set<int>;

// Both ends of a range count, so { 28, 28 } adds one target and { { 30, 40 }, { 52, 52 } } adds
// twelve. Overlapping ranges merge, and a range whose first exceeds its last adds nothing.
TargetSet targets (std::initializer_list<std::pair<int, int>> ranges)
{
    TargetSet set;
    for (const auto& [first, last] : ranges)
        for (int target = first; target <= last; ++target)
            set.insert (target);
    return set;
}

// The left set arrives as a copy, so joining never alters the shared constants. A target on both
// sides is kept once.
TargetSet operator+ (TargetSet a, const TargetSet& b)
{
    a.insert (b.begin(), b.end());
    return a;
}

// Octave and the whole EQ are never modulation targets for the randomisers.
const TargetSet kAlways = targets ({ { 28, 28 }, { 72, 85 } });
// What the base patch (everything on, chorus, hall) excludes besides: the chorus's feedback and
// the hall's amount, ducking and hold.
const TargetSet kChorus = { 55 };
const TargetSet kPlainReverb = { 69, 70, 71 };

struct ExclusionCase
{
    const char* condition;
    // Applied in order on top of the all-on patch; an empty list tests that patch as it is.
    std::vector<std::pair<EP, float>> changes;
    // The complete set, not just what the changes add, so a row must leave out a baseline set its
    // change makes playable again.
    TargetSet expected;
};

// Must stay below the three sets above, which are initialised from top to bottom. A change can
// open targets as well as close them: the flanger row drops kChorus, so 55 has to be open while 58
// closes, and shimmer opens 69 but closes 66. Each routing row closes 52, which stays open only at
// the base patch's own routing.
const std::vector<ExclusionCase> kCases {
    { "everything sounding", {}, kAlways + kChorus + kPlainReverb },
    { "osc 1 silent", { { EP::osc1Mix, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 1, 5 } }) },
    { "osc 2 silent", { { EP::osc2Mix, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 6, 10 } }) },
    { "osc 3 silent", { { EP::osc3Mix, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 11, 15 } }) },
    { "a quiet osc still counts", { { EP::osc1Mix, 0.01f } }, kAlways + kChorus + kPlainReverb },
    { "noise silent", { { EP::noiseMix, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 16, 19 } }) },
    { "filter 1 only", { { EP::filterRouting, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 41, 52 } }) },
    { "filter 2 only", { { EP::filterRouting, 1.0f } },
      kAlways + kChorus + kPlainReverb + targets ({ { 30, 40 }, { 52, 52 } }) },
    { "serial", { { EP::filterRouting, 3.0f } }, kAlways + kChorus + kPlainReverb + TargetSet { 52 } },
    { "filters off", { { EP::filterRouting, 4.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 30, 52 } }) },
    { "modulation effect off", { { EP::modEnable, 0.0f } }, kAlways + kPlainReverb + targets ({ { 53, 58 } }) },
    { "flanger", { { EP::modType, 1.0f } }, kAlways + kPlainReverb + TargetSet { 58 } },
    { "phaser", { { EP::modType, 2.0f } }, kAlways + kPlainReverb + TargetSet { 58 } },
    { "delay off", { { EP::delayEnable, 0.0f } }, kAlways + kChorus + kPlainReverb + TargetSet { 59, 60 } },
    { "grit off", { { EP::gritEnable, 0.0f } }, kAlways + kChorus + kPlainReverb + targets ({ { 61, 63 } }) },
    { "reverb off", { { EP::reverbEnable, 0.0f } }, kAlways + kChorus + targets ({ { 64, 71 } }) },
    { "room", { { EP::reverbMode, 1.0f } }, kAlways + kChorus + kPlainReverb },
    { "plate", { { EP::reverbMode, 2.0f } }, kAlways + kChorus + kPlainReverb },
    { "bright", { { EP::reverbMode, 3.0f } }, kAlways + kChorus + kPlainReverb },
    { "shimmer", { { EP::reverbMode, 4.0f } }, kAlways + kChorus + TargetSet { 66, 70, 71 } },
    { "ducked", { { EP::reverbMode, 5.0f } }, kAlways + kChorus + TargetSet { 66, 69, 71 } },
    { "gated", { { EP::reverbMode, 6.0f } }, kAlways + kChorus + TargetSet { 66, 69, 70 } },
};

TEST (ModulationExclusions, ExcludeExactlyWhatEachConditionSilences)
{
    for (const auto& c : kCases)
    {
        auto patch = test::allOnPatch (0, 0);
        for (const auto& [slot, value] : c.changes)
            test::hold (patch, slot, value);

        const auto excluded = ModulationRules::targetExclusions (patch);
        // Comparing sets ignores the order and repeats of the returned list, yet fails on a
        // missing target as well as on one too many.
        EXPECT_EQ (TargetSet (excluded.begin(), excluded.end()), c.expected) << c.condition;
    }
}

TEST (ModulationExclusions, LeaveAmpAnalogNoiseMixAndVolumeAlwaysOpen)
{
    // The snapshots are pointed to, not copied, so the collections behind them must outlive the
    // loop below.
    std::vector<const ParameterSnapshot*> patches { &test::silentPatch() };
    for (const auto& named : test::namedPatches())
        patches.push_back (&named.snapshot);
    for (const auto& random : test::randomPatches())
        patches.push_back (&random);

    for (const auto* patch : patches)
    {
        const auto excluded = ModulationRules::targetExclusions (*patch);
        const TargetSet set (excluded.begin(), excluded.end());
        for (const int open : { 20, 21, 22, 23, 24, 25, 26, 27, 29 })
            EXPECT_EQ (set.count (open), 0u) << open;
        // Target 0 is what a source is left with when the guard switches it off, so it must never
        // appear as excluded.
        EXPECT_EQ (set.count (0), 0u);
        for (const int target : set)
            EXPECT_TRUE (target >= 1 && target <= 85) << target;
    }
}

// The excluded ranges hold 19 + 1 + 56 = 76 of the 85 targets. The nine left over are exactly
// those the test above requires to be open in every patch.
TEST (ModulationExclusions, ASilentPatchLeavesOnlyTheAlwaysOpenTargets)
{
    const auto excluded = ModulationRules::targetExclusions (test::silentPatch());
    const TargetSet set (excluded.begin(), excluded.end());
    EXPECT_EQ (set, targets ({ { 1, 19 }, { 28, 28 }, { 30, 85 } }));
}
} // namespace
