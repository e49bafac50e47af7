#pragma once

#include "dsp/FastMath.h"

#include <cstdint>

// Math on several values at once, for filters and pitches of several voices side by side. The vectors
// are the compiler's own, four or eight doubles wide; the functions take either, and lane by lane
// do the same arithmetic whatever the width and instruction set, so they give the same bits.
// Every function here is always inlined, into whatever instruction set its caller is compiled
// for, so the note that a wide vector is passed differently with and without AVX concerns no real
// call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fastmath
{
// SSE2's own width, for processors without AVX2.
using Lanes2 = double __attribute__ ((vector_size (2 * sizeof (double))));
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

// The square root lane by lane, correctly rounded as std::sqrt is: a vector's in one instruction.
template <typename V>
[[gnu::always_inline]] inline V sqrt (V x) noexcept
{
    V root;
    for (int lane = 0; lane < laneCount<V>; ++lane)
        root[lane] = __builtin_sqrt (x[lane]);
    return root;
}

// fastmath::exp2 lane by lane, for |x| up to about 1000: the same reduction, series and table, so
// the same bits as the one-value version.
template <typename V>
[[gnu::always_inline]] inline V exp2 (V x) noexcept
{
    using namespace expconstants;
    using Bits = BitsOf<V>;
    const V rounded = x * 256.0 + kRound;
    const V n = rounded - kRound;
    const V y = (x - n * (1.0 / 256.0)) * 0.69314718055994531;
    const V y2 = y * y;
    const V q = y + y2 * ((0.5 + y * (1.0 / 6.0)) + y2 * ((1.0 / 24.0) + y * (1.0 / 120.0)));

    // rounded is 1.5 x 2^52 + n exactly, so its bits less those of 1.5 x 2^52 are n in two's
    // complement, and its low byte is j for the floor division too. The exponent's bits are put
    // together unsigned, where a shift of a negative m is well defined.
    typedef std::uint64_t UnsignedBits __attribute__ ((vector_size (sizeof (V))));
    const Bits n64 = (Bits) rounded - (Bits) splat<V> (kRound);
    const Bits j = n64 & 255;
    V t, remainder;
    for (int lane = 0; lane < laneCount<V>; ++lane)
    {
        t[lane] = kExpTable.values[j[lane]];
        remainder[lane] = kExpTable.remainders[j[lane]];
    }
    const V scale = (V) ((((UnsignedBits) (n64 - j)) << 44) + (std::uint64_t { 1023 } << 52));
    return (t + (t * q + remainder)) * scale;
}

// tanh within a few units in the last place (under 6e-16 relative, 5e-16 absolute), for filters
// whose lanes need it many times per sample: no table to look up lane by lane, one division, and
// short chains of dependent operations. 2x is split into m ln2 + 2w with |w| <= ln2 / 4, e^2w is
// the (6,6) Pade approximant (even + odd) / (even - odd), within 2e-19 there, and with P = 2^m
//     tanh x = (P e^2w - 1) / (P e^2w + 1) = ((P - 1) even + (P + 1) odd) / ((P + 1) even + (P - 1) odd),
// arranged so that nothing cancels for small x (m = 0 leaves odd / even). m ln2 / 2 is rounded,
// which puts e^2w off by up to 1.4e-16 m relative; the quotient scales that down by about 2 / P.
// Odd to the last bit: -x gives -m, -w and P / 2^2m, whose scaling rounds nothing.
template <typename V>
[[gnu::always_inline]] inline V tanh (V x) noexcept
{
    using Bits = BitsOf<V>;
    constexpr double kTwoOverLn2 = 2.8853900817779268;
    constexpr double kHalfLn2 = 0.34657359027997264;
    constexpr double kRound = expconstants::kRound;
    // The bits of kRound (1.5 x 2^52) less the exponent bias: kRound + m less this is m + 1023.
    constexpr std::int64_t kRoundBitsLessBias = 0x4338000000000000 - 1023;

    // Beyond 19.1 the answer is +-1 to the last bit; the limit keeps 2^m finite.
    const V below20 = x < 20.0 ? x : splat<V> (20.0);
    const V limited = below20 > -20.0 ? below20 : splat<V> (-20.0);
    const V rounded = limited * kTwoOverLn2 + kRound;
    const V m = rounded - kRound;
    const V w = limited - m * kHalfLn2;
    const V power = (V) (((Bits) rounded - kRoundBitsLessBias) << 52);

    const V w2 = w * w;
    const V w4 = w2 * w2;
    const V even = (1.0 + w2 * (5.0 / 11.0)) + w4 * (2.0 / 99.0 + w2 * (1.0 / 10395.0));
    const V odd = w + (w * w2) * (4.0 / 33.0 + w2 * (1.0 / 495.0));
    const V below = power - 1.0;
    const V above = power + 1.0;
    return (below * even + above * odd) / (above * even + below * odd);
}

// The same tanh of one value, as a lane of SSE2's pair (the baseline of x86-64): a voice's one
// filter or saturation stage gets the bits that the voices' vectors give it.
inline double tanh (double x) noexcept
{
    return tanh (Lanes2 { x, x })[0];
}

// How far tanhOfModerate reaches either side of 0.
constexpr double kModerateTanhReach = 1.5;

// tanh for |x| <= kModerateTanhReach, within 6e-16 absolute and relative: the continued fraction
// x / (1 + x^2 / (3 + x^2 / (5 + ... + x^2 / 19))) as one quotient x N(x^2) / D(x^2), whose own
// error is below 1.2e-16 there (and 4e-18 within 1.25), so what is left is rounding. Its
// coefficients are all positive: nothing cancels. Shorter chains than tanh's, and no reduction.
template <typename V>
[[gnu::always_inline]] inline V tanhOfModerate (V x) noexcept
{
    const V y = x * x;
    const V y2 = y * y;
    const V y4 = y2 * y2;
    const V numerator = (1.0 + y * (8.0 / 57.0))
                        + y2 * ((7.0 / 1615.0 + y * (4.0 / 101745.0)) + y2 * (1.0 / 11904165.0));
    const V denominator = (1.0 + y * (9.0 / 19.0)) + y2 * (28.0 / 969.0 + y * (7.0 / 14535.0))
                          + y4 * (1.0 / 440895.0 + y * (1.0 / 654729075.0));
    return x * numerator / denominator;
}
} // namespace fastmath

#pragma GCC diagnostic pop
