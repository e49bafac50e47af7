#pragma once

#include "processor/PresetManager.h"

#include <juce_core/juce_core.h>

// What the editor says when the user's preset file stands in the way. An unreadable file is left
// as it is, and saving stays refused until the musician moves or repairs it, so the texts say that
// instead of asking them to try again.
namespace PresetFileMessages
{
// The browser's User section, in place of its rows, while the file cannot be read.
juce::String unreadableSection();

// The message strip: the file could not be read, where it is, and what must happen before saving.
juce::String unreadable (const juce::File& file);

// The message strip when another program kept the file locked for the whole wait.
juce::String busy();

// The message strip after a save, overwrite or delete that changed nothing, for the reason the
// manager gives.
juce::String failedUpdate (const PresetManager& presets);
} // namespace PresetFileMessages
