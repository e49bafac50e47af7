// What every page gets from the frame: its background in each theme and view, the look taken back
// from its controls when it goes, and a build, theme change and layout that write no parameter.
#include "PageTestSupport.h"
#include "editor/ColourContrast.h"
#include "editor/PortraitLayout.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

// With controls, the page and its children are drawn as on screen. Without them only the page's
// own paint runs, on an image cleared to transparent, so a pixel the page leaves alone keeps alpha
// 0. The metal test relies on that.
juce::Image paintPage (juce::Component& page, bool withControls)
{
    if (withControls)
        return page.createComponentSnapshot (page.getLocalBounds());

    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g (image);
    page.paint (g);
    return image;
}
} // namespace

TEST_F (EditorTest, EveryPagePaintsTheThemesBlocksAndTrapezoidWithItsControlsClearOfThem)
{
    // The margins and the gap beside the trapezoid; inside a side block (between two rows of
    // controls on the left); inside the lower blocks.
    const juce::Point<int> background[] = { { 5, 150 }, { 303, 150 }, { 890, 150 } };
    const juce::Point<int> panels[] = { { 100, 98 }, { 785, 40 }, { 300, 298 } };

    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    const auto& dark = ThemeManager::getInstance().activeTheme;
    // Pins two clearly different colours, so that a point taken for background cannot pass as
    // panel or the other way round.
    ASSERT_EQ (dark.tabBackground, juce::Colour (0xff323e44));
    ASSERT_EQ (dark.panelFill, juce::Colour (0xff202036));

    for (const int theme : { ThemeManager::dark, ThemeManager::light })
    {
        ThemeManager::getInstance().setTheme (theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
        {
            auto& page = *tabs().getTabContentComponent (tab);
            // The sample points are only valid at this page size.
            page.setBounds (0, 0, 897, 434);
            // Drawn with the controls, so one that strays over a sample point changes its colour
            // and fails the page.
            const auto image = paintPage (page, true);
            for (const auto p : background)
                EXPECT_TRUE (test::coloursMatch (image.getPixelAt (p.x, p.y), colours.tabBackground))
                    << "theme " << theme << " tab " << tab << " at " << p.toString();
            for (const auto p : panels)
                EXPECT_TRUE (test::coloursMatch (image.getPixelAt (p.x, p.y), colours.panelFill))
                    << "theme " << theme << " tab " << tab << " at " << p.toString();
        }
    }
}

TEST_F (EditorTest, OnTheMetalFaceplateAPagePaintsOnlyTheDisplaysBezel)
{
    ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
    // The look has to have reached the editor already, since the pages stay transparent only above
    // the faceplate.
    ASSERT_TRUE ((bool) editor->getProperties()["redMetalSurface"]);
    for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
    {
        // Only the page shown lies on the faceplate.
        selectTab (tab);
        auto& page = *tabs().getTabContentComponent (tab);
        page.setBounds (0, 0, 897, 434);
        // setBounds calls resized only when the size changes, so a page that already has this size
        // is laid out here explicitly.
        page.resized();
        const auto image = paintPage (page, false);
        // Margins, side blocks and lower blocks, which the plain themes fill, must all stay
        // transparent here and let the faceplate show through.
        for (const juce::Point<int> p : { juce::Point<int> (5, 150), { 100, 40 }, { 303, 150 }, { 300, 298 }, { 890, 400 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << "tab " << tab << " at " << p.toString();
        // The bezel's frame near the top of the display.
        EXPECT_EQ (image.getPixelAt (448, 24).getAlpha(), 255) << "tab " << tab;
    }
}

TEST_F (EditorTest, InPortraitEveryPagePaintsTheBackgroundAndPanelFramesThatShowInEveryTheme)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        ThemeManager::getInstance().setTheme (theme);
        editor->resized();
        for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
        {
            auto& page = *tabs().getTabContentComponent (tab);
            page.setBounds (0, 0, 520, 746);
            const auto image = paintPage (page, false);
            // Taken above the panel's top edge, so it is pure background and serves as the
            // reference for the frame's contrast.
            const auto around = image.getPixelAt (50, 5);
            EXPECT_TRUE (test::coloursMatch (around, PortraitLayout::background())) << theme << ", " << tab;
            // The upper left panel's top edge runs along y = 10, half on each of the rows 9 and 10.
            const double frame = std::max (ColourContrast::ratio (image.getPixelAt (50, 9), around),
                                           ColourContrast::ratio (image.getPixelAt (50, 10), around));
            // Asks for contrast instead of an exact colour, so one check serves all three themes.
            // The stronger of the two rows counts, as the line is spread over both.
            EXPECT_GE (frame, 1.5) << theme << ", " << tab;
        }
    }
}

TEST_F (EditorTest, BuildingThemingAndLayingOutThePagesWriteNoParameter)
{
    // The fixture's editor goes first so that the recorder is listening before the new one is
    // built; otherwise writes made during construction would be missed.
    editor.reset();
    test::ParameterRecorder recorder (*processor);
    editor = std::make_unique<SynthAudioProcessorEditor> (*processor);
    dispatch();
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
        ThemeManager::getInstance().setTheme (theme);
    // Desktop comes last, which leaves the shared preview view as the other tests expect it.
    for (const auto view : { Layout::PreviewView::PhonePortrait, Layout::PreviewView::Desktop })
    {
        Layout::setPreviewView (view);
        editor->resized();
        for (int tab = 0; tab < tabs().getNumTabs(); ++tab)
            tabs().getTabContentComponent (tab)->resized();
    }
    // Updates that the theme and layout changes queued run here, so that a late write is still
    // counted.
    dispatch();
    // The message is evaluated only when the check fails, and then the map has a first entry to
    // name.
    EXPECT_TRUE (recorder.counts().empty()) << recorder.counts().begin()->first;
}

TEST_F (EditorTest, TheFrameTakesItsLookBackFromEveryControlItGaveItBeforeTheyGo)
{
    juce::Component page;
    juce::Slider dial;
    juce::Label label;
    PanelComboBox menu;
    juce::ToggleButton toggle;
    // Held by pointer so that it can go before the controls, which are declared earlier and stay
    // alive to be examined.
    auto frame = std::make_unique<TabFrame> (page, processor->apvts, *editor);
    std::unique_ptr<TabFrame::SliderAttachment> dialAttachment;
    std::unique_ptr<TabFrame::ButtonAttachment> toggleAttachment;
    frame->addDial (dial, label, dialAttachment, EP::drift, { "Drift", "Drift" });
    frame->addToggle (toggle, toggleAttachment, EP::mono, "Mono");
    frame->addMenu (page, menu, TabFrame::optionHelp ("Menu: ", "menu"));
    // Kept only as an address to compare with. Once the frame is gone it must not be dereferenced.
    const auto* look = &dial.getLookAndFeel();
    ASSERT_EQ (&toggle.getLookAndFeel(), look);
    ASSERT_EQ (&menu.getLookAndFeel(), look);

    // The attachments are still in place at this point, so the frame has to take back its look
    // without their help.
    frame.reset();
    for (const juce::Component* control : { (juce::Component*) &dial, (juce::Component*) &toggle, (juce::Component*) &menu })
        EXPECT_NE (&control->getLookAndFeel(), look);
    // The test owns the attachments, not the frame, and lets them go while the controls they are
    // tied to still exist.
    dialAttachment.reset();
    toggleAttachment.reset();
}
