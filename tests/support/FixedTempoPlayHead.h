#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace test
{
// A host whose play head gives one tempo, which a test may change between blocks.
struct FixedTempoPlayHead : juce::AudioPlayHead
{
    explicit FixedTempoPlayHead (double tempoBpm = 120.0) : bpm (tempoBpm) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }

    double bpm;
};
} // namespace test
