#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace test
{
// Every channel, alpha too, within tolerance.
inline bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Whether any pixel of the area has the colour: a text's colour shows in the inside of its strokes
// wherever the glyphs fall, so this tests a text's colour without depending on glyph shapes.
inline bool areaContains (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursMatch (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}
} // namespace test
