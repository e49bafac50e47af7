#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a drop-down panel opens and where its parts sit: a function of its row count, its section
// buttons, the area it opens from and the vertical range it may occupy, so that it can be checked
// without a window.
namespace DropdownLayout
{
inline constexpr int kRowHeight = 24;

struct Placement
{
    juce::Rectangle<int> panel;        // the visible panel
    juce::Rectangle<int> systemButton; // the section buttons; empty without sections
    juce::Rectangle<int> userButton;
    juce::Rectangle<int> list;
};

// The panel takes the anchor's x and width. It opens below or above the anchor, wherever it fits,
// preferring below; when it fits in the range but on neither side it covers the anchor; when even
// the range is too small it takes the roomier side and its list scrolls.
Placement place (int rowCount, bool withSections, juce::Rectangle<int> anchor, int topLimit, int bottomLimit);

// Where the modulation-target picker opens from: the box's place, 220 wide, kept 8 pixels inside the
// canvas's edges. box is in canvas coordinates.
juce::Rectangle<int> targetAnchor (juce::Rectangle<int> box, int canvasWidth);

// Where a menu panel opens from: the box's place, as wide as its widest item with room for the
// margins and the scroll bar (never narrower than the box or 120), kept 8 pixels inside the canvas.
juce::Rectangle<int> menuAnchor (juce::Rectangle<int> box, int canvasWidth, float widestItemWidth);

// The list's scroll offset that puts the selected row in the middle of a viewport of the given
// height, without scrolling past either end of the list.
int centredScrollTop (int selectedRow, int rowCount, int visibleHeight);
} // namespace DropdownLayout
