#pragma once

#include <algorithm>

// Where the preset bar's "<" and ">" lead: round the bank, and from no current preset (-1) ">"
// to the first preset and "<" to the last. -1 for an empty bank.
namespace PresetStep
{
inline int target (int current, int count, int delta) noexcept
{
    if (count <= 0)
        return -1;
    const int from = delta < 0 ? std::max (current, 0) : current;
    return ((from + (delta < 0 ? -1 : 1)) % count + count) % count;
}
} // namespace PresetStep
