// Retarget moves a sounding source to a safe target nothing else uses, at a modest depth, and
// leaves everything alone when it cannot.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

namespace
{
const std::set<int> kCandidates { 1, 6, 11, 31, 42, 25, 26, 27, 53, 54, 57, 60, 67 };

bool retarget (ParameterSnapshot& snapshot, SourceKind kind, int number, int seed)
{
    auto random = test::seededRandom (seed);
    return ModulationRules::retarget (snapshot, kind, number, random);
}

// Only "Filter 1 - Cutoff" stays free: the oscillators are silent, filter 2 is bypassed, the
// effects are off and LFOs 1 to 3 drive drift, phase and unison.
ParameterSnapshot onlyCutoffFree()
{
    auto patch = test::silentPatch();
    test::hold (patch, EP::filterRouting, 0.0f); // "Filter 1 only"
    const std::pair<EP, EP> others[] = { { EP::lfo1Target, EP::lfo1Depth }, { EP::lfo2Target, EP::lfo2Depth },
                                         { EP::lfo3Target, EP::lfo3Depth } };
    int target = 25;
    for (const auto& [targetSlot, depthSlot] : others)
    {
        test::hold (patch, targetSlot, (float) target++);
        test::hold (patch, depthSlot, -0.2f);
    }
    return patch;
}

class ModulationRetarget : public testing::TestWithParam<SourceKind>
{
};

TEST_P (ModulationRetarget, LeavesEverythingAloneWhenItCannotMove)
{
    const auto kind = GetParam();
    auto patch = onlyCutoffFree();
    test::hold (patch, sourceSlots (kind, 4).depth, 0.5f);
    test::hold (patch, sourceSlots (kind, 4).target, 31.0f); // its own target counts as taken

    const auto withDepth = [&] (float depth)
    {
        auto p = test::allOnPatch (0, 0);
        test::hold (p, sourceSlots (kind, 4).depth, depth);
        return p;
    };
    const std::pair<ParameterSnapshot, int> cases[] = {
        { withDepth (0.5f), 0 }, { withDepth (0.5f), 5 }, { withDepth (0.0f), 4 }, { patch, 4 },
    };
    for (const auto& [before, number] : cases)
    {
        for (int seed = 1; seed <= 20; ++seed)
        {
            auto after = before;
            EXPECT_FALSE (retarget (after, kind, number, seed)) << number;
            EXPECT_TRUE (after.writes().empty()) << number;
        }
    }
}

TEST_P (ModulationRetarget, MovesToAFreeSafeTargetWithAModestDepth)
{
    const auto kind = GetParam();
    int seed = 0, moved = 0;
    for (const auto& before : test::randomPatches())
    {
        for (int number = 1; number <= kSourcesPerKind; ++number)
        {
            SCOPED_TRACE ("seed " + std::to_string (seed + 1) + ", source " + std::to_string (number));
            auto after = before;
            const auto source = sourceSlots (kind, number);
            if (! retarget (after, kind, number, ++seed))
            {
                ASSERT_TRUE (after.writes().empty());
                continue;
            }
            ++moved;
            for (const auto& write : after.writes())
                ASSERT_TRUE (write.slot == source.depth || write.slot == source.target) << kBaseIds[write.slot];

            const float oldDepth = before.plain (source.depth);
            const float depth = after.plain (source.depth);
            EXPECT_FLOAT_EQ (depth, std::copysign (std::min (std::abs (oldDepth), 0.15f), oldDepth));

            const int target = (int) after.plain (source.target);
            EXPECT_EQ (kCandidates.count (target), 1u) << target;
            const auto excluded = ModulationRules::targetExclusions (before);
            EXPECT_EQ (std::count (excluded.begin(), excluded.end(), target), 0) << target;
            EXPECT_NE (target, (int) before.plain (source.target));
            for (const auto& other : kAllSourceSlots)
            {
                const bool active = std::abs (before.plain (other.depth)) > 0.001f
                                 && (! before.has (other.enable) || before.plain (other.enable) > 0.5f);
                if (active)
                {
                    EXPECT_NE (target, (int) before.plain (other.target));
                }
            }
        }
    }
    EXPECT_GT (moved, 300);
}

TEST_P (ModulationRetarget, ReachesEveryFreeCandidate)
{
    const auto kind = GetParam();
    for (const float depth : { -0.8f, 0.1f })
    {
        auto patch = test::allOnPatch (1, 0);
        // Mid-way, so that an envelope has room either way on every candidate.
        for (const EP parameter : { EP::drift, EP::phaseRandom, EP::unison, EP::delayMix })
            test::hold (patch, parameter, 0.5f);
        test::hold (patch, sourceSlots (kind, 2).depth, depth);
        std::set<int> reached;
        for (int seed = 1; seed <= 500; ++seed)
        {
            auto after = patch;
            ASSERT_TRUE (retarget (after, kind, 2, seed));
            reached.insert ((int) after.plain (sourceSlots (kind, 2).target));
            // A large depth is cut to 0.15 with its sign, a small one kept.
            ASSERT_FLOAT_EQ (after.plain (sourceSlots (kind, 2).depth), depth < 0.0f ? -0.15f : 0.1f);
        }
        EXPECT_EQ (reached, kCandidates);
    }
}

INSTANTIATE_TEST_SUITE_P (Pages, ModulationRetarget, testing::Values (SourceKind::lfo, SourceKind::envelope),
                          test::kindName);

struct RoomCase
{
    float cutoffNormalised;
    float depth;
    bool envelopeMoves; // an LFO always may
};

// An envelope pushes its target one way only: a cutoff at the top has no room for a positive
// depth, one at the bottom none for a negative one. (The cutoff snaps to whole hertz: the lowest
// position above 20 Hz is about 0.05.)
const std::vector<RoomCase> kRoomCases {
    { 0.99f, 0.5f, false }, { 1.0f, 0.5f, false }, { 0.98f, 0.5f, true }, { 0.99f, -0.5f, true },
    { 0.01f, -0.5f, false }, { 0.0f, -0.5f, false }, { 0.06f, -0.5f, true }, { 0.01f, 0.5f, true },
};

TEST (ModulationRetargetRoom, AnEnvelopeNeedsRoomInTheDirectionOfItsDepth)
{
    for (const auto& c : kRoomCases)
    {
        SCOPED_TRACE ("cutoff " + std::to_string (c.cutoffNormalised) + ", depth " + std::to_string (c.depth));
        auto patch = onlyCutoffFree();
        patch.setNormalised (EP::f1Cutoff, c.cutoffNormalised);
        patch.clearWrites();
        for (const SourceKind kind : { SourceKind::envelope, SourceKind::lfo })
        {
            auto after = patch;
            test::hold (after, sourceSlots (kind, 4).depth, c.depth);
            const bool moves = kind == SourceKind::lfo || c.envelopeMoves;
            EXPECT_EQ (retarget (after, kind, 4, 1), moves);
            EXPECT_EQ (after.plain (sourceSlots (kind, 4).target), moves ? 31.0f : 0.0f);
        }
    }
}
} // namespace
