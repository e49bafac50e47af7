#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The standalone application's own settings file (its audio device and its last sound), which the
// framework's standalone application reads as it makes its window. Its XML reader recurses once
// per level and steps over bytes that are not UTF-8, so a damaged file crashed the application at
// every start: the application checks the file first.
namespace StandaloneSettings
{
// The options the framework's standalone application gives its settings.
juce::PropertiesFile::Options options();

// Where the file lies: "Morvala.settings" in ~/.config.
juce::File file();

enum class Check
{
    readable,   // absent, or safe for the framework to read
    setAside,   // damaged, and moved aside: the application starts with its defaults
    leftInPlace // damaged, and could not be moved: it must not be read at all
};

// Moves a settings file that the framework cannot open safely (CheckedPropertiesFile) aside under
// a name of its own, "Morvala.settings.unreadable" or, when that is taken, the first free one of
// "Morvala.settings.unreadable-2", "-3" and so on, so that an earlier copy set aside is never
// replaced. Says on the standard error what is wrong with it and where it went.
Check setAsideIfUnreadable (const juce::File& settings);
} // namespace StandaloneSettings
