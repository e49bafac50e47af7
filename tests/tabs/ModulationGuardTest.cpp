// A random modulation of an envelope setting must stay within what the setting can take, shared
// with the sources already on it, and an LFO on the amplitude envelope must not chop the sound.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Enough draws for both ends of a case's depth range to turn up and for the share of negative
// depths to settle within its tolerance.
constexpr int kSeeds = 400;

struct GuardCase
{
    const char* name;
    SourceKind kind;
    int number;
    int target;
    std::vector<std::pair<EP, float>> patch;
    float smallest; // the depth magnitudes the guard may answer, both reached over the seeds
    float largest;
};

// The limits follow the budget that guardBudget in ModulationChecks.h works out: the largest depth
// is a hundredth below it, the smallest about half of it, cut down to a hundredth. A time at 1 s
// has room 0.5, doubled to 1.0 and capped at 0.35, giving 0.17 to 0.34. A level at 0.5 gets 0.2;
// LFO 3's 0.05 leaves 0.15, giving 0.07 to 0.14. An attack of 0.003 has room 0.0015 and a budget
// of 0.003, less than one hundredth, so nothing fits.
const std::vector<GuardCase> kCases {
    { "amp sustain at 0 has no room", SourceKind::lfo, 1, 23, { { EP::ampSustain, 0.0f } }, 0.0f, 0.0f },
    { "amp attack at 3 ms has room for less than a step", SourceKind::lfo, 2, 21, { { EP::ampAttack, 0.003f } }, 0.0f, 0.0f },
    { "a level at 0.5", SourceKind::lfo, 1, 39, { { EP::f1Sustain, 0.5f } }, 0.10f, 0.19f },
    { "a time at 1 s", SourceKind::envelope, 1, 38, { { EP::f1Decay, 1.0f } }, 0.17f, 0.34f },
    { "amp decay at 0.3 s from an envelope", SourceKind::envelope, 3, 22, { { EP::ampDecay, 0.3f } }, 0.15f, 0.29f },
    { "another source has used the budget up", SourceKind::lfo, 1, 39,
      { { EP::f1Sustain, 0.5f }, { EP::modEnv4Target, 39.0f }, { EP::modEnv4Depth, 0.5f } }, 0.0f, 0.0f },
    { "a switched-off LFO takes no share", SourceKind::lfo, 1, 39,
      { { EP::f1Sustain, 0.5f }, { EP::lfo2Target, 39.0f }, { EP::lfo2Depth, 0.5f }, { EP::lfo2Enable, 0.0f } }, 0.10f, 0.19f },
    { "a switched-off envelope takes no share", SourceKind::lfo, 4, 50,
      { { EP::f2Sustain, 0.5f }, { EP::modEnv2Target, 50.0f }, { EP::modEnv2Depth, -0.5f }, { EP::modEnv2Enable, 0.0f } }, 0.10f, 0.19f },
    { "LFO 3, which is always on, takes its share", SourceKind::envelope, 1, 39,
      { { EP::f1Sustain, 0.5f }, { EP::lfo3Target, 39.0f }, { EP::lfo3Depth, -0.05f } }, 0.07f, 0.14f },
    { "the source's own old depth takes no share", SourceKind::lfo, 1, 39,
      { { EP::f1Sustain, 0.5f }, { EP::lfo1Target, 39.0f }, { EP::lfo1Depth, 0.8f } }, 0.10f, 0.19f },
};

// The case's own values go in last, so they win over the target and timing set before them. The
// checks on writes() rely on held values not counting as writes: several cases hold slots of other
// sources, which the guard itself may not touch.
ParameterSnapshot patchFor (const GuardCase& c)
{
    auto patch = test::defaultPatch();
    // What the randomiser leaves before it asks the guard: the target chosen, and timing the
    // amp rule has to calm down.
    test::hold (patch, sourceSlots (c.kind, c.number).target, (float) c.target);
    test::hold (patch, { { EP::lfo1Speed, 8.0f }, { EP::lfo1Rate, 1.0f }, { EP::lfo1Wave, 4.0f },
                         { EP::modEnv3Attack, 0.005f }, { EP::modEnv3Release, 0.0f } });
    for (const auto& [slot, value] : c.patch)
        test::hold (patch, slot, value);
    return patch;
}

TEST (ModulationGuard, GivesADepthThatFitsTheSettingAndSwitchesOffWhenNothingFits)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.name);
        const auto patch = patchFor (c);
        const auto own = test::slotsOfSource (c.kind, c.number);
        // Started at the opposite extremes so that the first draw replaces both; a case without
        // room ends with both at 0.
        float smallestSeen = 1.0f, largestSeen = 0.0f;
        int negative = 0;

        for (int seed = 1; seed <= kSeeds; ++seed)
        {
            // A fresh copy for each seed keeps writes() down to what this one call did.
            auto snapshot = patch;
            auto random = test::seededRandom (seed);
            // The 0.9 asked for is above every budget in the table, so the guard has to choose a
            // depth itself. It may also turn the sign, which is why magnitude and sign are tracked
            // apart.
            const float depth = ModulationRules::guardEnvelopeModulation (snapshot, c.kind, c.number, c.target, 0.9f, random);
            const float magnitude = std::abs (depth);
            smallestSeen = std::min (smallestSeen, magnitude);
            largestSeen = std::max (largestSeen, magnitude);
            negative += depth < 0.0f ? 1 : 0;

            ASSERT_TRUE (test::isWholeHundredth (depth)) << depth;
            // The guard writes only to its own source, and never the depth: the caller does.
            for (const auto& write : snapshot.writes())
            {
                ASSERT_EQ (own.count (write.slot), 1u) << kBaseIds[write.slot];
                ASSERT_NE (write.slot, sourceSlots (c.kind, c.number).depth);
            }
            // When nothing fits, the target must go to 0 along with the depth. Otherwise the
            // chosen target must survive on every seed, since even the smallest depth listed is
            // above 0.
            const float finalTarget = snapshot.plain (sourceSlots (c.kind, c.number).target);
            ASSERT_EQ (finalTarget, c.largest == 0.0f ? 0.0f : (float) c.target);
        }

        EXPECT_NEAR (smallestSeen, c.smallest, 1.0e-4f);
        EXPECT_NEAR (largestSeen, c.largest, 1.0e-4f);
        if (c.largest > 0.0f)
        {
            // Between 40 and 80 of the 400 depths may be negative. Cases without room are skipped
            // because a depth of 0 never counts as negative.
            EXPECT_NEAR (negative / (double) kSeeds, 0.15, 0.05);
        }
    }
}

// Speed is capped at 2 and rate raised to at least 4, whether or not a depth is granted. Target 23
// proves the second half: its sustain of 0 leaves no room, yet the same calming is expected.
TEST (ModulationGuard, CalmsAnLfoOnTheAmpEnvelopeEvenWhenItSwitchesItOff)
{
    for (const int target : { 21, 23, 24 })
    {
        auto patch = test::defaultPatch();
        // No room on the sustain, so target 23 goes off.
        test::hold (patch, { { EP::ampSustain, 0.0f }, { EP::lfo1Target, (float) target }, { EP::lfo1Speed, 8.0f },
                             { EP::lfo1Rate, 1.0f } });
        std::set<int> waves;
        for (int seed = 1; seed <= 100; ++seed)
        {
            auto snapshot = patch;
            auto random = test::seededRandom (seed);
            ModulationRules::guardEnvelopeModulation (snapshot, SourceKind::lfo, 1, target, 0.9f, random);
            waves.insert ((int) snapshot.plain (EP::lfo1Wave));
            EXPECT_FLOAT_EQ (snapshot.plain (EP::lfo1Speed), 2.0f);
            EXPECT_EQ (snapshot.plain (EP::lfo1Rate), 4.0f);
        }
        // Set equality asks for two things at once: no other wave is ever left, and each of the
        // three turns up within the 100 seeds.
        EXPECT_EQ (waves, (std::set<int> { 0, 1, 8 })) << target;
    }

    // A slower LFO and a longer rate stay as they are.
    auto patch = test::defaultPatch();
    // Speed 0.5 is already under the cap and rate 10 above the minimum, which shows that both are
    // limits and not fixed values.
    test::hold (patch, { { EP::lfo2Target, 22.0f }, { EP::lfo2Speed, 0.5f }, { EP::lfo2Rate, 10.0f } });
    auto random = test::seededRandom (3);
    ModulationRules::guardEnvelopeModulation (patch, SourceKind::lfo, 2, 22, 0.9f, random);
    EXPECT_FLOAT_EQ (patch.plain (EP::lfo2Speed), 0.5f);
    EXPECT_EQ (patch.plain (EP::lfo2Rate), 10.0f);
}

TEST (ModulationGuard, LengthensTheStagesOfAnEnvelopeOnTheAmpEnvelope)
{
    auto patch = test::defaultPatch();
    test::hold (patch, { { EP::modEnv1Target, 22.0f }, { EP::modEnv1Attack, 0.005f }, { EP::modEnv1Decay, 0.5f },
                         { EP::modEnv1Sustain, 0.0f }, { EP::modEnv1Release, 0.0f } });
    auto random = test::seededRandom (5);
    ModulationRules::guardEnvelopeModulation (patch, SourceKind::envelope, 1, 22, 0.9f, random);
    EXPECT_FLOAT_EQ (patch.plain (EP::modEnv1Attack), 0.02f);
    EXPECT_FLOAT_EQ (patch.plain (EP::modEnv1Decay), 0.5f);
    EXPECT_FLOAT_EQ (patch.plain (EP::modEnv1Sustain), 0.0f);
    EXPECT_FLOAT_EQ (patch.plain (EP::modEnv1Release), 0.02f);

    // Envelope 4 has no decay: its attack and release still lengthen.
    auto lean = test::defaultPatch();
    test::hold (lean, EP::modEnv4Attack, 0.0f);
    test::hold (lean, EP::modEnv4Release, 0.0f);
    // The generator carries on from the call above; the stage times checked here must not depend
    // on what it draws.
    ModulationRules::guardEnvelopeModulation (lean, SourceKind::envelope, 4, 24, 0.9f, random);
    EXPECT_FLOAT_EQ (lean.plain (EP::modEnv4Attack), 0.02f);
    EXPECT_FLOAT_EQ (lean.plain (EP::modEnv4Release), 0.02f);
}

TEST (ModulationGuard, LeavesEveryOtherTargetAlone)
{
    // Starts at -1 to cover a number below the target range as well as 0, and runs up to 85, the
    // last target.
    for (int target = -1; target < 86; ++target)
    {
        // Guarded targets are read from the rules' own table, so one added there drops out of this
        // test by itself.
        if (test::guardedRow (target) != nullptr)
            continue;
        auto snapshot = test::defaultPatch();
        // The offset makes the seeds start at 1 for target -1.
        auto random = test::seededRandom (target + 2);
        // Compared exactly: a clamp, a new sign or a fresh draw would all show. No writes means
        // that the LFO's wave and timing are not calmed either.
        EXPECT_EQ (ModulationRules::guardEnvelopeModulation (snapshot, SourceKind::lfo, 1, target, -0.77f, random), -0.77f);
        EXPECT_TRUE (snapshot.writes().empty()) << target;
    }
}
} // namespace
