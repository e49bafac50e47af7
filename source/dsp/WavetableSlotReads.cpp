/*
 * Adds interpolated wavetable reads to an output block through a function pointer, chosen by
 * vector code at load and replaceable later by a registered callback. In the AVX2 path the blend
 * amounts pick one of four template instances, which walks the angles in eights, then takes a
 * leftover four, and hands a block with a phase outside the quick range to
 * WavetableFrameReads::add. The baseline path is that add alone.
 */
#include "dsp/WavetableSlotReads.h"

#include <immintrin.h>

namespace wavetableslots
{
namespace
{
#if MORVALA_FRAME_READS_SSE2
constexpr double kCyclesPerRadian = 1.0 / (2.0 * 3.14159265358979323846);
constexpr int kTableSize = WavetableFrameReads::kTableSize;

// table[index[n]] in lane n of lo and table[index[n] + 1] in lane n of hi, for eight indices.
__attribute__ ((target ("avx2"))) inline void gatherEightPairs (const float* table, const int (&index)[8],
                                                                __m256& lo, __m256& hi) noexcept
{
    // Views the eight indices in place as two arrays of four. The entry after each index is read
    // too, so index kTableSize - 1 needs one entry past kTableSize.
    const int (&first)[4] = *reinterpret_cast<const int (*)[4]> (index);
    const int (&second)[4] = *reinterpret_cast<const int (*)[4]> (index + 4);
    __m128 lo0, hi0, lo1, hi1;
    WavetableFrameReads::gatherPairs (table, first, lo0, hi0);
    WavetableFrameReads::gatherPairs (table, second, lo1, hi1);
    lo = _mm256_set_m128 (lo1, lo0);
    hi = _mm256_set_m128 (hi1, hi0);
}

template <bool blendsLevels>
__attribute__ ((target ("avx2"))) inline __m256 lerpEight (const float* table, const float* thinner,
                                                           const int (&index)[8], __m256 fraction,
                                                           float levelMix) noexcept
{
    __m256 lo, hi;
    gatherEightPairs (table, index, lo, hi);
    __m256 value = _mm256_add_ps (lo, _mm256_mul_ps (_mm256_sub_ps (hi, lo), fraction));
    // Without level blending thinner is never read. With it, a value of 0.4, a thinner read of 0.8
    // and a levelMix of 0.25 give 0.4 + 0.4 x 0.25 = 0.5.
    if constexpr (blendsLevels)
    {
        gatherEightPairs (thinner, index, lo, hi);
        const __m256 t = _mm256_add_ps (lo, _mm256_mul_ps (_mm256_sub_ps (hi, lo), fraction));
        value = _mm256_add_ps (value, _mm256_mul_ps (_mm256_sub_ps (t, value), _mm256_set1_ps (levelMix)));
    }
    return value;
}

// The read of four angles (WavetableFrameReads::addFour) for eight; false (and nothing added)
// when a phase needs the floor.
template <bool blendsLevels, bool blendsFrames>
__attribute__ ((target ("avx2"))) inline bool addEight (const WavetableFrameReads& reads, const double* angles,
                                                        double* out) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d cycles = _mm256_set1_pd (kCyclesPerRadian);
    __m256d p0 = _mm256_mul_pd (_mm256_loadu_pd (angles), cycles);
    __m256d p1 = _mm256_mul_pd (_mm256_loadu_pd (angles + 4), cycles);
    // One conditional subtraction stands in for a floor: an angle of 3 pi is 1.5 cycles and
    // becomes 0.5. An angle of 5 pi is 2.5 cycles, stays at 1.5 and fails the test below, as do
    // negative phases and NaN, whose ordered comparisons are false.
    p0 = _mm256_sub_pd (p0, _mm256_and_pd (_mm256_cmp_pd (p0, one, _CMP_GE_OS), one));
    p1 = _mm256_sub_pd (p1, _mm256_and_pd (_mm256_cmp_pd (p1, one, _CMP_GE_OS), one));
    const __m256d inside0 = _mm256_and_pd (_mm256_cmp_pd (p0, zero, _CMP_GE_OS), _mm256_cmp_pd (p0, one, _CMP_LT_OS));
    const __m256d inside1 = _mm256_and_pd (_mm256_cmp_pd (p1, zero, _CMP_GE_OS), _mm256_cmp_pd (p1, one, _CMP_LT_OS));
    // One phase out of range in either half turns down all eight before out is touched, so the
    // caller can redo the block without adding anything twice.
    if (_mm256_movemask_pd (_mm256_and_pd (inside0, inside1)) != 15)
        return false;

    // A phase below 1 scales to below kTableSize, so the index needs no upper limit here.
    const __m256d size = _mm256_set1_pd ((double) kTableSize);
    const __m256d scaled0 = _mm256_mul_pd (p0, size);
    const __m256d scaled1 = _mm256_mul_pd (p1, size);
    // Truncation equals the floor here because no phase is negative. The fraction is taken in
    // double and only then narrowed to float.
    const __m128i i0 = _mm256_cvttpd_epi32 (scaled0);
    const __m128i i1 = _mm256_cvttpd_epi32 (scaled1);
    const __m256 fraction = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (scaled1, _mm256_cvtepi32_pd (i1))),
                                             _mm256_cvtpd_ps (_mm256_sub_pd (scaled0, _mm256_cvtepi32_pd (i0))));
    alignas (32) int index[8];
    _mm256_store_si256 (reinterpret_cast<__m256i*> (index), _mm256_set_m128i (i1, i0));

    __m256 v = lerpEight<blendsLevels> (reads.first, reads.firstThinner, index, fraction, reads.levelMix);
    if constexpr (blendsFrames)
    {
        const __m256 w = lerpEight<blendsLevels> (reads.second, reads.secondThinner, index, fraction, reads.levelMix);
        v = _mm256_add_ps (v, _mm256_mul_ps (_mm256_sub_ps (w, v), _mm256_set1_ps (reads.frameFrac)));
    }
    v = _mm256_mul_ps (_mm256_set1_ps (reads.gain), v);

    // The gain is applied in float, the weight in double after widening, and each multiply and add
    // rounds by itself; a fused or reordered form could change the last bits.
    const __m256d w = _mm256_set1_pd (reads.weight);
    _mm256_storeu_pd (out, _mm256_add_pd (_mm256_loadu_pd (out), _mm256_mul_pd (w, _mm256_cvtps_pd (_mm256_castps256_ps128 (v)))));
    _mm256_storeu_pd (out + 4, _mm256_add_pd (_mm256_loadu_pd (out + 4),
                                              _mm256_mul_pd (w, _mm256_cvtps_pd (_mm256_extractf128_ps (v, 1)))));
    return true;
}

template <bool blendsLevels, bool blendsFrames>
__attribute__ ((target ("avx2"))) inline void addAllAvx2 (const WavetableFrameReads& reads, const double* angles,
                                                          double* out, int count) noexcept
{
    int j = 0;
    for (; j + 8 <= count; j += 8)
        if (! addEight<blendsLevels, blendsFrames> (reads, angles + j, out + j))
            reads.add (angles + j, out + j, 8); // the reads of four, and the floor where one needs it
    // A count of 12 takes one block of eight above and one of four here. Four lanes are written
    // each time, so a count of 10 would run past the arrays.
    for (; j < count; j += 4)
        if (! reads.addFour<blendsLevels, blendsFrames> (angles + j, out + j))
            reads.add (angles + j, out + j, 4);
}

__attribute__ ((target ("avx2"))) void addAvx2 (const WavetableFrameReads& reads, const double* angles, double* out,
                                                int count) noexcept
{
    const bool blendsLevels = reads.levelMix > 0.0f;
    if (reads.frameFrac > 0.0f)
    {
        if (blendsLevels)
            addAllAvx2<true, true> (reads, angles, out, count);
        else
            addAllAvx2<false, true> (reads, angles, out, count);
    }
    else
    {
        if (blendsLevels)
            addAllAvx2<true, false> (reads, angles, out, count);
        else
            addAllAvx2<false, false> (reads, angles, out, count);
    }
}
#endif

void addBaseline (const WavetableFrameReads& reads, const double* angles, double* out, int count) noexcept
{
    reads.add (angles, out, count);
}

using Add = void (*) (const WavetableFrameReads&, const double*, double*, int) noexcept;

Add addFor (VectorCode code) noexcept
{
#if MORVALA_FRAME_READS_SSE2
    return versionFor<Add> (code, addAvx2, addAvx2, addBaseline);
#else
    return versionFor<Add> (code, addBaseline, addBaseline, addBaseline);
#endif
}

Add addChosen = addFor (widestVectorCode());
// The bool exists to run the registration during static initialisation. It stands after addChosen
// so that the first choice cannot overwrite one made by the callback; before both have run,
// addFrameReads must not be called.
[[maybe_unused]] const bool followsVectorCode = followVectorCode ([] (VectorCode code) noexcept
                                                                  { addChosen = addFor (code); });
} // namespace

void addFrameReads (const WavetableFrameReads& reads, const double* angles, double* out, int count) noexcept
{
    addChosen (reads, angles, out, count);
}

// Chooses afresh from code and leaves addChosen alone, so comparing sets does not change what
// addFrameReads uses.
void addFrameReadsWith (VectorCode code, const WavetableFrameReads& reads, const double* angles, double* out,
                        int count) noexcept
{
    addFor (code) (reads, angles, out, count);
}
} // namespace wavetableslots
