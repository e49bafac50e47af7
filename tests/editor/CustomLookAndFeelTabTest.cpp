// Tab bars: the main bar's shared widths, the tab shapes and their colours in both styles.
#include "editor/CustomLookAndFeel.h"
#include "editor/LookTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const char* const kTabNames[] = { "Oscillators", "Filters", "FX", "EQ", "LFOs", "Envelopes", "Settings" };

struct TabScene
{
    looktest::MetalSurface surface;
    CustomLookAndFeel look;
    juce::TabbedButtonBar bar { juce::TabbedButtonBar::TabsAtTop };

    // A main bar shares its whole width.
    TabScene (int numTabs, bool mainBar, int width, int height)
    {
        if (mainBar)
        {
            bar.setComponentID ("mainTabBar");
            look.mainTabBarWidth = width;
        }
        bar.setLookAndFeel (&look);
        surface.addAndMakeVisible (bar);
        for (int i = 0; i < numTabs; ++i)
            bar.addTab (kTabNames[i], juce::Colours::transparentBlack, -1);
        bar.setBounds (0, 0, width, height);
    }
    ~TabScene() { bar.setLookAndFeel (nullptr); }

    std::vector<int> buttonWidths()
    {
        std::vector<int> widths;
        for (int i = 0; i < bar.getNumTabs(); ++i)
            widths.push_back (bar.getTabButton (i)->getWidth());
        return widths;
    }

    // The framework's sizing, with tabs that do not overlap, as this look's never do.
    std::vector<int> frameworkWidths()
    {
        struct FrameworkLook : juce::LookAndFeel_V4
        {
            int getTabButtonOverlap (int) override { return 0; }
        } framework;
        std::vector<int> widths;
        for (int i = 0; i < bar.getNumTabs(); ++i)
            widths.push_back (framework.getTabButtonBestWidth (*bar.getTabButton (i), bar.getThickness()));
        return widths;
    }

    std::vector<int> bestWidths()
    {
        std::vector<int> widths;
        for (int i = 0; i < bar.getNumTabs(); ++i)
            widths.push_back (look.getTabButtonBestWidth (*bar.getTabButton (i), bar.getThickness()));
        return widths;
    }
};
} // namespace

TEST (CustomLookAndFeelTabs, TheMainBarSharesItsWidthEvenly)
{
    TabScene scene (7, true, 900, 40);
    EXPECT_EQ (scene.bestWidths(), (std::vector<int> { 129, 129, 129, 129, 128, 128, 128 }));
    EXPECT_EQ (scene.buttonWidths(), (std::vector<int> { 129, 129, 129, 129, 128, 128, 128 }));
    EXPECT_EQ (scene.bar.getTabButton (6)->getRight(), 900);
}

TEST (CustomLookAndFeelTabs, OtherwiseTheFrameworksWidthsApply)
{
    {
        TabScene scene (7, true, 900, 40);
        scene.look.mainTabBarWidth = 0; // the main bar before the editor sets a width
        EXPECT_EQ (scene.bestWidths(), scene.frameworkWidths());
    }
    TabScene scene (3, false, 600, 40);
    scene.look.mainTabBarWidth = 900;
    EXPECT_EQ (scene.bestWidths(), scene.frameworkWidths());
    EXPECT_EQ (scene.look.getTabButtonOverlap (40), 0);
}

TEST (CustomLookAndFeelTabs, ASingleTabIsTrimmedAtBothEnds)
{
    looktest::ScopedTheme theme (ThemeManager::dark);
    const auto& colours = ThemeManager::getInstance().activeTheme;
    TabScene scene (1, true, 200, 40);
    ASSERT_EQ (scene.bar.getTabButton (0)->getBounds(), juce::Rectangle<int> (0, 0, 200, 40));

    // The main bar's gap of 5: the shape is (16, 5, 168, 33).
    const auto image = looktest::paintToImage (scene.bar);
    for (int x : { 8, 14, 186, 192 })
        EXPECT_EQ (image.getPixelAt (x, 20).getAlpha(), 0) << x;
    EXPECT_EQ (image.getPixelAt (30, 20), colours.panelFill);
    EXPECT_EQ (image.getPixelAt (170, 20), colours.panelFill);
    EXPECT_EQ (image.getPixelAt (30, 3).getAlpha(), 0) << "gap above the tab";
    EXPECT_EQ (image.getPixelAt (30, 39).getAlpha(), 0) << "air below the tab";
    EXPECT_LT (image.getPixelAt (16, 5).getAlpha(), 128) << "rounded corner";
    EXPECT_LT (image.getPixelAt (183, 37).getAlpha(), 128) << "rounded corner";
}

TEST (CustomLookAndFeelTabs, FlatTabsFillTheFrontTabAndDimTheOthers)
{
    for (int id : { ThemeManager::dark, ThemeManager::light })
    {
        looktest::ScopedTheme theme (id);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        TabScene scene (3, true, 600, 40);
        scene.bar.setCurrentTabIndex (1);
        const auto image = looktest::paintToImage (scene.bar);

        // Main bar, gap 5: the shapes span y 5 to 38, no lift. In "Light" the dimmed control
        // colour would be as white as the front tab: the back tabs take the grid's colour.
        const auto back = id == ThemeManager::light ? colours.gridLine : colours.controlFill.withMultipliedSaturation (0.9f);
        EXPECT_EQ (image.getPixelAt (30, 20), back) << id;
        EXPECT_EQ (image.getPixelAt (230, 20), colours.panelFill) << id;
        EXPECT_EQ (image.getPixelAt (430, 20), back) << id;
        EXPECT_EQ (image.getPixelAt (230, 3).getAlpha(), 0) << id;

        // The outline between the tabs is the outline colour in "Light", the grid colour otherwise.
        const auto stroke = id == ThemeManager::light ? colours.outline : colours.gridLine;
        const auto edge = image.getPixelAt (230, 4);
        EXPECT_TRUE (looktest::isNear (edge.withAlpha (1.0f), stroke, 40)) << id << ": " << edge.toDisplayString (true);

        // The mouse over a back tab turns it a little lighter or darker.
        const auto hovered = looktest::paintToImage (200, 40, [&] (juce::Graphics& g) {
            scene.look.drawTabButton (*scene.bar.getTabButton (2), g, true, false);
        });
        EXPECT_EQ (hovered.getPixelAt (30, 20), back.contrasting (0.05f)) << id;
    }
}

TEST (CustomLookAndFeelTabs, RedMetalMainBarHasACopperFrontTabLiftedThreePixels)
{
    looktest::ScopedTheme theme (ThemeManager::redMetal);
    TabScene scene (3, true, 600, 40);
    scene.bar.setCurrentTabIndex (1);
    const auto image = looktest::paintToImage (scene.bar);

    // The front tab (200 to 400) runs from copper-brown at its ends to gold in the middle.
    EXPECT_TRUE (looktest::isNear (image.getPixelAt (300, 10), juce::Colour (0xffc88b43), 3));
    EXPECT_TRUE (looktest::isNear (image.getPixelAt (201, 10), juce::Colour (0xff81543a), 6));
    EXPECT_TRUE (looktest::isNear (image.getPixelAt (398, 10), juce::Colour (0xff81543a), 6));
    // Lifted: the shape starts at y 2 instead of 5.
    EXPECT_GT (image.getPixelAt (300, 3).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (300, 1).getAlpha(), 0);

    // Back tabs are bare: only their cream captions.
    const auto back = looktest::summariseInk (image, { 16, 0, 184, 40 }, juce::Colour (0xfff4e1c7));
    EXPECT_GT (back.inked, 10);
    EXPECT_EQ (back.offColour, 0);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
}

TEST (CustomLookAndFeelTabs, RedMetalOtherBarsAreNotLifted)
{
    looktest::ScopedTheme theme (ThemeManager::redMetal);
    TabScene scene (1, false, 200, 40);
    const auto image = looktest::paintToImage (scene.bar);
    // Another bar's tab drops min(10, 40 / 4) and is not lifted, whatever its width.
    const int width = scene.bar.getTabButton (0)->getWidth();
    EXPECT_EQ (image.getPixelAt (30, 8).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (30, 12).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (width - 10, 20).getAlpha(), 0);
}
