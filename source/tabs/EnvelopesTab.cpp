#include "tabs/EnvelopesTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

EnvelopesTab::EnvelopesTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
}

EnvelopesTab::~EnvelopesTab() = default;

void EnvelopesTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void EnvelopesTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}

void EnvelopesTab::triggerRandomize()
{
}

void EnvelopesTab::triggerMutate()
{
}

void EnvelopesTab::randomizeSingle (int)
{
}

void EnvelopesTab::retargetSingle (int)
{
}

void EnvelopesTab::refreshUIFromState()
{
}
