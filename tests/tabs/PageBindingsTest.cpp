// Every control of the pages is bound to its own parameter: a user's change moves that parameter
// alone in one gesture, and a host's change, from any thread, moves the control. (The FX page's
// type menu also writes its type's settings; its own tests follow it.)
#include "PageTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using test::EditorTest;

// Selects the gesture that changeAsUser performs and whether the double-click check applies. Dials
// and sliders are both juce::Slider objects but are dragged differently: a dial by a distance, a
// slider from one end to the other.
enum class Kind
{
    dial,
    slider,
    menu,
    toggle
};

// One row of the table. The id finds both the control on the pages and its parameter in the
// processor, so the two must carry the same name.
struct Binding
{
    const char* id;
    Kind kind;
    float defaultValue = 0.0f; // dials and sliders: what a double-click restores
    // Menu order need not be choice order: the fifth item of "f1Type" stands for choice 11, while
    // that of "osc1Table" stands for choice 4. "lfo1Sync" expects choice 1 from its last item.
    int choiceOfChosenItem = 0; // menus: the choice of the fifth item, or of the last in a shorter menu
};

// Defaults are in plain units, such as 1000 for "f1Cutoff", and not in the 0 to 1 form. Menus
// carry 0 there because their default is not checked, and toggles need neither value. A new
// control is covered by adding a row.
const Binding kBindings[] = {
    { "osc1Wave", Kind::dial, 0.5f },        { "osc1Coarse", Kind::dial, 0.0f },      { "osc1Fine", Kind::dial, 0.0f },
    { "osc1Unison", Kind::dial, 0.0f },      { "osc1Mix", Kind::dial, 0.7f },         { "osc1Table", Kind::menu, 0.0f, 4 },
    { "osc2Wave", Kind::dial, 0.5f },        { "osc2Coarse", Kind::dial, 0.0f },      { "osc2Fine", Kind::dial, 0.0f },
    { "osc2Unison", Kind::dial, 0.0f },      { "osc2Mix", Kind::dial, 0.7f },         { "osc2Table", Kind::menu, 0.0f, 4 },
    { "osc3Wave", Kind::dial, 0.5f },        { "osc3Coarse", Kind::dial, -12.0f },    { "osc3Fine", Kind::dial, 0.0f },
    { "osc3Unison", Kind::dial, 0.0f },      { "osc3Mix", Kind::dial, 0.7f },         { "osc3Table", Kind::menu, 0.0f, 4 },
    { "noiseType", Kind::dial, 0.0f },       { "noiseAttack", Kind::dial, 0.0f },     { "noiseDecay", Kind::dial, 2.0f },
    { "noiseHighpass", Kind::dial, 0.0f },   { "noiseMix", Kind::dial, 0.0f },        { "volume", Kind::dial, 0.5f },
    { "drift", Kind::dial, 0.0f },           { "phaseRandom", Kind::dial, 0.0f },     { "unison", Kind::dial, 0.0f },
    { "ampAttack", Kind::dial, 0.003f },     { "ampDecay", Kind::dial, 0.3f },        { "ampSustain", Kind::dial, 0.0f },
    { "ampRelease", Kind::dial, 0.1f },      { "mono", Kind::toggle },

    { "f1Cutoff", Kind::dial, 1000.0f },     { "f1Resonance", Kind::dial, 0.7f },     { "f1EnvMod", Kind::dial, 0.5f },
    { "f1Feedback", Kind::dial, 0.0f },      { "drive", Kind::dial, 0.0f },           { "f1Type", Kind::menu, 0.0f, 11 },
    { "f1Saturation", Kind::menu, 0.0f, 4 }, { "f1Attack", Kind::dial, 0.003f },      { "f1Decay", Kind::dial, 0.3f },
    { "f1Sustain", Kind::dial, 0.0f },       { "f1Release", Kind::dial, 0.1f },       { "f2Cutoff", Kind::dial, 1000.0f },
    { "f2Resonance", Kind::dial, 0.7f },     { "f2EnvMod", Kind::dial, 0.5f },        { "f2Feedback", Kind::dial, 0.0f },
    { "f2Drive", Kind::dial, 0.0f },         { "f2Type", Kind::menu, 0.0f, 11 },      { "f2Saturation", Kind::menu, 0.0f, 4 },
    { "f2Attack", Kind::dial, 0.003f },      { "f2Decay", Kind::dial, 0.3f },         { "f2Sustain", Kind::dial, 0.0f },
    { "f2Release", Kind::dial, 0.1f },       { "filterRouting", Kind::menu, 0.0f, 4 }, { "filterMix", Kind::slider, 0.5f },

    { "lfo1Enable", Kind::toggle },          { "lfo1Depth", Kind::dial, 0.0f },       { "lfo1Target", Kind::menu, 0.0f, 4 },
    { "lfo1Wave", Kind::menu, 0.0f, 4 },     { "lfo1Mode", Kind::menu, 0.0f, 4 },     { "lfo1Sync", Kind::menu, 0.0f, 1 },
    { "lfo1Rate", Kind::dial, 6.0f },        { "lfo1Speed", Kind::dial, 2.0f },       { "lfo1Phase", Kind::dial, 0.0f },
    { "lfo2Enable", Kind::toggle },          { "lfo2Depth", Kind::dial, 0.0f },       { "lfo2Target", Kind::menu, 0.0f, 4 },
    { "lfo2Wave", Kind::menu, 0.0f, 4 },     { "lfo2Mode", Kind::menu, 0.0f, 4 },     { "lfo2Sync", Kind::menu, 0.0f, 1 },
    { "lfo2Rate", Kind::dial, 6.0f },        { "lfo2Speed", Kind::dial, 2.0f },       { "lfo2Phase", Kind::dial, 0.0f },
    { "lfo3Depth", Kind::dial, 0.0f },       { "lfo3Target", Kind::menu, 0.0f, 4 },   { "lfo3Wave", Kind::menu, 0.0f, 4 },
    { "lfo3Speed", Kind::dial, 2.0f },       { "lfo4Depth", Kind::dial, 0.0f },       { "lfo4Target", Kind::menu, 0.0f, 4 },
    { "lfo4Wave", Kind::menu, 0.0f, 4 },     { "lfo4Speed", Kind::dial, 2.0f },
    { "modEnv1Enable", Kind::toggle },       { "modEnv1Depth", Kind::dial, 0.0f },    { "modEnv1Target", Kind::menu, 0.0f, 4 },
    { "modEnv1Attack", Kind::dial, 0.01f },  { "modEnv1Decay", Kind::dial, 0.3f },    { "modEnv1Sustain", Kind::dial, 0.5f },
    { "modEnv1Release", Kind::dial, 0.3f },  { "modEnv2Enable", Kind::toggle },       { "modEnv2Depth", Kind::dial, 0.0f },
    { "modEnv2Target", Kind::menu, 0.0f, 4 }, { "modEnv2Attack", Kind::dial, 0.01f }, { "modEnv2Decay", Kind::dial, 0.3f },
    { "modEnv2Sustain", Kind::dial, 0.5f },  { "modEnv2Release", Kind::dial, 0.3f },  { "modEnv3Depth", Kind::dial, 0.0f },
    { "modEnv3Target", Kind::menu, 0.0f, 4 }, { "modEnv3Attack", Kind::dial, 0.01f }, { "modEnv3Release", Kind::dial, 0.3f },
    { "modEnv4Depth", Kind::dial, 0.0f },    { "modEnv4Target", Kind::menu, 0.0f, 4 }, { "modEnv4Attack", Kind::dial, 0.01f },
    { "modEnv4Release", Kind::dial, 0.3f },
};

// Parameters hold a normalised value from 0 to 1. Converting it gives the units that the controls
// and the table use.
float plainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

// What the control shows, in the parameter's own units (a menu's choice as id - 1).
float shownValue (juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        return (float) slider->getValue();
    // An empty selection has id 0 and so gives -1, which matches no choice and fails the
    // comparison.
    if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
        return (float) (box->getSelectedId() - 1);
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        return button->getToggleState() ? 1.0f : 0.0f;
    throw std::runtime_error ("not a control");
}

// Scales with the range, so wide and narrow parameters are judged alike: a range of 0 to 1 allows
// 0.0001. For a menu with five choices, 0 to 4, it is 0.0004, far too small to hide a wrong item.
float tolerance (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();
    return 1.0e-4f * (range.end - range.start);
}

void expectShows (juce::Component& control, const juce::RangedAudioParameter& parameter, const char* how)
{
    EXPECT_NEAR (shownValue (control), plainValue (parameter), tolerance (parameter)) << how;
}

// A change from another thread reaches the control on the message thread at the next poll.
void waitUntilShown (juce::Component& control, const juce::RangedAudioParameter& parameter)
{
    // Uses the same measure as expectShows. The caller still checks with expectShows afterwards,
    // so the verdict does not rest on this wait.
    test::runMessageLoopUntil ([&] { return std::abs (shownValue (control) - plainValue (parameter)) <= tolerance (parameter); });
}

// The user's change heard by the host: only this parameter, inside one gesture.
void expectOneGestureOn (const test::ParameterRecorder& recorder, const juce::String& id)
{
    const auto heard = recorder.counts();
    // ASSERT leaves this helper but not the calling test, so the loop goes on to the remaining
    // checks and bindings.
    ASSERT_EQ (heard.size(), 1u) << "parameters touched: " << heard.size() << ", first " << heard.begin()->first;
    ASSERT_EQ (heard.begin()->first, id);
    const auto& c = heard.begin()->second;
    // Exactly one start and one end: a missing end would leave the host believing the control is
    // still held, and extra pairs would split one movement into several edits.
    EXPECT_EQ (c.gestureStarts, 1);
    EXPECT_EQ (c.gestureEnds, 1);
}

// Performs the change through the control and never writes the parameter directly, so it is the
// binding that has to carry the value over. The reference casts throw if a row's kind does not fit
// the control found under its id.
void changeAsUser (juce::Component& control, const Binding& binding, juce::RangedAudioParameter& parameter)
{
    switch (binding.kind)
    {
        // Dragging towards the farther end leaves room to move. A dial already at its limit and
        // dragged further would not change, and the caller expects a new value.
        case Kind::dial:
            // Up from the lower half of the travel, down from the upper.
            test::dragDial (dynamic_cast<juce::Slider&> (control), parameter.getValue() < 0.5f ? 50.0f : -50.0f);
            break;
        case Kind::slider:
        {
            // The drag keeps 5 pixels away from both edges. On a slider 200 wide it runs from 5 to
            // 195, or back when the value is in the upper half.
            const auto width = (float) control.getWidth();
            const bool fromLeft = parameter.getValue() < 0.5f;
            test::dragAcross (dynamic_cast<juce::Slider&> (control), fromLeft ? 5.0f : width - 5.0f, fromLeft ? width - 5.0f : 5.0f);
            break;
        }
        case Kind::menu:
        {
            auto& box = dynamic_cast<juce::ComboBox&> (control);
            // Takes index 4, or the last index of a shorter menu: 12 items give index 4, 2 items
            // give index 1. The index is turned into an item id because ids need not follow the
            // menu's order.
            test::chooseInMenu (box, box.getItemId (std::min (4, box.getNumItems() - 1)));
            break;
        }
        case Kind::toggle:
            test::click (dynamic_cast<juce::Button&> (control));
            break;
    }
}
} // namespace

// Takes each binding through four steps: a host change on the message thread, one from another
// thread, a user's change, and for dials and sliders a double-click back to the default. Each step
// starts from the value the one before left behind.
TEST_F (EditorTest, EveryControlMovesItsOwnParameterInOneGestureAndFollowsTheHost)
{
    test::ParameterRecorder recorder (*processor);
    for (const auto& binding : kBindings)
    {
        SCOPED_TRACE (binding.id);
        auto& control = test::onPages (tabs(), binding.id);
        auto& parameter = test::parameterOf (*processor, binding.id);

        // Normalised 0.7, followed below by 0.1, makes the control move twice and turns a toggle
        // on and then off. On the message thread the control must follow at once, so no message
        // loop runs before the check.
        parameter.setValueNotifyingHost (0.7f);
        expectShows (control, parameter, "host on the message thread");
        test::setFromHostThread (parameter, 0.1f);
        waitUntilShown (control, parameter);
        expectShows (control, parameter, "host on another thread");

        // The recorder also hears the host changes above, so it is emptied to leave just the
        // user's gesture.
        recorder.clear();
        const auto before = plainValue (parameter);
        changeAsUser (control, binding, parameter);
        expectOneGestureOn (recorder, binding.id);
        // Without this check, a gesture that began and ended but moved nothing would pass.
        EXPECT_NE (plainValue (parameter), before);
        expectShows (control, parameter, "user");
        if (binding.kind == Kind::menu)
        {
            // Checks the meaning of the chosen item. The earlier comparison shows that menu and
            // parameter agree, but not that the item stands for the right choice.
            EXPECT_EQ (juce::roundToInt (plainValue (parameter)), binding.choiceOfChosenItem);
        }

        if (binding.kind == Kind::dial || binding.kind == Kind::slider)
        {
            // Drops the drag's gesture, since the double-click must make exactly one gesture of
            // its own.
            recorder.clear();
            test::doubleClick (dynamic_cast<juce::Slider&> (control));
            expectOneGestureOn (recorder, binding.id);
            EXPECT_FLOAT_EQ (plainValue (parameter), binding.defaultValue);
        }
    }
}
