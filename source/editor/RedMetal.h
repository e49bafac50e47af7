#pragma once

#include "editor/ScaledLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The red, copper and dark-brown metal look of theme 3: the test that decides whether a component
// takes it, and the procedural recipes (glass insets, curve glow, the centre display's bezel).
// The recipes use fixed colours, never the theme's.
namespace RedMetal
{
// True in theme 3 when the component or one of its ancestors carries redMetalSurface.
bool active (const juce::Component& component);

// The glass inset of a combo box or toggle box.
void glass (juce::Graphics& g, juce::Rectangle<float> area);

// A soft glow along a curve, painted before the curve itself is stroked.
void curveGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour);

// The copper bezel under a tab's centre display; a tab in the metal look paints only this.
void centrePanel (juce::Graphics& g, const ScaledLayout& layout);
} // namespace RedMetal
