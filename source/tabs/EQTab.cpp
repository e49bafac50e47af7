#include "tabs/EQTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

EQTab::EQTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
}

EQTab::~EQTab() = default;

void EQTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void EQTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}
