/*
 * Tests for exact silence: the block and buffer forms hand each channel to the pointer form, which
 * stops at the first sample whose bits differ from +0.
 */
#include "dsp/Silence.h"

#include "dsp/SameBits.h"

namespace silence
{
bool isZero (float value) noexcept
{
    return sameBits (value, 0.0f);
}

bool isZero (double value) noexcept
{
    return sameBits (value, 0.0);
}

bool isSilent (const float* samples, int numSamples) noexcept
{
    // With no samples the loop never runs, so an empty range counts as silent.
    for (int i = 0; i < numSamples; ++i)
        if (! isZero (samples[i]))
            return false;
    return true;
}

bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (! isSilent (block.getChannelPointer (ch), (int) block.getNumSamples()))
            return false;
    return true;
}

bool isSilent (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    if (buffer.hasBeenCleared())
        return true;
    // Asking for 2 channels of a mono buffer checks just the one.
    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
        if (! isSilent (buffer.getReadPointer (ch), buffer.getNumSamples()))
            return false;
    return true;
}
} // namespace silence
