#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line strip at the bottom of the editor that explains the control under the mouse or
// finger and reports the result of an action. It only shows the text it is given; what to show,
// and for how long, is the editor's decision. Clicks pass through it to whatever lies beneath.
class MessageStrip : public juce::Component
{
public:
    MessageStrip();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void setText (const juce::String& text);
    // Moves the text down by offset pixels: the faceplate's engraved strip sits lower than the frame.
    void setTextOffset (int offset);
    void refreshColors();

    const juce::Label& getLabel() const noexcept { return label; }

    // The text as the strip sets it on its one line: whole, narrowed where it needs to be, or, when
    // even the narrowest is too long, cut and ended in "...".
    juce::String laidOutText (const juce::String& text) const;

private:
    juce::Label label;
    int textOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageStrip)
};
