#pragma once

#include <juce_graphics/juce_graphics.h>

// The numbers behind the look-and-feel's drawing that need no window: dial scales, the shares of
// the main tab bar, the shapes of tabs and toggle boxes, and which button face fits a button.
namespace LookGeometry
{
// The scale of a red-metal dial starts at the lower left and sweeps 270 degrees clockwise.
constexpr float kDialStartAngle = 0.75f * juce::MathConstants<float>::pi;
constexpr float kDialSweep = 1.5f * juce::MathConstants<float>::pi;

// The divisions of a red-metal dial's scale: one per step of a stepped range of 1 to 15 steps,
// one per octave on an octave scale, else 10.
int dialTickDivisions (double minimum, double maximum, double interval, bool octaveScale);

// The screen angle (y downwards) of a proportion of the dial's sweep, clamped to the sweep.
float dialAngle (float proportion);

// The width of one tab when the bar's width is shared evenly; the first tabs take the remainder.
int sharedTabWidth (int totalWidth, int numTabs, int tabIndex);

// A button much wider than high takes the long face.
bool usesWideButtonFace (int width, int height);

// Where a tab's shape lies inside its button, and which of its ends are rounded.
struct TabShape
{
    juce::Rectangle<float> area;
    bool roundLeft = false;
    bool roundRight = false;
};

// The space above the tabs: the editor's own gap on the main bar, else a quarter of the height up to 10.
float tabGap (bool isMainBar, double panelGap, float buttonHeight);

// bounds are the button's local bounds; the tabs at the bar's ends are trimmed 16 px on their
// outer side and rounded there; liftForMetal raises the shape by 3 px.
TabShape tabShape (juce::Rectangle<float> bounds, bool isFirst, bool isLast, float gap, bool liftForMetal);

// A toggle's box sits 2 px in from the top left and is 4 px smaller than the button's height.
int toggleBoxSize (int buttonHeight);
} // namespace LookGeometry
