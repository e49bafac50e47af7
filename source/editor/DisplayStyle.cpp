/*
 * Builds and strokes the display's curves with one shared stroke. Points go through addPoint from
 * index 0, since that index opens the sub-path; strokeCurve then paints the finished path, and
 * drawFlatLine sends its two-point line the same way.
 */
#include "editor/DisplayStyle.h"

#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

namespace DisplayStyle
{
void addPoint (juce::Path& curve, int i, juce::Point<float> point)
{
    if (i == 0)
        curve.startNewSubPath (point);
    else
        curve.lineTo (point);
}

void strokeCurve (juce::Graphics& g, const juce::Path& curve, juce::Colour colour, bool glow)
{
    if (glow)
        RedMetal::curveGlow (g, curve, colour);
    g.setColour (colour);
    g.strokePath (curve, kCurveStroke);
}

void drawFlatLine (juce::Graphics& g, float left, float right, float y)
{
    juce::Path line;
    line.startNewSubPath (left, y);
    line.lineTo (right, y);
    strokeCurve (g, line, ThemeManager::getInstance().activeTheme.gridLine, false);
}
} // namespace DisplayStyle
