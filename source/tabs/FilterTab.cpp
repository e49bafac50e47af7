#include "tabs/FilterTab.h"

#include "editor/PluginEditor.h"
#include "editor/ThemeManager.h"

FilterTab::FilterTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument)
{
}

FilterTab::~FilterTab() = default;

void FilterTab::resized()
{
    layout = ScaledLayout::forTab (*this);
}

void FilterTab::refreshColors()
{
    lookAndFeel.updateColours();
    ThemeColors::refreshAllChildren (*this);
    resized();
    repaint();
}
