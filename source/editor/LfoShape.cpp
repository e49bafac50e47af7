#include "editor/LfoShape.h"

#include <cmath>

namespace LfoShape
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
} // namespace

double value (int wave, double phase)
{
    switch (wave)
    {
        case kSine: return std::sin (kTwoPi * phase);
        case kTriangle: return 4.0 * std::abs (phase - 0.5) - 1.0;
        case kRampUp: return 2.0 * phase - 1.0;
        case kRampDown: return 1.0 - 2.0 * phase;
        case kSquare: return phase < 0.5 ? 1.0 : -1.0;
        // A ringing burst that dies away over the cycle: four periods of a cosine.
        case kImpulse: return (1.0 - phase) * std::sin (4.0 * kTwoPi * phase + kTwoPi / 4.0);
        default: return 0.0;
    }
}
} // namespace LfoShape
