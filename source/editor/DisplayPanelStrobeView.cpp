// The strobe view of the settings tab: one period of the playing note, held still by starting
// every frame at the latest rising zero crossing.
#include "editor/DisplayPanel.h"

#include "editor/DisplayStyle.h"
#include "editor/RedMetal.h"
#include "editor/StrobeWindow.h"
#include "editor/ThemeManager.h"

#include <algorithm>

namespace
{
constexpr float kFill = 0.85f;   // of the half height, at the loudest point
constexpr float kFollow = 0.35f; // of the way to a new level per frame
constexpr int kFewestPoints = 64;
} // namespace

void DisplayPanel::drawStrobe (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& theme = ThemeManager::getInstance().activeTheme;
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float midY = y + h / 2.0f;

    g.setColour (theme.outline);
    g.drawHorizontalLine ((int) midY, x, x + w);

    const auto& record = processor.sharedDisplayRecord;
    const auto cycle = StrobeWindow::find (record);
    if (! cycle.valid)
    {
        strobeGain = 0.0f;
        DisplayStyle::drawFlatLine (g, x, x + w, midY);
        return;
    }

    // A new note takes its scale at once, then level changes are followed smoothly.
    const float target = kFill * (h / 2.0f) / cycle.peak;
    strobeGain = strobeGain <= 0.0f ? target : strobeGain + kFollow * (target - strobeGain);

    const int n = std::max ((int) w, kFewestPoints);
    juce::Path curve;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / (double) (n - 1);
        const float s = StrobeWindow::sampleAt (record, cycle.start + t * cycle.period);
        DisplayStyle::addPoint (curve, i, { x + (float) t * w, std::clamp (midY - s * strobeGain, y, y + h) });
    }
    // No glow: the scope is a measurement, not a shape.
    DisplayStyle::strokeCurve (g, curve, RedMetal::active (*this) ? DisplayStyle::kRedCurve : theme.accent, false);
}
