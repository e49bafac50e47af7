// Vectors of doubles go to and from the always-inlined helpers (smallExp2, fastmath's sine) in
// the instruction set of their caller: the note that they are passed differently with and without
// AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/PhaseStepping.h"

#include "dsp/FastMathLanes.h"

#include <cstddef>
#include <cstring>

namespace phasestepping
{
namespace
{
using fastmath::Lanes2;

// The floats that convert to a vector of doubles lane by lane.
template <typename V>
struct FloatLanes;
template <>
struct FloatLanes<Lanes2>
{
    using Type = float __attribute__ ((vector_size (2 * sizeof (float))));
};
template <>
struct FloatLanes<fastmath::Lanes4>
{
    using Type = float __attribute__ ((vector_size (4 * sizeof (float))));
};

// The jitter of one oscillator's copies from its draws, a vector of copies at a time: the float
// part in vectors of floats, then the doubles.
template <typename V>
[[gnu::always_inline]] inline void jitterAll (const float* draws, float jitter, float cents, const double* fatRatios,
                                              double* ratios) noexcept
{
    using Floats = typename FloatLanes<V>::Type;
    constexpr int lanes = fastmath::laneCount<V>;
    static_assert (kNumFatSlots % lanes == 0);
    for (int c = 0; c < kNumFatSlots; c += lanes)
    {
        Floats draw;
        std::memcpy (&draw, draws + c, sizeof (draw));
        const Floats cents32 = (jitter * (2.0f * draw - 1.0f)) * cents;
        const V x = __builtin_convertvector (cents32, V) * (1.0 / 1200.0);
        V fat;
        std::memcpy (&fat, fatRatios + c, sizeof (V));
        const V ratio = fat * smallExp2 (x);
        std::memcpy (ratios + c, &ratio, sizeof (V));
    }
}

// The arithmetic of stepAndWrap, a vector of phases at a time. Where any phase is still outside
// after the one step back (a step backwards, or one of more than a cycle), those phases take
// wrapAngle one by one afterwards. Selects rather than masks of comparisons keep the loop in
// plain vector code.
template <typename V>
[[gnu::always_inline]] inline void stepAll (double* phases, const double* ratios, const double* mainSteps,
                                            const double* copySteps, int numOscillators,
                                            unsigned fatStandsStill, unsigned leftAlone = 0) noexcept
{
    constexpr int lanes = fastmath::laneCount<V>;
    static_assert (kSlotsPerOscillator % lanes == 0 && kFatSlot % lanes == 0);
    const V twoPi = V {} + kTwoPi; // every lane
    const V minusZero = -V {};     // -0 in every lane
    fastmath::BitsOf<V> outside {}; // lanes of any stepped phase still outside [0, 2 pi)

    for (int k = 0; k < numOscillators; ++k)
    {
        if ((leftAlone >> k) & 1u)
            continue;
        V copyBase, mainBase;
        for (int lane = 0; lane < lanes; ++lane)
            copyBase[lane] = copySteps[k];
        mainBase = copyBase;
        mainBase[kMainSlot % lanes] = mainSteps[k];

        const int end = (fatStandsStill >> k) & 1u ? kFatSlot : kSlotsPerOscillator;
        for (int j = 0; j < end; j += lanes)
        {
            double* phase = phases + k * kSlotsPerOscillator + j;
            V before, share;
            std::memcpy (&before, phase, sizeof (V));
            std::memcpy (&share, ratios + k * kSlotsPerOscillator + j, sizeof (V));
            const V base = j == kMainSlot - kMainSlot % lanes ? mainBase : copyBase;
            const V stepped = before + base * share;
            const V wrapped = stepped - (stepped >= twoPi ? twoPi : minusZero);
            outside |= (wrapped < 0.0) | (wrapped >= twoPi);
            std::memcpy (phase, &wrapped, sizeof (V));
        }
    }

    bool anyOutside = false;
    for (int lane = 0; lane < lanes; ++lane)
        anyOutside |= outside[lane] != 0;
    if (! anyOutside)
        return;
    for (int j = 0; j < numOscillators * kSlotsPerOscillator; ++j)
        if (((leftAlone >> (j / kSlotsPerOscillator)) & 1u) == 0 && (phases[j] < 0.0 || phases[j] >= kTwoPi))
            phases[j] = wrapAngle (phases[j]);
}

// stepAll over a run. Each sample's step of a vector of phases is the same sum, worked out once;
// the vectors that step are gathered, and every sample steps all of them side by side (their
// chains of dependent operations overlap), writing each to the history before its step. The one
// wrap back is all a run's steps ever need (they are under a cycle and forward); a phase that
// ends up outside anyway marks the run, which is then stepped again sample by sample, as stepAll
// would have.
template <typename V>
[[gnu::always_inline]] inline void stepAllOver (int numSamples, double* history, double* phases, const double* ratios,
                                                const double* mainSteps, const double* copySteps, int numOscillators,
                                                unsigned fatStandsStill, unsigned leftAlone) noexcept
{
    constexpr int lanes = fastmath::laneCount<V>;
    constexpr int kVectorsPerOscillator = kSlotsPerOscillator / lanes;
    constexpr std::size_t kMostVectors = kMaxOscillators * kVectorsPerOscillator;
    const int rowLength = numOscillators * kSlotsPerOscillator;
    const V twoPi = V {} + kTwoPi;
    const V minusZero = -V {};

    V moving[kMostVectors], steps[kMostVectors];
    int movingSlots[kMostVectors];
    int numMoving = 0;
    for (int k = 0; k < numOscillators; ++k)
    {
        if ((leftAlone >> k) & 1u)
            continue;
        const int end = (fatStandsStill >> k) & 1u ? kFatSlot : kSlotsPerOscillator;
        for (int j = 0; j < end; j += lanes)
        {
            const int slot = k * kSlotsPerOscillator + j;
            V phase;
            std::memcpy (&phase, phases + slot, sizeof (V));
            V base = V {} + copySteps[k], share;
            if (j == kMainSlot - kMainSlot % lanes)
                base[kMainSlot % lanes] = mainSteps[k];
            std::memcpy (&share, ratios + slot, sizeof (V));
            moving[numMoving] = phase;
            steps[numMoving] = base * share;
            movingSlots[numMoving++] = slot;
        }
    }

    // The least and greatest phase stepped to; a NaN compares false, as in stepAll's check.
    V least = V {}, greatest = V {};
    for (int n = 0; n < numSamples; ++n)
    {
        double* row = history + n * rowLength;
        for (int i = 0; i < numMoving; ++i)
        {
            const V before = moving[i];
            std::memcpy (__builtin_assume_aligned (row + movingSlots[i], sizeof (V)), &before, sizeof (V));
            const V stepped = before + steps[i];
            const V phase = stepped - (stepped >= twoPi ? twoPi : minusZero);
            least = phase < least ? phase : least;
            greatest = phase > greatest ? phase : greatest;
            moving[i] = phase;
        }
    }

    bool anyOutside = false;
    for (int lane = 0; lane < lanes; ++lane)
        anyOutside |= (least[lane] < 0.0) | (greatest[lane] >= kTwoPi);
    if (! anyOutside)
    {
        for (int i = 0; i < numMoving; ++i)
            std::memcpy (phases + movingSlots[i], &moving[i], sizeof (V));
        return;
    }
    for (int n = 0; n < numSamples; ++n)
    {
        for (int k = 0; k < numOscillators; ++k)
        {
            if ((leftAlone >> k) & 1u)
                continue;
            const int slots = (fatStandsStill >> k) & 1u ? kFatSlot : kSlotsPerOscillator;
            std::memcpy (history + n * rowLength + k * kSlotsPerOscillator, phases + k * kSlotsPerOscillator,
                         sizeof (double) * (std::size_t) slots);
        }
        stepAll<V> (phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill, leftAlone);
    }
}

// The arithmetic of stepDrift: first the phases of every row, each from the one before, a vector
// of drift lanes at a time (V); then the sines and factors of all the rows, which do not depend on
// one another, a vector of values at a time (W), across rows where W is wider than a row.
template <typename V>
[[gnu::always_inline]] inline V driftFactors (V sine, double amount, double scale) noexcept
{
    return smallExp2 (amount * sine * scale);
}

template <typename V, typename W>
[[gnu::always_inline]] inline void fillAll (DriftLanes& drift, double step, double amount, double scale) noexcept
{
    constexpr int lanes = fastmath::laneCount<V>;
    static_assert (kDriftLanes % lanes == 0);
    const V twoPi = V {} + kTwoPi;
    const V minusZero = -V {};
    for (int k = 0; k < kDriftLanes; k += lanes)
    {
        V phase;
        std::memcpy (&phase, drift.phases + k, sizeof (V));
        for (int n = 0; n < kDriftAhead; ++n)
        {
            const V stepped = phase + step;
            phase = stepped - (stepped >= twoPi ? twoPi : minusZero);
            const auto outside = (phase < 0.0) | (phase >= twoPi);
            bool anyOutside = false;
            for (int lane = 0; lane < lanes; ++lane)
                anyOutside |= outside[lane] != 0;
            if (anyOutside)
                for (int lane = 0; lane < lanes; ++lane)
                    if (phase[lane] < 0.0 || phase[lane] >= kTwoPi)
                        phase[lane] = wrapAngle (phase[lane]);
            std::memcpy (drift.aheadPhases[n] + k, &phase, sizeof (V));
        }
    }

    constexpr int width = fastmath::laneCount<W>;
    constexpr int values = kDriftAhead * kDriftLanes;
    static_assert (values % width == 0);
    const double* phases = &drift.aheadPhases[0][0];
    double* sines = &drift.aheadSines[0][0];
    double* factors = &drift.aheadFactors[0][0];
    for (int j = 0; j < values; j += width)
    {
        W phase;
        std::memcpy (&phase, phases + j, sizeof (W));
        const W sine = fastmath::sinOfAngles (phase);
        const W factor = driftFactors (sine, amount, scale);
        std::memcpy (sines + j, &sine, sizeof (W));
        std::memcpy (factors + j, &factor, sizeof (W));
    }
    drift.next = 0;
    drift.aheadStep = step;
    drift.factorsAmount = amount;
    drift.factorsScale = scale;
}

template <typename V>
[[gnu::always_inline]] inline void factorsAll (const double* sines, double amount, double scale,
                                               double* factors) noexcept
{
    constexpr int lanes = fastmath::laneCount<V>;
    for (int k = 0; k < kDriftLanes; k += lanes)
    {
        V sine;
        std::memcpy (&sine, sines + k, sizeof (V));
        const V factor = driftFactors (sine, amount, scale);
        std::memcpy (factors + k, &factor, sizeof (V));
    }
}

// Twelve slots an oscillator fill AVX2's vectors of four; AVX-512's of eight would not line up
// with them, so only the drift's sines have an AVX-512 code. Without AVX2, SSE2's pairs: four
// lanes would be split into pairs less well.

// The draws of the jittering oscillators, dealt so that each one's lie side by side, and then
// their jitter, all in one pass: the generator's 64-bit products run a vector at a time too.
template <typename V, int NumJittering>
[[gnu::always_inline]] inline void jitterDealt (VoiceRandom& random, const int* oscillators, const float* jitters,
                                                float cents, const double (*fatRatios)[kNumFatSlots],
                                                double* ratios) noexcept
{
    float draws[(std::size_t) (NumJittering * kNumFatSlots)];
    random.nextFloatsDealt<NumJittering, kNumFatSlots> (draws);
    for (int n = 0; n < NumJittering; ++n)
    {
        const int k = oscillators[n];
        jitterAll<V> (draws + n * kNumFatSlots, jitters[n], cents, fatRatios[k],
                      ratios + k * kSlotsPerOscillator + kFatSlot);
    }
}

template <typename V>
[[gnu::always_inline]] inline void jitterFatAll (VoiceRandom& random, int numJittering, const int* oscillators,
                                                 const float* jitters, float cents,
                                                 const double (*fatRatios)[kNumFatSlots], double* ratios) noexcept
{
    static_assert (kMaxOscillators == 3, "one case per count below");
    switch (numJittering)
    {
        case 1: jitterDealt<V, 1> (random, oscillators, jitters, cents, fatRatios, ratios); break;
        case 2: jitterDealt<V, 2> (random, oscillators, jitters, cents, fatRatios, ratios); break;
        case 3: jitterDealt<V, 3> (random, oscillators, jitters, cents, fatRatios, ratios); break;
        default: break;
    }
}

__attribute__ ((target ("avx2"))) void jitterAvx2 (VoiceRandom& random, int numJittering, const int* oscillators,
                                                   const float* jitters, float cents,
                                                   const double (*fatRatios)[kNumFatSlots], double* ratios) noexcept
{
    jitterFatAll<fastmath::Lanes4> (random, numJittering, oscillators, jitters, cents, fatRatios, ratios);
}

void jitterBaseline (VoiceRandom& random, int numJittering, const int* oscillators, const float* jitters, float cents,
                     const double (*fatRatios)[kNumFatSlots], double* ratios) noexcept
{
    jitterFatAll<Lanes2> (random, numJittering, oscillators, jitters, cents, fatRatios, ratios);
}

__attribute__ ((target ("avx2"))) void stepAvx2 (double* phases, const double* ratios, const double* mainSteps,
                                                 const double* copySteps, int numOscillators,
                                                 unsigned fatStandsStill) noexcept
{
    stepAll<fastmath::Lanes4> (phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill);
}

void stepBaseline (double* phases, const double* ratios, const double* mainSteps, const double* copySteps,
                   int numOscillators, unsigned fatStandsStill) noexcept
{
    stepAll<Lanes2> (phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill);
}

__attribute__ ((target ("avx2"))) void stepOverAvx2 (int numSamples, double* history, double* phases,
                                                     const double* ratios, const double* mainSteps,
                                                     const double* copySteps, int numOscillators,
                                                     unsigned fatStandsStill, unsigned leftAlone) noexcept
{
    stepAllOver<fastmath::Lanes4> (numSamples, history, phases, ratios, mainSteps, copySteps, numOscillators,
                                   fatStandsStill, leftAlone);
}

void stepOverBaseline (int numSamples, double* history, double* phases, const double* ratios,
                       const double* mainSteps, const double* copySteps, int numOscillators,
                       unsigned fatStandsStill, unsigned leftAlone) noexcept
{
    stepAllOver<Lanes2> (numSamples, history, phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill,
                         leftAlone);
}

// The drift's rows lie one after another, so AVX-512 takes the sines of two rows at once.
__attribute__ ((target ("avx512f"))) void fillAvx512 (DriftLanes& drift, double step, double amount,
                                                      double scale) noexcept
{
    fillAll<fastmath::Lanes4, fastmath::Lanes8> (drift, step, amount, scale);
}

__attribute__ ((target ("avx2"))) void fillAvx2 (DriftLanes& drift, double step, double amount, double scale) noexcept
{
    fillAll<fastmath::Lanes4, fastmath::Lanes4> (drift, step, amount, scale);
}

void fillBaseline (DriftLanes& drift, double step, double amount, double scale) noexcept
{
    fillAll<Lanes2, Lanes2> (drift, step, amount, scale);
}

__attribute__ ((target ("avx2"))) void factorsAvx2 (const double* sines, double amount, double scale,
                                                    double* factors) noexcept
{
    factorsAll<fastmath::Lanes4> (sines, amount, scale, factors);
}

void factorsBaseline (const double* sines, double amount, double scale, double* factors) noexcept
{
    factorsAll<Lanes2> (sines, amount, scale, factors);
}

// The versions of one set; below AVX-512 only the drift's rows differ, and below AVX2 all.
struct Codes
{
    decltype (&jitterBaseline) jitter;
    decltype (&stepBaseline) step;
    decltype (&stepOverBaseline) stepOver;
    decltype (&fillBaseline) fill;
    decltype (&factorsBaseline) factors;
};

Codes codesFor (VectorCode code) noexcept
{
    if (code == VectorCode::baseline)
        return { jitterBaseline, stepBaseline, stepOverBaseline, fillBaseline, factorsBaseline };
    return { jitterAvx2, stepAvx2, stepOverAvx2, code == VectorCode::avx512 ? fillAvx512 : fillAvx2,
             factorsAvx2 };
}

Codes chosen = codesFor (widestVectorCode());
[[maybe_unused]] const bool followsVectorCode = followVectorCode ([] (VectorCode code) noexcept
                                                                  { chosen = codesFor (code); });
} // namespace

void jitterFat (VoiceRandom& random, int numJittering, const int* oscillators, const float* jitters, float cents,
                const double (*fatRatios)[kNumFatSlots], double* ratios) noexcept
{
    chosen.jitter (random, numJittering, oscillators, jitters, cents, fatRatios, ratios);
}

void stepOscillators (double* phases, const double* ratios, const double* mainSteps, const double* copySteps,
                      int numOscillators, unsigned fatStandsStill) noexcept
{
    chosen.step (phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill);
}

void stepOscillatorsOver (int numSamples, double* history, double* phases, const double* ratios,
                          const double* mainSteps, const double* copySteps, int numOscillators,
                          unsigned fatStandsStill, unsigned leftAlone) noexcept
{
    chosen.stepOver (numSamples, history, phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill,
                     leftAlone);
}

void fillDriftAhead (DriftLanes& drift, double step, double amount, double scale) noexcept
{
    chosen.fill (drift, step, amount, scale);
}

void driftFactorsOf (const double* sines, double amount, double scale, double* factors) noexcept
{
    chosen.factors (sines, amount, scale, factors);
}

void jitterFatWith (VectorCode code, VoiceRandom& random, int numJittering, const int* oscillators,
                    const float* jitters, float cents, const double (*fatRatios)[kNumFatSlots],
                    double* ratios) noexcept
{
    codesFor (code).jitter (random, numJittering, oscillators, jitters, cents, fatRatios, ratios);
}

void stepOscillatorsWith (VectorCode code, double* phases, const double* ratios, const double* mainSteps,
                          const double* copySteps, int numOscillators, unsigned fatStandsStill) noexcept
{
    codesFor (code).step (phases, ratios, mainSteps, copySteps, numOscillators, fatStandsStill);
}

void stepOscillatorsOverWith (VectorCode code, int numSamples, double* history, double* phases, const double* ratios,
                              const double* mainSteps, const double* copySteps, int numOscillators,
                              unsigned fatStandsStill, unsigned leftAlone) noexcept
{
    codesFor (code).stepOver (numSamples, history, phases, ratios, mainSteps, copySteps, numOscillators,
                              fatStandsStill, leftAlone);
}

void fillDriftAheadWith (VectorCode code, DriftLanes& drift, double step, double amount, double scale) noexcept
{
    codesFor (code).fill (drift, step, amount, scale);
}

void driftFactorsOfWith (VectorCode code, const double* sines, double amount, double scale, double* factors) noexcept
{
    codesFor (code).factors (sines, amount, scale, factors);
}
} // namespace phasestepping
