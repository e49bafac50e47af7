/*
 * Supplies parameter snapshots to start a rule from and checks the write log the rule leaves in
 * them. The starting points are copies of one fresh snapshot, with the log emptied so that it
 * holds only the rule's own writes. The checks pass their expected values through
 * storedNormalised, because a parameter with steps cannot hold every value.
 * expectHostHeardTheWrites then compares the log with what a real processor told its host.
 */
#include "support/RuleTestSupport.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test
{
const ParameterSnapshot& freshSnapshot()
{
    // Built on the first call; the processor lives only for the capture, and later calls return
    // the same snapshot.
    static const ParameterSnapshot snapshot = []
    {
        SynthAudioProcessor processor;
        return ParameterSnapshot::capture (processor.apvts);
    }();
    return snapshot;
}

juce::Random randomForSeed (int seed)
{
    // The framework's generator is linear: seeds 1, 2, 3 would start almost alike. A SplitMix64
    // step spreads them.
    auto z = (juce::uint64) seed + 0x9e3779b97f4a7c15ull;
    // Each shift and each multiplication by an odd constant can be undone, so different seeds
    // never end in the same z.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return juce::Random ((juce::int64) (z ^ (z >> 31)));
}

ParameterSnapshot randomisedSnapshot (juce::Random& random)
{
    auto snapshot = freshSnapshot();
    // Takes one draw per slot in slot order, so a seed always gives the same snapshot and the
    // check goes on with the draws after these.
    for (int slot = 0; slot < EP::count; ++slot)
        snapshot.setNormalised (slot, random.nextFloat());
    snapshot.clearWrites();
    return snapshot;
}

// Kept by hand: a slot missing here keeps its old value in resetOscFilterParameters.
const std::set<int>& oscFilterResetSlots()
{
    static const std::set<int> slots {
        EP::osc1Wave, EP::osc1Coarse, EP::osc1Fine, EP::osc1Unison, EP::osc1Mix,
        EP::osc2Wave, EP::osc2Coarse, EP::osc2Fine, EP::osc2Unison, EP::osc2Mix,
        EP::osc3Wave, EP::osc3Coarse, EP::osc3Fine, EP::osc3Unison, EP::osc3Mix,
        EP::noiseType, EP::noiseAttack, EP::noiseDecay, EP::noiseHighpass, EP::noiseMix,
        EP::ampAttack, EP::ampDecay, EP::ampSustain, EP::ampRelease,
        EP::drift, EP::phaseRandom, EP::unison,
        EP::f1Cutoff, EP::f1Resonance, EP::f1EnvMod, EP::f1Type, EP::f1Feedback, EP::drive, EP::f1Saturation,
        EP::f1Attack, EP::f1Decay, EP::f1Sustain, EP::f1Release,
        EP::filterRouting, EP::filterMix, EP::f1Accent,
        EP::f2Cutoff, EP::f2Resonance, EP::f2EnvMod, EP::f2Type, EP::f2Feedback, EP::f2Drive, EP::f2Saturation,
        EP::f2Attack, EP::f2Decay, EP::f2Sustain, EP::f2Release,
    };
    return slots;
}

void resetOscFilterParameters (ParameterSnapshot& snapshot)
{
    for (int slot : oscFilterResetSlots())
        snapshot.setNormalised (slot, snapshot.defaultNormalised (slot));
    snapshot.clearWrites();
}

// Goes to the parameter's units, snaps and comes back: on an even range of 0 to 10 in steps of 1,
// 0.34 becomes 3.4, then 3, then 0.3.
float storedNormalised (const ParameterSnapshot& snapshot, int slot, float normalised)
{
    const auto range = snapshot.range (slot);
    return range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised))));
}

void expectWrites (const ParameterSnapshot& snapshot, const std::vector<ExpectedWrite>& expected, size_t first)
{
    const auto& writes = snapshot.writes();
    // Stops before the loop could index past the log: with first at 3 and two expected writes, it
    // needs five.
    ASSERT_GE (writes.size(), first + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& write = writes[first + i];
        const auto& want = expected[i];
        // A wrong slot ends the check, since the writes after it would probably be out of step
        // too; a wrong value lets it go on.
        ASSERT_EQ (write.slot, want.slot) << "write " << first + i << ": " << kBaseIds[write.slot] << " in place of "
                                          << kBaseIds[want.slot];
        const float normalised = want.plain ? snapshot.range (want.slot).convertTo0to1 (want.value) : want.value;
        EXPECT_FLOAT_EQ (write.normalised, storedNormalised (snapshot, want.slot, normalised))
            << "write " << first + i << ": " << kBaseIds[want.slot] << " = " << want.value;
    }
}

void expectNudges (const ParameterSnapshot& before, const ParameterSnapshot& after)
{
    constexpr float kReach = 0.1f;
    constexpr float kFloorWhileHeard = 0.01f;
    std::set<int> written;
    for (const auto& write : after.writes())
    {
        EXPECT_TRUE (written.insert (write.slot).second) << kBaseIds[write.slot] << " written twice";
        const float was = before.normalised (write.slot);
        const float floor = was > 0.0f ? kFloorWhileHeard : 0.0f;
        // The limits are snapped like the write itself. From 0.05 they are 0.01 and 0.15 before
        // snapping; from 0 the lower one is 0, so a silent parameter may stay silent.
        const float lowest = storedNormalised (before, write.slot, std::max (was - kReach, floor));
        const float highest = storedNormalised (before, write.slot, std::min (was + kReach, 1.0f));
        EXPECT_GE (write.normalised, lowest) << kBaseIds[write.slot] << " from " << was;
        EXPECT_LE (write.normalised, highest) << kBaseIds[write.slot] << " from " << was;
    }
}

void expectHostHeardTheWrites (SynthAudioProcessor& processor, const HostRecorder& host, const ParameterSnapshot& snapshot)
{
    const auto& writes = snapshot.writes();
    ASSERT_GE (host.changes.size(), writes.size());
    // Counts back from the end, so earlier changes are ignored: with 10 changes and 4 writes, 6 to
    // 9 are compared.
    const size_t first = host.changes.size() - writes.size();
    for (size_t i = 0; i < writes.size(); ++i)
        EXPECT_EQ (host.changes[first + i], processor.apvts.getParameter (kBaseIds[writes[i].slot])->getParameterIndex())
            << "write " << i << ": " << kBaseIds[writes[i].slot];
    EXPECT_EQ (host.gestures, 0);
    // Goes through all slots, not just the written ones, so a parameter that changed without a
    // write fails too. IDs the processor does not have are skipped.
    for (int slot = 0; slot < EP::count; ++slot)
    {
        if (auto* parameter = processor.apvts.getParameter (kBaseIds[slot]))
        {
            EXPECT_EQ (parameter->getValue(), snapshot.normalised (slot)) << kBaseIds[slot];
        }
    }
}
} // namespace test
