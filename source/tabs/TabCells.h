#pragma once

#include "editor/ScaledLayout.h"

#include <juce_graphics/juce_graphics.h>

// Where a control sits in a cell of a page's grid. Pure: the pages' resized functions apply these
// rectangles. `redMetal` is true while theme 3 is current: its dials are drawn larger, so they
// grow around the same centre and their labels step down to make room.
namespace TabCells
{
struct Cell
{
    int column;
    int row;
};

// A control and the label that names it.
struct Placement
{
    juce::Rectangle<int> control;
    juce::Rectangle<int> label;
};

// A design length in the page's scale, rounded as every length of the grid is.
int scaled (const ScaledLayout& layout, float designPixels);

// The top-left corner of a cell.
juce::Point<int> cellOrigin (const ScaledLayout& layout, Cell cell);

// The square a metal dial takes in place of a plain one: 76 design pixels, centred on it.
juce::Rectangle<int> metalDial (const ScaledLayout& layout, juce::Rectangle<int> plainDial);

// A dial with its label under it.
Placement dial (const ScaledLayout& layout, Cell cell, bool redMetal);

// A toggle in the place of a dial, its label centred across the whole cell.
Placement toggle (const ScaledLayout& layout, Cell cell, bool redMetal);

// A menu near the top of its cell with its label where a dial's label would be.
Placement menu (const ScaledLayout& layout, Cell cell);

// The same menu among metal dials: its label steps down with theirs, so a row's labels stay level.
Placement menu (const ScaledLayout& layout, Cell cell, bool redMetal);
} // namespace TabCells
