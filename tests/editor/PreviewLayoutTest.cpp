/*
 * Two tables pin the arithmetic of the preview window: the size it opens at with its resize
 * limits, and how the row of controls along its top shares out the width. The tests pass plain
 * numbers and compare plain geometry, so each row can be checked by hand.
 */
#include "editor/PreviewLayout.h"

#include <gtest/gtest.h>

namespace
{
using Point = juce::Point<int>;
using Rect = juce::Rectangle<int>;
} // namespace

TEST (PreviewLayoutTest, TheWindowFitsThePreviewedScreenWithinHalfAndTwiceItsSize)
{
    struct Case
    {
        const char* name;
        int layoutClass;
        std::pair<int, int> screen;
        bool keyboard, bar;
        Point size, minimum, maximum;
    };
    // The bar's 28 pixels are added after scaling. For the desktop with keyboard, 620 + 28 = 648
    // opens, 310 + 28 = 338 is the minimum and 1240 + 28 = 1268 the maximum.
    const Case cases[] = {
        { "desktop with keyboard", 0, { 0, 0 }, true, true, { 897, 648 }, { 448, 338 }, { 1794, 1268 } },
        { "desktop without keyboard", 0, { 0, 0 }, false, true, { 897, 548 }, { 448, 288 }, { 1794, 1068 } },
        { "desktop for the autorun", 0, { 0, 0 }, true, false, { 897, 620 }, { 448, 310 }, { 1794, 1240 } },
        // A tablet's screen shows at 80 %; the keyboard lives inside the screen.
        { "iPad", 1, { 1194, 790 }, true, true, { 955, 660 }, { 597, 423 }, { 2388, 1608 } },
        { "iPad without keyboard", 1, { 1194, 790 }, false, true, { 955, 660 }, { 597, 423 }, { 2388, 1608 } },
        { "iPad for the autorun", 1, { 1194, 790 }, true, false, { 955, 632 }, { 597, 395 }, { 2388, 1580 } },
        { "iPhone landscape", 2, { 750, 381 }, true, true, { 750, 409 }, { 375, 218 }, { 1500, 790 } },
        { "iPhone portrait", 2, { 402, 778 }, false, true, { 402, 806 }, { 201, 417 }, { 804, 1584 } },
        { "a phone screen from the environment", 2, { 801, 399 }, true, false, { 801, 399 }, { 400, 199 }, { 1602, 798 } },
    };
    for (const auto& c : cases)
    {
        // Limits come from the full screen, not the opening size: the iPad opens 955 wide but
        // ranges from 597 to 2388. Odd halves round down, 801 to 400.
        const auto plan = PreviewLayout::window (c.layoutClass, c.screen, c.keyboard, c.bar);
        EXPECT_EQ (plan.size, c.size) << c.name;
        EXPECT_EQ (plan.minimum, c.minimum) << c.name;
        EXPECT_EQ (plan.maximum, c.maximum) << c.name;
    }
}

TEST (PreviewLayoutTest, TheBarGivesThePreviewButtonWhatTheSwitchesLeave)
{
    struct Case
    {
        int width, height;
        Rect preview, bassline, lockArp;
    };
    // Margins and gaps are 6, so the button gets width - 214, held between 80 and 220: 300 leaves
    // 86, while 897 would leave 683 and is cut to 220.
    const Case cases[] = {
        { 897, 548, { 6, 2, 220, 24 }, { 232, 2, 100, 24 }, { 338, 2, 90, 24 } },
        { 300, 548, { 6, 2, 86, 24 }, { 98, 2, 100, 24 }, { 204, 2, 90, 24 } },
        // Narrower than the controls: the button keeps 80 and the switches take what is left.
        { 100, 548, { 6, 2, 80, 24 }, { 92, 2, 2, 24 }, { 94, 2, 0, 24 } },
        // A window shorter than the bar squeezes the row.
        { 897, 10, { 6, 2, 220, 6 }, { 232, 2, 100, 6 }, { 338, 2, 90, 6 } },
        { 0, 0, { 6, 2, 0, 0 }, { 6, 2, 0, 0 }, { 6, 2, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto row = PreviewLayout::barRow (c.width, c.height);
        EXPECT_EQ (row.preview, c.preview) << c.width << " x " << c.height;
        EXPECT_EQ (row.bassline, c.bassline) << c.width << " x " << c.height;
        EXPECT_EQ (row.lockArp, c.lockArp) << c.width << " x " << c.height;
    }
}
