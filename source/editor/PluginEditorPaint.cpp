// The editor's background layers: around the scaled canvas, and the canvas itself.
#include "editor/PluginEditor.h"

#include "editor/BackedPicture.h"
#include "editor/Faceplate.h"
#include "editor/LayoutClass.h"
#include "editor/PortraitLayout.h"
#include "editor/RedMetal.h"

#include <cmath>

namespace
{
constexpr float kFrameCornerSize = 6.0f;
} // namespace

void SynthAudioProcessorEditor::Canvas::paint (juce::Graphics& g)
{
    // Where the pages' kept picture holds this background itself, it is not painted twice.
    if (editor->tabs.isVisible() && BackedPicture::holdsBackground (g))
    {
        g.excludeClipRegion (editor->tabs.getBounds());
        if (g.isClipEmpty())
            return;
    }
    editor->paintCanvas (g);
}

void SynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Only the bars beside the scaled canvas show; the whole pixels the canvas covers are left to it.
    const auto canvasArea = canvas.getLocalBounds().toFloat().transformedBy (canvas.getTransform());
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (canvasArea.getX()),
                                                                   (int) std::ceil (canvasArea.getY()),
                                                                   (int) std::floor (canvasArea.getRight()),
                                                                   (int) std::floor (canvasArea.getBottom())));
    if (Layout::isPortrait())
        g.fillAll (PortraitLayout::background());
    else if (RedMetal::active (*this))
        // The bars beside the canvas continue the faceplate's edge.
        g.fillAll (Faceplate::edgeColour());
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
        // The picture is taken at the size it lands on the screen, so at the design scale it is
        // copied pixel for pixel and at any other the resampling has next to nothing to do.
        const auto design = EditorLayout::designSize (false, false);
        const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto& picture = Faceplate::scaledTo (juce::roundToInt ((float) design.x * pixelScale),
                                                   juce::roundToInt ((float) design.y * pixelScale));
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (picture, juce::Rectangle<float> (0.0f, 0.0f, (float) design.x, (float) design.y),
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
