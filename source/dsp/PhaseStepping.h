#pragma once

#include "dsp/VectorCode.h"
#include "dsp/VoiceRandom.h"

#include <cmath>
#include <cstring>
#include <limits>

// Stepping and wrapping all of a voice's oscillator phases at once. The voice keeps them in one
// array, twelve slots to an oscillator, and takes every sample's step for all of them in one
// pass, with the widest vectors the processor has. Every code gives the same bits as the
// one-value arithmetic written out here.
namespace phasestepping
{
constexpr double kTwoPi = 6.283185307179586476925286766559;

// An oscillator's slots: its two unison copies, a spare slot that stays at 0, its main phase and
// its eight Fat copies. The Fat copies fill two whole vectors of four, and follow the main phase
// in the order the read takes them.
constexpr int kSlotsPerOscillator = 12;
constexpr int kUnisonSlot = 0;
constexpr int kMainSlot = 3;
constexpr int kFatSlot = 4;
constexpr int kNumFatSlots = 8;
constexpr int kMaxOscillators = 3;

// Any phase, however far it ran, back into [0, 2 pi).
inline double wrapAngle (double angle) noexcept
{
    if (angle >= 0.0 && angle < kTwoPi)
        return angle;
    angle -= std::floor (angle / kTwoPi) * kTwoPi;
    return (angle >= 0.0 && angle < kTwoPi) ? angle : 0.0;
}

// A phase plus a step of less than a cycle: one 2 pi back when it passed 2 pi, and wrapAngle
// only when it is still outside. Subtracting -0 where nothing wraps leaves the phase as it is.
inline double stepAndWrap (double phase, double step) noexcept
{
    const double stepped = phase + step;
    return wrapAngle (stepped - (stepped >= kTwoPi ? kTwoPi : -0.0));
}

// 2^x for |x| below about 0.01 (a few cents), accurate to far below a thousandth of a cent.
// T is double or a vector of doubles: lane by lane the same arithmetic. Always inlined into its
// caller's instruction set, so the note that a wide vector is passed differently with and
// without AVX concerns no real call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <typename T>
[[gnu::always_inline]] inline T smallExp2 (T x) noexcept
{
    const T y = x * 0.69314718055994531;
    return 1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6.0)));
}
#pragma GCC diagnostic pop

// The Fat jitter's fresh detune of the eight copies of each of numJittering (0 to
// kMaxOscillators) oscillators, as their share of its step. The n-th of them is oscillator
// k = oscillators[n], whose copy c takes
//     ratios[k * kSlotsPerOscillator + kFatSlot + c]
//         = fatRatios[k][c] * smallExp2 ((double) (jitters[n] * (2 draw - 1) * cents) / 1200)
// with the products in brackets in float, in that order. The draws are random.nextFloats of
// numJittering * kNumFatSlots values, taken copy by copy across the oscillators: copy 0 of each,
// then copy 1, and so on. ratios is 32-byte aligned.
void jitterFat (VoiceRandom& random, int numJittering, const int* oscillators, const float* jitters, float cents,
                const double (*fatRatios)[kNumFatSlots], double* ratios) noexcept;

// For every oscillator k and each of its slots j:
//     phases[j] = stepAndWrap (phases[j], base * ratios[j]),
// base being mainSteps[k] for its main slot and copySteps[k] for the others. The main slot's
// ratio is 1 (so its step is mainSteps[k] exactly), and a slot that stands still has ratio 0.
// The steps go in as ratios because those rarely change while the steps move with every sample
// of drift or glide. The Fat slots of an oscillator whose bit is set in fatStandsStill are left
// as they are. Both arrays 32-byte aligned.
void stepOscillators (double* phases, const double* ratios, const double* mainSteps, const double* copySteps,
                      int numOscillators, unsigned fatStandsStill) noexcept;

// stepOscillators for numSamples samples whose steps hold, in one pass: before each step the
// phases go to history, a row of numOscillators * kSlotsPerOscillator after another (32-byte
// aligned). The oscillators whose bit is set in leftAlone are neither stepped nor written to
// history, and neither are the Fat slots that stand still: they keep their phases throughout.
// numOscillators is at most kMaxOscillators.
void stepOscillatorsOver (int numSamples, double* history, double* phases, const double* ratios,
                          const double* mainSteps, const double* copySteps, int numOscillators,
                          unsigned fatStandsStill, unsigned leftAlone = 0) noexcept;

// The slow drift of the oscillators' pitch, four lanes at a time (the last of them spare). Each
// drifting sample does
//     phases[k] = stepAndWrap (phases[k], step)
//     factors[k] = smallExp2 (amount * fastmath::sinOfAngle (phases[k]) * scale)
// The phases of the next kDriftAhead drifting samples depend on the step alone, so they and their
// sines are worked out together in rows, with the widest vectors the processor has, and their
// factors too for the amount of the sample that made the rows. A sample whose step and amount
// hold only takes its row; one whose amount modulation moved works its factors out from the
// row's sines.
constexpr int kDriftLanes = 4;
constexpr int kDriftAhead = 16;
struct DriftLanes
{
    alignas (32) double phases[kDriftLanes] {};
    alignas (64) double aheadPhases[kDriftAhead][kDriftLanes] {};
    alignas (64) double aheadSines[kDriftAhead][kDriftLanes] {};
    alignas (64) double aheadFactors[kDriftAhead][kDriftLanes] {};
    int next = kDriftAhead;                                      // the row of the next sample; none left
    double aheadStep = std::numeric_limits<double>::quiet_NaN(); // the step the rows took
    // The amount and scale aheadFactors were made for.
    double factorsAmount = std::numeric_limits<double>::quiet_NaN();
    double factorsScale = std::numeric_limits<double>::quiet_NaN();
};

// The rows from the present phases on (fillDriftAhead), and the factors of one row for an amount
// and scale the rows were not made for (driftFactorsOf).
void fillDriftAhead (DriftLanes& drift, double step, double amount, double scale) noexcept;
void driftFactorsOf (const double* sines, double amount, double scale, double* factors) noexcept;

// The drift's sample step with the rows made and the odd factors worked out by the given
// functions: stepDrift takes the processor's own, stepDriftWith those of one vector code.
template <typename Fill, typename FactorsOf>
inline void stepDriftThrough (Fill fill, FactorsOf factorsOf, DriftLanes& drift, double step, double amount,
                              double scale, double* factors) noexcept
{
    if (! (step == drift.aheadStep) || drift.next == kDriftAhead)
        fill (drift, step, amount, scale);
    const int n = drift.next++;
    if (amount == drift.factorsAmount && scale == drift.factorsScale)
        std::memcpy (factors, drift.aheadFactors[n], sizeof (drift.aheadFactors[n]));
    else
        factorsOf (drift.aheadSines[n], amount, scale, factors);
    std::memcpy (drift.phases, drift.aheadPhases[n], sizeof (drift.phases));
}

inline void stepDrift (DriftLanes& drift, double step, double amount, double scale, double* factors) noexcept
{
    stepDriftThrough (fillDriftAhead, driftFactorsOf, drift, step, amount, scale, factors);
}

// log2 of the factor that the last stepDrift gave lane k, for the amount and scale it took: the
// exponent smallExp2 was given, which misses the logarithm of its result by less than 1e-12.
inline double driftOctavesOf (const DriftLanes& drift, double amount, double scale, int k) noexcept
{
    return amount * drift.aheadSines[drift.next - 1][k] * scale;
}

// Each vector code can be run on its own, to compare them. The AVX-512 code differs only in the
// drift's sines; elsewhere it runs the AVX2 code.
using ::VectorCode;
using ::runsOn;
void jitterFatWith (VectorCode code, VoiceRandom& random, int numJittering, const int* oscillators,
                    const float* jitters, float cents, const double (*fatRatios)[kNumFatSlots],
                    double* ratios) noexcept;
void stepOscillatorsWith (VectorCode code, double* phases, const double* ratios, const double* mainSteps,
                          const double* copySteps, int numOscillators, unsigned fatStandsStill) noexcept;
void stepOscillatorsOverWith (VectorCode code, int numSamples, double* history, double* phases, const double* ratios,
                              const double* mainSteps, const double* copySteps, int numOscillators,
                              unsigned fatStandsStill, unsigned leftAlone = 0) noexcept;
void fillDriftAheadWith (VectorCode code, DriftLanes& drift, double step, double amount, double scale) noexcept;
void driftFactorsOfWith (VectorCode code, const double* sines, double amount, double scale, double* factors) noexcept;
inline void stepDriftWith (VectorCode code, DriftLanes& drift, double step, double amount, double scale,
                           double* factors) noexcept
{
    const auto fill = [code] (DriftLanes& lanes, double s, double a, double c)
    { fillDriftAheadWith (code, lanes, s, a, c); };
    const auto factorsOf = [code] (const double* sines, double a, double c, double* f)
    { driftFactorsOfWith (code, sines, a, c, f); };
    stepDriftThrough (fill, factorsOf, drift, step, amount, scale, factors);
}
} // namespace phasestepping
