#pragma once

#include "editor/OffThreadChange.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// One parameter's side of a control binding: it shows every change of the parameter through a
// callback on the message thread, and writes the control's values to the parameter inside host
// gestures. A change made on the message thread is shown at once; one made on another thread (host
// automation or the MIDI-controller mapping on the audio thread) only raises a flag there and is
// shown at the next poll, so that thread takes no lock and allocates nothing. The callback gets the
// parameter's value in its own units, read when it runs, so a late showing is never stale.
class ParameterLink : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterLink (juce::RangedAudioParameter& parameter, std::function<void (float)> showValue);
    ~ParameterLink() override;

    void sendInitialUpdate() { show(); }

    // Values in the parameter's own units; a value the parameter already holds writes nothing.
    void setValueAsCompleteGesture (float value);
    void beginGesture() { parameter.beginChangeGesture(); }
    void setValueAsPartOfGesture (float value);
    void endGesture() { parameter.endChangeGesture(); }

    juce::RangedAudioParameter& parameter;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void show();

    std::function<void (float)> showValue;
    OffThreadChange changedElsewhere { [this] { show(); } };

    JUCE_DECLARE_NON_COPYABLE (ParameterLink)
};
