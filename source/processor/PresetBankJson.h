#pragma once

#include <juce_core/juce_core.h>

// The text of a preset bank file. Both banks are JSON that any reader can take; the user bank is
// written with every character beyond ASCII as itself, in UTF-8, rather than as a \u escape: the
// framework's reader turns each half of the escape pair of a character beyond U+FFFF into a
// character of its own, so "Pad 🌙 Moon" came back with two broken characters for the moon.
namespace PresetBankJson
{
// The bank as multi-line JSON text, numbers with at most maximumDecimalPlaces decimals.
juce::String toText (const juce::var& bank, int maximumDecimalPlaces);

// The bank in the text, void when the text is no JSON object or array. The escape pairs that
// earlier versions wrote are joined into their character first; half a pair alone reads as U+FFFD.
juce::var parse (const juce::String& text);
} // namespace PresetBankJson
