#pragma once

#include <juce_core/juce_core.h>

// The standalone application's own settings file (its audio device and its last sound), which the
// framework's application reads as it starts, before any of the synthesiser's code runs. Its XML
// reader recurses once per level and steps over bytes that are not UTF-8, so a damaged file
// crashed the application at every start.
namespace StandaloneSettings
{
// Where the framework's standalone application keeps the file: "Morvala.settings" in ~/.config.
juce::File file();

// Moves a settings file that the framework cannot open safely (CheckedPropertiesFile) aside, to its
// name with ".unreadable" added, and says what is wrong with it on the standard error; the
// application then starts with its defaults and writes a new file when it quits. True when the
// file was moved.
bool setAsideIfUnreadable (const juce::File& settings);
} // namespace StandaloneSettings
