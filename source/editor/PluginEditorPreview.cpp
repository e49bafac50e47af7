// The standalone application's preview bar: the button that cycles the previewed screens and
// sizes the window to them, beside the "Bassline" and "Lock arp" switches.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"
#include "editor/PreviewLayout.h"
#include "editor/ScreenshotPlan.h"

bool SynthAudioProcessorEditor::showsPreviewBar() const
{
    // The autorun photographs the editor as a user sees it, without the standalone's own controls.
    return juce::JUCEApplicationBase::isStandaloneApp() && ! ScreenshotPlan::requested();
}

// Both switches start from the processor's own flags, set without notification, so opening the
// editor shows the stored state and runs no click handler.
void SynthAudioProcessorEditor::setUpPreviewBar()
{
    addAndMakeVisible (previewButton);
    addAndMakeVisible (basslineButton);
    addAndMakeVisible (lockArpButton);

    lockArpButton.setToggleState (synthProcessor.arpLocked.load(), juce::dontSendNotification);
    // The text is picked when the lambda runs, so it names the state of the switch at that moment.
    setHoverHelp (lockArpButton, [this]
                  { return HelpMessage { lockArpButton.getToggleState() ? "Lock arp: On" : "Lock arp: Off", "action.lockArp" }; });
    setHoverHelp (basslineButton, [this]
                  { return HelpMessage { basslineButton.getToggleState() ? "Bassline: On" : "Bassline: Off", "action.bassline" }; });
    lockArpButton.onClick = [this] { lockArpClicked(); };
    basslineButton.onClick = [this] { basslineClicked(); };
    // With this set, a click flips the button before onClick runs, so basslineClicked finds the
    // new state in getToggleState.
    basslineButton.setClickingTogglesState (true);
    basslineButton.setToggleState (synthProcessor.basslineEnabled.load(), juce::dontSendNotification);
    previewButton.setButtonText (juce::String ("Preview: ") + Layout::previewViewName (Layout::previewView()));
    previewButton.onClick = [this] { showNextPreview(); };
    sizeToPreview();
}

void SynthAudioProcessorEditor::showNextPreview()
{
    // The new view is stored in Layout first, because sizeToPreview takes no argument and asks
    // Layout what to size for.
    const auto view = Layout::nextPreviewView (Layout::previewView());
    Layout::setPreviewView (view);
    previewButton.setButtonText (juce::String ("Preview: ") + Layout::previewViewName (view));
    sizeToPreview();
}

void SynthAudioProcessorEditor::sizeToPreview()
{
    const auto plan = PreviewLayout::window (Layout::layoutClass(), Layout::previewScreen(), keyboardVisible, showsPreviewBar());
    setResizeLimits (plan.minimum.x, plan.minimum.y, plan.maximum.x, plan.maximum.y);
    setSize (plan.size.x, plan.size.y);
    // setSize calls resized only when the size changes; two views of equal size can still need
    // different layouts, so the controls are placed again here.
    resized();
}

// The row follows the editor's size at the moment of the call, so a size change needs another
// call.
void SynthAudioProcessorEditor::placePreviewBar()
{
    const auto row = PreviewLayout::barRow (getWidth(), getHeight());
    previewButton.setBounds (row.preview);
    basslineButton.setBounds (row.bassline);
    lockArpButton.setBounds (row.lockArp);
}
