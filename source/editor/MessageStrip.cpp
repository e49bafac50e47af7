/*
 * Draws a frame around a single label and keeps that label's place, colour and text. The frame
 * depends on the layout and theme at each paint, while the label's text colour is stored and has
 * to be renewed through refreshColors when the theme changes. The label's bounds come from resized
 * alone, which the offset setter and refreshColors also call.
 */
#include "editor/MessageStrip.h"

#include "editor/LayoutClass.h"
#include "editor/PortraitLayout.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>

namespace
{
constexpr float kCornerSize = 6.0f;
constexpr int kTextInsetX = 13;
constexpr int kTextInsetY = 6;
constexpr float kNarrowestText = 0.65f;
} // namespace

MessageStrip::MessageStrip()
{
    label.setJustificationType (juce::Justification::centredLeft);
    // A long line is narrowed to read whole; only a line too long even then is cut.
    label.setMinimumHorizontalScale (kNarrowestText);
    // Neither the label nor its children take the mouse.
    label.setInterceptsMouseClicks (false, false);
    refreshColors();
    addAndMakeVisible (label);
}

void MessageStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // The 1 px inset keeps the outline's stroke inside the component; the clamp stops a tiny strip
    // from giving a negative size.
    const juce::Rectangle<float> frame (bounds.getX() + 1.0f, bounds.getY() + 1.0f, std::max (bounds.getWidth() - 2.0f, 0.0f),
                                        std::max (bounds.getHeight() - 2.0f, 0.0f));

    // Portrait is tested before the red-metal look, so it gets its outline in either theme, and no
    // fill.
    if (Layout::isPortrait())
    {
        g.setColour (PortraitLayout::frameColour());
        g.drawRoundedRectangle (frame, kCornerSize, 1.0f);
        return;
    }

    // The faceplate has the strip engraved; drawing over it would hide the engraving.
    if (RedMetal::active (*this))
        return;

    const auto& theme = ThemeManager::getInstance().activeTheme;
    g.setColour (theme.panelFill);
    g.fillRoundedRectangle (frame, kCornerSize);
    g.setColour (theme.outline);
    g.drawRoundedRectangle (frame, kCornerSize, 1.0f);
}

void MessageStrip::resized()
{
    const auto bounds = getLocalBounds();
    // The offset moves only the top edge and leaves the height alone: a strip 40 high has its
    // label at y 6, 28 high, and an offset of 5 puts it at y 11, still 28 high.
    label.setBounds (bounds.getX() + kTextInsetX, bounds.getY() + kTextInsetY + textOffset,
                     std::max (bounds.getWidth() - 2 * kTextInsetX, 0), std::max (bounds.getHeight() - 2 * kTextInsetY, 0));
}

void MessageStrip::setText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

void MessageStrip::setTextOffset (int offset)
{
    if (offset == textOffset)
        return;
    textOffset = offset;
    // The component's own size has not changed, so nothing else would lay the label out again.
    resized();
}

void MessageStrip::refreshColors()
{
    label.setColour (juce::Label::textColourId, ThemeManager::getInstance().activeTheme.text);
    resized();
    repaint();
}

juce::String MessageStrip::laidOutText (const juce::String& text) const
{
    // As the look draws a plain label in the flat themes: in its border, on one line.
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds()).toFloat();
    juce::GlyphArrangement line;
    // The label's own font, justification and minimum scale go in, so a change to the label in the
    // constructor carries over to this result.
    line.addFittedText (label.getFont(), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                        label.getJustificationType(), 1, label.getMinimumHorizontalScale());

    juce::String laidOut;
    for (int i = 0; i < line.getNumGlyphs(); ++i)
        laidOut += juce::String::charToString (line.getGlyph (i).getCharacter());
    return laidOut;
}
