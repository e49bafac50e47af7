// The page hands a rule's writes to the parameters one by one, and an audio block may run between
// any two of them. No block may hear a source on its new target with a depth the guard has not
// yet fitted: until its final depth is written, a source on its new target holds depth 0.
#include "tabs/ModulationRules.h"

#include "ModulationChecks.h"
#include "support/PatchSnapshots.h"
#include "support/SeededRandom.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using NewTargets = std::array<int, kSourcesPerKind>; // -1 where a source got no new target

constexpr int kSeedsPerNamedPatch = 500;
constexpr int kSeedsPerRandomPatch = 3;
constexpr int kMaxTargetIndex = 85;

// The number of the page's source that owns a slot, 0 for none.
int sourceOwning (SourceKind kind, int slot)
{
    using Owners = std::array<int, EP::count>;
    const auto ownersOf = [] (SourceKind k)
    {
        Owners owners {};
        for (int number = 1; number <= kSourcesPerKind; ++number)
            for (const int owned : test::slotsOfSource (k, number))
                owners[(size_t) owned] = number;
        return owners;
    };
    static const Owners lfoOwners = ownersOf (SourceKind::lfo);
    static const Owners envelopeOwners = ownersOf (SourceKind::envelope);
    return (kind == SourceKind::lfo ? lfoOwners : envelopeOwners)[(size_t) slot];
}

// Watches the moments between a rule's writes. `after` holds the rule's final values; a source is
// watched from the first write that touches it, since the patch before it is not the rule's doing.
class MomentWatch
{
public:
    MomentWatch (const ParameterSnapshot& afterToUse, SourceKind kindToUse, const NewTargets& newTargetsToUse)
        : after (afterToUse), kind (kindToUse), newTargets (newTargetsToUse)
    {
    }

    // `heard` gives a slot's normalised value at this moment; `slot` was the last one written.
    template <typename Heard>
    void check (int slot, Heard&& heard)
    {
        if (const int owner = sourceOwning (kind, slot); owner > 0)
            touched[(size_t) (owner - 1)] = true;

        for (int number = 1; number <= kSourcesPerKind; ++number)
        {
            const int newTarget = newTargets[(size_t) (number - 1)];
            const auto source = sourceSlots (kind, number);
            if (newTarget < 1 || ! touched[(size_t) (number - 1)])
                continue;
            if (juce::roundToInt (heard (source.target) * kMaxTargetIndex) != newTarget)
                continue;
            const float depth = heard (source.depth);
            ASSERT_TRUE (depth == kZeroDepth || depth == after.normalised (source.depth))
                << "after " << kBaseIds[slot] << ", source " << number << " plays target " << newTarget
                << " at depth " << after.range (source.depth).convertFrom0to1 (depth) << ", final "
                << after.plain (source.depth);
        }
    }

private:
    static constexpr float kZeroDepth = 0.5f; // depths are bipolar

    const ParameterSnapshot& after;
    SourceKind kind;
    NewTargets newTargets;
    std::array<bool, kSourcesPerKind> touched {};
};

// Replays the writes in order, checking every moment in between.
void expectNoUnfittedDepthOnANewTarget (const ParameterSnapshot& before, const ParameterSnapshot& after,
                                        SourceKind kind, const NewTargets& newTargets)
{
    std::array<float, EP::count> heard {};
    for (int slot = 0; slot < EP::count; ++slot)
        heard[(size_t) slot] = before.normalised (slot);

    MomentWatch watch (after, kind, newTargets);
    for (const auto& write : after.writes())
    {
        heard[(size_t) write.slot] = write.normalised;
        watch.check (write.slot, [&] (int slot) { return heard[(size_t) slot]; });
    }
}

std::vector<const ParameterSnapshot*> allPatches()
{
    std::vector<const ParameterSnapshot*> patches;
    for (const auto& named : test::namedPatches())
        patches.push_back (&named.snapshot);
    for (const auto& random : test::randomPatches())
        patches.push_back (&random);
    return patches;
}

class ModulationWriteOrder : public testing::TestWithParam<SourceKind>
{
};

TEST_P (ModulationWriteOrder, ARandomisedPageNeverPlaysAnUnfittedDepth)
{
    const auto kind = GetParam();
    int guardedSources = 0;
    const auto check = [&] (const ParameterSnapshot& patch, int seed)
    {
        auto after = patch;
        auto random = test::seededRandom (seed);
        const auto result = kind == SourceKind::lfo ? ModulationRules::randomizeLfos (after, random)
                                                    : ModulationRules::randomizeEnvelopes (after, random);
        for (const int target : result.chosenTargets)
            guardedSources += test::guardedRow (target) != nullptr ? 1 : 0;
        expectNoUnfittedDepthOnANewTarget (patch, after, kind, result.chosenTargets);
    };

    for (const auto& named : test::namedPatches())
        for (int seed = 1; seed <= kSeedsPerNamedPatch && ! HasFailure(); ++seed)
            check (named.snapshot, seed);
    int seed = 0;
    for (const auto& patch : test::randomPatches())
        for (int i = 0; i < kSeedsPerRandomPatch && ! HasFailure(); ++i)
            check (patch, ++seed);

    EXPECT_GT (guardedSources, 1000); // the guard, where the order matters, was asked often
}

// Runs `rule` on every source of the page on every patch, with a seed of its own each time; the
// rule returns the source's new target, or -1 when it gave it none.
template <typename Rule>
void expectEverySourceSafe (SourceKind kind, Rule&& rule)
{
    int seed = 0;
    for (const auto* patch : allPatches())
    {
        for (int number = 1; number <= kSourcesPerKind && ! testing::Test::HasFailure(); ++number)
        {
            auto after = *patch;
            auto random = test::seededRandom (++seed);
            NewTargets newTargets { -1, -1, -1, -1 };
            newTargets[(size_t) (number - 1)] = rule (after, number, random);
            expectNoUnfittedDepthOnANewTarget (*patch, after, kind, newTargets);
        }
    }
}

TEST_P (ModulationWriteOrder, ASingleRandomisedSourceNeverPlaysAnUnfittedDepth)
{
    const auto kind = GetParam();
    expectEverySourceSafe (kind, [kind] (ParameterSnapshot& snapshot, int number, juce::Random& random)
    {
        return kind == SourceKind::lfo ? ModulationRules::randomizeSingleLfo (snapshot, number, random)
                                       : ModulationRules::randomizeSingleEnvelope (snapshot, number, random);
    });
}

TEST_P (ModulationWriteOrder, ARetargetedSourceNeverPlaysItsOldDepthOnTheNewTarget)
{
    const auto kind = GetParam();
    expectEverySourceSafe (kind, [kind] (ParameterSnapshot& snapshot, int number, juce::Random& random)
    {
        const bool moved = ModulationRules::retarget (snapshot, kind, number, random);
        return moved ? (int) snapshot.plain (sourceSlots (kind, number).target) : -1;
    });
}

// The same through the real parameters, as a page does it: capture, call, apply. A listener on
// every parameter of the page's sources sees each write as the host does.
TEST_P (ModulationWriteOrder, ThePagesWritesReachTheParametersInAnOrderTheAudioCanPlay)
{
    const auto kind = GetParam();
    SynthAudioProcessor processor;
    auto silent = test::silentPatch(); // few targets left, so the guarded amp targets come often
    for (int slot = 0; slot < EP::count; ++slot)
        if (silent.has (slot))
            processor.apvts.getParameter (kBaseIds[slot])->setValueNotifyingHost (silent.normalised (slot));

    for (int seed = 1; seed <= 60; ++seed)
    {
        auto snapshot = ParameterSnapshot::capture (processor.apvts);
        auto random = test::seededRandom (seed);
        const auto result = kind == SourceKind::lfo ? ModulationRules::randomizeLfos (snapshot, random)
                                                    : ModulationRules::randomizeEnvelopes (snapshot, random);

        MomentWatch watch (snapshot, kind, result.chosenTargets);
        const auto heard = [&] (int slot) { return processor.apvts.getParameter (kBaseIds[slot])->getValue(); };
        struct SlotListener : juce::AudioProcessorParameter::Listener
        {
            int slot = 0;
            std::function<void (int)> changed;
            void parameterValueChanged (int, float) override { changed (slot); }
            void parameterGestureChanged (int, bool) override { ADD_FAILURE() << "the rules open no gestures"; }
        };
        std::vector<std::unique_ptr<SlotListener>> listeners;
        for (const int slot : test::slotsOfPage (kind))
        {
            auto listener = std::make_unique<SlotListener>();
            listener->slot = slot;
            listener->changed = [&] (int changedSlot) { watch.check (changedSlot, heard); };
            processor.apvts.getParameter (kBaseIds[slot])->addListener (listener.get());
            listeners.push_back (std::move (listener));
        }

        snapshot.applyTo (processor.apvts);

        for (const auto& listener : listeners)
            processor.apvts.getParameter (kBaseIds[listener->slot])->removeListener (listener.get());
        for (int slot = 0; slot < EP::count; ++slot)
        {
            if (snapshot.has (slot))
            {
                ASSERT_EQ (processor.apvts.getParameter (kBaseIds[slot])->getValue(), snapshot.normalised (slot))
                    << kBaseIds[slot];
            }
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P (Pages, ModulationWriteOrder, testing::Values (SourceKind::lfo, SourceKind::envelope),
                          test::kindName);

// The order a host sees for one LFO: all four reset first, then timing, target, shape and, last,
// the depth.
TEST (ModulationWriteOrderSequence, AnLfoIsResetThenShapedAndGetsItsDepthLast)
{
    for (int seed = 1;; ++seed)
    {
        auto after = test::defaultPatch();
        auto random = test::seededRandom (seed);
        const auto result = ModulationRules::randomizeLfos (after, random);
        if (result.count != 1 || test::guardedRow (result.chosenTargets[0]) != nullptr)
            continue;

        std::vector<int> order;
        for (const auto& write : after.writes())
            order.push_back (write.slot);
        const std::vector<int> expected {
            EP::lfo1Depth, EP::lfo1Target, EP::lfo1Rate, EP::lfo1Wave, EP::lfo1Phase, EP::lfo1Mode,
            EP::lfo1Enable, EP::lfo1Sync, EP::lfo1Speed,
            EP::lfo2Depth, EP::lfo2Target, EP::lfo2Rate, EP::lfo2Wave, EP::lfo2Phase, EP::lfo2Mode,
            EP::lfo2Enable, EP::lfo2Sync, EP::lfo2Speed,
            EP::lfo3Depth, EP::lfo3Target, EP::lfo3Wave, EP::lfo3Speed,
            EP::lfo4Depth, EP::lfo4Target, EP::lfo4Wave, EP::lfo4Speed,
            EP::lfo1Sync, EP::lfo1Speed, EP::lfo1Enable,
            EP::lfo1Target, EP::lfo1Rate, EP::lfo1Wave, EP::lfo1Phase, EP::lfo1Mode,
            EP::lfo1Depth,
        };
        EXPECT_EQ (order, expected) << "seed " << seed;
        return;
    }
}
} // namespace
