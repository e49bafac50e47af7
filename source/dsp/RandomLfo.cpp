#include "dsp/RandomLfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Multiplied by a 24-bit hash this spans -1..1; the bit pattern is fixed so every build and the
// editor's drawing agree to the last bit.
float hashScale() noexcept
{
    constexpr uint32_t bits = 0x34000001u;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return scale;
}

// Drift averages this many successive values into one slow, bounded wander.
constexpr int kDriftLength = 8;
constexpr float kDriftWeight = 0.05f;

// Drift moves through four points per cycle so it wanders smoothly within one LFO period.
constexpr double kDriftPointsPerCycle = 4.0;
} // namespace

float RandomLfo::value (long long index, unsigned seed) noexcept
{
    const uint32_t mixedSeed = (static_cast<uint32_t> (seed) + 1u) * 0x9E3779B9u;
    uint32_t x = static_cast<uint32_t> (static_cast<uint64_t> (index)) ^ mixedSeed;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    const uint32_t r = (x >> 8) ^ (x >> 24);
    return static_cast<float> (r) * hashScale() - 1.0f;
}

float RandomLfo::point (int wave, long long index, unsigned seed) noexcept
{
    if (wave != kDrift)
        return value (index, seed);

    float sum = 0.0f;
    for (int k = 0; k < kDriftLength; ++k)
        sum += value (index - k, seed);
    return kDriftWeight * sum;
}

float RandomLfo::Curve::evaluate (int wave, double position, unsigned newSeed) noexcept
{
    const double x = wave == kDrift ? position * kDriftPointsPerCycle : position;
    const double whole = std::floor (x);
    const auto index = static_cast<int64_t> (whole);
    const auto t = static_cast<float> (x - whole);

    if (index != segment || wave != type || newSeed != seed)
    {
        segment = index;
        type = wave;
        seed = newSeed;
        points[0] = point (wave, index, newSeed);
        points[1] = point (wave, index + 1, newSeed);
        if (wave == kSampleAndHold)
            return points[0];
        if (wave == kSmoothRandom)
        {
            points[2] = value (index - 1, newSeed);
            points[3] = value (index + 2, newSeed);
        }
    }

    const float p0 = points[0];
    const float p1 = points[1];

    switch (wave)
    {
        case kSampleAndHold:
            return p0;
        case kDrift:
            return p0 + (p1 - p0) * (t * t * (3.0f - 2.0f * t));
        case kSmoothRandom:
        {
            // Catmull-Rom through the neighbouring points: smooth, and it passes every point.
            const float pm = points[2];
            const float p2 = points[3];
            const float t2 = t * t;
            const float t3 = t2 * t;
            const float y = 0.5f * (2.0f * p0 + (p1 - pm) * t + (2.0f * pm - 5.0f * p0 + 4.0f * p1 - p2) * t2
                                    + (3.0f * p0 - pm - 3.0f * p1 + p2) * t3);
            return std::clamp (y, -1.0f, 1.0f);
        }
        default:
            return p0 + (p1 - p0) * t;
    }
}
