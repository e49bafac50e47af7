// The whole-array sines, powers of two and tanh against the one-value functions, in every vector code
// the processor runs, for every count (so partial vectors too) and in place.
#include "dsp/FastMathArrays.h"

#include "dsp/FastMath.h"
#include "dsp/FastMathLanes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
constexpr int kMostValues = 67; // every lane count and remainder of the widest vector, several times

using Code = fastmath::arrays::VectorCode;
constexpr Code kCodes[] = { Code::baseline, Code::avx2, Code::avx512 };

// Values drawn from a range, with the range's own awkward points (its ends and the folds) first.
std::vector<double> valuesIn (double lowest, double highest, std::vector<double> awkward)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<double> uniform (lowest, highest);
    while ((int) awkward.size() < kMostValues)
        awkward.push_back (uniform (random));
    return awkward;
}

struct ArrayFunction
{
    const char* name;
    void (*many) (Code, const double*, int, double*) noexcept;
    double (*one) (double) noexcept;
    std::vector<double> values;
};

double exp2OfOne (double x) noexcept { return fastmath::exp2 (x); }
double tanhOfOne (double x) noexcept { return fastmath::tanh (x); }

TEST (FastMathArrays, EveryVectorCodeGivesTheBitsOfTheOneValueFunction)
{
    const ArrayFunction functions[] = {
        { "sine", fastmath::arrays::sinOfAnglesWith, fastmath::sinOfAngle,
          valuesIn (0.0, kTwoPi, { 0.0, 0.5 * 3.14159265358979323846, 3.14159265358979323846,
                                   1.5 * 3.14159265358979323846, std::nextafter (kTwoPi, 0.0) }) },
        // Pitch modulation reaches four octaves and a sixth either way; the rest of the range too.
        { "power of two", fastmath::arrays::exp2With, exp2OfOne,
          valuesIn (-5.0, 5.0, { 0.0, -0.0, 1.0 / 1200.0, -1.0 / 1200.0, 1.0 / 512.0, -1.0 / 512.0, -1000.0, 1000.0,
                                 -4.1666666666666667, 4.1666666666666667 }) },
        // The saturation stages' arguments, past the limit where tanh is +-1 to the last bit.
        { "tanh", fastmath::arrays::tanhWith, tanhOfOne,
          valuesIn (-6.0, 6.0, { 0.0, -0.0, 1e-9, -1e-9, 0.5, -0.5, 19.5, -19.5, 25.0, -25.0 }) },
    };
    for (const auto& function : functions)
    {
        for (const Code code : kCodes)
        {
            if (! fastmath::arrays::runsOn (code))
                continue;
            for (int count = 1; count <= kMostValues; ++count)
            {
                std::vector<double> out (function.values.size(), -7.0);
                function.many (code, function.values.data(), count, out.data());
                std::vector<double> inPlace (function.values);
                function.many (code, inPlace.data(), count, inPlace.data());
                for (int i = 0; i < kMostValues; ++i)
                {
                    const double expected = i < count ? function.one (function.values[(size_t) i]) : -7.0;
                    ASSERT_EQ (out[(size_t) i], expected) << function.name << ", code " << static_cast<int> (code)
                                                          << ", " << count << " values, value " << i;
                    if (i < count)
                    {
                        ASSERT_EQ (inPlace[(size_t) i], expected) << function.name << " in place";
                    }
                }
            }
        }
    }
}
} // namespace
