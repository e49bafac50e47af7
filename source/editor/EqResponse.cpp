#include "editor/EqResponse.h"

#include <algorithm>
#include <cmath>

namespace EqResponse
{
namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<float>;

constexpr double kLowestUsableRate = 8000.0;
constexpr double kFallbackRate = 48000.0;
constexpr double kTopFrequencyRatio = 0.49;
constexpr double kLowestDesignHz = 1.0;
constexpr float kSilentGainDb = -100.0f;

float gainFactor (float decibels)
{
    return decibels > kSilentGainDb ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}
} // namespace

double pointFrequency (int i, double sampleRate)
{
    return std::min (20.0 * std::pow (1000.0, i / (double) (kPoints - 1)), kTopFrequencyRatio * sampleRate);
}

bool anyBandOn (const EqProcessor::Params& p)
{
    return p.eqLowEnable || p.eqMidEnable || p.eqMid2Enable || p.eqHighEnable;
}

std::array<float, kPoints> levels (const EqProcessor::Params& p, double sampleRate)
{
    const double rate = sampleRate < kLowestUsableRate ? kFallbackRate : sampleRate;
    // Designs above about 0.45 of the rate leave the unit circle; the sound pulls them down too.
    const auto designHz = [rate] (float hz)
    {
        return (float) std::clamp ((double) hz, kLowestDesignHz, EqProcessor::kHighestFrequencyRatio * rate);
    };

    std::array<double, kPoints> frequencies {};
    std::array<double, kPoints> product {};
    for (int i = 0; i < kPoints; ++i)
    {
        frequencies[(size_t) i] = pointFrequency (i, rate);
        product[(size_t) i] = 1.0;
    }

    const auto apply = [&] (const Coefficients::Ptr& section)
    {
        std::array<double, kPoints> magnitudes {};
        section->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), kPoints, rate);
        for (int i = 0; i < kPoints; ++i)
            product[(size_t) i] *= magnitudes[(size_t) i];
    };

    if (p.eqLowEnable)
    {
        if (p.eqHpFreq > EqProcessor::kLowCutBypassHz)
            apply (Coefficients::makeHighPass (rate, designHz (p.eqHpFreq)));
        apply (Coefficients::makeLowShelf (rate, designHz (p.eqLowFreq), p.eqLowQ, gainFactor (p.eqLowGain)));
    }
    if (p.eqMidEnable)
        apply (Coefficients::makePeakFilter (rate, designHz (p.eqMidFreq), p.eqMidQ, gainFactor (p.eqMidGain)));
    if (p.eqMid2Enable)
        apply (Coefficients::makePeakFilter (rate, designHz (p.eqMid2Freq), p.eqMid2Q, gainFactor (p.eqMid2Gain)));
    if (p.eqHighEnable)
    {
        apply (Coefficients::makeHighShelf (rate, designHz (p.eqHighFreq), p.eqHighQ, gainFactor (p.eqHighGain)));
        if (p.eqLpFreq < EqProcessor::kHighCutBypassHz)
            apply (Coefficients::makeLowPass (rate, designHz (p.eqLpFreq)));
    }

    std::array<float, kPoints> result {};
    for (int i = 0; i < kPoints; ++i)
    {
        const double m = product[(size_t) i];
        result[(size_t) i] = m > 0.0 ? std::max ((float) (20.0 * std::log10 (m)), kFloorDb) : kFloorDb;
    }
    return result;
}
} // namespace EqResponse
