// The vector math of the filters that run many voices side by side, against the library over the
// ranges the filters use.

// The vector functions are always inlined, so the note that wide vectors are passed differently
// with and without AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/FastMathLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using fastmath::Lanes4;

// Both forms of tanh come within a few units in the last place of the library's, relative to the
// value: the full form anywhere (a ladder's first stage may see any loop input), the short one
// within its reach (the later stages, whose inputs stay within 1).
TEST (FastMathLanes, TanhMatchesTheLibraryOverTheRangeOfEachForm)
{
    struct Case
    {
        bool full;
        double reach;
    };
    constexpr Case kCases[] = { { true, 30.0 }, { false, fastmath::kModerateTanhReach } };
    constexpr double kLaneScales[] = { 1.0, -1.0, 0.5, -0.25 };
    for (const auto& c : kCases)
    {
        double worst = 0.0;
        const auto check = [&] (double x)
        {
            const Lanes4 in { x * kLaneScales[0], x * kLaneScales[1], x * kLaneScales[2], x * kLaneScales[3] };
            const Lanes4 out = c.full ? fastmath::tanh (in) : fastmath::tanhOfModerate (in);
            for (int lane = 0; lane < 4; ++lane)
            {
                const double library = std::tanh (in[lane]);
                worst = std::max (worst, std::abs (out[lane] - library) / std::max (std::abs (library), 1.0e-300));
            }
        };
        for (double x = 0.0; x <= c.reach; x += 0.000731)
            check (x);
        // Small values, where a difference of exponentials would cancel, and the reach itself.
        for (double x = 1.0e-300; x < 1.0e-2; x *= 3.7)
            check (x);
        check (c.reach);
        EXPECT_LT (worst, 1.0e-15) << (c.full ? "full form" : "short form");
    }
}

// The full form is odd to the last bit, and 1 exactly where the library's is, whatever the size.
TEST (FastMathLanes, TanhIsOddAndSaturatesExactly)
{
    for (double x = 0.0; x < 40.0; x += 0.00917)
    {
        const Lanes4 t = fastmath::tanh (Lanes4 { x, -x, 19.2 + x, -(19.2 + x) });
        EXPECT_EQ (t[0], -t[1]) << x;
        EXPECT_EQ (t[2], 1.0) << 19.2 + x;
        EXPECT_EQ (t[3], -1.0) << -(19.2 + x);
    }
    const Lanes4 huge = fastmath::tanh (Lanes4 { 1.0e300, -1.0e300, 710.0, -710.0 });
    EXPECT_EQ (huge[0], 1.0);
    EXPECT_EQ (huge[1], -1.0);
    EXPECT_EQ (huge[2], 1.0);
    EXPECT_EQ (huge[3], -1.0);
}
} // namespace
