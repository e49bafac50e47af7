// The filter gains of a cutoff against the library's sine and tangent, and the vector codes
// against the one-value arithmetic.
#include "dsp/CutoffGains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Angles here are pi times cutoff over sample rate, so 20 Hz at 192 kHz gives about 0.00033.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLowestAngle = kPi * 20.0 / 192000.0; // 20 Hz at the highest rate
constexpr double kHighestAngle = 0.45 * kPi;           // the cutoff's ceiling

// The reference must not be zero. Every angle tested lies strictly between 0 and pi / 2, where
// sine, tangent and scale are all positive.
double relativeError (double value, double reference)
{
    return std::abs (value - reference) / std::abs (reference);
}

TEST (CutoffGains, MatchTheLibraryFromTwentyHertzToTheCeiling)
{
    double worstChamberlin = 0.0, worstTpt = 0.0, worstScale = 0.0;
    // Keeps only the worst error of each gain, so the whole sweep ends in three expectations
    // instead of thousands.
    const auto check = [&] (double angle)
    {
        double chamberlin, tpt, scale;
        cutoffgains::gainsOf (angle, chamberlin, tpt, scale);
        const double libraryTan = std::tan (angle);
        const double libraryScale = 1.0 / (1.0 + std::sqrt (2.0) * libraryTan + libraryTan * libraryTan);
        worstChamberlin = std::max (worstChamberlin,
                                    relativeError (chamberlin, std::clamp (2.0 * std::sin (angle), 0.0, 1.0)));
        worstTpt = std::max (worstTpt, relativeError (tpt, libraryTan));
        worstScale = std::max (worstScale, relativeError (scale, libraryScale));
    };
    // Steps by ratio, not by difference, so low cutoffs are sampled as densely as high ones: the
    // range spans a factor of 4320, which makes about 12 000 angles.
    for (double angle = kLowestAngle; angle < kHighestAngle; angle *= 1.0007)
        check (angle);
    // The Chamberlin gain reaches its cap of 1 at a sixth of the rate.
    for (double angle : { kPi / 6.0, std::nextafter (kPi / 6.0, 0.0), std::nextafter (kPi / 6.0, 1.0), kHighestAngle })
        check (angle);
    // About four and a half times the double epsilon of 2.2e-16; the tangent and the scale are
    // allowed ten times more.
    EXPECT_LT (worstChamberlin, 1.0e-15);
    EXPECT_LT (worstTpt, 1.0e-14);
    EXPECT_LT (worstScale, 1.0e-14);
}

TEST (CutoffGains, EveryVectorCodeGivesTheBitsOfTheOneValueArithmetic)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (kLowestAngle, kHighestAngle);
    double angles[16];
    for (auto& angle : angles)
        angle = uniform (random);

    using Code = cutoffgains::VectorCode;
    for (const Code code : { Code::baseline, Code::avx2, Code::avx512 })
    {
        if (! cutoffgains::runsOn (code))
            continue;
        // Every count up to 16 covers groups that do not fill a vector: with AVX2's four doubles,
        // 5 angles are one full vector and one left over.
        for (int count = 1; count <= 16; ++count)
        {
            double chamberlin[16], tpt[16], scale[16];
            cutoffgains::computeWith (code, angles, count, chamberlin, tpt, scale);
            for (int i = 0; i < count; ++i)
            {
                double c, t, s;
                cutoffgains::gainsOf (angles[i], c, t, s);
                // Compared with == and no tolerance, so a result cannot depend on the instruction
                // set or on how many angles share a call.
                EXPECT_TRUE (chamberlin[i] == c && tpt[i] == t && scale[i] == s)
                    << "code " << static_cast<int> (code) << ", " << count << " angles, angle " << i;
            }
        }
    }
}
} // namespace
