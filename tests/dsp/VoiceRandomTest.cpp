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

// Dealt draws are the batch's values, each stream's side by side, and leave the generator where
// the batch leaves it.
template <int Streams, int Count>
void expectDealtAsBatch (juce::int64 seed)
{
    VoiceRandom batched (seed), dealt (seed);
    for (int round = 0; round < 3; ++round)
    {
        constexpr std::size_t kValues = Streams * Count;
        float inTurn[kValues], byStream[kValues];
        batched.nextFloats (inTurn, Streams * Count);
        dealt.nextFloatsDealt<Streams, Count> (byStream);
        for (int s = 0; s < Streams; ++s)
            for (int c = 0; c < Count; ++c)
                ASSERT_EQ (byStream[s * Count + c], inTurn[c * Streams + s])
                    << seed << ", " << Streams << " streams of " << Count << ", stream " << s << ", value " << c;
        ASSERT_EQ (dealt.seed, batched.seed);
    }
}

TEST (VoiceRandom, DealtDrawsAreTheBatchStreamByStream)
{
    for (const juce::int64 seed : { 0LL, 0x5068617365LL, 0xffffffffffffLL })
    {
        expectDealtAsBatch<1, 8> (seed);
        expectDealtAsBatch<2, 8> (seed);
        expectDealtAsBatch<3, 8> (seed);
        expectDealtAsBatch<4, 5> (seed);
    }
}
} // namespace
