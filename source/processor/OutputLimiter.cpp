/*
 * Limits peaks sample by sample with one gain shared by the channels. The loudest channel sets a
 * target gain that drops at once, holds, then recovers; the applied gain follows it, and a tanh
 * knee bounds what still gets through. The state carries over between blocks, and prepare must run
 * first to set the timing.
 */
#include "processor/OutputLimiter.h"

#include <cmath>

void OutputLimiter::prepare (double sampleRate)
{
    // Time constants of 0.2 ms and 150 ms; at 48 kHz the coefficients are about 0.099 and 0.00014,
    // and the hold is 1440 samples.
    attackCoeff = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.0002)));
    releaseCoeff = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.15)));
    holdSamples = (int) std::round (0.03 * sampleRate);
    resetGainState();
}

void OutputLimiter::resetGainState()
{
    targetGain = 1.0;
    gain = 1.0f;
    holdCounter = 0;
}

void OutputLimiter::passSilence (int numSamples) noexcept
{
    // Every silent sample asks for unity gain, which the target already has: the hold restarts.
    if (numSamples > 0)
        holdCounter = holdSamples;
}

void OutputLimiter::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    if (numSamples <= 0)
        return;

    numChannels = juce::jmin (numChannels, buffer.getNumChannels());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            peak = juce::jmax (peak, std::abs (channels[ch][i]));
        }

        // A peak of 1.588 asks for a gain of 0.5.
        const double desired = peak > kCeiling ? (double) (kCeiling / peak) : 1.0;
        if (targetGain >= desired)
        {
            targetGain = desired;
            holdCounter = holdSamples; // every sample that needs this much restarts the hold
        }
        else if (holdCounter > 0)
        {
            --holdCounter;
        }
        else
        {
            double recovered = targetGain + (1.0 - targetGain) * releaseCoeff;
            // Snapping ends the exponential approach at exactly 1.0, which isAtRest compares
            // against.
            if (recovered > 0.9999)
                recovered = 1.0;
            targetGain = juce::jmin (desired, recovered);
        }

        // Falling gain is smoothed, so a sudden peak can briefly pass; the knee catches it.
        if (gain > targetGain)
            gain += ((float) targetGain - gain) * attackCoeff;
        else
            gain = (float) targetGain;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& x = channels[ch][i];
            const float y = x * gain;
            const float magnitude = std::abs (y);
            // An input of 1.0 at unity gain comes out near 0.888.
            if (magnitude > kCeiling)
                x = std::copysign (kCeiling + kKneeWidth * std::tanh ((magnitude - kCeiling) / kKneeWidth), y);
            else
                x = y;
        }
    }
}
