#pragma once

#include <algorithm>
#include <cstdint>

// The random LFO waves ("Sample & Hold", "Random Ramp", "Drift", "Smooth Random"). A wave is a pure
// function of its position in cycles and a seed, so every voice playing the same patch, and the
// editor drawing it, produce the same sequence without sharing any state.
struct RandomLfo
{
    static constexpr int kSampleAndHold = 5;
    static constexpr int kRandomRamp = 6;
    static constexpr int kDrift = 7;
    static constexpr int kSmoothRandom = 8;

    // Drift moves through four points per cycle so it wanders smoothly within one LFO period.
    static constexpr double kDriftPointsPerCycle = 4.0;

    // The random value at a point index, in -1..1 (Drift: a short running mean, within +-0.4).
    static float point (int wave, long long index, unsigned seed) noexcept;

    // The raw hashed value at an index, in -1..1.
    static float value (long long index, unsigned seed) noexcept;

    // The segment being played, between two points, as the polynomial in the fraction of the way
    // through it: the hash and the sums of points run only when a segment starts, and each sample
    // costs a few multiply-adds.
    struct Curve
    {
        // The wave's value at a position in cycles, in -1..1. Inline: every voice calls it on every
        // sample.
        float evaluate (int wave, double position, unsigned seed) noexcept;

    private:
        // Fills the cache for the segment holding x (in points, not cycles).
        void startSegment (int wave, double x, unsigned newSeed) noexcept;

        // The cached segment covers start <= x < end in points; start is the floor of every x in
        // it, so x - start is exactly the fraction the wave is evaluated at. Empty until filled.
        double start = 0.0;
        double end = 0.0;
        int type = -1; // wave of the cached segment
        uint32_t seed = 0;
        // The polynomial's coefficients, lowest power first, each worked out by the operations the
        // wave's formula applies to the points, so the per-sample sum gives the same bits.
        float coefficients[4] {};
    };
};

inline float RandomLfo::Curve::evaluate (int wave, double position, unsigned newSeed) noexcept
{
    const double x = wave == kDrift ? position * kDriftPointsPerCycle : position;
    if (! (x >= start && x < end) || wave != type || newSeed != seed)
        startSegment (wave, x, newSeed);

    const auto t = static_cast<float> (x - start);
    const float c0 = coefficients[0];
    const float c1 = coefficients[1];
    switch (wave)
    {
        case kSampleAndHold:
            return c0;
        case kDrift:
            return c0 + c1 * (t * t * (3.0f - 2.0f * t));
        case kSmoothRandom:
        {
            const float t2 = t * t;
            const float t3 = t2 * t;
            const float y = 0.5f * (c0 + c1 * t + coefficients[2] * t2 + coefficients[3] * t3);
            // What std::clamp (y, -1, 1) gives, as a min and a max without branches.
            return std::min (std::max (y, -1.0f), 1.0f);
        }
        default:
            return c0 + c1 * t;
    }
}
