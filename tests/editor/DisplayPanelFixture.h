#pragma once

#include "editor/DisplayPanel.h"
#include "editor/ThemeManager.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The centre display on a real, prepared processor, with a clock the test moves by hand.
namespace test
{
// Sets a theme for the scope of a test and restores the one before.
class ScopedTheme
{
public:
    explicit ScopedTheme (int id) : previous (ThemeManager::getInstance().currentTheme)
    {
        ThemeManager::getInstance().setTheme (id);
    }
    ~ScopedTheme() { ThemeManager::getInstance().setTheme (previous); }

private:
    int previous;
};

// The size of the display in the editor: the 189-pixel design square grown by one on every side.
constexpr int kDisplaySize = 191;

class DisplayPanelTest : public ::testing::Test
{
protected:
    explicit DisplayPanelTest (double sampleRate = kSampleRate);

    std::unique_ptr<SynthAudioProcessor> processor;
    std::unique_ptr<DisplayPanel> display;
    double nowMs = 1000.0;

    void set (const juce::String& id, float value) { setParameter (*processor, id, value); }
    // Moves the clock on and paints one frame, as the timer does.
    juce::Image paintAfter (double milliseconds);
    juce::Image paint();
    // The display in the editor's red-metal look.
    void useRedMetalSurface();
    // Plays a note for a few blocks, so the display record has a voice behind it.
    void playNote (int note = 69, int blocks = 40);
};

// Exactly the colour (within a step or two of rounding), as the inside of a 2 px stroke is.
bool isColour (juce::Colour pixel, juce::Colour wanted);
int countPixels (const juce::Image& image, juce::Colour wanted, juce::Rectangle<int> area);
int countPixels (const juce::Image& image, juce::Colour wanted);
// The rows of one column that hold the colour, top first.
std::vector<int> rowsWith (const juce::Image& image, juce::Colour wanted, int column);
} // namespace test
