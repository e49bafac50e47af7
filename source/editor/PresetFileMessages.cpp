#include "editor/PresetFileMessages.h"

juce::String PresetFileMessages::unreadableSection()
{
    return "User preset file unreadable";
}

juce::String PresetFileMessages::unreadable (const juce::File& file)
{
    // Short enough for the strip to show it whole, with a path as long as a Windows one.
    return "Can't read " + file.getFullPathName() + " - left as is; move or repair it to save.";
}

juce::String PresetFileMessages::busy()
{
    return "The user preset file is busy in another program - nothing was changed. Please try again.";
}

juce::String PresetFileMessages::failedUpdate (const PresetManager& presets)
{
    const auto file = presets.getUserPresetFile();

    switch (presets.getLastUpdateFailure())
    {
        case PresetManager::UpdateFailure::userBankUnreadable: return unreadable (file);
        case PresetManager::UpdateFailure::fileNotWritten:     return "Could not write the user preset file " + file.getFullPathName();
        case PresetManager::UpdateFailure::bankBusy:           return busy();
        case PresetManager::UpdateFailure::none:
        case PresetManager::UpdateFailure::presetNotFound:     break;
    }

    // The list changed behind the editor's back; the dialog shows the file's presets when it opens again.
    return "Could not update the preset file. Please try again.";
}
