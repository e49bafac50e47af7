#pragma once

#include "editor/ScaledLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

// The phone portrait view of a tab: its controls, laid out first on the landscape grid, are
// regrouped into four framed panels (upper left, upper right, lower left, lower right) and a
// centre row under them. The panel rectangles are kept in the tab's properties "portraitPanel0"
// to "portraitPanel3" for paint; a label's own font height is kept in its "portraitBaseFont".
namespace PortraitLayout
{
// The portrait background: a fixed red in theme 3, else the theme's background.
juce::Colour background();

// The colour of the portrait frames: white, unless white would vanish on the background (the
// "Light" theme's white page); then the blue of the dials' rims, which still shows where a frame's
// line falls half on each of two rows of pixels.
juce::Colour frameColour();

// Where the cells of one group go: perRow cells to a line across `width` pixels from (x, y).
struct CellArea
{
    int x, y, width, perRow;
};

// The k-th of `count` cells of a group, lines rowHeight apart; a short last line is centred.
juce::Rectangle<int> cellBounds (const CellArea& area, int k, int count, int rowHeight);

// In the portrait view paints the background and the panel frames and returns true (the tab
// then paints nothing else); elsewhere paints nothing and returns false.
bool paint (juce::Component& tab, juce::Graphics& g);

// The last step of a tab's resized. In the portrait view moves the tab's controls into the
// portrait panels, the cells of the components in `first` ahead of the others of their group;
// elsewhere gives every enlarged label its own font height back.
void reflow (juce::Component& tab, const ScaledLayout& layout, std::initializer_list<juce::Component*> first);
} // namespace PortraitLayout
