#include "dsp/Saturation.h"

#include "dsp/FastMath.h"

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
    const double a = drive;
    const double x = sample;
    const double inputGain = 3.0 * a + 1.0;

    if (curve == rectify)
    {
        // Full-wave rectification folds a tone an octave up; the follower takes the DC back out.
        const double y = std::abs (fastmath::tanh (inputGain * x));
        state = (state - y) * rectifyCoefficient + y;
        sample = x + a * (2.0 * (y - state) - x);
        return;
    }

    state = 0.0;

    switch (curve)
    {
        case warm:
        {
            // The square term bends the curve unevenly and adds even harmonics.
            const double c = std::clamp (x, -kInputLimit, kInputLimit);
            sample = (1.0 + 0.4 * a) * fastmath::tanh ((0.4 * c * c + c) * inputGain);
            break;
        }
        case tube:
        {
            const double c = std::clamp (x, -kInputLimit, kInputLimit);
            const double y = fastmath::tanh ((0.15 * c * c + c) * (5.0 * a + 1.0));
            sample = (1.0 + 0.4 * a) * (y - 0.2 * y * y * y);
            break;
        }
        case hard:
        {
            // Clips lower on the positive side than on the negative one, on a fine grid.
            double c = (9.0 * a + 1.0) * x;
            if (c > kHardPositiveCeiling)
                c = kHardPositiveCeiling;
            else if (c < kHardNegativeCeiling)
                c = kHardNegativeCeiling;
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
        case crush:
        {
            // 512 levels per unit at the lightest drive, 2 at full drive.
            const double levels = fastmath::exp2 (9.0 - 8.0 * a);
            const double y = std::round (fastmath::tanh (inputGain * x) * levels) / levels;
            sample = x + a * (y - x);
            break;
        }
        default:
            break;
    }
}
