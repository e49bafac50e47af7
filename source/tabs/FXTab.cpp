#include "tabs/FXTab.h"

#include "editor/PluginEditor.h"

FXTab::FXTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument),
      frame (*this, processorToEdit.apvts, owner)
{
}

FXTab::~FXTab() = default;

void FXTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void FXTab::resized()
{
    frame.updateLayout();
    frame.reflow();
}

void FXTab::refreshColors()
{
    frame.applyThemeColours();
    resized();
    repaint();
}

void FXTab::triggerRandomize()
{
}

void FXTab::triggerMutate()
{
}
