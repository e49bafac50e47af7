// Text buttons (picture faces in red metal, flat boxes otherwise) and toggle buttons.
#include "BinaryData.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/LookTestSupport.h"
#include "editor/RedMetal.h"

#include <gtest/gtest.h>

namespace
{
// Builds an expected picture by stretching the whole image over the given size. It goes through
// the same paint helper as the buttons, so both sides are scaled alike and can be compared
// directly.
juce::Image face (const void* data, int size, int width, int height)
{
    return looktest::paintToImage (width, height, [&] (juce::Graphics& g) {
        g.drawImage (juce::ImageCache::getFromMemory (data, size),
                     juce::Rectangle<float> (0, 0, (float) width, (float) height));
    });
}

// The face expected up to and including a width of 3.2 heights.
juce::Image shortFace (bool lit, int width, int height)
{
    return lit ? face (BinaryData::button_60_lit4x_png, BinaryData::button_60_lit4x_pngSize, width, height)
               : face (BinaryData::button_60_unlit4x_png, BinaryData::button_60_unlit4x_pngSize, width, height);
}

// The face expected once the width goes beyond 3.2 heights.
juce::Image longFace (bool lit, int width, int height)
{
    return lit ? face (BinaryData::button_80_lit4x_png, BinaryData::button_80_lit4x_pngSize, width, height)
               : face (BinaryData::button_80_unlit4x_png, BinaryData::button_80_unlit4x_pngSize, width, height);
}

// Both kinds of button on a metal surface, using the look under test. The surface is declared
// first and so outlives the children added to it.
struct ButtonScene
{
    looktest::MetalSurface surface;
    CustomLookAndFeel look;
    juce::TextButton button;
    juce::ToggleButton toggle;

    ButtonScene()
    {
        surface.addAndMakeVisible (button);
        surface.addAndMakeVisible (toggle);
        button.setLookAndFeel (&look);
        toggle.setLookAndFeel (&look);
    }
    ~ButtonScene()
    {
        // Components do not own their look, so the pointers are cleared before any member is
        // destroyed.
        button.setLookAndFeel (nullptr);
        toggle.setLookAndFeel (nullptr);
    }
};
} // namespace

TEST (CustomLookAndFeelTextButton, RedMetalPicksTheFaceByWidthAndLitState)
{
    // Made before the scene, so the look and the buttons are built under this theme and are gone
    // again before it ends.
    looktest::ScopedTheme theme (ThemeManager::redMetal);
    ButtonScene scene;

    for (bool lit : { false, true })
    {
        scene.button.setToggleState (lit, juce::dontSendNotification);

        scene.button.setSize (64, 20); // exactly 3.2 heights
        const auto atLimit = looktest::paintToImage (scene.button);
        EXPECT_TRUE (looktest::sameImages (atLimit, shortFace (lit, 64, 20))) << lit;
        // The two negative checks show that the faces really differ at this size; without them a
        // blank image on both sides could pass.
        EXPECT_FALSE (looktest::sameImages (atLimit, shortFace (! lit, 64, 20))) << lit;
        EXPECT_FALSE (looktest::sameImages (atLimit, longFace (lit, 64, 20))) << lit;

        // One pixel more gives 65 / 20 = 3.25, just over the limit, which itself still belongs to
        // the short face.
        scene.button.setSize (65, 20);
        EXPECT_TRUE (looktest::sameImages (looktest::paintToImage (scene.button), longFace (lit, 65, 20))) << lit;
    }
}

TEST (CustomLookAndFeelTextButton, APressedButtonIsLit)
{
    looktest::ScopedTheme theme (ThemeManager::redMetal);
    ButtonScene scene;
    scene.button.setSize (100, 24);
    // Calls the look directly, since the pressed state would otherwise have to come from the
    // mouse. The toggle state stays off, so only the last argument, down, can light the face.
    const auto image = looktest::paintToImage (100, 24, [&] (juce::Graphics& g) {
        scene.look.drawButtonBackground (g, scene.button, juce::Colours::black, false, true);
    });
    EXPECT_TRUE (looktest::sameImages (image, longFace (true, 100, 24)));
}

TEST (CustomLookAndFeelTextButton, FlatBoxWhereverThePictureDoesNotApply)
{
    struct Case
    {
        int theme;
        bool flatPresetControl;
    };
    // In red metal the flatPresetControl property turns the picture off; the other two themes draw
    // the flat box without it.
    for (const auto& c : { Case { ThemeManager::redMetal, true }, Case { ThemeManager::dark, false },
                           Case { ThemeManager::light, false } })
    {
        looktest::ScopedTheme theme (c.theme);
        const auto& colours = ThemeManager::getInstance().activeTheme;
        ButtonScene scene;
        scene.look.updateColours();
        scene.button.getProperties().set ("flatPresetControl", c.flatPresetControl);
        scene.button.setSize (100, 30);

        const auto image = looktest::paintToImage (scene.button);
        // The samples are the centre, the left edge and the corner. The button has no caption that
        // could cover the centre.
        EXPECT_EQ (image.getPixelAt (50, 15), colours.controlFill) << c.theme;
        EXPECT_TRUE (looktest::isNear (image.getPixelAt (0, 15), colours.outline, 30)) << c.theme;
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 100) << c.theme << ": rounded corner";

        // Pressed darker, highlighted brighter, both from the colour the framework chose.
        const auto fill = juce::Colour (0xff506070);
        // Passes the fill in by hand, so the expected shades can be worked out from a known colour
        // instead of the theme's.
        const auto draw = [&] (bool highlighted, bool down) {
            return looktest::paintToImage (100, 30, [&] (juce::Graphics& g) {
                scene.look.drawButtonBackground (g, scene.button, fill, highlighted, down);
            }).getPixelAt (50, 15);
        };
        EXPECT_EQ (draw (false, false), fill) << c.theme;
        EXPECT_TRUE (looktest::isNear (draw (true, false), fill.brighter (0.05f), 1)) << c.theme;
        // Pressed wins over highlighted: with both set, the fill is darkened from the original
        // colour, not from the brightened one.
        EXPECT_TRUE (looktest::isNear (draw (true, true), fill.darker (0.1f), 1)) << c.theme;
    }
}

TEST (CustomLookAndFeelTextButton, CaptionTakesTheOnOrOffColourAndHalfAlphaWhenDisabled)
{
    looktest::ScopedTheme theme (ThemeManager::dark);
    ButtonScene scene;
    scene.button.setButtonText ("HHHH");
    scene.button.setSize (120, 30);
    // Two plain, unlike colours show which of the colour ids was read.
    scene.button.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    scene.button.setColour (juce::TextButton::textColourOnId, juce::Colours::blue);

    // Draws the text without the background, so any ink in the image belongs to the caption.
    // Highlighted and down are both set, and neither may change its colour.
    const auto caption = [&] {
        return looktest::paintToImage (120, 30, [&] (juce::Graphics& g) {
            scene.look.drawButtonText (g, scene.button, true, true);
        });
    };
    const auto off = looktest::summariseInk (caption(), { 0, 0, 120, 30 }, juce::Colours::red, 100);
    EXPECT_GT (off.inked, 10);
    EXPECT_EQ (off.offColour, 0);

    scene.button.setToggleState (true, juce::dontSendNotification);
    const auto on = looktest::summariseInk (caption(), { 0, 0, 120, 30 }, juce::Colours::blue, 100);
    EXPECT_GT (on.inked, 10);
    EXPECT_EQ (on.offColour, 0);

    scene.button.setEnabled (false);
    const auto disabled = looktest::summariseInk (caption(), { 0, 0, 120, 30 }, juce::Colours::blue, 0);
    // The toggle state is still on, so only the disabled state differs from the image before; a
    // peak alpha of 255, for instance, would become about 127.
    EXPECT_NEAR (disabled.maxAlpha, on.maxAlpha / 2, 3);
}

// The parameter is the theme number.
class ToggleInEveryTheme : public testing::TestWithParam<int>
{
};

TEST_P (ToggleInEveryTheme, DrawsItsBoxTickAndCaption)
{
    looktest::ScopedTheme theme (GetParam());
    const bool metal = GetParam() == ThemeManager::redMetal;
    const auto& colours = ThemeManager::getInstance().activeTheme;
    ButtonScene scene;
    scene.toggle.setSize (120, 24); // box 20 x 20 at (2, 2), tick 12 x 12 at (6, 6)

    // Off and without a caption: only the box.
    const auto bare = looktest::paintToImage (scene.toggle);
    if (metal)
    {
        const auto glass = looktest::paintToImage (120, 24, [] (juce::Graphics& g) {
            RedMetal::glass (g, { 2.0f, 2.0f, 20.0f, 20.0f });
        });
        // The whole image must equal the glass alone, which also rules out a tick or any stray
        // drawing in the off state.
        EXPECT_TRUE (looktest::sameImages (bare, glass));
    }
    else
    {
        EXPECT_EQ (bare.getPixelAt (12, 12), colours.controlFill);
        // The box starts at x = 2, so column 1 holds only the outer part of its outline, partly
        // covered. Setting the alpha to 1 leaves just the colour to compare.
        EXPECT_TRUE (looktest::isNear (bare.getPixelAt (1, 12).withAlpha (1.0f), colours.outline, 4));
    }
    // Everything from x = 23 to the right edge must be empty; column 22 is left out because the
    // outline reaches into it.
    EXPECT_EQ (looktest::summariseInk (bare, { 23, 0, 97, 24 }, {}, 0).maxAlpha, 0);

    scene.toggle.setToggleState (true, juce::dontSendNotification);
    scene.toggle.setButtonText ("HHHH");
    const auto on = looktest::paintToImage (scene.toggle);
    // The centre of the box is also the centre of the tick.
    EXPECT_EQ (on.getPixelAt (12, 12), metal ? juce::Colour (0xfff2ab52) : colours.accent);
    // x = 4 lies between the box's edge at 2 and the tick's at 6.
    EXPECT_NE (on.getPixelAt (4, 12), on.getPixelAt (12, 12)) << "the tick stays inside the box";

    // The caption starts 6 px right of the box, in the theme's text colour in either style.
    const auto caption = looktest::summariseInk (on, { 26, 0, 94, 24 }, colours.text, 100);
    EXPECT_GT (caption.inked, 10);
    EXPECT_EQ (caption.offColour, 0);
    // Columns 23 to 25 are the gap between box and caption and stay empty even with the caption
    // set.
    EXPECT_EQ (looktest::summariseInk (on, { 23, 0, 3, 24 }, {}, 0).maxAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P (Themes, ToggleInEveryTheme,
                          testing::Values (ThemeManager::dark, ThemeManager::light, ThemeManager::redMetal));
