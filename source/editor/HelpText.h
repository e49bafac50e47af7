#pragma once

#include <juce_core/juce_core.h>

// What the message strip says about a control: its text (a name, or a name and value) and the key
// of the help line shown after it. An empty key means the text stands alone.
struct HelpMessage
{
    juce::String message;
    juce::String helpKey;
};

// The one-line help texts of the controls, read once from the embedded "help.json".
namespace HelpText
{
// The text stored under key. A key with the prefix "e", a digit and "_" that has no text of its own
// falls back to the key after the prefix, so numbered copies of a control share one text. Empty
// when nothing matches.
juce::String lookup (juce::StringRef key);

// The key of one menu item's help: base + "." + the item text in lower case with its spaces turned
// into "-", so "filterType" and "6 dB Lowpass" give "filterType.6-db-lowpass".
juce::String valueKey (juce::StringRef base, const juce::String& option);
} // namespace HelpText
