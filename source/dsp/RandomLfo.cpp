#include "dsp/RandomLfo.h"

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

void RandomLfo::Curve::startSegment (int wave, double x, unsigned newSeed) noexcept
{
    const double whole = std::floor (x);
    const auto index = static_cast<int64_t> (whole);
    start = whole;
    end = whole + 1.0;
    type = wave;
    seed = newSeed;

    const float p0 = point (wave, index, newSeed);
    switch (wave)
    {
        case kSampleAndHold:
            coefficients[0] = p0;
            return;
        case kSmoothRandom:
        {
            // Catmull-Rom through the neighbouring points: smooth, and it passes every point.
            const float p1 = value (index + 1, newSeed);
            const float pm = value (index - 1, newSeed);
            const float p2 = value (index + 2, newSeed);
            coefficients[0] = 2.0f * p0;
            coefficients[1] = p1 - pm;
            coefficients[2] = 2.0f * pm - 5.0f * p0 + 4.0f * p1 - p2;
            coefficients[3] = 3.0f * p0 - pm - 3.0f * p1 + p2;
            return;
        }
        default: // a straight line (Random Ramp) or an eased one (Drift) to the next point
            coefficients[0] = p0;
            coefficients[1] = point (wave, index + 1, newSeed) - p0;
            return;
    }
}
