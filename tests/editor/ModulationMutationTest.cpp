// The modulation change of a Mutate: which source it silences, brings in or retargets, and that
// silencing leaves a plain depth of 0 on the real parameter.
#include "editor/ModulationMutation.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ModulationMutation;

// Depth and target of an assigned source, and of a source that modulates nothing.
const SourceState on { 0.5f, 12.0f, std::nullopt };
const SourceState off { 0.0f, 0.0f, std::nullopt };

std::array<SourceState, 4> sources (std::initializer_list<SourceState> states)
{
    std::array<SourceState, 4> all { off, off, off, off };
    std::copy (states.begin(), states.end(), all.begin());
    return all;
}

struct Case
{
    const char* name;
    float r;
    std::array<SourceState, 4> lfos;
    std::array<SourceState, 4> envelopes;
    int pick;                 // the entry the draw picks
    Change change;
    Source source;
    int candidates;           // how many entries the draw was offered (0: no draw)
};

TEST (ModulationMutation, ChoosesTheChangeAndTheSourceFromTheDraws)
{
    const Case cases[] = {
        // Silencing picks among the active sources, LFOs first.
        { "silence", 0.005f, sources ({ off, on }), sources ({ on }), 1, Change::silence, { false, 1 }, 2 },
        // Bringing in: the idle sources of each kind that has at most one source playing.
        { "bring in", 0.02f, sources ({ on }), sources ({}), 3, Change::bringIn, { false, 1 }, 7 },
        { "no bring in beside two playing", 0.02f, sources ({ on, on }), sources ({ on, on }), 0, Change::none, {}, 0 },
        { "bring in only of the quiet kind", 0.049f, sources ({ on, on }), sources ({ on }), 2, Change::bringIn, { false, 4 }, 3 },
        { "retarget", 0.05f, sources ({ off, off, on }), sources ({}), 0, Change::retarget, { true, 3 }, 1 },
        { "retarget at the last chance", 0.0699f, sources ({}), sources ({ off, on }), 0, Change::retarget, { false, 2 }, 1 },
        { "nothing from 0.07", 0.07f, sources ({ on }), sources ({ on }), 0, Change::none, {}, 0 },
        { "nothing near 1", 0.99f, sources ({}), sources ({}), 0, Change::none, {}, 0 },
        { "nothing to silence", 0.0f, sources ({}), sources ({}), 0, Change::none, {}, 0 },
        { "nothing to retarget", 0.06f, sources ({}), sources ({}), 0, Change::none, {}, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int offered = 0;
        const auto action = choose (c.r, c.lfos, c.envelopes, [&] (int count) { offered = count; return c.pick; });

        EXPECT_EQ (action.change, c.change);
        EXPECT_EQ (offered, c.candidates);
        if (c.change != Change::none)
        {
            EXPECT_EQ (action.source.isLfo, c.source.isLfo);
            EXPECT_EQ (action.source.index, c.source.index);
        }
    }
}

TEST (ModulationMutation, ASourceIsActiveOnlyWhenItIsOnHasDepthAndATarget)
{
    struct Row
    {
        SourceState state;
        bool active;
    };
    const Row rows[] = {
        { { 0.5f, 3.0f, std::nullopt }, true },
        { { -0.5f, 3.0f, std::nullopt }, true },  // negative depth modulates too
        { { 0.001f, 3.0f, std::nullopt }, false }, // too little to hear
        { { 0.0011f, 3.0f, std::nullopt }, true },
        { { 0.5f, 0.0f, std::nullopt }, false },   // target "Off"
        { { 0.5f, 3.0f, 1.0f }, true },
        { { 0.5f, 3.0f, 0.0f }, false },           // switched off
        { { 0.5f, 3.0f, 0.5f }, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (isActive (row.state), row.active) << row.state.depth << " " << row.state.target;
}

// The framework's shared generator takes no seed, so a seeded generator of our own stands for it.
TEST (ModulationMutation, ASeededRunSilencesTheOnlyActiveSourceToPlainZeroDepth)
{
    SynthAudioProcessor processor;
    for (int n = 1; n <= 4; ++n)
    {
        test::setParameter (processor, "lfo" + juce::String (n) + "Depth", n == 1 ? 0.6f : 0.0f);
        test::setParameter (processor, "modEnv" + juce::String (n) + "Depth", 0.0f);
    }
    test::setParameter (processor, "lfo1Enable", 1.0f);
    test::setParameter (processor, "lfo1Target", 31.0f);

    // A seed whose first draw falls below 0.01: the silencing branch.
    juce::int64 seed = 0;
    while (juce::Random (seed).nextFloat() >= 0.01f)
        ++seed;
    juce::Random random (seed);

    std::vector<Source> askedOfPages;
    const PageActions pages { [&] (Source s) { askedOfPages.push_back (s); }, [&] (Source s) { askedOfPages.push_back (s); } };
    const auto action = mutate (processor.apvts, random, pages);

    EXPECT_EQ (action.change, Change::silence);
    EXPECT_FLOAT_EQ (test::getParameter (processor, "lfo1Depth"), 0.0f);
    EXPECT_FLOAT_EQ (test::getParameter (processor, "lfo1Target"), 31.0f);
    EXPECT_TRUE (askedOfPages.empty());
}

TEST (ModulationMutation, BringingInAndRetargetingAreLeftToThePages)
{
    SynthAudioProcessor processor;
    for (int n = 1; n <= 4; ++n)
    {
        test::setParameter (processor, "lfo" + juce::String (n) + "Depth", 0.0f);
        test::setParameter (processor, "modEnv" + juce::String (n) + "Depth", 0.0f);
    }

    // With nothing active every source is idle: any draw in the bring-in band asks a page.
    juce::int64 seed = 0;
    auto inBand = [] (float r) { return r >= 0.01f && r < 0.05f; };
    while (! inBand (juce::Random (seed).nextFloat()))
        ++seed;
    juce::Random random (seed);

    std::vector<Source> broughtIn, retargeted;
    const PageActions pages { [&] (Source s) { broughtIn.push_back (s); }, [&] (Source s) { retargeted.push_back (s); } };
    const auto action = mutate (processor.apvts, random, pages);

    ASSERT_EQ (action.change, Change::bringIn);
    ASSERT_EQ (broughtIn.size(), 1u);
    EXPECT_EQ (broughtIn[0].index, action.source.index);
    EXPECT_TRUE (retargeted.empty());
}
} // namespace
