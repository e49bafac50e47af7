#include "dsp/CharacterFilter.h"

#include "dsp/FastMathLanes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The vector helpers below are always inlined into runLanes (see FastMathLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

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

static_assert (sizeof (fastmath::Lanes) == CharacterFilter::kMaxLanes * sizeof (double), "one vector lane per filter");
using fastmath::Lanes;
using fastmath::LaneBits;
using fastmath::splat;

struct TanhShape
{
    // Returns S(v) and writes S'(v) and S''(v).
    [[gnu::always_inline]] static Lanes apply (Lanes v, Lanes& slope, Lanes& curvature) noexcept
    {
        const Lanes s = fastmath::tanh (v);
        slope = 1.0 - s * s;
        curvature = -2.0 * s * slope;
        return s;
    }
};

struct DiodeShape
{
    [[gnu::always_inline]] static Lanes apply (Lanes v, Lanes& slope, Lanes& curvature) noexcept
    {
        const Lanes denominator = 1.0 + fastmath::abs (v);
        slope = 1.0 / (denominator * denominator);
        curvature = (v < 0.0 ? splat (2.0) : splat (-2.0)) * slope / denominator;
        return v / denominator;
    }
};

[[gnu::always_inline]] inline bool allOf (LaneBits mask) noexcept
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}

// One sub-sample of every lane: solves each loop for its input u by Newton's method and moves the
// integrators on. e is the driven input, k the loop gain, g the stage coefficient. Lanes past
// count carry zeros and are not written back. Returns the output stage's values.
template <typename Shape, std::size_t NumStages>
[[gnu::always_inline]] inline Lanes runSubSample (CharacterFilter* const* filters, int count, Lanes e, Lanes k, Lanes g,
                    std::size_t outputStage) noexcept
{
    Lanes integrators[NumStages] {};
    Lanes lastStage {};
    Lanes earlierStage {};
    Lanes earliestStage {};
    LaneBits settled {};
    for (int lane = 0; lane < CharacterFilter::kMaxLanes; ++lane)
    {
        if (lane >= count)
        {
            settled[lane] = -1;
            continue;
        }
        const auto& filter = *filters[lane];
        for (std::size_t i = 0; i < NumStages; ++i)
            integrators[i][lane] = filter.stages[i];
        lastStage[lane] = filter.lastStageOutput;
        earlierStage[lane] = filter.earlierStageOutput;
        earliestStage[lane] = filter.earliestStageOutput;
    }

    // The first guess carries the last stage on along the parabola through its last three values.
    Lanes u = e - k * (3.0 * (lastStage - earlierStage) + earliestStage);
    Lanes result[NumStages] {};
    for (int iteration = 0;; ++iteration)
    {
        // The stage chain for u, without touching the integrators: every stage output with its
        // first and second derivative by u.
        Lanes outputs[NumStages];
        Lanes slopes[NumStages];
        Lanes curvatures[NumStages];
        Lanes v = u;
        Lanes slope = splat (1.0);
        Lanes curvature {};
        for (std::size_t i = 0; i < NumStages; ++i)
        {
            Lanes shapeSlope;
            Lanes shapeCurvature;
            const Lanes shaped = Shape::apply (v, shapeSlope, shapeCurvature);
            v = g * shaped + (1.0 - g) * integrators[i];
            curvature = g * (shapeCurvature * slope * slope + shapeSlope * curvature);
            slope *= g * shapeSlope;
            outputs[i] = v;
            slopes[i] = slope;
            curvatures[i] = curvature;
        }

        const Lanes residual = k * outputs[NumStages - 1] + u - e;
        const Lanes loopSlope = k * slopes[NumStages - 1] + 1.0;
        const Lanes newtonStep = -residual / loopSlope;

        // Close enough for the loop and the stages to be taken to second order along their slopes
        // and curvatures: what is left is of the order of the step cubed, far below anything
        // audible, and saves evaluating the chain again.
        const LaneBits close = fastmath::abs (newtonStep) <= kSecondOrderReach;
        const LaneBits finishing = close & ~settled;
        const Lanes step = -residual / (loopSlope + 0.5 * k * curvatures[NumStages - 1] * newtonStep);
        for (std::size_t i = 0; i < NumStages; ++i)
            result[i] = finishing ? outputs[i] + step * (slopes[i] + 0.5 * step * curvatures[i]) : result[i];
        settled |= close;
        if (allOf (settled))
            break;

        if (iteration == kNewtonIterations)
        {
            // Still far off after every step: keep the last evaluation.
            for (std::size_t i = 0; i < NumStages; ++i)
                result[i] = settled ? result[i] : outputs[i];
            break;
        }
        const Lanes limited = newtonStep < -kNewtonStepLimit ? splat (-kNewtonStepLimit)
                                                              : (newtonStep > kNewtonStepLimit ? splat (kNewtonStepLimit) : newtonStep);
        u = settled ? u : u + limited;
    }

    for (int lane = 0; lane < count; ++lane)
    {
        auto& filter = *filters[lane];
        for (std::size_t i = 0; i < NumStages; ++i)
            filter.stages[i] = 2.0 * result[i][lane] - filter.stages[i];
        filter.earliestStageOutput = filter.earlierStageOutput;
        filter.earlierStageOutput = filter.lastStageOutput;
        filter.lastStageOutput = result[NumStages - 1][lane];
    }
    return result[outputStage - 1];
}

// The four lanes fill one AVX register where the processor has AVX2 and two SSE2 registers
// elsewhere; the arithmetic, and so every bit of the result, is the same on both. The choice is
// made by the loader, before ThreadSanitizer's runtime is up, which that runtime does not survive:
// its builds take the SSE2 code alone.
#if defined(__SANITIZE_THREAD__)
    #define MORVALA_LADDER_CLONES
#else
    #define MORVALA_LADDER_CLONES __attribute__ ((target_clones ("avx2", "default")))
#endif
MORVALA_LADDER_CLONES
void runLanes (CharacterFilter* const* filters, const CharacterFilter::Lane* lanes, int count, int type,
               double* outputs) noexcept
{
    const bool diode = type == CharacterFilter::kDiode18;
    const std::size_t outputStage = type == CharacterFilter::kLadder12 ? 2 : (diode ? 3 : 4);

    Lanes inputGain {};
    Lanes loopGain {};
    Lanes g {};
    for (int lane = 0; lane < count; ++lane)
    {
        const auto& l = lanes[lane];
        inputGain[lane] = 1.0 + kDriveGain * l.drive;
        loopGain[lane] = (1.0 + kFeedbackBoost * l.feedback) * std::clamp (l.resonance, 0.0, 1.5)
                         * (diode ? kDiodeFeedbackScale : kLadderFeedbackScale);
        g[lane] = filters[lane]->stageCoefficient;
    }

    // Linear interpolation up to twice the rate, then the mean of the two sub-sample outputs.
    Lanes sum {};
    for (int sub = 0; sub < 2; ++sub)
    {
        Lanes e {};
        for (int lane = 0; lane < count; ++lane)
        {
            const double input = lanes[lane].input;
            const double subInput = sub == 0 ? 0.5 * (filters[lane]->previousInput + input) : input;
            e[lane] = subInput * inputGain[lane];
        }
        const Lanes y = diode ? runSubSample<DiodeShape, 3> (filters, count, e, loopGain, g, outputStage)
                              : runSubSample<TanhShape, 4> (filters, count, e, loopGain, g, outputStage);
        sum += 0.5 * y;
    }

    for (int lane = 0; lane < count; ++lane)
    {
        filters[lane]->previousInput = lanes[lane].input;
        // Resonance thins the pass band and drive raises the stage level; both are given back here.
        outputs[lane] = sum[lane] * (1.0 + 0.5 * loopGain[lane]) / std::sqrt (inputGain[lane]);
    }
}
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

void CharacterFilter::enterSample (double input, double cutoff, double sampleRate, int type) noexcept
{
    if (type != activeType)
    {
        for (auto& stage : stages)
            stage = 0.0;
        lastStageOutput = 0.0;
        earlierStageOutput = 0.0;
    earliestStageOutput = 0.0;
        activeType = type;
        previousInput = input;
    }

    if (cutoff != coefficientCutoff || sampleRate != coefficientSampleRate)
    {
        const double g2 = fastmath::tanOfSmall (kPi * std::min (cutoff, kMaximumCutoffRatio * sampleRate) / (2.0 * sampleRate));
        stageCoefficient = g2 / (1.0 + g2);
        coefficientCutoff = cutoff;
        coefficientSampleRate = sampleRate;
    }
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
        filters[lane]->enterSample (lanes[lane].input, lanes[lane].cutoff, lanes[lane].sampleRate, type);
    runLanes (filters, lanes, count, type, outputs);
}
