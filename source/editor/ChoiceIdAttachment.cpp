/*
 * Keeps a combo box and a choice parameter in step through a ParameterLink, converting between the
 * zero-based choice index and the one-based item id in both directions.
 */
#include "editor/ChoiceIdAttachment.h"

#include <utility>

ChoiceIdAttachment::ChoiceIdAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                        juce::ComboBox& box)
    : comboBox (box)
{
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    link = std::make_unique<ParameterLink> (*parameter, [this] (float choiceIndex) { show (choiceIndex); });
    link->sendInitialUpdate();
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
    // Id 0 means that nothing is selected, so it is not written; id 3 writes choice 2.
    if (! ignoreCallbacks && id > 0)
        link->setValueAsCompleteGesture ((float) (id - 1));
}

void ChoiceIdAttachment::show (float choiceIndex)
{
    // The earlier flag value is put back rather than cleared, so a nested call leaves the outer
    // one still guarded.
    const bool wasIgnoring = std::exchange (ignoreCallbacks, true);
    comboBox.setSelectedId (juce::roundToInt (choiceIndex) + 1, juce::sendNotificationSync);
    ignoreCallbacks = wasIgnoring;
}
