#pragma once

#include <array>

// The coefficients of one second-order section, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// in double precision. A band far below the sample rate has its poles very close to z = 1, and in
// float the rounding of a1 and a2 can put them on or outside the unit circle (a low cut at 21 Hz
// at 384 kHz rounds to a pure integrator), so a band that should ring out holds or grows an offset.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    // A design given as b0, b1, b2, a0, a1, a2 (the framework's order), divided through by a0.
    static BiquadCoefficients normalised (const std::array<double, 6>& design) noexcept;

    // |H| at a frequency in Hz.
    double magnitudeAt (double frequencyHz, double sampleRate) const noexcept;
};

// One second-order section per channel, in transposed direct form II like the framework's IIR
// filter, with its memory in double precision as well.
class Biquad
{
public:
    static constexpr int kMaxChannels = 2;

    BiquadCoefficients coefficients;

    void reset() noexcept;

    // Whether every channel's memory is zero, so silence in gives silence out and changes nothing.
    bool isAtRest() const noexcept;

    // Filters one channel's samples in place. Memory that has decayed to 1e-8 or less is then set
    // to zero, so a section that hears silence rings out to exact zeros.
    void process (int channel, float* samples, int numSamples) noexcept
    {
        const auto [b0, b1, b2, a1, a2] = coefficients;
        double s1 = memory1[channel];
        double s2 = memory2[channel];
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            samples[i] = (float) y;
        }
        // Both at once: with a pole near z = 1 the two memories nearly cancel, and clearing one
        // alone would kick the section back up instead of letting it rest.
        const bool rest = decayed (s1) && decayed (s2);
        memory1[channel] = rest ? 0.0 : s1;
        memory2[channel] = rest ? 0.0 : s2;
    }

private:
    static bool decayed (double value) noexcept { return ! (value < -kDecayedLevel || value > kDecayedLevel); }

    static constexpr double kDecayedLevel = 1.0e-8;
    double memory1[kMaxChannels] {};
    double memory2[kMaxChannels] {};
};
