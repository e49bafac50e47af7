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

// A bank is four levels deep (the file, its list, a preset, its values). The framework's reader
// recurses once per level, so a file of tens of thousands of brackets overflowed the stack of the
// host loading the plug-in, and its writer indents by the depth, so a file ten thousand levels
// deep came back hundreds of megabytes long. Deeper text than this is no bank.
constexpr int kMaximumDepth = 32;

// The bank in the text, void when the text is no JSON object or array or nests deeper than
// kMaximumDepth. The escape pairs that earlier versions wrote are joined into their character
// first; half a pair alone reads as U+FFFD.
juce::var parse (const juce::String& text);
} // namespace PresetBankJson
