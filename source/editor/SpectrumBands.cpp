/*
 * Maps bands to transform bins, bins to a level in dB, and levels to a curve that moves smoothly
 * from tick to tick. A band's range from binsOfBand is passed to bandLevel, whose result goes
 * through smoothed; decayed takes its place when no samples arrived. The caller keeps the stored
 * levels.
 */
#include "editor/SpectrumBands.h"

#include <algorithm>
#include <cmath>

namespace SpectrumBands
{
namespace
{
constexpr int kHighestBin = kFftSize / 2 - 1;
constexpr float kHannFullScale = kFftSize / 4.0f; // a unit sine's bin magnitude under the window
constexpr float kRise = 0.70f;
constexpr float kFall = 0.16f;
constexpr float kSilentFallDb = 3.0f;

double edgeFrequency (double fraction)
{
    return 20.0 * std::pow (1000.0, fraction);
}

int nearestBin (double hz, double sampleRate)
{
    // Capped at bin 2047, the last one below half the sample rate.
    return std::min ((int) std::lround (hz * kFftSize / sampleRate), kHighestBin);
}
} // namespace

BinRange binsOfBand (int band, double sampleRate)
{
    const double low = edgeFrequency (band / (double) (kBands - 1));
    // The last band starts at 20 kHz, and the cap makes it end there too.
    const double high = edgeFrequency (std::min ((band + 1) / (double) (kBands - 1), 1.0));
    // Written as a negation so that a sample rate of zero or NaN also ends here, before any
    // division by it.
    if (! (low < sampleRate / 2.0))
        return {};

    BinRange bins;
    bins.audible = true;
    bins.lo = nearestBin (low, sampleRate);
    // At 192 kHz, 20 Hz rounds to bin 0 and is raised to 1; hi is then held at lo or above, so a
    // range has at least one bin.
    if (bins.lo < 2)
        bins.lo = 1;
    bins.hi = std::max (nearestBin (high, sampleRate), bins.lo);
    return bins;
}

float bandLevel (const float* left, const float* right, BinRange bins)
{
    if (! bins.audible)
        return kFloorDb;

    float peak = 0.0f;
    // Averages the power of both channels, so a full-scale sine in one channel alone reads about
    // -3 dB.
    for (int k = bins.lo; k <= bins.hi; ++k)
        peak = std::max (peak, std::sqrt ((left[k] * left[k] + right[k] * right[k]) / 2.0f) / kHannFullScale);
    // Silence skips the logarithm, which has no finite value at zero.
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), kFloorDb) : kFloorDb;
}

float smoothed (float stored, float level)
{
    // From -90 towards 0 dB the first tick reaches -27; from 0 towards -90 it reaches only -14.4.
    return stored + (level - stored) * (level > stored ? kRise : kFall);
}

float decayed (float stored)
{
    return std::max (stored - kSilentFallDb, kFloorDb);
}

double position (double frequencyHz)
{
    // The inverse of edgeFrequency: about 632 Hz gives 0.5. Frequencies outside the range are not
    // clamped, and the argument must be above zero.
    return std::log (frequencyHz / 20.0) / std::log (1000.0);
}
} // namespace SpectrumBands
