#include "tabs/FXTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

FXTab::FXTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
}

FXTab::~FXTab() = default;

void FXTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void FXTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}

void FXTab::triggerRandomize()
{
}

void FXTab::triggerMutate()
{
}
