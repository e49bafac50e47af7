/*
 * Passes values both ways between one parameter and a control: writes go out normalised, and
 * changes come back through the listener to show.
 */
#include "editor/ParameterLink.h"

#include <utility>

ParameterLink::ParameterLink (juce::RangedAudioParameter& parameterToLink, std::function<void (float)> showValueCallback)
    : parameter (parameterToLink), showValue (std::move (showValueCallback))
{
    // Every member is built by now, so a change reported from here on finds its flag ready.
    parameter.addListener (this);
}

ParameterLink::~ParameterLink()
{
    parameter.removeListener (this);
}

void ParameterLink::setValueAsCompleteGesture (float value)
{
    // Comparing normalised values applies the parameter's own range and rounding first, so an
    // equal value opens no empty gesture.
    const auto normalised = parameter.convertTo0to1 (value);
    if (normalised == parameter.getValue())
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

void ParameterLink::setValueAsPartOfGesture (float value)
{
    const auto normalised = parameter.convertTo0to1 (value);
    if (normalised != parameter.getValue())
        parameter.setValueNotifyingHost (normalised);
}

void ParameterLink::parameterValueChanged (int, float)
{
    if (changedElsewhere.onMessageThread())
        show();
    else
        changedElsewhere.raise();
}

void ParameterLink::show()
{
    // Reads the parameter afresh, so several raised changes collapse into one showing of the
    // latest value.
    if (showValue)
        showValue (parameter.convertFrom0to1 (parameter.getValue()));
}
