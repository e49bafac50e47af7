#pragma once

#include <juce_graphics/juce_graphics.h>

// A theme's colour record. The drawing code reads the named slots; the unnamed ones are kept so
// the record stays complete and comparable, but nothing draws with them.
struct Theme
{
    juce::String name;

    juce::Colour background;    // editor background and canvas
    juce::Colour tabBackground; // tab backgrounds, the FX view's effect blocks
    juce::Colour panelFill;     // panels, display, front tab, drop-down panels, message strip
    juce::Colour controlFill;   // combo box, button, toggle box and popup menu backgrounds
    juce::Colour outline;
    juce::Colour gridLine;      // display grids, inactive curves, dark tab outlines
    juce::Colour text;
    juce::Colour arrow;
    juce::Colour dimText;       // display titles, spectrum grid
    juce::Colour unused9;
    juce::Colour accent;        // button-on colour, thumbs, ticks, display curves, highlights
    juce::Colour unused11;
    juce::Colour unused12;
    juce::Colour unused13;
    juce::Colour unused14;
    juce::Colour negative;      // error text of the save dialog
    juce::Colour warning;       // second filter curve
    juce::Colour trackFill;     // slider track, rotary outline, flat dial body
    juce::Colour dialRim;
    juce::Colour rotaryFill;
    juce::Colour unused20;
    juce::Colour highlight;     // highlighted rows and the selected section button
    juce::Colour unused22;
    juce::Colour unused23;
    juce::Colour unused24;
    juce::Colour unused25;
    juce::Colour unused26;
};

// The 27 colour slots in their order, for code that walks the whole record.
inline constexpr juce::Colour Theme::*kThemeColourSlots[] = {
    &Theme::background, &Theme::tabBackground, &Theme::panelFill, &Theme::controlFill, &Theme::outline,
    &Theme::gridLine,   &Theme::text,          &Theme::arrow,     &Theme::dimText,     &Theme::unused9,
    &Theme::accent,     &Theme::unused11,      &Theme::unused12,  &Theme::unused13,    &Theme::unused14,
    &Theme::negative,   &Theme::warning,       &Theme::trackFill, &Theme::dialRim,     &Theme::rotaryFill,
    &Theme::unused20,   &Theme::highlight,     &Theme::unused22,  &Theme::unused23,    &Theme::unused24,
    &Theme::unused25,   &Theme::unused26
};

// Same name and same colour in every slot.
bool operator== (const Theme& a, const Theme& b);
bool operator!= (const Theme& a, const Theme& b);

Theme createLightTheme();
Theme createDarkJuiceTheme();
