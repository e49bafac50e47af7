#include "dsp/EqProcessor.h"

#include <cmath>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr double kGlideSeconds = 0.01;
constexpr float kSilentGainDb = -100.0f;
constexpr float kLowestFrequencyHz = 1.0f;

float gainFactor (float decibels)
{
    return decibels > kSilentGainDb ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}
} // namespace

EqProcessor::EqProcessor()
{
    // Second-order pass-through coefficients from the start, so the filters' state memory is
    // sized for a biquad before the first block and never reallocated while processing.
    for (int band = 0; band < numBands; ++band)
        *filter (band).state = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
}

EqProcessor::Filter& EqProcessor::filter (int band) noexcept
{
    switch (band)
    {
        case highPassBand: return highPass;
        case lowShelfBand: return lowShelf;
        case midBand: return mid;
        case mid2Band: return mid2;
        case highShelfBand: return highShelf;
        default: return lowPass;
    }
}

void EqProcessor::prepare (double newSampleRate, int maxBlockSize, int numChannels)
{
    sampleRate = newSampleRate;
    preparedChannels = juce::jmax (1, numChannels);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (1, maxBlockSize),
                                        (juce::uint32) preparedChannels };
    for (int band = 0; band < numBands; ++band)
        filter (band).prepare (spec);
    reset();
}

void EqProcessor::reset()
{
    smoothingReady = false;
    for (int band = 0; band < numBands; ++band)
    {
        wasActive[band] = false;
        filter (band).reset();
    }
}

void EqProcessor::updateCoefficients (int band)
{
    const auto rate = sampleRate;
    // Frequencies and Q factors glide as natural logarithms.
    auto frequency = [this] (int value) { return std::exp (smoothed[value]); };
    auto q = frequency;

    switch (band)
    {
        case highPassBand:
            *highPass.state = ArrayCoefficients::makeHighPass (rate, frequency (hpFreq));
            break;
        case lowShelfBand:
            *lowShelf.state = ArrayCoefficients::makeLowShelf (rate, frequency (lowFreq), q (lowQ), gainFactor (smoothed[lowGain]));
            break;
        case midBand:
            *mid.state = ArrayCoefficients::makePeakFilter (rate, frequency (midFreq), q (midQ), gainFactor (smoothed[midGain]));
            break;
        case mid2Band:
            *mid2.state = ArrayCoefficients::makePeakFilter (rate, frequency (mid2Freq), q (mid2Q), gainFactor (smoothed[mid2Gain]));
            break;
        case highShelfBand:
            *highShelf.state = ArrayCoefficients::makeHighShelf (rate, frequency (highFreq), q (highQ), gainFactor (smoothed[highGain]));
            break;
        default:
            *lowPass.state = ArrayCoefficients::makeLowPass (rate, frequency (lpFreq));
            break;
    }
}

void EqProcessor::process (juce::AudioBuffer<float>& buffer, const Params& params)
{
    const bool active[numBands] {
        params.eqLowEnable && params.eqHpFreq > kLowCutBypassHz,
        params.eqLowEnable,
        params.eqMidEnable,
        params.eqMid2Enable,
        params.eqHighEnable,
        params.eqHighEnable && params.eqLpFreq < kHighCutBypassHz
    };

    for (int band = 0; band < numBands; ++band)
    {
        // A band switched off forgets its ringing, so switching it on starts from silence.
        if (wasActive[band] && ! active[band])
            filter (band).reset();
        wasActive[band] = active[band];
    }

    if (! (params.eqLowEnable || params.eqMidEnable || params.eqMid2Enable || params.eqHighEnable))
    {
        smoothingReady = false;
        return;
    }

    // Above about 0.45 of the sample rate the designs turn unstable, so at low sample rates the
    // top of every band's range is pulled down.
    const float highestHz = (float) (kHighestFrequencyRatio * sampleRate);
    auto logFrequency = [highestHz] (float hz) { return std::log (juce::jlimit (kLowestFrequencyHz, highestHz, hz)); };
    auto logQ = [] (float q) { return std::log (juce::jmax (0.01f, q)); };

    float targets[numValues] {};
    targets[hpFreq] = logFrequency (params.eqHpFreq);
    targets[lowFreq] = logFrequency (params.eqLowFreq);
    targets[lowGain] = params.eqLowGain;
    targets[lowQ] = logQ (params.eqLowQ);
    targets[midFreq] = logFrequency (params.eqMidFreq);
    targets[midGain] = params.eqMidGain;
    targets[midQ] = logQ (params.eqMidQ);
    targets[mid2Freq] = logFrequency (params.eqMid2Freq);
    targets[mid2Gain] = params.eqMid2Gain;
    targets[mid2Q] = logQ (params.eqMid2Q);
    targets[highFreq] = logFrequency (params.eqHighFreq);
    targets[highGain] = params.eqHighGain;
    targets[highQ] = logQ (params.eqHighQ);
    targets[lpFreq] = logFrequency (params.eqLpFreq);

    const int numSamples = buffer.getNumSamples();
    float increments[numValues] {};
    if (smoothingReady)
    {
        // Every value covers the distance to its target in 10 ms, or in the block if longer.
        const float duration = juce::jmax ((float) (kGlideSeconds * sampleRate), (float) numSamples);
        for (int k = 0; k < numValues; ++k)
            increments[k] = (targets[k] - smoothed[k]) / duration;
    }
    else
    {
        std::copy (std::begin (targets), std::end (targets), std::begin (smoothed));
        smoothingReady = true;
    }

    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    if (numChannels <= 0 || numSamples <= 0)
        return;

    buffer.getWritePointer (0); // the bands write into the buffer: it is no longer clear
    auto whole = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels);

    for (int start = 0; start < numSamples; start += kSubBlock)
    {
        const int n = juce::jmin (kSubBlock, numSamples - start);

        for (int k = 0; k < numValues; ++k)
            smoothed[k] += increments[k] * (float) n;

        for (int band = 0; band < numBands; ++band)
            if (active[band])
                updateCoefficients (band);

        auto part = whole.getSubBlock ((size_t) start, (size_t) n);
        juce::dsp::ProcessContextReplacing<float> context (part);
        for (int band = 0; band < numBands; ++band)
            if (active[band])
                filter (band).process (context);
    }
}
