// The preset bar: the selector, the step buttons and the save dialog's handler.
#include "editor/PluginEditor.h"

void SynthAudioProcessorEditor::rebuildPresetSelector()
{
}

void SynthAudioProcessorEditor::updateSaveButton()
{
}

void SynthAudioProcessorEditor::presetSelectorChanged()
{
}

void SynthAudioProcessorEditor::stepPreset (int)
{
}

void SynthAudioProcessorEditor::saveButtonClicked()
{
}

bool SynthAudioProcessorEditor::saveDialogConfirmed (int, const juce::String&)
{
    return false;
}
