// The preset bar: the selector, the step buttons and the save dialog's handler.
#include "editor/PluginEditor.h"

#include "editor/PresetFileMessages.h"
#include "editor/PresetStep.h"
#include "processor/PresetManager.h"

void SynthAudioProcessorEditor::rebuildPresetSelector()
{
    const auto& presets = synthProcessor.getPresetManager();
    const auto& names = presets.getNames();

    presetSelector.clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        presetSelector.addItem (names[i], i + 1);
    // Id 0 leaves the selector empty when no preset is current.
    presetSelector.setSelectedId (presets.getCurrentIndex() + 1, juce::dontSendNotification);
    updateSaveButton();
}

void SynthAudioProcessorEditor::updateSaveButton()
{
    // A user preset is edited in place; a system preset can only be saved as a new one.
    const auto& presets = synthProcessor.getPresetManager();
    saveButton.setButtonText (presets.getCurrentIndex() >= presets.getSystemCount() ? "Edit" : "Save");
}

void SynthAudioProcessorEditor::followCurrentPreset()
{
    // A step's own selection waits for its change message; showing the processor's preset now
    // would load that preset again instead of the one the step asked for.
    if (presetStepWaiting)
        return;

    // A host restores its project, on any thread, with the editor open: the preset manager then
    // holds the restored preset (or none, for a sound of the state's own) behind the selector.
    presetSelector.setSelectedId (synthProcessor.getPresetManager().getCurrentIndex() + 1, juce::dontSendNotification);
    updateSaveButton();
}

void SynthAudioProcessorEditor::presetSelectorChanged()
{
    presetStepWaiting = false;
    const int id = presetSelector.getSelectedId();
    if (id <= 0)
        return;

    auto& presets = synthProcessor.getPresetManager();
    presets.loadPreset (id - 1);
    presets.currentIsUser = id - 1 >= presets.getSystemCount();
    updateSaveButton();
    showMessage ("Loaded preset: " + presetSelector.getText(), "action.preset");
}

void SynthAudioProcessorEditor::choosePreset (int index)
{
    // A choice of the preset already shown still loads it, undoing the edits made since.
    presetSelector.setSelectedId (index + 1, juce::dontSendNotification);
    presetSelectorChanged();
}

void SynthAudioProcessorEditor::stepPreset (int delta)
{
    // Each click steps on from the one before it, also when that one's preset has not loaded yet:
    // the selector shows it from the click on, the processor only once its change message ran.
    // Without a step waiting, the step starts from what the processor holds now, which a restored
    // state may have changed since the last poll.
    followCurrentPreset();
    const int from = presetSelector.getSelectedId() - 1;
    const int target = PresetStep::target (from, synthProcessor.getPresetManager().getNames().size(), delta);
    if (target < 0 || target == from)
        return;

    presetSelector.setSelectedId (target + 1, juce::sendNotificationAsync);
    presetStepWaiting = true;
}

void SynthAudioProcessorEditor::saveButtonClicked()
{
    // Another instance may have changed the user presets since this one last looked.
    auto& presets = synthProcessor.getPresetManager();
    presets.reloadUserPresets();
    rebuildPresetSelector();

    const int index = presets.getCurrentIndex();
    const bool editing = index >= presets.getSystemCount();
    // Overwrite and Delete act on this id whatever happens to the list before they are pressed.
    editingPresetId = editing ? presets.getIds()[index] : juce::String();

    saveDialog.show (editing ? presets.getNames()[index] : juce::String(), editing);
    showMessage (editing ? "Edit user preset" : "Save a user preset", "action.presetSave");
}

bool SynthAudioProcessorEditor::saveDialogConfirmed (int action, const juce::String& name)
{
    auto& presets = synthProcessor.getPresetManager();
    bool done = false;
    juce::String report;

    switch (action)
    {
        case SavePresetDialog::saveAsAction:
            done = presets.saveUserPreset (name) >= 0;
            report = "Saved preset: " + name;
            break;
        case SavePresetDialog::overwriteAction:
            done = presets.overwriteUserPreset (editingPresetId, name);
            report = "Updated preset: " + name;
            break;
        case SavePresetDialog::deleteAction:
            done = presets.deleteUserPreset (editingPresetId);
            report = "Deleted preset: " + name;
            break;
        default:
            break;
    }

    if (! done)
    {
        showMessage (PresetFileMessages::failedUpdate (presets), {});
        return false;
    }

    if (action != SavePresetDialog::deleteAction)
        presets.currentIsUser = true;
    rebuildPresetSelector();
    showMessage (report, {});
    return true;
}
