#pragma once

#include <juce_graphics/juce_graphics.h>

// How a line of text is made to fit a width whole: first narrowed, then, where even the narrowest
// is too wide, set in a smaller font; cut with an ellipsis only where the smallest font is still
// too wide. Pure: it measures the font and draws nothing.
namespace TextFit
{
struct Limits
{
    float narrowestScale;         // horizontal scale, at most 1
    float smallestHeightFraction; // of the font's height, at most 1
};

struct Fit
{
    float fontHeight;
    float horizontalScale;
    bool ellipsis; // true: even the smallest, narrowest font is too wide, the text must be cut

    bool operator== (const Fit& other) const noexcept
    {
        return fontHeight == other.fontHeight && horizontalScale == other.horizontalScale && ellipsis == other.ellipsis;
    }
};

// The largest, widest setting of the font at which the text fits within width pixels.
Fit fit (const juce::String& text, const juce::Font& font, float width, Limits limits);

// The font set as the fit says.
juce::Font fittedFont (const juce::Font& font, const Fit& fit);
} // namespace TextFit
