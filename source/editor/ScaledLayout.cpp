/*
 * Derives every size of a tab's grid from one scale factor, which is chosen from the tab's width
 * and height. forTab picks the size to measure, forSize turns it into metrics through scaleFor.
 * The result is a plain value that does not follow later resizing, so it has to be computed again
 * then.
 */
#include "editor/ScaledLayout.h"

#include "editor/LayoutClass.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace
{
constexpr float kMinScale = 0.96525f;
constexpr float kMaxScale = 1.5f;
// The tab size the portrait view lays out for before the controls are moved into its panels.
constexpr int kPortraitDesignWidth = 897;
constexpr int kPortraitDesignHeight = 440;

float scaleFor (int width, int height)
{
    if (width <= 0 || height <= 0)
        return kMinScale;

    // Whichever of height and width is shorter for the grid sets the scale.
    const float byHeight = (float) (height - 45) * 0.9f / 400.0f;
    // A 1200 x 700 tab gives 1.474 by height and 1.543 by width, so the height decides and a
    // column is 147 pixels.
    const float byWidth = (float) width * 0.9f / 700.0f;
    const float s = std::min ({ byHeight, byWidth, kMaxScale });
    // Also catches heights below 45, where byHeight is negative.
    return s > kMinScale ? s : kMinScale;
}
} // namespace

ScaledLayout ScaledLayout::forSize (int width, int height)
{
    ScaledLayout l;
    const float s = l.scale = scaleFor (width, height);
    const auto scaled = [s] (int designPixels) { return juce::roundToInt ((float) designPixels * s); };

    l.column = scaled (100);
    l.row = scaled (100);
    l.size45 = scaled (45);
    l.gap = scaled (5);
    l.dialSize = scaled (60);
    l.labelHeight = scaled (20);
    l.comboWidth = scaled (80);
    l.comboHeight = scaled (25);
    l.toggleSize = scaled (24);
    l.dialTop = scaled (15);
    l.comboTop = scaled (32);
    l.labelTop = scaled (75);
    l.size10 = scaled (10);
    l.size35 = scaled (35);
    // Insets come from the rounded sizes, not from scaled design values, so they match the cells
    // as drawn. An odd remainder goes to the right or bottom.
    l.dialInset = (l.column - l.dialSize) / 2;
    l.comboInset = (l.column - l.comboWidth) / 2;
    l.toggleInset = (l.column - l.toggleSize) / 2;
    // Keeps originX + gap at 16 at every scale.
    l.originX = 16 - l.gap;
    l.originY = -2;
    return l;
}

ScaledLayout ScaledLayout::forTab (const juce::Component& tab)
{
    // The design height gives only 0.889, so the portrait view gets the smallest scale, 0.96525,
    // whatever the tab's size.
    if (Layout::isPortrait())
        return forSize (kPortraitDesignWidth, kPortraitDesignHeight);
    return forSize (tab.getWidth(), tab.getHeight());
}
