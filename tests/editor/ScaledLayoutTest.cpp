/*
 * Checks how a tab's width and height become a scale, and how that scale becomes whole-pixel
 * positions and sizes. The expected scale is the smaller of width * 0.9 / 700 and (height - 45) *
 * 0.9 / 400, held between 0.96525 and 1.5. One table covers the scale alone, a second compares the
 * full set of fields at both bounds. The last two tests look at a layout before it has been
 * computed and at the effect of the preview view.
 */
#include "editor/ScaledLayout.h"

#include "support/EditorDefaults.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (ScaledLayoutTest, TheScaleFollowsTheShorterSideWithinItsBounds)
{
    struct Case
    {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        { 897, 540, 1.11375f },  // (540 - 45) * 0.9 / 400, below 897 * 0.9 / 700
        { 700, 2000, 0.96525f }, // 0.9 by the width, raised to the smallest grid
        { 897, 440, 0.96525f },  // the portrait design size lies below the smallest grid
        { 0, 0, 0.96525f },
        { 0, 600, 0.96525f },
        { 1200, -5, 0.96525f },
        { 3000, 3000, 1.5f },
        { 1794, 1040, 1.5f },
        { 1000, 600, 1.24875f },
        { 1000, 900, 1.2857143f }, // the width limits: 1000 * 0.9 / 700
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ScaledLayout::forSize (c.width, c.height).scale, c.scale) << c.width << " x " << c.height;
}

TEST (ScaledLayoutTest, EveryFieldFollowsTheScale)
{
    struct Expected
    {
        int width, height;
        // Halves go to the even neighbour: at scale 1.5 the gap of 5 becomes 7.5 and then 8, while
        // labelTop 75 becomes 112.5 and then 112. An inset centres its control in the column: (150
        // - 90) / 2 = 30 for the dial, and (97 - 58) / 2 is cut from 19.5 to 19.
        ScaledLayout layout;
    };
    // scale, originX, originY, column, row, size45, gap, dialSize, labelHeight, comboWidth,
    // comboHeight, toggleSize, dialTop, comboTop, labelTop, size10, size35, and the three insets.
    const Expected cases[] = {
        { 0, 0, { 0.96525f, 11, -2, 97, 97, 43, 5, 58, 19, 77, 24, 23, 14, 31, 72, 10, 34, 19, 10, 37 } },
        { 3000, 3000, { 1.5f, 8, -2, 150, 150, 68, 8, 90, 30, 120, 38, 36, 22, 48, 112, 15, 52, 30, 15, 57 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout.scale);
        const auto l = ScaledLayout::forSize (c.width, c.height);
        const auto& e = c.layout;
        EXPECT_FLOAT_EQ (l.scale, e.scale);
        // The order here must match expected below, as the loop compares by index; field 1 in a
        // failure message is originX, since the scale is checked apart.
        const int actual[] = { l.originX, l.originY, l.column, l.row, l.size45, l.gap, l.dialSize, l.labelHeight,
                               l.comboWidth, l.comboHeight, l.toggleSize, l.dialTop, l.comboTop, l.labelTop,
                               l.size10, l.size35, l.dialInset, l.comboInset, l.toggleInset };
        const int expected[] = { e.originX, e.originY, e.column, e.row, e.size45, e.gap, e.dialSize, e.labelHeight,
                                 e.comboWidth, e.comboHeight, e.toggleSize, e.dialTop, e.comboTop, e.labelTop,
                                 e.size10, e.size35, e.dialInset, e.comboInset, e.toggleInset };
        for (size_t i = 0; i < std::size (actual); ++i)
            EXPECT_EQ (actual[i], expected[i]) << "field " << i + 1;
    }
}

TEST (ScaledLayoutTest, ATabHoldsTheDesignGridBeforeItsFirstLayout)
{
    const ScaledLayout l;
    EXPECT_FLOAT_EQ (l.scale, 1.0f);
    EXPECT_EQ (l.originX, 0);
    EXPECT_EQ (l.originY, 0);
    EXPECT_EQ (l.column, 100);
    EXPECT_EQ (l.gap, 5);
    EXPECT_EQ (l.labelTop, 75);
    EXPECT_EQ (l.dialInset, 20);
    EXPECT_EQ (l.comboInset, 10);
    EXPECT_EQ (l.toggleInset, 38);
}

TEST (ScaledLayoutTest, APortraitTabIsLaidOutOnTheDesignSize)
{
    test::ScopedEditorDefaults restore;
    juce::Component tab;
    tab.setSize (1794, 1040);
    EXPECT_FLOAT_EQ (ScaledLayout::forTab (tab).scale, 1.5f);

    // The tab keeps its 1794 x 1040, so the drop to the smallest scale comes from the view alone.
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    EXPECT_FLOAT_EQ (ScaledLayout::forTab (tab).scale, 0.96525f);

    Layout::setPreviewView (Layout::PreviewView::PhoneLandscape);
    EXPECT_FLOAT_EQ (ScaledLayout::forTab (tab).scale, 1.5f);
}
