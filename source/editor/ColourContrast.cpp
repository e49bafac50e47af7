/*
 * Turns two sRGB colours into a contrast ratio: each channel is made linear, the three are
 * weighted into one luminance, and the lighter luminance is set over the darker.
 */
#include "editor/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace ColourContrast
{
namespace
{
// One sRGB channel back to linear light.
double linear (juce::uint8 channel)
{
    const double c = channel / 255.0;
    // Channels up to 10 (0.0392) take the straight piece, 11 and above the power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}
} // namespace

double relativeLuminance (juce::Colour colour)
{
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

double ratio (juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace ColourContrast
