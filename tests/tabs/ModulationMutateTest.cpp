// Mutate must move a sounding modulation a little and never switch one on, off or elsewhere:
// depths keep their sign and step by a hundredth to a fifth, shapes and timing move to a
// neighbour or by a tenth of their range, and at least one depth always moves.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kSeeds = 600;

struct NudgeCase
{
    float depth;
    bool force;
    float lowest; // of the depth written, when one is
    float highest;
    double writtenShare;
};

// At 1.0 a step up is swallowed by the clamp and taken downwards; at -0.01 a step towards 0 is
// taken away from it instead.
const std::vector<NudgeCase> kNudgeCases {
    { 0.5f, true, 0.30f, 0.70f, 1.0 },
    { 0.5f, false, 0.30f, 0.70f, 0.5 },
    { 1.0f, true, 0.80f, 0.99f, 1.0 },
    { -0.01f, true, -0.21f, -0.02f, 1.0 },
    { -0.05f, true, -0.25f, -0.01f, 1.0 },
    { 0.0f, true, 0.0f, 0.0f, 0.0 },
};

TEST (ModulationMutate, NudgesADepthWithoutCrossingOrLeavingZero)
{
    for (const auto& c : kNudgeCases)
    {
        SCOPED_TRACE (std::to_string (c.depth) + (c.force ? " forced" : ""));
        auto patch = test::defaultPatch();
        test::hold (patch, EP::lfo2Depth, c.depth);
        int written = 0;
        for (int seed = 1; seed <= kSeeds; ++seed)
        {
            auto snapshot = patch;
            auto random = test::seededRandom (seed);
            const bool wrote = ModulationRules::mutateBipolarDepth (snapshot, EP::lfo2Depth, random, c.force);
            ASSERT_EQ (wrote, ! snapshot.writes().empty());
            if (! wrote)
                continue;
            ++written;
            const float depth = snapshot.plain (EP::lfo2Depth);
            ASSERT_GE (depth, c.lowest - 1.0e-5f);
            ASSERT_LE (depth, c.highest + 1.0e-5f);
            const float change = std::abs (depth - c.depth);
            ASSERT_GE (change, 0.01f - 1.0e-5f);
            ASSERT_LE (change, 0.20f + 1.0e-5f);
        }
        EXPECT_NEAR (written / (double) kSeeds, c.writtenShare, 0.05);
    }

    auto snapshot = test::defaultPatch();
    auto random = test::seededRandom (1);
    EXPECT_FALSE (ModulationRules::mutateBipolarDepth (snapshot, EP::count, random, true));
}

// The normalised values a nudge of up to a tenth either way can leave, as the parameter stores them.
struct Bracket
{
    float lowest, highest;
};

Bracket nudgeBracket (const ParameterSnapshot& before, EP slot, float floor)
{
    auto scratch = before;
    const float value = before.normalised (slot);
    scratch.setNormalised (slot, std::max (value - 0.1f, floor));
    const float lowest = scratch.normalised (slot);
    scratch.setNormalised (slot, value + 0.1f);
    return { lowest, scratch.normalised (slot) };
}

struct Moves
{
    int up = 0, down = 0;

    void count (float before, float after)
    {
        up += after > before ? 1 : 0;
        down += after < before ? 1 : 0;
    }
};

bool isActive (const ParameterSnapshot& s, const SourceSlots& source)
{
    return (! s.has (source.enable) || s.plain (source.enable) > 0.5f) && std::abs (s.plain (source.depth)) > 0.002f;
}

void expectDepthNudged (const ParameterSnapshot& before, const ParameterSnapshot& after, EP slot, bool& anyMoved)
{
    const float old = before.plain (slot);
    const float now = after.plain (slot);
    if (now == old)
        return;
    anyMoved = true;
    EXPECT_EQ (now > 0.0f, old > 0.0f);
    EXPECT_GE (std::abs (now), 0.01f - 1.0e-5f);
    EXPECT_LE (std::abs (now), 1.0f);
    EXPECT_GE (std::abs (now - old), 0.01f - 1.0e-5f);
    EXPECT_LE (std::abs (now - old), 0.20f + 1.0e-5f);
}

void expectChoiceStep (const ParameterSnapshot& before, const ParameterSnapshot& after, EP slot)
{
    EXPECT_LE (std::abs (after.plain (slot) - before.plain (slot)), 1.0f) << kBaseIds[slot];
}

void expectWithin (const Bracket& bracket, float value, EP slot)
{
    EXPECT_GE (value, bracket.lowest) << kBaseIds[slot];
    EXPECT_LE (value, bracket.highest) << kBaseIds[slot];
}

// Runs a page's mutate over the random patches and checks what every mutate must keep: only
// active sources move, their depths by a small step, and at least one depth moves. `checkShape`
// checks the rest of one active source and adds the slots it may write to `movable`.
template <typename CheckShape>
void expectMutateRules (SourceKind kind, CheckShape&& checkShape)
{
    for (int seed = 1; seed <= kSeeds && ! testing::Test::HasFailure(); ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        const auto& before = test::randomPatches()[(size_t) seed % test::randomPatches().size()];
        auto after = before;
        auto random = test::seededRandom (seed);
        if (kind == SourceKind::lfo)
            ModulationRules::mutateLfos (after, random);
        else
            ModulationRules::mutateEnvelopes (after, random);

        std::set<int> movable;
        bool anyActive = false, anyMoved = false;
        for (int number = 1; number <= kSourcesPerKind; ++number)
        {
            const auto source = sourceSlots (kind, number);
            if (! isActive (before, source))
                continue;
            anyActive = true;
            expectDepthNudged (before, after, source.depth, anyMoved);
            movable.insert (source.depth);
            checkShape (before, after, number, movable);
        }

        for (const auto& write : after.writes())
            ASSERT_EQ (movable.count (write.slot), 1u) << kBaseIds[write.slot];
        EXPECT_EQ (anyMoved, anyActive);
    }
}

TEST (ModulationMutate, MovesActiveLfosALittleAndNothingElse)
{
    Moves speedMoves;
    expectMutateRules (SourceKind::lfo, [&] (const ParameterSnapshot& before, const ParameterSnapshot& after, int number,
                                            std::set<int>& movable)
    {
        const auto& lfo = kLfoSlots[(size_t) (number - 1)];
        expectChoiceStep (before, after, lfo.wave);
        movable.insert (lfo.wave);
        // Synced: the rate may step, the speed stays; free: the other way round.
        if (before.has (lfo.sync) && before.plain (lfo.sync) > 0.5f)
        {
            expectChoiceStep (before, after, lfo.rate);
            movable.insert (lfo.rate);
            return;
        }
        expectWithin (nudgeBracket (before, lfo.speed, 0.0f), after.normalised (lfo.speed), lfo.speed);
        speedMoves.count (before.normalised (lfo.speed), after.normalised (lfo.speed));
        movable.insert (lfo.speed);
    });
    EXPECT_GT (speedMoves.up, 100);
    EXPECT_NEAR (speedMoves.up / (double) (speedMoves.up + speedMoves.down), 0.5, 0.1);
}

TEST (ModulationMutate, MovesActiveEnvelopesALittleAndNothingElse)
{
    Moves stageMoves;
    expectMutateRules (SourceKind::envelope, [&] (const ParameterSnapshot& before, const ParameterSnapshot& after,
                                                 int number, std::set<int>& movable)
    {
        const auto& envelope = kEnvelopeSlots[(size_t) (number - 1)];
        for (const EP stage : { envelope.attack, envelope.decay, envelope.sustain, envelope.release })
        {
            if (! before.has (stage))
                continue;
            // A stage above 0 is not nudged below a hundredth of its range; one at 0 stays at or above 0.
            const float floor = before.normalised (stage) > 0.0f ? 0.01f : 0.0f;
            expectWithin (nudgeBracket (before, stage, floor), after.normalised (stage), stage);
            stageMoves.count (before.normalised (stage), after.normalised (stage));
            movable.insert (stage);
        }
    });
    EXPECT_GT (stageMoves.up, 300);
    EXPECT_NEAR (stageMoves.up / (double) (stageMoves.up + stageMoves.down), 0.5, 0.1);
}

TEST (ModulationMutate, LeavesAPageWithoutActiveSourcesAlone)
{
    auto patch = test::defaultPatch();
    // Full depths on switched-off sources, zero depths on the ones always on.
    for (const EP depth : { EP::lfo1Depth, EP::lfo2Depth, EP::modEnv1Depth, EP::modEnv2Depth })
        test::hold (patch, depth, -0.9f);
    for (const EP enable : { EP::lfo1Enable, EP::lfo2Enable, EP::modEnv1Enable, EP::modEnv2Enable })
        test::hold (patch, enable, 0.0f);

    for (int seed = 1; seed <= 50; ++seed)
    {
        auto lfos = patch;
        auto envelopes = patch;
        auto random = test::seededRandom (seed);
        ModulationRules::mutateLfos (lfos, random);
        ModulationRules::mutateEnvelopes (envelopes, random);
        EXPECT_TRUE (lfos.writes().empty());
        EXPECT_TRUE (envelopes.writes().empty());
    }
}

TEST (ModulationMutate, StepsAWaveOnlyToANeighbourAndHoldsItAtTheEnds)
{
    for (const float wave : { 0.0f, 9.0f })
    {
        auto patch = test::defaultPatch();
        test::hold (patch, EP::lfo3Depth, 0.4f);
        test::hold (patch, EP::lfo3Wave, wave);
        std::set<float> seen;
        for (int seed = 1; seed <= 300; ++seed)
        {
            auto snapshot = patch;
            auto random = test::seededRandom (seed);
            ModulationRules::mutateLfos (snapshot, random);
            seen.insert (snapshot.plain (EP::lfo3Wave));
        }
        EXPECT_EQ (seen, (std::set<float> { wave, wave == 0.0f ? 1.0f : 8.0f }));
    }
}
} // namespace
