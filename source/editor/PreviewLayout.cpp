/*
 * Turns a layout class and an editor size into plain numbers, for the preview window and for the
 * bar's three controls. Neither function keeps state or touches a component. Both share
 * kBarHeight: the window grows by it when the bar is shown, and the row is cut from a strip of
 * that height.
 */
#include "editor/PreviewLayout.h"

#include "editor/EditorLayout.h"

#include <algorithm>

namespace PreviewLayout
{
namespace
{
constexpr int kTabletClass = 1;
constexpr double kTabletScale = 0.8; // a tablet's screen would not fit most desktops at full size

constexpr int kRowInsetX = 6;
constexpr int kRowInsetY = 2;
constexpr int kGap = 6;
constexpr int kPreviewMaxWidth = 220;
constexpr int kPreviewMinWidth = 80;
constexpr int kBasslineWidth = 100;
constexpr int kLockArpWidth = 90;
// What the preview button leaves for the switches and their gaps.
constexpr int kSwitchesWidth = kGap + kBasslineWidth + kGap + kLockArpWidth;
} // namespace

WindowPlan window (int layoutClass, std::pair<int, int> screen, bool keyboardVisible, bool withBar)
{
    const auto design = EditorLayout::designSize (false, keyboardVisible);
    const int w = layoutClass == 0 ? design.x : screen.first;
    const int h = layoutClass == 0 ? design.y : screen.second;
    const int bar = withBar ? kBarHeight : 0;
    const double scale = layoutClass == kTabletClass ? kTabletScale : 1.0;

    WindowPlan plan;
    // The limits come from the unscaled size, and the bar is added after scaling. A 1024 x 768
    // tablet with the bar opens at 819 x 642, with a minimum of 512 x 412.
    plan.minimum = { w / 2, h / 2 + bar };
    plan.maximum = { 2 * w, 2 * h + bar };
    plan.size = { juce::roundToInt (w * scale), juce::roundToInt (h * scale) + bar };
    return plan;
}

BarRow barRow (int editorWidth, int editorHeight)
{
    const int barHeight = std::min (kBarHeight, editorHeight);
    juce::Rectangle<int> row (kRowInsetX, kRowInsetY, std::max (editorWidth - 2 * kRowInsetX, 0),
                              std::max (barHeight - 2 * kRowInsetY, 0));

    BarRow placed;
    // Each removal is capped at the width still left, so no control runs past the row. At editor
    // width 400 the row is 388 and the preview gets 186; at 200 it gets its minimum of 80, the
    // bassline switch 100 and the last switch nothing.
    placed.preview = row.removeFromLeft (std::min ({ kPreviewMaxWidth, row.getWidth(), std::max (kPreviewMinWidth, row.getWidth() - kSwitchesWidth) }));
    row.removeFromLeft (std::min (kGap, row.getWidth()));
    placed.bassline = row.removeFromLeft (std::min (kBasslineWidth, row.getWidth()));
    row.removeFromLeft (std::min (kGap, row.getWidth()));
    placed.lockArp = row.removeFromLeft (std::min (kLockArpWidth, row.getWidth()));
    return placed;
}
} // namespace PreviewLayout
