#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

// The standalone application's preview: the window that shows a previewed screen and the bar of
// controls above the canvas. Pure, so the numbers can be checked without a window.
namespace PreviewLayout
{
constexpr int kBarHeight = 28;

struct WindowPlan
{
    juce::Point<int> size;
    juce::Point<int> minimum;
    juce::Point<int> maximum;
};

// The window for a layout class (0 desktop, 1 tablet, 2 phone) and the previewed screen: the
// desktop design size with or without the keyboard, else the screen itself (a tablet at 80 %);
// resizable from half to twice that, plus the bar's height when the bar is shown.
WindowPlan window (int layoutClass, std::pair<int, int> screen, bool keyboardVisible, bool withBar);

struct BarRow
{
    juce::Rectangle<int> preview;
    juce::Rectangle<int> bassline;
    juce::Rectangle<int> lockArp;
};

// The bar's controls from the left, in an editor of this size: the preview button takes what the
// switches leave, and every control shrinks when the row is narrower.
BarRow barRow (int editorWidth, int editorHeight);
} // namespace PreviewLayout
