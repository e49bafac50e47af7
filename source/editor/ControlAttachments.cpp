/*
 * Ties sliders, buttons and combo boxes to parameters, one ParameterLink for each. A constructor
 * makes the link, shows the parameter's present value and only then starts listening to the
 * control, so that first value is not taken for an edit. From then on the link calls show(), which
 * moves the control with ignoreCallbacks set, while the control's own callbacks write user edits
 * back through the link. Where the id finds no parameter the link stays null and no listener is
 * added, so the callbacks can use the link without a check.
 */
#include "editor/ControlAttachments.h"

#include <utility>

namespace
{
std::unique_ptr<ParameterLink> linkTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                       std::function<void (float)> show)
{
    auto* parameter = state.getParameter (parameterId);
    return parameter != nullptr ? std::make_unique<ParameterLink> (*parameter, std::move (show)) : nullptr;
}

// The dial moves over the parameter's own range, skew and steps, so its values are the
// parameter's values.
juce::NormalisableRange<double> dialRange (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();
    // The slider may narrow its ends; the parameter's mapping then works between the new ends.
    const auto within = [range] (double start, double end)
    {
        auto narrowed = range;
        narrowed.start = (float) start;
        narrowed.end = (float) end;
        return narrowed;
    };

    juce::NormalisableRange<double> dial (
        (double) range.start, (double) range.end,
        [within] (double start, double end, double normalised)
        { return (double) within (start, end).convertFrom0to1 ((float) normalised); },
        [within] (double start, double end, double value)
        { return (double) within (start, end).convertTo0to1 ((float) value); },
        [within] (double start, double end, double value)
        { return (double) within (start, end).snapToLegalValue ((float) value); });
    // The functions above do the mapping, but the slider reports its interval from this field, and
    // the metal dial's tick count reads it there.
    dial.interval = range.interval;
    dial.skew = range.skew;
    dial.symmetricSkew = range.symmetricSkew;
    return dial;
}
} // namespace

//==============================================================================
SliderAttachment::SliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                    juce::Slider& dial)
    : slider (dial), link (linkTo (state, parameterId, [this] (float value) { show (value); }))
{
    if (link == nullptr)
        return;

    auto& parameter = link->parameter;
    // Both text functions hold the parameter and not this attachment. They stay on the slider
    // after the attachment has gone, so the parameter has to outlive their use.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    // The slider deals in the parameter's own units, while getText expects the normalised 0..1
    // value.
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (dialRange (parameter));

    link->sendInitialUpdate();
    // setValue reports nothing when the slider already holds the value, so the slider's own hook
    // is called once here to run with the first value in either case.
    slider.valueChanged();
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
}

void SliderAttachment::show (float value)
{
    // The change still notifies the slider's other listeners at once; the flag only stops this
    // attachment from writing it back.
    const juce::ScopedValueSetter<bool> showing (ignoreCallbacks, true);
    slider.setValue (value, juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    // During a drag the start and end callbacks open and close the gesture, and the values in
    // between are written as parts of it.
    if (! ignoreCallbacks)
        link->setValueAsPartOfGesture ((float) slider.getValue());
}

void SliderAttachment::sliderDragStarted (juce::Slider*)
{
    link->beginGesture();
}

void SliderAttachment::sliderDragEnded (juce::Slider*)
{
    link->endGesture();
}

//==============================================================================
ButtonAttachment::ButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                    juce::Button& toggle)
    : button (toggle), link (linkTo (state, parameterId, [this] (float value) { show (value); }))
{
    if (link == nullptr)
        return;

    link->sendInitialUpdate();
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    button.removeListener (this);
}

void ButtonAttachment::show (float value)
{
    const juce::ScopedValueSetter<bool> showing (ignoreCallbacks, true);
    // Anything from the middle of 0..1 upwards counts as on.
    button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        link->setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

//==============================================================================
ComboBoxAttachment::ComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                        juce::ComboBox& box)
    : comboBox (box), link (linkTo (state, parameterId, [this] (float value) { show (value); }))
{
    if (link == nullptr)
        return;

    // show() reads the link, so the first update has to wait until the member has been set.
    link->sendInitialUpdate();
    comboBox.addListener (this);
}

ComboBoxAttachment::~ComboBoxAttachment()
{
    comboBox.removeListener (this);
}

void ComboBoxAttachment::show (float value)
{
    const auto normalised = link->parameter.convertTo0to1 (value);
    // Five items and a normalised value of 0.75 give 0.75 * 4 = item 3; values in between go to
    // the nearest item.
    const auto index = juce::roundToInt (normalised * (float) (comboBox.getNumItems() - 1));
    // An item that is already selected is left alone, so the box's listeners hear nothing when the
    // parameter moves within one item's share of the range.
    if (index == comboBox.getSelectedItemIndex())
        return;

    const juce::ScopedValueSetter<bool> showing (ignoreCallbacks, true);
    comboBox.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;

    const auto items = comboBox.getNumItems();
    const auto selected = (float) comboBox.getSelectedItemIndex();
    // The inverse of show(): item 3 of 5 gives 0.75. A single item would divide by zero, so it
    // stands for the start of the range.
    const auto normalised = items > 1 ? selected / (float) (items - 1) : 0.0f;
    link->setValueAsCompleteGesture (link->parameter.convertFrom0to1 (normalised));
}
