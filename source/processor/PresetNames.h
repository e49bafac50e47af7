#pragma once

#include <juce_core/juce_core.h>

// Preset names as the musician sees them: on one line in the selector and the browser, and never
// a row that looks empty.
namespace PresetNames
{
// The name on one line: each control character (a tab, a line break) shows as a space.
juce::String oneLine (const juce::String& name);

// The name a preset's name member gives it in the selector and the browser: a text on one line, a
// number or a switch as it is written, and "Preset" for a missing name or one that is an object,
// a list or null, so the same file lists the same way every time.
juce::String listed (const juce::var& name);

// Whether anything of the name shows: a name of spaces of any kind, zero-width characters,
// byte-order marks and other invisible marks shows nothing.
bool hasVisibleCharacter (const juce::String& name);

// The name a musician typed, as it is saved: on one line, without the spaces of any kind at its
// ends.
juce::String typed (const juce::String& text);
} // namespace PresetNames
