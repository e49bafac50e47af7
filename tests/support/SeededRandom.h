#pragma once

#include <juce_core/juce_core.h>

namespace test
{
// juce::Random's first draw follows a small seed closely: seeds 1 to 4000 all start below 0.04,
// so a rule whose first draw is a coin would always land on the same side. Spreading the seed
// over the generator's 48 bits makes the first draws of consecutive seeds as random as the rest.
inline juce::Random seededRandom (int seed)
{
    constexpr juce::int64 kSpread = 0x5851f42d4c957f2dLL;
    return juce::Random ((juce::int64) ((juce::uint64) seed * (juce::uint64) kSpread));
}
} // namespace test
