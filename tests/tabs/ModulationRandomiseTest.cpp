// Randomize must give each page a few audible, distinct assignments with musical shapes, leave
// the rest of the patch alone and keep the sources it skips exactly at their reset values.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using ModulationRules::RandomizeResult;

constexpr int kSeedsPerNamedPatch = 500;
constexpr int kSeedsPerRandomPatch = 3;
// The standard error of a share over 4000 draws is at most sqrt (0.25 / 4000), about 0.008, so the
// tolerance of 0.03 leaves nearly four of them. Fewer seeds would call for a wider tolerance.
constexpr int kSeedsForOdds = 4000;
constexpr double kOddsTolerance = 0.03;

struct PageRun
{
    ParameterSnapshot after;
    RandomizeResult result;
};

PageRun randomizePage (SourceKind kind, const ParameterSnapshot& patch, int seed)
{
    // The rules write into this copy; the caller's patch stays as the before state.
    PageRun run { patch, {} };
    auto random = test::seededRandom (seed);
    run.result = kind == SourceKind::lfo ? ModulationRules::randomizeLfos (run.after, random)
                                         : ModulationRules::randomizeEnvelopes (run.after, random);
    return run;
}

// An unused source is silenced by its zero depth, not by its enable, which a reset leaves on.
// Slots the patch lacks are skipped, except depth, target and, for an LFO, speed, which are read
// unconditionally.
void expectReset (const ParameterSnapshot& s, SourceKind kind, int number)
{
    const auto source = sourceSlots (kind, number);
    EXPECT_EQ (s.plain (source.depth), 0.0f);
    EXPECT_EQ (s.plain (source.target), 0.0f);
    if (s.has (source.enable))
    {
        EXPECT_EQ (s.plain (source.enable), 1.0f);
    }
    // Rate "1/16", wave "Sine", phase 0, mode "Shared"; attack, decay, sustain and release at the bottom.
    for (size_t i = 2; i < source.assignment.size(); ++i)
    {
        // Only entries from 2 on rest at the bottom of their range; depth is bipolar, so its zero
        // lies in the middle and is checked above as a plain value.
        if (s.has (source.assignment[i]))
        {
            EXPECT_EQ (s.normalised (source.assignment[i]), 0.0f) << kBaseIds[source.assignment[i]];
        }
    }
    if (kind == SourceKind::lfo)
    {
        // Speed and sync reset to values above the bottom, so they get checks of their own. Source
        // numbers start at 1, the slot table at 0.
        const auto& lfo = kLfoSlots[(size_t) (number - 1)];
        EXPECT_FLOAT_EQ (s.plain (lfo.speed), 2.0f);
        if (s.has (lfo.sync))
        {
            EXPECT_EQ (s.plain (lfo.sync), 1.0f); // "Sync"
        }
    }
}

// Sources fill up from number 1 without gaps: with a count of 2, sources 1 and 2 must carry
// different targets, while 3 and 4 report -1 and sit at their reset values. An ASSERT ends only
// this helper, so callers look at HasFailure afterwards.
void expectPageRules (SourceKind kind, const ParameterSnapshot& before, const PageRun& run)
{
    const auto pageSlots = test::slotsOfPage (kind);
    for (const auto& write : run.after.writes())
        ASSERT_EQ (pageSlots.count (write.slot), 1u) << kBaseIds[write.slot];

    const auto& result = run.result;
    ASSERT_GE (result.count, 1);
    ASSERT_LE (result.count, 4);
    std::set<int> chosen;
    for (int number = 1; number <= kSourcesPerKind; ++number)
    {
        const int target = result.chosenTargets[(size_t) (number - 1)];
        if (number > result.count)
        {
            EXPECT_EQ (target, -1);
            expectReset (run.after, kind, number);
            continue;
        }
        test::expectRandomisedSource (before, run.after, kind, number, target);
        EXPECT_TRUE (chosen.insert (target).second) << "two sources of one page on target " << target;
        const auto enable = sourceSlots (kind, number).enable;
        if (run.after.has (enable))
        {
            EXPECT_EQ (run.after.plain (enable), 1.0f);
        }
    }
}

class ModulationRandomise : public testing::TestWithParam<SourceKind>
{
};

TEST_P (ModulationRandomise, KeepsItsRulesOnEveryPatch)
{
    const auto kind = GetParam();
    for (const auto& named : test::namedPatches())
    {
        for (int seed = 1; seed <= kSeedsPerNamedPatch; ++seed)
        {
            SCOPED_TRACE (named.name + ", seed " + std::to_string (seed));
            expectPageRules (kind, named.snapshot, randomizePage (kind, named.snapshot, seed));
            if (HasFailure())
                return;
        }
    }

    int seed = 0;
    for (const auto& patch : test::randomPatches())
    {
        for (int i = 0; i < kSeedsPerRandomPatch; ++i)
        {
            // The seed goes up inside the trace text, so this line has to come before the draw
            // that uses it. It runs on across patches, so each draw gets a seed of its own.
            SCOPED_TRACE ("random patch, seed " + std::to_string (++seed));
            expectPageRules (kind, patch, randomizePage (kind, patch, seed));
            if (HasFailure())
                return;
        }
    }
}

TEST_P (ModulationRandomise, TakesFewerSourcesTheFurtherItGoes)
{
    const auto kind = GetParam();
    std::array<int, 5> counts {};
    for (int seed = 1; seed <= kSeedsForOdds; ++seed)
        ++counts[(size_t) randomizePage (kind, test::defaultPatch(), seed).result.count];

    // p is the chance of going on to one more source after each one taken: for LFOs 0.5, 0.25 and
    // 0.125 for at least two, three and four, for envelopes 0.3, 0.09 and 0.027.
    const double p = kind == SourceKind::lfo ? 0.5 : 0.3;
    const auto share = [&] (int count) { return counts[(size_t) count] / (double) kSeedsForOdds; };
    const double atLeastTwo = share (2) + share (3) + share (4);
    EXPECT_EQ (counts[0], 0);
    EXPECT_NEAR (atLeastTwo, p, kOddsTolerance);
    EXPECT_NEAR (share (3) + share (4), p * p, kOddsTolerance);
    EXPECT_NEAR (share (4), p * p * p, kOddsTolerance);
}

TEST_P (ModulationRandomise, OnASilentPatchFavoursAmpDecayThenTheGentleMoves)
{
    const auto kind = GetParam();
    // Counts the first source only. Later sources must avoid the targets already taken on the
    // page, which would shift their odds.
    std::map<int, int> picks;
    for (int seed = 1; seed <= kSeedsForOdds; ++seed)
        ++picks[randomizePage (kind, test::silentPatch(), seed).result.chosenTargets[0]];

    const std::map<int, double> expected { { 22, 0.4 },         { 20, 0.4 / 3 }, { 23, 0.4 / 3 }, { 27, 0.4 / 3 },
                                           { 21, 0.05 },        { 24, 0.05 },    { 25, 0.05 },    { 26, 0.05 } };
    for (const auto& [target, count] : picks)
        EXPECT_EQ (expected.count (target), 1u) << target;
    // A target that was never picked reads as 0 here, since operator[] adds it, and 0 misses even
    // 0.05 by more than the tolerance.
    for (const auto& [target, probability] : expected)
        EXPECT_NEAR (picks[target] / (double) kSeedsForOdds, probability, kOddsTolerance) << target;
}

INSTANTIATE_TEST_SUITE_P (Pages, ModulationRandomise, testing::Values (SourceKind::lfo, SourceKind::envelope),
                          test::kindName);

// Choice index -> probability, for every index of the choice.
using Odds = std::vector<double>;

// tally needs at least as many entries as odds, which sets the range of the loop, and samples must
// be the number of draws counted into it.
void expectOdds (const std::vector<int>& tally, int samples, const Odds& odds, const char* what)
{
    for (size_t index = 0; index < odds.size(); ++index)
        EXPECT_NEAR (tally[index] / (double) samples, odds[index], kOddsTolerance) << what << " " << index;
}

TEST (ModulationRandomiseOdds, LfoShapesAndTimingFollowTheirOdds)
{
    std::vector<int> rates (15), waves (10), phases (4), modes (8);
    int samples = 0, synced = 0, belowMiddleSpeed = 0;
    for (int seed = 1; seed <= kSeedsForOdds; ++seed)
    {
        const auto run = randomizePage (SourceKind::lfo, test::allOnPatch (1, 4), seed);
        // LFO 1 only: its draws follow the page rules; the amp guard reshapes wave, speed and rate.
        if (test::isAmpTarget (run.result.chosenTargets[0]))
            continue;
        const auto& lfo = kLfoSlots[0];
        ++samples;
        ++rates[(size_t) run.after.plain (lfo.rate)];
        ++waves[(size_t) run.after.plain (lfo.wave)];
        ++phases[(size_t) run.after.plain (lfo.phase)];
        ++modes[(size_t) run.after.plain (lfo.mode)];
        synced += run.after.plain (lfo.sync) > 0.5f ? 1 : 0;
        const float speed = run.after.plain (lfo.speed);
        EXPECT_TRUE (speed >= 0.1f && speed <= 8.0f) << speed;
        // The geometric middle of 0.1 and 8 is about 0.894, whereas an even spread would put only
        // a tenth of the speeds below it.
        belowMiddleSpeed += speed < 0.1f * std::sqrt (80.0f) ? 1 : 0; // log-uniform: half below the geometric middle
    }

    // Rates start at 0.02 and the preferred ones are raised to 0.16; with five of them the total
    // is 5 * 0.16 + 10 * 0.02 = 1.
    Odds rateOdds (15, 0.02);
    for (const int preferred : ModulationRules::kPreferredSyncRates)
        rateOdds[(size_t) preferred] = 0.16;
    expectOdds (rates, samples, rateOdds, "rate");
    // Two waves take 0.6 together, the next five 0.3 and the last three 0.1. A single LFO instead
    // shares 0.9 evenly over the first seven.
    expectOdds (waves, samples, { 0.3, 0.3, 0.06, 0.06, 0.06, 0.06, 0.06, 1 / 30.0, 1 / 30.0, 1 / 30.0 }, "wave");
    expectOdds (phases, samples, { 0.8, 1 / 15.0, 1 / 15.0, 1 / 15.0 }, "phase");
    Odds modeOdds (8, 0.2 / 7);
    modeOdds[0] = 0.8;
    expectOdds (modes, samples, modeOdds, "mode");
    EXPECT_NEAR (synced / (double) samples, 0.7, kOddsTolerance);
    EXPECT_NEAR (belowMiddleSpeed / (double) samples, 0.5, kOddsTolerance);
}

TEST (ModulationRandomiseOdds, EnvelopeStagesAreMostlyShortAndSustainLeansToTheMiddle)
{
    int samples = 0, shortAttacks = 0, shortDecays = 0, shortReleases = 0, middleSustains = 0;
    for (int seed = 1; seed <= kSeedsForOdds; ++seed)
    {
        const auto run = randomizePage (SourceKind::envelope, test::allOnPatch (0, 0), seed);
        if (test::isAmpTarget (run.result.chosenTargets[0]))
            continue;
        const auto& envelope = kEnvelopeSlots[0];
        ++samples;
        const float attack = run.after.normalised (envelope.attack);
        const float decay = run.after.normalised (envelope.decay);
        const float sustain = run.after.normalised (envelope.sustain);
        const float release = run.after.normalised (envelope.release);
        // The margin of 0.01 lets a value that reads back slightly under the floor of 0.1 pass.
        // Attack and sustain have no floor here.
        EXPECT_TRUE (decay >= 0.1f - 0.01f && release >= 0.1f - 0.01f) << decay << " " << release;
        shortAttacks += attack < 0.2f ? 1 : 0;
        shortDecays += decay < 0.5f ? 1 : 0;
        shortReleases += release < 0.4f ? 1 : 0;
        middleSustains += std::abs (sustain - 0.5f) < 0.25f ? 1 : 0;
    }
    EXPECT_NEAR (shortAttacks / (double) samples, 0.8, kOddsTolerance);
    EXPECT_NEAR (shortDecays / (double) samples, 0.7, kOddsTolerance);
    EXPECT_NEAR (shortReleases / (double) samples, 0.8, kOddsTolerance);
    // Each half of the triangle holds 0.5, and the outer half of its width holds a quarter of
    // that, so the tails below 0.25 and above 0.75 take 0.125 each and leave 0.75.
    EXPECT_NEAR (middleSustains / (double) samples, 0.75, kOddsTolerance); // triangular over 0..1
}
} // namespace
