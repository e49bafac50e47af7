/*
 * Checks the pure geometry of the dropdowns with integer rectangles, without creating a component.
 * Anchor functions turn a clicked box into an anchor inside the canvas, place puts the panel
 * below, above or over an anchor and divides it into buttons and list, and centredScrollTop picks
 * the list's starting scroll position. The expected numbers rest on shared measures: rows of 24,
 * an inner margin of 8, a gap of 4 to the anchor and 28 more for the section buttons. Changing one
 * of these shifts many of the tables at once.
 */
#include "editor/DropdownLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

struct PlacementCase
{
    const char* name;
    int rows;
    bool sections;
    Rect anchor;
    int topLimit, bottomLimit;
    Rect panel;
};

// Lets a failed check print the case's name instead of its raw bytes.
std::ostream& operator<< (std::ostream& out, const PlacementCase& c)
{
    return out << c.name;
}
} // namespace

// Three rows need 3 * 24 + 16 = 88. Below the anchor the panel starts at 325 + 4 = 329 and would
// end at 417, so a bottom limit of 417 still fits and 360 does not. Above, it starts at 300 - 4 -
// 88 = 208. Sixteen rows need 400: more than the 196 on either side but less than the range of
// 420, so the panel covers the anchor and ends at the bottom limit. Thirty rows are cut to the
// larger side.
TEST (DropdownLayoutTest, PanelOpensWhereItFitsAndCoversTheAnchorOnlyWhenNeitherSideHoldsIt)
{
    const PlacementCase cases[] = {
        { "3 rows fit below", 3, false, { 100, 300, 220, 25 }, 8, 500, { 100, 329, 220, 88 } },
        { "3 rows open above when the room below is too short", 3, false, { 100, 300, 220, 25 }, 8, 360, { 100, 208, 220, 88 } },
        { "no rows still take one row", 0, false, { 100, 300, 220, 25 }, 8, 500, { 100, 329, 220, 40 } },
        { "no rows with sections", 0, true, { 100, 300, 220, 25 }, 8, 500, { 100, 329, 220, 68 } },
        { "3 rows with sections", 3, true, { 100, 300, 220, 25 }, 8, 500, { 100, 329, 220, 116 } },
        { "fits in the range but on neither side: covers the anchor", 16, false, { 40, 200, 220, 20 }, 0, 420, { 40, 20, 220, 400 } },
        { "over the range, more room below", 30, false, { 40, 100, 220, 20 }, 0, 420, { 40, 124, 220, 296 } },
        { "over the range, more room above", 30, false, { 40, 300, 220, 20 }, 0, 420, { 40, 0, 220, 296 } },
        { "over the range, equal rooms: below", 30, false, { 40, 200, 220, 20 }, 0, 420, { 40, 224, 220, 196 } },
        { "over a cramped range: never below one row", 5, false, { 0, 20, 80, 10 }, 0, 50, { 0, 34, 80, 40 } },
        { "over a cramped range with sections", 5, true, { 0, 20, 80, 10 }, 0, 50, { 0, 34, 80, 68 } },
        { "exactly enough room below", 3, false, { 100, 300, 220, 25 }, 0, 417, { 100, 329, 220, 88 } },
    };

    for (const auto& c : cases)
    {
        const auto placement = DropdownLayout::place (c.rows, c.sections, c.anchor, c.topLimit, c.bottomLimit);
        EXPECT_EQ (placement.panel, c.panel) << c;
    }
}

TEST (DropdownLayoutTest, ListAndSectionButtonsSitInsideThePanel)
{
    const Rect anchor { 100, 300, 220, 25 };

    const auto plain = DropdownLayout::place (3, false, anchor, 8, 500);
    // The margin of 8 is taken off each side: 220 - 16 = 204 wide, starting at 329 + 8 = 337.
    EXPECT_EQ (plain.list, Rect (108, 337, 204, 72));
    EXPECT_TRUE (plain.systemButton.isEmpty());
    EXPECT_TRUE (plain.userButton.isEmpty());

    const auto sections = DropdownLayout::place (3, true, anchor, 8, 500);
    // The buttons share 204 less a gap of 6, which is 99 each. The list moves down by 22 + 6 to
    // 365.
    EXPECT_EQ (sections.systemButton, Rect (108, 337, 99, 22));
    EXPECT_EQ (sections.userButton, Rect (213, 337, 99, 22));
    EXPECT_EQ (sections.list, Rect (108, 365, 204, 72));

    // An odd inner width gives the spare pixel to the User button.
    const auto odd = DropdownLayout::place (3, true, { 0, 0, 97, 20 }, 0, 500);
    // 97 - 16 - 6 = 75, split into 37 and 38.
    EXPECT_EQ (odd.systemButton, Rect (8, 32, 37, 22));
    EXPECT_EQ (odd.userButton, Rect (51, 32, 38, 22));

    // Narrower than the margins: nothing gets a negative width.
    const auto narrow = DropdownLayout::place (3, true, { 0, 0, 10, 20 }, 0, 500);
    EXPECT_EQ (narrow.list.getWidth(), 0);
    EXPECT_EQ (narrow.systemButton.getWidth(), 0);
    EXPECT_EQ (narrow.userButton.getWidth(), 0);
    // The gap between the buttons vanishes too; otherwise this would be 14.
    EXPECT_EQ (narrow.userButton.getX(), 8);
}

// The result is limited to the range from 0 to rows * 24 - visibleHeight. For row 39 centring asks
// for 936 - 108 = 828, but the list ends at 960 - 240 = 720. When the list is shorter than the
// view, 0 wins over the negative end.
TEST (DropdownLayoutTest, SelectedRowIsScrolledIntoTheMiddleWithoutPassingEitherEnd)
{
    struct ScrollCase
    {
        int row, rows, visibleHeight, top;
    };
    const ScrollCase cases[] = {
        { 0, 40, 240, 0 },     // the first row cannot be centred
        { 20, 40, 240, 372 },  // 20 * 24 - (240 - 24) / 2
        { 39, 40, 240, 720 },  // the last row: the end of the list
        { 3, 5, 240, 0 },      // a list shorter than the view never scrolls
        { 10, 40, 100, 202 },  // 240 - 76 / 2
    };
    for (const auto& c : cases)
        EXPECT_EQ (DropdownLayout::centredScrollTop (c.row, c.rows, c.visibleHeight), c.top)
            << "row " << c.row << " of " << c.rows << " in " << c.visibleHeight;
}

// Only x and the width change; y and height stay those of the box. The largest x is 897 - 220 - 8
// = 669, which keeps a margin of 8 on the right.
TEST (DropdownLayoutTest, TargetPickerOpensAtTheBoxTwoHundredTwentyWideInsideTheCanvas)
{
    struct AnchorCase
    {
        const char* name;
        Rect box;
        int canvasWidth;
        Rect anchor;
    };
    const AnchorCase cases[] = {
        { "at the box", { 100, 200, 150, 24 }, 897, { 100, 200, 220, 24 } },
        { "near the left edge", { 3, 200, 150, 24 }, 897, { 8, 200, 220, 24 } },
        { "at the left margin", { 8, 200, 150, 24 }, 897, { 8, 200, 220, 24 } },
        { "near the right edge", { 800, 200, 90, 24 }, 897, { 669, 200, 220, 24 } },
        { "exactly at the right limit", { 669, 50, 90, 20 }, 897, { 669, 50, 220, 20 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DropdownLayout::targetAnchor (c.box, c.canvasWidth), c.anchor) << c.name;
}

// The width is the widest item plus 48, rounded up: 150.2 becomes 199. The box's own width and 120
// are lower limits. For a width of 888 the right margin would ask for x = 1, but the left margin
// of 8 takes precedence, so the menu ends at 896.
TEST (DropdownLayoutTest, MenuIsAsWideAsItsWidestItemAndStaysInsideTheCanvas)
{
    struct AnchorCase
    {
        const char* name;
        Rect box;
        int canvasWidth;
        float widest;
        Rect anchor;
    };
    const AnchorCase cases[] = {
        { "the widest item rules", { 100, 200, 90, 24 }, 897, 150.2f, { 100, 200, 199, 24 } },
        { "never narrower than the box", { 100, 200, 180, 24 }, 897, 50.0f, { 100, 200, 180, 24 } },
        { "never narrower than 120", { 100, 200, 60, 24 }, 897, 20.0f, { 100, 200, 120, 24 } },
        { "near the left edge", { 2, 200, 60, 24 }, 897, 20.0f, { 8, 200, 120, 24 } },
        { "pushed in from the right edge", { 850, 200, 60, 24 }, 897, 20.0f, { 769, 200, 120, 24 } },
        // A menu nearly as wide as the canvas starts at the left margin.
        { "wider than the canvas allows", { 300, 200, 60, 24 }, 897, 840.0f, { 8, 200, 888, 24 } },
        { "just leaves room on the right", { 300, 200, 60, 24 }, 897, 832.0f, { 9, 200, 880, 24 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DropdownLayout::menuAnchor (c.box, c.canvasWidth, c.widest), c.anchor) << c.name;
}
