#pragma once

#include <juce_core/juce_core.h>

// The ids of user presets. A preset is edited and deleted by its id, so each preset listed needs
// one of its own; a hand-edited or merged bank may hold presets without an id or two with one.
namespace PresetIds
{
// A new id of eight lowercase hex digits that neither the system bank nor any preset of the user
// bank holds.
juce::String makeNew (const juce::Array<juce::var>& bank, const juce::StringArray& systemIds);

// Gives every preset of a user bank that lacks a string id, or whose id a system preset or an
// earlier preset of the bank already holds, an id of its own; the first holder of an id keeps it.
// The new id is made from the preset's contents and its place among equal presets, so every
// program that reads the same file gives it the same id, and an id the editor was shown still
// names that preset when the bank is read again to change it.
void giveEachItsOwn (juce::Array<juce::var>& bank, const juce::StringArray& systemIds);
} // namespace PresetIds
