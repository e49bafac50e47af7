#pragma once

// Synthetic mouse events, sent straight to a control without a window.

#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{
// An event at position on the component, pressed at downAt.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                                 juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f,
             &component,
             &component,
             now,
             downAt,
             now,
             clicks,
             position != downAt };
}

// Presses and lets go of a button: its click handler runs at once, without a message loop.
inline void click (juce::Button& button)
{
    // Through the component's public face: a button keeps its mouse handlers protected.
    juce::Component& component = button;
    const juce::Point<float> at (5.0f, 5.0f);
    component.mouseDown (mouseAt (button, at, at, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (mouseAt (button, at, at, {}));
}
} // namespace test
