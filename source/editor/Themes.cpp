#include "editor/Themes.h"

namespace
{
// The 27 colours in slot order, as ARGB.
Theme makeTheme (const juce::String& name, const juce::uint32 (&argb)[27])
{
    Theme t;
    t.name = name;
    juce::Colour* slots[27] = { &t.background, &t.tabBackground, &t.panelFill, &t.controlFill,
                                &t.outline, &t.gridLine, &t.text, &t.arrow, &t.dimText, &t.unused9,
                                &t.accent, &t.unused11, &t.unused12, &t.unused13, &t.unused14,
                                &t.negative, &t.warning, &t.trackFill, &t.dialRim, &t.rotaryFill,
                                &t.unused20, &t.highlight, &t.unused22, &t.unused23, &t.unused24,
                                &t.unused25, &t.unused26 };
    for (int i = 0; i < 27; ++i)
        *slots[i] = juce::Colour (argb[i]);
    return t;
}
} // namespace

Theme createLightTheme()
{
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
    static const juce::uint32 colours[27] = {
        0xff323e44, 0xff323e44, 0xff202036, 0xff3a3a5c, 0xff404060, 0xff555577, 0xffc8c8d8,
        0xffc8c8d8, 0xff888898, 0xff000000, 0xff00d4ff, 0xff30e4ff, 0xff00a4cf, 0xff80e8ff,
        0xff7ed957, 0xffe04848, 0xffffd84a, 0xff3a3a5c, 0xff555577, 0xff00d4ff, 0xff00d4ff,
        0xff2a2a44, 0xff00d4ff, 0xff00d4ff, 0xff00d4ff, 0x6600d4ff, 0x66555577
    };
    return makeTheme ("Vode Rovov", colours);
}
