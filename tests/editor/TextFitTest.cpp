#include "editor/TextFit.h"

#include <gtest/gtest.h>

namespace
{
const TextFit::Limits kMenuLimits { 0.5f, 0.7f };
const juce::String kText ("Bass & Minor");

juce::Font menuFont()
{
    return juce::Font (15.0f, juce::Font::plain);
}

struct FitCase
{
    float widthOfNatural; // the box's width as a share of the text's natural width
    float fontHeight;
    float horizontalScale;
    bool ellipsis;
};
} // namespace

// The text stays as it is while it fits, is narrowed down to half its width, then set smaller
// down to 70 % of its height, and only beyond that cut.
TEST (TextFit, NarrowsThenShrinksThenCuts)
{
    const FitCase cases[] = {
        { 1.5f, 15.0f, 1.0f, false },   // room to spare
        { 1.0f, 15.0f, 1.0f, false },   // exactly fits
        { 0.8f, 15.0f, 0.8f, false },   // narrowed
        { 0.5f, 15.0f, 0.5f, false },   // as narrow as it goes
        { 0.45f, 13.5f, 0.5f, false },  // narrowest, and 90 % high
        { 0.35f, 10.5f, 0.5f, false },  // narrowest and smallest: still whole
        { 0.3f, 10.5f, 0.5f, true },    // too long even then
    };
    const float natural = menuFont().getStringWidthFloat (kText);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.widthOfNatural);
        const float width = c.widthOfNatural * natural;
        const auto fit = TextFit::fit (kText, menuFont(), width, kMenuLimits);
        EXPECT_NEAR (fit.fontHeight, c.fontHeight, 0.01f);
        EXPECT_NEAR (fit.horizontalScale, c.horizontalScale, 0.001f);
        EXPECT_EQ (fit.ellipsis, c.ellipsis);

        // Whatever fits whole is measured within the width in the font the fit sets.
        if (! fit.ellipsis)
        {
            EXPECT_LE (TextFit::fittedFont (menuFont(), fit).getStringWidthFloat (kText), width + 0.01f);
        }
    }
}

TEST (TextFit, MeasuresTheTextAtFullWidthWhateverScaleTheFontCarries)
{
    const auto narrowFont = menuFont().withHorizontalScale (0.6f);
    const float natural = menuFont().getStringWidthFloat (kText);
    EXPECT_EQ (TextFit::fit (kText, narrowFont, natural * 0.8f, kMenuLimits),
               TextFit::fit (kText, menuFont(), natural * 0.8f, kMenuLimits));
}

TEST (TextFit, AnEmptyTextAlwaysFits)
{
    EXPECT_EQ (TextFit::fit ({}, menuFont(), 0.0f, kMenuLimits), (TextFit::Fit { 15.0f, 1.0f, false }));
}
