// A single source drawn afresh (after a Mutate) follows the page's rules for one source, touches
// nothing else and, unlike a page, may land on a target another source already drives.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kSeedsPerNamedPatch = 60;

// Picks the rule set by kind, so that both pages share the tests below. The draw changes the
// snapshot in place and returns the chosen target index, or -1 when the number names no source.
int randomizeSingle (SourceKind kind, ParameterSnapshot& snapshot, int number, juce::Random& random)
{
    return kind == SourceKind::lfo ? ModulationRules::randomizeSingleLfo (snapshot, number, random)
                                   : ModulationRules::randomizeSingleEnvelope (snapshot, number, random);
}

class ModulationRandomiseSingle : public testing::TestWithParam<SourceKind>
{
};

TEST_P (ModulationRandomiseSingle, IgnoresNumbersOutsideOneToFour)
{
    for (const int number : { -1, 0, 5 })
    {
        auto snapshot = test::allOnPatch (0, 0);
        // The offset keeps the seeds positive: -1, 0 and 5 give 9, 10 and 15.
        auto random = test::seededRandom (number + 10);
        EXPECT_EQ (randomizeSingle (GetParam(), snapshot, number, random), -1);
        EXPECT_TRUE (snapshot.writes().empty()) << number;
    }
}

TEST_P (ModulationRandomiseSingle, RandomisesOnlyThatSource)
{
    const auto kind = GetParam();
    int seed = 0;
    // One draw on a copy, so that patch stays the state to compare with. The seed rises on each
    // call, so no two draws share one. An ASSERT in here leaves only the lambda, which is why the
    // outer loop asks HasFailure.
    const auto run = [&] (const ParameterSnapshot& patch, int number)
    {
        auto after = patch;
        auto random = test::seededRandom (++seed);
        const int chosen = randomizeSingle (kind, after, number, random);
        const auto own = test::slotsOfSource (kind, number);
        for (const auto& write : after.writes())
            ASSERT_EQ (own.count (write.slot), 1u) << kBaseIds[write.slot];
        test::expectRandomisedSource (patch, after, kind, number, chosen);
        const auto enable = sourceSlots (kind, number).enable;
        if (after.has (enable))
        {
            EXPECT_EQ (after.plain (enable), 1.0f);
        }
    };

    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        for (const auto& named : test::namedPatches())
            for (int i = 0; i < kSeedsPerNamedPatch; ++i)
                run (named.snapshot, number);
        for (const auto& patch : test::randomPatches())
            run (patch, number);
        if (HasFailure())
            return;
    }
}

TEST_P (ModulationRandomiseSingle, MayShareATargetWithAnotherSource)
{
    const auto kind = GetParam();
    // Source 2 already drives target 31 when source 1 is drawn. One hit in 500 seeds is enough:
    // the test shows that sharing is possible, not how likely it is.
    auto patch = test::allOnPatch (0, 0);
    const auto other = sourceSlots (kind, 2);
    test::hold (patch, other.target, 31.0f); // "Filter 1 - Cutoff", a favoured target
    test::hold (patch, other.depth, 0.6f);

    int shared = 0;
    for (int seed = 1; seed <= 500; ++seed)
    {
        auto snapshot = patch;
        auto random = test::seededRandom (seed);
        shared += randomizeSingle (kind, snapshot, 1, random) == 31 ? 1 : 0;
    }
    EXPECT_GT (shared, 0);
}

INSTANTIATE_TEST_SUITE_P (Pages, ModulationRandomiseSingle, testing::Values (SourceKind::lfo, SourceKind::envelope),
                          test::kindName);

TEST (ModulationRandomiseSingleOdds, ASingleLfoSpreadsItsWaveOverThePlainShapes)
{
    std::vector<int> waves (10);
    int samples = 0;
    for (int seed = 1; seed <= 4000; ++seed)
    {
        auto snapshot = test::allOnPatch (0, 0);
        auto random = test::seededRandom (seed);
        // Amp targets drop out because their guard reshapes the wave, so the shares below are
        // taken over samples, not over the 4000 seeds.
        if (test::isAmpTarget (ModulationRules::randomizeSingleLfo (snapshot, 3, random)))
            continue;
        ++samples;
        ++waves[(size_t) snapshot.plain (EP::lfo3Wave)];
    }
    // Shapes 0 to 6 share 0.9, about 0.129 each, and 7 to 9 share 0.1, about 0.033 each. With the
    // 0.03 tolerance a rare shape that never comes up still fails.
    for (size_t wave = 0; wave < waves.size(); ++wave)
        EXPECT_NEAR (waves[wave] / (double) samples, wave < 7 ? 0.9 / 7 : 0.1 / 3, 0.03) << wave;
}
} // namespace
