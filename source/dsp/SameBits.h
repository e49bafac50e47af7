#pragma once

#include <cstring>

// Whether two values are the same to the bit: what a step taken again from them would give
// depends on their bits, not on their comparing equal (0 and -0 do; NaN never does).
template <typename T>
bool sameBits (T a, T b) noexcept
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
