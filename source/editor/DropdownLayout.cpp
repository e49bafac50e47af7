#include "editor/DropdownLayout.h"

#include <algorithm>
#include <cmath>

namespace DropdownLayout
{
namespace
{
constexpr int kAnchorGap = 4;     // between the anchor and the panel
constexpr int kMargin = 8;        // between the panel's edge and its contents
constexpr int kButtonHeight = 22; // the section buttons' row ...
constexpr int kButtonGap = 6;     // ... and the gap between them and below them
constexpr int kPlainChrome = 2 * kMargin;
constexpr int kSectionChrome = kPlainChrome + kButtonHeight + kButtonGap;

constexpr int kCanvasMargin = 8;     // between an anchor and the canvas's left and right edges
constexpr int kTargetWidth = 220;
constexpr int kMenuTextRoom = 48;    // a menu item's margins and the list's scroll bar
constexpr int kMenuMinimumWidth = 120;
// A menu only keeps clear of the right edge while the canvas leaves it a sensible room there.
constexpr int kMenuMinimumSpare = 17;
} // namespace

Placement place (int rowCount, bool withSections, juce::Rectangle<int> anchor, int topLimit, int bottomLimit)
{
    const int chrome = withSections ? kSectionChrome : kPlainChrome;
    const int need = std::max (kRowHeight * rowCount, kRowHeight) + chrome;

    const int belowTop = anchor.getBottom() + kAnchorGap;
    const int aboveBottom = anchor.getY() - kAnchorGap;
    const int roomBelow = bottomLimit - belowTop;
    const int roomAbove = aboveBottom - topLimit;

    int y = 0;
    int height = need;
    if (need <= roomBelow || need <= roomAbove || need > bottomLimit - topLimit)
    {
        const bool above = need > roomBelow && roomAbove > roomBelow;
        // Never shorter than one row, so the panel stays usable when the chosen side is cramped.
        height = std::max (std::min (above ? roomAbove : roomBelow, need), chrome + kRowHeight);
        y = above ? aboveBottom - height : belowTop;
    }
    else
    {
        // Fits in the range but on neither side: sit at the bottom of the range, over the anchor.
        y = bottomLimit - need;
    }

    Placement placement;
    placement.panel = { anchor.getX(), y, anchor.getWidth(), height };

    const int innerX = anchor.getX() + kMargin;
    const int innerWidth = std::max (anchor.getWidth() - 2 * kMargin, 0);
    if (withSections)
    {
        const int buttonY = y + kMargin;
        const int systemWidth = std::min (innerWidth, (innerWidth - kButtonGap) / 2);
        const int gap = std::min (innerWidth - systemWidth, kButtonGap);
        placement.systemButton = { innerX, buttonY, std::max (systemWidth, 0), kButtonHeight };
        placement.userButton = { innerX + systemWidth + gap, buttonY, std::max (innerWidth - systemWidth - gap, 0), kButtonHeight };
    }
    placement.list = { innerX, y + chrome - kMargin, innerWidth, height - chrome };
    return placement;
}

juce::Rectangle<int> targetAnchor (juce::Rectangle<int> box, int canvasWidth)
{
    const int x = box.getX() < kCanvasMargin ? kCanvasMargin : std::min (box.getX(), canvasWidth - kTargetWidth - kCanvasMargin);
    return { x, box.getY(), kTargetWidth, box.getHeight() };
}

juce::Rectangle<int> menuAnchor (juce::Rectangle<int> box, int canvasWidth, float widestItemWidth)
{
    const int width = std::max ({ (int) std::ceil (widestItemWidth) + kMenuTextRoom, box.getWidth(), kMenuMinimumWidth });
    const int maxX = canvasWidth - width >= kMenuMinimumSpare ? canvasWidth - width - kCanvasMargin : kCanvasMargin;
    const int x = box.getX() < kCanvasMargin ? kCanvasMargin : std::min (box.getX(), maxX);
    return { x, box.getY(), width, box.getHeight() };
}

int centredScrollTop (int selectedRow, int rowCount, int visibleHeight)
{
    const int centred = selectedRow * kRowHeight - (visibleHeight - kRowHeight) / 2;
    return std::clamp (centred, 0, std::max (0, kRowHeight * rowCount - visibleHeight));
}
} // namespace DropdownLayout
