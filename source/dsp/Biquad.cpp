/*
 * Scales a filter design to the form the per-sample loop runs on, evaluates its gain, and clears
 * or checks the memory that loop carries between blocks.
 */
#include "dsp/Biquad.h"

#include <cmath>
#include <complex>

BiquadCoefficients BiquadCoefficients::normalised (const std::array<double, 6>& design) noexcept
{
    const double a0 = design[3];
    // An a0 of 0 makes all five coefficients 0, not infinite or NaN.
    const double scale = a0 != 0.0 ? 1.0 / a0 : 0.0;
    return { design[0] * scale, design[1] * scale, design[2] * scale, design[4] * scale, design[5] * scale };
}

double BiquadCoefficients::magnitudeAt (double frequencyHz, double sampleRate) const noexcept
{
    constexpr double kTwoPi = 6.283185307179586476925;
    const auto zInverse = std::polar (1.0, -kTwoPi * frequencyHz / sampleRate);
    // At 0 Hz zInverse is 1, leaving (b0 + b1 + b2) / (1 + a1 + a2).
    const auto numerator = b0 + zInverse * (b1 + zInverse * b2);
    const auto denominator = 1.0 + zInverse * (a1 + zInverse * a2);
    return std::abs (numerator) / std::abs (denominator);
}

void Biquad::reset() noexcept
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        memory1[ch] = memory2[ch] = 0.0;
}

bool Biquad::isAtRest() const noexcept
{
    // Exact comparison works because process() stores true zeros after decay.
    for (int ch = 0; ch < kMaxChannels; ++ch)
        if (memory1[ch] != 0.0 || memory2[ch] != 0.0)
            return false;
    return true;
}
