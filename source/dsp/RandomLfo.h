#pragma once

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

    // The random value at a point index, in -1..1 (Drift: a short running mean, within +-0.4).
    static float point (int wave, long long index, unsigned seed) noexcept;

    // The raw hashed value at an index, in -1..1.
    static float value (long long index, unsigned seed) noexcept;

    // The points of the segment being played, so the hash runs only when a segment starts.
    struct Curve
    {
        int64_t segment = 0;
        int type = -1; // wave of the cached points; -1 when nothing is cached
        uint32_t seed = 0;
        float points[4] {}; // at segment, segment + 1, segment - 1, segment + 2

        // The wave's value at a position in cycles, in -1..1.
        float evaluate (int wave, double position, unsigned seed) noexcept;
    };
};
