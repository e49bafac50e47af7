/*
 * Checks the outlines CenterDisplay builds for its trapezoid and for the blocks on either side of
 * it. Each path is broken into corner lists and compared point by point, so drawing order matters
 * as well as position. Two tests use a hand-built grid at scale 1 with fixed coordinates; the last
 * derives layouts from a width and height and checks relations that hold at each scale.
 */
#include "editor/CenterDisplay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Points = std::vector<juce::Point<float>>;

// The corners of each closed sub-path, in drawing order.
std::vector<Points> cornersOf (const juce::Path& path)
{
    std::vector<Points> subPaths;
    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            subPaths.emplace_back();
        // Close markers are skipped, so the first corner is not repeated at the end. Curves would
        // be dropped too, so this suits only straight-edged outlines.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            subPaths.back().push_back ({ it.x1, it.y1 });
    }
    return subPaths;
}

void expectCorners (const Points& actual, const Points& expected)
{
    // Keeps the loop from indexing past a shorter list. It returns from this helper only; the
    // calling test goes on.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 0.001f) << "corner " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 0.001f) << "corner " << i;
    }
}

// The grid at scale 1 as a tab fills it: origin (11, -2), 100-pixel cells, gap 5.
ScaledLayout unitGrid()
{
    ScaledLayout l;
    l.originX = 11;
    l.originY = -2;
    return l;
}
} // namespace

TEST (CenterDisplayTest, TheTrapezoidIsTwoColumnsWiderAtTheTop)
{
    const auto corners = cornersOf (CenterDisplay::trapezoidPath (unitGrid()));
    ASSERT_EQ (corners.size(), 1u);
    // The top is 395 wide and the bottom 195: each side moves in by one 100-pixel column between y
    // = 3 (-2 + 5) and y = 298 (-2 + 3 * 100).
    expectCorners (corners[0], { { 263.5f, 3.0f }, { 658.5f, 3.0f }, { 558.5f, 298.0f }, { 363.5f, 298.0f } });
}

TEST (CenterDisplayTest, TheSideBlocksKeepOneGapFromTheTrapezoidAndShareItsSlant)
{
    // The separating edges start from the trapezoid's corners rounded half to even (263.5 to
    // 264, 658.5 to 658), one gap further out; on row 3 each lower part slants by 95 * 100 / 295.
    const float slant = 95.0f * 100.0f / 295.0f;

    const auto left = cornersOf (CenterDisplay::separatedBlockPath (unitGrid(), false));
    ASSERT_EQ (left.size(), 2u);
    expectCorners (left[0], { { 16, 3 }, { 259, 3 }, { 359, 298 }, { 16, 298 } });
    expectCorners (left[1], { { 16, 303 }, { 439 - slant, 303 }, { 439, 398 }, { 16, 398 } });

    const auto right = cornersOf (CenterDisplay::separatedBlockPath (unitGrid(), true));
    ASSERT_EQ (right.size(), 2u);
    expectCorners (right[0], { { 911, 3 }, { 663, 3 }, { 563, 298 }, { 911, 298 } });
    expectCorners (right[1], { { 911, 303 }, { 483 + slant, 303 }, { 483, 398 }, { 911, 398 } });
}

TEST (CenterDisplayTest, TheLowerPartsLeaveTheSameNotchAtEveryScale)
{
    for (const float scale : { 0.96525f, 1.11375f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto l = ScaledLayout::forSize (juce::roundToInt (scale * 700 / 0.9f) + 1,
                                              juce::roundToInt (scale * 400 / 0.9f) + 46);
        const auto left = cornersOf (CenterDisplay::separatedBlockPath (l, false));
        const auto right = cornersOf (CenterDisplay::separatedBlockPath (l, true));
        ASSERT_EQ (left.size(), 2u);
        ASSERT_EQ (right.size(), 2u);

        const float notch = right[1][2].x - left[1][2].x;
        // Halving and doubling in integers drops an odd pixel: 24 * scale rounded to 27 counts as
        // 26. At scale 1 the sum is 24 + 20 = 44, which matches 483 - 439 in the test above.
        EXPECT_NEAR (notch, (float) (2 * (juce::roundToInt (24 * l.scale) / 2)) + 20 * l.scale, 0.001f);
        EXPECT_FLOAT_EQ (left[1][2].y, (float) (l.originY + 4 * l.row));
        EXPECT_FLOAT_EQ (left[0][0].x, (float) (l.originX + l.gap));
        EXPECT_FLOAT_EQ (right[0][0].x, (float) (l.originX + 9 * l.column));
    }
}
