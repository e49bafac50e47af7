/*
 * Passes painting, layout and theme changes on to the page's TabFrame; a theme change recolours
 * first and then runs the layout again, since updateLayout is where the frame notes the metal
 * look.
 */
#include "tabs/SettingsTab.h"

#include "editor/PluginEditor.h"

SettingsTab::SettingsTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, bool isStandaloneArgument)
    : processor (processorToEdit), editor (owner), isStandalone (isStandaloneArgument),
      frame (*this, processorToEdit.apvts, owner)
{
}

SettingsTab::~SettingsTab() = default;

void SettingsTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g, TabFrame::Outlines::afterEachFill);
}

void SettingsTab::resized()
{
    frame.updateLayout();
    frame.reflow();
}

void SettingsTab::refreshColors()
{
    frame.applyThemeColours();
    resized();
    repaint();
}
