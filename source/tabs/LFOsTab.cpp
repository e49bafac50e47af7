/*
 * Paints the page's background, lays out its frame and applies the theme's colours; no controls
 * are added here.
 */
#include "tabs/LFOsTab.h"

#include "editor/PluginEditor.h"

LFOsTab::LFOsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument),
      frame (*this, processorToEdit.apvts, owner)
{
}

LFOsTab::~LFOsTab() = default;

void LFOsTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void LFOsTab::resized()
{
    frame.updateLayout();
    frame.reflow();
}

void LFOsTab::refreshColors()
{
    frame.applyThemeColours();
    // Called directly, since a theme change leaves the bounds alone and JUCE would not lay the
    // page out again.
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
