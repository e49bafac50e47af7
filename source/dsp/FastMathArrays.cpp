// Vectors of doubles go to and from the always-inlined functions in the instruction set of their
// caller: the note that they are passed differently with and without AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/FastMathArrays.h"

#include "dsp/FastMath.h"
#include "dsp/FastMathLanes.h"

#include <cstring>

namespace fastmath::arrays
{
namespace
{
using fastmath::Lanes2;

// The functions as types, so that they are inlined into each instruction set's loop (a lambda
// would be a function of its own, compiled without that instruction set).
struct Sines
{
    template <typename V>
    [[gnu::always_inline]] static V of (V x) noexcept
    {
        return fastmath::sinOfAngles (x);
    }
};

struct Powers
{
    template <typename V>
    [[gnu::always_inline]] static V of (V x) noexcept
    {
        return fastmath::exp2 (x);
    }
};

struct Tanhs
{
    template <typename V>
    [[gnu::always_inline]] static V of (V x) noexcept
    {
        return fastmath::tanh (x);
    }
};

// F on every value, a vector at a time; a last, partial vector fills its spare lanes with a
// harmless value (0.5, inside every function's range) rather than whatever the stack holds.
template <typename F, typename V>
[[gnu::always_inline]] inline void applyAll (const double* in, int count, double* out) noexcept
{
    constexpr int kWidth = laneCount<V>;
    int first = 0;
    for (; first + kWidth <= count; first += kWidth)
    {
        V x;
        std::memcpy (&x, in + first, sizeof (V));
        const V y = F::of (x);
        std::memcpy (out + first, &y, sizeof (V));
    }
    if (first == count)
        return;
    V x = splat<V> (0.5);
    for (int lane = 0; first + lane < count; ++lane)
        x[lane] = in[first + lane];
    const V y = F::of (x);
    for (int lane = 0; first + lane < count; ++lane)
        out[first + lane] = y[lane];
}

using Apply = void (*) (const double*, int, double*) noexcept;

__attribute__ ((target ("avx512f"))) void sinesAvx512 (const double* in, int count, double* out) noexcept
{
    applyAll<Sines, Lanes8> (in, count, out);
}
__attribute__ ((target ("avx2"))) void sinesAvx2 (const double* in, int count, double* out) noexcept
{
    applyAll<Sines, Lanes4> (in, count, out);
}
void sinesBaseline (const double* in, int count, double* out) noexcept
{
    applyAll<Sines, Lanes2> (in, count, out);
}

__attribute__ ((target ("avx512f"))) void exp2Avx512 (const double* in, int count, double* out) noexcept
{
    applyAll<Powers, Lanes8> (in, count, out);
}
__attribute__ ((target ("avx2"))) void exp2Avx2 (const double* in, int count, double* out) noexcept
{
    applyAll<Powers, Lanes4> (in, count, out);
}
void exp2Baseline (const double* in, int count, double* out) noexcept
{
    applyAll<Powers, Lanes2> (in, count, out);
}

__attribute__ ((target ("avx512f"))) void tanhAvx512 (const double* in, int count, double* out) noexcept
{
    applyAll<Tanhs, Lanes8> (in, count, out);
}
__attribute__ ((target ("avx2"))) void tanhAvx2 (const double* in, int count, double* out) noexcept
{
    applyAll<Tanhs, Lanes4> (in, count, out);
}
void tanhBaseline (const double* in, int count, double* out) noexcept
{
    applyAll<Tanhs, Lanes2> (in, count, out);
}

struct Codes
{
    Apply sines, exp2, tanh;
};

Codes codesFor (VectorCode code) noexcept
{
    return { versionFor<Apply> (code, sinesAvx512, sinesAvx2, sinesBaseline),
             versionFor<Apply> (code, exp2Avx512, exp2Avx2, exp2Baseline),
             versionFor<Apply> (code, tanhAvx512, tanhAvx2, tanhBaseline) };
}

Codes chosen = codesFor (widestVectorCode());
[[maybe_unused]] const bool followsVectorCode = followVectorCode ([] (VectorCode code) noexcept
                                                                  { chosen = codesFor (code); });
} // namespace

void sinOfAngles (const double* angles, int count, double* sines) noexcept
{
    chosen.sines (angles, count, sines);
}

void exp2 (const double* exponents, int count, double* powers) noexcept
{
    chosen.exp2 (exponents, count, powers);
}

void sinOfAnglesWith (VectorCode code, const double* angles, int count, double* sines) noexcept
{
    codesFor (code).sines (angles, count, sines);
}

void exp2With (VectorCode code, const double* exponents, int count, double* powers) noexcept
{
    codesFor (code).exp2 (exponents, count, powers);
}

void tanh (const double* x, int count, double* out) noexcept
{
    chosen.tanh (x, count, out);
}

void tanhWith (VectorCode code, const double* x, int count, double* out) noexcept
{
    codesFor (code).tanh (x, count, out);
}
} // namespace fastmath::arrays
