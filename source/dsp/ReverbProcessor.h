#pragma once

#include "dsp/FXParams.h"
#include "dsp/ShimmerLoop.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// The reverb as a send: a fully wet reverb is rendered from a copy of the input and added to the
// untouched dry signal at the "Reverb Mix" level. Around the reverb core sit a pre-delay of up to
// 200 ms and seven modes: Hall, Room, Plate, Bright (high-passed), Shimmer (octave-up feedback),
// Ducked (the return dips while the input plays) and Gated (a gate with hold on input and return).
class ReverbProcessor
{
public:
    using ShimmerLoop = ::ShimmerLoop;

    enum Mode
    {
        hall = 0,
        room,
        plate,
        bright,
        shimmerMode,
        ducked,
        gated
    };

    static constexpr double kMaxPreDelaySeconds = 0.2;
    // Largest chunk rendered at once, also bounded by what the shimmer loop can serve fresh.
    static constexpr int kMaxChunk = 512;

    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    // Adds the reverb return to the buffer; the settings are already clamped.
    void process (juce::AudioBuffer<float>& buffer, const FXParams& params);

    // Renders numSamples wet samples in the work buffer from the input already copied there.
    void render (const FXParams& params, int numSamples);

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> shimmerAmount;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> duckAmount;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> returnLevel;
    double sampleRate = 44100.0;
    int maxBlock = 1;
    bool active = false;
    bool ducking = false;
    bool gating = false;
    juce::AudioBuffer<float> work;
    juce::dsp::Reverb reverb;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> preDelayLine;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> preDelay; // samples
    bool preDelayReady = false;
    ShimmerLoop shimmer;
    int lastMode = -1;
    float brightLow[2] {};
    float duckLevel = 0.0f;
    int gateHoldLeft = 0;
    float gateGain = 0.0f;
    std::vector<float> gateGains;

    // One-pole coefficients, fixed per sample rate.
    float brightCoefficient = 0.0f;
    float duckAttack = 0.0f, duckRelease = 0.0f;
    float gateOpen = 0.0f, gateClose = 0.0f;

    void setReverbParameters (int mode, const FXParams& params);
};
