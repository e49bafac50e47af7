#include "editor/MessageStrip.h"

#include "editor/LayoutClass.h"
#include "editor/RedMetal.h"
#include "editor/ThemeManager.h"

#include <algorithm>

namespace
{
constexpr float kCornerSize = 6.0f;
constexpr int kTextInsetX = 13;
constexpr int kTextInsetY = 6;
} // namespace

MessageStrip::MessageStrip()
{
    label.setJustificationType (juce::Justification::centredLeft);
    // A long line is cut rather than squeezed: squeezed text is harder to read than a cut one.
    label.setMinimumHorizontalScale (1.0f);
    label.setInterceptsMouseClicks (false, false);
    refreshColors();
    addAndMakeVisible (label);
}

void MessageStrip::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const juce::Rectangle<float> frame (bounds.getX() + 1.0f, bounds.getY() + 1.0f, std::max (bounds.getWidth() - 2.0f, 0.0f),
                                        std::max (bounds.getHeight() - 2.0f, 0.0f));

    if (Layout::isPortrait())
    {
        g.setColour (juce::Colours::white);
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
    resized();
}

void MessageStrip::refreshColors()
{
    label.setColour (juce::Label::textColourId, ThemeManager::getInstance().activeTheme.text);
    resized();
    repaint();
}
