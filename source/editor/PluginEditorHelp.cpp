// What the message strip shows: explicit messages held for a while, the help of the highlighted
// panel row or of the control under the mouse or finger, and the idle hint.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"
#include "editor/StripTiming.h"

#include <utility>

namespace
{
juce::String withHelp (const juce::String& text, juce::StringRef helpKey)
{
    const auto help = HelpText::lookup (helpKey);
    return help.isNotEmpty() ? text + " - " + help : text;
}

juce::String highlightOf (const std::unique_ptr<DropdownPanel>& panel)
{
    return panel != nullptr && panel->isVisible() ? panel->highlightText : juce::String();
}

// A control reports a change only while the user is on it: pressing, hovering, or just having
// chosen in its popup. Changes from the host, a preset or a randomiser stay silent.
bool userIsOn (const juce::Component& control, bool justChoseInPopup)
{
    return control.isMouseButtonDown (false) || justChoseInPopup || control.isMouseOver (false);
}
} // namespace

void SynthAudioProcessorEditor::TouchHelpListener::mouseDown (const juce::MouseEvent& e)
{
    editor->touchHelp (e);
}

void SynthAudioProcessorEditor::setHoverHelp (juce::Component& control, std::function<HelpMessage()> help)
{
    hoverHelp[&control] = std::move (help);
}

void SynthAudioProcessorEditor::setHoverHelp (juce::Component& control, const juce::String& text, const juce::String& helpKey)
{
    setHoverHelp (control, [message = HelpMessage { text, helpKey }] { return message; });
}

void SynthAudioProcessorEditor::setMenuHelp (PanelComboBox& box, std::function<HelpMessage (const juce::String&)> itemHelp)
{
    menuHelp[&box] = itemHelp;
    setHoverHelp (box, [&box, itemHelp] { return itemHelp (box.getText()); });
    box.onShowPopup = [this, &box] { openMenuPanel (box); };
}

void SynthAudioProcessorEditor::showMessage (const juce::String& text, juce::StringRef helpKey)
{
    const auto full = withHelp (text, helpKey);
    if (captureMode)
    {
        capturedText = full;
        return;
    }

    setStripText (full);
    holdUntil = StripTiming::holdEnd (juce::Time::getMillisecondCounter());
}

void SynthAudioProcessorEditor::showMessage (juce::Component& control)
{
    const auto found = hoverHelp.find (&control);
    if (found == hoverHelp.end())
        return;

    const auto m = found->second();
    showMessage (m.message, m.helpKey);
}

void SynthAudioProcessorEditor::showFeedback (juce::Component& control, const juce::String& text, juce::StringRef helpKey)
{
    // A description only asks what the control would say; the popup's mark is left for the real change.
    const bool justChose = ! captureMode && CustomLookAndFeel::consumeComboPopupInteraction (control);
    if (userIsOn (control, justChose))
        showMessage (text, helpKey);
}

void SynthAudioProcessorEditor::showFeedback (juce::Component& control)
{
    const auto found = hoverHelp.find (&control);
    if (found == hoverHelp.end())
        return;

    const auto m = found->second();
    showFeedback (control, m.message, m.helpKey);
}

juce::String SynthAudioProcessorEditor::describe (juce::Component& control)
{
    if (const auto found = hoverHelp.find (&control); found != hoverHelp.end())
    {
        const auto m = found->second();
        return withHelp (m.message, m.helpKey);
    }

    auto* slider = dynamic_cast<juce::Slider*> (&control);
    if (slider == nullptr || ! slider->onValueChange)
        return {};

    // The dial's value handler says what the dial shows; run it with the strip switched to recording.
    const auto wasCapturing = std::exchange (captureMode, true);
    capturedText.clear();
    slider->onValueChange();
    captureMode = wasCapturing;
    return capturedText;
}

juce::String SynthAudioProcessorEditor::hoverText()
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    if (! mouse.isMouse())
        return {};

    auto* under = mouse.getComponentUnderMouse();
    if (under == nullptr || under == this || ! isParentOf (under))
        return {};

    return hoverTextFrom (under);
}

juce::String SynthAudioProcessorEditor::hoverTextFrom (juce::Component* c)
{
    // A disabled control explains nothing, and neither do its parents on its behalf.
    for (; c != nullptr && c != this && c->isEnabled(); c = c->getParentComponent())
        if (auto text = describe (*c); text.isNotEmpty())
            return text;
    return {};
}

void SynthAudioProcessorEditor::touchHelp (const juce::MouseEvent& e)
{
    if (e.source.isTouch())
        touchHelpAt (e.eventComponent);
}

void SynthAudioProcessorEditor::touchHelpAt (juce::Component* c)
{
    for (; c != nullptr && c != this; c = c->getParentComponent())
    {
        if (auto text = describe (*c); text.isNotEmpty())
        {
            setStripText (text);
            holdUntil = StripTiming::holdEnd (juce::Time::getMillisecondCounter());
            return;
        }
    }
}

void SynthAudioProcessorEditor::setStripText (const juce::String& text)
{
    if (text == stripText)
        return;
    stripText = text;
    messageStrip.setText (text);
}

void SynthAudioProcessorEditor::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (StripTiming::isHeld (holdUntil, now))
        return;
    // Forget an ended hold, so that a counter that wraps weeks later cannot revive it.
    holdUntil = 0;

    auto candidate = highlightOf (targetPanel);
    if (candidate.isEmpty())
        candidate = highlightOf (menuPanel);
    if (candidate.isNotEmpty())
    {
        setStripText (candidate);
        return;
    }

    auto text = hoverText();
    if (text.isEmpty())
        text = StripTiming::idleHint (Layout::layoutClass());
    setStripText (text);
}
