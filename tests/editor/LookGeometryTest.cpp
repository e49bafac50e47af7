// The look-and-feel's numbers: dial scales, the main tab bar's shares, tab shapes, button faces.
#include "editor/LookGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

// The step count is the range divided by the interval, and it is used when it is whole and small:
// 15 is shown, while 48 and 100 fall back to 10. On an octave scale the 48 semitones are divided
// by 12, giving 4.
TEST (LookGeometry, DialTickDivisionsFollowTheRangesSteps)
{
    struct Case
    {
        double minimum, maximum, interval;
        bool octaveScale;
        int divisions;
    };
    const Case cases[] = {
        { 0, 1, 0.01, false, 10 },   // 100 steps: too many to show each
        { 1, 16, 1, false, 15 },
        { 0, 3, 1, false, 3 },
        { 0, 1, 1, false, 1 },
        { -24, 24, 1, true, 4 },     // one division per octave
        { -24, 24, 1, false, 10 },
        { 0, 1, 0, false, 10 },      // continuous
        { 0, 1.05, 0.1, false, 10 }, // 10.5 steps: not whole
        { 0, 1, 0.3, false, 10 },
        { 0, 0.1, 1, false, 10 },    // less than one step
        { 0, 1.5, 0.1, false, 15 },  // 15 within rounding
    };

    for (const auto& c : cases)
        EXPECT_EQ (LookGeometry::dialTickDivisions (c.minimum, c.maximum, c.interval, c.octaveScale), c.divisions)
            << c.minimum << ".." << c.maximum << " / " << c.interval << (c.octaveScale ? " octave" : "");
}

TEST (LookGeometry, DialAngleSweepsFromLowerLeftOverTheTopAndClamps)
{
    // Angles grow clockwise from three o'clock, as y points down on screen. The dial covers 1.5
    // pi, or 270 degrees: 0.75 pi is lower left, 2.25 pi lower right. Values outside 0 to 1 stop
    // at the ends.
    const float pi = juce::MathConstants<float>::pi;
    EXPECT_FLOAT_EQ (LookGeometry::dialAngle (0.0f), 0.75f * pi);
    EXPECT_FLOAT_EQ (LookGeometry::dialAngle (0.5f), 1.5f * pi); // straight up on screen
    EXPECT_FLOAT_EQ (LookGeometry::dialAngle (1.0f), 2.25f * pi);
    EXPECT_FLOAT_EQ (LookGeometry::dialAngle (-0.5f), LookGeometry::dialAngle (0.0f));
    EXPECT_FLOAT_EQ (LookGeometry::dialAngle (1.5f), LookGeometry::dialAngle (1.0f));
}

TEST (LookGeometry, SharedTabWidthsGiveTheRemainderToTheFirstTabs)
{
    // 900 / 7 is 128 with 4 left over, so the first four tabs get one pixel more: 4 x 129 + 3 x
    // 128 = 900. The bar is filled without a gap.
    const int expected[] = { 129, 129, 129, 129, 128, 128, 128 };
    int total = 0;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (LookGeometry::sharedTabWidth (900, 7, i), expected[i]) << i;
        total += LookGeometry::sharedTabWidth (900, 7, i);
    }
    EXPECT_EQ (total, 900);
    EXPECT_EQ (LookGeometry::sharedTabWidth (900, 1, 0), 900);
    // With no tabs the width is 0, so the count must not be used as a divisor unchecked.
    EXPECT_EQ (LookGeometry::sharedTabWidth (900, 0, 0), 0);
}

TEST (LookGeometry, OnlyButtonsWiderThanThreePointTwoHeightsTakeTheLongFace)
{
    // 64 is exactly 3.2 x 20 and 80 is 3.2 x 25. The limit itself still takes the normal face; one
    // pixel more changes it.
    EXPECT_FALSE (LookGeometry::usesWideButtonFace (64, 20));
    EXPECT_TRUE (LookGeometry::usesWideButtonFace (65, 20));
    EXPECT_FALSE (LookGeometry::usesWideButtonFace (80, 25));
    EXPECT_TRUE (LookGeometry::usesWideButtonFace (81, 25));
    EXPECT_FALSE (LookGeometry::usesWideButtonFace (0, 0));
}

TEST (LookGeometry, TabShapesAreTrimmedAndRoundedAtTheBarsEnds)
{
    using LookGeometry::tabShape;
    const juce::Rectangle<float> button (0, 0, 129, 40);
    struct Case
    {
        // A lifted shape keeps its height and moves up 3 px, from 5 to 2.
        bool first, last, lift;
        // For the 129 x 40 button the height is 40 - 5 - 2 = 33. Each end of the bar takes 16 px
        // off: 113 wide for one end, 97 for a tab that is both first and last.
        juce::Rectangle<float> area;
    };
    // A gap of 5 drops the shape 5 px and leaves 2 px of air below it.
    const Case cases[] = {
        { true, false, false, { 16, 5, 113, 33 } },
        { false, false, false, { 0, 5, 129, 33 } },
        { false, true, false, { 0, 5, 113, 33 } },
        { true, true, false, { 16, 5, 97, 33 } },
        { false, false, true, { 0, 2, 129, 33 } },
    };
    for (const auto& c : cases)
    {
        const auto shape = tabShape (button, c.first, c.last, 5.0f, c.lift);
        EXPECT_EQ (shape.area, c.area) << c.first << c.last << c.lift;
        EXPECT_EQ (shape.roundLeft, c.first);
        EXPECT_EQ (shape.roundRight, c.last);
    }

    // Trims and gaps never make a negative size; a low shape keeps its last pixels.
    const auto narrow = tabShape ({ 0, 0, 10, 8 }, true, true, 5.0f, false);
    // Two trims of 16 exceed the width of 10, so the width is 0 while x stays at 16. The height is
    // 8 - 5 = 3, without the 2 px of air that taller shapes leave.
    EXPECT_EQ (narrow.area, juce::Rectangle<float> (16, 5, 0, 3));
    // A gap of 10 in a height of 4 is held to 4, so the empty shape sits on the button's bottom
    // edge.
    EXPECT_EQ (tabShape ({ 0, 0, 50, 4 }, false, false, 10.0f, false).area, juce::Rectangle<float> (0, 4, 50, 0));
}

TEST (LookGeometry, TabGapIsThePanelGapOnTheMainBarElseAQuarterHeightUpToTen)
{
    EXPECT_FLOAT_EQ (LookGeometry::tabGap (true, 5.0, 40.0f), 5.0f);
    // The main bar takes the panel gap as it is, even above 10 and whatever the height.
    EXPECT_FLOAT_EQ (LookGeometry::tabGap (true, 12.0, 20.0f), 12.0f);
    EXPECT_FLOAT_EQ (LookGeometry::tabGap (false, 5.0, 20.0f), 5.0f);
    // A quarter of 60 would be 15, so the upper limit of 10 applies.
    EXPECT_FLOAT_EQ (LookGeometry::tabGap (false, 5.0, 60.0f), 10.0f);
}

TEST (LookGeometry, ToggleBoxNeverNegative)
{
    // The box is the height less 4. A height of 2 would give -2 and is held at 0.
    EXPECT_EQ (LookGeometry::toggleBoxSize (24), 20);
    EXPECT_EQ (LookGeometry::toggleBoxSize (4), 0);
    EXPECT_EQ (LookGeometry::toggleBoxSize (2), 0);
}
