// A parameter of each kind handed a value that is not finite, as a host or a script might: it
// must end at its default, and the listeners must hear the default last.
#include "processor/FiniteParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using Factory = std::function<std::unique_ptr<juce::RangedAudioParameter> (bool finite)>;

// The same parameter with and without the guard, so a finite value can be checked to land where
// the framework alone puts it.
template <typename Base, typename... Args>
Factory factoryOf (Args... args)
{
    return [=] (bool finite) -> std::unique_ptr<juce::RangedAudioParameter>
    {
        if (finite)
            return std::make_unique<FiniteParameter<Base>> (args...);
        return std::make_unique<Base> (args...);
    };
}

struct Kind
{
    const char* name;
    Factory make;
    bool storesNaN; // the framework keeps a NaN as it is; a choice or integer rounds it first
};

const Kind kKinds[] = {
    { "Float", factoryOf<juce::AudioParameterFloat> (juce::ParameterID { "f", 1 }, "F",
                                                     juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.3f), 1000.0f), true },
    { "Int", factoryOf<juce::AudioParameterInt> (juce::ParameterID { "i", 1 }, "I", -24, 24, -12), false },
    { "Bool", factoryOf<juce::AudioParameterBool> (juce::ParameterID { "b", 1 }, "B", true), true },
    { "Choice", factoryOf<juce::AudioParameterChoice> (juce::ParameterID { "c", 1 }, "C",
                                                       juce::StringArray { "a", "b", "c", "d", "e" }, 3), false },
};

// Remembers the last value announced, as a host or an editor control would.
struct LastHeard : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override
    {
        value = newValue;
        ++calls;
    }
    void parameterGestureChanged (int, bool) override {}

    float value = 0.5f;
    int calls = 0;
};

class FiniteParameterKinds : public testing::TestWithParam<Kind>
{
};

TEST_P (FiniteParameterKinds, ValuesThatAreNotFiniteEndAtTheDefault)
{
    for (const float bad : { kNaN, kInfinity, -kInfinity, -kNaN })
    {
        SCOPED_TRACE (bad);
        auto parameter = GetParam().make (true);
        juce::AudioProcessorParameter& base = *parameter;
        const float defaultValue = base.getDefaultValue();

        // Without an announcement only what the framework stored can be seen: a NaN it kept is
        // replaced by the default, anything else it made of the value is a legal one.
        base.setValue (0.0f);
        base.setValue (bad);
        const float held = parameter->convertFrom0to1 (base.getValue());
        EXPECT_TRUE (held >= parameter->getNormalisableRange().start && held <= parameter->getNormalisableRange().end);
        if (std::isnan (bad) && GetParam().storesNaN)
        {
            EXPECT_EQ (base.getValue(), defaultValue) << "setValue";
        }

        LastHeard listener;
        parameter->addListener (&listener);
        base.setValue (0.0f);
        base.setValueNotifyingHost (bad);
        EXPECT_EQ (base.getValue(), defaultValue) << "setValueNotifyingHost";
        EXPECT_EQ (listener.value, defaultValue);
        EXPECT_EQ (parameter->convertFrom0to1 (base.getValue()), parameter->convertFrom0to1 (defaultValue));
        parameter->removeListener (&listener);
    }
}

TEST_P (FiniteParameterKinds, FiniteValuesLandWhereTheFrameworkPutsThem)
{
    auto guarded = GetParam().make (true);
    auto plain = GetParam().make (false);
    LastHeard heard;
    guarded->addListener (&heard);

    for (const float value : { 0.0f, 0.37f, 0.5f, 1.0f, -0.5f, 1.5f, 7.0f, 1.0e30f, -1.0e30f })
    {
        guarded->setValueNotifyingHost (value);
        plain->setValueNotifyingHost (value);
        EXPECT_EQ (guarded->getValue(), plain->getValue()) << value;
        EXPECT_EQ (heard.value, value);
    }
    EXPECT_EQ (heard.calls, 9); // one announcement each, none added
    guarded->removeListener (&heard);
}

std::string nameOf (const testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (Kinds, FiniteParameterKinds, testing::ValuesIn (kKinds), nameOf);
} // namespace
