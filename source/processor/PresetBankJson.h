#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The text of a preset bank file. Both banks are JSON that any reader can take, read by the strict
// JsonReader and written by JsonWriter, so that whatever a save writes reads back as the presets it
// was given, and anything a reader accepts it has measured as it read.
namespace PresetBankJson
{
// A bank is four levels deep (the file, its list, a preset, its values). Deeper text than this is
// no bank: the framework's writer indents by the depth, so a file ten thousand levels deep came
// back hundreds of megabytes long.
constexpr int kMaximumDepth = 32;

// The bank's own levels (the file, its list, a preset, its values) have a member or an item a line,
// as the framework lays them out. Anything nested deeper, which only members Morvala does not use
// hold, is written on one line: indented by depth, a megabyte of lists 31 levels deep was saved as
// 34 MB.
constexpr int kLevelsOnLines = 4;

// The bank as multi-line JSON text, characters beyond ASCII as themselves in UTF-8; nothing when the
// bank holds what would not read back (deeper than kMaximumDepth, or no JSON value).
std::optional<juce::String> toText (const juce::var& bank);

// The bank in the text: void when the text is not JSON as JsonReader reads it (one object or array
// and only white space after it) or nests deeper than kMaximumDepth.
juce::var parse (const juce::String& text);
} // namespace PresetBankJson
