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
constexpr double kNewtonFinish = 1.0e-6; // a step this small is taken along the slopes

struct TanhShape
{
    // Returns S(v) and writes S'(v).
    static double apply (double v, double& slope) noexcept
    {
        const double s = fastmath::tanh (v);
        slope = 1.0 - s * s;
        return s;
    }
};

struct DiodeShape
{
    static double apply (double v, double& slope) noexcept
    {
        const double denominator = 1.0 + std::abs (v);
        slope = 1.0 / (denominator * denominator);
        return v / denominator;
    }
};

// Runs the stage chain for a feedback-corrected input u without touching the integrators; fills
// every stage output and its derivative by u, and returns d(last stage)/du.
template <typename Shape, std::size_t NumStages>
double evaluateStages (const double* integrators, double u, double g, double* outputs, double* gains) noexcept
{
    double derivative = 1.0;
    double v = u;
    for (std::size_t i = 0; i < NumStages; ++i)
    {
        double slope = 0.0;
        const double shaped = Shape::apply (v, slope);
        v = g * shaped + (1.0 - g) * integrators[i];
        outputs[i] = v;
        derivative *= g * slope;
        gains[i] = derivative;
    }
    return derivative;
}

template <typename Shape, std::size_t NumStages>
double runSubSample (CharacterFilter& filter, double e, double k, double g, std::size_t outputStage) noexcept
{
    double outputs[NumStages];
    double gains[NumStages];
    // The first guess carries the last stage on along its recent slope, which usually leaves a
    // single Newton step to take.
    double u = e - k * (2.0 * filter.lastStageOutput - filter.earlierStageOutput);
    bool settled = false;
    for (int iteration = 0; iteration < kNewtonIterations && ! settled; ++iteration)
    {
        const double derivative = evaluateStages<Shape, NumStages> (filter.stages, u, g, outputs, gains);
        const double delta = (k * outputs[NumStages - 1] + u - e) / (k * derivative + 1.0);
        if (std::abs (delta) <= kNewtonFinish)
        {
            // The last step is small enough for the stages to follow it along their slopes: what is
            // left over is of the order of the step squared, far below anything audible.
            for (std::size_t i = 0; i < NumStages; ++i)
                outputs[i] -= delta * gains[i];
            settled = true;
            break;
        }
        u -= std::clamp (delta, -kNewtonStepLimit, kNewtonStepLimit);
    }
    if (! settled)
        evaluateStages<Shape, NumStages> (filter.stages, u, g, outputs, gains);

    for (std::size_t i = 0; i < NumStages; ++i)
        filter.stages[i] = 2.0 * outputs[i] - filter.stages[i];
    filter.earlierStageOutput = filter.lastStageOutput;
    filter.lastStageOutput = outputs[NumStages - 1];
    return outputs[outputStage - 1];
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

double CharacterFilter::process (double input, double cutoff, double resonance, double drive, double feedback,
                                 double sampleRate, int type) noexcept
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

    const bool diode = type == kDiode18;
    const double inputGain = 1.0 + kDriveGain * drive;
    const double loopGain = (1.0 + kFeedbackBoost * feedback) * std::clamp (resonance, 0.0, 1.5)
                            * (diode ? kDiodeFeedbackScale : kLadderFeedbackScale);
    const std::size_t outputStage = type == kLadder12 ? 2 : (diode ? 3 : 4);
    const double g = stageCoefficient;

    // Linear interpolation up to twice the rate, then the mean of the two sub-sample outputs.
    const double subInputs[2] = { 0.5 * (previousInput + input), input };
    double sum = 0.0;
    for (const double subInput : subInputs)
    {
        const double e = subInput * inputGain;
        const double y = diode ? runSubSample<DiodeShape, 3> (*this, e, loopGain, g, outputStage)
                               : runSubSample<TanhShape, 4> (*this, e, loopGain, g, outputStage);
        sum += 0.5 * y;
    }
    previousInput = input;

    // Resonance thins the pass band and drive raises the stage level; both are given back here.
    return sum * (1.0 + 0.5 * loopGain) / std::sqrt (inputGain);
}
