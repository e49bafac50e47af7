/*
 * Leaves painting, layout and theme colours to its frame, which is handed this component to work
 * on.
 */
#include "tabs/EQTab.h"

#include "editor/PluginEditor.h"

EQTab::EQTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument),
      frame (*this, processorToEdit.apvts, owner)
{
}

EQTab::~EQTab() = default;

void EQTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g, TabFrame::Outlines::afterEachFill);
}

void EQTab::resized()
{
    frame.updateLayout();
    frame.reflow();
}

void EQTab::refreshColors()
{
    frame.applyThemeColours();
    // A theme change leaves the bounds alone, so JUCE would not call this itself.
    resized();
    repaint();
}
