#pragma once

#include "dsp/FastMath.h"

#include <cstdint>

// fastmath's tanh on several values at once, for filters that run several voices side by side.
// Lane by lane it does the same arithmetic as the one-value version and gives the same bits (NaN
// aside). The vectors are the compiler's own, four or eight doubles wide; the functions take
// either. Every function here is always inlined, into whatever instruction set its caller is
// compiled for, so the note that a wide vector is passed differently with and without AVX
// concerns no real call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fastmath
{
using Lanes4 = double __attribute__ ((vector_size (4 * sizeof (double))));
using Lanes8 = double __attribute__ ((vector_size (8 * sizeof (double))));

// The lane count of a vector type, and the mask type its comparisons give.
template <typename V>
constexpr int laneCount = (int) (sizeof (V) / sizeof (double));
template <typename V>
using BitsOf = decltype (V {} < V {});

template <typename V>
[[gnu::always_inline]] inline V splat (double x) noexcept
{
    V v;
    for (int lane = 0; lane < laneCount<V>; ++lane)
        v[lane] = x;
    return v;
}

template <typename V>
[[gnu::always_inline]] inline V abs (V x) noexcept
{
    return x < 0.0 ? -x : x;
}

// e^x for 0 <= x <= 40.
template <typename V>
[[gnu::always_inline]] inline V expOfSmallPositive (V x) noexcept
{
    using namespace expconstants;
    using Bits = BitsOf<V>;
    const V rounded = x * kStepsPerUnit + kRound;
    const V n = rounded - kRound;
    const V r = (x - n * kStepHigh) - n * kStepLow;
    const V r2 = r * r;
    const V p = (1.0 + r) + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * (1.0 / 24.0));

    // rounded is 1.5 x 2^52 + n exactly, so its bits less those of 1.5 x 2^52 are n = 256 m + j,
    // here never negative; 2^m has the bits (m + 1023) << 52, and (n - j) << 44 is m << 52.
    const Bits n64 = (Bits) rounded - (Bits) splat<V> (kRound);
    const Bits j = n64 & 255;
    V table;
    for (int lane = 0; lane < laneCount<V>; ++lane)
        table[lane] = kExpTable.values[j[lane]];
    const V scale = (V) (((n64 - j) << 44) + (std::int64_t { 1023 } << 52));
    return p * table * scale;
}

template <typename V>
[[gnu::always_inline]] inline V tanh (V x) noexcept
{
    const V a = abs (x);
    const V x2 = x * x;
    const V series = x * (1.0 + x2 * (-1.0 / 3.0 + x2 * (2.0 / 15.0)));
    // Beyond 19.5 the answer is +-1 whatever e^2a is; the limit keeps e^2a finite.
    const V t = 1.0 - 2.0 / (expOfSmallPositive (2.0 * (a < 20.0 ? a : 20.0)) + 1.0);
    const V signedT = x < 0.0 ? -t : t;
    const V saturated = x > 0.0 ? splat<V> (1.0) : splat<V> (-1.0);
    return a < 1.0e-3 ? series : (a > 19.5 ? saturated : signedT);
}
} // namespace fastmath

#pragma GCC diagnostic pop
