/*
 * Tries the cheapest change first and returns at the first that fits; fittedFont then applies the
 * result to the same font.
 */
#include "editor/TextFit.h"

namespace TextFit
{
Fit fit (const juce::String& text, const juce::Font& font, float width, Limits limits)
{
    const float height = font.getHeight();
    // Measured at scale 1, so a scale already set on the font does not count twice.
    const float natural = font.withHorizontalScale (1.0f).getStringWidthFloat (text);
    if (natural <= width)
        return { height, 1.0f, false };

    const float narrowest = limits.narrowestScale;
    if (natural * narrowest <= width)
        return { height, width / natural, false };

    // A line's width grows in proportion to the font's height.
    const float smallest = height * limits.smallestHeightFraction;
    // At height 20, width 100, natural 150 and narrowest 0.8, this gives 16.7.
    const float needed = height * width / (natural * narrowest);
    if (needed >= smallest)
        return { needed, narrowest, false };
    return { smallest, narrowest, true };
}

juce::Font fittedFont (const juce::Font& font, const Fit& fit)
{
    return font.withHeight (fit.fontHeight).withHorizontalScale (fit.horizontalScale);
}
} // namespace TextFit
