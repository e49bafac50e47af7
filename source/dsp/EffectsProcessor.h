#pragma once

#include "dsp/FXModulation.h"
#include "dsp/FXParams.h"
#include "dsp/ReverbProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>
#include <vector>

// The effects after the voices, in the order the processor runs them: a modulation effect
// (chorus, flanger or phaser), a tempo-synced delay on the processor's delay line, grit (warmth,
// tube drive, bit and sample-rate reduction) and the reverb. Each stage works in place on one or
// two channels, adds the block's modulation to its settings, smooths them per sample, and leaves
// the buffer untouched while it is switched off.
class EffectsProcessor
{
public:
    using FXModulation = ::FXModulation;
    using DelayLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>;

    static constexpr int kNumSlots = 4;
    static constexpr int kFlangerLength = 4410; // per channel, whatever the sample rate

    // Notes per beat of the delay divisions: 1/16, 1/16 dotted, 1/16 triplet, 1/8, ... 1/2 dotted, 1/1.
    static constexpr double kDelayDivisions[12] { 4.0, 8.0 / 3.0, 6.0, 2.0, 4.0 / 3.0, 3.0,
                                                  1.0, 2.0 / 3.0, 1.5, 0.5, 1.0 / 3.0, 0.25 };
    static constexpr double kMaxDelaySeconds = 4.0;
    // The delay line never holds less than this, whatever the rate.
    static constexpr int kMinDelayLineSamples = 192000;

    EffectsProcessor();

    void prepare (double sampleRate, int maxBlockSize);
    void reset();

    void applyModulation (juce::AudioBuffer<float>& buffer, int slot, const FXParams& params, const FXModulation& modulation);
    void applyModulationLegacy (juce::AudioBuffer<float>& buffer, int slot, int type, float rate, float depth,
                                float feedback, float mix, float delay, float tone);
    void applyDelay (juce::AudioBuffer<float>& buffer, DelayLine& line, const FXParams& params,
                     const FXModulation& modulation, double sampleRate, double bpm);
    void applyGrit (juce::AudioBuffer<float>& buffer, const FXParams& params, const FXModulation& modulation);
    void applyReverb (juce::AudioBuffer<float>& buffer, const FXParams& params, const FXModulation& modulation);

    // Whether a silent block with these settings would come out of a stage silent and leave its
    // memory and glides as they are, apart from what the matching rest call moves on. The chorus
    // never rests: its own LFO runs on in silence, out of reach. The delay takes the processor's
    // line, which it assumes reset together with reset().
    bool modulationAtRest (int slot, const FXParams& params, const FXModulation& modulation, int numChannels) const noexcept;
    bool delayAtRest (const DelayLine& line, const FXParams& params, const FXModulation& modulation, int numChannels,
                      double sampleRate) const noexcept;
    bool gritAtRest (const FXParams& params, const FXModulation& modulation, int numChannels) const noexcept;
    bool reverbAtRest (const FXParams& params, const FXModulation& modulation) const noexcept;

    // What runs on through silence at rest: the flanger's and phaser's LFO and write point, the
    // sample hold's count, the shimmer's heads. The delay's line moves as a whole and needs none.
    void restModulation (int slot, const FXParams& params, int numChannels, int numSamples) noexcept;
    void restGrit (const FXParams& params, int numChannels, int numSamples) noexcept;
    void restReverb (const FXParams& params, const FXModulation& modulation, int numSamples) noexcept;

    // The echo time in samples for a division at a tempo: capped at four seconds and at the
    // line's length while still a floating-point number, so no tempo can make it infinite or
    // undefined; at least one sample.
    static int delayTimeInSamples (int division, double sampleRate, double bpm, int lineMaximum) noexcept;

    // The length a delay line needs at a sample rate so that the longest echo fits.
    static int delayLineSamples (double sampleRate) noexcept;

private:
    struct LegacySmoothing
    {
        float rate = 0.0f, depth = 0.0f, feedback = 0.0f, mix = 0.0f;
        bool ready = false;
    };

    struct SmoothedSetting
    {
        float value = 0.0f;
        bool ready = false;
    };

    struct GritSmoothing
    {
        float warm = 0.0f, tube = 0.0f, bits = 16.0f, crush = 0.0f;
        bool ready = false;
    };

    struct ModulationState
    {
        double lfoPhase = 0.0; // cycles
        float allpass[2][4] {};
        float phaserFeedback[2] {};
        int flangerWrite = 0;
    };

    // The chorus runs on this many samples at a time, so its centre delay glides in short steps.
    static constexpr int kChorusChunk = 16;

    // A stage's settings for the block: the parameter plus the block's modulation, clamped.
    struct ModulationSettings
    {
        float rate, depth, feedback, mix, delay, tone;
    };
    static ModulationSettings modulationSettings (const FXParams& params, const FXModulation& modulation) noexcept;
    static GritSmoothing gritTargets (const FXParams& params, const FXModulation& modulation) noexcept;
    static FXParams reverbSettings (const FXParams& params, const FXModulation& modulation) noexcept;
    static double legacyLfoHz (int type, float rate) noexcept;

    void resetSlot (int slot);
    void applyChorus (juce::AudioBuffer<float>& buffer, int slot, float rate, float depth, float mix, float delay, float tone);
    float tilt (int slot, int channel, float wet, float tone) noexcept;

    std::array<LegacySmoothing, kNumSlots> legacySmoothing {};
    std::array<SmoothedSetting, kNumSlots> chorusMix {};
    std::array<SmoothedSetting, kNumSlots> chorusDelay {}; // centre delay in ms
    GritSmoothing gritSmoothing;
    float smoothing2ms = 0.0f;
    ReverbProcessor reverbProcessor;
    bool delayActive = false;
    int lastModType[kNumSlots] { -1, -1, -1, -1 };
    float delayMixState[2] {};
    float delayFeedbackState[2] {};
    std::array<juce::dsp::Chorus<float>, kNumSlots> choruses;
    float toneLow[kNumSlots][2] {};
    float toneGain[kNumSlots][2] {};
    float tiltCoefficient = 0.0f;
    float smoothing20ms = 0.0f;
    double sampleRate = 44100.0;
    bool prepared = false; // the choruses and flanger memory exist only after prepare
    std::array<ModulationState, kNumSlots> modState {};
    std::array<std::vector<float>, kNumSlots> flangerBuffers; // 2 channels x kFlangerLength, sized in prepare
    double gritHeld[2] {};
    int gritCounter[2] {};

    // Samples in a row whose writes into the delay line, and into each flanger memory, were all
    // zero: once they cover the whole line, the line holds nothing but silence.
    static constexpr int kLineClear = std::numeric_limits<int>::max();
    int delaySilentWrites = kLineClear;
    std::array<int, kNumSlots> flangerSilentWrites {};

    // The chorus is fed from this fixed two-channel scratch, never from a copy made in the block.
    float chorusScratch[2][kChorusChunk] {};
};
