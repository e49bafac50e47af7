// Changing presets while a chord sounds, as a player clicks through the bank: the old sound fades
// out without a click and the new one is playable within about 30 ms.
#include "processor/PresetManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace test;

constexpr int kSmallBlock = 32;

juce::MidiBuffer chord (bool on)
{
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 64 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
    return midi;
}

// The largest sample-to-sample step over both channels.
float largestStep (const juce::AudioBuffer<float>& buffer, float& lastLeft, float& lastRight)
{
    float step = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        step = std::max ({ step, std::abs (buffer.getSample (0, i) - lastLeft), std::abs (buffer.getSample (1, i) - lastRight) });
        lastLeft = buffer.getSample (0, i);
        lastRight = buffer.getSample (1, i);
    }
    return step;
}

TEST (PresetChange, EveryPresetFadesOutWithoutAClickAndTheNextIsPlayableWithinThirtyMilliseconds)
{
    auto processor = makePreparedProcessor (kSampleRate, kSmallBlock);
    auto& presets = processor->getPresetManager();
    const int count = presets.getIds().size();
    ASSERT_GT (count, 1);
    const int fadeSamples = (int) (kSampleRate * 0.01);

    for (int index = 0; index < count; ++index)
    {
        SCOPED_TRACE (presets.getNames()[index].toStdString());

        // The sound as it plays before the change: its own largest step and its peak.
        renderBlock (*processor, kSmallBlock, chord (true));
        float lastLeft = 0.0f, lastRight = 0.0f, naturalStep = 0.0f, peak = 0.0f;
        for (int b = 0; b < 160; ++b)
        {
            auto out = renderBlock (*processor, kSmallBlock);
            const float step = largestStep (out, lastLeft, lastRight);
            if (b >= 16) // past the attack
            {
                naturalStep = std::max (naturalStep, step);
                peak = std::max (peak, out.getMagnitude (0, kSmallBlock));
            }
        }

        presets.loadPreset ((index + 1) % count);
        int rendered = 0;
        float transitionStep = 0.0f;
        while (! processor->isPresetTransitionSilent() && rendered < fadeSamples + 4 * kSmallBlock)
        {
            auto out = renderBlock (*processor, kSmallBlock);
            transitionStep = std::max (transitionStep, largestStep (out, lastLeft, lastRight));
            rendered += kSmallBlock;
        }
        ASSERT_TRUE (processor->isPresetTransitionSilent()) << "the fade-out reaches silence";
        EXPECT_LE (rendered, fadeSamples + kSmallBlock);
        // A fade adds at most its own slope to the steps the sound makes anyway (with room for a
        // moving sound, whose steps vary from one moment to the next); a click would be a step
        // the size of the sound itself.
        EXPECT_LE (transitionStep, 1.5f * naturalStep + peak / (float) fadeSamples + 1.0e-4f);

        // The manager applies on its next tick; the player's next chord then sounds.
        // (the test renders faster than real time, so it gives the message thread the moments
        // the manager's timer needs, however busy the machine is)
        for (int wait = 0; wait < 400 && presets.hasPendingPreset(); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        float heard = renderBlock (*processor, kSmallBlock, chord (true)).getMagnitude (0, kSmallBlock);
        ASSERT_FALSE (processor->isPresetTransitionSilent()) << "the preset was applied and fades in";
        for (int b = 0; rendered + (b + 1) * kSmallBlock <= (int) (kSampleRate * 0.03); ++b)
            heard = std::max (heard, renderBlock (*processor, kSmallBlock).getMagnitude (0, kSmallBlock));
        // An arpeggio's rhythm decides when its first note falls; any other sound starts at once.
        if (getParameter (*processor, "arpEnable") < 0.5f)
        {
            EXPECT_GT (heard, 0.0f) << "the next preset sounds within 30 ms of the change";
        }

        renderBlock (*processor, kSmallBlock, chord (false));
        processor->panic();
        renderBlock (*processor, kSmallBlock);
    }
}
} // namespace
