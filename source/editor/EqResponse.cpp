/*
 * Builds the output EQ's dB curve by multiplying, point by point, the magnitudes of the enabled
 * sections. levels settles a usable rate first, because the frequency grid, the band designs and
 * the magnitudes all have to share it. Each section is folded into one running product, which
 * becomes dB only at the end. No state survives a call.
 */
#include "editor/EqResponse.h"

#include "dsp/EqBandDesign.h"

#include <algorithm>
#include <cmath>

namespace EqResponse
{
namespace
{
constexpr double kLowestUsableRate = 8000.0;
constexpr double kFallbackRate = 48000.0;
constexpr double kTopFrequencyRatio = 0.49;
constexpr double kLowestDesignHz = 1.0;
} // namespace

// Three decades spread over i / 159: point 0 is 20 Hz, point 159 is 20 kHz. At a rate of 32 kHz
// the cap is 15680 Hz, so the last points all share that frequency.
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
    const double rate = sampleRate >= kLowestUsableRate ? sampleRate : kFallbackRate; // also for no number
    // Designs above about 0.45 of the rate leave the unit circle; the sound pulls them down too.
    const auto designHz = [rate] (float hz)
    {
        return std::clamp ((double) hz, kLowestDesignHz, EqProcessor::kHighestFrequencyRatio * rate);
    };

    std::array<double, kPoints> frequencies {};
    std::array<double, kPoints> product {};
    for (int i = 0; i < kPoints; ++i)
    {
        frequencies[(size_t) i] = pointFrequency (i, rate);
        product[(size_t) i] = 1.0;
    }

    const auto apply = [&] (const BiquadCoefficients& section)
    {
        for (int i = 0; i < kPoints; ++i)
            product[(size_t) i] *= section.magnitudeAt (frequencies[(size_t) i], rate);
    };

    if (p.eqLowEnable)
    {
        // The low cut hangs on the low band's switch and adds no section at or below its bypass
        // frequency.
        if (p.eqHpFreq > EqProcessor::kLowCutBypassHz)
            apply (eqdesign::highPass (rate, designHz (p.eqHpFreq)));
        apply (eqdesign::lowShelf (rate, designHz (p.eqLowFreq), p.eqLowQ, p.eqLowGain));
    }
    if (p.eqMidEnable)
        apply (eqdesign::peak (rate, designHz (p.eqMidFreq), p.eqMidQ, p.eqMidGain));
    if (p.eqMid2Enable)
        apply (eqdesign::peak (rate, designHz (p.eqMid2Freq), p.eqMid2Q, p.eqMid2Gain));
    if (p.eqHighEnable)
    {
        apply (eqdesign::highShelf (rate, designHz (p.eqHighFreq), p.eqHighQ, p.eqHighGain));
        if (p.eqLpFreq < EqProcessor::kHighCutBypassHz)
            apply (eqdesign::lowPass (rate, designHz (p.eqLpFreq)));
    }

    std::array<float, kPoints> result {};
    for (int i = 0; i < kPoints; ++i)
    {
        const double m = product[(size_t) i];
        // The test keeps zero and NaN away from the logarithm. A product of 0.5 gives about -6 dB;
        // 0.01 gives -40 dB and is raised to the floor.
        result[(size_t) i] = m > 0.0 ? std::max ((float) (20.0 * std::log10 (m)), kFloorDb) : kFloorDb;
    }
    return result;
}
} // namespace EqResponse
