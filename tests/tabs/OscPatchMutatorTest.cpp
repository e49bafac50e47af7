// A mutation varies only what is heard, a little, in a fixed order, and never what would change
// the patch's character: coarse tunings, tables, filter types, saturations and the routing.
#include "tabs/OscPatchRules.h"

#include "support/RuleTestSupport.h"
#include "support/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Every parameter the mutator may move, in its order, with what must be heard for it to move.
enum class Gate
{
    always,
    oscillator1,
    oscillator2,
    oscillator3,
    noise,
    itself, // an analog control in use
    filter1,
    filter2,
    // kRoutings opens this gate in the Parallel row alone. Serial also runs both filters but
    // leaves the mix where it is.
    filterMix
};

struct Mutable
{
    EP slot;
    Gate gate;
};

// The order of the rows is part of what is tested. openSlots() walks them from top to bottom and
// its result is compared element by element with the mutator's own candidate list, so swapping two
// rows fails the test even though the set of parameters stays the same.
constexpr Mutable kMutables[] {
    { EP::osc1Wave, Gate::oscillator1 },   { EP::osc1Fine, Gate::oscillator1 },  { EP::osc1Unison, Gate::oscillator1 },
    { EP::osc1Mix, Gate::oscillator1 },    { EP::osc2Wave, Gate::oscillator2 },  { EP::osc2Fine, Gate::oscillator2 },
    { EP::osc2Unison, Gate::oscillator2 }, { EP::osc2Mix, Gate::oscillator2 },   { EP::osc3Wave, Gate::oscillator3 },
    { EP::osc3Fine, Gate::oscillator3 },   { EP::osc3Unison, Gate::oscillator3 }, { EP::osc3Mix, Gate::oscillator3 },
    { EP::noiseType, Gate::noise },        { EP::noiseAttack, Gate::noise },     { EP::noiseDecay, Gate::noise },
    { EP::noiseHighpass, Gate::noise },    { EP::noiseMix, Gate::noise },        { EP::ampAttack, Gate::always },
    { EP::ampDecay, Gate::always },        { EP::ampSustain, Gate::always },     { EP::ampRelease, Gate::always },
    { EP::drift, Gate::itself },           { EP::phaseRandom, Gate::itself },    { EP::unison, Gate::itself },
    { EP::f1Cutoff, Gate::filter1 },       { EP::f1Resonance, Gate::filter1 },   { EP::f1Feedback, Gate::filter1 },
    { EP::drive, Gate::filter1 },          { EP::f1EnvMod, Gate::filter1 },      { EP::f1Accent, Gate::filter1 },
    { EP::f1Attack, Gate::filter1 },       { EP::f1Decay, Gate::filter1 },       { EP::f1Sustain, Gate::filter1 },
    { EP::f1Release, Gate::filter1 },      { EP::f2Cutoff, Gate::filter2 },      { EP::f2Resonance, Gate::filter2 },
    { EP::f2Feedback, Gate::filter2 },     { EP::f2Drive, Gate::filter2 },       { EP::f2EnvMod, Gate::filter2 },
    { EP::f2Attack, Gate::filter2 },       { EP::f2Decay, Gate::filter2 },       { EP::f2Sustain, Gate::filter2 },
    { EP::f2Release, Gate::filter2 },      { EP::filterMix, Gate::filterMix },
};

// Which filter parameters each routing ("Filter 1 only", "Filter 2 only", "Parallel", "Serial",
// "Off") lets move.
struct RoutingRow
{
    bool filter1;
    bool filter2;
    bool mix;
};

// The plain value of filterRouting is the index, so the rows must follow the order of that
// parameter's choices: 2 picks Parallel, which opens all three gates, and 4 picks Off, which
// closes them.
constexpr RoutingRow kRoutings[] { { true, false, false }, { false, true, false }, { true, true, true },
                                   { true, true, false },  { false, false, false } };

// Judges an entry by the values before the mutation. The mix levels are themselves in the table,
// and an oscillator's mix is gated by its own level, so a source at 0 stays silent: with osc2Mix
// at 0, none of the four oscillator 2 rows is open.
bool isOpen (const ParameterSnapshot& start, const Mutable& entry)
{
    const auto above0 = [&] (EP slot) { return start.normalised (slot) > 0.0f; };
    const auto& routing = kRoutings[(size_t) start.plain (EP::filterRouting)];
    switch (entry.gate)
    {
        case Gate::always:      return true;
        case Gate::oscillator1: return above0 (EP::osc1Mix);
        case Gate::oscillator2: return above0 (EP::osc2Mix);
        case Gate::oscillator3: return above0 (EP::osc3Mix);
        case Gate::noise:       return above0 (EP::noiseMix);
        case Gate::itself:      return above0 (entry.slot);
        case Gate::filter1:     return routing.filter1;
        case Gate::filter2:     return routing.filter2;
        case Gate::filterMix:   return routing.mix;
    }
    // Each gate returns from inside the switch. This line gives the function a result for a value
    // outside the enum.
    return false;
}

// Keeps the table's order, which lets callers compare the result directly with the mutator's
// candidates and with the order of its writes.
std::vector<int> openSlots (const ParameterSnapshot& start)
{
    std::vector<int> slots;
    for (const auto& entry : kMutables)
        if (isOpen (start, entry))
            slots.push_back (entry.slot);
    return slots;
}

// Random values, with a fifth of the mutable ones at 0: silent sources, analog controls not in
// use, and values that a nudge may only raise.
ParameterSnapshot mutationStart (juce::Random& random)
{
    auto snapshot = test::randomisedSnapshot (random);
    // Takes one draw for each row, whether or not the row is then set to 0, so the number of draws
    // spent here does not depend on their values.
    for (const auto& entry : kMutables)
        if (random.nextFloat() < 0.2f)
            snapshot.setNormalised (entry.slot, 0.0f);
    // The zeros above are recorded as writes too. They are dropped here so that the writes seen
    // after a mutation are the mutator's own.
    snapshot.clearWrites();
    return snapshot;
}

TEST (OscPatchMutator, NudgesOnlyWhatIsHeardOnceEachInTableOrder)
{
    test::forEachSeed (500, [&] (int, juce::Random& random) {
        // Kept unchanged as the reference. The gates have to be read from it, since the mutation
        // runs on the copy.
        const auto before = mutationStart (random);
        auto after = before;
        RandomDrawSource draws (random);
        const auto outcome = mutateOscPatch (after, draws);

        const auto open = openSlots (before);
        EXPECT_EQ (outcome.candidates, open);
        // The search position moves forward and does not return. With open slots a, b, c, the
        // writes a, c pass because b may be skipped, while c, a or a second a run to the end of
        // the list and fail. One pass thus checks membership, order and the absence of repeats.
        auto next = open.begin();
        for (const auto& write : after.writes())
        {
            next = std::find (next, open.end(), write.slot);
            // The assertion comes before the increment, because stepping past end() is undefined.
            // It leaves the lambda, so a failure ends the checks for this seed and not those for
            // the other seeds.
            ASSERT_NE (next, open.end()) << kBaseIds[write.slot] << " is not heard, or out of order";
            ++next;
        }
        for (int slot = 0; slot < EP::count; ++slot)
        {
            // Covers every slot outside the open list, including those that the mutator's table
            // does not hold. The comparison is exact, since an untouched value goes through no
            // conversion.
            if (std::find (open.begin(), open.end(), slot) == open.end())
            {
                EXPECT_EQ (after.normalised (slot), before.normalised (slot)) << kBaseIds[slot];
            }
        }
        test::expectNudges (before, after);
    });
}

TEST (OscPatchMutator, TheRoutingDecidesWhichFilterParametersMove)
{
    for (int routing = 0; routing < (int) std::size (kRoutings); ++routing)
    {
        SCOPED_TRACE (testing::Message() << "routing " << routing);
        auto patch = test::freshSnapshot();
        patch.setPlain (EP::filterRouting, (float) routing);
        patch.clearWrites();
        // With an empty script, every draw is 0.75. As a chance it reaches the 0.5 threshold and
        // as a nudge it raises the value by about 0.05, so each candidate is written and the write
        // list shows the complete selection.
        test::ScriptedDraws everyChanceTaken ({}, 0.75f);
        const auto outcome = mutateOscPatch (patch, everyChanceTaken);

        std::vector<int> written;
        for (const auto& write : patch.writes())
            written.push_back (write.slot);
        EXPECT_EQ (written, outcome.candidates);
        const auto moved = [&] (EP slot) { return std::find (written.begin(), written.end(), slot) != written.end(); };
        // Three slots from the filter's block, its first and last among them, stand for the whole
        // block. The comparison above has already matched the full list with the reported
        // candidates.
        for (auto slot : { EP::f1Cutoff, EP::f1Accent, EP::f1Release })
            EXPECT_EQ (moved (slot), kRoutings[(size_t) routing].filter1) << kBaseIds[slot];
        for (auto slot : { EP::f2Cutoff, EP::f2EnvMod, EP::f2Release })
            EXPECT_EQ (moved (slot), kRoutings[(size_t) routing].filter2) << kBaseIds[slot];
        EXPECT_EQ (moved (EP::filterMix), kRoutings[(size_t) routing].mix);
        EXPECT_FALSE (moved (EP::filterRouting) || moved (EP::f1Type) || moved (EP::f2Type));
    }
}

// Unlike the effects' mutator, this one forces no change.
TEST (OscPatchMutator, WhenEveryChanceFailsNothingChanges)
{
    auto patch = test::freshSnapshot();
    // 0.49 lies just under the threshold of 0.5, so each chance is missed by the smallest margin
    // the tests use.
    test::ScriptedDraws everyChanceMissed ({}, 0.49f);
    const auto outcome = mutateOscPatch (patch, everyChanceMissed);
    EXPECT_TRUE (patch.writes().empty());
    // A missed chance costs one draw and no second draw for the size of a nudge. The script is
    // empty, so every draw counts as past it, and the total must equal the number of candidates.
    EXPECT_EQ (everyChanceMissed.drawsPastScript(), (int) outcome.candidates.size());
}
} // namespace
