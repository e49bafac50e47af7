#pragma once

#include "editor/ParameterLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The bindings of the pages' dials, toggles and menus to their parameters. They behave as the
// framework's attachments of the parameter tree (the same ranges, texts, gestures and notifications),
// but a change of the parameter on another thread reaches the control through ParameterLink's poll
// instead of a posted message, so the audio thread never waits for the editor. An id that names
// no parameter binds nothing.

class SliderAttachment : private juce::Slider::Listener
{
public:
    SliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    ~SliderAttachment() override;

private:
    void show (float value);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    std::unique_ptr<ParameterLink> link;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};

class ButtonAttachment : private juce::Button::Listener
{
public:
    ButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);
    ~ButtonAttachment() override;

private:
    void show (float value);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    std::unique_ptr<ParameterLink> link;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ButtonAttachment)
};

// Items are spread evenly over the parameter's range: the first is its start, the last its end.
class ComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    ComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::ComboBox& box);
    ~ComboBoxAttachment() override;

private:
    void show (float value);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& comboBox;
    std::unique_ptr<ParameterLink> link;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxAttachment)
};
