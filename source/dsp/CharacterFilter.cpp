#include "dsp/CharacterFilter.h"

// The vector helpers are always inlined into the vector code below, so the note that wide vectors
// are passed differently with and without AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/FastMathLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kLadderFeedbackScale = 4.1;
constexpr double kDiodeFeedbackScale = 7.8;
constexpr double kFeedbackBoost = 0.12;      // the feedback knob adds up to 12 % to the loop gain
constexpr double kDriveGain = 4.0;           // input gain 1 + 4 x drive
constexpr double kMaximumCutoffRatio = 0.4;  // of the sample rate, before oversampling
constexpr int kNewtonIterations = 5;
constexpr double kNewtonStepLimit = 4.0;
constexpr double kSecondOrderReach = 4.0e-3; // a Newton step this small finishes along the curvatures

using fastmath::splat;

// Where a stage's input may lie. The first stage takes the loop's input, which may be anything.
// A later stage takes the output of the stage before, g S + (1 - g) z with |S| < 1, whose
// integrator moves on to z' = 2 g S + (1 - 2 g) z: for g up to 1/2 both stay within 1, and g is
// at most 0.42 (a cutoff of at most 0.4 of the rate, run at twice the rate). So the later stages
// take a shape's short form, which reaches a little further; should a lane ever lie beyond, the
// chain is evaluated again with the full form in that lane. Either way a lane's result depends on
// its own values alone, whichever lanes share its vector.
enum class Reach
{
    any,      // the full form
    moderate, // the short form
    checked   // the short form, or the full one in lanes beyond its reach
};

struct TanhShape
{
    static constexpr bool kHasShortForm = true;

    template <typename V>
    [[gnu::always_inline]] static fastmath::BitsOf<V> beyondShortForm (V v) noexcept
    {
        return v * v > fastmath::kModerateTanhReach * fastmath::kModerateTanhReach;
    }

    // Returns S(v) and writes S'(v) and S''(v), in the form R asks for.
    template <Reach R, typename V>
    [[gnu::always_inline]] static V apply (V v, V& slope, V& curvature) noexcept
    {
        V s;
        if constexpr (R == Reach::any)
            s = fastmath::tanh (v);
        else if constexpr (R == Reach::moderate)
            s = fastmath::tanhOfModerate (v);
        else
            s = beyondShortForm (v) ? fastmath::tanh (v) : fastmath::tanhOfModerate (v);
        slope = 1.0 - s * s;
        curvature = -2.0 * s * slope;
        return s;
    }
};

// Cheap enough as it is: one form for every reach.
struct DiodeShape
{
    static constexpr bool kHasShortForm = false;

    template <Reach, typename V>
    [[gnu::always_inline]] static V apply (V v, V& slope, V& curvature) noexcept
    {
        const V denominator = 1.0 + fastmath::abs (v);
        slope = 1.0 / (denominator * denominator);
        curvature = (v < 0.0 ? splat<V> (2.0) : splat<V> (-2.0)) * slope / denominator;
        return v / denominator;
    }
};

template <typename Bits>
[[gnu::always_inline]] inline bool allOf (Bits mask) noexcept
{
    std::int64_t all = -1;
    for (std::size_t lane = 0; lane < sizeof (Bits) / sizeof (std::int64_t); ++lane)
        all &= mask[lane];
    return all != 0;
}

template <typename Bits>
[[gnu::always_inline]] inline bool anyOf (Bits mask) noexcept
{
    std::int64_t any = 0;
    for (std::size_t lane = 0; lane < sizeof (Bits) / sizeof (std::int64_t); ++lane)
        any |= mask[lane];
    return any != 0;
}

// The state of one vector's filters, a vector per field, lane n holding the vector's filter n.
template <typename V>
struct VectorState
{
    V stages[4];
    V previousInput, lastStage, earlierStage, earliestStage;
};

// A filter keeps its state as eight doubles in a row: four stages, the last input and the last
// three outputs of the last stage.
constexpr int kStateDoubles = 8;
static_assert (offsetof (CharacterFilter, stages) == 0
                   && offsetof (CharacterFilter, previousInput) == 4 * sizeof (double)
                   && offsetof (CharacterFilter, lastStageOutput) == 5 * sizeof (double)
                   && offsetof (CharacterFilter, earlierStageOutput) == 6 * sizeof (double)
                   && offsetof (CharacterFilter, earliestStageOutput) == 7 * sizeof (double),
               "the state is eight doubles in a row");

// Lanes without a filter read this resting state.
constexpr double kRestingState[kStateDoubles] {};

// Turns a square of vectors about its diagonal: lane j of vector i goes to lane i of vector j.
// Rows of filter state in, one field of all the filters per vector out, and back.
template <typename V>
[[gnu::always_inline]] inline void transpose (V* m) noexcept
{
    using Index = fastmath::BitsOf<V>;
    if constexpr (fastmath::laneCount<V> == 4)
    {
        const V t0 = __builtin_shuffle (m[0], m[1], Index { 0, 4, 2, 6 });
        const V t1 = __builtin_shuffle (m[0], m[1], Index { 1, 5, 3, 7 });
        const V t2 = __builtin_shuffle (m[2], m[3], Index { 0, 4, 2, 6 });
        const V t3 = __builtin_shuffle (m[2], m[3], Index { 1, 5, 3, 7 });
        m[0] = __builtin_shuffle (t0, t2, Index { 0, 1, 4, 5 });
        m[1] = __builtin_shuffle (t1, t3, Index { 0, 1, 4, 5 });
        m[2] = __builtin_shuffle (t0, t2, Index { 2, 3, 6, 7 });
        m[3] = __builtin_shuffle (t1, t3, Index { 2, 3, 6, 7 });
    }
    else
    {
        static_assert (fastmath::laneCount<V> == 8, "vectors of four or eight");
        V t[8], u[8];
        for (int i = 0; i < 8; i += 2)
        {
            t[i] = __builtin_shuffle (m[i], m[i + 1], Index { 0, 8, 2, 10, 4, 12, 6, 14 });
            t[i + 1] = __builtin_shuffle (m[i], m[i + 1], Index { 1, 9, 3, 11, 5, 13, 7, 15 });
        }
        for (int i = 0; i < 8; i += 4)
        {
            u[i] = __builtin_shuffle (t[i], t[i + 2], Index { 0, 1, 8, 9, 4, 5, 12, 13 });
            u[i + 1] = __builtin_shuffle (t[i + 1], t[i + 3], Index { 0, 1, 8, 9, 4, 5, 12, 13 });
            u[i + 2] = __builtin_shuffle (t[i], t[i + 2], Index { 2, 3, 10, 11, 6, 7, 14, 15 });
            u[i + 3] = __builtin_shuffle (t[i + 1], t[i + 3], Index { 2, 3, 10, 11, 6, 7, 14, 15 });
        }
        for (int i = 0; i < 4; ++i)
        {
            m[i] = __builtin_shuffle (u[i], u[i + 4], Index { 0, 1, 2, 3, 8, 9, 10, 11 });
            m[i + 4] = __builtin_shuffle (u[i], u[i + 4], Index { 4, 5, 6, 7, 12, 13, 14, 15 });
        }
    }
}

// The loops over a vector's lanes and parts are unrolled: their counts are known, and each lane's
// row then goes straight from memory into the transpose.
template <typename V>
[[gnu::always_inline]] inline VectorState<V> loadState (CharacterFilter* const* filters, int first, int count) noexcept
{
    constexpr int kWidth = fastmath::laneCount<V>;
    constexpr std::size_t kSlots = kWidth;
    const double* states[kSlots];
#pragma GCC unroll 8
    for (int lane = 0; lane < kWidth; ++lane)
        states[lane] = first + lane < count ? filters[first + lane]->stages : kRestingState;
    V fields[kStateDoubles];
#pragma GCC unroll 2
    for (int part = 0; part < kStateDoubles; part += kWidth)
    {
        V* rows = fields + part;
#pragma GCC unroll 8
        for (int lane = 0; lane < kWidth; ++lane)
            std::memcpy (&rows[lane], states[lane] + part, sizeof (V));
        transpose (rows);
    }
    return { { fields[0], fields[1], fields[2], fields[3] }, fields[4], fields[5], fields[6], fields[7] };
}

template <typename V>
[[gnu::always_inline]] inline void storeState (const VectorState<V>& s, CharacterFilter* const* filters, int first,
                                               int count) noexcept
{
    constexpr int kWidth = fastmath::laneCount<V>;
    V fields[kStateDoubles] { s.stages[0], s.stages[1], s.stages[2], s.stages[3],
                              s.previousInput, s.lastStage, s.earlierStage, s.earliestStage };
    const bool full = first + kWidth <= count;
#pragma GCC unroll 2
    for (int part = 0; part < kStateDoubles; part += kWidth)
    {
        V* rows = fields + part;
        transpose (rows);
        if (full)
        {
#pragma GCC unroll 8
            for (int lane = 0; lane < kWidth; ++lane)
                std::memcpy (filters[first + lane]->stages + part, &rows[lane], sizeof (V));
        }
        else
        {
            for (int lane = 0; first + lane < count; ++lane)
                std::memcpy (filters[first + lane]->stages + part, &rows[lane], sizeof (V));
        }
    }
}

// The stage chain of NumVectors vectors of filters for the loop inputs u, without touching the
// integrators: every stage output with its first and second derivative by u. The stages after the
// first take the shape's form for Later; with Reach::moderate, returns whether any lane's input
// to them lay beyond the short form's reach.
template <typename Shape, Reach Later, std::size_t NumStages, std::size_t NumVectors, typename V>
[[gnu::always_inline]] inline bool evaluateChain (const VectorState<V>* state, const V* u, const V* g,
                                                  V (*outputs)[NumStages], V (*slopes)[NumStages],
                                                  V (*curvatures)[NumStages]) noexcept
{
    fastmath::BitsOf<V> beyond {};
    V x[NumVectors];
    V slope[NumVectors];
    V curvature[NumVectors];
    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        x[v] = u[v];
        slope[v] = splat<V> (1.0);
        curvature[v] = splat<V> (0.0);
    }
    for (std::size_t i = 0; i < NumStages; ++i)
    {
        for (std::size_t v = 0; v < NumVectors; ++v)
        {
            V shapeSlope;
            V shapeCurvature;
            V shaped;
            if (i == 0)
            {
                shaped = Shape::template apply<Reach::any> (x[v], shapeSlope, shapeCurvature);
            }
            else
            {
                shaped = Shape::template apply<Later> (x[v], shapeSlope, shapeCurvature);
                if constexpr (Shape::kHasShortForm && Later == Reach::moderate)
                    beyond |= Shape::beyondShortForm (x[v]);
            }
            x[v] = g[v] * shaped + (1.0 - g[v]) * state[v].stages[i];
            curvature[v] = g[v] * (shapeCurvature * slope[v] * slope[v] + shapeSlope * curvature[v]);
            slope[v] *= g[v] * shapeSlope;
            outputs[v][i] = x[v];
            slopes[v][i] = slope[v];
            curvatures[v][i] = curvature[v];
        }
    }
    return anyOf (beyond);
}

// The stage chain of one round of Newton's method, in the short form first and again in the full
// one should any lane lie beyond it.
template <typename Shape, std::size_t NumStages, std::size_t NumVectors, typename V>
[[gnu::always_inline]] inline void evaluateRound (const VectorState<V>* state, const V* u, const V* g,
                                                  V (*outputs)[NumStages], V (*slopes)[NumStages],
                                                  V (*curvatures)[NumStages]) noexcept
{
    if (evaluateChain<Shape, Reach::moderate, NumStages, NumVectors> (state, u, g, outputs, slopes, curvatures))
        evaluateChain<Shape, Reach::checked, NumStages, NumVectors> (state, u, g, outputs, slopes, curvatures);
}

// One vector's step of Newton's method from its chain's evaluation at u: the lanes close enough
// finish along their slopes and curvatures and are marked settled, the others hold their latest
// evaluation in result and move u on. A settled lane keeps its result and its u.
template <std::size_t NumStages, typename V>
[[gnu::always_inline]] inline void newtonStep (V& u, fastmath::BitsOf<V>& settled, V* result, V e, V k,
                                               const V* outputs, const V* slopes, const V* curvatures) noexcept
{
    using Bits = fastmath::BitsOf<V>;
    const V residual = k * outputs[NumStages - 1] + u - e;
    const V loopSlope = k * slopes[NumStages - 1] + 1.0;
    const V firstOrder = -residual / loopSlope;

    // Close enough for the loop and the stages to be taken to second order along their slopes and
    // curvatures: what is left is of the order of the step cubed, far below anything audible, and
    // saves evaluating the chain again.
    const Bits close = fastmath::abs (firstOrder) <= kSecondOrderReach;
    const Bits finishing = close & ~settled;
    const V step = -residual / (loopSlope + 0.5 * k * curvatures[NumStages - 1] * firstOrder);
    for (std::size_t i = 0; i < NumStages; ++i)
    {
        const V held = settled ? result[i] : outputs[i];
        result[i] = finishing ? outputs[i] + step * (slopes[i] + 0.5 * step * curvatures[i]) : held;
    }
    settled |= close;

    const V limited = firstOrder < -kNewtonStepLimit ? splat<V> (-kNewtonStepLimit)
                                                : (firstOrder > kNewtonStepLimit ? splat<V> (kNewtonStepLimit) : firstOrder);
    u = settled ? u : u + limited;
}

// One sub-sample of NumVectors vectors of filters: solves each loop for its input u by Newton's
// method and moves the integrators on. e is the driven input, k the loop gain, g the stage
// coefficient; active marks the lanes that hold a filter. Writes the output stage's values to y.
// The first round takes the vectors through every step together, so the processor overlaps their
// long chains of dependent operations. Most lanes settle in it; the later rounds evaluate only the
// vectors with a lane still searching, as each lane's result depends on its own values alone.
template <typename Shape, std::size_t NumStages, std::size_t NumVectors, typename V>
[[gnu::always_inline]] inline void runSubSample (VectorState<V>* state, const fastmath::BitsOf<V>* active, const V* e,
                                                 const V* k, const V* g, std::size_t outputStage, V* y) noexcept
{
    using Bits = fastmath::BitsOf<V>;

    // The first guess carries the last stage on along the parabola through its last three values.
    V u[NumVectors];
    Bits settled[NumVectors];
    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        const auto& s = state[v];
        u[v] = e[v] - k[v] * (3.0 * (s.lastStage - s.earlierStage) + s.earliestStage);
        settled[v] = ~active[v];
    }

    // Each stage's value at the solution, 0 in lanes without a filter. A lane still searching
    // holds its latest evaluation, which is what it keeps should the steps run out.
    V result[NumVectors][NumStages];
    for (std::size_t v = 0; v < NumVectors; ++v)
        for (std::size_t i = 0; i < NumStages; ++i)
            result[v][i] = splat<V> (0.0);

    V outputs[NumVectors][NumStages];
    V slopes[NumVectors][NumStages];
    V curvatures[NumVectors][NumStages];
    evaluateRound<Shape, NumStages, NumVectors> (state, u, g, outputs, slopes, curvatures);
    bool allSettled = true;
    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        newtonStep<NumStages> (u[v], settled[v], result[v], e[v], k[v], outputs[v], slopes[v], curvatures[v]);
        allSettled = allSettled && allOf (settled[v]);
    }
    for (int iteration = 1; ! allSettled && iteration <= kNewtonIterations; ++iteration)
    {
        allSettled = true;
        for (std::size_t v = 0; v < NumVectors; ++v)
        {
            if (allOf (settled[v]))
                continue;
            evaluateRound<Shape, NumStages, 1> (state + v, u + v, g + v, outputs + v, slopes + v, curvatures + v);
            newtonStep<NumStages> (u[v], settled[v], result[v], e[v], k[v], outputs[v], slopes[v], curvatures[v]);
            allSettled = allSettled && allOf (settled[v]);
        }
    }

    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        auto& s = state[v];
        for (std::size_t i = 0; i < NumStages; ++i)
            s.stages[i] = 2.0 * result[v][i] - s.stages[i];
        s.earliestStage = s.earlierStage;
        s.earlierStage = s.lastStage;
        s.lastStage = result[v][NumStages - 1];
        y[v] = result[v][outputStage - 1];
    }
}

// The stage coefficients of one vector's filters whose cutoff or rate moved (a modulated cutoff
// moves every sample, and the tan is the costliest part): made again, kept with the settings they
// come from, and written to coefficients.
template <typename V>
[[gnu::always_inline]] inline void remakeCoefficients (CharacterFilter* const* filters,
                                                       const CharacterFilter::Lane* lanes, int first, int count,
                                                       double* coefficients) noexcept
{
    // Lanes without a filter take a cutoff of 0 at any rate, which the tan takes without fault.
    V cutoff, rate;
#pragma GCC unroll 8
    for (int lane = 0; lane < fastmath::laneCount<V>; ++lane)
    {
        const bool filtered = first + lane < count;
        cutoff[lane] = filtered ? lanes[first + lane].cutoff : 0.0;
        rate[lane] = filtered ? lanes[first + lane].sampleRate : 1.0;
    }
    const V ceiling = kMaximumCutoffRatio * rate;
    const V g2 = fastmath::tanOfSmall (kPi * (ceiling < cutoff ? ceiling : cutoff) / (2.0 * rate));
    const V fresh = g2 / (1.0 + g2);
    for (int lane = 0; lane < fastmath::laneCount<V> && first + lane < count; ++lane)
    {
        auto& filter = *filters[first + lane];
        if (cutoff[lane] == filter.coefficientCutoff && rate[lane] == filter.coefficientSampleRate)
            continue;
        filter.stageCoefficient = fresh[lane];
        filter.coefficientCutoff = cutoff[lane];
        filter.coefficientSampleRate = rate[lane];
        coefficients[first + lane] = fresh[lane];
    }
}

// One sample of count (at most NumVectors vectors' worth) filters of one model.
template <std::size_t NumVectors, typename V>
[[gnu::always_inline]] inline void runVectors (CharacterFilter* const* filters, const CharacterFilter::Lane* lanes,
                                               int count, int type, double* outputs) noexcept
{
    constexpr int kWidth = fastmath::laneCount<V>;
    constexpr std::size_t kLanes = NumVectors * (std::size_t) kWidth;
    const bool diode = type == CharacterFilter::kDiode18;
    const std::size_t outputStage = type == CharacterFilter::kLadder12 ? 2 : (diode ? 3 : 4);
    const double feedbackScale = diode ? kDiodeFeedbackScale : kLadderFeedbackScale;

    // The settings lane by lane, in rows that load as vectors. Lanes without a filter run on a
    // resting one with no gain, and are not written back.
    alignas (V) double inputs[kLanes], inputGains[kLanes], loopGains[kLanes],
        coefficients[kLanes];
    bool anyStale = false;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
    {
        if ((int) lane < count)
        {
            const CharacterFilter::Lane& l = lanes[lane];
            const CharacterFilter& filter = *filters[lane];
            inputs[lane] = l.input;
            inputGains[lane] = 1.0 + kDriveGain * l.drive;
            loopGains[lane] = (1.0 + kFeedbackBoost * l.feedback) * std::clamp (l.resonance, 0.0, 1.5) * feedbackScale;
            coefficients[lane] = filter.stageCoefficient;
            anyStale |= (l.cutoff != filter.coefficientCutoff) | (l.sampleRate != filter.coefficientSampleRate);
        }
        else
        {
            inputs[lane] = 0.0;
            inputGains[lane] = 1.0;
            loopGains[lane] = 0.0;
            coefficients[lane] = 0.0;
        }
    }
    if (anyStale)
        for (int first = 0; first < count; first += kWidth)
            remakeCoefficients<V> (filters, lanes, first, count, coefficients);

    VectorState<V> state[NumVectors];
    fastmath::BitsOf<V> active[NumVectors];
    V input[NumVectors], inputGain[NumVectors], loopGain[NumVectors], g[NumVectors];
    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        const int first = (int) v * kWidth;
        state[v] = loadState<V> (filters, first, count);
        for (int lane = 0; lane < kWidth; ++lane)
            active[v][lane] = first + lane < count ? -1 : 0;
        std::memcpy (&input[v], inputs + first, sizeof (V));
        std::memcpy (&inputGain[v], inputGains + first, sizeof (V));
        std::memcpy (&loopGain[v], loopGains + first, sizeof (V));
        std::memcpy (&g[v], coefficients + first, sizeof (V));
    }

    // Linear interpolation up to twice the rate, then the mean of the two sub-sample outputs.
    V sum[NumVectors];
    for (std::size_t v = 0; v < NumVectors; ++v)
        sum[v] = splat<V> (0.0);
    for (int sub = 0; sub < 2; ++sub)
    {
        V e[NumVectors];
        for (std::size_t v = 0; v < NumVectors; ++v)
            e[v] = (sub == 0 ? 0.5 * (state[v].previousInput + input[v]) : input[v]) * inputGain[v];
        V y[NumVectors];
        if (diode)
            runSubSample<DiodeShape, 3, NumVectors> (state, active, e, loopGain, g, outputStage, y);
        else
            runSubSample<TanhShape, 4, NumVectors> (state, active, e, loopGain, g, outputStage, y);
        for (std::size_t v = 0; v < NumVectors; ++v)
            sum[v] += 0.5 * y[v];
    }

    for (std::size_t v = 0; v < NumVectors; ++v)
    {
        const int first = (int) v * kWidth;
        state[v].previousInput = input[v];
        storeState (state[v], filters, first, count);
        // Resonance thins the pass band and drive raises the stage level; both are given back here.
        const V output = sum[v] * (1.0 + 0.5 * loopGain[v]) / fastmath::sqrt (inputGain[v]);
        for (int lane = 0; lane < kWidth && first + lane < count; ++lane)
            outputs[first + lane] = output[lane];
    }
}

// All the filters of one call in as few vectors as hold them.
template <typename V>
[[gnu::always_inline]] inline void runAll (CharacterFilter* const* filters, const CharacterFilter::Lane* lanes, int count,
                                           int type, double* outputs) noexcept
{
    constexpr int kWidth = fastmath::laneCount<V>;
    constexpr int kMostVectors = CharacterFilter::kMaxLanes / kWidth;
    static_assert (kMostVectors >= 1 && kMostVectors <= 4, "one case per vector count below");
    switch ((count + kWidth - 1) / kWidth)
    {
        case 1: runVectors<1, V> (filters, lanes, count, type, outputs); break;
        case 2: runVectors<std::min (2, kMostVectors), V> (filters, lanes, count, type, outputs); break;
        case 3: runVectors<std::min (3, kMostVectors), V> (filters, lanes, count, type, outputs); break;
        case 4: runVectors<std::min (4, kMostVectors), V> (filters, lanes, count, type, outputs); break;
        default: break;
    }
}

// The same arithmetic compiled three ways: eight lanes to a vector where the processor has
// AVX-512, four on AVX2, and four in pairs of SSE2 registers elsewhere. Lane by lane the
// operations are the same (no fused multiply-adds), so every bit of the result is too.
using RunLanes = void (*) (CharacterFilter* const*, const CharacterFilter::Lane*, int, int, double*) noexcept;

__attribute__ ((target ("avx512f"))) void runLanesAvx512 (CharacterFilter* const* filters,
                                                          const CharacterFilter::Lane* lanes, int count, int type,
                                                          double* outputs) noexcept
{
    runAll<fastmath::Lanes8> (filters, lanes, count, type, outputs);
}

__attribute__ ((target ("avx2"))) void runLanesAvx2 (CharacterFilter* const* filters, const CharacterFilter::Lane* lanes,
                                                     int count, int type, double* outputs) noexcept
{
    runAll<fastmath::Lanes4> (filters, lanes, count, type, outputs);
}

void runLanesBaseline (CharacterFilter* const* filters, const CharacterFilter::Lane* lanes, int count, int type,
                       double* outputs) noexcept
{
    runAll<fastmath::Lanes4> (filters, lanes, count, type, outputs);
}

RunLanes runLanesFor (CharacterFilter::VectorCode code) noexcept
{
    return versionFor<RunLanes> (code, runLanesAvx512, runLanesAvx2, runLanesBaseline);
}

RunLanes runLanes = runLanesFor (widestVectorCode());
[[maybe_unused]] const bool followsVectorCode = followVectorCode ([] (VectorCode code) noexcept
                                                                  { runLanes = runLanesFor (code); });
} // namespace

void CharacterFilter::clear() noexcept
{
    for (auto& stage : stages)
        stage = 0.0;
    previousInput = 0.0;
    lastStageOutput = 0.0;
    earlierStageOutput = 0.0;
    earliestStageOutput = 0.0;
    activeType = -1;
}

void CharacterFilter::enterModel (double input, int type) noexcept
{
    if (type == activeType)
        return;
    for (auto& stage : stages)
        stage = 0.0;
    lastStageOutput = 0.0;
    earlierStageOutput = 0.0;
    earliestStageOutput = 0.0;
    activeType = type;
    previousInput = input;
}

double CharacterFilter::process (double input, double cutoff, double resonance, double drive, double feedback,
                                 double sampleRate, int type) noexcept
{
    CharacterFilter* self = this;
    const Lane lane { input, cutoff, resonance, drive, feedback, sampleRate };
    double output = 0.0;
    processLanes (&self, &lane, 1, type, &output);
    return output;
}

void CharacterFilter::processLanes (CharacterFilter* const* filters, const Lane* lanes, int count, int type,
                                    double* outputs) noexcept
{
    for (int lane = 0; lane < count; ++lane)
        filters[lane]->enterModel (lanes[lane].input, type);
    runLanes (filters, lanes, count, type, outputs);
}

void CharacterFilter::processLanesWith (VectorCode code, CharacterFilter* const* filters, const Lane* lanes,
                                        int count, int type, double* outputs) noexcept
{
    for (int lane = 0; lane < count; ++lane)
        filters[lane]->enterModel (lanes[lane].input, type);
    runLanesFor (code) (filters, lanes, count, type, outputs);
}
