/*
 * Passes the component's paint and resize callbacks to its frame, and takes a theme change through
 * colours, layout and repaint.
 */
#include "tabs/EnvelopesTab.h"

#include "editor/PluginEditor.h"

// The frame receives this page mid-construction, when only the Component base and the members
// declared before the frame are initialised.
EnvelopesTab::EnvelopesTab (SynthAudioProcessor& processorToEdit, SynthAudioProcessorEditor& owner, int indexArgument)
    : processor (processorToEdit), editor (owner), index (indexArgument),
      frame (*this, processorToEdit.apvts, owner)
{
}

EnvelopesTab::~EnvelopesTab() = default;

void EnvelopesTab::paint (juce::Graphics& g)
{
    frame.paintBackground (g);
}

void EnvelopesTab::resized()
{
    frame.updateLayout();
    frame.reflow();
}

void EnvelopesTab::refreshColors()
{
    frame.applyThemeColours();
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
