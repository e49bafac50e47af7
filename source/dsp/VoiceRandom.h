#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// The framework's linear congruential generator (juce::Random) written inline: the Fat jitter
// draws up to 24 values per sample, and the out-of-line call cost more than the arithmetic.
// Same seed, same sequence, same floats.
class VoiceRandom
{
public:
    // The most values nextFloats() makes at once: one per Fat copy of the three oscillators.
    static constexpr int kMaxBatch = 24;

    explicit VoiceRandom (juce::int64 initialSeed) noexcept : seed (initialSeed) {}

    int nextInt() noexcept
    {
        seed = (juce::int64) ((((juce::uint64) seed) * kMultiplier + kIncrement) & kMask);
        return (int) (seed >> 16);
    }

    float nextFloat() noexcept
    {
        return toFloat (nextInt());
    }

    // count (1 to kMaxBatch) successive nextFloat() values. Each comes straight from the present
    // seed by a jump ahead of the generator, so they do not wait for one another.
    void nextFloats (float* out, int count) noexcept
    {
        jumpAhead (out, count, kJumps);
    }

    // The values of nextFloats (out, Streams * Count) dealt round Streams streams in turn and
    // written stream by stream: out[s * Count + c] holds the value nextFloats puts at
    // c * Streams + s. A stream's values then lie side by side, and are made as fast.
    template <int Streams, int Count>
    void nextFloatsDealt (float* out) noexcept
    {
        static_assert (Streams >= 1 && Count >= 1 && Streams * Count <= kMaxBatch);
        jumpAhead (out, Streams * Count, kDealtJumps<Streams, Count>);
    }

    juce::int64 seed;

private:
    static constexpr juce::uint64 kMultiplier = 0x5deece66dULL;
    static constexpr juce::uint64 kIncrement = 11;
    static constexpr juce::uint64 kMask = 0xffffffffffffULL; // the generator keeps 48 bits

    static float toFloat (int value) noexcept
    {
        // Dividing by 2^32 is exact, so the product is the framework's quotient.
        const float result = static_cast<float> (static_cast<juce::uint32> (value)) * (1.0f / 4294967296.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    // j + 1 steps of seed -> seed * a + c in one: seed * multiplier[j] + increment[j]. Products
    // modulo 2^64 keep the low 48 bits right.
    struct Jumps
    {
        juce::uint64 multiplier[kMaxBatch] {};
        juce::uint64 increment[kMaxBatch] {};
    };

    // out[i] from the present seed by the jump jumps[i], and the seed on by all count steps.
    void jumpAhead (float* out, int count, const Jumps& jumps) noexcept
    {
        const auto start = (juce::uint64) seed;
        for (int i = 0; i < count; ++i)
            out[i] = toFloat ((int) (((start * jumps.multiplier[i] + jumps.increment[i]) & kMask) >> 16));
        seed = (juce::int64) ((start * kJumps.multiplier[count - 1] + kJumps.increment[count - 1]) & kMask);
    }

    static constexpr Jumps makeJumps() noexcept
    {
        Jumps jumps;
        juce::uint64 a = kMultiplier, c = kIncrement;
        for (int j = 0; j < kMaxBatch; ++j)
        {
            jumps.multiplier[j] = a & kMask;
            jumps.increment[j] = c & kMask;
            c = c * kMultiplier + kIncrement;
            a = a * kMultiplier;
        }
        return jumps;
    }

    // The jumps in the order nextFloatsDealt writes their values.
    static constexpr Jumps makeDealtJumps (int streams, int count) noexcept
    {
        const Jumps inTurn = makeJumps();
        Jumps dealt;
        for (int s = 0; s < streams; ++s)
        {
            for (int c = 0; c < count; ++c)
            {
                dealt.multiplier[s * count + c] = inTurn.multiplier[c * streams + s];
                dealt.increment[s * count + c] = inTurn.increment[c * streams + s];
            }
        }
        return dealt;
    }

    static const Jumps kJumps;
    template <int Streams, int Count>
    static const Jumps kDealtJumps;
};

inline constexpr VoiceRandom::Jumps VoiceRandom::kJumps = VoiceRandom::makeJumps();
template <int Streams, int Count>
inline constexpr VoiceRandom::Jumps VoiceRandom::kDealtJumps = VoiceRandom::makeDealtJumps (Streams, Count);
