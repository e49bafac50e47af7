// The reads of a stored family in fours and eights against the same angles read one at a time:
// every vector code gives their bits, the angles that need the floor included.
#include "dsp/WavetableSlotReads.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925286766559;

TEST (WavetableSlotReads, EveryVectorCodeGivesTheBitsOfTheReadsOneByOne)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::vector<std::vector<float>> tables (4, std::vector<float> (WavetableFrameReads::kTableSize + 1));
    for (auto& table : tables)
        for (auto& value : table)
            value = sample (random);

    // Angles inside a cycle, and a few that a step backwards or a long one left outside it.
    std::uniform_real_distribution<double> inside (0.0, kTwoPi);
    double angles[16];
    for (auto& angle : angles)
        angle = inside (random);
    double outside[16];
    std::memcpy (outside, angles, sizeof (angles));
    outside[2] = -0.25;
    outside[9] = kTwoPi + 1.0;
    outside[13] = 5.0 * kTwoPi + 0.5;

    struct Blend
    {
        float levelMix, frameFrac;
    };
    using Code = VectorCode;
    for (const auto& blend : { Blend { 0.0f, 0.0f }, Blend { 0.3f, 0.0f }, Blend { 0.0f, 0.6f }, Blend { 0.3f, 0.6f } })
    {
        const WavetableFrameReads reads { tables[0].data(), tables[1].data(), tables[2].data(), tables[3].data(),
                                          blend.levelMix, blend.frameFrac, 0.8f, 0.7 };
        for (const double* list : { angles, outside })
        {
            for (const Code code : { Code::baseline, Code::avx2, Code::avx512 })
            {
                if (! runsOn (code))
                    continue;
                for (int count = 4; count <= 16; count += 4)
                {
                    double values[16] {};
                    wavetableslots::addFrameReadsWith (code, reads, list, values, count);
                    for (int i = 0; i < count; ++i)
                        EXPECT_EQ (values[i], reads.readAt (list[i]))
                            << "code " << static_cast<int> (code) << ", " << count << " angles, angle " << i
                            << ", blends " << blend.levelMix << " " << blend.frameFrac;
                }
            }
        }
    }
}
} // namespace
