#pragma once

#include <juce_graphics/juce_graphics.h>

// How far apart two colours read to the eye: the relative luminance of the sRGB standard and the
// contrast ratio between two luminances, from 1 (the same) to 21 (black on white). Alpha is ignored.
namespace ColourContrast
{
double relativeLuminance (juce::Colour colour);

// At least 1: the lighter colour's luminance plus 0.05 over the darker one's plus 0.05.
double ratio (juce::Colour a, juce::Colour b);
} // namespace ColourContrast
