#pragma once

#include "editor/ScaledLayout.h"

#include <juce_graphics/juce_graphics.h>

// The background shapes every tab shares: the centre trapezoid under the centre display and a
// side block on each side of it, built from the tab's grid.
namespace CenterDisplay
{
// Centred on the middle of column 4 over rows 0 to 2, two columns wider at the top than at the
// bottom.
juce::Path trapezoidPath (const ScaledLayout& layout);

// Two closed sub-paths on the left (right = false) or right side: an upper part beside the
// trapezoid, its inner edge one gap outside the trapezoid's side, and a lower part on row 3.
juce::Path separatedBlockPath (const ScaledLayout& layout, bool right);
} // namespace CenterDisplay
