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

    // Whether a silent block with these settings would add nothing and leave the reverb as it is,
    // apart from what passSilence moves on: the tail has ended and every glide holds still.
    bool isAtRest (const FXParams& params) const noexcept;
    // Moves the shimmer loop's heads on as a silent block would; nothing else runs in silence.
    void passSilence (const FXParams& params, int numSamples) noexcept;

    // The core never rings out to exact zeros: its guard against denormals rounds the combs to a
    // grid near 1e-8 on which they keep circling, up to about 4e-5 at the largest room. A tail
    // whose wet has stayed below this level for kTailQuietSeconds while the core heard nothing
    // from outside (longer than the core's and the shimmer loop's memories, so no energy hides
    // in them), with the pre-delay line empty too, is over, and the core is cleared.
    static constexpr float kTailEndLevel = 1.0e-4f; // -80 dBFS
    static constexpr double kTailQuietSeconds = 0.25;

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

    // The end of the tail: how long only silence has come in, how long the wet has stayed under
    // kTailEndLevel since, and whether the tail is over (the core, the pre-delay line and the
    // shimmer loop hold zeros).
    int silentInputSamples = 0;
    bool coreHeardSilence = true; // in the chunk just rendered
    int quietTailSamples = 0;
    bool tailEnded = true;
    int tailQuietSamples = 1;
    int preDelayLength = 1; // samples the pre-delay line holds

    // What the core was last given, and how many samples it has rendered since it changed: the
    // core glides its own settings for a while after each change.
    juce::dsp::Reverb::Parameters coreSettings;
    int coreSettingsAge = 0;
    int coreGlideSamples = 1;

    static int modeOf (const FXParams& params) noexcept;
    static juce::dsp::Reverb::Parameters coreParametersFor (int mode, const FXParams& params) noexcept;
    float preDelayTargetFor (const FXParams& params) const noexcept;
    void setReverbParameters (int mode, const FXParams& params);
    void followTail (bool inputSilent, int numSamples) noexcept;
    void endTail() noexcept;
};
