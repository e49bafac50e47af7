#pragma once

#include "dsp/FastMath.h"
#include "dsp/VectorCode.h"

// The gains a voice filter's Chamberlin core, TPT and Butterworth sections take from the cutoff,
// worked out for all the filters of a sample whose cutoff moved at once. A swept cutoff needs them
// anew for every voice and sample; the sine and cosine of one angle serve all three, and the
// filters of a sample share vectors, the widest the processor has. Every code gives the same
// bits as the one-value arithmetic of gainsOf.
namespace cutoffgains
{
// The gains of one angle pi fc / rate, 0 <= angle <= 0.45 pi (the cutoff's ceiling):
//     chamberlin = clamp (2 sin angle, 0, 1)
//     tpt = tan angle
//     butterworthScale = 1 / (1 + sqrt2 tpt + tpt^2)
// T is double or a vector of doubles: lane by lane the same arithmetic.
template <typename T>
[[gnu::always_inline]] inline void gainsOf (T angle, T& chamberlin, T& tpt, T& butterworthScale) noexcept
{
    constexpr double kSqrt2 = 1.4142135623730951;
    T sine, cosine;
    fastmath::sinCosOfSmall (angle, sine, cosine);
    // Selects in this order keep a NaN a NaN, as std::clamp does.
    const T twice = 2.0 * sine;
    const T zero = T {}, one = T {} + 1.0;
    chamberlin = twice < 0.0 ? zero : (twice > 1.0 ? one : twice);
    tpt = sine / cosine;
    butterworthScale = 1.0 / (1.0 + kSqrt2 * tpt + tpt * tpt);
}

// gainsOf for angles[0..count), count at most 16, into the three arrays.
void compute (const double* angles, int count, double* chamberlin, double* tpt, double* butterworthScale) noexcept;

// The same, compiled for one instruction set, so a test can confirm they give the same bits.
using ::VectorCode;
using ::runsOn;
void computeWith (VectorCode code, const double* angles, int count, double* chamberlin, double* tpt,
                  double* butterworthScale) noexcept;
} // namespace cutoffgains
