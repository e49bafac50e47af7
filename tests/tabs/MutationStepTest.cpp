// A mutation moves a value a little, never silences a level that is heard, never lifts a value
// past its range, and leaves a parameter that does not exist alone without spending a draw on it.
#include "tabs/MutationStep.h"

#include "support/RuleTestSupport.h"
#include "support/ScriptedDraws.h"

#include <gtest/gtest.h>

namespace
{
TEST (MutationStep, MovesByLessThanATenthWithAFloorWhileHeardAndACeiling)
{
    struct Case
    {
        EP slot;
        float from;
        float draw;
        float to; // before the parameter's own step
    };
    const Case cases[] {
        { EP::osc1Wave, 0.5f, 0.0f, 0.4f },    { EP::osc1Wave, 0.5f, 0.5f, 0.5f },
        { EP::osc1Wave, 0.5f, 0.99f, 0.598f }, { EP::osc1Wave, 0.05f, 0.0f, 0.01f }, // floor while heard
        { EP::osc1Wave, 0.0f, 0.0f, 0.0f },    { EP::osc1Wave, 0.0f, 0.75f, 0.05f }, // silent may stay or rise
        { EP::osc1Wave, 0.97f, 0.9f, 1.0f },                                         // ceiling
        { EP::modTone, 0.005f, 0.0f, 0.01f },  { EP::modTone, 0.005f, 0.9f, 0.085f }, // a continuous range
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << kBaseIds[c.slot] << " from " << c.from << ", draw " << c.draw);
        auto snapshot = test::freshSnapshot();
        snapshot.setNormalised (c.slot, c.from);
        ASSERT_NEAR (snapshot.normalised (c.slot), c.from, 1.0e-6f);
        snapshot.clearWrites();

        test::ScriptedDraws draws ({ c.draw });
        nudgeParameter (snapshot, c.slot, draws);
        ASSERT_EQ (snapshot.writes().size(), 1u);
        EXPECT_NEAR (snapshot.normalised (c.slot), test::storedNormalised (snapshot, c.slot, c.to), 1.0e-6f);
        EXPECT_EQ (draws.unused(), 0u);
    }
}

TEST (MutationStep, AnEvenChanceTakesOneDrawAndASecondOnlyForANudge)
{
    struct Case
    {
        int slot;
        float chance;
        bool nudged;
        size_t drawsTaken;
    };
    const Case cases[] { { EP::osc1Wave, 0.49f, false, 1 }, { EP::osc1Wave, 0.5f, true, 2 },
                         { EP::stepMod1Step1, 0.5f, false, 1 }, { EP::count, 0.9f, false, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "slot " << c.slot << ", chance " << c.chance);
        auto snapshot = test::freshSnapshot();
        test::ScriptedDraws draws ({ c.chance, 0.0f });
        EXPECT_EQ (nudgeParameterOnEvenChance (snapshot, c.slot, draws), c.nudged);
        EXPECT_EQ (snapshot.writes().size(), c.nudged ? 1u : 0u);
        EXPECT_EQ (2 - draws.unused(), c.drawsTaken);
    }
}
} // namespace
