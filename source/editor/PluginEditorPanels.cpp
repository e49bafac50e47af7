// The drop-down panels that replace popup menus: the modulation-target picker, the menus and the
// preset browser.
#include "editor/PluginEditor.h"

void SynthAudioProcessorEditor::openTargetPanel (juce::ComboBox&, const juce::String&)
{
}

void SynthAudioProcessorEditor::openMenuPanel (PanelComboBox&)
{
}

void SynthAudioProcessorEditor::openPresetPanel()
{
}

void SynthAudioProcessorEditor::dismissTargetPanel (int)
{
}

void SynthAudioProcessorEditor::dismissMenuPanel (int)
{
}

void SynthAudioProcessorEditor::dismissPresetPanel (int)
{
}
