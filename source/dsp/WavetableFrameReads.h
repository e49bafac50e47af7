#pragma once

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define MORVALA_FRAME_READS_SSE2 1
#else
    #define MORVALA_FRAME_READS_SSE2 0
#endif

// The reads of one stored bank family for all copies of an oscillator in one sample: every copy
// shares the plan (two frames, two band-limit levels, their blends), only the angles differ.
//
// Each read is the arithmetic of the bank's single-sample read, in the same order: a linear read
// within each table, then the thinner level blended in, then the second frame, then the gain. Four
// copies go through SSE2 together (baseline on x86-64): the same float operations lane by lane, so
// the results are the same to the bit.
struct WavetableFrameReads
{
    static constexpr int kTableSize = 2048;

    const float* first;         // frame 0 at level 0
    const float* firstThinner;  // frame 0 at level 1
    const float* second;        // frame 1 at level 0
    const float* secondThinner; // frame 1 at level 1
    float levelMix;
    float frameFrac;
    float gain;
    double weight;

    // Adds weight x read to out[j] for count angles in radians.
    void add (const double* angles, double* out, int count) const noexcept
    {
        const bool blendsLevels = levelMix > 0.0f;
        const bool blendsFrames = frameFrac > 0.0f;
        if (blendsFrames)
        {
            if (blendsLevels)
                addAll<true, true> (angles, out, count);
            else
                addAll<false, true> (angles, out, count);
        }
        else
        {
            if (blendsLevels)
                addAll<true, false> (angles, out, count);
            else
                addAll<false, false> (angles, out, count);
        }
    }

    // add() for one angle onto +0, as a value.
    double readAt (double angle) const noexcept
    {
        const bool blendsLevels = levelMix > 0.0f;
        if (frameFrac > 0.0f)
            return 0.0 + (blendsLevels ? readOne<true, true> (angle) : readOne<false, true> (angle));
        return 0.0 + (blendsLevels ? readOne<true, false> (angle) : readOne<false, false> (angle));
    }

#if MORVALA_FRAME_READS_SSE2
    // The phases in cycles of four angles in radians, in two pairs: a phase in [1, 2) less one is
    // its fraction, as the floor would give. False when any phase is still outside [0, 1) (a NaN
    // fails too): that read takes the floor, one at a time.
    static bool phasesOfFour (const double* angles, __m128d& p01, __m128d& p23) noexcept
    {
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d zero = _mm_setzero_pd();
        const __m128d cycles = _mm_set1_pd (kCyclesPerRadian);
        p01 = _mm_mul_pd (_mm_loadu_pd (angles), cycles);
        p23 = _mm_mul_pd (_mm_loadu_pd (angles + 2), cycles);
        p01 = _mm_sub_pd (p01, _mm_and_pd (_mm_cmpge_pd (p01, one), one));
        p23 = _mm_sub_pd (p23, _mm_and_pd (_mm_cmpge_pd (p23, one), one));
        const __m128d inside01 = _mm_and_pd (_mm_cmpge_pd (p01, zero), _mm_cmplt_pd (p01, one));
        const __m128d inside23 = _mm_and_pd (_mm_cmpge_pd (p23, zero), _mm_cmplt_pd (p23, one));
        return _mm_movemask_pd (_mm_and_pd (inside01, inside23)) == 3;
    }

    // table[index[n]] in lane n of lo and table[index[n] + 1] in lane n of hi.
    static void gatherPairs (const float* table, const int (&index)[4], __m128& lo, __m128& hi) noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 ab = _mm_loadh_pi (_mm_loadl_pi (zero, reinterpret_cast<const __m64*> (table + index[0])),
                                        reinterpret_cast<const __m64*> (table + index[1]));
        const __m128 cd = _mm_loadh_pi (_mm_loadl_pi (zero, reinterpret_cast<const __m64*> (table + index[2])),
                                        reinterpret_cast<const __m64*> (table + index[3]));
        lo = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (2, 0, 2, 0));
        hi = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 1, 3, 1));
    }
#endif

private:
    static constexpr double kCyclesPerRadian = 1.0 / (2.0 * 3.14159265358979323846);

    template <bool blendsLevels, bool blendsFrames>
    void addAll (const double* angles, double* out, int count) const noexcept
    {
        int j = 0;
#if MORVALA_FRAME_READS_SSE2
        for (; j + 4 <= count; j += 4)
            if (! addFour<blendsLevels, blendsFrames> (angles + j, out + j))
                for (int n = j; n < j + 4; ++n)
                    out[n] += readOne<blendsLevels, blendsFrames> (angles[n]);
#endif
        for (; j < count; ++j)
            out[j] += readOne<blendsLevels, blendsFrames> (angles[j]);
    }

    template <bool blendsLevels>
    float lerp (const float* table, const float* thinner, int index, float fraction) const noexcept
    {
        float value = table[index] + (table[index + 1] - table[index]) * fraction;
        if constexpr (blendsLevels)
        {
            const float t = thinner[index] + (thinner[index + 1] - thinner[index]) * fraction;
            value += (t - value) * levelMix;
        }
        return value;
    }

    // weight x read at one angle. The voices keep their angles in [0, 2 pi), so one step back
    // brings the phase into [0, 1) exactly as floor would; anything else takes the floor.
    template <bool blendsLevels, bool blendsFrames>
    double readOne (double angle) const noexcept
    {
        double phase = angle * kCyclesPerRadian;
        phase -= phase >= 1.0 ? 1.0 : 0.0;
        if (phase < 0.0 || phase >= 1.0)
            phase = angle * kCyclesPerRadian - std::floor (angle * kCyclesPerRadian);
        const double scaled = kTableSize * phase;
        const int index = std::min ((int) scaled, kTableSize - 1);
        const float fraction = (float) (scaled - index);

        float v = lerp<blendsLevels> (first, firstThinner, index, fraction);
        if constexpr (blendsFrames)
            v += (lerp<blendsLevels> (second, secondThinner, index, fraction) - v) * frameFrac;
        return weight * (float) (gain * v);
    }

#if MORVALA_FRAME_READS_SSE2
public:
    // Also the last four of the wider reads' angles (see WavetableSlotReads).
    template <bool blendsLevels>
    __m128 lerpFour (const float* table, const float* thinner, const int (&index)[4], __m128 fraction) const noexcept
    {
        __m128 lo, hi;
        gatherPairs (table, index, lo, hi);
        __m128 value = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (hi, lo), fraction));
        if constexpr (blendsLevels)
        {
            gatherPairs (thinner, index, lo, hi);
            const __m128 t = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (hi, lo), fraction));
            value = _mm_add_ps (value, _mm_mul_ps (_mm_sub_ps (t, value), _mm_set1_ps (levelMix)));
        }
        return value;
    }

    // readOne for four angles at once; false (and nothing added) when a phase needs the floor.
    template <bool blendsLevels, bool blendsFrames>
    bool addFour (const double* angles, double* out) const noexcept
    {
        __m128d p01, p23;
        if (! WavetableFrameReads::phasesOfFour (angles, p01, p23))
            return false;

        // A phase below 1 scales to below kTableSize, so the index needs no upper limit here.
        const __m128d size = _mm_set1_pd ((double) kTableSize);
        const __m128d scaled01 = _mm_mul_pd (p01, size);
        const __m128d scaled23 = _mm_mul_pd (p23, size);
        const __m128i i01 = _mm_cvttpd_epi32 (scaled01);
        const __m128i i23 = _mm_cvttpd_epi32 (scaled23);
        const __m128 fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (scaled01, _mm_cvtepi32_pd (i01))),
                                               _mm_cvtpd_ps (_mm_sub_pd (scaled23, _mm_cvtepi32_pd (i23))));
        const int index[4] = { _mm_cvtsi128_si32 (i01), _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i01, 1)),
                               _mm_cvtsi128_si32 (i23), _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i23, 1)) };

        __m128 v = lerpFour<blendsLevels> (first, firstThinner, index, fraction);
        if constexpr (blendsFrames)
        {
            const __m128 w = lerpFour<blendsLevels> (second, secondThinner, index, fraction);
            v = _mm_add_ps (v, _mm_mul_ps (_mm_sub_ps (w, v), _mm_set1_ps (frameFrac)));
        }
        v = _mm_mul_ps (_mm_set1_ps (gain), v);

        const __m128d w = _mm_set1_pd (weight);
        _mm_storeu_pd (out, _mm_add_pd (_mm_loadu_pd (out), _mm_mul_pd (w, _mm_cvtps_pd (v))));
        _mm_storeu_pd (out + 2, _mm_add_pd (_mm_loadu_pd (out + 2), _mm_mul_pd (w, _mm_cvtps_pd (_mm_movehl_ps (v, v)))));
        return true;
    }
#endif
};

// The reads of the run-time Pulse shape for all copies of an oscillator in one sample: the
// difference of the band-limited saw at each phase and a pulse width behind it. The arithmetic of
// the bank's single-sample Pulse read, in the same order; four copies through SSE2 together give
// the same results to the bit.
struct WavetablePulseReads
{
    static constexpr int kTableSize = WavetableFrameReads::kTableSize;

    const float* saw;        // the saw at level 0
    const float* sawThinner; // the saw at level 1
    float levelMix;
    float gain;
    double pulseWidth;
    double pulseGain;
    double weight;

    // Adds weight x read to out[j] for count angles in radians.
    void add (const double* angles, double* out, int count) const noexcept
    {
        if (levelMix > 0.0f)
            addAll<true> (angles, out, count);
        else
            addAll<false> (angles, out, count);
    }

    // add() for one angle onto +0, as a value.
    double readAt (double angle) const noexcept
    {
        return 0.0 + (levelMix > 0.0f ? readOne<true> (angle) : readOne<false> (angle));
    }

private:
    static constexpr double kCyclesPerRadian = 1.0 / (2.0 * 3.14159265358979323846);

    template <bool blendsLevels>
    void addAll (const double* angles, double* out, int count) const noexcept
    {
        int j = 0;
#if MORVALA_FRAME_READS_SSE2
        for (; j + 4 <= count; j += 4)
            if (! addFour<blendsLevels> (angles + j, out + j))
                for (int n = j; n < j + 4; ++n)
                    out[n] += readOne<blendsLevels> (angles[n]);
#endif
        for (; j < count; ++j)
            out[j] += readOne<blendsLevels> (angles[j]);
    }

    template <bool blendsLevels>
    float readSaw (double phase) const noexcept
    {
        const double scaled = kTableSize * phase;
        const int index = std::min ((int) scaled, kTableSize - 1);
        const float fraction = (float) (scaled - index);
        float value = saw[index] + (saw[index + 1] - saw[index]) * fraction;
        if constexpr (blendsLevels)
        {
            const float t = sawThinner[index] + (sawThinner[index + 1] - sawThinner[index]) * fraction;
            value += (t - value) * levelMix;
        }
        return value;
    }

    template <bool blendsLevels>
    double readOne (double angle) const noexcept
    {
        double phase = angle * kCyclesPerRadian;
        if (phase < 0.0 || phase >= 1.0)
            phase -= std::floor (phase);
        double shifted = phase - pulseWidth;
        if (shifted < 0.0)
            shifted += 1.0;
        const float m = readSaw<blendsLevels> (phase);
        const float q = readSaw<blendsLevels> (shifted);
        return weight * (float) (gain * (m - q) * pulseGain);
    }

#if MORVALA_FRAME_READS_SSE2
    // The index (capped at the last point, as the single read caps it) and fraction of four phases.
    static void split (__m128d p01, __m128d p23, int (&index)[4], __m128& fraction) noexcept
    {
        const __m128d size = _mm_set1_pd ((double) kTableSize);
        const __m128d last = _mm_set1_pd ((double) (kTableSize - 1));
        const __m128d scaled01 = _mm_mul_pd (p01, size);
        const __m128d scaled23 = _mm_mul_pd (p23, size);
        const __m128i i01 = _mm_cvttpd_epi32 (_mm_min_pd (scaled01, last));
        const __m128i i23 = _mm_cvttpd_epi32 (_mm_min_pd (scaled23, last));
        fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (scaled01, _mm_cvtepi32_pd (i01))),
                                  _mm_cvtpd_ps (_mm_sub_pd (scaled23, _mm_cvtepi32_pd (i23))));
        index[0] = _mm_cvtsi128_si32 (i01);
        index[1] = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i01, 1));
        index[2] = _mm_cvtsi128_si32 (i23);
        index[3] = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i23, 1));
    }

    template <bool blendsLevels>
    __m128 readSawFour (__m128d p01, __m128d p23) const noexcept
    {
        int index[4];
        __m128 fraction;
        split (p01, p23, index, fraction);
        __m128 lo, hi;
        WavetableFrameReads::gatherPairs (saw, index, lo, hi);
        __m128 value = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (hi, lo), fraction));
        if constexpr (blendsLevels)
        {
            WavetableFrameReads::gatherPairs (sawThinner, index, lo, hi);
            const __m128 t = _mm_add_ps (lo, _mm_mul_ps (_mm_sub_ps (hi, lo), fraction));
            value = _mm_add_ps (value, _mm_mul_ps (_mm_sub_ps (t, value), _mm_set1_ps (levelMix)));
        }
        return value;
    }

    // readOne for four angles at once; false (and nothing added) when a phase needs the floor.
    template <bool blendsLevels>
    bool addFour (const double* angles, double* out) const noexcept
    {
        __m128d p01, p23;
        if (! WavetableFrameReads::phasesOfFour (angles, p01, p23))
            return false;

        // The phase a pulse width behind, one cycle on where it falls below 0.
        const __m128d one = _mm_set1_pd (1.0);
        const __m128d zero = _mm_setzero_pd();
        const __m128d width = _mm_set1_pd (pulseWidth);
        __m128d s01 = _mm_sub_pd (p01, width);
        __m128d s23 = _mm_sub_pd (p23, width);
        s01 = _mm_add_pd (s01, _mm_and_pd (_mm_cmplt_pd (s01, zero), one));
        s23 = _mm_add_pd (s23, _mm_and_pd (_mm_cmplt_pd (s23, zero), one));

        const __m128 m = readSawFour<blendsLevels> (p01, p23);
        const __m128 q = readSawFour<blendsLevels> (s01, s23);
        const __m128 v = _mm_mul_ps (_mm_set1_ps (gain), _mm_sub_ps (m, q));

        // As the single read: the float product times the double gain, rounded back to float.
        const __m128d pg = _mm_set1_pd (pulseGain);
        const __m128d w = _mm_set1_pd (weight);
        const __m128d v01 = _mm_cvtps_pd (_mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (v), pg)));
        const __m128d v23 = _mm_cvtps_pd (_mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), pg)));
        _mm_storeu_pd (out, _mm_add_pd (_mm_loadu_pd (out), _mm_mul_pd (w, v01)));
        _mm_storeu_pd (out + 2, _mm_add_pd (_mm_loadu_pd (out + 2), _mm_mul_pd (w, v23)));
        return true;
    }
#endif
};
