// The voices' own random generator: the framework's sequence, whether drawn one value at a time
// or many at once.
#include "dsp/VoiceRandom.h"

#include <gtest/gtest.h>

namespace
{
TEST (VoiceRandom, DrawsTheFrameworksSequenceOneAtATimeOrManyAtOnce)
{
    for (const juce::int64 seed : { 0LL, 1LL, 0x5068617365LL, 0x5068617365LL + 104729LL * 15, 0xffffffffffffLL })
    {
        juce::Random framework (seed);
        VoiceRandom single (seed), batched (seed);
        // Batches of every size, in turn, with single draws between them.
        for (int count = 1; count <= VoiceRandom::kMaxBatch; ++count)
        {
            float values[VoiceRandom::kMaxBatch];
            batched.nextFloats (values, count);
            for (int j = 0; j < count; ++j)
            {
                const float expected = framework.nextFloat();
                ASSERT_EQ (single.nextFloat(), expected) << seed << ", batch of " << count;
                ASSERT_EQ (values[j], expected) << seed << ", batch of " << count << ", value " << j;
            }
            ASSERT_EQ (batched.nextFloat(), framework.nextFloat()) << seed << ": the batch leaves the generator after its last value";
            single.nextFloat();
        }
    }
}
} // namespace
