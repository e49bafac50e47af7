#pragma once

#include "dsp/VectorCode.h"

// fastmath's sine of an angle, power of two and tanh for whole arrays, in the widest vectors the
// processor has. The voices that render side by side gather what one stage of a sample needs of
// them (their LFOs' angles, their oscillators' pitch exponents, their saturation stages' tanh
// arguments) and have it worked out in one pass
// instead of one value after another. Every code gives the same bits as the one-value functions
// of FastMath.h.
namespace fastmath::arrays
{
// sines[i] = fastmath::sinOfAngle (angles[i]) for angles in [0, 2 pi). sines may be angles.
void sinOfAngles (const double* angles, int count, double* sines) noexcept;

// powers[i] = fastmath::exp2 (exponents[i]) for |exponents[i]| up to about 1000. powers may be
// exponents.
void exp2 (const double* exponents, int count, double* powers) noexcept;

// out[i] = fastmath::tanh (x[i]), the tanh of FastMathLanes.h. out may be x.
void tanh (const double* x, int count, double* out) noexcept;

// The same, compiled for one instruction set, so a test can confirm they give the same bits.
using ::VectorCode;
using ::runsOn;
void sinOfAnglesWith (VectorCode code, const double* angles, int count, double* sines) noexcept;
void exp2With (VectorCode code, const double* exponents, int count, double* powers) noexcept;
void tanhWith (VectorCode code, const double* x, int count, double* out) noexcept;
} // namespace fastmath::arrays
