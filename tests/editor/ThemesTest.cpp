/*
 * Pins the two built-in themes to literal ARGB values, so that a changed colour or a reordered
 * slot table fails here. The colours are reached in two ways: named slots through pointers to
 * Theme members, the remaining ones by index through kThemeColourSlots. Two spot checks tie the
 * index order to the named members. The last test covers equality, which has to notice a
 * difference in the name alone or in one colour alone.
 */
#include "editor/Themes.h"

#include <gtest/gtest.h>

namespace
{
struct SlotValue
{
    const char* slot;
    // Pointer to member, so one row reads the same slot out of both theme records with the .*
    // operator.
    juce::Colour Theme::*colour;
    juce::uint32 light;
    juce::uint32 dark;
};

const SlotValue namedSlots[] = {
    { "background", &Theme::background, 0xffffffff, 0xff323e44 },
    { "tabBackground", &Theme::tabBackground, 0xffffffff, 0xff323e44 },
    { "panelFill", &Theme::panelFill, 0xffffffff, 0xff202036 },
    { "controlFill", &Theme::controlFill, 0xffffffff, 0xff3a3a5c },
    { "outline", &Theme::outline, 0xffa8b8d4, 0xff404060 },
    { "gridLine", &Theme::gridLine, 0xffc8d8e8, 0xff555577 },
    { "text", &Theme::text, 0xff1f3a5c, 0xffc8c8d8 },
    { "arrow", &Theme::arrow, 0xff1f3a5c, 0xffc8c8d8 },
    { "dimText", &Theme::dimText, 0xff6080a0, 0xff888898 },
    { "accent", &Theme::accent, 0xff2070d0, 0xff00d4ff },
    { "negative", &Theme::negative, 0xfff44336, 0xffe04848 },
    { "warning", &Theme::warning, 0xffff9800, 0xffffd84a },
    { "trackFill", &Theme::trackFill, 0xffffffff, 0xff3a3a5c },
    { "dialRim", &Theme::dialRim, 0xff7090b8, 0xff555577 },
    { "rotaryFill", &Theme::rotaryFill, 0xff2070d0, 0xff00d4ff },
    { "highlight", &Theme::highlight, 0xffe6ecf5, 0xff2a2a44 },
};
} // namespace

TEST (ThemesTest, EachRecordHasItsNameAndTheColoursOfItsNamedSlots)
{
    const auto light = createLightTheme();
    const auto dark = createDarkJuiceTheme();
    EXPECT_EQ (light.name, "Light");
    EXPECT_EQ (dark.name, "Vode Rovov");

    for (const auto& s : namedSlots)
    {
        SCOPED_TRACE (s.slot);
        EXPECT_EQ ((light.*s.colour).getARGB(), s.light);
        EXPECT_EQ ((dark.*s.colour).getARGB(), s.dark);
    }
}

TEST (ThemesTest, TheUnreadSlotsHoldTheirValuesInSlotOrder)
{
    struct Unread
    {
        size_t slot;
        juce::uint32 light, dark;
    };
    // Indices into kThemeColourSlots; the gaps, such as 0 to 8 and 10, belong to namedSlots. The
    // top byte is alpha: 0x66 is 102 of 255, or 40 % opacity.
    const Unread unread[] = {
        { 9, 0xffffffff, 0xff000000 },  { 11, 0xff3880e0, 0xff30e4ff }, { 12, 0xff1060b0, 0xff00a4cf },
        { 13, 0xff70a8e8, 0xff80e8ff }, { 14, 0xff4caf50, 0xff7ed957 }, { 20, 0xff2070d0, 0xff00d4ff },
        { 22, 0xff2070d0, 0xff00d4ff }, { 23, 0xff2070d0, 0xff00d4ff }, { 24, 0xff2070d0, 0xff00d4ff },
        { 25, 0x662070d0, 0x6600d4ff }, { 26, 0x66606080, 0x66555577 },
    };
    const auto light = createLightTheme();
    const auto dark = createDarkJuiceTheme();
    for (const auto& u : unread)
    {
        SCOPED_TRACE (u.slot);
        EXPECT_EQ ((light.*kThemeColourSlots[u.slot]).getARGB(), u.light);
        EXPECT_EQ ((dark.*kThemeColourSlots[u.slot]).getARGB(), u.dark);
    }
    // The named slots sit where the slot order puts them.
    EXPECT_EQ (kThemeColourSlots[10], &Theme::accent);
    EXPECT_EQ (kThemeColourSlots[21], &Theme::highlight);
}

TEST (ThemesTest, RecordsCompareByNameAndEverySlot)
{
    EXPECT_EQ (createDarkJuiceTheme(), createDarkJuiceTheme());
    EXPECT_NE (createDarkJuiceTheme(), createLightTheme());

    auto renamed = createDarkJuiceTheme();
    renamed.name = "Other";
    EXPECT_NE (renamed, createDarkJuiceTheme());

    auto recoloured = createDarkJuiceTheme();
    // The highest index tested above. An equality that covered only the named slots would miss
    // this change.
    recoloured.unused26 = juce::Colours::red;
    EXPECT_NE (recoloured, createDarkJuiceTheme());
}
