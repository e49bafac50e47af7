#pragma once

#include "editor/ThemeManager.h"
#include "support/ScopedTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Helpers for the tests that paint the look's controls.
namespace looktest
{
using test::ScopedTheme;

// Stands for the editor: a parent that asks for the red-metal style, which only theme 3 honours.
struct MetalSurface : juce::Component
{
    MetalSurface()
    {
        getProperties().set ("redMetalSurface", true);
        setBounds (0, 0, 1000, 1000);
    }
};

// A transparent image of the component's size with the component and its children painted in.
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, std::max (component.getWidth(), 1), std::max (component.getHeight(), 1), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// A transparent image painted by a drawing function.
template <typename Draw>
juce::Image paintToImage (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline bool isNear (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// The opaque-enough pixels of a picture: text drawn on a transparent image keeps its colour in
// every pixel it covers, only its alpha falls at the glyphs' edges.
struct InkSummary
{
    int inked = 0;         // pixels with alpha above the threshold
    int offColour = 0;     // of those, pixels whose colour is not the expected one
    int maxAlpha = 0;
};

inline InkSummary summariseInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour expected,
                                int alphaThreshold = 160, int tolerance = 6)
{
    InkSummary summary;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            summary.maxAlpha = std::max (summary.maxAlpha, (int) c.getAlpha());
            if (c.getAlpha() <= alphaThreshold)
                continue;
            ++summary.inked;
            if (! isNear (c.withAlpha (1.0f), expected.withAlpha (1.0f), tolerance))
                ++summary.offColour;
        }
    return summary;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace looktest
