#pragma once

#include "editor/OffThreadChange.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Binds a choice parameter to a combo box by item id (id = choice index + 1) rather than by
// position, so a menu may list the choices in any order, grouped, or leave some out. A change
// of the parameter on the message thread selects its item at once and runs the box's change
// handler; a change on another thread (host automation on the audio thread) does the same at the
// next poll, taking no lock on that thread. A choice in the box writes the parameter as one
// complete gesture. An id that names no parameter binds nothing.
class ChoiceIdAttachment : private juce::ComboBox::Listener,
                           private juce::AudioProcessorParameter::Listener
{
public:
    ChoiceIdAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::ComboBox& box);
    ~ChoiceIdAttachment() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void showParameter();

    juce::ComboBox& comboBox;
    juce::RangedAudioParameter* parameter = nullptr;
    // Set while the parameter side selects the item, so that selection is not written back.
    bool ignoreCallbacks = false;
    OffThreadChange changedElsewhere { [this] { showParameter(); } };

    JUCE_DECLARE_NON_COPYABLE (ChoiceIdAttachment)
};
