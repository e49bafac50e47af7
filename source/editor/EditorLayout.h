#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

// Where everything on the editor's canvas goes, in design coordinates, and how the canvas is
// scaled into the window. Pure: the editor's resized applies these rectangles.
namespace EditorLayout
{
// The design surface: 897 x 520 in landscape, 520 x 900 in portrait, taller by the keyboard.
juce::Point<int> designSize (bool portrait, bool keyboardVisible);

// The window's resize limits for a design size: down to three quarters of it, up to twice.
juce::Point<int> minimumWindowSize (juce::Point<int> design);
juce::Point<int> maximumWindowSize (juce::Point<int> design);

// The uniform scale that fits the design into the area, with the canvas centred in it.
struct CanvasPlacement
{
    float scale = 1.0f;
    float x = 0.0f;
    float y = 0.0f;

    juce::AffineTransform transform() const { return juce::AffineTransform::scale (scale).translated (x, y); }
};

CanvasPlacement placeCanvas (juce::Rectangle<int> area, juce::Point<int> design);

// Every control of the canvas whose place depends on the orientation. Rectangles that the
// orientation does not show are empty.
struct CanvasFrame
{
    juce::Rectangle<int> presetBarFrame;
    juce::Rectangle<int> randomize, mutate, presetLabel, previousPreset, presetSelector, nextPreset, save;
    juce::Rectangle<int> tabSelector, previousTab, nextTab;
    juce::Rectangle<int> tabs;
    int tabBarDepth = 0;
    juce::Rectangle<int> messageStrip;
    int stripTextOffset = 0;
    juce::Rectangle<int> keyboard;
    int keyboardHighestKey = 0;
    float keyWidth = 0.0f;
};

constexpr int kKeyboardLowestKey = 48;
constexpr int kTabCount = 7;

inline bool isTabIndex (int tab) noexcept
{
    return tab >= 0 && tab < kTabCount;
}

// metalTheme: theme 3 is current (the top bar sits 3 higher, its label 6 further left);
// metalSurface: the editor paints the red-metal faceplate (the strip's text drops by 4).
CanvasFrame landscapeFrame (bool metalTheme, bool metalSurface);
CanvasFrame portraitFrame();

// The centre display's design square beside the tab area [0] and over a tab [1].
std::array<juce::Rectangle<int>, 2> displayDesignBounds();

// The display's bounds over tab `tab`: on the faceplate the red-metal bezel leaves a shorter
// window, wider on the oscillators tab; the display then grows by a pixel on each side so its
// edge hides under the frame. Nothing when the area comes out empty.
std::optional<juce::Rectangle<int>> displayArea (juce::Rectangle<int> design, int tab, bool metalSurface);
} // namespace EditorLayout
