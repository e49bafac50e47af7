// Vectors of doubles go to and from the always-inlined gainsOf in the instruction set of their
// caller: the note that they are passed differently with and without AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/CutoffGains.h"

#include "dsp/FastMathLanes.h"

#include <cstring>

namespace cutoffgains
{
namespace
{
using fastmath::Lanes2;

// Works through the angles one vector at a time and splits the results of gainsOf into the three
// arrays. With count 11 and eight lanes, the first pass takes angles 0 to 7 and the second takes
// the last three, one lane at a time. A count of zero writes nothing.
template <typename V>
[[gnu::always_inline]] inline void computeAll (const double* angles, int count, double* chamberlin, double* tpt,
                                               double* butterworthScale) noexcept
{
    constexpr int kWidth = fastmath::laneCount<V>;
    for (int first = 0; first < count; first += kWidth)
    {
        // A vector's spare lanes take a harmless angle rather than whatever the stack holds.
        const bool full = count - first >= kWidth;
        const int lanes = full ? kWidth : count - first;
        V angle = fastmath::splat<V> (0.5);
        if (full)
            std::memcpy (&angle, angles + first, sizeof (V));
        else
            for (int lane = 0; lane < lanes; ++lane)
                angle[lane] = angles[first + lane];
        V c, t, b;
        gainsOf (angle, c, t, b);
        // Only a full vector may be stored whole. A partial one is written lane by lane, so the
        // results of the filler angle never reach the arrays and nothing past count is touched.
        if (full)
        {
            std::memcpy (chamberlin + first, &c, sizeof (V));
            std::memcpy (tpt + first, &t, sizeof (V));
            std::memcpy (butterworthScale + first, &b, sizeof (V));
        }
        else
        {
            for (int lane = 0; lane < lanes; ++lane)
            {
                chamberlin[first + lane] = c[lane];
                tpt[first + lane] = t[lane];
                butterworthScale[first + lane] = b[lane];
            }
        }
    }
}

using Compute = void (*) (const double*, int, double*, double*, double*) noexcept;

// The target attribute applies to this function alone, and the always-inlined computeAll and
// gainsOf take on its instruction set. Calling it on a processor without AVX-512F would stop on an
// illegal instruction.
__attribute__ ((target ("avx512f"))) void computeAvx512 (const double* angles, int count, double* chamberlin,
                                                         double* tpt, double* butterworthScale) noexcept
{
    computeAll<fastmath::Lanes8> (angles, count, chamberlin, tpt, butterworthScale);
}

__attribute__ ((target ("avx2"))) void computeAvx2 (const double* angles, int count, double* chamberlin,
                                                    double* tpt, double* butterworthScale) noexcept
{
    computeAll<fastmath::Lanes4> (angles, count, chamberlin, tpt, butterworthScale);
}

void computeBaseline (const double* angles, int count, double* chamberlin, double* tpt,
                      double* butterworthScale) noexcept
{
    computeAll<Lanes2> (angles, count, chamberlin, tpt, butterworthScale);
}

// The versions go in from widest to narrowest, each in the place versionFor expects for its code.
Compute computeFor (VectorCode code) noexcept
{
    return versionFor<Compute> (code, computeAvx512, computeAvx2, computeBaseline);
}

// Starts at the widest version this processor runs. The callback below replaces the pointer when
// it is given another code, so compute needs no choice per call.
Compute computeChosen = computeFor (widestVectorCode());
[[maybe_unused]] const bool followsVectorCode = followVectorCode ([] (VectorCode code) noexcept
                                                                  { computeChosen = computeFor (code); });
} // namespace

void compute (const double* angles, int count, double* chamberlin, double* tpt, double* butterworthScale) noexcept
{
    computeChosen (angles, count, chamberlin, tpt, butterworthScale);
}

// Looks the version up for this call only and leaves computeChosen as it is, so a comparison does
// not change what compute runs.
void computeWith (VectorCode code, const double* angles, int count, double* chamberlin, double* tpt,
                  double* butterworthScale) noexcept
{
    computeFor (code) (angles, count, chamberlin, tpt, butterworthScale);
}
} // namespace cutoffgains
