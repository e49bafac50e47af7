#pragma once

#include "editor/FunctionTimer.h"
#include "processor/ChordArp.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <cstdint>

// The standalone application's screen keyboard. Besides playing notes into the keyboard state it
// tints the keys that are held, the key under the mouse and the notes the chord arpeggiator is
// sounding, which it polls from the arpeggiator's atomic masks at 30 Hz.
class HighlightKeyboard : public juce::MidiKeyboardComponent
{
public:
    HighlightKeyboard (juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation,
                       ChordArp& chordArp);

    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    // Tints a key: held first, then under the mouse, then sounding from the arpeggiator.
    void paintHighlight (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver);

    // Reads the arpeggiator's masks and repaints only when they changed. The poller calls it;
    // public so that it can be stepped without waiting for the timer.
    void pollArpeggiator();

private:
    ChordArp& arp;
    std::array<std::uint64_t, 2> shownMask {}; // notes 0-63 and 64-127, as last drawn
    FunctionTimer poller;

    bool isShownAsArpeggiated (int note) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HighlightKeyboard)
};
