#include "dsp/CharacterFilter.h"

#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
constexpr double kSecondOrderReach = 2.0e-3; // a Newton step this small finishes along the curvatures

struct TanhShape
{
    // Returns S(v) and writes S'(v) and S''(v).
    static double apply (double v, double& slope, double& curvature) noexcept
    {
        const double s = fastmath::tanh (v);
        slope = 1.0 - s * s;
        curvature = -2.0 * s * slope;
        return s;
    }
};

struct DiodeShape
{
    static double apply (double v, double& slope, double& curvature) noexcept
    {
        const double denominator = 1.0 + std::abs (v);
        slope = 1.0 / (denominator * denominator);
        curvature = (v < 0.0 ? 2.0 : -2.0) * slope / denominator;
        return v / denominator;
    }
};

// The stage chains of several filters for their feedback-corrected inputs u, without touching the
// integrators: every stage output with its first and second derivative by u. Lanes that have
// settled are left alone.
template <std::size_t NumStages>
struct StageChains
{
    double outputs[CharacterFilter::kMaxLanes][NumStages];
    double slopes[CharacterFilter::kMaxLanes][NumStages];     // d output / du
    double curvatures[CharacterFilter::kMaxLanes][NumStages]; // d^2 output / du^2
};

template <typename Shape, std::size_t NumStages>
void evaluateStages (CharacterFilter* const* filters, const double* u, const double* g, const bool* settled,
                     int count, StageChains<NumStages>& chains) noexcept
{
    double v[CharacterFilter::kMaxLanes];
    double slope[CharacterFilter::kMaxLanes];
    double curvature[CharacterFilter::kMaxLanes];
    for (int lane = 0; lane < count; ++lane)
    {
        v[lane] = u[lane];
        slope[lane] = 1.0;
        curvature[lane] = 0.0;
    }

    // Stage by stage across the lanes: each lane is one long chain of dependent operations, and
    // taking the lanes in turn lets the processor work on them at the same time.
    for (std::size_t i = 0; i < NumStages; ++i)
        for (int lane = 0; lane < count; ++lane)
        {
            if (settled[lane])
                continue;
            double shapeSlope = 0.0;
            double shapeCurvature = 0.0;
            const double shaped = Shape::apply (v[lane], shapeSlope, shapeCurvature);
            v[lane] = g[lane] * shaped + (1.0 - g[lane]) * filters[lane]->stages[i];
            curvature[lane] = g[lane] * (shapeCurvature * slope[lane] * slope[lane] + shapeSlope * curvature[lane]);
            slope[lane] *= g[lane] * shapeSlope;
            chains.outputs[lane][i] = v[lane];
            chains.slopes[lane][i] = slope[lane];
            chains.curvatures[lane][i] = curvature[lane];
        }
}

// One sub-sample of every lane: solves each loop for its input by Newton's method and moves the
// integrators on. e is the driven input, k the loop gain, g the stage coefficient; writes the
// output stage's value to y.
template <typename Shape, std::size_t NumStages>
void runSubSample (CharacterFilter* const* filters, const double* e, const double* k, const double* g, int count,
                   std::size_t outputStage, double* y) noexcept
{
    StageChains<NumStages> chains;
    double u[CharacterFilter::kMaxLanes];
    bool settled[CharacterFilter::kMaxLanes];
    for (int lane = 0; lane < count; ++lane)
    {
        // The first guess carries the last stage on along its recent slope.
        const auto& filter = *filters[lane];
        u[lane] = e[lane] - k[lane] * (2.0 * filter.lastStageOutput - filter.earlierStageOutput);
        settled[lane] = false;
    }

    for (int iteration = 0, unsettled = count; unsettled > 0; ++iteration)
    {
        evaluateStages<Shape, NumStages> (filters, u, g, settled, count, chains);
        for (int lane = 0; lane < count; ++lane)
        {
            if (settled[lane])
                continue;
            auto& outputs = chains.outputs[lane];
            const auto& slopes = chains.slopes[lane];
            const auto& curvatures = chains.curvatures[lane];
            const double residual = k[lane] * outputs[NumStages - 1] + u[lane] - e[lane];
            const double slope = k[lane] * slopes[NumStages - 1] + 1.0;
            const double newtonStep = -residual / slope;
            if (std::abs (newtonStep) <= kSecondOrderReach)
            {
                // Close enough for the loop and the stages to be taken to second order along their
                // slopes and curvatures: what is left is of the order of the step cubed, far below
                // anything audible, and saves evaluating the chain again.
                const double step = -residual / (slope + 0.5 * k[lane] * curvatures[NumStages - 1] * newtonStep);
                for (std::size_t i = 0; i < NumStages; ++i)
                    outputs[i] += step * (slopes[i] + 0.5 * step * curvatures[i]);
                settled[lane] = true;
            }
            else if (iteration == kNewtonIterations)
            {
                settled[lane] = true; // still far off after every step: keep the last evaluation
            }
            else
            {
                u[lane] += std::clamp (newtonStep, -kNewtonStepLimit, kNewtonStepLimit);
            }
            unsettled -= settled[lane] ? 1 : 0;
        }
    }

    for (int lane = 0; lane < count; ++lane)
    {
        auto& filter = *filters[lane];
        const auto& outputs = chains.outputs[lane];
        for (std::size_t i = 0; i < NumStages; ++i)
            filter.stages[i] = 2.0 * outputs[i] - filter.stages[i];
        filter.earlierStageOutput = filter.lastStageOutput;
        filter.lastStageOutput = outputs[NumStages - 1];
        y[lane] = outputs[outputStage - 1];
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
    const bool diode = type == kDiode18;
    const std::size_t outputStage = type == kLadder12 ? 2 : (diode ? 3 : 4);

    double inputGain[kMaxLanes];
    double loopGain[kMaxLanes];
    double g[kMaxLanes];
    for (int lane = 0; lane < count; ++lane)
    {
        const auto& l = lanes[lane];
        filters[lane]->enterSample (l.input, l.cutoff, l.sampleRate, type);
        inputGain[lane] = 1.0 + kDriveGain * l.drive;
        loopGain[lane] = (1.0 + kFeedbackBoost * l.feedback) * std::clamp (l.resonance, 0.0, 1.5)
                         * (diode ? kDiodeFeedbackScale : kLadderFeedbackScale);
        g[lane] = filters[lane]->stageCoefficient;
        outputs[lane] = 0.0;
    }

    // Linear interpolation up to twice the rate, then the mean of the two sub-sample outputs.
    for (int sub = 0; sub < 2; ++sub)
    {
        double e[kMaxLanes];
        double y[kMaxLanes];
        for (int lane = 0; lane < count; ++lane)
        {
            const double input = lanes[lane].input;
            const double subInput = sub == 0 ? 0.5 * (filters[lane]->previousInput + input) : input;
            e[lane] = subInput * inputGain[lane];
        }
        if (diode)
            runSubSample<DiodeShape, 3> (filters, e, loopGain, g, count, outputStage, y);
        else
            runSubSample<TanhShape, 4> (filters, e, loopGain, g, count, outputStage, y);
        for (int lane = 0; lane < count; ++lane)
            outputs[lane] += 0.5 * y[lane];
    }

    for (int lane = 0; lane < count; ++lane)
    {
        filters[lane]->previousInput = lanes[lane].input;
        // Resonance thins the pass band and drive raises the stage level; both are given back here.
        outputs[lane] *= (1.0 + 0.5 * loopGain[lane]) / std::sqrt (inputGain[lane]);
    }
}
