#pragma once

#include <juce_core/juce_core.h>

// The abbreviated texts that narrow combo boxes show in place of their selected item's text.
namespace ComboBoxTexts
{
// Which abbreviations a box asks for; they apply in this order.
struct Abbreviations
{
    bool targetNames = false;  // modulation targets: "Filter 1 - Resonance" -> "F1 Reso"
    bool routingNames = false; // "Filter 1 only" -> "Filter 1"
    bool filterNames = false;  // "24 dB Lowpass" -> "LP 24", "Ladder 12 dB" -> "Lad 12"

    bool any() const noexcept { return targetNames || routingNames || filterNames; }
};

juce::String shortRoutingName (const juce::String& text);
juce::String shortFilterName (const juce::String& text);

// The text a box with these abbreviations shows for the given item text.
juce::String abbreviate (const juce::String& text, Abbreviations abbreviations);
} // namespace ComboBoxTexts
