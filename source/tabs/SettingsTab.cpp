#include "tabs/SettingsTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

SettingsTab::SettingsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, bool isStandaloneArgument)
    : processor (processorToEdit), editor (owner), isStandalone (isStandaloneArgument)
{
}

SettingsTab::~SettingsTab() = default;

void SettingsTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void SettingsTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}
