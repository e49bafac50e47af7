#include "editor/RedMetal.h"

#include "editor/ThemeManager.h"
#include "support/EditorDefaults.h"

#include <gtest/gtest.h>

namespace
{
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toDisplayString (true);
}
} // namespace

TEST (RedMetalTest, OnlyTheme3WithTheSurfaceOnTheComponentOrAnAncestorIsActive)
{
    test::ScopedEditorDefaults restore;
    enum class Surface { onSelf, onAncestor, none };
    for (const int theme : { 1, 2, 3 })
    {
        ThemeManager::getInstance().setTheme (theme);
        for (const auto surface : { Surface::onSelf, Surface::onAncestor, Surface::none })
        {
            juce::Component editor, tab, control;
            editor.addChildComponent (tab);
            tab.addChildComponent (control);
            if (surface == Surface::onSelf)
                control.getProperties().set ("redMetalSurface", true);
            if (surface == Surface::onAncestor)
                editor.getProperties().set ("redMetalSurface", true);
            // An ancestor that says false does not hide the surface of one further up.
            tab.getProperties().set ("redMetalSurface", false);

            EXPECT_EQ (RedMetal::active (control), theme == 3 && surface != Surface::none)
                << "theme " << theme << ", surface " << (int) surface;
        }
    }
}

TEST (RedMetalTest, GlassIsADarkRimAroundAWarmingGradient)
{
    auto image = blankImage (40, 30);
    {
        juce::Graphics g (image);
        RedMetal::glass (g, { 5.0f, 5.0f, 30.0f, 20.0f });
    }
    // The inner face runs from 0xff391e12 at its top (y = 6) to 0xff643417 at its bottom (y = 24).
    const auto top = juce::Colour (0xff391e12), bottom = juce::Colour (0xff643417);
    expectColourNear (image.getPixelAt (20, 8), top.interpolatedWith (bottom, 2.5f / 18.0f), 3);
    expectColourNear (image.getPixelAt (20, 15), top.interpolatedWith (bottom, 9.5f / 18.0f), 3);
    expectColourNear (image.getPixelAt (20, 22), top.interpolatedWith (bottom, 16.5f / 18.0f), 3);

    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);   // outside the area
    EXPECT_EQ (image.getPixelAt (36, 15).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (5, 5).getAlpha(), 255); // the rounded corner
    EXPECT_GT (image.getPixelAt (5, 5).getAlpha(), 0);
}

TEST (RedMetalTest, CurveGlowIsTwoFaintStrokesAndRestoresTheGraphics)
{
    auto image = blankImage (100, 40);
    juce::Path line;
    line.startNewSubPath (10.0f, 20.0f);
    line.lineTo (90.0f, 20.0f);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        // The glow's own alphas replace the colour's alpha.
        RedMetal::curveGlow (g, line, juce::Colours::white.withAlpha (0.5f));
        g.fillRect (0, 0, 4, 4); // still red afterwards
    }
    // Inside both strokes the two alphas combine: 1 - (1 - 0.05) * (1 - 0.12).
    EXPECT_NEAR (image.getPixelAt (50, 20).getAlpha(), 0.164f * 255, 2);
    // Inside the wide stroke only (17 to 23 against 18.25 to 21.75).
    EXPECT_NEAR (image.getPixelAt (50, 22).getAlpha(), 0.05f * 255, 2);
    EXPECT_EQ (image.getPixelAt (50, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::red);
}

TEST (RedMetalTest, TheCentrePanelFramesTheDisplayBoxWithACopperBezel)
{
    ScaledLayout layout; // scale 1 as a tab fills it: origin (11, -2)
    layout.originX = 11;
    layout.originY = -2;
    auto image = blankImage (922, 400);
    {
        juce::Graphics g (image);
        RedMetal::centrePanel (g, layout);
    }

    // Down the middle column (x = 461): the display box is rows 26 to 185, the bezel reaches 3
    // pixels above and below it, and the face sits 3 pixels inside the bezel.
    const int x = 461;
    EXPECT_EQ (image.getPixelAt (x, 22).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (x, 23).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (x, 188).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (x, 189).getAlpha(), 0);

    // The bezel's gradient runs over its own bounds, 23 to 189.
    const auto bezelTop = juce::Colour (0xff4c121c), bezelBottom = juce::Colour (0xffd87f7b);
    expectColourNear (image.getPixelAt (x, 23), bezelTop.interpolatedWith (bezelBottom, 0.5f / 166), 3);
    expectColourNear (image.getPixelAt (x, 24), bezelTop.interpolatedWith (bezelBottom, 1.5f / 166), 3);
    expectColourNear (image.getPixelAt (x, 188), bezelTop.interpolatedWith (bezelBottom, 165.5f / 166), 3);

    // The face starts at 26 under its dark outline (25.25 to 26.75); below it the face is dark
    // brown lit by the orange glow, strongest near the middle.
    const auto face = image.getPixelAt (x, 30);
    const auto faceMiddle = image.getPixelAt (x, 117);
    EXPECT_LT (image.getPixelAt (x, 26).getBrightness(), image.getPixelAt (x, 24).getBrightness());
    EXPECT_GT (face.getRed(), face.getGreen());
    EXPECT_GT (face.getGreen(), face.getBlue());
    EXPECT_LT (face.getBrightness(), bezelTop.getBrightness() + 0.05f);
    EXPECT_GT (faceMiddle.getRed(), face.getRed());

    // Outside the trapezoid nothing is painted.
    EXPECT_EQ (image.getPixelAt (120, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (461, 300).getAlpha(), 0);
}
