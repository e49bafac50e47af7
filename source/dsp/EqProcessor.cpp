#include "dsp/EqProcessor.h"

#include "dsp/EqBandDesign.h"
#include "dsp/SameBits.h"
#include "dsp/Silence.h"

#include <cmath>

namespace
{
constexpr double kGlideSeconds = 0.01;
constexpr float kLowestFrequencyHz = 1.0f;

bool sameSettings (const EqProcessor::Params& a, const EqProcessor::Params& b) noexcept
{
    return a.eqLowEnable == b.eqLowEnable && a.eqMid2Enable == b.eqMid2Enable && a.eqMidEnable == b.eqMidEnable
        && a.eqHighEnable == b.eqHighEnable
        && sameBits (a.eqMid2Freq, b.eqMid2Freq) && sameBits (a.eqMid2Gain, b.eqMid2Gain) && sameBits (a.eqMid2Q, b.eqMid2Q)
        && sameBits (a.eqHpFreq, b.eqHpFreq) && sameBits (a.eqLowQ, b.eqLowQ) && sameBits (a.eqLowFreq, b.eqLowFreq)
        && sameBits (a.eqLowGain, b.eqLowGain) && sameBits (a.eqMidFreq, b.eqMidFreq) && sameBits (a.eqMidGain, b.eqMidGain)
        && sameBits (a.eqMidQ, b.eqMidQ) && sameBits (a.eqHighQ, b.eqHighQ) && sameBits (a.eqHighFreq, b.eqHighFreq)
        && sameBits (a.eqHighGain, b.eqHighGain) && sameBits (a.eqLpFreq, b.eqLpFreq);
}
} // namespace

void EqProcessor::prepare (double newSampleRate, int /*maxBlockSize*/, int numChannels)
{
    sampleRate = newSampleRate;
    // The output bus is mono or stereo.
    preparedChannels = juce::jlimit (1, Biquad::kMaxChannels, numChannels);
    reset();
}

void EqProcessor::reset()
{
    smoothingReady = false;
    for (int band = 0; band < numBands; ++band)
    {
        wasActive[band] = false;
        bands[band].reset();
    }
    bandsSilent = true;
    glidesHeld = false;
}

void EqProcessor::updateCoefficients (int band)
{
    // Frequencies and Q factors glide as natural logarithms.
    auto frequency = [this] (int value) { return (double) std::exp (smoothed[value]); };
    auto q = frequency;

    auto& coefficients = bands[band].coefficients;
    switch (band)
    {
        case highPassBand:
            coefficients = eqdesign::highPass (sampleRate, frequency (hpFreq));
            break;
        case lowShelfBand:
            coefficients = eqdesign::lowShelf (sampleRate, frequency (lowFreq), q (lowQ), smoothed[lowGain]);
            break;
        case midBand:
            coefficients = eqdesign::peak (sampleRate, frequency (midFreq), q (midQ), smoothed[midGain]);
            break;
        case mid2Band:
            coefficients = eqdesign::peak (sampleRate, frequency (mid2Freq), q (mid2Q), smoothed[mid2Gain]);
            break;
        case highShelfBand:
            coefficients = eqdesign::highShelf (sampleRate, frequency (highFreq), q (highQ), smoothed[highGain]);
            break;
        default:
            coefficients = eqdesign::lowPass (sampleRate, frequency (lpFreq));
            break;
    }
}

void EqProcessor::bandActivity (const Params& params, bool (&active)[numBands]) noexcept
{
    active[highPassBand] = params.eqLowEnable && params.eqHpFreq > kLowCutBypassHz;
    active[lowShelfBand] = params.eqLowEnable;
    active[midBand] = params.eqMidEnable;
    active[mid2Band] = params.eqMid2Enable;
    active[highShelfBand] = params.eqHighEnable;
    active[lowPassBand] = params.eqHighEnable && params.eqLpFreq < kHighCutBypassHz;
}

bool EqProcessor::anyRowOn (const Params& params) noexcept
{
    return params.eqLowEnable || params.eqMidEnable || params.eqMid2Enable || params.eqHighEnable;
}

void EqProcessor::process (juce::AudioBuffer<float>& buffer, const Params& params)
{
    bool active[numBands] {};
    bandActivity (params, active);

    for (int band = 0; band < numBands; ++band)
    {
        // A band switched off forgets its ringing, so switching it on starts from silence.
        if (wasActive[band] && ! active[band])
            bands[band].reset();
        wasActive[band] = active[band];
    }

    if (! anyRowOn (params))
    {
        // Every band is off, and each was cleared when it went off.
        smoothingReady = false;
        bandsSilent = true;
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

    lastParams = params;
    const int numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    if (numChannels <= 0 || numSamples <= 0)
    {
        glidesHeld = glidesHoldAt (targets);
        return;
    }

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

        processSubBlock (whole.getSubBlock ((size_t) start, (size_t) n), active, start + n == numSamples);
    }

    glidesHeld = glidesHoldAt (targets);
}

void EqProcessor::processSubBlock (juce::dsp::AudioBlock<float> part, const bool (&active)[numBands], bool lastOfBlock)
{
    // A second-order band that hears zeros and gives zeros on two samples in a row holds exact
    // zeros in its state. So when the block ends in silence, each band's output is looked at
    // there: all zeros through the chain mean every band has rung out.
    const bool watch = lastOfBlock && part.getNumSamples() >= 2 && silence::isSilent (part);
    if (lastOfBlock)
        bandsSilent = watch;

    const int numChannels = (int) part.getNumChannels();
    const int numSamples = (int) part.getNumSamples();
    for (int band = 0; band < numBands; ++band)
    {
        if (! active[band])
            continue;
        for (int ch = 0; ch < numChannels; ++ch)
            bands[band].process (ch, part.getChannelPointer ((size_t) ch), numSamples);
        if (watch && bandsSilent)
            bandsSilent = silence::isSilent (part);
    }
}

bool EqProcessor::glidesHoldAt (const float (&targets)[numValues]) const noexcept
{
    // The largest step a block could take towards a target is over the shortest glide and the
    // longest sub-block; when even that step is lost in the rounding, every value holds still.
    const float shortestDuration = (float) (kGlideSeconds * sampleRate);
    for (int k = 0; k < numValues; ++k)
    {
        const float largestStep = (targets[k] - smoothed[k]) / shortestDuration * (float) kSubBlock;
        if (smoothed[k] + largestStep != smoothed[k])
            return false;
    }
    return true;
}

bool EqProcessor::isAtRest (const Params& params) const noexcept
{
    bool active[numBands] {};
    bandActivity (params, active);
    for (int band = 0; band < numBands; ++band)
        if (active[band] != wasActive[band])
            return false;

    if (! anyRowOn (params))
        return ! smoothingReady;

    return smoothingReady && bandsSilent && glidesHeld && sameSettings (params, lastParams);
}
