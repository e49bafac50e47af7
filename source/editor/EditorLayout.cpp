/*
 * Computes the editor's geometry from its arguments alone, without keeping state. Frames are given
 * in design coordinates, whose extent designSize returns for the orientation and keyboard; the
 * window limits are multiples of that size, and placeCanvas finds the scale and offset that fit it
 * into a real area.
 */
#include "editor/EditorLayout.h"

#include <algorithm>

namespace EditorLayout
{
namespace
{
constexpr int kLandscapeWidth = 897;
constexpr int kLandscapeHeight = 520;
constexpr int kPortraitWidth = 520;
constexpr int kPortraitHeight = 900;
constexpr int kLandscapeKeyboardHeight = 100;
constexpr int kPortraitKeyboardHeight = 160;
} // namespace

// The keyboard adds height below the rest and moves nothing: landscape grows from 897 x 520 to 897
// x 620, portrait from 520 x 900 to 520 x 1060.
juce::Point<int> designSize (bool portrait, bool keyboardVisible)
{
    if (portrait)
        return { kPortraitWidth, kPortraitHeight + (keyboardVisible ? kPortraitKeyboardHeight : 0) };
    return { kLandscapeWidth, kLandscapeHeight + (keyboardVisible ? kLandscapeKeyboardHeight : 0) };
}

juce::Point<int> minimumWindowSize (juce::Point<int> design)
{
    return { juce::roundToInt (0.75 * design.x), juce::roundToInt (0.75 * design.y) };
}

juce::Point<int> maximumWindowSize (juce::Point<int> design)
{
    return { 2 * design.x, 2 * design.y };
}

// The smaller ratio wins, so the whole design fits undistorted and the spare room is split evenly.
// A design of 897 x 520 in an area of 1794 x 1300 at the origin gets scale 2, x 0 and y 130. Both
// design sides must be non-zero.
CanvasPlacement placeCanvas (juce::Rectangle<int> area, juce::Point<int> design)
{
    CanvasPlacement placement;
    placement.scale = std::min ((float) area.getWidth() / (float) design.x, (float) area.getHeight() / (float) design.y);
    placement.x = (float) area.getX() + ((float) area.getWidth() - (float) design.x * placement.scale) / 2.0f;
    placement.y = (float) area.getY() + ((float) area.getHeight() - (float) design.y * placement.scale) / 2.0f;
    return placement;
}

// The two flags act separately: metalTheme shifts the preset bar's controls, metalSurface just the
// strip's text.
CanvasFrame landscapeFrame (bool metalTheme, bool metalSurface)
{
    CanvasFrame f;
    f.presetBarFrame = { 16, 8, 868, 40 };
    f.randomize = { 30, 17, 80, 22 };
    f.mutate = { 115, 17, 60, 22 };
    f.presetLabel = { 498, 12, 52, 32 };
    f.previousPreset = { 550, 17, 23, 22 };
    f.presetSelector = { 576, 17, 200, 22 };
    f.nextPreset = { 779, 17, 23, 22 };
    f.save = { 810, 17, 60, 22 };

    // The faceplate's engraved bar sits higher than the flat themes' frame.
    if (metalTheme)
    {
        for (auto* r : { &f.randomize, &f.mutate, &f.presetLabel, &f.previousPreset, &f.presetSelector, &f.nextPreset, &f.save })
            r->translate (0, -3);
        f.presetLabel.translate (-6, 0);
    }

    f.tabs = { 0, 48, 897, 472 };
    f.tabBarDepth = 38;
    f.messageStrip = { 15, 476, 870, 38 };
    f.stripTextOffset = metalSurface ? 4 : 0;
    // Lies below the 520 of the plain landscape height, inside the 100 that designSize adds for
    // the keyboard.
    f.keyboard = { 21, 523, 858, 92 };
    f.keyboardHighestKey = 84;
    // At 39 wide, 858 holds 22 white keys, three octaves up to key 84.
    f.keyWidth = 39.0f;
    return f;
}

// Fields not set here, such as the preset label and its bar frame, keep their CanvasFrame
// defaults.
CanvasFrame portraitFrame()
{
    CanvasFrame f;
    f.randomize = { 10, 8, 76, 30 };
    f.mutate = { 92, 8, 60, 30 };
    f.previousPreset = { 158, 8, 24, 30 };
    f.presetSelector = { 188, 8, 230, 30 };
    f.nextPreset = { 424, 8, 24, 30 };
    f.save = { 454, 8, 56, 30 };
    f.tabSelector = { 40, 48, 245, 30 };
    f.previousTab = { 10, 48, 24, 30 };
    f.nextTab = { 291, 48, 24, 30 };
    f.tabs = { 0, 84, 520, 746 };
    f.tabBarDepth = 0;
    f.messageStrip = { 10, 840, 500, 50 };
    f.keyboard = { 10, 902, 500, 148 };
    f.keyboardHighestKey = 72;
    // Fifteen white keys, two octaves from C3, across the strip's width.
    f.keyWidth = 500.0f / 15.0f;
    return f;
}

std::array<juce::Rectangle<int>, 2> displayDesignBounds()
{
    return { juce::Rectangle<int> { 692, 89, 189, 189 }, juce::Rectangle<int> { 354, 99, 189, 189 } };
}

std::optional<juce::Rectangle<int>> displayArea (juce::Rectangle<int> r, int tab, bool metalSurface)
{
    if (isTabIndex (tab) && metalSurface)
    {
        // Taken before the changes below, since the offsets are fractions of the original height.
        // A height of 189 gives a shift of 12, a new height of 155 and, on tab 0, 17 more on
        // either side.
        const auto h = r.getHeight();
        r.setY (r.getY() + juce::roundToInt (0.065 * h));
        r.setHeight (std::max (juce::roundToInt (0.82 * h), 0));
        // The oscillators' sum is a wide picture; the bezel there opens sideways too.
        if (tab == 0)
        {
            const auto d = juce::roundToInt (0.09 * h);
            r.setX (r.getX() - d);
            r.setWidth (std::max (r.getWidth() + 2 * d, 0));
        }
    }

    // Tested before the expansion, which would turn an empty rectangle into one 2 pixels across.
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return std::nullopt;
    return r.expanded (1);
}
} // namespace EditorLayout
