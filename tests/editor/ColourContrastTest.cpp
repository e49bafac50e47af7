/*
 * Checks contrast ratios and luminance against fixed colours. The expected ratios agree with
 * (lighter + 0.05) / (darker + 0.05), so black on white gives 1.05 / 0.05 = 21 and the order of
 * the two colours makes no difference.
 */
#include "editor/ColourContrast.h"

#include <gtest/gtest.h>

TEST (ColourContrast, RatiosRunFromOneForTheSameColourToTwentyOneForBlackOnWhite)
{
    struct Case
    {
        juce::uint32 a, b;
        double ratio;
    };
    // Red on white comes to 1.05 / 0.2626 = 3.998, which the 0.01 tolerance lets stand as 4.0.
    const Case cases[] = {
        { 0xff000000, 0xffffffff, 21.0 },
        { 0xffffffff, 0xff000000, 21.0 },  // either order
        { 0xff777777, 0xff777777, 1.0 },
        { 0xff777777, 0xffffffff, 4.48 },  // the classic grey just short of 4.5
        { 0xffff0000, 0xffffffff, 4.0 },
        { 0x00ffffff, 0xff000000, 21.0 },  // alpha plays no part
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ColourContrast::ratio (juce::Colour (c.a), juce::Colour (c.b)), c.ratio, 0.01)
            << juce::String::toHexString ((int) c.a) << " on " << juce::String::toHexString ((int) c.b);
}

TEST (ColourContrast, LuminanceWeighsGreenMostAndBlueLeast)
{
    // A full primary leaves the other two channels at zero, so each line isolates one weight; the
    // three add up to 1.
    EXPECT_NEAR (ColourContrast::relativeLuminance (juce::Colour (0xff00ff00)), 0.7152, 1e-4);
    EXPECT_NEAR (ColourContrast::relativeLuminance (juce::Colour (0xffff0000)), 0.2126, 1e-4);
    EXPECT_NEAR (ColourContrast::relativeLuminance (juce::Colour (0xff0000ff)), 0.0722, 1e-4);
}
