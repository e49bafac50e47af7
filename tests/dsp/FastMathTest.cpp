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
} // namespace
