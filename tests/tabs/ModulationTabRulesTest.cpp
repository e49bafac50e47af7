// The LFO and envelope pages' Randomize, Mutate and retarget through the real editor: the audio
// thread, which may run between any two parameter writes, never hears a source on a target the
// action gave it with a depth the rules had not settled; the pages follow what the rules wrote.
#include "ModulationChecks.h"
#include "PageTestSupport.h"
#include "support/ProcessorFixture.h"
#include "tabs/ModulationTab.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using test::EditorTest;

constexpr float kNoDepth = 0.5f; // depths are bipolar
// Turns a normalised target back into its index: 31 is stored as 31 / 85, about 0.365, and times
// 85 rounds to 31 again. It has to match the highest target index, or the moments name wrong
// targets.
constexpr int kMaxTargetIndex = 85;

// Hears every write to a page's modulation parameters and keeps what each of its sources was
// playing at that moment.
class ModulationMoments : private juce::AudioProcessorParameter::Listener
{
public:
    // Listens to the parameters of one page for as long as it lives, so the processor must outlive
    // it. JUCE reports a change by parameter index, hence the map from index to slot.
    ModulationMoments (SynthAudioProcessor& processorToHear, SourceKind kindToHear) : processor (processorToHear), kind (kindToHear)
    {
        for (const int slot : test::slotsOfPage (kind))
        {
            auto* parameter = processor.apvts.getParameter (kBaseIds[slot]);
            slotOfIndex[parameter->getParameterIndex()] = slot;
            parameter->addListener (this);
        }
    }

    ~ModulationMoments() override
    {
        // Without this the parameters would keep calling a destroyed listener.
        for (const auto& [index, slot] : slotOfIndex)
            processor.apvts.getParameter (kBaseIds[slot])->removeListener (this);
    }

    // Call before each action. A flag left over from the last one would hold a source to the depth
    // rule on a target this action never wrote.
    void startAction()
    {
        moments.clear();
        targetWritten.fill (false);
    }

    // A source on a target its action wrote plays no depth or the depth it ends with: the
    // settled one, fitted to the target.
    void expectOnlyNoDepthOrFinalDepthOnNewTargets() const
    {
        // Call once the action is done, since the final depth is read from the parameters now. For
        // example, a target written while the depth is still 0.9 fails if the action ends at
        // 0.575, even when the depth is cut one write later.
        for (size_t m = 0; m < moments.size(); ++m)
            for (int number = 1; number <= kSourcesPerKind; ++number)
            {
                const auto n = (size_t) (number - 1);
                const auto& moment = moments[m];
                // Target 0 is exempt, as are sources whose target this action had not yet written.
                if (! moment.targetWritten[n] || moment.target[n] == 0)
                    continue;
                const float finalDepth = normalised (sourceSlots (kind, number).depth);
                // Exact comparison works because both sides come from getValue of the same
                // parameter.
                EXPECT_TRUE (moment.depth[n] == kNoDepth || moment.depth[n] == finalDepth)
                    << "write " << m << ": source " << number << " on target " << moment.target[n] << " at depth "
                    << moment.depth[n] << ", final " << finalDepth;
            }
    }

    size_t writes() const noexcept { return moments.size(); }

private:
    struct Moment
    {
        std::array<int, kSourcesPerKind> target {};
        std::array<float, kSourcesPerKind> depth {};
        std::array<bool, kSourcesPerKind> targetWritten {};
    };

    float normalised (int slot) const { return processor.apvts.getParameter (kBaseIds[slot])->getValue(); }

    // Runs inside each parameter write, after the new value is stored, and records every source of
    // the page, not just the written one.
    void parameterValueChanged (int index, float) override
    {
        const int written = slotOfIndex.at (index);
        Moment moment;
        for (int number = 1; number <= kSourcesPerKind; ++number)
        {
            const auto source = sourceSlots (kind, number);
            const auto n = (size_t) (number - 1);
            // Set before the moment is stored, so the target write itself is judged too: the depth
            // must already be at 0.5 or final when a new target arrives.
            if (written == source.target)
                targetWritten[n] = true;
            moment.target[n] = juce::roundToInt (normalised (source.target) * kMaxTargetIndex);
            moment.depth[n] = normalised (source.depth);
        }
        moment.targetWritten = targetWritten;
        moments.push_back (moment);
    }

    void parameterGestureChanged (int, bool) override { ADD_FAILURE() << "the rules open no gestures"; }

    SynthAudioProcessor& processor;
    SourceKind kind;
    std::map<int, int> slotOfIndex;
    // Builds up from startAction on; each moment keeps a copy as it stood at that write.
    std::array<bool, kSourcesPerKind> targetWritten {};
    std::vector<Moment> moments;
};

LFOsTab& lfoPage (juce::TabbedComponent& tabs)
{
    return test::pageOf<LFOsTab> (tabs, test::kLfosTab);
}

EnvelopesTab& envelopePage (juce::TabbedComponent& tabs)
{
    return test::pageOf<EnvelopesTab> (tabs, test::kEnvelopesTab);
}

// A patch with few audible targets left, so the guarded envelope targets come often.
void silencePatch (SynthAudioProcessor& processor)
{
    for (const auto* id : { "osc1Mix", "osc2Mix", "osc3Mix", "noiseMix" })
        test::setParameter (processor, id, 0.0f);
    test::setParameter (processor, "filterRouting", 0.0f);
}
} // namespace

TEST_F (EditorTest, ThePagesRandomizeAndRetargetNeverPlayAnUnsettledDepth)
{
    silencePatch (*processor);
    for (const auto kind : { SourceKind::lfo, SourceKind::envelope })
    {
        SCOPED_TRACE (kind == SourceKind::lfo ? "LFOs" : "envelopes");
        // Made anew for each kind and after the patch is silenced, so it hears only this page's
        // actions.
        ModulationMoments moments (*processor, kind);
        for (int round = 0; round < 40 && ! HasFailure(); ++round)
        {
            moments.startAction();
            if (kind == SourceKind::lfo)
                lfoPage (tabs()).triggerRandomize();
            else
                envelopePage (tabs()).triggerRandomize();
            // Without a write the check below would pass on an empty list. The retargets have no
            // such check, because a source that cannot move writes nothing.
            EXPECT_GT (moments.writes(), 0u);
            moments.expectOnlyNoDepthOrFinalDepthOnNewTargets();

            for (int number = 1; number <= kSourcesPerKind; ++number)
            {
                moments.startAction();
                if (kind == SourceKind::lfo)
                    lfoPage (tabs()).retargetSingle (number);
                else
                    envelopePage (tabs()).retargetSingle (number);
                moments.expectOnlyNoDepthOrFinalDepthOnNewTargets();
            }
        }
    }
}

TEST_F (EditorTest, ARandomizedTimingShowsTheRightDialOnTheLfoPage)
{
    auto& page = lfoPage (tabs());
    page.setBounds (0, 0, 897, 434);
    // Collects the sync states seen. Both 0 and 1 must turn up over the 30 rounds, otherwise one
    // of the two dials was never tested as the visible one.
    std::set<float> timings;
    for (int round = 0; round < 30; ++round)
    {
        page.triggerRandomize();
        for (const int lfo : { 1, 2 })
        {
            const auto n = juce::String (lfo);
            const bool synced = test::getParameter (*processor, "lfo" + n + "Sync") == 1.0f;
            timings.insert ((float) synced);
            EXPECT_EQ (test::onPages (tabs(), "lfo" + n + "Rate").isVisible(), synced) << lfo;
            EXPECT_EQ (test::onPages (tabs(), "lfo" + n + "Speed").isVisible(), ! synced) << lfo;
        }
    }
    EXPECT_EQ (timings.size(), 2u);
}

TEST_F (EditorTest, TheEnvelopeDialsFollowAMutate)
{
    test::setParameter (*processor, "modEnv1Depth", 0.5f);
    test::setParameter (*processor, "modEnv1Target", 31.0f);
    test::setParameter (*processor, "modEnv3Depth", -0.4f);
    const char* const ids[] = { "modEnv1Depth", "modEnv1Attack", "modEnv1Decay", "modEnv1Sustain", "modEnv1Release",
                                "modEnv3Depth", "modEnv3Attack", "modEnv3Release" };
    auto& page = envelopePage (tabs());
    for (int round = 0; round < 10; ++round)
    {
        for (const auto* id : ids)
        {
            auto& dial = test::onPages<juce::Slider> (tabs(), id);
            // Puts the dial out of step on purpose. dontSendNotification keeps the minimum from
            // reaching the parameter, so a dial the page fails to refresh still shows it after the
            // Mutate.
            dial.setValue (dial.getMinimum(), juce::dontSendNotification);
        }
        page.triggerMutate();
        for (const auto* id : ids)
            EXPECT_FLOAT_EQ ((float) test::onPages<juce::Slider> (tabs(), id).getValue(), test::getParameter (*processor, id)) << id;
    }
    // The depths moved but kept their sign.
    EXPECT_GT (test::getParameter (*processor, "modEnv1Depth"), 0.0f);
    EXPECT_LT (test::getParameter (*processor, "modEnv3Depth"), 0.0f);
}

TEST_F (EditorTest, TheModulationPagesRandomizeOneSourceAndLeaveOthersAlone)
{
    for (const auto kind : { SourceKind::lfo, SourceKind::envelope })
    {
        // Captured inside the loop, so the envelope pass compares with the patch the LFO pass left
        // behind.
        const auto before = ParameterSnapshot::capture (processor->apvts);
        if (kind == SourceKind::lfo)
        {
            lfoPage (tabs()).randomizeSingle (3);
            // There is no source 5, so this call must change nothing; number 0 does the same job
            // for the envelopes.
            lfoPage (tabs()).randomizeSingle (5);
        }
        else
        {
            envelopePage (tabs()).randomizeSingle (2);
            envelopePage (tabs()).randomizeSingle (0);
        }
        const auto after = ParameterSnapshot::capture (processor->apvts);
        const auto own = test::slotsOfSource (kind, kind == SourceKind::lfo ? 3 : 2);
        bool ownChanged = false;
        // Goes through every slot of the patch, not just this page's, so a stray change elsewhere
        // shows up.
        for (int slot = 0; slot < EP::count; ++slot)
        {
            if (! before.has (slot) || before.normalised (slot) == after.normalised (slot))
                continue;
            EXPECT_EQ (own.count (slot), 1u) << kBaseIds[slot];
            ownChanged = true;
        }
        EXPECT_TRUE (ownChanged);
        // A randomised source always gets a target, though the guard may switch it off again.
        const auto source = sourceSlots (kind, kind == SourceKind::lfo ? 3 : 2);
        // Target 0 is accepted only together with a depth of 0.
        EXPECT_TRUE (after.plain (source.target) != 0.0f || after.plain (source.depth) == 0.0f);
    }
}
