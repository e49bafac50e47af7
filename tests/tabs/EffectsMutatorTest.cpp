// A mutation of the effects varies only the values of the sections that are on, and only those the
// page shows for the type and mode, never a switch, type, time, mode or the output volume; and
// while any section is on it always changes something.
#include "tabs/EffectsRules.h"

#include "support/RuleTestSupport.h"
#include "support/ScriptedDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Checked on its own besides the candidate list, so a mistake in expectedCandidates cannot hide a
// write to one of these.
const std::vector<int> kNeverWritten { EP::modEnable, EP::delayEnable, EP::gritEnable, EP::reverbEnable, EP::modType,
                                       EP::delayTime, EP::reverbMode, EP::outputVolume };

// The values each section offers for nudging, in order, given the modulation type and reverb mode.
std::vector<int> expectedCandidates (const ParameterSnapshot& fx)
{
    // The order of the insertions below is part of the rule, as the tests compare the whole list
    // and pick values from it by position. With all four sections on it holds 5 + 2 + 3 + 5 = 15
    // slots.
    const auto isOn = [&] (EP toggle) { return fx.plain (toggle) > 0.5f; };
    std::vector<int> candidates;
    if (isOn (EP::modEnable))
    {
        // Type 0 offers its delay and the other types their feedback, so a modulation that is on
        // always offers five values.
        const bool chorus = fx.plain (EP::modType) == 0.0f;
        candidates.insert (candidates.end(), { EP::modTone, EP::modRate, EP::modDepth, EP::modMix,
                                               chorus ? EP::modDelay : EP::modFeedback });
    }
    if (isOn (EP::delayEnable))
        candidates.insert (candidates.end(), { EP::delayFeedback, EP::delayMix });
    if (isOn (EP::gritEnable))
        candidates.insert (candidates.end(), { EP::gritWarm, EP::gritTube, EP::gritCrush });
    if (isOn (EP::reverbEnable))
    {
        // Indexed by the reverb mode: 0 to 3 offer the width, 4 the shimmer, 5 the duck and 6 the
        // gate. A further mode needs an entry here, or the index runs past the array.
        const EP byMode[] { EP::reverbWidth, EP::reverbWidth, EP::reverbWidth, EP::reverbWidth,
                            EP::reverbShimmer, EP::reverbDuck, EP::reverbGate };
        candidates.insert (candidates.end(), { EP::reverbSize, EP::reverbDecay, EP::reverbMix, EP::reverbPreDelay,
                                               byMode[(size_t) fx.plain (EP::reverbMode)] });
    }
    return candidates;
}

std::vector<int> writtenSlots (const ParameterSnapshot& fx)
{
    // Kept in the order of writing and with repeats, which the order checks depend on.
    std::vector<int> slots;
    for (const auto& write : fx.writes())
        slots.push_back (write.slot);
    return slots;
}

ParameterSnapshot withSections (bool modulation, bool delay, bool grit, bool reverb, int type = 0, int mode = 0)
{
    auto fx = test::freshSnapshot();
    fx.setNormalised (EP::modEnable, modulation ? 1.0f : 0.0f);
    fx.setNormalised (EP::delayEnable, delay ? 1.0f : 0.0f);
    fx.setNormalised (EP::gritEnable, grit ? 1.0f : 0.0f);
    fx.setNormalised (EP::reverbEnable, reverb ? 1.0f : 0.0f);
    fx.setPlain (EP::modType, (float) type);
    fx.setPlain (EP::reverbMode, (float) mode);
    // Forgets the writes made by this set-up, so the tests count only those of the mutation.
    fx.clearWrites();
    return fx;
}

TEST (EffectsMutator, NudgesOnlyTheShownValuesOfTheSectionsThatAreOn)
{
    test::forEachSeed (500, [&] (int seed, juce::Random& random) {
        auto before = test::randomisedSnapshot (random);
        // Random switches seldom leave all four sections off, so every eighth seed forces the case
        // in which nothing may be written.
        if (seed % 8 == 0)
            for (auto toggle : { EP::modEnable, EP::delayEnable, EP::gritEnable, EP::reverbEnable })
                before.setNormalised (toggle, 0.0f);
        before.clearWrites();
        // Copied after the writes are cleared, so that after holds only the mutation's writes and
        // before stays as the reference.
        auto after = before;
        RandomDrawSource draws (random);
        const auto outcome = mutateEffects (after, draws);

        const auto open = expectedCandidates (before);
        EXPECT_EQ (outcome.candidates, open);
        const auto written = writtenSlots (after);
        EXPECT_EQ (written.empty(), open.empty());
        // Each search goes on behind the last match, so the written slots must be a subsequence of
        // the offered ones. If tone, rate and depth are offered, writing rate and then tone fails,
        // and so does writing rate twice.
        auto next = open.begin();
        for (int slot : written)
        {
            next = std::find (next, open.end(), slot);
            ASSERT_NE (next, open.end()) << kBaseIds[slot] << " is not offered, or out of order";
            ++next;
        }
        for (int slot : kNeverWritten)
            EXPECT_EQ (std::count (written.begin(), written.end(), slot), 0) << kBaseIds[slot];
        test::expectNudges (before, after);
    });
}

TEST (EffectsMutator, TheTypeAndTheModeChooseTheValueOnOffer)
{
    struct Case
    {
        int type;
        int mode;
        EP modulationValue;
        EP reverbValue;
    };
    const Case cases[] { { 0, 6, EP::modDelay, EP::reverbGate },    { 1, 5, EP::modFeedback, EP::reverbDuck },
                         { 2, 4, EP::modFeedback, EP::reverbShimmer }, { 0, 3, EP::modDelay, EP::reverbWidth },
                         { 2, 0, EP::modFeedback, EP::reverbWidth } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", mode " << c.mode);
        auto fx = withSections (true, true, true, true, c.type, c.mode);
        // With no script, every draw is 0.75. That is above the 0.5 needed to take a chance, so
        // every value on offer is written and the writes must equal the candidates.
        test::ScriptedDraws everyChanceTaken ({}, 0.75f);
        const auto outcome = mutateEffects (fx, everyChanceTaken);
        const std::vector<int> expected { EP::modTone,       EP::modRate,  EP::modDepth,    EP::modMix,
                                          c.modulationValue, EP::delayFeedback, EP::delayMix, EP::gritWarm,
                                          EP::gritTube,      EP::gritCrush, EP::reverbSize, EP::reverbDecay,
                                          EP::reverbMix,     EP::reverbPreDelay, c.reverbValue };
        EXPECT_EQ (outcome.candidates, expected);
        EXPECT_EQ (writtenSlots (fx), expected);
    }
}

// A Mutate always changes something while any section is on: one value drawn from all on offer.
TEST (EffectsMutator, WhenEveryChanceFailsExactlyOneValueMoves)
{
    struct Case
    {
        ParameterSnapshot start;
        float everyDraw; // below 0.5: no chance taken; also picks the value and places it
        EP moved;
    };
    // The pick is the draw times the number of candidates, rounded down: 0.25 * 15 = 3.75 picks
    // index 3, 0.49 * 15 = 7.35 picks index 7 and 0.49 * 2 = 0.98 picks index 0.
    const Case cases[] {
        { withSections (true, true, true, true, 0, 6), 0.0f, EP::modTone },
        { withSections (true, true, true, true, 0, 6), 0.25f, EP::modMix },       // 3 of 15
        { withSections (true, true, true, true, 0, 6), 0.49f, EP::gritWarm },     // 7 of 15
        { withSections (false, false, false, true, 0, 4), 0.49f, EP::reverbMix }, // 2 of 5
        { withSections (false, true, false, false), 0.49f, EP::delayFeedback },   // 0 of 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "every draw " << c.everyDraw << ", moving " << kBaseIds[c.moved]);
        auto fx = c.start;
        test::ScriptedDraws draws ({}, c.everyDraw);
        const auto outcome = mutateEffects (fx, draws);
        ASSERT_EQ (fx.writes().size(), 1u);
        // One chance per candidate, then two more draws: 17 with all sections on, 7 with the
        // reverb alone and 4 with the delay alone.
        EXPECT_EQ (fx.writes()[0].slot, c.moved);
        // The chances, the pick and the nudge's own draw.
        EXPECT_EQ (draws.drawsPastScript(), (int) outcome.candidates.size() + 2);
        test::expectNudges (c.start, fx);
    }
}

TEST (EffectsMutator, WithEverySectionOffNothingMovesAndNoDrawIsTaken)
{
    auto fx = withSections (false, false, false, false);
    // A draw of 0.75 would take any chance offered, so an empty result shows that none was.
    test::ScriptedDraws draws ({}, 0.75f);
    const auto outcome = mutateEffects (fx, draws);
    EXPECT_TRUE (outcome.candidates.empty());
    EXPECT_TRUE (fx.writes().empty());
    EXPECT_EQ (draws.drawsPastScript(), 0);
}
} // namespace
