#include "tabs/LFOsTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

LFOsTab::LFOsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
}

LFOsTab::~LFOsTab() = default;

void LFOsTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void LFOsTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}

void LFOsTab::triggerRandomize()
{
}

void LFOsTab::triggerMutate()
{
}

void LFOsTab::randomizeSingle (int)
{
}

void LFOsTab::retargetSingle (int)
{
}

void LFOsTab::refreshUIFromState()
{
}
