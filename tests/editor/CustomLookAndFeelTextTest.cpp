// Labels and combo boxes: how a menu's text and other labels are drawn, the box itself, the popup background.
#include "editor/CustomLookAndFeel.h"
#include "editor/LookTestSupport.h"
#include "editor/RedMetal.h"
#include "editor/TextFit.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kAmber (0xfff2ab52);
const juce::Colour kCream (0xfff4e1c7);

// A combo box and a plain label side by side on a surface that asks for red metal, with large
// text so that the glyphs have pixels of full colour.
struct LabelScene
{
    looktest::MetalSurface surface;
    CustomLookAndFeel look;
    juce::ComboBox box;
    juce::Label plain { {}, "Cutoff" };

    LabelScene()
    {
        surface.addAndMakeVisible (box);
        surface.addAndMakeVisible (plain);
        box.setLookAndFeel (&look);
        plain.setLookAndFeel (&look);
        box.addItemList ({ "24 dB Lowpass", "Filter 1 only", "Comb" }, 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setBounds (0, 0, 400, 60);
        plain.setBounds (0, 100, 400, 60);
        plain.setFont (juce::Font (40.0f, juce::Font::bold));
    }
    ~LabelScene()
    {
        box.setLookAndFeel (nullptr);
        plain.setLookAndFeel (nullptr);
    }

    juce::Label& boxLabel()
    {
        auto& label = *dynamic_cast<juce::Label*> (box.getChildComponent (0));
        label.setFont (juce::Font (40.0f, juce::Font::bold));
        return label;
    }

    // The rightmost inked column: how far the drawn text reaches.
    static int inkRight (const juce::Image& image)
    {
        for (int x = image.getWidth() - 1; x >= 0; --x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    return x;
        return -1;
    }
};
} // namespace

class LabelColours : public testing::TestWithParam<int>
{
};

// In red metal combo texts are amber and other labels cream whatever their own colours; flat
// labels keep theirs.
TEST_P (LabelColours, RedMetalOverridesTheLabelsOwnColours)
{
    looktest::ScopedTheme theme (GetParam());
    const bool metal = GetParam() == ThemeManager::redMetal;
    LabelScene scene;
    scene.box.setColour (juce::ComboBox::textColourId, juce::Colours::green);
    scene.plain.setColour (juce::Label::textColourId, juce::Colours::green);

    // Abbreviated, clipped and plain combo texts alike.
    for (const char* property : { "", "shortFilterNames", "clipSelectedText" })
    {
        if (*property != 0)
            scene.box.getProperties().set (property, true);
        const auto image = looktest::paintToImage (scene.boxLabel());
        const auto ink = looktest::summariseInk (image, image.getBounds(), metal ? kAmber : juce::Colours::green);
        EXPECT_GT (ink.inked, 50) << property;
        EXPECT_EQ (ink.offColour, 0) << property;
        scene.box.getProperties().remove (property);
    }

    const auto image = looktest::paintToImage (scene.plain);
    const auto ink = looktest::summariseInk (image, image.getBounds(), metal ? kCream : juce::Colours::green);
    EXPECT_GT (ink.inked, 50);
    EXPECT_EQ (ink.offColour, 0);
}

INSTANTIATE_TEST_SUITE_P (Themes, LabelColours,
                          testing::Values (ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal));

class FlatLabels : public testing::TestWithParam<int>
{
};

TEST_P (FlatLabels, AbbreviatedMenusShowTheShortText)
{
    looktest::ScopedTheme theme (GetParam());
    LabelScene scene;

    const int full = LabelScene::inkRight (looktest::paintToImage (scene.boxLabel()));
    scene.box.getProperties().set ("shortFilterNames", true);
    const int shortened = LabelScene::inkRight (looktest::paintToImage (scene.boxLabel()));
    // "LP 24" is well under half as long as "24 dB Lowpass".
    EXPECT_GT (full, 200);
    EXPECT_LT (shortened, full / 2);

    // The routing rule leaves a filter name alone.
    scene.box.getProperties().set ("shortFilterNames", false);
    scene.box.getProperties().set ("shortRoutingNames", true);
    EXPECT_GT (LabelScene::inkRight (looktest::paintToImage (scene.boxLabel())), full - 10);
}

// A page's menu too narrow for its text narrows it, then sets it smaller, and cuts it only when
// even that fails; the text is drawn exactly as the fit says, from the label's left edge.
TEST_P (FlatLabels, MenuTextTooWideIsNarrowedThenMadeSmallerToShowWhole)
{
    looktest::ScopedTheme theme (GetParam());
    LabelScene scene;
    scene.box.getProperties().set ("clipSelectedText", true);
    auto& label = scene.boxLabel();
    const auto text = label.getText();
    const float natural = label.getFont().getStringWidthFloat (text);

    const auto drawnAs = [&] (const TextFit::Fit& fit)
    {
        return looktest::paintToImage (label.getWidth(), label.getHeight(), [&] (juce::Graphics& g) {
            g.setColour (label.findColour (juce::Label::textColourId));
            g.setFont (TextFit::fittedFont (label.getFont(), fit));
            g.drawText (text, label.getLocalBounds(), label.getJustificationType(), fit.ellipsis);
        });
    };

    struct Case
    {
        float widthOfNatural;
        bool narrowed, smaller, cut;
    };
    for (const auto& c : { Case { 1.2f, false, false, false }, Case { 0.7f, true, false, false },
                           Case { 0.4f, true, true, false }, Case { 0.2f, true, true, true } })
    {
        SCOPED_TRACE (c.widthOfNatural);
        label.setSize (juce::roundToInt (c.widthOfNatural * natural), 60);
        const auto laidOut = CustomLookAndFeel::layOutComboText (scene.box, label, text);
        EXPECT_EQ (laidOut.shown, text);
        EXPECT_EQ (laidOut.area, label.getLocalBounds());
        EXPECT_EQ (laidOut.fit.horizontalScale < 1.0f, c.narrowed);
        EXPECT_EQ (laidOut.fit.fontHeight < 40.0f, c.smaller);
        EXPECT_EQ (laidOut.fit.ellipsis, c.cut);
        EXPECT_TRUE (looktest::sameImages (looktest::paintToImage (label), drawnAs (laidOut.fit)));
    }
}

// Boxes that are not a page's menu keep the label's border around their text.
TEST_P (FlatLabels, OtherBoxesKeepTheirTextInsideTheLabelsBorder)
{
    looktest::ScopedTheme theme (GetParam());
    LabelScene scene;
    auto& label = scene.boxLabel();
    EXPECT_EQ (CustomLookAndFeel::layOutComboText (scene.box, label, label.getText()).area,
               label.getBorderSize().subtractedFrom (label.getLocalBounds()));
}

INSTANTIATE_TEST_SUITE_P (Themes, FlatLabels, testing::Values (ThemeManager::dark, ThemeManager::light));

TEST (CustomLookAndFeelComboBox, FlatBoxIsARoundedFillWithAnOutlineAndNoArrow)
{
    for (int id : { ThemeManager::dark, ThemeManager::light })
    {
        looktest::ScopedTheme theme (id);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        LabelScene scene;
        scene.box.setSelectedId (0, juce::dontSendNotification);
        const auto image = looktest::paintToImage (scene.box);

        EXPECT_EQ (image.getPixelAt (4, 30), colours.controlFill) << id;
        EXPECT_EQ (image.getPixelAt (385, 30), colours.controlFill) << id << ": arrow drawn";
        EXPECT_TRUE (looktest::isNear (image.getPixelAt (0, 30), colours.outline)) << id;
        EXPECT_TRUE (looktest::isNear (image.getPixelAt (399, 30), colours.outline)) << id;
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << id << ": rounded corner";
    }
}

TEST (CustomLookAndFeelComboBox, RedMetalBoxIsOnlyTheGlass)
{
    looktest::ScopedTheme theme (ThemeManager::redMetal);
    LabelScene scene;
    scene.box.setSelectedId (0, juce::dontSendNotification);
    const auto image = looktest::paintToImage (scene.box);
    const auto glass = looktest::paintToImage (400, 60, [] (juce::Graphics& g) {
        RedMetal::glass (g, { 0.0f, 0.0f, 400.0f, 60.0f });
    });
    EXPECT_TRUE (looktest::sameImages (image, glass));
}

TEST (CustomLookAndFeelPopupMenu, BackgroundIsControlFillInAOnePixelOutline)
{
    for (int id : { ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal })
    {
        looktest::ScopedTheme theme (id);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        CustomLookAndFeel look;
        const auto image = looktest::paintToImage (120, 80, [&] (juce::Graphics& g) {
            look.drawPopupMenuBackground (g, 120, 80);
        });
        EXPECT_EQ (image.getPixelAt (60, 40), colours.controlFill) << id;
        EXPECT_EQ (image.getPixelAt (1, 40), colours.controlFill) << id;
        EXPECT_EQ (image.getPixelAt (0, 40), colours.outline) << id;
        EXPECT_EQ (image.getPixelAt (60, 79), colours.outline) << id;
    }
}
