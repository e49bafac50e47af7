// What the views draw, checked at a few pixels: curve colours, where a curve lies, what a view
// leaves out; and every view painted at every size in every theme.
#include "DisplayPanelFixture.h"

#include "editor/FilterResponse.h"

#include <cmath>

namespace
{
using namespace test;

// The tests that paint every view walk this list, so a mode that is not in it goes unpainted
// there.
const DisplayPanel::Mode kAllModes[] = { DisplayPanel::None, DisplayPanel::OscComposite, DisplayPanel::FilterResponse,
                                         DisplayPanel::FxOverview, DisplayPanel::EqResponse, DisplayPanel::Lfos,
                                         DisplayPanel::ModEnvelopes, DisplayPanel::Strobe };

// Reads the active theme at each call, so expectations follow whichever ScopedTheme is in force.
const Theme& theme()
{
    return ThemeManager::getInstance().activeTheme;
}

class DisplayPictures : public DisplayPanelTest
{
protected:
    // A patch that gives every view something to draw.
    void setBusyPatch()
    {
        // Sources, filters, EQ bands and modulators all get values away from rest. The envelope
        // depths matter in particular: an envelope that is on but has depth 0 draws no accent
        // colour.
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "osc1Mix", 0.8f }, { "osc2Mix", 0.5f }, { "osc2Table", 2.0f }, { "osc2Coarse", 7.0f },
                 { "osc1Unison", 0.5f }, { "unison", 0.3f }, { "noiseMix", 0.2f }, { "filterRouting", 2.0f },
                 { "f1Type", 1.0f }, { "f2Type", 7.0f }, { "eqLowEnable", 1.0f }, { "eqLowGain", 6.0f },
                 { "eqHighEnable", 1.0f }, { "eqHighGain", -6.0f }, { "lfo1Depth", 0.8f }, { "lfo2Wave", 5.0f }, { "lfo2Depth", 0.6f }, { "modEnv3Depth", 0.5f },
                 { "modEnv1Depth", 0.7f }, { "reverbEnable", 1.0f } })
            set (id, value);
    }

    // The content area of a framed 191 x 191 display (margins, title band and gap).
    static juce::Rectangle<int> content() { return { 13, 31, 165, 151 }; }

    // Paints the filter picture as the flat theme shows it in a tab.
    juce::Image filterPicture()
    {
        display->setMode (DisplayPanel::FilterResponse, 0);
        return paint();
    }

    // Where a level lies in the view: -36 dB at the bottom, +18 dB at the top.
    static double yOfDb (double db)
    {
        // The range of 54 dB is spread over 151 pixels. For 0 dB that gives 182 - 36 * 151 / 54,
        // about y 81; the limits land on y 182 and y 31, and levels beyond them stay at the edge.
        const auto c = content().toDouble();
        return c.getBottom() - (std::clamp (db, -36.0, 18.0) + 36.0) * c.getHeight() / 54.0;
    }
};

//==============================================================================
TEST_F (DisplayPictures, EveryViewPaintsAtEverySizeInEveryTheme)
{
    // Three themes, four sizes, two frame styles and eight modes make 192 combinations. For the
    // flat themes it is enough that painting succeeds, even at 10 x 10 and 0 x 0, where margins
    // and title band leave no room for a view.
    setBusyPatch();
    playNote();

    for (const int themeId : { 1, 2, 3 })
    {
        ScopedTheme scopedTheme (themeId);
        // The property stays on the display from one pass to the next, so it is written for every
        // theme and not only switched on for red metal.
        display->getProperties().set ("redMetalSurface", themeId == 3);
        for (const auto size : { juce::Point<int> (191, 191), { 225, 157 }, { 10, 10 }, { 0, 0 } })
        {
            display->setSize (size.x, size.y);
            for (const bool chromeless : { false, true })
            {
                display->setChromeless (chromeless);
                for (const auto mode : kAllModes)
                {
                    display->setMode (mode, 0);
                    display->tick();
                    paintAfter (33.0);
                    const auto image = paintAfter (33.0);
                    // Red metal draws its curves in its own amber, so a single pixel in the
                    // theme's accent means that some view still uses the flat colours.
                    if (themeId == 3)
                    {
                        EXPECT_EQ (countPixels (image, theme().accent), 0)
                            << "mode " << (int) mode << ", " << size.x << " x " << size.y;
                    }
                }
            }
        }
    }
}

TEST_F (DisplayPictures, RedMetalCurvesAreAmber)
{
    setBusyPatch();
    // The strobe draws nothing in the curve colour without a voice, so the note has to come before
    // the loop reaches it.
    playNote();
    ScopedTheme scopedTheme (3);
    useRedMetalSurface();
    display->setChromeless (true);
    display->setSize (191, 157);

    // None and FxOverview are absent, so no amber curve is demanded of them.
    for (const auto mode : { DisplayPanel::OscComposite, DisplayPanel::FilterResponse, DisplayPanel::EqResponse,
                             DisplayPanel::Lfos, DisplayPanel::ModEnvelopes, DisplayPanel::Strobe })
    {
        display->setMode (mode, 0);
        paintAfter (33.0);
        EXPECT_GT (countPixels (paintAfter (33.0), juce::Colour (0xffffa348)), 20) << "mode " << (int) mode;
    }
}

//==============================================================================
TEST_F (DisplayPictures, FilterOffDrawsOnlyTheFlatLine)
{
    ScopedTheme scopedTheme (1);
    // Routing 4 switches both filters off. Neither curve colour may then appear, while the line in
    // the grid colour remains, at about y 81.
    set ("filterRouting", 4.0f);
    const auto image = filterPicture();
    EXPECT_EQ (countPixels (image, theme().accent), 0);
    EXPECT_EQ (countPixels (image, theme().warning), 0);
    EXPECT_FALSE (rowsWith (image, theme().gridLine, 90).empty()) << "the flat line at 0 dB";
}

// Both filters get identical settings, so the expected sum in decibels is simply twice the level
// of one of them.
TEST_F (DisplayPictures, SerialCurveIsTheSumOfBothFiltersInDecibels)
{
    ScopedTheme scopedTheme (1);
    set ("filterRouting", 3.0f);
    for (const auto* prefix : { "f1", "f2" })
    {
        set (juce::String (prefix) + "Type", 1.0f); // "12 dB Lowpass"
        set (juce::String (prefix) + "Cutoff", 1000.0f);
        set (juce::String (prefix) + "Resonance", 0.5f);
        set (juce::String (prefix) + "Feedback", 0.0f);
    }
    const auto image = filterPicture();
    const auto c = content();

    for (const double f : { 100.0, 400.0, 1000.0 })
    {
        // The axis covers three decades from 20 Hz to 20 kHz. For 1000 Hz, log10 (50) / 3 is
        // 0.566, times 165 gives 93, and the left edge of 13 makes column 106; 100 Hz lands in
        // column 51.
        const int column = c.getX() + (int) (c.getWidth() * std::log10 (f / 20.0) / 3.0);
        const double db = 2.0 * filterDb (1, 1000.0, 0.5, f, kSampleRate, 0.0, getParameter (*processor, "drive"));
        const auto rows = rowsWith (image, theme().accent, column);
        ASSERT_FALSE (rows.empty()) << f << " Hz";
        // The curve is a stroke several rows thick, so its middle is compared. A row covers the
        // space from its number to the next, hence the + 1: rows 80 and 81 have their centre at
        // 81.0.
        const double centre = (rows.front() + rows.back() + 1) / 2.0;
        EXPECT_NEAR (centre, yOfDb (db), 1.5) << f << " Hz";
    }
    EXPECT_EQ (countPixels (image, theme().warning), 0) << "one curve, in colour 1";
    // The label "F1+F2" in the title band above the view.
    EXPECT_GT (countPixels (image, theme().accent, { c.getX(), c.getY() - 22, c.getWidth(), 14 }), 0);
}

// A high-pass and a low-pass are used so that the two curves part and neither hides the other.
TEST_F (DisplayPictures, ParallelShowsBothCurvesAndIgnoresTheMix)
{
    ScopedTheme scopedTheme (1);
    set ("filterRouting", 2.0f);
    set ("f1Type", 5.0f); // "Highpass"
    set ("f2Type", 1.0f); // "12 dB Lowpass"
    set ("filterMix", 0.0f);
    const auto image = filterPicture();
    EXPECT_GT (countPixels (image, theme().accent, content()), 20);
    EXPECT_GT (countPixels (image, theme().warning, content()), 20);

    // Nothing but the mix changes between the pictures, and paint does not move the clock, so any
    // pixel that differs comes from the mix. The loop asserts, which stops at the first difference
    // instead of reporting thousands.
    set ("filterMix", 1.0f);
    const auto mixed = paint();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), mixed.getPixelAt (x, y)) << x << ", " << y;
}

// The peak of +20 dB lies above the view's +18 dB. The curve must be held at the top edge and
// still be drawn there, not vanish from the column.
TEST_F (DisplayPictures, ResonantPeakClipsAtTheTopEdge)
{
    ScopedTheme scopedTheme (1);
    set ("filterRouting", 0.0f);
    set ("f1Type", 1.0f);
    set ("f1Cutoff", 1000.0f);
    set ("f1Resonance", 0.9f); // +20 dB at the cutoff
    set ("f1Feedback", 0.0f);
    const auto image = filterPicture();
    const auto c = content();
    const int column = c.getX() + (int) (c.getWidth() * std::log10 (1000.0 / 20.0) / 3.0);
    const auto rows = rowsWith (image, theme().accent, column);
    ASSERT_FALSE (rows.empty());
    // The comparison is one-sided because the upper half of the stroke may reach above the edge at
    // y 31.
    EXPECT_LE (rows.front(), c.getY());
}

class DisplayPicturesAt32k : public DisplayPictures
{
protected:
    // Runs after the base class has prepared the processor at the default rate and built the
    // display on it. The display therefore has to pick up the new rate from a processor it already
    // holds.
    DisplayPicturesAt32k() { test::prepare (*processor, 32000.0); }
};

TEST_F (DisplayPicturesAt32k, CurvesEndWhereTheFiltersStop)
{
    ScopedTheme scopedTheme (1);
    set ("filterRouting", 0.0f);
    set ("f1Type", 5.0f); // a high-pass: its curve runs along the top to the right
    const auto image = filterPicture();
    const auto c = content();
    // At 32 kHz half the sample rate is 16 kHz, which lies at 0.968 of the width. The limit 0.965
    // is just below it, near 15.7 kHz, and 2 pixels are allowed for the stroke: 13 + 159.2 + 2
    // gives column 174.
    const int lastColumn = (int) (c.getX() + 0.965 * c.getWidth() + 2.0);
    EXPECT_GT (countPixels (image, theme().accent, { c.getX(), 0, lastColumn - c.getX(), image.getHeight() }), 20);
    // The area is as wide as the whole image and so runs past its right edge; countPixels trims
    // it.
    EXPECT_EQ (countPixels (image, theme().accent, { lastColumn + 1, 0, image.getWidth(), image.getHeight() }), 0);
}

//==============================================================================
TEST_F (DisplayPictures, EqWithEveryBandOffDrawsTheFlatLine)
{
    ScopedTheme scopedTheme (1);
    // All four bands have to be off, since one active band is enough to bring the accent curve
    // back, as the second half of the test shows.
    for (const auto* id : { "eqLowEnable", "eqMidEnable", "eqMid2Enable", "eqHighEnable" })
        set (id, 0.0f);
    display->setMode (DisplayPanel::EqResponse, 0);
    const auto image = paint();
    EXPECT_FALSE (rowsWith (image, theme().gridLine, 95).empty());
    EXPECT_EQ (countPixels (image, theme().accent), 0) << "no curve over the silent spectrum";

    set ("eqMidEnable", 1.0f);
    set ("eqMidGain", 12.0f);
    // The mode is not set again: the view must take the new parameter values at its next paint.
    EXPECT_GT (countPixels (paint(), theme().accent), 20);
}

//==============================================================================
TEST_F (DisplayPictures, OscillatorViewIsFlatWithNothingMixedIn)
{
    ScopedTheme scopedTheme (1);
    // The noise counts as a source too, so its mix goes to 0 along with the three oscillators.
    for (const auto* id : { "osc1Mix", "osc2Mix", "osc3Mix", "noiseMix" })
        set (id, 0.0f);
    display->setMode (DisplayPanel::OscComposite, 0);
    const auto image = paint();
    EXPECT_EQ (countPixels (image, theme().accent), 0);
    EXPECT_FALSE (rowsWith (image, theme().gridLine, 95).empty());
}

TEST_F (DisplayPictures, OriginalSineFillsMostOfTheHeight)
{
    ScopedTheme scopedTheme (1);
    set ("osc1Mix", 1.0f);
    set ("osc1Table", 0.0f);
    set ("osc1Wave", 0.0f);
    // With both unison settings at 0 and the other sources silent, only one plain sine is left,
    // whose peak can be worked out by hand.
    set ("osc1Unison", 0.0f);
    set ("unison", 0.0f);
    for (const auto* id : { "osc2Mix", "osc3Mix", "noiseMix" })
        set (id, 0.0f);
    display->setMode (DisplayPanel::OscComposite, 0);
    const auto image = paint();
    const auto c = content();
    // Two cycles: the first peak a quarter of a cycle in, at 0.85 of the half height.
    const int column = c.getX() + c.getWidth() / 8;
    // Two cycles across 165 pixels put the first peak an eighth of the way in, at column 13 + 20 =
    // 33. Its height is 106 - 0.85 * 75.5, about y 42; the first row is the stroke's upper edge,
    // hence the tolerance of 2.
    const auto rows = rowsWith (image, theme().accent, column);
    ASSERT_FALSE (rows.empty());
    EXPECT_NEAR (rows.front(), c.getCentreY() - 0.85 * c.getHeight() / 2.0, 2.0);
}

// The idle checks have to come first: playNote never releases its key, so the display would not
// return to rest within this test.
TEST_F (DisplayPictures, StrobeIsIdleWithoutANoteAndShowsOneWhilePlaying)
{
    ScopedTheme scopedTheme (1);
    display->setMode (DisplayPanel::Strobe, 0);
    EXPECT_EQ (countPixels (paint(), theme().accent), 0);
    EXPECT_EQ (display->getStrobeGain(), 0.0f);

    playNote (57);
    EXPECT_GT (countPixels (paint(), theme().accent), 50);
    EXPECT_GT (display->getStrobeGain(), 0.0f);
}

TEST_F (DisplayPictures, OffLfoAndEnvelopeDrawInGrey)
{
    ScopedTheme scopedTheme (1);
    // The depth stays at 0.8, so the grey is due to the switch alone. The envelope below covers
    // the opposite case, switched on with depth 0, and raising only its depth brings the accent
    // back.
    set ("lfo1Enable", 0.0f);
    set ("lfo1Depth", 0.8f);
    display->setMode (DisplayPanel::Lfos, 0);
    auto image = paint();
    EXPECT_EQ (countPixels (image, theme().accent), 0);
    EXPECT_GT (countPixels (image, theme().gridLine, content()), 20);

    set ("modEnv1Enable", 1.0f);
    set ("modEnv1Depth", 0.0f); // on, but moving nothing
    display->setMode (DisplayPanel::ModEnvelopes, 0);
    image = paint();
    EXPECT_EQ (countPixels (image, theme().accent), 0);
    set ("modEnv1Depth", 0.5f);
    EXPECT_GT (countPixels (paint(), theme().accent), 20);
}

//==============================================================================
// Writes every view in every theme as PNG files for a person to look at, when
// MORVALA_DISPLAY_PICTURES names a folder.
TEST_F (DisplayPictures, WritesEveryViewForReviewWhenAsked)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("MORVALA_DISPLAY_PICTURES", {});
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "set MORVALA_DISPLAY_PICTURES to a folder to write the pictures";

    setBusyPatch();
    processor->spectrumTap.enabled = true;
    for (const int themeId : { 1, 2, 3 })
    {
        ScopedTheme scopedTheme (themeId);
        const bool red = themeId == 3;
        // Red metal is shown chromeless and the flat themes with their frame; both settings
        // persist on the display and are renewed for each theme.
        display->getProperties().set ("redMetalSurface", red);
        display->setChromeless (red);
        // Each view, and the random LFO 2 and the attack-release envelope 3 as well.
        std::vector<std::pair<DisplayPanel::Mode, int>> views;
        for (const auto mode : kAllModes)
            views.push_back ({ mode, 0 });
        views.push_back ({ DisplayPanel::Lfos, 1 });
        views.push_back ({ DisplayPanel::ModEnvelopes, 2 });
        // The focus counts from 0 and the file name from 1: focus 2 of the envelopes ends in
        // "-focus3", and focus 0 adds nothing to the name.
        for (const auto& [mode, focus] : views)
        {
            display->setSize (red && mode == DisplayPanel::OscComposite ? 225 : 191, red ? 157 : 191);
            display->setMode (mode, 0);
            display->focusedLfo = display->focusedEnvelope = focus;
            // Twelve frames give the moving views some history. The notes cycle through 57, 61 and
            // 65, each played for three blocks before the tick and the paint.
            for (int tick = 0; tick < 12; ++tick)
            {
                playNote (57 + (tick % 3) * 4, 2);
                display->tick();
                paintAfter (33.0);
            }
            // Paints by hand instead of through paint(), whose black backdrop would hide how the
            // view looks on the theme's own background.
            juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
            juce::Graphics g (image);
            g.fillAll (red ? juce::Colour (0xff3d2414) : theme().tabBackground);
            // Keeps the 33 ms step of the earlier frames, which paintAfter would otherwise have
            // added.
            nowMs += 33.0;
            display->paint (g);
            juce::PNGImageFormat png;
            auto file = juce::File (folder).getChildFile ("theme" + juce::String (themeId) + "-mode" + juce::String ((int) mode)
                                                          + (focus > 0 ? "-focus" + juce::String (focus + 1) : juce::String()) + ".png");
            // A JUCE file stream continues at the end of an existing file, so a picture from an
            // earlier run has to go first or the new one would be appended to it.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            png.writeImageToStream (image, out);
        }
    }
}
} // namespace
