// The standalone application's preview bar and the screenshot autorun.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"

bool SynthAudioProcessorEditor::showsPreviewBar() const
{
    return false;
}

void SynthAudioProcessorEditor::setUpPreviewBar()
{
    addAndMakeVisible (previewButton);
    addAndMakeVisible (basslineButton);
    addAndMakeVisible (lockArpButton);

    lockArpButton.setToggleState (synthProcessor.arpLocked.load(), juce::dontSendNotification);
    setHoverHelp (lockArpButton, [this]
                  { return HelpMessage { lockArpButton.getToggleState() ? "Lock arp: On" : "Lock arp: Off", "action.lockArp" }; });
    setHoverHelp (basslineButton, [this]
                  { return HelpMessage { basslineButton.getToggleState() ? "Bassline: On" : "Bassline: Off", "action.bassline" }; });
    lockArpButton.onClick = [this] { lockArpClicked(); };
    basslineButton.onClick = [this] { basslineClicked(); };
    basslineButton.setClickingTogglesState (true);
    basslineButton.setToggleState (synthProcessor.basslineEnabled.load(), juce::dontSendNotification);
    previewButton.setButtonText (juce::String ("Preview: ") + Layout::previewViewName (Layout::previewView()));
    sizeToPreview();
}

void SynthAudioProcessorEditor::sizeToPreview()
{
}

void SynthAudioProcessorEditor::captureScreenshotTab (int)
{
}
