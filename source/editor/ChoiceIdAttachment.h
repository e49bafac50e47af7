#pragma once

#include "editor/ParameterLink.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Binds a choice parameter to a combo box by item id (id = choice index + 1) rather than by
// position, so a menu may list the choices in any order, grouped, or leave some out. A change
// of the parameter on the message thread selects its item at once and runs the box's change
// handler; a change on another thread (host automation on the audio thread) does the same at the
// next poll, taking no lock on that thread. A choice in the box writes the parameter as one
// complete gesture. An id that names no parameter binds nothing.
class ChoiceIdAttachment : private juce::ComboBox::Listener
{
public:
    ChoiceIdAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::ComboBox& box);
    ~ChoiceIdAttachment() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void show (float choiceIndex);

    juce::ComboBox& comboBox;
    // Set while the parameter side selects the item, so that selection is not written back.
    bool ignoreCallbacks = false;
    std::unique_ptr<ParameterLink> link;

    JUCE_DECLARE_NON_COPYABLE (ChoiceIdAttachment)
};
