#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Exact silence: every sample +0, what a cleared buffer holds. A stage whose memory has rung out
// to zeros gives such a block back unchanged, so the block can pass it by. -0 does not count: a
// stage may carry its sign on where +0 would leave no trace.
namespace silence
{
bool isZero (float value) noexcept;
bool isZero (double value) noexcept;

bool isSilent (const float* samples, int numSamples) noexcept;
bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept;
// The first numChannels channels; a buffer marked clear is silent without a look.
bool isSilent (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
} // namespace silence
