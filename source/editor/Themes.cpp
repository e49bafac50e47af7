/*
 * Builds each theme from a flat table of colours, matched to the record's members purely by
 * position through kThemeColourSlots. Comparison walks the same list, so a colour member left out
 * of it would be neither filled nor compared.
 */
#include "editor/Themes.h"

#include <algorithm>
#include <iterator>

namespace
{
// Ties the slot list to the table size, so the loop in makeTheme cannot run past argb.
static_assert (std::size (kThemeColourSlots) == 27);

// The 27 colours in slot order, as ARGB.
Theme makeTheme (const juce::String& name, const juce::uint32 (&argb)[27])
{
    Theme t;
    t.name = name;
    for (size_t i = 0; i < std::size (kThemeColourSlots); ++i)
        t.*kThemeColourSlots[i] = juce::Colour (argb[i]);
    return t;
}
} // namespace

bool operator== (const Theme& a, const Theme& b)
{
    return a.name == b.name
        && std::all_of (std::begin (kThemeColourSlots), std::end (kThemeColourSlots),
                        [&] (auto slot) { return a.*slot == b.*slot; });
}

bool operator!= (const Theme& a, const Theme& b)
{
    return ! (a == b);
}

Theme createLightTheme()
{
    // Order matters: the seventh entry, 0xff1f3a5c, becomes text. A table with too few entries
    // still compiles, and the rest become zero, which is transparent black.
    static const juce::uint32 colours[27] = {
        0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffa8b8d4, 0xffc8d8e8, 0xff1f3a5c,
        0xff1f3a5c, 0xff6080a0, 0xffffffff, 0xff2070d0, 0xff3880e0, 0xff1060b0, 0xff70a8e8,
        0xff4caf50, 0xfff44336, 0xffff9800, 0xffffffff, 0xff7090b8, 0xff2070d0, 0xff2070d0,
        0xffe6ecf5, 0xff2070d0, 0xff2070d0, 0xff2070d0, 0x662070d0, 0x66606080
    };
    return makeTheme ("Light", colours);
}

Theme createDarkJuiceTheme()
{
    // The last two entries have alpha 0x66, about 40 percent opaque.
    static const juce::uint32 colours[27] = {
        0xff323e44, 0xff323e44, 0xff202036, 0xff3a3a5c, 0xff404060, 0xff555577, 0xffc8c8d8,
        0xffc8c8d8, 0xff888898, 0xff000000, 0xff00d4ff, 0xff30e4ff, 0xff00a4cf, 0xff80e8ff,
        0xff7ed957, 0xffe04848, 0xffffd84a, 0xff3a3a5c, 0xff555577, 0xff00d4ff, 0xff00d4ff,
        0xff2a2a44, 0xff00d4ff, 0xff00d4ff, 0xff00d4ff, 0x6600d4ff, 0x66555577
    };
    return makeTheme ("Vode Rovov", colours);
}
