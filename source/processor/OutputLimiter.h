#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The last stage of the output: a peak limiter that holds the level under about -2 dBFS, with a
// tanh knee above that so no sample ever exceeds 0.891.
class OutputLimiter
{
public:
    static constexpr float kCeiling = 0.794f;
    // The knee's width is the single-precision distance from the ceiling to 0.891, the hard top.
    static constexpr float kKneeWidth = 0.891f - 0.794f;

    void prepare (double sampleRate);
    void resetGainState();
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);

    // At unity gain a silent block passes unchanged and leaves only the hold restarted, which
    // passSilence does without touching the samples.
    bool isAtRest() const noexcept { return targetGain == 1.0 && gain == 1.0f; }
    void passSilence (int numSamples) noexcept;

    float getGain() const noexcept { return gain; }

private:
    float attackCoeff = 1.0f;
    float releaseCoeff = 1.0f;
    int holdSamples = 0;
    int holdCounter = 0;
    // Double precision: in float the recovery step falls below the resolution near 1 at common
    // sample rates and the target would stall about 0.0002 short of unity gain for good.
    double targetGain = 1.0;
    float gain = 1.0f;
};
