#pragma once

#include <juce_graphics/juce_graphics.h>

// What every view of the centre display draws with: the curve stroke, the fixed colours of the
// red-metal look (which replace the theme's there) and the few ways a curve is put on screen.
namespace DisplayStyle
{
// Every curve of the display: 2 px, curved joints, round ends.
inline const juce::PathStrokeType kCurveStroke { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

inline const juce::Colour kRedCurve { 0xffffa348 };       // curves and the "on" colour
inline const juce::Colour kRedSecondCurve { 0xffffd29a }; // filter 2 and the markers' inner dot
inline const juce::Colour kRedCream { 0xfff4e1c7 };       // text and grid
inline const juce::Colour kRedBlockFill { 0xff211a13 };   // the FX view's effect blocks

// Point i of a curve: the first starts the path, the others extend it.
void addPoint (juce::Path& curve, int i, juce::Point<float> point);

// Strokes a curve in its colour, with the metal look's glow under it first when glow is set.
void strokeCurve (juce::Graphics& g, const juce::Path& curve, juce::Colour colour, bool glow);

// The straight line, in the theme's grid colour, of a view with nothing to show.
void drawFlatLine (juce::Graphics& g, float left, float right, float y);
} // namespace DisplayStyle
