/*
 * Shapes samples along one of six curves, singly or in batches. Four curves are split into the
 * argument, the tanh and the rest of the formula, so that a batch can work out its tanh values in
 * one call while the single path shares the first and last step. processStages gathers the
 * arguments, bends them together and then writes the samples back; the curves without a tanh are
 * finished on the spot. The Rectify follower lives in the state of the Saturation that owns the
 * stage.
 */
#include "dsp/Saturation.h"

#include "dsp/FastMathArrays.h"
#include "dsp/FastMathLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kFollowerHz = 10.0;
constexpr double kInputLimit = 1.25;       // Warm and Tube clip their input here first
constexpr double kHardPositiveCeiling = 0.7;
constexpr double kHardNegativeCeiling = -0.9;
constexpr double kHardSteps = 2048.0;
} // namespace

// The share of the follower's distance kept per sample, about 0.99858 at 44100 Hz.
double Saturation::followerCoefficient (double sampleRate) noexcept
{
    return std::exp (-2.0 * kPi * kFollowerHz / sampleRate);
}

void Saturation::prepare (double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        rectifyCoefficient = followerCoefficient (sampleRate);
}

void Saturation::saturateSample (double& sample, double drive, int curve, double& state,
                                 double rectifyCoefficient) noexcept
{
    if (bendsThroughTanh (curve))
        finishTanhCurve (sample, drive, curve, state, rectifyCoefficient,
                         fastmath::tanh (tanhArgument (sample, drive, curve)));
    else
        saturateWithoutTanh (sample, drive, curve, state);
}

double Saturation::tanhArgument (double sample, double drive, int curve) noexcept
{
    const double a = drive;
    const double x = sample;
    const double inputGain = 3.0 * a + 1.0;
    switch (curve)
    {
        case warm:
        {
            // The square term bends the curve unevenly and adds even harmonics.
            const double c = std::clamp (x, -kInputLimit, kInputLimit);
            // With drive 0.5 an input of 1 gives 1.4 * 2.5 = 3.5 and -1 gives -0.6 * 2.5 = -1.5.
            // The parabola turns around at exactly -1.25, so the clip keeps the curve from bending
            // back up.
            return (0.4 * c * c + c) * inputGain;
        }
        case tube:
        {
            const double c = std::clamp (x, -kInputLimit, kInputLimit);
            return (0.15 * c * c + c) * (5.0 * a + 1.0);
        }
        default: // rectify and crush
            return inputGain * x;
    }
}

// The sample must still hold the value tanhArgument saw, because Rectify and Crush blend it with
// the bent one.
void Saturation::finishTanhCurve (double& sample, double drive, int curve, double& state, double rectifyCoefficient,
                                  double bent) noexcept
{
    const double a = drive;
    const double x = sample;
    switch (curve)
    {
        case rectify:
        {
            // Full-wave rectification folds a tone an octave up; the follower takes the DC back out.
            const double y = std::abs (bent);
            state = (state - y) * rectifyCoefficient + y;
            // At zero drive this is x, at full drive twice the rectified signal less its slow
            // average: a y of 0.8 and a state of 0.5 give 0.6.
            sample = x + a * (2.0 * (y - state) - x);
            return;
        }
        case warm:
            sample = (1.0 + 0.4 * a) * bent;
            break;
        case tube:
            sample = (1.0 + 0.4 * a) * (bent - 0.2 * bent * bent * bent);
            break;
        default: // crush: 512 levels per unit at the lightest drive, 2 at full drive
        {
            const double levels = fastmath::exp2 (9.0 - 8.0 * a);
            const double y = std::round (bent * levels) / levels;
            sample = x + a * (y - x);
            break;
        }
    }
    // The other tanh curves forget the follower, so a later switch to Rectify starts from no DC
    // estimate.
    state = 0.0;
}

void Saturation::saturateWithoutTanh (double& sample, double drive, int curve, double& state) noexcept
{
    const double a = drive;
    const double x = sample;
    state = 0.0;
    switch (curve)
    {
        case hard:
        {
            // Clips lower on the positive side than on the negative one, on a fine grid.
            double c = (9.0 * a + 1.0) * x;
            if (c > kHardPositiveCeiling)
                c = kHardPositiveCeiling;
            else if (c < kHardNegativeCeiling)
                c = kHardNegativeCeiling;
            // The ceiling is rounded as well: drive 0.5 and an input of 0.2 give 1.1, clipped to
            // 0.7, then 1434 / 2048, about 0.7002, which the next line multiplies by 1.6.
            const double y = std::round (kHardSteps * c) / kHardSteps;
            sample = (1.0 + 1.2 * a) * y;
            break;
        }
        case fold:
        {
            // A triangle of the scaled input: peaks past the fold fold back down.
            const double y = (2.0 / kPi) * std::asin (std::sin ((11.0 * a + 1.0) * x * kPi * 0.5));
            sample = x + a * (y - x);
            break;
        }
        default:
            break;
    }
}

//==============================================================================
void Saturation::processStages (const Stage* stages, int count) noexcept
{
    processStagesThrough ([] (const double* x, int n, double* out) noexcept { fastmath::arrays::tanh (x, n, out); },
                          stages, count);
}

void Saturation::processStagesWith (VectorCode code, const Stage* stages, int count) noexcept
{
    processStagesThrough ([code] (const double* x, int n, double* out) noexcept
                          { fastmath::arrays::tanhWith (code, x, n, out); },
                          stages, count);
}

// Reads the arguments of the whole batch before writing any sample, which is why the stages must
// touch different samples. The fixed arrays allow at most kMaxStages.
template <int Curve, typename TanhMany>
void Saturation::bendStagesThrough (TanhMany tanhMany, const Stage* stages, int count) noexcept
{
    double arguments[kMaxStages];
    for (int i = 0; i < count; ++i)
        arguments[i] = tanhArgument (*stages[i].sample, stages[i].drive, Curve);
    double bent[kMaxStages];
    tanhMany (arguments, count, bent);
    for (int i = 0; i < count; ++i)
    {
        const auto& stage = stages[i];
        finishTanhCurve (*stage.sample, stage.drive, Curve, stage.owner->state, stage.owner->rectifyCoefficient,
                         bent[i]);
    }
}

template <typename TanhMany>
void Saturation::processStagesThrough (TanhMany tanhMany, const Stage* stages, int count) noexcept
{
    // The voices mostly share one curve: then each stage's formula is known ahead, not looked up.
    bool oneCurve = count > 0;
    // An empty batch leaves oneCurve false, so the switch below never reads stages[0].
    for (int i = 1; i < count; ++i)
        oneCurve = oneCurve && stages[i].curve == stages[0].curve;
    if (oneCurve)
    {
        switch (stages[0].curve)
        {
            case warm: bendStagesThrough<warm> (tanhMany, stages, count); return;
            case tube: bendStagesThrough<tube> (tanhMany, stages, count); return;
            case rectify: bendStagesThrough<rectify> (tanhMany, stages, count); return;
            case crush: bendStagesThrough<crush> (tanhMany, stages, count); return;
            // Hard and Fold need no tanh and go through the general path, where numBending stays
            // 0.
            default: break;
        }
    }

    double arguments[kMaxStages];
    int bending[kMaxStages];
    int numBending = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& stage = stages[i];
        if (bendsThroughTanh (stage.curve))
        {
            arguments[numBending] = tanhArgument (*stage.sample, stage.drive, stage.curve);
            // Remembers which stage each packed argument came from. For Warm, Fold, Tube the list
            // is 0 and 2, so bent[1] goes back to stage 2.
            bending[numBending++] = i;
        }
        else
        {
            saturateWithoutTanh (*stage.sample, stage.drive, stage.curve, stage.owner->state);
        }
    }
    if (numBending == 0)
        return;

    double bent[kMaxStages];
    tanhMany (arguments, numBending, bent);
    for (int n = 0; n < numBending; ++n)
    {
        const auto& stage = stages[bending[n]];
        finishTanhCurve (*stage.sample, stage.drive, stage.curve, stage.owner->state, stage.owner->rectifyCoefficient,
                         bent[n]);
    }
}
