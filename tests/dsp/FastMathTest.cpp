// The inline math of the per-sample paths against the library's functions over the ranges those
// paths use.
#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
TEST (FastMath, SineOfAnAngleMatchesTheLibraryAcrossTheCycleAndAtItsFolds)
{
    constexpr double pi = 3.14159265358979323846;
    double worst = 0.0;
    for (double theta = 0.0; theta < 2.0 * pi; theta += 0.000731)
        worst = std::max (worst, std::abs (fastmath::sinOfAngle (theta) - std::sin (theta)));
    // The folds sit at pi / 2 and 3 pi / 2; 0 and the end of the cycle are the range's edges.
    for (double theta : { 0.0, 0.5 * pi, std::nextafter (0.5 * pi, 0.0), std::nextafter (0.5 * pi, pi), pi,
                          1.5 * pi, std::nextafter (1.5 * pi, 0.0), std::nextafter (1.5 * pi, 2.0 * pi),
                          std::nextafter (2.0 * pi, 0.0) })
        worst = std::max (worst, std::abs (fastmath::sinOfAngle (theta) - std::sin (theta)));
    EXPECT_LT (worst, 1.0e-9);
}

// Filter gains take the sine, cosine and tangent of pi fc / rate, up to 0.45 pi.
TEST (FastMath, SineCosineAndTangentOfSmallAnglesMatchTheLibrary)
{
    constexpr double pi = 3.14159265358979323846;
    double worstSine = 0.0, worstCosine = 0.0, worstTangent = 0.0;
    for (double x = 1.0e-4; x <= 0.45 * pi; x += 0.000731)
    {
        double sine, cosine;
        fastmath::sinCosOfSmall (x, sine, cosine);
        worstSine = std::max (worstSine, std::abs (sine - std::sin (x)) / std::sin (x));
        worstCosine = std::max (worstCosine, std::abs (cosine - std::cos (x)) / std::cos (x));
        worstTangent = std::max (worstTangent, std::abs (fastmath::tanOfSmall (x) - std::tan (x)) / std::tan (x));
    }
    EXPECT_LT (worstSine, 1.0e-15);
    EXPECT_LT (worstCosine, 1.0e-15);
    EXPECT_LT (worstTangent, 1.0e-14);
}

// Pitch ratios and filter sweeps take 2^x of a few octaves or semitones: at most one unit in the
// last place from the library, nearly always none, and exact powers for whole numbers.
TEST (FastMath, PowerOfTwoMatchesTheLibraryToTheLastBit)
{
    int differing = 0;
    int checked = 0;
    for (double x = -12.0; x < 12.0; x += 0.000137)
    {
        const double fast = fastmath::exp2 (x);
        const double library = std::exp2 (x);
        ++checked;
        if (fast != library)
        {
            ++differing;
            ASSERT_EQ (std::nextafter (fast, library), library) << "2^" << x;
        }
    }
    EXPECT_LT (differing, checked / 100);
    for (int n = -40; n <= 40; ++n)
        EXPECT_EQ (fastmath::exp2 (n), std::ldexp (1.0, n)) << "2^" << n;
    // The smallest steps: a hundredth of a cent each way.
    for (double x : { 1.0 / 120000.0, -1.0 / 120000.0, 1.0e-12, -1.0e-12, 0.0 })
        EXPECT_EQ (fastmath::exp2 (x), std::exp2 (x)) << "2^" << x;
}

// The oscillators choose their band-limit level from log2 of the pitch on every sample that the
// pitch moves: far below a level's quarter-octave blend, and exact at powers of two, where a level
// begins.
TEST (FastMath, BaseTwoLogarithmFollowsTheLibraryAndHitsPowersOfTwo)
{
    // The error relative to the logarithm's own size, or to 1 near 0.
    const auto error = [] (double x)
    { return std::abs (fastmath::log2 (x) - std::log2 (x)) / std::max (1.0, std::abs (std::log2 (x))); };
    double worst = 0.0;
    // Pitches from 1e-9 of the rate to past Nyquist, and the points where the mantissa's range is
    // split (sqrt 2 and its neighbours).
    for (double x = 1.0e-9; x < 1.0e3; x *= 1.000173)
        worst = std::max (worst, error (x));
    for (double x : { std::sqrt (2.0), std::nextafter (std::sqrt (2.0), 0.0), std::nextafter (std::sqrt (2.0), 2.0),
                      std::sqrt (0.5), std::nextafter (1.0, 0.0), std::nextafter (1.0, 2.0) })
        worst = std::max (worst, error (x));
    EXPECT_LT (worst, 1.0e-15);
    for (int n = -40; n <= 40; ++n)
        EXPECT_EQ (fastmath::log2 (std::ldexp (1.0, n)), (double) n) << "log2 2^" << n;
}
} // namespace
