// The rules' copy of the parameters must hold exactly what the real parameters hold after the
// same writes, or a rule reading back its own write would decide on a value the host never sees.
#include "tabs/ParameterSnapshot.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Gives the stored 0 to 1 value, unconverted, so it can be compared bit for bit with what the
// snapshot holds. The pointer from getParameter is used unchecked, and that call returns null for
// an id the tree lacks; both callers therefore skip slots for which snapshot.has() is false.
float treeNormalised (SynthAudioProcessor& processor, int slot)
{
    return processor.apvts.getParameter (kBaseIds[slot])->getValue();
}

TEST (ParameterSnapshot, CapturesEveryParameterAndNothingElse)
{
    SynthAudioProcessor processor;
    const auto snapshot = ParameterSnapshot::capture (processor.apvts);
    int present = 0;
    for (int slot = 0; slot < EP::count; ++slot)
    {
        // The step modulator slots have ids in kBaseIds but no parameter behind them, so has()
        // must be false for exactly those.
        EXPECT_EQ (snapshot.has (slot), ! isStepModulatorSlot (slot)) << kBaseIds[slot];
        if (! snapshot.has (slot))
            continue;
        ++present;
        auto* parameter = processor.apvts.getParameter (kBaseIds[slot]);
        // Normalised values and defaults must match exactly, while the plain value may differ by
        // the few last-place units EXPECT_FLOAT_EQ allows, since it comes out of a range
        // conversion.
        EXPECT_EQ (snapshot.normalised (slot), parameter->getValue()) << kBaseIds[slot];
        EXPECT_EQ (snapshot.defaultNormalised (slot), parameter->getDefaultValue()) << kBaseIds[slot];
        EXPECT_FLOAT_EQ (snapshot.plain (slot), processor.apvts.getRawParameterValue (kBaseIds[slot])->load())
            << kBaseIds[slot];
    }
    // Guards against the slot table and has() agreeing with each other while the total number of
    // parameters has changed.
    EXPECT_EQ (present, kNumParameters);
    // The first index past the end and a negative one must both be answered with false.
    EXPECT_FALSE (snapshot.has (EP::count));
    EXPECT_FALSE (snapshot.has (-1));
}

TEST (ParameterSnapshot, WritesStoreWhatTheParametersStore)
{
    // A fixed seed makes a failure repeatable. The generator lives outside the rounds, so each
    // round draws new values for a fresh processor.
    juce::Random random (77);
    for (int round = 0; round < 3; ++round)
    {
        SynthAudioProcessor processor;
        auto snapshot = ParameterSnapshot::capture (processor.apvts);
        for (int slot = 0; slot < EP::count; ++slot)
        {
            if (! snapshot.has (slot))
                continue;
            auto* parameter = processor.apvts.getParameter (kBaseIds[slot]);
            const auto range = parameter->getNormalisableRange();

            // Out-of-range values on purpose: both sides must clamp alike.
            const float normalised = random.nextFloat() * 1.4f - 0.2f;
            // The draw runs from -0.2 to just under 1.2. With nextFloat() at 0.9 the value is
            // 1.06: the snapshot gets it raw and must clamp it itself, while the parameter is
            // handed 1.0.
            snapshot.setNormalised (slot, normalised);
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
            EXPECT_EQ (snapshot.normalised (slot), treeNormalised (processor, slot)) << kBaseIds[slot];

            // The same overshoot in plain units: a range of 0 to 10 is tried from -2 up to nearly
            // 12.
            const float plain = range.start + (range.end - range.start) * (random.nextFloat() * 1.4f - 0.2f);
            snapshot.setPlain (slot, plain);
            // convertTo0to1 brings in the parameter's own snapping, clamping and skew, so setPlain
            // must reproduce all three to end on the same stored value.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
            EXPECT_EQ (snapshot.normalised (slot), treeNormalised (processor, slot)) << kBaseIds[slot];
            EXPECT_FLOAT_EQ (snapshot.plain (slot), processor.apvts.getRawParameterValue (kBaseIds[slot])->load())
                << kBaseIds[slot];
        }
    }
}

TEST (ParameterSnapshot, AppliesItsWritesInOrderAndLeavesTheTreeEqualToItself)
{
    SynthAudioProcessor processor;
    auto snapshot = ParameterSnapshot::capture (processor.apvts);
    snapshot.setPlain (EP::f1Cutoff, 440.0f);
    snapshot.setPlain (EP::lfo1Target, 31.0f);
    snapshot.setPlain (EP::f1Cutoff, 880.0f); // written twice: the last write wins
    snapshot.setPlain (EP::stepMod1Step1, 1.0f); // no parameter: ignored
    snapshot.setNormalised (EP::count, 1.0f);

    // Five calls leave three entries: both cutoff writes are kept rather than merged, and the two
    // aimed at slots without a parameter add nothing.
    ASSERT_EQ (snapshot.writes().size(), 3u);
    EXPECT_EQ (snapshot.writes()[0].slot, EP::f1Cutoff);
    EXPECT_EQ (snapshot.writes()[1].slot, EP::lfo1Target);

    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<int> order;
        void parameterValueChanged (int index, float) override { order.push_back (index); }
        void parameterGestureChanged (int, bool) override { ADD_FAILURE() << "no gestures"; }
    } recorder;
    auto* cutoff = processor.apvts.getParameter ("f1Cutoff");
    auto* target = processor.apvts.getParameter ("lfo1Target");
    cutoff->addListener (&recorder);
    target->addListener (&recorder);
    // The parameters call their listeners during this call, so the order is complete when it
    // returns. The recorder is destroyed before the processor and must be taken off both
    // parameters first.
    snapshot.applyTo (processor.apvts);
    cutoff->removeListener (&recorder);
    target->removeListener (&recorder);

    EXPECT_EQ (recorder.order, (std::vector<int> { cutoff->getParameterIndex(), target->getParameterIndex(),
                                                   cutoff->getParameterIndex() }));
    for (int slot = 0; slot < EP::count; ++slot)
    {
        if (snapshot.has (slot))
        {
            EXPECT_EQ (snapshot.normalised (slot), treeNormalised (processor, slot)) << kBaseIds[slot];
        }
    }
    EXPECT_FLOAT_EQ (snapshot.plain (EP::lfo1Target), 31.0f);
}

// EP::count stands for "not found". An id that is in kBaseIds but has no parameter gets the same
// answer as an unknown one, and has() is false for that result.
TEST (ParameterSnapshot, FindsSlotsById)
{
    EXPECT_EQ (ParameterSnapshot::slotOf ("drive"), (int) EP::drive);
    EXPECT_EQ (ParameterSnapshot::slotOf ("eqMidFreq"), (int) EP::eqMidFreq);
    EXPECT_EQ (ParameterSnapshot::slotOf (""), (int) EP::count);
    EXPECT_EQ (ParameterSnapshot::slotOf ("noSuchParameter"), (int) EP::count);
    EXPECT_EQ (ParameterSnapshot::slotOf (kBaseIds[EP::stepMod1Step1]), (int) EP::count);
}
} // namespace
