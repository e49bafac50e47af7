#pragma once

#include "dsp/Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The output equaliser: a low cut, a low shelf, two peaks, a high shelf and a high cut, each a
// second-order filter per channel in double precision, so that every band stays stable however
// far below the sample rate it lies. Frequencies and Q factors glide in the log domain and gains in
// decibels over about 10 ms, and the coefficients follow every 16 samples, so moving a dial or
// modulating a band never clicks. The Low row's switch also governs the Low Cut and the High
// row's switch the High Cut; a cut dial at its end of the range bypasses its filter.
class EqProcessor
{
public:
    // One block's settings: frequencies in Hz, gains in dB, Q factors.
    struct Params
    {
        bool eqLowEnable = false;
        bool eqMid2Enable = false;
        float eqMid2Freq = 3000.0f;
        float eqMid2Gain = 0.0f;
        float eqMid2Q = 0.7f;
        bool eqMidEnable = false;
        bool eqHighEnable = false;
        float eqHpFreq = 20.0f;
        float eqLowQ = 0.707f;
        float eqLowFreq = 120.0f;
        float eqLowGain = 0.0f;
        float eqMidFreq = 1000.0f;
        float eqMidGain = 0.0f;
        float eqMidQ = 0.7f;
        float eqHighQ = 0.707f;
        float eqHighFreq = 8000.0f;
        float eqHighGain = 0.0f;
        float eqLpFreq = 20000.0f;
    };

    // Below this the low cut is bypassed, above the other the high cut.
    static constexpr float kLowCutBypassHz = 20.5f;
    static constexpr float kHighCutBypassHz = 19990.0f;
    // Every band frequency stays below this share of the sample rate, where the designs hold.
    static constexpr double kHighestFrequencyRatio = 0.45;
    static constexpr int kSubBlock = 16;

    void prepare (double sampleRate, int maxBlockSize, int numChannels);
    void reset();
    void process (juce::AudioBuffer<float>& buffer, const Params& params);

    // Whether a silent block with these settings would come out silent and leave every filter,
    // glide and switch as it is, so that it can be skipped: the bands rang out to exact zeros and
    // the glides hold still. Answered from what the last processed block left behind.
    bool isAtRest (const Params& params) const noexcept;

private:
    enum Band
    {
        highPassBand = 0,
        lowShelfBand,
        midBand,
        mid2Band,
        highShelfBand,
        lowPassBand,
        numBands
    };

    // Positions in `smoothed`.
    enum Value
    {
        hpFreq = 0,
        lowFreq, lowGain, lowQ,
        midFreq, midGain, midQ,
        mid2Freq, mid2Gain, mid2Q,
        highFreq, highGain, highQ,
        lpFreq,
        numValues
    };

    void updateCoefficients (int band);
    static void bandActivity (const Params& params, bool (&active)[numBands]) noexcept;
    static bool anyRowOn (const Params& params) noexcept;
    bool glidesHoldAt (const float (&targets)[numValues]) const noexcept;
    void processSubBlock (juce::dsp::AudioBlock<float> part, const bool (&active)[numBands], bool lastOfBlock);

    double sampleRate = 44100.0;
    float smoothed[numValues] {};
    bool smoothingReady = false;
    bool wasActive[numBands] {};
    Biquad bands[numBands];
    int preparedChannels = 0;

    // What the last processed block left behind, for isAtRest: its settings, whether every band
    // heard and gave only zeros at its end (so all their states are zero), and whether the glides
    // had stopped moving towards that block's targets.
    Params lastParams;
    bool bandsSilent = true;
    bool glidesHeld = false;
};
