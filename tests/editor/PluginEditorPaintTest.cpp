// The editor's background layers as a host window shows them: around a canvas narrower than the
// window, the preset bar's frame, the strip, and the portrait background.
#include "editor/ColourContrast.h"
#include "editor/EditorFixture.h"
#include "editor/PortraitLayout.h"
#include "support/PixelChecks.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
using test::EditorTest;

juce::Colour faceplateCorner()
{
    return juce::ImageCache::getFromMemory (BinaryData::faceplate_png, BinaryData::faceplate_pngSize).getPixelAt (0, 0);
}

// 1200 x 520 shows the 897-wide canvas at scale 1 from x = 151.5.
constexpr int kWideWindow = 1200;
constexpr int kCanvasLeft = 152;

// Flat spots: beside the canvas; inside the preset bar's frame between the buttons and the label;
// at the far right of the message strip, past any text.
const juce::Point<int> kBesideCanvas { 60, 260 };
const juce::Point<int> kInPresetFrame { kCanvasLeft + 300, 28 };
const juce::Point<int> kInStrip { kCanvasLeft + 860, 495 };
} // namespace

TEST_F (EditorTest, FlatThemePaintsTheBarsBesideTheCanvasAndFramesThePresetBarAndStrip)
{
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    editor->setSize (kWideWindow, 520);
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto& theme = ThemeManager::getInstance().activeTheme;

    EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (kBesideCanvas.x, kBesideCanvas.y), theme.background));
    EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (kInPresetFrame.x, kInPresetFrame.y), theme.panelFill));
    EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (kInStrip.x, kInStrip.y), theme.panelFill));
}

TEST_F (EditorTest, MetalThemeContinuesTheFaceplateBesideTheCanvasAndLeavesTheStripUnpainted)
{
    ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
    editor->setSize (kWideWindow, 520);
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (kBesideCanvas.x, kBesideCanvas.y), faceplateCorner()));

    // Without the strip the same spot shows the same faceplate: the strip adds nothing there.
    part ("messageStrip").setVisible (false);
    const auto withoutStrip = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (kInStrip.x, kInStrip.y), withoutStrip.getPixelAt (kInStrip.x, kInStrip.y), 0));
    EXPECT_FALSE (test::coloursMatch (picture.getPixelAt (kInStrip.x, kInStrip.y),
                                      ThemeManager::getInstance().activeTheme.panelFill, 8));
}

TEST_F (EditorTest, PortraitPaintsItsBackgroundAroundAndBehindThePage)
{
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    for (const int theme : { ThemeManager::dark, ThemeManager::redMetal })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        open();
        // 897 x 520 shows the 520 x 900 canvas at 0.578, centred: bars on both sides.
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto background = PortraitLayout::background();
        EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (20, 260), background));
        EXPECT_TRUE (test::coloursMatch (picture.getPixelAt (448, 300), background));
    }
}

TEST_F (EditorTest, ThePagesShowTheNewThemesBackgroundWhenTheThemeChangesOnAnOpenEditor)
{
    // The pages keep a picture with the canvas's background in it: a change of theme must not
    // leave the old background behind them. Spots between the dials and in the tab bar's gap.
    const juce::Point<int> spots[] = { { 560, 330 }, { 240, 320 }, { 895, 65 } };
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    editor->createComponentSnapshot (editor->getLocalBounds());
    for (const int theme : { ThemeManager::redMetal, ThemeManager::light, ThemeManager::dark })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        const auto switched = editor->createComponentSnapshot (editor->getLocalBounds());
        SynthAudioProcessorEditor fresh (*processor);
        const auto expected = fresh.createComponentSnapshot (fresh.getLocalBounds());
        for (const auto& spot : spots)
            EXPECT_TRUE (test::coloursMatch (switched.getPixelAt (spot.x, spot.y), expected.getPixelAt (spot.x, spot.y), 2))
                << spot.toString();
    }
}

TEST_F (EditorTest, TheOpenTabStandsOutFromTheClosedOnesInEveryTheme)
{
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        selectTab (3);
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());

        // Beside the caption, halfway down the tab's shape.
        auto& bar = tabs().getTabbedButtonBar();
        const auto fillOf = [&] (int tab)
        {
            const auto* button = bar.getTabButton (tab);
            const auto spot = editor->getLocalPoint (button, juce::Point<int> (10, button->getHeight() / 2 + 2));
            return picture.getPixelAt (spot.x, spot.y);
        };
        EXPECT_GE (ColourContrast::ratio (fillOf (3), fillOf (2)), 1.3);
        EXPECT_GE (ColourContrast::ratio (fillOf (3), fillOf (4)), 1.3);
    }
}
