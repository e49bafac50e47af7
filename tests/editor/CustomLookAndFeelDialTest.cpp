// Rotary dials: the red-metal scale and pointer, and the flat disc with its dot.
#include "editor/CustomLookAndFeel.h"
#include "editor/LookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The scale's ticks and the pointer share this colour, so the tests tell them apart by radius.
const juce::Colour kTickColour (0xfff6f3ec);
constexpr int kSize = 210;

// The theme is the first member, so the look and the slider are built after it is set and
// destroyed before it ends.
struct MetalDial : testing::Test
{
    looktest::ScopedTheme theme { ThemeManager::redMetal };
    looktest::MetalSurface surface;
    CustomLookAndFeel look;
    juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

    MetalDial()
    {
        surface.addAndMakeVisible (slider);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, kSize, kSize);
    }
    ~MetalDial() override { slider.setLookAndFeel (nullptr); }

    // Calls the look directly, so a test can pass a position outside 0 to 1, which a slider's own
    // value could not produce. The angles still come from the slider.
    juce::Image draw (float position)
    {
        const auto params = slider.getRotaryParameters();
        return looktest::paintToImage (kSize, kSize, [&] (juce::Graphics& g) {
            look.drawRotarySlider (g, 0, 0, kSize, kSize, position, params.startAngleRadians,
                                   params.endAngleRadians, slider);
        });
    }

    // The pixel at a radius (as a fraction of the dial) and a screen angle from the centre.
    static juce::Colour at (const juce::Image& image, float radius, float angle)
    {
        // Angles here run clockwise from the right, because y grows downwards on screen. JUCE's
        // rotary angles start at the top instead, so the two must not be mixed.
        const float c = 0.5f * kSize;
        return image.getPixelAt ((int) std::floor (c + radius * kSize * std::cos (angle)),
                                 (int) std::floor (c + radius * kSize * std::sin (angle)));
    }

    static float scaleAngle (float proportion)
    {
        const float pi = juce::MathConstants<float>::pi;
        // The scale covers three quarters of a turn: 0 is 135 degrees, at the lower left, 0.5 is
        // 270, at the top, and 1 is 405, at the lower right.
        return 0.75f * pi + proportion * 1.5f * pi;
    }
};
} // namespace

TEST_F (MetalDial, DrawsOneTickPerStepOfSmallSteppedRanges)
{
    struct Case
    {
        double minimum, maximum, interval;
        bool octaveScale;
        int ticks;
    };
    // A range of few steps gets a tick for each: 1 to 16 has 15 steps and so 16 ticks. A hundred
    // steps, or no interval at all, gives 11. With the octave scale, 48 semitones make 4 octaves
    // and 5 ticks.
    const Case cases[] = {
        { 0, 1, 0.01, false, 11 },
        { 1, 16, 1, false, 16 },
        { 0, 3, 1, false, 4 },
        { -24, 24, 1, true, 5 },
        { 0, 1, 0, false, 11 },
    };

    for (const auto& c : cases)
    {
        slider.setRange (c.minimum, c.maximum, c.interval);
        // Set on every pass, also to false, because the cases share one slider and would inherit
        // the property.
        slider.getProperties().set ("octaveTickScale", c.octaveScale);
        const auto image = draw (0.5f);
        const int divisions = c.ticks - 1;
        for (int i = 0; i <= divisions; ++i)
        {
            const float tick = scaleAngle ((float) i / (float) divisions);
            EXPECT_TRUE (looktest::isNear (at (image, 0.42f, tick), kTickColour, 3))
                << c.ticks << " ticks: tick " << i << " is " << at (image, 0.42f, tick).toDisplayString (true);
            if (i < divisions)
            {
                // Halfway between two ticks the ring must be bare, which catches a scale with
                // twice as many. With 16 ticks the gap after tick 7 is at 7.5 / 15 = 0.5, right
                // where the pointer aims, so the pointer has to end short of this radius.
                const float between = scaleAngle (((float) i + 0.5f) / (float) divisions);
                EXPECT_FALSE (looktest::isNear (at (image, 0.42f, between), kTickColour, 40))
                    << c.ticks << " ticks: something drawn after tick " << i;
            }
        }
    }
}

TEST_F (MetalDial, PointerStopsAtTheEndsOfTheScale)
{
    slider.setRange (0, 1, 0.01);
    const float start = scaleAngle (0.0f), end = scaleAngle (1.0f);
    // At 0.28 x 210, about 59 pixels from the centre, no tick is drawn, so the colour found there
    // can only be the pointer's.
    const float pointerRadius = 0.28f; // between the pointer's ends, inside the scale

    const auto below = draw (-0.5f);
    EXPECT_TRUE (looktest::isNear (at (below, pointerRadius, start), kTickColour, 3));
    // Looking at the far end as well shows that the pointer stopped at the near end and did not
    // wrap round.
    EXPECT_FALSE (looktest::isNear (at (below, pointerRadius, end), kTickColour, 40));

    const auto above = draw (1.5f);
    EXPECT_TRUE (looktest::isNear (at (above, pointerRadius, end), kTickColour, 3));
    EXPECT_FALSE (looktest::isNear (at (above, pointerRadius, start), kTickColour, 40));

    const auto middle = draw (0.5f);
    EXPECT_TRUE (looktest::isNear (at (middle, pointerRadius, scaleAngle (0.5f)), kTickColour, 3));
}

TEST_F (MetalDial, DrawsTheDialPictureUnderTheScale)
{
    const auto image = draw (0.5f);
    // The picture is opaque inside its rim, and not in the theme's flat colours.
    const auto body = image.getPixelAt (kSize / 2, kSize / 2);
    EXPECT_EQ (body.getAlpha(), 255);
    EXPECT_NE (body, ThemeManager::getInstance().activeTheme.trackFill);
    // More red than blue sets the picture apart from a neutral grey, where the two would be equal.
    EXPECT_GT (body.getRed(), body.getBlue());
}

class FlatDial : public testing::TestWithParam<int>
{
};

TEST_P (FlatDial, DrawsADiscWithItsDotAtTheFrameworksAngle)
{
    looktest::ScopedTheme theme (GetParam());
    const auto& colours = ThemeManager::getInstance().activeTheme;
    looktest::MetalSurface surface; // not honoured outside theme 3
    CustomLookAndFeel look;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    surface.addAndMakeVisible (slider);
    slider.setLookAndFeel (&look);
    slider.setBounds (0, 0, 100, 100);
    slider.setRange (0, 1);

    for (double value : { 0.0, 0.25, 0.8 })
    {
        slider.setValue (value, juce::dontSendNotification);
        // Painted through the slider itself, unlike the metal dials above, so the framework works
        // out the position. With a range of 0 to 1 the value is also the proportion.
        const auto image = looktest::paintToImage (slider);

        // Inner area 92 x 92 from (4, 4): disc radius 46 around (50, 50).
        EXPECT_EQ (image.getPixelAt (50, 50), colours.trackFill) << value;
        EXPECT_EQ (image.getPixelAt (2, 50).getAlpha(), 0) << "nothing outside the inset";

        const auto params = slider.getRotaryParameters();
        const float angle = params.startAngleRadians
                            + (float) value * (params.endAngleRadians - params.startAngleRadians);
        // The angle runs clockwise from the top, hence sine for x and minus cosine for y. The dot
        // sits 0.7 x 46 = 32.2 pixels out; at 1.6 pi, for example, that is about (19.4, 40.0).
        const float dotX = 50.0f + 0.7f * 46.0f * std::sin (angle);
        const float dotY = 50.0f - 0.7f * 46.0f * std::cos (angle);
        EXPECT_EQ (image.getPixelAt ((int) dotX, (int) dotY), colours.accent) << value;

        // The rim straddles the disc's edge at y = 96; just outside it only the rim is drawn.
        const auto rim = image.getPixelAt (50, 96);
        EXPECT_GT (rim.getAlpha(), 100) << value;
        // The pixel is only partly covered, so its alpha is set to 1 and the colour alone is
        // compared.
        EXPECT_TRUE (looktest::isNear (rim.withAlpha (1.0f), colours.dialRim, 4)) << value;
    }
    slider.setLookAndFeel (nullptr);
}

// Red metal is left out because it draws its dial as a picture with a scale, which the MetalDial
// tests cover.
INSTANTIATE_TEST_SUITE_P (Themes, FlatDial, testing::Values (ThemeManager::dark, ThemeManager::light));
