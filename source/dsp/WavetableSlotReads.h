#pragma once

#include "dsp/VectorCode.h"
#include "dsp/WavetableFrameReads.h"

// The reads of one stored bank family at a whole number of fours of angles, as
// WavetableFrameReads::add makes them, with the widest vectors the processor has: AVX2 takes eight
// angles at once. The same float and double operations lane by lane, so every set gives the same
// bits.
namespace wavetableslots
{
// Adds reads.weight x read to out[j] for count angles in radians; count is a multiple of 4.
void addFrameReads (const WavetableFrameReads& reads, const double* angles, double* out, int count) noexcept;

// addFrameReads in the versions of one set, to compare them.
void addFrameReadsWith (VectorCode code, const WavetableFrameReads& reads, const double* angles, double* out,
                        int count) noexcept;
} // namespace wavetableslots
