#pragma once

#include "dsp/FastMath.h"

#include <cstdint>

// fastmath's tanh on four values at once, for filters that run several voices side by side. Lane
// by lane it does the same arithmetic as the one-value version and gives the same bits (NaN aside).
// The vectors are the compiler's own: on plain x86-64 each one is two SSE2 registers.
// Every function here is always inlined, into whatever instruction set its caller is compiled
// for, so the note that a 32-byte vector is passed differently with and without AVX concerns no
// real call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fastmath
{
using Lanes = double __attribute__ ((vector_size (4 * sizeof (double))));
using LaneBits = std::int64_t __attribute__ ((vector_size (4 * sizeof (double))));
using LaneUnsigned = std::uint64_t __attribute__ ((vector_size (4 * sizeof (double))));

[[gnu::always_inline]] inline Lanes splat (double x) noexcept { return Lanes { x, x, x, x }; }

[[gnu::always_inline]] inline Lanes abs (Lanes x) noexcept { return x < 0.0 ? -x : x; }

// e^x for 0 <= x <= 40.
[[gnu::always_inline]] inline Lanes expOfSmallPositive (Lanes x) noexcept
{
    using namespace expconstants;
    const Lanes rounded = x * kStepsPerUnit + kRound;
    const Lanes n = rounded - kRound;
    const Lanes r = (x - n * kStepHigh) - n * kStepLow;
    const Lanes r2 = r * r;
    const Lanes p = (1.0 + r) + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * (1.0 / 24.0));

    // rounded is 1.5 x 2^52 + n exactly, so its bits less those of 1.5 x 2^52 are n = 256 m + j;
    // 2^m has the bits (m + 1023) << 52, and (n - j) << 44 is m << 52 without a 64-bit
    // arithmetic shift, which the vector units lack.
    const LaneUnsigned n64 = (LaneUnsigned) rounded - (LaneUnsigned) splat (kRound);
    const LaneUnsigned j = n64 & 255u;
    const Lanes table { kExpTable.values[j[0]], kExpTable.values[j[1]], kExpTable.values[j[2]], kExpTable.values[j[3]] };
    const Lanes scale = (Lanes) (((n64 - j) << 44) + (1023ull << 52));
    return p * table * scale;
}

[[gnu::always_inline]] inline Lanes tanh (Lanes x) noexcept
{
    const Lanes a = abs (x);
    const Lanes x2 = x * x;
    const Lanes series = x * (1.0 + x2 * (-1.0 / 3.0 + x2 * (2.0 / 15.0)));
    // Beyond 19.5 the answer is +-1 whatever e^2a is; the limit keeps e^2a finite.
    const Lanes t = 1.0 - 2.0 / (expOfSmallPositive (2.0 * (a < 20.0 ? a : 20.0)) + 1.0);
    const Lanes signedT = x < 0.0 ? -t : t;
    const Lanes saturated = x > 0.0 ? splat (1.0) : splat (-1.0);
    return a < 1.0e-3 ? series : (a > 19.5 ? saturated : signedT);
}
} // namespace fastmath

#pragma GCC diagnostic pop
