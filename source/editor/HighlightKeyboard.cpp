/*
 * Draws a MIDI keyboard whose keys carry translucent tints for held, hovered and arpeggiated
 * notes. A timer copies the arpeggiator's masks into shownMask and asks for a repaint when they
 * differ; the key drawing then reads that copy, not the live masks. Each key is drawn plain by the
 * base class first and tinted on top.
 */
#include "editor/HighlightKeyboard.h"

namespace
{
constexpr int kPollHz = 30;
}

HighlightKeyboard::HighlightKeyboard (juce::MidiKeyboardState& keyboardState,
                                      juce::KeyboardComponentBase::Orientation keyboardOrientation, ChordArp& chordArp)
    : juce::MidiKeyboardComponent (keyboardState, keyboardOrientation), arp (chordArp)
{
    // Capturing this is sound because poller is a member: its destructor stops the timer along
    // with the keyboard.
    poller.callback = [this] { pollArpeggiator(); };
    poller.startTimerHz (kPollHz);
}

void HighlightKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                       bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    // The base draws the plain key; the tints replace its own pressed and hover shading.
    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, false, false, lineColour, textColour);
    paintHighlight (note, g, area, isDown, isOver);
}

void HighlightKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                       bool isOver, juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote (note, g, area, false, false, noteFillColour);
    paintHighlight (note, g, area, isDown, isOver);
}

void HighlightKeyboard::paintHighlight (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                        bool isOver)
{
    juce::Colour tint;
    // The first match wins, so a held key that the arpeggiator also sounds shows blue, not yellow.
    if (isDown)
        tint = juce::Colour (0xff3b82f6).withAlpha (0.72f);
    else if (isOver)
        tint = juce::Colour (0xff8fc4ff).withAlpha (0.65f);
    else if (isShownAsArpeggiated (note))
        tint = juce::Colour (0xffffe000).withAlpha (0.88f);
    else
        return;

    g.setColour (tint);
    g.fillRect (area);
}

bool HighlightKeyboard::isShownAsArpeggiated (int note) const noexcept
{
    // A note outside 0..127 would index past the two mask words or shift by a negative count.
    if (note < 0 || note > 127)
        return false;
    // Note 69 is bit 5 of word 1.
    return ((shownMask[(size_t) (note / 64)] >> (note % 64)) & 1u) != 0;
}

void HighlightKeyboard::pollArpeggiator()
{
    // Each word is read atomically on its own; a pair torn between two audio blocks is put right
    // by the next poll.
    const std::array<std::uint64_t, 2> sounding { arp.soundingMask[0].load (std::memory_order_relaxed),
                                                  arp.soundingMask[1].load (std::memory_order_relaxed) };
    if (sounding == shownMask)
        return;

    // Stored before the repaint, since painting looks the notes up here.
    shownMask = sounding;
    repaint();
}
