#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Where the randomise and mutate rules take their dice from. The pages hand in one of the
// framework's generators; a test hands in a script, to walk one chosen path through the rules.
class DrawSource
{
public:
    virtual ~DrawSource() = default;

    // Uniform in [0, 1).
    virtual float nextFloat() = 0;
    // Uniform over 0 .. count - 1.
    virtual int nextInt (int count) = 0;

    // One draw deciding a step taken with the given probability.
    bool chance (float probability) { return nextFloat() < probability; }
};

class RandomDrawSource final : public DrawSource
{
public:
    explicit RandomDrawSource (juce::Random& generatorToUse) noexcept : generator (generatorToUse) {}

    float nextFloat() override { return generator.nextFloat(); }
    int nextInt (int count) override { return generator.nextInt (count); }

private:
    juce::Random& generator;
};

// Compares one draw with a chain of rising thresholds: the first entry whose `below` the draw is
// under. The last entry takes every draw past the others, so a chain's last `below` is 1.
template <typename Entry, std::size_t N>
const Entry& firstBelow (const Entry (&chain)[N], float draw) noexcept
{
    for (const auto& entry : chain)
        if (draw < entry.below)
            return entry;
    return chain[N - 1];
}
