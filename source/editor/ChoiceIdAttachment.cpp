#include "editor/ChoiceIdAttachment.h"

#include <utility>

ChoiceIdAttachment::ChoiceIdAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                        juce::ComboBox& box)
    : comboBox (box), parameter (state.getParameter (parameterId))
{
    if (parameter == nullptr)
        return;

    showParameter();
    parameter->addListener (this);
    comboBox.addListener (this);
}

ChoiceIdAttachment::~ChoiceIdAttachment()
{
    // Stop hearing the box before the parameter side goes.
    comboBox.removeListener (this);
    if (parameter != nullptr)
        parameter->removeListener (this);
}

void ChoiceIdAttachment::comboBoxChanged (juce::ComboBox*)
{
    const int id = comboBox.getSelectedId();
    if (ignoreCallbacks || id <= 0)
        return;

    const auto value = parameter->convertTo0to1 ((float) (id - 1));
    if (value == parameter->getValue())
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void ChoiceIdAttachment::parameterValueChanged (int, float)
{
    if (changedElsewhere.onMessageThread())
        showParameter();
    else
        changedElsewhere.raise();
}

void ChoiceIdAttachment::showParameter()
{
    const auto choiceIndex = parameter->convertFrom0to1 (parameter->getValue());
    const bool wasIgnoring = std::exchange (ignoreCallbacks, true);
    comboBox.setSelectedId (juce::roundToInt (choiceIndex) + 1, juce::sendNotificationSync);
    ignoreCallbacks = wasIgnoring;
}
