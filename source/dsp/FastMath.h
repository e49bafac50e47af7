#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Inline replacements for the library's exp, exp2, log2, sin and tan on the per-sample paths, each
// for the range those paths use (tanh, of one value or of many, is in FastMathLanes.h). exp,
// exp2, log2 and tan keep close to full double precision (a few units in the last place at most),
// so the sound is the same as with the library calls, but cost a fraction of them: no error
// handling, no rounding-mode care, and code the compiler can schedule with the loop around it.
namespace fastmath
{
// 2^(j / 256) for j = 0..255, made once at start-up from the library's exp2, and what each entry
// misses of the exact power (worked out in long double), for exp2's last bit.
struct ExpTable
{
    static constexpr int kSize = 256;
    ExpTable() noexcept
    {
        for (int j = 0; j < kSize; ++j)
        {
            values[j] = std::exp2 (j / (double) kSize);
            remainders[j] = static_cast<double> (std::exp2 (j / (long double) kSize) - values[j]);
        }
    }
    double values[kSize];
    double remainders[kSize];
};
inline const ExpTable kExpTable;

// The reduction of exp: x = (256 m + j) ln2 / 256 + r with |r| <= ln2 / 512, so e^x = 2^m 2^(j/256) e^r.
namespace expconstants
{
constexpr double kStepsPerUnit = 369.3299304675746;          // 256 / ln 2
constexpr double kStepHigh = 0.0027076061742263846;          // ln 2 / 256 to 32 bits: n times it is exact
constexpr double kStepLow = -1.6409824502660487e-13;         // the rest of ln 2 / 256
// Rounds to the nearest integer: adding 1.5 x 2^52 leaves no fraction bits.
constexpr double kRound = 6755399441055744.0;
} // namespace expconstants

// e^x for |x| up to about 700, within a few units in the last place. A short series covers e^r.
inline double exp (double x) noexcept
{
    using namespace expconstants;
    const double n = (x * kStepsPerUnit + kRound) - kRound;
    const double r = (x - n * kStepHigh) - n * kStepLow;

    // e^r to r^4: the first term left out is below 4e-17 at |r| = ln2 / 512.
    const double r2 = r * r;
    const double p = (1.0 + r) + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * (1.0 / 24.0));

    const auto ni = static_cast<std::int64_t> (n);
    const auto m = ni >> 8; // floor division, also for negative n
    const auto j = static_cast<int> (ni & 255);
    const auto bits = static_cast<std::uint64_t> (m + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * kExpTable.values[j] * scale;
}

// 2^x for |x| up to about 1000, nearly always the same double as the library's exp2 and never
// more than a unit in the last place from it. The reduction x = (256 m + j) / 256 + r is exact in
// base 2, and the table entry, its remainder and its product with e^(r ln 2) - 1 are summed small
// terms first, so that only the last addition rounds noticeably.
inline double exp2 (double x) noexcept
{
    using namespace expconstants;
    const double n = (x * 256.0 + kRound) - kRound;
    const double y = (x - n * (1.0 / 256.0)) * 0.69314718055994531; // |y| <= ln2 / 512

    // e^y - 1 to y^5: the first term left out is below 1e-20 relative.
    const double y2 = y * y;
    const double q = y + y2 * ((0.5 + y * (1.0 / 6.0)) + y2 * ((1.0 / 24.0) + y * (1.0 / 120.0)));

    const auto ni = static_cast<std::int64_t> (n);
    const auto m = ni >> 8;
    const auto j = static_cast<int> (ni & 255);
    const auto bits = static_cast<std::uint64_t> (m + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    const double t = kExpTable.values[j];
    return (t + (t * q + kExpTable.remainders[j])) * scale;
}

// log2 of a positive, finite, normal x within about 1e-15 absolute. x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), and ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| < 0.172, summed to s^17.
inline double log2 (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    // Measured from sqrt(1/2): the exponent steps up where m passes sqrt(2).
    constexpr std::uint64_t kSqrtHalfBits = 0x3fe6a09e667f3bcdull;
    const std::uint64_t shifted = bits - kSqrtHalfBits;
    const auto e = static_cast<std::int64_t> (shifted) >> 52;
    const std::uint64_t mantissaBits = bits - (static_cast<std::uint64_t> (e) << 52);
    double m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    const double series = 1.0 + s2 * (1.0 / 3.0 + s2 * (1.0 / 5.0 + s2 * (1.0 / 7.0 + s2 * (1.0 / 9.0
                        + s2 * (1.0 / 11.0 + s2 * (1.0 / 13.0 + s2 * (1.0 / 15.0 + s2 * (1.0 / 17.0))))))));
    constexpr double kTwoLog2e = 2.8853900817779268; // 2 / ln 2
    return static_cast<double> (e) + kTwoLog2e * s * series;
}

// sin of an angle in [0, 2 pi), within 1e-9: folded onto [-pi/2, pi/2] and summed to x^13. T is
// double or a vector of doubles: lane by lane the same arithmetic.
template <typename T>
[[gnu::always_inline]] inline T sinOfAngles (T theta) noexcept
{
    constexpr double kPi = 3.14159265358979323846;
    const T u = kPi - theta; // sin (theta) = sin (pi - theta), now in (-pi, pi]
    // The fold as arithmetic on chosen constants, so that a loop over many angles compiles without
    // branches: above pi/2 it gives pi - u, below -pi/2 it gives -pi - u, and u itself between
    // (u + -0 is u, whatever the sign of a zero u). T {} + c is c, also for a vector.
    const T one = T {} + 1.0, minusOne = T {} - 1.0, pi = T {} + kPi, minusPi = T {} - kPi, minusZero = -T {};
    const auto above = u > 0.5 * kPi;
    const auto below = u < -0.5 * kPi;
    const T sign = (above ? minusOne : one) * (below ? minusOne : one);
    const T shift = (above ? pi : minusZero) + (below ? minusPi : minusZero);
    const T x = u * sign + shift;
    const T x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0
             + x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0)))))));
}

inline double sinOfAngle (double theta) noexcept
{
    return sinOfAngles (theta);
}

// sin and cos of 0 <= x <= 1.45 together (a filter's pi fc / rate up to 0.46 of the rate), each
// within a few units in the last place: their Taylor series to x^19 and x^20, which leave out less
// than 1e-16 there. T is double or a vector of doubles: lane by lane the same arithmetic.
template <typename T>
[[gnu::always_inline]] inline void sinCosOfSmall (T x, T& sine, T& cosine) noexcept
{
    const T x2 = x * x;
    T s = T {} - 1.0 / 121645100408832000.0; // -1/19! (T {} + c is c, also for a vector)
    s = s * x2 + 1.0 / 355687428096000.0;      // 1/17!
    s = s * x2 - 1.0 / 1307674368000.0;        // -1/15!
    s = s * x2 + 1.0 / 6227020800.0;           // 1/13!
    s = s * x2 - 1.0 / 39916800.0;             // -1/11!
    s = s * x2 + 1.0 / 362880.0;               // 1/9!
    s = s * x2 - 1.0 / 5040.0;                 // -1/7!
    s = s * x2 + 1.0 / 120.0;                  // 1/5!
    s = s * x2 - 1.0 / 6.0;                    // -1/3!
    sine = (s * x2 + 1.0) * x;

    T c = T {} + 1.0 / 2432902008176640000.0; // 1/20!
    c = c * x2 - 1.0 / 6402373705728000.0;     // -1/18!
    c = c * x2 + 1.0 / 20922789888000.0;       // 1/16!
    c = c * x2 - 1.0 / 87178291200.0;          // -1/14!
    c = c * x2 + 1.0 / 479001600.0;            // 1/12!
    c = c * x2 - 1.0 / 3628800.0;              // -1/10!
    c = c * x2 + 1.0 / 40320.0;                // 1/8!
    c = c * x2 - 1.0 / 720.0;                  // -1/6!
    c = c * x2 + 1.0 / 24.0;                   // 1/4!
    c = c * x2 - 0.5;
    cosine = c * x2 + 1.0;
}

// tan for 0 <= x <= 1.45, within about 1e-14 relative: the quotient of the two series above.
template <typename T>
[[gnu::always_inline]] inline T tanOfSmall (T x) noexcept
{
    T sine, cosine;
    sinCosOfSmall (x, sine, cosine);
    return sine / cosine;
}
} // namespace fastmath
