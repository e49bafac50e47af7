#include "editor/ChoiceIdAttachment.h"

ChoiceIdAttachment::ChoiceIdAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                        juce::ComboBox& box)
    : comboBox (box)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float value) { parameterChanged (value); }, nullptr);
    attachment->sendInitialUpdate();
    comboBox.addListener (this);
}

ChoiceIdAttachment::~ChoiceIdAttachment()
{
    // Stop hearing the box before the parameter side goes.
    comboBox.removeListener (this);
}

void ChoiceIdAttachment::comboBoxChanged (juce::ComboBox*)
{
    const int id = comboBox.getSelectedId();
    if (! ignoreCallbacks && id > 0)
        attachment->setValueAsCompleteGesture ((float) (id - 1));
}

void ChoiceIdAttachment::parameterChanged (float choiceIndex)
{
    const bool wasIgnoring = std::exchange (ignoreCallbacks, true);
    comboBox.setSelectedId (juce::roundToInt (choiceIndex) + 1, juce::sendNotificationSync);
    ignoreCallbacks = wasIgnoring;
}
