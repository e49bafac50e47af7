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
        const auto start = (juce::uint64) seed;
        for (int j = 0; j < count; ++j)
            out[j] = toFloat ((int) (((start * kJumps.multiplier[j] + kJumps.increment[j]) & kMask) >> 16));
        seed = (juce::int64) ((start * kJumps.multiplier[count - 1] + kJumps.increment[count - 1]) & kMask);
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

    static const Jumps kJumps;
};

inline constexpr VoiceRandom::Jumps VoiceRandom::kJumps = VoiceRandom::makeJumps();
