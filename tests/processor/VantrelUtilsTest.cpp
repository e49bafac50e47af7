#include <gtest/gtest.h>

#include "processor/VantrelUtils.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

TEST (VantrelUtils, ShortTargetNames)
{
    const std::pair<const char*, const char*> cases[] {
        { "Filter 1 - Resonance", "F1 Reso" },
        { "Filter 2 - Saturation", "F2 Sat" },
        { "FX - Reverb Pre Delay", "Rev Pre Dly" },
        { "FX - Delay Feedback", "Dly FB" },
        { "FX - Mod Delay", "Mod Dly" },
        { "Noise Osc - Decay", "N Dec" },
        { "Amp - Release", "Amp Rel" },
        { "EQ - Mid 1 Q", "Mid 1 Q" },
        { "Global - Volume", "Volume" },
        { "Osc 3 - Fat", "Fat 3" },
        { "Osc 1 - Release", "Release 1" },         // oscillator names are never abbreviated
        { "Off", "Off" },
        { "Cutoff", "Cutoff" },                     // no separator: unchanged
        { "Filter 1-Resonance", "Filter 1-Resonance" },
        { "A - B - Attack", "B - Atk" },            // split at the first separator only
        { "amp - attack", "attack" },               // matching is case-sensitive
    };

    for (const auto& [display, expected] : cases)
        EXPECT_EQ (VantrelUtils::getShortTargetName (display), juce::String (expected)) << display;
}

namespace
{
// Deterministic draws so a failing run can be repeated.
std::map<int, int> countPicks (float w1, float w2, float w3, float w4, const std::vector<int>& excluded, int draws)
{
    juce::Random random (1234);
    std::map<int, int> counts;

    for (int i = 0; i < draws; ++i)
        ++counts[VantrelUtils::pickModulationTarget (w1, w2, w3, w4, excluded, random)];

    return counts;
}

int total (const std::map<int, int>& counts, const std::set<int>& indices)
{
    int sum = 0;

    for (const auto& [index, count] : counts)
        if (indices.count (index) > 0)
            sum += count;

    return sum;
}

const std::set<int> kGroup1 { 29 };
const std::set<int> kGroup2 { 31, 32, 34, 22 };
const std::set<int> kGroup3 { 1, 3, 20, 23, 27 };
} // namespace

TEST (VantrelUtils, PickNothingGivesMinusOne)
{
    struct Case
    {
        float w1, w2, w3, w4;
        std::vector<int> excluded;
    };

    const Case cases[] {
        { 0, 0, 0, 0, {} },
        { -1, -2, 0, 0, {} },                      // negative weights count as zero
        { 0, 1, 0, 0, { 31, 32, 34, 22 } },        // the only weighted group is fully excluded
        { 1, 0, 0, 0, { 29 } },
    };

    for (const auto& c : cases)
    {
        const auto counts = countPicks (c.w1, c.w2, c.w3, c.w4, c.excluded, 50);
        ASSERT_EQ (counts.size(), 1u);
        EXPECT_EQ (counts.begin()->first, -1);
    }
}

TEST (VantrelUtils, PickOnlyVolumeWhenOnlyGroupOneIsWeighted)
{
    const auto counts = countPicks (1, 0, 0, 0, {}, 200);
    ASSERT_EQ (counts.size(), 1u);
    EXPECT_EQ (counts.begin()->first, 29);
}

TEST (VantrelUtils, PickRespectsGroupWeights)
{
    constexpr int draws = 20000;

    {
        const auto counts = countPicks (0, 1, 1, 0, {}, draws);
        EXPECT_NEAR (total (counts, kGroup2) / (double) draws, 0.5, 0.03);
        EXPECT_NEAR (total (counts, kGroup3) / (double) draws, 0.5, 0.03);

        // Each member of a group is equally likely.
        for (const int index : kGroup2)
            EXPECT_NEAR (counts.at (index) / (double) draws, 0.5 / 4, 0.02) << index;
    }

    {
        // The randomisers' weights: never "Off", never the master volume, and every other
        // target reachable.
        const auto counts = countPicks (0, 0.4f, 0.4f, 0.2f, {}, draws);
        EXPECT_EQ (counts.count (0), 0u);
        EXPECT_EQ (counts.count (29), 0u);
        EXPECT_EQ (counts.count (-1), 0u);
        EXPECT_EQ (counts.size(), 84u);
        EXPECT_EQ (counts.begin()->first, 1);
        EXPECT_EQ (counts.rbegin()->first, 85);
        EXPECT_NEAR (total (counts, kGroup2) / (double) draws, 0.4, 0.03);
        EXPECT_NEAR (total (counts, kGroup3) / (double) draws, 0.4, 0.03);
    }

    {
        // An emptied group gives its share to the others instead of producing nothing.
        const auto counts = countPicks (0, 1, 1, 0, { 31, 32, 34, 22 }, 2000);
        EXPECT_EQ (total (counts, kGroup3), 2000);
    }
}

TEST (VantrelUtils, PickNeverReturnsExcludedTargets)
{
    std::vector<int> excluded;

    for (int i = 1; i <= 15; ++i)   // all three oscillators silent
        excluded.push_back (i);

    excluded.insert (excluded.end(), { 31, 32, 72, 85 });

    const auto counts = countPicks (0, 0.4f, 0.4f, 0.2f, excluded, 20000);

    for (const int index : excluded)
        EXPECT_EQ (counts.count (index), 0u) << index;

    EXPECT_GT (counts.count (34), 0u);   // the rest of a partly excluded group is still drawn
    EXPECT_GT (counts.count (20), 0u);
    EXPECT_EQ (counts.count (-1), 0u);
}
