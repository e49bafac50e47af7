#pragma once

#include <array>

namespace FilterModels
{
// The filter models in the order the type menus list them: the plain lowpass slopes first, then
// the analogue-style ones, then the other responses. Entries are choice indices of f1Type and f2Type.
constexpr std::array<int, 12> displayOrder { 0, 1, 2, 3, 11, 8, 9, 10, 4, 5, 6, 7 };
} // namespace FilterModels
