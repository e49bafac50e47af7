// The message strip on its own: where its text sits and what it paints in each look.
#include "editor/MessageStrip.h"

#include "editor/LayoutClass.h"
#include "editor/ThemeManager.h"
#include "support/EditorDefaults.h"
#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace
{
// The strip as the editor holds it, on a parent that may carry the faceplate.
struct StripOnCanvas
{
    StripOnCanvas()
    {
        canvas.setBounds (0, 0, 400, 60);
        strip.setBounds (0, 0, 400, 38);
        canvas.addAndMakeVisible (strip);
    }

    // The strip painted over black, so that whatever it draws shows.
    juce::Image paintOverBlack()
    {
        juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        strip.paintEntireComponent (g, true);
        return image;
    }

    juce::Component canvas;
    MessageStrip strip;
};

// Far right of the strip's middle row: inside the frame, away from the text.
const juce::Point<int> kInside { 380, 19 };
} // namespace

TEST (MessageStrip, TextSitsInsideTheFrameAndTheFaceplateOffsetLowersIt)
{
    StripOnCanvas s;
    s.strip.setText ("Cutoff: 440 Hz");
    const auto& label = s.strip.getLabel();
    EXPECT_EQ (label.getText(), "Cutoff: 440 Hz");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (13, 6, 374, 26));
    bool clicksOnLabel = true, clicksOnChildren = true;
    label.getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);
    EXPECT_FALSE (clicksOnLabel);
    EXPECT_FALSE (clicksOnChildren);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);

    s.strip.setTextOffset (4);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (13, 10, 374, 26));

    // Never a negative size, however small the strip.
    s.strip.setBounds (0, 0, 10, 5);
    EXPECT_EQ (label.getWidth(), 0);
    EXPECT_EQ (label.getHeight(), 0);
}

TEST (MessageStrip, FlatThemesFrameItInTheirPanelColour)
{
    test::ScopedEditorDefaults defaults;
    for (const int theme : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        SCOPED_TRACE (theme);
        ThemeManager::getInstance().setTheme (theme);
        StripOnCanvas s;
        s.strip.refreshColors();
        // Theme 3 without the faceplate beneath draws like the flat themes.
        const auto& colours = ThemeManager::getInstance().activeTheme;
        EXPECT_TRUE (test::coloursMatch (s.paintOverBlack().getPixelAt (kInside.x, kInside.y), colours.panelFill));
        EXPECT_EQ (s.strip.getLabel().findColour (juce::Label::textColourId), colours.text);
    }
}

TEST (MessageStrip, OnTheFaceplateItLeavesTheEngravingVisible)
{
    test::ScopedEditorDefaults defaults;
    ThemeManager::getInstance().setTheme (ThemeManager::redMetal);
    StripOnCanvas s;
    s.canvas.getProperties().set ("redMetalSurface", true);

    const auto image = s.paintOverBlack();
    for (const auto point : { kInside, juce::Point<int> { 200, 1 }, juce::Point<int> { 1, 19 } })
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (point.x, point.y), juce::Colours::black)) << point.toString();
}

TEST (MessageStrip, PortraitDrawsOnlyAWhiteOutline)
{
    test::ScopedEditorDefaults defaults;
    ThemeManager::getInstance().setTheme (ThemeManager::dark);
    Layout::setPreviewView (Layout::PreviewView::PhonePortrait);
    StripOnCanvas s;

    const auto image = s.paintOverBlack();
    EXPECT_TRUE (test::coloursMatch (image.getPixelAt (kInside.x, kInside.y), juce::Colours::black));
    // The outline runs one pixel in from the edge, anti-aliased over two rows.
    const auto edge = image.getPixelAt (200, 1);
    EXPECT_GT (edge.getBrightness(), 0.3f);
    EXPECT_NEAR (edge.getSaturation(), 0.0f, 0.02f);
}

// One line: a text that fits stays as it is, a longer one is narrowed down to 0.65 of its width,
// and only a text longer still is cut and ended in "...".
TEST (MessageStrip, ALongLineIsNarrowedToReadWholeAndOnlyOneTooLongEvenThenIsCut)
{
    StripOnCanvas s;
    const auto& label = s.strip.getLabel();
    const float room = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
    const auto textOfWidth = [&] (float share)
    {
        juce::String text ("Osc 1 Fine: 20 cents");
        while (label.getFont().getStringWidthFloat (text + " thick") <= share * room)
            text << " thick";
        return text;
    };

    for (const float share : { 0.9f, 1.3f, 1.5f })
    {
        const auto text = textOfWidth (share);
        EXPECT_EQ (s.strip.laidOutText (text), text) << share;
    }
    const auto tooLong = textOfWidth (1.7f);
    const auto cut = s.strip.laidOutText (tooLong);
    EXPECT_TRUE (cut.endsWith ("...")) << cut;
    EXPECT_LT (cut.length(), tooLong.length());
}
