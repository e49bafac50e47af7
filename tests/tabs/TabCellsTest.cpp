// Where dials, toggles and menus sit in a page's grid, plain and in the larger metal look.
#include "tabs/TabCells.h"

#include <gtest/gtest.h>

namespace
{
using TabCells::Cell;
using Rect = juce::Rectangle<int>;

// The smallest grid (any page up to 897 x 440) and the largest.
const ScaledLayout kSmall = ScaledLayout::forSize (897, 434);
const ScaledLayout kLarge = ScaledLayout::forSize (1794, 1040);
} // namespace

TEST (TabCells, DialsGrowAroundTheirCentreInMetalAndTheBottomRowStepsDown)
{
    struct Case
    {
        // A reference, though the last row below passes a temporary. It lives as long as the array
        // only because the rows are brace-initialised aggregates; giving Case a constructor would
        // leave it dangling.
        const ScaledLayout& layout;
        Cell cell;
        bool metal;
        Rect dial, label;
    };
    // In metal the small dial grows from 58 to 73 and starts 7 further left and up, half the
    // growth rounded down, while its label drops by 3. In row 3 everything sits another 5 lower:
    // the dial at 303 - 7 + 5 = 301, the label at 361 + 3 + 5 = 369. On the large grid the dial
    // gains 12 on each side and the label drops by 4.
    const Case cases[] = {
        { kSmall, { 0, 0 }, false, { 30, 12, 58, 58 }, { 30, 70, 58, 19 } },
        { kSmall, { 0, 0 }, true, { 23, 5, 73, 73 }, { 30, 73, 58, 19 } },
        { kSmall, { 0, 3 }, false, { 30, 303, 58, 58 }, { 30, 361, 58, 19 } },
        { kSmall, { 0, 3 }, true, { 23, 301, 73, 73 }, { 30, 369, 58, 19 } },
        { kSmall, { 8, 2 }, false, { 806, 206, 58, 58 }, { 806, 264, 58, 19 } },
        { kLarge, { 0, 0 }, false, { 38, 20, 90, 90 }, { 38, 110, 90, 30 } },
        { kLarge, { 0, 0 }, true, { 26, 8, 114, 114 }, { 38, 114, 90, 30 } },
        { kLarge, { 5, 3 }, true, { 776, 466, 114, 114 }, { 788, 572, 90, 30 } },
        // Before its first layout a page has the design grid.
        { ScaledLayout(), { 1, 1 }, false, { 120, 115, 60, 60 }, { 120, 175, 60, 20 } },
    };
    for (const auto& c : cases)
    {
        const auto placed = TabCells::dial (c.layout, c.cell, c.metal);
        // Compared as text so that a failure prints the bounds; cell and look are added because
        // the rows have no names.
        EXPECT_EQ (placed.control.toString(), c.dial.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
        EXPECT_EQ (placed.label.toString(), c.label.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
    }
}

TEST (TabCells, TogglesSitInTheDialsPlaceWithACellWideLabel)
{
    struct Case
    {
        const ScaledLayout& layout;
        Cell cell;
        bool metal;
        Rect toggle, label;
    };
    // The toggle keeps its size in metal. In row 3 it takes the same step of 5 as the dials, 320
    // to 325; in row 1 it stays at 126 and only the label moves. The label spans the whole cell,
    // 97 wide on the small grid, with the toggle centred above it.
    const Case cases[] = {
        { kSmall, { 8, 3 }, false, { 824, 320, 23, 23 }, { 787, 361, 97, 19 } },
        { kSmall, { 8, 3 }, true, { 824, 325, 23, 23 }, { 787, 369, 97, 19 } },
        { kSmall, { 2, 1 }, true, { 242, 126, 23, 23 }, { 205, 170, 97, 19 } },
        { kLarge, { 8, 3 }, false, { 1265, 497, 36, 36 }, { 1208, 560, 150, 30 } },
    };
    for (const auto& c : cases)
    {
        const auto placed = TabCells::toggle (c.layout, c.cell, c.metal);
        EXPECT_EQ (placed.control.toString(), c.toggle.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
        EXPECT_EQ (placed.label.toString(), c.label.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
    }
}

TEST (TabCells, MenusAreCentredInTheirCellWithTheLabelAtTheLabelLine)
{
    // No look is passed, so this covers the default, which must be the plain one. The strings read
    // x, y, width, height.
    const auto small = TabCells::menu (kSmall, { 0, 1 });
    EXPECT_EQ (small.control.toString(), "21 126 77 24");
    EXPECT_EQ (small.label.toString(), "21 167 77 19");
    const auto large = TabCells::menu (kLarge, { 7, 2 });
    EXPECT_EQ (large.control.toString(), "1073 346 120 38");
    EXPECT_EQ (large.label.toString(), "1073 410 120 30");
}

TEST (TabCells, MenusAmongMetalDialsLowerTheirLabelsWithTheDials)
{
    struct Case
    {
        const ScaledLayout& layout;
        Cell cell;
        bool metal;
        Rect menu, label;
    };
    // Unlike dials and toggles, the menu itself never moves for metal, not even in row 3, where it
    // stays at 320. Only its label follows the dials' labels, 167 to 170 in row 1 and to 369 in
    // row 3, so that captions along a row stay level.
    const Case cases[] = {
        { kSmall, { 0, 1 }, false, { 21, 126, 77, 24 }, { 21, 167, 77, 19 } },
        { kSmall, { 0, 1 }, true, { 21, 126, 77, 24 }, { 21, 170, 77, 19 } },
        { kSmall, { 1, 3 }, true, { 118, 320, 77, 24 }, { 118, 369, 77, 19 } },
        { kLarge, { 8, 3 }, true, { 1223, 496, 120, 38 }, { 1223, 572, 120, 30 } },
    };
    for (const auto& c : cases)
    {
        const auto placed = TabCells::menu (c.layout, c.cell, c.metal);
        EXPECT_EQ (placed.control.toString(), c.menu.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
        EXPECT_EQ (placed.label.toString(), c.label.toString()) << c.cell.column << "," << c.cell.row << " metal " << c.metal;
    }
}
