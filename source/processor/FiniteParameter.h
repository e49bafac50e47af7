#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <type_traits>
#include <utility>

// The framework's parameters clamp a new value with comparisons, which a NaN passes: a float keeps
// it, a switch keeps it raw, and a choice or an integer rounds it into whatever index the bits
// make. Infinity is clamped to an end of the range. A host, or anything else outside the plug-in,
// can hand a parameter such a value; these parameters turn it into their default instead.
//
// Two hooks, because the framework stores the value before anyone can look at it:
// - a value that was stored and is not legal (a float or a switch that is not a number, a choice
//   or integer outside its range) is replaced by the default at once, even without a notification;
// - a value announced to the listeners that is not finite, whatever the framework made of it, is
//   replaced by the default and announced again. The parameter is its own first listener, so it
//   is the last one called: every other listener hears the default after the bad value.
// Both cost a comparison per change of the value, never anything per sample.
template <typename Base>
class FiniteParameter : public Base, private juce::AudioProcessorParameter::Listener
{
public:
    template <typename... Args>
    explicit FiniteParameter (Args&&... args) : Base (std::forward<Args> (args)...)
    {
        Base::addListener (this);
    }

    ~FiniteParameter() override { Base::removeListener (this); }

protected:
    using ChangedValue = std::conditional_t<std::is_same_v<Base, juce::AudioParameterFloat>, float,
                                            std::conditional_t<std::is_same_v<Base, juce::AudioParameterBool>, bool, int>>;

    // The framework calls this from its setValue, right after it stored the new value.
    void valueChanged (ChangedValue) override
    {
        if (! holdsLegalValue())
            asParameter().setValue (asParameter().getDefaultValue());
    }

private:
    // The framework keeps its overrides private; they are public through the parameter base.
    juce::AudioProcessorParameter& asParameter() noexcept { return *this; }

    bool holdsLegalValue()
    {
        if constexpr (std::is_same_v<Base, juce::AudioParameterFloat>)
            return std::isfinite (this->get());
        else if constexpr (std::is_same_v<Base, juce::AudioParameterBool>)
            return std::isfinite (asParameter().getValue());
        else if constexpr (std::is_same_v<Base, juce::AudioParameterChoice>)
            return juce::isPositiveAndBelow (this->getIndex(), this->choices.size());
        else
            return this->get() >= this->getRange().getStart() && this->get() <= this->getRange().getEnd();
    }

    void parameterValueChanged (int, float newValue) override
    {
        if (! std::isfinite (newValue))
            this->setValueNotifyingHost (asParameter().getDefaultValue());
    }

    void parameterGestureChanged (int, bool) override {}
};
