// The editor's background layers: around the scaled canvas, and the canvas itself.
#include "editor/PluginEditor.h"

#include "editor/LayoutClass.h"
#include "editor/PortraitLayout.h"
#include "editor/RedMetal.h"

#include "BinaryData.h"

namespace
{
constexpr float kFrameCornerSize = 6.0f;

// The framework's image cache keeps the decoded picture, so only the first paint decodes it.
juce::Image faceplate()
{
    return juce::ImageCache::getFromMemory (BinaryData::faceplate_png, BinaryData::faceplate_pngSize);
}
} // namespace

void SynthAudioProcessorEditor::Canvas::paint (juce::Graphics& g)
{
    editor->paintCanvas (g);
}

void SynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (Layout::isPortrait())
        g.fillAll (PortraitLayout::background());
    else if (RedMetal::active (*this))
        // The bars beside the canvas continue the faceplate's edge.
        g.fillAll (faceplate().getPixelAt (0, 0));
    else
        g.fillAll (ThemeManager::getInstance().activeTheme.background);
}

void SynthAudioProcessorEditor::paintCanvas (juce::Graphics& g)
{
    if (Layout::isPortrait())
    {
        g.fillAll (PortraitLayout::background());
        return;
    }

    const auto& theme = ThemeManager::getInstance().activeTheme;
    g.fillAll (theme.background);

    if (RedMetal::active (*this))
    {
        const auto design = EditorLayout::designSize (false, false);
        g.drawImage (faceplate(), juce::Rectangle<float> (0.0f, 0.0f, (float) design.x, (float) design.y),
                     juce::RectanglePlacement::stretchToFit);
        return;
    }

    if (presetBarFrame.getWidth() > 0 && presetBarFrame.getHeight() > 0)
    {
        const auto frame = presetBarFrame.toFloat();
        g.setColour (theme.panelFill);
        g.fillRoundedRectangle (frame, kFrameCornerSize);
        g.setColour (theme.outline);
        g.drawRoundedRectangle (frame, kFrameCornerSize, 1.0f);
    }
}
