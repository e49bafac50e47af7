/*
 * Turns sizes, ranges and flags into drawing numbers for dials, tabs and buttons. The functions
 * are independent and keep no state, so they may be called in any order, and each clamps or falls
 * back on input it cannot use.
 */
#include "editor/LookGeometry.h"

#include <algorithm>
#include <cmath>

namespace LookGeometry
{
int dialTickDivisions (double minimum, double maximum, double interval, bool octaveScale)
{
    constexpr int kOctaveDivisions = 4;
    constexpr int kDefaultDivisions = 10;
    constexpr int kMostSteps = 15;
    // Division rarely gives an exact whole, so a step count this close to one still counts as
    // stepped.
    constexpr double kWholeTolerance = 0.0001;

    if (octaveScale)
        return kOctaveDivisions;

    // A range of 0 to 5 in steps of 0.5 gives 10 divisions; 0 to 1 in steps of 0.3 gives 3.33, not
    // whole, and takes the default.
    const double steps = interval > 0.0 ? (maximum - minimum) / interval : 0.0;
    const double whole = std::round (steps);
    if (steps >= 1.0 && steps <= kMostSteps && std::abs (steps - whole) <= kWholeTolerance)
        return (int) whole;
    return kDefaultDivisions;
}

float dialAngle (float proportion)
{
    return kDialStartAngle + juce::jlimit (0.0f, 1.0f, proportion) * kDialSweep;
}

int sharedTabWidth (int totalWidth, int numTabs, int tabIndex)
{
    if (numTabs <= 0)
        return 0;
    // The widths add up to totalWidth exactly: 100 px over 7 tabs gives 15, 15, then five times
    // 14.
    return totalWidth / numTabs + (tabIndex < totalWidth % numTabs ? 1 : 0);
}

bool usesWideButtonFace (int width, int height)
{
    return (double) width > 3.2 * (double) height;
}

float tabGap (bool isMainBar, double panelGap, float buttonHeight)
{
    return isMainBar ? (float) panelGap : std::min (0.25f * buttonHeight, 10.0f);
}

TabShape tabShape (juce::Rectangle<float> bounds, bool isFirst, bool isLast, float gap, bool liftForMetal)
{
    constexpr float kEndTrim = 16.0f;
    constexpr float kMetalLift = 3.0f;

    float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    if (isFirst)
    {
        x += kEndTrim;
        w = std::max (w - kEndTrim, 0.0f);
    }
    if (isLast)
        w = std::max (w - kEndTrim, 0.0f);

    // The drop never exceeds the height, so h cannot go negative. With h 30 and gap 7.5 the tab
    // starts 7.5 lower and ends up 20.5 high.
    const float drop = std::min (h, gap);
    y += drop;
    h -= drop;
    if (h > 6.0f)
        h -= 2.0f; // a little air below the tabs, unless that would leave no tab at all

    if (liftForMetal)
        y -= kMetalLift;

    return { { x, y, w, h }, isFirst, isLast };
}

int toggleBoxSize (int buttonHeight)
{
    return std::max (buttonHeight - 4, 0);
}
} // namespace LookGeometry
