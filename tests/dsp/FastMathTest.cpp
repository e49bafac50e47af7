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
} // namespace
